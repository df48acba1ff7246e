// Four small boards kept in slots: the stone door's 4 x 4 toggles, the chamber floor's twelve
// dirt tiles, the buried box's six flower dials (with the hole that holds the box) and the
// cave's four wooden posts.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/transition.h"
#include "games/qz/closeups.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
// Text numbers for the box's lid and for the crank when it is taken.
constexpr int boxLid = 84;
constexpr int crankTaken = 106;
}  // namespace row

// ==== The stone door ===========================================================================

class DoorPuzzle : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_doorpuzzle";
    static constexpr double kFadeMs = 400;
    // Read in rows of four: 0110, 1001, 0101, 1010. A 1 means the stone's shadow picture is
    // showing, and the index is the one used for values_ and stones_.
    static constexpr std::array<int, 16> kTarget = {0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0};

    explicit DoorPuzzle(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        buildDoorStones();
        // Solving writes the slot inside the callback given to succeed. The floor puzzle below
        // does it the other way round and saves before calling succeed.
        setWinTest([this] { return checkDoorStones(); },
                   [this] {
                       succeed("sfx_grottodooropens",
                               [this] {
                                   setSlot(slot::stoneDoorSolved, true);
                                   saveGameData();
                               },
                               "frontgateright");
                   });
        // A board can already match when the scene is built, because stones are saved even while
        // the clue is unseen. Without a check on opening, the player would have to change a stone
        // and change it back.
        openingCheck(1000);
    }

private:
    void buildDoorStones() {
        const std::vector<int> saved = readBoard(slot::doorStone1, 16);
        for (int i = 0; i < 16; ++i) {
            // Rows and columns count from 1. Stone index 6 gives row 2 and column 3, which puts it
            // at x 270 + 280 = 550 and y 110 + 140 = 250.
            const int r = i / 4 + 1, c = i % 4 + 1;
            // Anything but 1 counts as off. values_ thus holds only 0 and 1, which the flip by 1 -
            // v and the comparison with the target depend on.
            values_[static_cast<size_t>(i)] = saved[static_cast<size_t>(i)] == 1 ? 1 : 0;
            eng::Image* stone =
                addOverlay(std::string(kName) + "_stone" + std::to_string(i + 1), "images_qz/doorpuzzle_shadow.png",
                           270 + 140 * (c - 1), 110 + 140 * (r - 1), values_[static_cast<size_t>(i)] == 1);
            // A stone that is off has an invisible picture. It must still take touches, or it
            // could never be switched on.
            stone->isHitTestable = true;
            stone->onTouch = guarded([this, i] { toggleDoorStone(i); });
            stones_[static_cast<size_t>(i)] = stone;
        }
    }

    void toggleDoorStone(int i) {
        // A refused move leaves before anything has changed. An accepted one must be closed by
        // endMove, here when the fade completes.
        if (!beginMove("sfx_grottopuzzle")) return;
        int& v = values_[static_cast<size_t>(i)];
        // The value flips at once and the picture catches up over 400 ms. The new value doubles as
        // the fade's goal, 0 for hidden and 1 for shown.
        v = 1 - v;
        eng::Tween fade;
        fade.time = kFadeMs;
        fade.alpha = v;
        fade.onComplete = [this] { endMove(); };
        shell().engine.transitions().to(stones_[static_cast<size_t>(i)], std::move(fade));
        // Saved before the fade ends, so a stone is never lost by leaving mid-fade.
        writeBoard(slot::doorStone1, std::vector<int>(values_.begin(), values_.end()));
    }

    // The pattern counts only once the door clue has been seen.
    bool checkDoorStones() const { return values_ == kTarget && !hintOpen(hint::viewWallClue); }

    // These values are the board; the pictures only follow them. Saving and testing therefore work
    // in the middle of a fade, when the alpha is neither 0 nor 1.
    std::array<int, 16> values_{};
    std::array<eng::Image*, 16> stones_{};
};

// ==== The dirty floor ==========================================================================

class DirtyFloor : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_dirtyfloor";
    // A 1 means the dirt stays on the tile: tiles 2, 3, 4, 7, 8, 9 and 11 end covered and the
    // other five bare.
    static constexpr std::array<int, 12> kTarget = {0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0};
    // Picture and tap spot have separate positions, which differ by up to 3 units.
    struct Tile {
        double overlayX, overlayY, spotX, spotY;
    };
    // The tiles lie in staggered rows of three, four, three and two, numbered from left to right
    // and from the top row down.
    static constexpr Tile kTiles[12] = {
        {269, 139, 270, 138}, {496, 139, 498, 138}, {724, 139, 724, 138}, {155, 255, 158, 254},
        {382, 255, 384, 254}, {610, 255, 612, 254}, {838, 255, 840, 254}, {268, 372, 270, 372},
        {496, 372, 498, 372}, {724, 372, 724, 372}, {382, 487, 384, 486}, {610, 487, 612, 486},
    };

    explicit DirtyFloor(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        const std::vector<int> saved = readBoard(slot::floorTile1, 12);
        for (int n = 1; n <= 12; ++n) {
            const Tile& t = kTiles[n - 1];
            dirt_[static_cast<size_t>(n - 1)] =
                addOverlay(std::string(kName) + "_dirt" + std::to_string(n),
                           "images_qz/dirty" + std::to_string(n) + ".png", t.overlayX, t.overlayY,
                           saved[static_cast<size_t>(n - 1)] == 1);
        }
        for (int n = 1; n <= 12; ++n) {
            const Tile& t = kTiles[n - 1];
            // The spots are narrow and tall to suit the stagger. Columns are at least 112 apart
            // against a width of 70, and tiles in one column at least 232 apart against a height
            // of 220, so no two spots overlap.
            addHotspot(std::string(kName) + "_tile" + std::to_string(n), t.spotX, t.spotY, 70, 220,
                       [this, n](eng::TouchEvent&) { toggleFloorTile(n); });
        }
        setWinTest([this] { return checkFloorTiles(); },
                   [this] {
                       // The solved slot is saved before succeed is called; only the hint is left
                       // to its callback.
                       setSlot(slot::floorTilesSolved, true);
                       saveGameData();
                       succeed("sfx_dirtyflooropen", [this] { retireHint(hint::solveFloorTiles); },
                               "secretchamber");
                   });
        openingCheck(1000);
    }

private:
    // The pictures themselves are the board here, with no separate array of values. A tile counts
    // as covered only at full alpha, so a fade on these pictures would make a half-shown tile read
    // as 0.
    std::vector<int> opacities() const {
        std::vector<int> v;
        for (const eng::Image* d : dirt_) v.push_back(d->alpha >= 1 ? 1 : 0);
        return v;
    }

    void toggleFloorTile(int n) {
        playSFX("sfx_placeheart_floortile");
        eng::Image* d = dirt_[static_cast<size_t>(n - 1)];
        d->alpha = d->alpha >= 1 ? 0 : 1;
        // Has to come after the picture has changed, as the saved values are read back from the
        // alphas.
        writeBoard(slot::floorTile1, opacities());
        // The test follows at once; busy covers only it (and a winning shake).
        if (!beginMove("")) return;
        // The tile switches in one step, so there is no animation to wait for and the move ends at
        // once.
        endMove();
    }

    bool checkFloorTiles() const {
        const std::vector<int> v = opacities();
        // Compares as many values as there are pictures, so dirt_ and kTarget must keep the same
        // length.
        return std::equal(v.begin(), v.end(), kTarget.begin());
    }

    std::array<eng::Image*, 12> dirt_{};
};

// ==== The hole and the buried box =============================================================

class Hole : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_hole";

    explicit Hole(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        // Solving the dials sets this slot and leads back here, where the newly built scene shows
        // the open box.
        const bool open = slotTrue(slot::buriedBoxOpen);
        addOverlay(std::string(kName) + "_box", "images_qz/buriedbox_open.jpg", 488, 242, open);
        // The crank is visible only between opening the box and taking it.
        crank_ = addOverlay(std::string(kName) + "_crank", "images_qz/crankinbox.jpg", 472, 354,
                            open && !slotTrue(slot::crankTaken));
        addHotspot(std::string(kName) + "_spot", 500, 360, 400, 340, [this](eng::TouchEvent&) { touchHoleBox(); });
    }

private:
    void touchHoleBox() {
        // One hotspot serves both stages: a closed box leads to its dials, an open one offers the
        // crank.
        if (!slotTrue(slot::buriedBoxOpen)) {
            leave("closeup_buriedbox", "fade");
            return;
        }
        pickUp(PickUp{.item = item::oldCrank,
                      .slot = slot::crankTaken,
                      .hint = hint::takeCrank,
                      .picture = crank_,
                      .message = row::crankTaken});
    }

    eng::Image* crank_ = nullptr;
};

class BuriedBox : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_buriedbox";
    // Flower numbers count from 0 while the picture files count from 1, so the first dial's 2
    // means bbflower3.
    static constexpr std::array<int, 6> kTarget = {2, 1, 0, 1, 2, 0};
    // Clockwise from the top dial, in the same order as kTarget and the saved values.
    static constexpr eng::Vec2 kCentres[6] = {{488, 142}, {724, 198}, {720, 422}, {488, 486}, {266, 426}, {246, 198}};

    explicit BuriedBox(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        const std::vector<int> saved = readBoard(slot::boxDial1, 6);
        for (int k = 0; k < 6; ++k) {
            // Brings any saved number into 0 to 2, as 7 becomes 1. The remainder of a negative
            // number can be negative in C++, so -1 needs the added 3 and becomes 2. Without this,
            // a stray value would match none of the flowers and the dial would look blank.
            int s = saved[static_cast<size_t>(k)] % 3;
            if (s < 0) s += 3;
            states_[static_cast<size_t>(k)] = s;
            eng::Group* g = eng::newGroup(*this);
            g->name = std::string(kName) + "_dial" + std::to_string(k + 1);
            g->x = kCentres[k].x;
            g->y = kCentres[k].y;
            // All three flowers are stacked in the dial's group and show() leaves one of them
            // visible. The touch handler sits on the group, so it works whichever flower is up.
            for (int f = 0; f < 3; ++f) {
                eng::Image* img = eng::newImage(*g, "images_qz/bbflower" + std::to_string(f + 1) + ".png");
                img->name = g->name + "_" + std::to_string(f);
                flowers_[static_cast<size_t>(k)][static_cast<size_t>(f)] = img;
            }
            g->onTouch = guarded([this, k] { turnBoxDial(k); });
            show(k);
        }
        addTextSpot(std::string(kName) + "_lid", 488, 310, 280, 140, row::boxLid);
    }

private:
    void show(int k) {
        const size_t d = static_cast<size_t>(k);
        for (int f = 0; f < 3; ++f) flowers_[d][static_cast<size_t>(f)]->alpha = f == states_[d] ? 1 : 0;
    }

    void turnBoxDial(int k) {
        int& s = states_[static_cast<size_t>(k)];
        // Goes 0, 1, 2 and back to 0, so a dial one step too far needs two more taps.
        s = (s + 1) % 3;
        show(k);
        playSFX("sfx_click");
        writeBoard(slot::boxDial1, std::vector<int>(states_.begin(), states_.end()));
        // A turn is instant, so the dials are compared directly, without the beginMove and endMove
        // pair used by the stone door.
        checkBoxDials();
    }

    void checkBoxDials() {
        if (states_ != kTarget) return;
        retireHint(hint::solveBuriedBox);
        playSFX("sfx_openfloatingbox");
        // Must be set before leaving, because the hole reads this slot when it is built to choose
        // between the closed and the open box.
        setSlot(slot::buriedBoxOpen, true);
        saveGameData();
        leave("closeup_hole", "fade");
    }

    std::array<int, 6> states_{};
    std::array<std::array<eng::Image*, 3>, 6> flowers_{};
};

// ==== The wooden posts =========================================================================

class WoodPosts : public QzCloseUp {
public:
    static constexpr const char* kName = "closeup_woodposts";
    static constexpr double kLeft[4] = {236, 368, 498, 630};
    static constexpr double kSpotX[4] = {284, 416, 546, 678};
    // Heights of the posts' top edges. Counted from the bottom at 480 in steps of 94, the posts
    // must be raised 3, 1, 4 and 2 times: 480 - 3 x 94 = 198, and so on.
    static constexpr std::array<double, 4> kTarget = {198, 386, 104, 292};
    // A post can stand at 480, 386, 292, 198 or 104. kTop is not one of these stops but a limit
    // between 104 and the next step, which would be 10.
    static constexpr double kStep = 94, kTop = 52, kBottom = 480;

    explicit WoodPosts(shell::Shell& sh) : QzCloseUp(sh, kName) {
        addBackground();
        eng::Group* posts = addMaskedGroup(std::string(kName) + "_posts", "images_qz/woodposts_mask.jpg");
        const std::vector<int> saved = readBoard(slot::woodPost1HalfY, 4);
        for (int k = 0; k < 4; ++k) {
            // Slots hold half the height in whole numbers, so 193 stands for 386. Nothing is lost
            // as long as every stop is even, which a new kStep or kBottom would have to respect.
            const double top = 2.0 * saved[static_cast<size_t>(k)];
            eng::Image* post = eng::newImage(*posts, "images_qz/woodpost.png", kLeft[k], top);
            post->name = std::string(kName) + "_post" + std::to_string(k + 1);
            // Anchoring at the corner makes y the post's top edge, the measure used by the saved
            // heights, the limit and the target.
            post->anchorX = post->anchorY = 0;
            post->markOwnsEngineWork();
            posts_[static_cast<size_t>(k)] = post;
        }
        for (int k = 0; k < 4; ++k)
            addHotspot(std::string(kName) + "_spot" + std::to_string(k + 1), kSpotX[k], 330, 120, 480,
                       [this, k](eng::TouchEvent&) { raiseWoodPost(k); });
        setWinTest([this] { return checkWoodPosts(); },
                   [this] {
                       retireHint(hint::solveWoodPosts);
                       setSlot(slot::woodPostsSolved, true);
                       saveGameData();
                       leave("cave", "fade");
                   });
    }

private:
    void raiseWoodPost(int k) {
        if (!beginMove("sfx_woodpost")) return;
        eng::Image* post = posts_[static_cast<size_t>(k)];
        // From 198 this gives 104, which is allowed. From 104 it gives 10, below the limit of 52,
        // so the post drops instead.
        double to = post->y - kStep;
        double ms = 200;
        // From the top a post drops back to the bottom, taking twice as long.
        if (to < kTop) {
            to = kBottom;
            ms = 400;
        }
        tween(post, {.time = ms, .easing = eng::easing::outQuad, .y = to, .onComplete = [this] {
                         std::vector<int> half;
                         // The heights are read from the pictures, so saving has to wait for the
                         // end of the tween; earlier, the moving post would be stored between two
                         // stops.
                         for (const eng::Image* p : posts_) half.push_back(static_cast<int>(p->y / 2));
                         writeBoard(slot::woodPost1HalfY, half);
                         // Comes after the save and closes the move opened by beginMove.
                         endMove();
                     }});
    }

    bool checkWoodPosts() const {
        // The comparison is exact, so it relies on each post coming to rest precisely on a stop.
        // These are whole numbers, which a double holds without rounding.
        for (size_t k = 0; k < 4; ++k)
            if (posts_[k]->y != kTarget[k]) return false;
        return true;
    }

    std::array<eng::Image*, 4> posts_{};
};

}  // namespace

// The hole and the buried box lead to each other by name, so both have to be registered.
void registerToggleDialPostCloseUps(shell::SceneRegistry& registry) {
    addCloseUp<DoorPuzzle>(registry);
    addCloseUp<DirtyFloor>(registry);
    addCloseUp<Hole>(registry);
    addCloseUp<BuriedBox>(registry);
    addCloseUp<WoodPosts>(registry);
}

}  // namespace qz
