// The front gate area: the gate, bricked up until the first spring; the wall to its left with the
// lion lock, the wall clue, the flints and the winter flower; the wall to its right with the
// stone door to the spring statue; and the first fork behind the gate.
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
constexpr int bricked = 4, blueFlower = 139;
}  // namespace row

namespace cell {
constexpr int frontGateLeft = 1, frontGate = 2, frontGateRight = 3, forkedPath1 = 5;
}  // namespace cell

// ---- The gate ------------------------------------------------------------------------------

class FrontGate : public QzScene {
public:
    explicit FrontGate(shell::Shell& sh) : QzScene(sh, "frontgate", Weather::Outdoor) {
        const bool open = slotTrue(slot::frontGateOpened);
        // The bricked gate has a picture of its own, whatever the season.
        if (open)
            addBackground();
        else
            addBackgroundImage("images_qz/frontgate_intro_bg.jpg");
        addExit("frontgate_left", 30, 300, 240, 400, "frontgateleft", "slideLeft");
        addExit("frontgate_right", 930, 300, 240, 400, "frontgateright", "slideRight");
        addExit("frontgate_gate", 520, 270, 300, 460, "forkedpath1", "fade",
                [this] { return slotTrue(slot::frontGateOpened); });
        addHotspot("frontgate_wall", 520, 270, 300, 460, [this](eng::TouchEvent&) {
            if (!slotTrue(slot::frontGateOpened)) useItem(row::bricked, std::vector<ItemUse>{});
        });
        finishBuild(cell::frontGate);
    }
};

// ---- Left of the gate ----------------------------------------------------------------------

class FrontGateLeft : public QzScene {
public:
    explicit FrontGateLeft(shell::Shell& sh) : QzScene(sh, "frontgateleft", Weather::Outdoor) {
        addBackground();
        // Grows only in winter; in the other seasons the spot is inert.
        const bool flowerHere = isSeason("win") && !slotTrue(slot::winterFlowerTaken);
        flower_ = addOverlay("frontgateleft_flower", "images_qz/flower2.jpg", 636, 78, flowerHere,
                             flowerHere ? guarded([this] { takeFlower(); }) : eng::TouchHandler{});
        addZoomExit("frontgateleft_lion", 150, 200, 300, 300, "closeup_lion4",
                    [this] { return !slotTrue(slot::lion4Activated); });
        addExit("frontgateleft_frontgate", 1000, 250, 300, 500, "frontgate", "slideRight");
        addZoomExit("frontgateleft_doorclue", 480, 90, 160, 160, "closeup_doorclue",
                    [this] { return !slotTrue(slot::frontGateOpened); });
        if (!slotTrue(slot::flintsTaken)) {
            eng::Image* flints = addOverlay("frontgateleft_flints", "images_qz/flints_small.png", 58, 364, true);
            flints->isHitTestable = true;
            // The flints lie inside the lion's spot: a tap on them must open only their close-up.
            flints->onTouch = [this, flints](eng::TouchEvent& e) {
                if (shell().state.busy != 0) return false;
                if (acts(e) && !slotTrue(slot::flintsTaken))
                    leave("closeup_flints", "zoomAndFade", "", shell::EffectArgs::point(flints->x, flints->y));
                return true;
            };
        }
        const Reveal rumble{slot::lion4Activated, slot::lion4RumbleShown, 0, true, 1};
        startReveal(rumble, [this] { after(kRumbleMs, [this] { endReveal(); }); });
        finishBuild(cell::frontGateLeft);
    }

private:
    static constexpr double kRumbleMs = 1000;

    void takeFlower() {
        pickUp(PickUp{item::blueFlower, slot::winterFlowerTaken, hint::takeBlueFlower, flower_, nullptr,
                      row::blueFlower});
    }

    eng::Image* flower_ = nullptr;
};

// ---- Right of the gate ---------------------------------------------------------------------

class FrontGateRight : public QzScene {
public:
    explicit FrontGateRight(shell::Shell& sh) : QzScene(sh, "frontgateright", Weather::Outdoor) {
        addBackground();
        const bool solved = slotTrue(slot::stoneDoorSolved), dropped = slotTrue(slot::stoneDoorDropped);
        doorway_ = addOverlay("frontgateright_doorway", "images_qz/fgr_dooropen.jpg", 505, 313,
                              isSeason("aut") && solved && dropped);
        if (solved && !dropped) {
            eng::Group* recess = addMaskedLayer("frontgateright_recess", "images_qz/frontgate_right_mask.jpg");
            door_ = eng::newImage(*recess, "images_qz/frontgate_right_door.png", 455, 325);
            door_->name = "frontgateright_stonedoor";
            light_ = eng::newImage(*recess, "images_qz/fgr_blindinglight.png", 452, 176);
            light_->name = "frontgateright_light";
            light_->xScale = 2;
            light_->yScale = 1.6;
            light_->alpha = 0;
        }
        addExit("frontgateright_frontgate", 30, 320, 200, 500, "frontgate", "slideLeft");
        addHotspot("frontgateright_door", 450, 280, 300, 400, [this](eng::TouchEvent&) { goDoor(); });
        if (solved && !dropped) {
            // Retired before the done slot is saved: cut short between the two, the drop plays
            // again and retires it then.
            retireHint(hint::solveStoneDoor);
            startReveal(Reveal{slot::stoneDoorSolved, slot::stoneDoorDropped, 0, true, kShakeStart},
                        [this] { stoneDoorDrop(); });
        }
        finishBuild(cell::frontGateRight);
    }

private:
    static constexpr double kShakeStart = 2, kShakeStep = 0.25;

    void goDoor() {
        if (slotTrue(slot::stoneDoorSolved))
            leave("springstatue", "fade");
        else
            leave("closeup_doorpuzzle", "fade");
    }

    // Times from the build; the fade that brings the player back ends at 1000 ms.
    void stoneDoorDrop() {
        auto sink = [this](double y, double delay, double time, std::function<void()> done) {
            tween(door_,
                  {.time = time, .delay = delay, .easing = eng::easing::inQuad, .y = y, .onComplete = std::move(done)});
        };
        auto ease = [this] { setShakeFactor(shakeFactor() - kShakeStep); };
        sink(390, 1000, 800, ease);
        sink(420, 1700, 400, ease);
        sink(720, 2300, 1000, [this] { endReveal(); });

        // The open doorway belongs to the autumn picture only.
        if (isSeason("aut")) {
            fadeTo(doorway_, 1, 500, 1000);
        }
        tween(light_, {.time = 400, .delay = 1000, .xScale = 2.4, .yScale = 7, .alpha = 1});
        tween(light_, {.time = 4000, .delay = 1400, .xScale = 1.6, .yScale = 0.2, .alpha = 0});
    }

    eng::Image* doorway_ = nullptr;
    eng::Image* door_ = nullptr;
    eng::Image* light_ = nullptr;
};

// ---- The first fork ------------------------------------------------------------------------

class ForkedPath1 : public QzScene {
public:
    explicit ForkedPath1(shell::Shell& sh) : QzScene(sh, "forkedpath1", Weather::Outdoor) {
        addBackground();
        addExit("forkedpath1_well", 100, 200, 300, 400, "well", "fade");
        addExit("forkedpath1_tree", 800, 160, 340, 320, "tree_bottom", "fade");
        addExit("forkedpath1_snakes", 480, 300, 280, 340, "closeup_snakes", "fade",
                [this] { return !slotTrue(slot::goldenSnakeTaken); });
        addBackStrip("frontgate");
        finishBuild(cell::forkedPath1);
    }
};

}  // namespace

void registerFrontGate(shell::SceneRegistry& registry) {
    addLocation<FrontGate>(registry, "frontgate");
    addLocation<FrontGateLeft>(registry, "frontgateleft");
    addLocation<FrontGateRight>(registry, "frontgateright");
    addLocation<ForkedPath1>(registry, "forkedpath1");
}

}  // namespace qz
