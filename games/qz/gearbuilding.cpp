// The gear building off the fork, whose door sinks once its gears are strapped, and the chain
// room inside it with the cauldron whose lid the hooked chain holds open.
#include <memory>
#include <string>
#include <utility>

#include "core/audio.h"
#include "core/easing.h"
#include "core/engine.h"
#include "core/random.h"
#include "core/timer.h"
#include "core/transition.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/locations.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

namespace {
namespace row {
constexpr int gearsFrozen = 39, doorClosed = 40, loopBlock = 123, cauldronClosed = 124;
}  // namespace row

// ==== outsidebuilding1 =========================================================================

class OutsideBuilding1 : public QzScene {
public:
    // Builds the scene from the saved slots and the season, so a return visit shows the same
    // state. The order matters: startGears needs the shadow, strap and gear images to exist, and
    // lowerGearDoor reads door_ to learn whether this season draws a door, so it runs after the
    // spring block.
    explicit OutsideBuilding1(shell::Shell& sh) : QzScene(sh, "outsidebuilding1", Weather::Outdoor) {
        addBackground();
        const bool gears = !isSeason("win");
        if (gears) {
            shadow_ = addOverlay("outsidebuilding1_gear1shadow", "images_qz/gear1shadow_tiny.png", 596, 398, true);
            strap_ = addSlotOverlay("outsidebuilding1_strap", "images_qz/gearstrap_tiny.png", 648, 354,
                                    slot::gearStrapFitted);
            gear1_ = addOverlay("outsidebuilding1_gear1", "images_qz/gear1_tiny.png", 606, 376, true);
            gear2_ = addOverlay("outsidebuilding1_gear2", "images_qz/gear2_tiny.png", 676, 320, true);
            startGears();
        }
        if (isSeason("spr")) {
            door_ = addOverlay("outsidebuilding1_door", "images_qz/outsidebuilding1_door.png", 454, 200,
                               !slotTrue(slot::gearDoorLowered));
            addOverlay("outsidebuilding1_doorblock", "images_qz/outsidebuilding1_doorblock.png", 454, 442, true);
            addOverlay("outsidebuilding1_doorshadow", "images_qz/outsidebuilding1_doorshadow.png", 454, 120, true);
        }
        addHotspot("outsidebuilding1_gears", 640, 360, 200, 200, [this](eng::TouchEvent&) {
            if (slotTrue(slot::gearStrapFitted)) return;
            if (isSeason("win"))
                popText(row::gearsFrozen);
            else
                leave("closeup_gears", "fade");
        });
        addHotspot("outsidebuilding1_doorspot", 454, 196, 100, 220, [this](eng::TouchEvent&) {
            // The slot decides, not the picture: the door image exists only in spring, yet the way
            // in is open in each season once the slot is set.
            if (slotTrue(slot::gearDoorLowered))
                leaveFaded("building1");
            else
                popText(row::doorClosed);
        });
        // Sets a handler of its own on the strip, so that this way out also fades the gear loop
        // before leaving.
        addBackStrip("forkedpath2")->onTouch = guarded([this] { leaveFaded("forkedpath2"); });
        lowerGearDoor();
        if (gears) startAmbientLoop("sfx_gears");
        finishBuild(26);
    }

    void cleanUp() override {
        // The frame listener turns images this scene holds, so it is removed before the base class
        // clean-up runs.
        stopGears();
        QzScene::cleanUp();
    }

private:
    void leaveFaded(const std::string& target) {
        shell().engine.audio().fadeOut(kAmbientChannel, kAmbientFadeMs);
        leave(target, "fade");
    }

    // Registers rotateGears to run on each frame. Call it only after the shadow, strap and both
    // gears are set, since rotateGears uses them directly. stopGears undoes it.
    void startGears() {
        turning_ = true;
        gearListener_ = shell().engine.frameListeners().add([this](const eng::FrameEvent&) { rotateGears(); }, this);
    }
    void stopGears() {
        turning_ = false;
        // A zero handle means nothing is registered, as in winter; zeroing it after removal makes
        // a second call do nothing.
        if (gearListener_) {
            shell().engine.frameListeners().remove(gearListener_);
            gearListener_ = 0;
        }
    }
    // Once strapped, the second gear is driven too and the strap trembles on its pulleys.
    void rotateGears() {
        if (!turning_) return;
        gear1_->rotation += 0.5;
        shadow_->rotation += 0.5;
        if (slotTrue(slot::gearStrapFitted)) {
            eng::Random& rnd = shell().engine.random();
            // Offsets are taken from the resting place 648, 354 and not from the last position, so
            // the trembling never drifts: a draw of 30 puts x at 648.3, and the strap stays within
            // 0.5 of rest.
            strap_->x = 648 + rnd.range(-50, 50) / 100.0;
            strap_->y = 354 + rnd.range(-50, 50) / 100.0;
            gear2_->rotation += 1;
        }
    }

    // Only spring draws the door; in the other seasons it is simply down from now on.
    void lowerGearDoor() {
        if (!slotTrue(slot::gearStrapFitted) || slotTrue(slot::gearDoorLowered)) return;
        // No door image means a season other than spring: the change is recorded and saved at
        // once, with no reveal, and a later spring visit builds the door hidden.
        if (!door_) {
            setSlot(slot::gearDoorLowered, true);
            saveGameData();
            return;
        }
        startReveal({.trigger = slot::gearStrapFitted, .done = slot::gearDoorLowered, .shake = true}, [this] {
            // The tween waits 1000 ms and runs 2000 ms, so it ends at 3000 ms, just when the timer
            // below ends the reveal. Change one of these numbers and the other has to follow.
            tween(door_, {.time = 2000, .delay = 1000, .y = 442});
            after(3000, [this] { endReveal(); });
        });
    }

    eng::Image* shadow_ = nullptr;
    eng::Image* strap_ = nullptr;
    eng::Image* gear1_ = nullptr;
    eng::Image* gear2_ = nullptr;
    eng::Image* door_ = nullptr;
    eng::ListenerHandle gearListener_ = 0;
    bool turning_ = false;
};

// ==== building1 ================================================================================

class Building1 : public QzScene {
public:
    explicit Building1(shell::Shell& sh) : QzScene(sh, "building1", Weather::Indoor) {
        addBackground();
        const bool locked = slotTrue(slot::cauldronLidLocked), emptied = slotTrue(slot::cauldronEmptied);
        addOverlay("building1_gem", "images_qz/building1_gem.jpg", 734, 318, !slotTrue(slot::largeJewelTaken));
        // The locked heights, 128 for the chain, 448 for the hook and 268 for the lid, are where
        // pullChain and lockLid leave them; the others are where springBack returns them. Keep the
        // pairs in step, or the picture jumps on the next visit.
        chain_ = addOverlay("building1_chain", "images_qz/chain.png", 200, locked ? 128 : -120, true);
        hook_ = addOverlay("building1_hook", "images_qz/chainhook.png", 200, locked ? 448 : 196,
                           slotTrue(slot::chainHookFitted));
        loopBlock_ = addOverlay("building1_loopblock", "images_qz/loopblock.png", 190, 460, locked);
        addOverlay("building1_innerglow", "images_qz/building1_glow1.jpg", 470, 408, !emptied);
        eng::Group* lidLayer = addMaskedGroup("building1_lidlayer", "images_qz/building1_mask.jpg");
        lid_ = eng::newImage(*lidLayer, "images_qz/building1_lid.png", 472, locked ? 268 : 328);
        lid_->name = "building1_lid";
        lid_->markOwnsEngineWork();
        glow_ = addOverlay("building1_risingglow", "images_qz/building1_glow.png", 472, 428, true);
        glow_->blendMode = eng::BlendMode::Add;
        // Lit only while the lid is up and the cauldron not yet emptied, matching the 0.8 that
        // pullChain leaves behind when the hook catches.
        glow_->alpha = locked && !emptied ? 0.8 : 0;

        addHotspot("building1_loopspot", 180, 480, 120, 120, [this](eng::TouchEvent&) {
            if (!slotTrue(slot::cauldronLidLocked)) popText(row::loopBlock);
        });
        addHotspot("building1_cauldron", 470, 390, 240, 300, [this](eng::TouchEvent&) {
            if (slotTrue(slot::cauldronEmptied)) return;
            if (slotTrue(slot::cauldronLidLocked))
                leave("closeup_cauldron", "fade");
            else
                popText(row::cauldronClosed);
        });
        addHotspot("building1_chainspot", 200, 120, 280, 240, [this](eng::TouchEvent&) { touchChain(); });
        addExit("building1_stoneface", 740, 360, 160, 240, "closeup_stoneface", "fade",
                [this] { return !slotTrue(slot::largeJewelTaken); });
        addExit("building1_carving", 470, 100, 200, 160, "closeup_building1carving", "fade");
        addBackStrip("outsidebuilding1");
        finishBuild(32);
    }

private:
    void touchChain() {
        if (slotTrue(slot::cauldronLidLocked)) return;
        // An empty hand pulls; a held item is offered to the chain instead, and the metal hook is
        // the one use listed for it.
        if (holdingNothing()) {
            pullChain();
            return;
        }
        useItem(0, {.item = item::metalHook,
                    .hint = hint::hangHook,
                    .sound = "sfx_placehook_coin",
                    .show =
                        [this] {
                            // The hidden hook rides along on bare pulls, so it is put at its
                            // resting height before it is shown.
                            hook_->y = 196;
                            hook_->alpha = 1;
                        },
                    .slot = slot::chainHookFitted});
    }

    // The lid rises with the chain; without the hook everything springs back, with it the hook
    // catches on the loop block and the lid stays up.
    void pullChain() {
        // Busy is held across the whole run of tweens and let go at the end of springBack or
        // lockLid, so each of the two branches must release it once.
        holdBusy();
        playSFX("sfx_chaindown");
        // Chain and hook both drop 256 in 1800 ms (-120 to 136, 196 to 452), so they move as one.
        // The lid starts after 800 ms and takes 1000, landing at the same 1800 ms, which is why
        // its completion decides what happens next.
        tween(chain_, {.time = 1800, .easing = eng::easing::inQuad, .y = 136});
        tween(hook_, {.time = 1800, .easing = eng::easing::inQuad, .y = 452});
        tween(glow_, {.time = 800, .delay = 800, .easing = eng::easing::inQuad, .alpha = 0.8});
        tween(lid_, {.time = 1000, .delay = 800, .easing = eng::easing::inQuad, .y = 268, .onComplete = [this] {
                         if (slotTrue(slot::chainHookFitted))
                             lockLid();
                         else
                             springBack();
                     }});
    }

    void springBack() {
        playSFX("sfx_chainup");
        tween(chain_, {.time = 1100, .easing = eng::easing::outBounce, .y = -120});
        tween(hook_, {.time = 1100, .easing = eng::easing::outBounce, .y = 196});
        tween(glow_, {.time = 600, .delay = 200, .easing = eng::easing::outBounce, .alpha = 0});
        tween(lid_,
              {.time = 1000, .easing = eng::easing::outBounce, .y = 328, .onComplete = [this] { releaseBusy(); }});
    }

    void lockLid() {
        retireHint(hint::pullChain);
        loopBlock_->alpha = 1;
        playSFX("sfx_lockhook");
        // Saved before the settling tweens, so a visit broken off midway still finds the lid
        // locked.
        setSlot(slot::cauldronLidLocked, true);
        saveGameData();
        // The pull went a little too far: the chain slips back 8, from 136 to 128, and the hook 4,
        // from 452 to 448, to the heights the constructor uses. The lid is already at its locked
        // 268 and needs no tween.
        tween(chain_, {.time = 100, .easing = eng::easing::outBounce, .y = 128});
        tween(hook_,
              {.time = 100, .easing = eng::easing::outBounce, .y = 448, .onComplete = [this] { releaseBusy(); }});
    }

    eng::Image* chain_ = nullptr;
    eng::Image* hook_ = nullptr;
    eng::Image* loopBlock_ = nullptr;
    eng::Image* lid_ = nullptr;
    eng::Image* glow_ = nullptr;
};

}  // namespace

void registerGearBuilding(shell::SceneRegistry& registry) {
    addLocation<OutsideBuilding1>(registry, "outsidebuilding1");
    addLocation<Building1>(registry, "building1");
}

}  // namespace qz
