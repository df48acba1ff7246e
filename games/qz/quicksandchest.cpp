// Beyond the T-junction: the quicksand with its target and stepping rocks, the square outside
// the chest building with the tile on the ledge, and the chest building itself.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/easing.h"
#include "core/engine.h"
#include "core/transition.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/locations.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {

namespace row {
// Rows for the three scenes below: two refusals, crossingRefused and tileOutOfReach, go straight
// to popText, while the others travel with useItem or pickUp.
constexpr int target = 91, crossingRefused = 92, tileTaken = 130, tileOutOfReach = 131, macheteTaken = 77;
}  // namespace row

// ==== The quicksand ===========================================================================

class Quicksand : public QzScene {
public:
    static constexpr const char* kName = "quicksand";
    static constexpr int kMapCell = 14;

    explicit Quicksand(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        // One slot decides both height and visibility. Before the shot the rocks wait 20 to 40
        // lower and the sundial 220 lower, hidden; shootSlingshot moves them to the raised values
        // given here.
        const bool raised = slotTrue(slot::quicksandRocksRaised);
        const std::initializer_list<std::string_view> spring = {"spr"};
        // Added from the farthest rock to the nearest, so that nearer ones overlap those behind.
        rock3_ = addSeasonalObject("quicksand_rock3", "images_qz/qsrock3.png", 474, raised ? 490 : 530, spring, raised);
        rock2_ = addSeasonalObject("quicksand_rock2", "images_qz/qsrock2.png", 484, raised ? 548 : 588, spring, raised);
        rock1_ = addSeasonalObject("quicksand_rock1", "images_qz/qsrock1.png", 460, raised ? 646 : 666, spring, raised);
        sundial_ = addSeasonalObject("quicksand_sundial", "images_qz/quicksand_sundial.png", 298, raised ? 440 : 660,
                                     spring, raised);
        // Lies in front of the sundial, which rises from behind it.
        addSeasonalObject("quicksand_block", "images_qz/quicksand_block2.png", 301, 603, spring, true);
        // The slingshot pieces always start hidden, raised or not, because they appear solely
        // during the shot.
        stone_ = addSeasonalObject("quicksand_stone", "images_qz/slingshot_stone.png", 920, 720, spring, false);
        frame_ = addSeasonalObject("quicksand_slingframe", "images_qz/slingshot_large1.png", 460, 470, spring, false);
        pouch_ = addSeasonalObject("quicksand_pouch", "images_qz/slingshot_large2.png", 460, 360, spring, false);

        addHotspot("quicksand_target", 310, 70, 120, 120, [this](eng::TouchEvent&) { touchTarget(); });
        // The condition reads the slot when called, so the sundial need not be risen at build for
        // its close-up to become reachable.
        addExit("quicksand_sundialspot", 300, 390, 120, 200, "closeup_sundial", "fade",
                [this] { return slotTrue(slot::quicksandRocksRaised); });
        // Tests the slot alone, not the season: once raised, the rocks count as a way across even
        // where their spring pictures are not shown.
        addHotspot("quicksand_crossing", 480, 320, 200, 726, [this](eng::TouchEvent&) {
            if (slotTrue(slot::quicksandRocksRaised))
                leave("outsidebuilding2", "fade");
            else
                popText(row::crossingRefused);
        });
        addBackStrip("tpath");
        finishBuild(kMapCell);
    }

private:
    // Once the rocks are up the target is dead. Before that, the slingshot in spring starts the
    // shot; other cases are left to useItem, apart from the slingshot out of season.
    void touchTarget() {
        if (slotTrue(slot::quicksandRocksRaised)) return;
        // Out of spring there is nothing to aim at from here: the slingshot stays put, unanswered.
        if (holding(item::slingshot) && !isSeason("spr")) return;
        // No hint is passed here; shootTarget is retired when the sundial finishes rising, at the
        // end of the animation.
        useItem(row::target,
                {.item = item::slingshot, .slot = slot::quicksandRocksRaised, .animate = [this] { shootSlingshot(); }});
    }

    // Delays count in milliseconds from the call: aim until 800, release around 1000, hit at 1380,
    // slingshot gone by 2200, rocks from 2300, sundial up at 5600. Moving one step means checking
    // those that follow.
    void shootSlingshot() {
        // Only ever called in spring, where every piece exists.
        if (!frame_ || !pouch_ || !stone_ || !sundial_) return;
        using namespace eng::easing;
        // Taken after the null check, so the early return cannot leave the scene busy. The
        // sundial's completion releases it.
        holdBusy();
        playSFX("sfx_slingshot");
        // Made visible straight away because its later tween changes y alone.
        sundial_->alpha = 1;
        // Bands are lines between two moving images, so they must be rebuilt each frame. The
        // handle is kept so that the listener can be removed when the slingshot goes.
        bands_ = shell().engine.frameListeners().add([this](const eng::FrameEvent&) { drawRubberBands(); }, this);

        tween(frame_, {.time = 500, .easing = outQuad, .y = 400, .alpha = 1});
        tween(pouch_, {.time = 500, .easing = outQuad, .alpha = 1});
        tween(stone_, {.time = 500, .easing = outQuad, .alpha = 1});
        // Overlaps the fade-in above without conflict, as that one changes alpha and this one x
        // and y. The pouch is drawn back until 800.
        tween(pouch_, {.time = 700, .delay = 100, .easing = outQuad, .x = 1200, .y = 760});
        // Starts 20 ms before the pouch snaps forward. Shrinking to a fifth suggests distance, and
        // the end point lies within the target's hotspot.
        tween(stone_, {.time = 400, .delay = 980, .easing = linear, .x = 324, .y = 70, .xScale = 0.2, .yScale = 0.2});
        tween(pouch_, {.time = 100, .delay = 1000, .easing = inQuad, .x = 520, .y = 480});
        // A second short leg settles the pouch after it springs forward; it starts at 1100,
        // exactly when the first leg ends.
        tween(pouch_, {.time = 100, .delay = 1100, .easing = outQuad, .x = 480, .y = 540});
        // Starts 70 ms after the hit: x is left alone, so the stone drops straight down from the
        // target while it fades.
        tween(stone_, {.time = 300, .delay = 1450, .easing = inQuad, .y = 470, .alpha = 0});
        tween(frame_, {.time = 500, .delay = 1700, .easing = inQuad, .y = 500, .alpha = 0});
        // The last slingshot piece to finish, at 2200, so its completion clears the bands, stops
        // their redrawing and starts the shake 100 ms before the first rock moves.
        tween(pouch_, {.time = 500, .delay = 1700, .easing = inQuad, .y = 620, .alpha = 0, .onComplete = [this] {
                           removeBands();
                           if (bands_) {
                               // The listener must go as well as the lines, or the next frame
                               // would draw them again.
                               shell().engine.frameListeners().remove(bands_);
                               bands_ = 0;
                           }
                           startShake(1);
                       }});

        // Nearest rock first, each 500 ms after the last: starts at 2300, 2800 and 3300. The
        // heights repeat the constructor's raised ones; if they differ, the rocks jump on the next
        // visit.
        const std::array<std::pair<eng::Image*, double>, 3> rocks = {{{rock1_, 646}, {rock2_, 548}, {rock3_, 490}}};
        for (size_t i = 0; i < rocks.size(); ++i)
            tween(rocks[i].first, {.time = 1000,
                                   .delay = 2300 + 500.0 * static_cast<double>(i),
                                   .easing = outQuad,
                                   .y = rocks[i].second,
                                   .alpha = 1});

        // Ends at 5600, after the last rock at 4300, which is why the closing steps hang on this
        // tween.
        tween(sundial_, {.time = 2000, .delay = 3600, .easing = outQuad, .y = 440, .onComplete = [this] {
                             retireHint(hint::shootTarget);
                             releaseBusy();
                             stopShake(true);
                         }});
    }

    // Works before any band exists and when called twice, because the pointers are cleared after
    // removal.
    void removeBands() {
        if (bandL_) bandL_->removeSelf();
        if (bandR_) bandR_->removeSelf();
        bandL_ = bandR_ = nullptr;
    }

    eng::Line* band(const std::string& nm, eng::Vec2 from, eng::Vec2 to) {
        eng::Line* l = eng::newLine(*this, {from, to});
        l->name = nm;
        l->strokeWidth = 20;
        l->strokeColor = {1, 0.8, 0.6, 1};
        // Copies the pouch's alpha, so the bands fade in and out with it although they have no
        // tween of their own.
        l->alpha = pouch_->alpha;
        return l;
    }

    // From the tips of the frame's arms to the sides of the pouch, redrawn every frame.
    void drawRubberBands() {
        removeBands();
        const double fx = frame_->x, fy = frame_->y, px = pouch_->x, py = pouch_->y;
        // With the frame raised to (460, 400), the left band starts at (300, 150) and the right at
        // (644, 130). The offsets follow the frame picture, so a new picture needs new ones.
        bandL_ = band("quicksand_bandL", {fx - 160, fy - 250}, {px - 30, py});
        bandR_ = band("quicksand_bandR", {fx + 184, fy - 270}, {px + 30, py});
        // The new lines are added on top, so the pouch has to be brought forward again each time
        // to cover their ends.
        toFront(pouch_);
    }

    eng::Image* rock1_ = nullptr;
    eng::Image* rock2_ = nullptr;
    eng::Image* rock3_ = nullptr;
    eng::Image* sundial_ = nullptr;
    eng::Image* stone_ = nullptr;
    eng::Image* frame_ = nullptr;
    eng::Image* pouch_ = nullptr;
    // Replaced each frame during the shot; do not keep a copy of either pointer.
    eng::Line* bandL_ = nullptr;
    eng::Line* bandR_ = nullptr;
    // Zero means that no listener is registered.
    eng::ListenerHandle bands_ = 0;
};

// ==== Outside the chest building ==============================================================

class OutsideBuilding2 : public QzScene {
public:
    static constexpr const char* kName = "outsidebuilding2";
    static constexpr int kMapCell = 19;

    explicit OutsideBuilding2(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        addExit("outsidebuilding2_lion", 810, 300, 300, 300, "closeup_lion3", "fade",
                [this] { return !slotTrue(slot::lion3Activated); });
        addExit("outsidebuilding2_door", 420, 260, 160, 260, "building2", "fade");

        // The tile hangs while the lock is shut and lies on the ground once dropped. With the lock
        // open but the drop not yet played, neither image is shown here and dropTile supplies the
        // falling one.
        const bool lockOpen = slotTrue(slot::lion3Activated), dropped = slotTrue(slot::lion3TileDropped);
        // Each image takes taps only while it is shown (not hit-testable at alpha 0).
        hanging_ = addOverlay("outsidebuilding2_hangingtile", seasonal("shard1", ".jpg"), 277, 82,
                              !lockOpen && !dropped);
        hanging_->onTouch = guarded([this] { touchTile(); });
        // Placed exactly where the hanging tile is, so that the change of image at the start of
        // the fall does not shift it.
        fallen_ = addOverlay("outsidebuilding2_fallentile", "images_qz/shard1.png", 277, 82, false);
        fallen_->onTouch = guarded([this] { touchTile(); });
        if (lockOpen && dropped && !slotTrue(slot::ledgeTileTaken)) {
            fallen_->alpha = 1;
            // The resting pose must equal the last leg in dropTile, or the tile would move between
            // visits.
            fallen_->x = 280;
            fallen_->y = 450;
            fallen_->rotation = 360;
        }
        addBackStrip("quicksand");

        // Needs both tile images, so it follows their creation.
        dropTile();
        finishBuild(kMapCell);
    }

private:
    // Shared by both images. A taken tile gives no answer, a shut lock gives the out-of-reach
    // text, and otherwise the tile is picked up with the fallen image as its picture.
    void touchTile() {
        if (slotTrue(slot::ledgeTileTaken)) return;
        if (!slotTrue(slot::lion3Activated)) {
            popText(row::tileOutOfReach);
            return;
        }
        hanging_->alpha = 0;
        pickUp({.item = item::brokenTile1,
                .slot = slot::ledgeTileTaken,
                .hint = hint::takeLedgeTile,
                .picture = fallen_,
                .message = row::tileTaken});
    }

    void dropTile() {
        Reveal r;
        r.trigger = slot::lion3Activated;
        r.done = slot::lion3TileDropped;
        r.shake = true;
        // Resets the fallen image to the hanging pose before the legs run, since each tween starts
        // from wherever the image is.
        startReveal(r, [this] {
            hanging_->alpha = 0;
            fallen_->alpha = 1;
            fallen_->x = 277;
            fallen_->y = 82;
            fallen_->rotation = 0;
            struct Leg {
                double delay, time, x, y, rotation;
            };
            // The legs join without gaps: 1000 to 1200, 1200 to 1600, 1600 to 2000. The last turns
            // from 60 to 360 degrees, so the tile lands upright.
            for (const Leg& leg :
                 {Leg{1000, 200, 260, 70, 30}, Leg{1200, 400, 220, 280, 60}, Leg{1600, 400, 280, 450, 360}})
                tween(fallen_,
                      {.time = leg.time, .delay = leg.delay, .x = leg.x, .y = leg.y, .rotation = leg.rotation});
            // Matches the end of the last leg; lengthen both together.
            after(2000, [this] { endReveal(); });
        });
    }

    eng::Image* hanging_ = nullptr;
    eng::Image* fallen_ = nullptr;
};

// ==== The chest building ======================================================================

class Building2 : public QzScene {
public:
    static constexpr const char* kName = "building2";
    static constexpr int kMapCell = 20;

    explicit Building2(shell::Shell& sh) : QzScene(sh, kName, Weather::Indoor) {
        addBackground();
        const bool wallOpen = slotTrue(slot::shardWallOpened);
        // The small tiles belong to the closed wall. Once it opens, one of the recess pictures
        // below takes their place.
        if (!wallOpen) {
            struct Small {
                int n;
                double x, y;
                int slot;
            };
            // Tile 4 lies below tile 3 in the stack.
            for (const Small& s : {Small{1, 232, 250, slot::wallTile1Placed}, Small{2, 296, 248, slot::wallTile2Placed},
                                   Small{4, 232, 320, slot::wallTile4Placed}, Small{3, 288, 328, slot::wallTile3Placed}}) {
                // The name comes from the tile's own number, not its place in the loop, because
                // the list runs 1, 2, 4, 3.
                const std::string n = std::to_string(s.n);
                addSlotOverlay("building2_smalltile" + n, "images_qz/shard" + n + "_small.png", s.x, s.y, s.slot);
            }
        }
        const bool crystalTaken = slotTrue(slot::glowingCrystalTaken);
        // The two recess pictures exclude each other: the first shows the open wall with the
        // crystal still there, the second after it is taken.
        addOverlay("building2_recess1", "images_qz/building2_recess1.jpg", 259, 295, wallOpen && !crystalTaken);
        addOverlay("building2_recess2", "images_qz/building2_recess2.jpg", 259, 295, wallOpen && crystalTaken);
        // The handler reads machete_ when tapped, by which time this assignment has been made.
        machete_ = addOverlay("building2_machete", "images_qz/machete.jpg", 887, 407, !slotTrue(slot::macheteTaken),
                              guarded([this] { takeMachete(); }));
        // The lid picture stays once the chest is solved, while both glows also require that it
        // has not been emptied.
        const bool opened = slotTrue(slot::chestSlideSolved), emptied = slotTrue(slot::chestEmptied);
        addOverlay("building2_lid", "images_qz/building2_lid.jpg", 517, 310, opened);
        addOverlay("building2_glow1", "images_qz/building2_glow1.jpg", 520, 343, opened && !emptied);
        eng::Image* glow = addOverlay("building2_glow", "images_qz/building2_glow.png", 520, 350, false);
        glow->blendMode = eng::BlendMode::Add;
        // Set by hand because the overlay's flag is just shown or hidden, and this glow needs 0.8.
        glow->alpha = opened && !emptied ? 0.8 : 0;

        // The slots are read at each tap: unsolved leads to the puzzle, solved to the chest's
        // close-up, and emptied to nothing.
        addHotspot("building2_chest", 520, 370, 240, 300, [this](eng::TouchEvent&) {
            if (slotTrue(slot::chestEmptied)) return;
            leave(slotTrue(slot::chestSlideSolved) ? "closeup_building2chest" : "closeup_unblockme", "fade");
        });
        // Stays available after the wall opens, so the crystal can still be reached, and closes
        // once it is taken.
        addExit("building2_shardwall", 260, 300, 220, 240, "closeup_shardwall", "fade",
                [this] { return !slotTrue(slot::glowingCrystalTaken); });
        addBackStrip("outsidebuilding2");
        finishBuild(kMapCell);
    }

private:
    // Passes the same slot that the constructor tests, so a machete already taken is hidden on the
    // next build.
    void takeMachete() {
        pickUp({.item = item::machete,
                .slot = slot::macheteTaken,
                .hint = hint::takeMachete,
                .picture = machete_,
                .message = row::macheteTaken});
    }

    eng::Image* machete_ = nullptr;
};

}  // namespace

void registerQuicksandChest(shell::SceneRegistry& registry) {
    addLocation<Quicksand>(registry);
    addLocation<OutsideBuilding2>(registry);
    addLocation<Building2>(registry);
}

}  // namespace qz
