// The bottle panel in the alchemist's workshop: nine bottles on a 3 x 3 grid, one place empty
// until the filled jar is set in it. Exchanged two at a time until each row adds up colour by
// colour (A + B = C, D - E = F, G + H = I), the bottles part, the panel slides away and the
// stained glass behind it is taken here.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/easing.h"
#include "games/vh/board.h"
#include "games/vh/puzzles.h"
#include "games/vh/scenes.h"
#include "games/vh/state.h"
#include "shell/shell.h"

namespace vh {

namespace {

constexpr const char* kName = "vh_closeup_alchemypuzzle";
// Bottles are numbered from 1, so bottle k is found at index k - 1 in the arrays and vectors here.
// Bottle 3 is the jar, the one whose picture can be missing.
constexpr int kBottles = 9, kJarBottle = 3;
constexpr std::array<double, 3> kColumnX = {230, 481, 729}, kRowY = {122, 326, 525};
// Where partBottles leaves each column.
constexpr std::array<double, 3> kPartedX = {50, 770, 940};
constexpr double kBottleW = 160, kBottleH = 190;
constexpr double kMarked = 0.2;

// Measures of red, orange, yellow, green and blue in each bottle.
using Colours = std::array<int, 5>;
// In number order the bottles solve the board: 1 + 2 gives {1, 2, 0, 1, 1}, which is bottle 3; 4 -
// 5 leaves {1, 0, 0, 0, 0}, bottle 6; 7 + 8 gives {1, 1, 3, 0, 1}, bottle 9. A change to one row
// of counts must keep its equation true.
constexpr std::array<Colours, kBottles> kColours = {{
    {1, 2, 0, 0, 0},
    {0, 0, 0, 1, 1},
    {1, 2, 0, 1, 1},  // the filled jar
    {1, 0, 2, 1, 0},
    {0, 0, 2, 1, 0},
    {1, 0, 0, 0, 0},
    {1, 0, 1, 0, 0},
    {0, 1, 2, 0, 1},
    {1, 1, 3, 0, 1},
}};

// Positions run from 1 to 9 along the rows from the top left: position 6 gives column 2 and row 1,
// both counted from 0.
constexpr int columnOf(int position) { return (position - 1) % 3; }
constexpr int rowOf(int position) { return (position - 1) / 3; }

namespace msg {
constexpr int jarLook = 69, jarPlaced = 70, glassTaken = 71;
}

class BottleGrid : public BoardCloseUp {
public:
    // The swap callbacks receive bottle numbers, not grid positions. The first one indexes glows_,
    // which stays empty on a solved board, so taps must not reach swaps_ there.
    explicit BottleGrid(shell::Shell& sh)
        : BoardCloseUp(sh, kName),
          swaps_(*this, {"", "sfx_click",
                         [this](int k, bool on) { glows_[static_cast<size_t>(k - 1)]->alpha = on ? kMarked : 0; },
                         [this](int a, int t) { exchange(a, t); }}) {
        addBackground();
        const bool solved = slotTrue(slot::alchemyPuzzleSolved);
        // Added before the panel, so the panel covers it. On an unsolved board it starts hidden
        // and slideBottlePanel shows it.
        glass_ = addPicture("glass", "vh_closeup_alchemypuzzle_glass.jpg", {480, 320, 560, 440},
                            solved && !slotTrue(slot::stainedGlassTaken));
        makePiece(glass_, [this] { takeGlass(); });
        eng::Group* masked = addMaskedLayer("panellayer", "vh_closeup_alchemypuzzle_mask.jpg");
        panel_ = addLayer("panel", masked);
        // The layer's origin sits at the stage centre and its contents at 0, 0, so the later
        // shrink draws the panel in around its own middle.
        panel_->x = kStageCX;
        panel_->y = kStageCY;
        addPicture("panelpicture", "vh_closeup_alchemypuzzle_panel.jpg", {0, 0, 800, 620}, true, panel_);
        shade_ = eng::newRect(*panel_, 0, 0, 800, 620);
        shade_->name = named("shade");
        shade_->fill = {0, 0, 0, 1};
        shade_->alpha = 0;
        if (solved) panel_->alpha = 0;
        pos_ = readBoard(slot::alchemyBottlePos1);
        for (int k = 1; k <= kBottles; ++k) {
            eng::Group* g = addPieceGroup("bottle" + std::to_string(k), 0, 0, [this, k] { tapBottle(k); });
            eng::Image* pic = addPicture(
                "bottlepicture" + std::to_string(k), "vh_closeup_alchemypuzzle_bottle" + std::to_string(k) + ".png",
                {0, 0, kBottleW, kBottleH}, k != kJarBottle || slotTrue(slot::alchemyJarPlaced), g);
            // The jar's empty place takes the jar like any bottle.
            pic->isHitTestable = true;
            bottles_.push_back(g);
            pictures_.push_back(pic);
            if (!solved) glows_.push_back(addMark("glow" + std::to_string(k), "vh_closeup_alchemypuzzle_glow.png",
                                                 {0, 0, kBottleW, kBottleH}, g));
            // Must follow the push into bottles_, because place looks the group up there.
            place(k, solved);
        }
        if (solved) stillBottles();
    }

    // True when the stored positions are a permutation of 1 to 9 and each bottle stands where its
    // position says. The range test comes before the position is used as an index, and the set
    // catches two bottles sharing a place. It describes a board at rest: win sets the solved slot
    // before the bottles have moved to the parted columns.
    bool piecesInside() const override {
        const bool parted = slotTrue(slot::alchemyPuzzleSolved);
        std::set<int> used;
        for (int k = 1; k <= kBottles; ++k) {
            const int p = pos_[static_cast<size_t>(k - 1)];
            if (p < 1 || p > kBottles) return false;
            const double x = (parted ? kPartedX : kColumnX)[static_cast<size_t>(columnOf(p))];
            if (!atOneOf(*bottles_[static_cast<size_t>(k - 1)], {{x, kRowY[static_cast<size_t>(rowOf(p))]}}))
                return false;
            used.insert(p);
        }
        return static_cast<int>(used.size()) == kBottles;
    }

private:
    void place(int k, bool parted) {
        const int p = pos_[static_cast<size_t>(k - 1)];
        eng::Group* g = bottles_[static_cast<size_t>(k - 1)];
        g->x = (parted ? kPartedX : kColumnX)[static_cast<size_t>(columnOf(p))];
        g->y = kRowY[static_cast<size_t>(rowOf(p))];
    }

    // Until the jar is placed, a tap on whichever bottle counts as a try at placing it, and no
    // exchange can start. Once the board is solved a tap does nothing.
    void tapBottle(int k) {
        if (!slotTrue(slot::alchemyJarPlaced)) {
            useStep(msg::jarLook, Use{.item = item::filledJar,
                                      .slot = slot::alchemyJarPlaced,
                                      .hint = hint::placeFilledJar,
                                      .message = msg::jarPlaced,
                                      .then = [this] { pictures_[kJarBottle - 1]->alpha = 1; }});
        } else if (!slotTrue(slot::alchemyPuzzleSolved)) {
            swaps_.tap(k);
        }
    }

    // Trades the positions of bottles a and t, moves both at once and saves the board before
    // testing it, so a winning layout is on file before win runs.
    void exchange(int a, int t) {
        std::swap(pos_[static_cast<size_t>(a - 1)], pos_[static_cast<size_t>(t - 1)]);
        place(a, false);
        place(t, false);
        writeBoard(slot::alchemyBottlePos1, pos_);
        if (sumsHold()) win();
    }

    // Counts, not bottle numbers: every arrangement meeting the equations passes.
    bool sumsHold() const {
        // Turns pos_ round: pos_ gives the position of a bottle, at gives the bottle on a
        // position. Index 0 is unused, as positions start at 1.
        std::array<int, kBottles + 1> at{};
        for (int k = 1; k <= kBottles; ++k) at[static_cast<size_t>(pos_[static_cast<size_t>(k - 1)])] = k;
        auto c = [&](int p, int colour) {
            return kColours[static_cast<size_t>(at[static_cast<size_t>(p)] - 1)][static_cast<size_t>(colour)];
        };
        // All five colours must balance in all three rows. Bottles 1 and 2 may trade places, as
        // may 5 and 6, since 4 - 6 equals 5 just as 4 - 5 equals 6.
        for (int colour = 0; colour < 5; ++colour)
            if (c(1, colour) + c(2, colour) != c(3, colour) || c(4, colour) - c(5, colour) != c(6, colour) ||
                c(7, colour) + c(8, colour) != c(9, colour))
                return false;
        return true;
    }

    // Parted, the bottles are scenery: a tap on one reaches only what lies under it.
    void stillBottles() {
        for (eng::Group* g : bottles_) g->onTouch = nullptr;
    }

    // The solved slot is saved before anything moves, so leaving during the animation still finds
    // the panel open next time. The hold is passed on to slideBottlePanel, which lets it go when
    // the panel has gone. The parting runs from 500 to 1500 ms, and the slide begins as it ends.
    void win() {
        stillBottles();
        retireHint(hint::solveBottles);
        setSlot(slot::alchemyPuzzleSolved, true);
        saveGameData();
        Hold h = hold();
        after(500, [this] { partBottles(); });
        after(1500, [this, h] { slideBottlePanel(h); });
    }

    void partBottles() {
        playSFX("sfx_vh_solved_alchemy_bottles");
        for (int k = 1; k <= kBottles; ++k) {
            const int p = pos_[static_cast<size_t>(k - 1)];
            tween(bottles_[static_cast<size_t>(k - 1)],
                  {.time = 1000, .easing = eng::easing::outQuad, .x = kPartedX[static_cast<size_t>(columnOf(p))]});
        }
    }

    // The glass is shown first, while the panel still covers it. The panel sinks back and darkens
    // for 500 ms, then moves off sideways from 550 to 1750 ms. The delay keeps the two moves of
    // the same panel apart.
    void slideBottlePanel(Hold h) {
        glass_->alpha = 1;
        tween(panel_, {.time = 500, .y = kStageCY + 30, .xScale = 0.95, .yScale = 0.95});
        fadeTo(shade_, 0.5, 500);
        tween(panel_, {.time = 1200, .delay = 550, .x = 950, .onComplete = [h]() mutable { h.release(); }});
    }

    void takeGlass() {
        if (!slotTrue(slot::alchemyPuzzleSolved)) return;
        takeStep({.item = item::stainedGlass,
                  .slot = slot::stainedGlassTaken,
                  .hint = hint::takeStainedGlass,
                  .picture = glass_,
                  .message = msg::glassTaken});
    }

    SwapSelection swaps_;
    std::vector<int> pos_;  // grid position of bottle k at [k - 1]
    std::vector<eng::Group*> bottles_;
    std::vector<eng::Image*> pictures_;
    // Filled for all nine bottles or, on a board built solved, for none.
    std::vector<eng::Image*> glows_;
    eng::Image* glass_ = nullptr;
    eng::Group* panel_ = nullptr;
    eng::RectShape* shade_ = nullptr;
};

}  // namespace

void registerBottles(shell::SceneRegistry& registry) {
    registry.add(kName, shell::SceneRole::CloseUp, "vh",
                 [](shell::Shell& sh) { return std::make_unique<BottleGrid>(sh); });
}

}  // namespace vh
