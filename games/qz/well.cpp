// The old well, the bottom of its shaft and the secret chamber behind the door down there.
#include "games/qz/well.h"

#include <memory>
#include <string>
#include <utility>

#include "core/ambient.h"
#include "core/easing.h"
#include "core/engine.h"
#include "core/random.h"
#include "core/transition.h"
#include "games/qz/common.h"
#include "games/qz/locations.h"
#include "games/qz/state.h"
#include "shell/shell.h"

namespace qz {

// ==== dripCycle ===============================================================================

DripCycle::DripCycle(QzFrame& scene, eng::DisplayObject* drop, eng::DisplayObject* ring, DripSettings settings)
    : scene_(scene), drop_(drop), ring_(ring), s_(std::move(settings)) {}

// Runs the first cycle at once; each later one is begun by the end of the ring's spread. Call it
// once per run: if that spread is still pending, its completion calls cycle() too, and two chains
// would drive the same drop and ring.
void DripCycle::start() {
    stopped_ = false;
    cycle();
}

void DripCycle::cycle() {
    const eng::AmbientScope ambient;  // until stopped
    // Tested at the head of the cycle, so a stop() made in mid-drop takes effect when the ring has
    // finished spreading. A null drop or ring ends the loop here, before anything is counted.
    if (stopped_ || !drop_ || !ring_) return;
    ++cycles_;
    eng::Engine& en = drop_->engine();
    eng::Random& rnd = en.random();
    double dropX = s_.dropX, ringX = s_.ringX;
    // One draw serves both, so the ring opens straight below its drop.
    if (!s_.fixedX) dropX = ringX = rnd.range(s_.xMin, s_.xMax);

    drop_->x = dropX;
    drop_->y = s_.dropY;
    drop_->alpha = 0;
    // The well leaves this unset, so the xScale of 2 given in its constructor holds for every
    // drop.
    if (s_.startXScale) drop_->xScale = *s_.startXScale;
    drop_->yScale = s_.startYScale;
    ring_->x = ringX;
    ring_->blendMode = eng::BlendMode::Add;
    ring_->alpha = s_.ringStartAlpha;
    // The last cycle left the ring at ringScale, so it must shrink again before the next spread.
    ring_->xScale = ring_->yScale = 0.1;

    // One pause is added to the delay of every tween, which keeps the phases in step. With the
    // defaults and d = 1000, the swell runs from 1000 to 1600 ms, the fall from 1640 to 2240, the
    // flash from 2200 to 2240 and the spread from 2240 to 5240, when the next cycle begins.
    const double d = rnd.range(0, kMaxPause);
    eng::Transitions& tr = en.transitions();

    eng::Tween swell;
    swell.delay = d;
    swell.time = 600;
    swell.easing = eng::easing::outBounce;
    swell.alpha = 1;
    swell.yScale = s_.swellYScale;
    if (s_.swellXScale) swell.xScale = *s_.swellXScale;
    tr.to(drop_, std::move(swell));

    // Starts 40 ms after the swell has ended, so the two tweens never work on the drop together.
    // The callback uses this, so the DripCycle must still exist when the fall ends.
    tr.to(drop_,
          {.time = s_.fallMs, .delay = d + 640, .easing = eng::easing::inQuad, .y = s_.fallY, .onComplete = [this] {
               drop_->alpha = 0;
               scene_.playSFX(s_.sound);
           }});

    if (s_.ringFlash) {
        tr.to(ring_, {.time = 40, .delay = d + 1200, .alpha = 1});
    }

    // This completion alone keeps the loop going. Other settings must let the fall end before the
    // spread does, that is, 640 + fallMs below spreadDelay + 3000, or the next cycle would reset a
    // drop still falling.
    tr.to(ring_, {.time = 3000,
                  .delay = d + s_.spreadDelay,
                  .easing = eng::easing::outQuad,
                  .xScale = s_.ringScale,
                  .yScale = s_.ringScale,
                  .alpha = 0,
                  .onComplete = [this] { cycle(); }});
}

namespace {

namespace row {
constexpr int ropeInSpringWater = 25, frozenNoWayDown = 26, lowBranch = 22, ropeFrozenInPlace = 23,
              branchIcy = 24, murkyWater = 27, frozenShaft = 28, emptyWell = 29;
constexpr int bowlTaken = 61, doorClosed = 63;
constexpr int sandyFloor = 110;
}  // namespace row

constexpr int kWellCell = 8, kBottomCell = 4, kChamberCell = 7;

// ---- The old well ----------------------------------------------------------------------------

class Well final : public QzScene {
public:
    explicit Well(shell::Shell& sh) : QzScene(sh, "well", Weather::Outdoor) {
        addBackground();
        // In spring the well is full; the drip shows only while no rope hangs in it.
        if (isSeason("spr") && !slotTrue(slot::wellRopeTied)) {
            // The ring goes into the masked layer because it grows to five times its size; the
            // drop is a plain overlay outside it.
            eng::Group* layer = addMaskedLayer("well_driplayer", "images_qz/well_dripmask.jpg");
            // The y of 420 equals the default fallY, so the ring lies where the drop ends; cycle()
            // sets only its x.
            eng::Image* ring = addImageIn(*layer, "well_dripring", "images_qz/dripring.png", 320, 420, 0);
            ring->blendMode = eng::BlendMode::Add;
            ring->xScale = ring->yScale = 0.1;
            eng::Image* drop = addOverlay("well_drip", "images_qz/drip.png", 320, 84, false);
            // With the top edge as anchor, the yScale swell stretches the drop downward from the
            // lip instead of both ways.
            drop->anchorY = 0;
            drop->xScale = 2;
            drip_ = std::make_unique<DripCycle>(*this, drop, ring);
            drip_->start();
        }
        // Built even when no rope is tied, so that tieOrRefuse() and takeRopeBack() need only
        // change its alpha.
        rope_ = addOverlay("well_rope", seasonal("wellrope", ".jpg"), 386, 233, slotTrue(slot::wellRopeTied));

        addHotspot("well_hangingrope", 360, 240, 450, 240, [this](eng::TouchEvent&) {
            if (slotTrue(slot::wellRopeTied)) climbDown();
        });
        addHotspot("well_branch", 360, 60, 450, 120, [this](eng::TouchEvent&) { touchBranch(); });
        addHotspot("well_shaft", 360, 450, 450, 180, [this](eng::TouchEvent&) { touchShaft(); });
        addExit("well_urn", 800, 250, 320, 500, "urn", "fade");
        addBackStrip("forkedpath1");
        finishBuild(kWellCell);
    }

    void cleanUp() override {
        // Stopped before the base class cleans up, so a spread that ends late begins no new drop.
        // The pointer is null in other seasons, or when the rope was already tied at build time.
        if (drip_) drip_->stop();
        QzScene::cleanUp();
    }

private:
    // With the rope tied, whatever is held.
    void climbDown() {
        // Both callers have checked that the rope is tied. In spring and winter the player gets
        // only a text; the scene changes in the remaining seasons.
        if (isSeason("spr"))
            popText(row::ropeInSpringWater);
        else if (isSeason("win"))
            popText(row::frozenNoWayDown);
        else
            leave("bottom_of_well", "slideDown", "sfx_climbrope");
    }

    // The hand is tested first here, so a tied rope can be taken back only with nothing held, and
    // not in winter.
    void touchBranch() {
        if (holdingNothing()) {
            if (!slotTrue(slot::wellRopeTied))
                popText(row::lowBranch);
            else if (isSeason("win"))
                popText(row::ropeFrozenInPlace);
            else
                takeRopeBack();
        } else if (holding(item::rope)) {
            tieOrRefuse();
        } else {
            stockRefusal();
        }
    }

    // Unlike at the branch, the tied rope is tested first, so a held item does not matter once
    // there is a way down.
    void touchShaft() {
        if (slotTrue(slot::wellRopeTied)) {
            climbDown();
        } else if (holdingNothing()) {
            popText(isSeason("spr") ? row::murkyWater : isSeason("win") ? row::frozenShaft : row::emptyWell);
        } else if (holding(item::rope)) {
            tieOrRefuse();
        } else {
            stockRefusal();
        }
    }

    void tieOrRefuse() {
        // Returns before the hint is retired or the item used, so a refused rope stays with the
        // player.
        if (isSeason("win")) {
            popText(row::branchIcy);
            return;
        }
        // Spring too: the rope hangs in the water. The drip goes on until the scene is left.
        retireHint(hint::tieWellRope);
        playSFX("sfx_attachrope");
        // The slot is set before the save, so the saved game has the rope tied.
        useUpItem(item::rope, [this] {
            rope_->alpha = 1;
            setSlot(slot::wellRopeTied, true);
            saveGameData();
        });
    }

    // The picture goes at once, but the slot is cleared in the callback. In spring this starts no
    // drip, since only the constructor makes one.
    void takeRopeBack() {
        rope_->alpha = 0;
        playSFX("sfx_takeitem");
        takeItem(item::rope, [this] {
            setSlot(slot::wellRopeTied, false);
            saveGameData();
        });
    }

    std::unique_ptr<DripCycle> drip_;
    eng::Image* rope_ = nullptr;
};

// ---- The bottom of the shaft -----------------------------------------------------------------

class BottomOfWell final : public QzScene {
public:
    explicit BottomOfWell(shell::Shell& sh) : QzScene(sh, "bottom_of_well", Weather::Indoor) {
        addBackground();
        eng::Group* recess = addMaskedLayer("bottom_of_well_recess", "images_qz/bottom_of_well_mask.jpg");
        // Both slots are needed: with the snake placed but the door not yet opened, the door must
        // still be visible for openWellDoor() to slide it away.
        const bool doorGone = slotTrue(slot::goldenSnakePlaced) && slotTrue(slot::wellDoorOpened);
        door_ = addImageIn(*recess, "bottom_of_well_door", "images_qz/wellbottom_door.png", 672, 326, doorGone ? 0 : 1);
        bowl_ = addOverlay("bottom_of_well_bowl", "images_qz/silverbowl.jpg", 309, 506,
                           !slotTrue(slot::silverBowlTaken), guarded([this] {
                               // The handler reads bowl_ when tapped, by which time the assignment
                               // above has been made.
                               pickUp({item::silverBowl, slot::silverBowlTaken, hint::takeSilverBowl, bowl_, nullptr,
                                       row::bowlTaken});
                           }));
        addSlotOverlay("bottom_of_well_snake", "images_qz/stonekey_sm.jpg", 431, 262, slot::goldenSnakePlaced);

        addZoomExit("bottom_of_well_socket", 430, 260, 160, 160, "closeup_snakering");
        addHotspot("bottom_of_well_secretdoor", 660, 330, 300, 400, [this](eng::TouchEvent&) { touchDoor(); });
        addExit("bottom_of_well_rope", 100, 300, 200, 600, "well", "slideUp", {}, "sfx_climbrope");

        // The first slot is the cause, the second marks the opening as done; openWellDoor() must
        // finish with endReveal().
        startReveal({slot::goldenSnakePlaced, slot::wellDoorOpened, 0, true, 1}, [this] { openWellDoor(); });
        finishBuild(kBottomCell);
    }

private:
    void touchDoor() {
        // The snake slot alone decides; wellDoorOpened is not consulted.
        if (slotTrue(slot::goldenSnakePlaced)) {
            leave("secretchamber", "fade");
        } else if (holdingNothing()) {
            popText(row::doorClosed);
        } else {
            stockRefusal();
        }
    }

    // The door slides into its recess once the entry fade is over; no sound goes with it.
    void openWellDoor() {
        // Ends 2200 ms after the call with the door at alpha 0, as the constructor builds it on
        // later visits. The note waits for endReveal().
        tween(door_, {.time = 1200,
                      .delay = 1000,
                      .easing = eng::easing::inQuad,
                      .x = 920,
                      .y = 310,
                      .alpha = 0,
                      .onComplete = [this] { endReveal([this] { takeNote(std::string(page::page7)); }); }});
    }

    eng::Image* door_ = nullptr;
    eng::Image* bowl_ = nullptr;
};

// ---- The secret chamber ----------------------------------------------------------------------

class SecretChamber final : public QzScene {
public:
    explicit SecretChamber(shell::Shell& sh) : QzScene(sh, "secretchamber", Weather::Indoor) {
        addBackground();
        addOverlay("secretchamber_key", "images_qz/secretchamber_key.jpg", 841, 214,
                   !slotTrue(slot::chamberNookKeyTaken));
        // On a swept floor both pointers stay null, so code that uses them has to check.
        if (!slotTrue(slot::floorSwept)) {
            sand_ = addOverlay("secretchamber_sand", "images_qz/secretchamber_sand.jpg", 514, 514, true);
            dust_ = addOverlay("secretchamber_dust", "images_qz/sc_dust.jpg", 480, 466, false);
        }
        eng::Group* recess = addMaskedLayer("secretchamber_recess", "images_qz/secretchamber_mask.jpg");
        const bool raised = slotTrue(slot::chamberRiserRaised);
        // The riser waits 200 pixels below its raised place, unseen, and raiseChamberRiser()
        // brings it from 588 to 388.
        riser_ = addImageIn(*recess, "secretchamber_riser", "images_qz/dirtyriser.png", 500, raised ? 388 : 588,
                            raised ? 1 : 0);
        addImageIn(*recess, "secretchamber_riserkey", "images_qz/dirtyriser_lionkey.jpg", 508, 383,
                   raised && slotTrue(slot::goldLionKeyTaken) ? 1 : 0);

        addExit("secretchamber_nook", 840, 220, 200, 200, "closeup_secretchambernook", "fade",
                [this] { return !slotTrue(slot::chamberNookKeyTaken); });
        addHotspot("secretchamber_floor", 500, 400, 400, 300, [this](eng::TouchEvent&) { touchFloor(); });
        addBackStrip("bottom_of_well");
        finishBuild(kChamberCell);

        startReveal({slot::floorTilesSolved, slot::chamberRiserRaised, 0, true, 1}, [this] { raiseChamberRiser(); });
    }

private:
    // The floor goes through its stages in order: sweep it, solve the tiles, take the key. Once
    // the key is taken no branch applies and a tap does nothing.
    void touchFloor() {
        if (!slotTrue(slot::floorSwept)) {
            if (holdingNothing())
                popText(row::sandyFloor);
            else if (holding(item::broom))
                sweepChamberFloor();
            else
                stockRefusal();
        } else if (!slotTrue(slot::chamberRiserRaised)) {
            leave("closeup_dirtyfloor", "fade");
        } else if (!slotTrue(slot::goldLionKeyTaken)) {
            leave("closeup_dirtyflooropen", "fade");
        }
    }

    void sweepChamberFloor() {
        // Busy is held from the tap until the dust has settled, so each way out of this method
        // must release it: the early return below and the last tween's completion.
        holdBusy();
        retireHint(hint::sweepFloor);
        playSFX("sfx_sweepfloor");
        useUpItem(item::broom, [this] {
            setSlot(slot::floorSwept, true);
            saveGameData();
        });
        if (!dust_) {
            // Built swept: nothing to animate (the slot said so before the tap).
            releaseBusy();
            return;
        }
        // The dust first thickens for 1000 ms; the sand is removed only when it is fully opaque,
        // which hides the change. It then waits 200 ms and clears in 2500, so busy lasts about 3.7
        // s.
        fadeTo(dust_, 1, 1000, 0, [this] {
            lowerInventory();
            if (sand_) sand_->alpha = 0;
            eng::Tween settle;
            settle.delay = 200;
            settle.time = 2500;
            settle.alpha = 0;
            settle.onComplete = [this] { releaseBusy(); };
            shell().engine.transitions().to(dust_, std::move(settle));
        });
    }

    void raiseChamberRiser() {
        // The riser was built at alpha 0 and the tween moves only y, so it must be made visible
        // first.
        riser_->alpha = 1;
        tween(riser_, {.time = 1500, .delay = 1000, .easing = eng::easing::inOutQuad, .y = 388, .onComplete = [this] {
                           endReveal();
                       }});
    }

    eng::Image* sand_ = nullptr;
    eng::Image* dust_ = nullptr;
    eng::Image* riser_ = nullptr;
};

}  // namespace

// These names are the targets that leave(), addExit() and addBackStrip() use above, so a renamed
// scene must be changed in both places.
void registerWell(shell::SceneRegistry& registry) {
    addLocation<Well>(registry, "well");
    addLocation<BottomOfWell>(registry, "bottom_of_well");
    addLocation<SecretChamber>(registry, "secretchamber");
}

}  // namespace qz
