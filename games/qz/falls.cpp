// The falls: the fork with its flooded basin, the approach with the pry bar, the waterfall that
// freezes in winter, the cave behind it and the ladder shaft beyond the cave.
#include <memory>
#include <string>
#include <utility>

#include "core/audio.h"
#include "core/easing.h"
#include "core/engine.h"
#include "core/particles.h"
#include "core/random.h"
#include "core/transition.h"
#include "games/qz/common.h"
#include "games/qz/frame.h"
#include "games/qz/locations.h"
#include "games/qz/state.h"
#include "games/qz/well.h"
#include "shell/shell.h"

namespace qz {

namespace {
namespace row {
// Message numbers shown to the player. All but two go straight to popText; boxNeedsKey travels
// inside the useItem call and pryBarTaken inside the pickUp call.
constexpr int waterFarBelow = 13, boxNeedsKey = 35, frozenBasin = 59, passageClosed = 55, pryBarTaken = 104,
              frozenFall = 56, runningFall = 57, floodedPassage = 108, stickTaken = 112;
}  // namespace row

// ==== forkedpath2 ==============================================================================

class ForkedPath2 : public QzScene {
public:
    // Season and slots are read once here to choose the pictures, while touchBasin reads them
    // again at each touch. A slot that changes while the scene is up therefore needs its pictures
    // switched by hand, as the key's callback does for the box.
    explicit ForkedPath2(shell::Shell& sh) : QzScene(sh, "forkedpath2", Weather::Outdoor) {
        addBackground();
        // The spout takes its plug only in summer or autumn (RockyPath::touchSpout), so the box
        // can float only after the player has plugged it then and come back in spring.
        const bool floating = isSeason("spr") && slotTrue(slot::spoutPlugged);
        addOverlay("forkedpath2_water", "images_qz/floatingwater.jpg", 468, 352, floating);
        // The three box pictures sit at 0, 0 inside this group, so moving or tilting the group in
        // bobCycle carries whichever one is showing.
        box_ = eng::newGroup(*this);
        box_->name = "forkedpath2_box";
        box_->x = 466;
        box_->y = 340;
        box_->markOwnsEngineWork();
        const bool unlocked = slotTrue(slot::floatingBoxUnlocked), emptied = slotTrue(slot::floatingBoxEmptied);
        // At most one box picture shows. Emptied outranks unlocked: with both slots set, the
        // closed and stone pictures fail their !emptied test and only the empty box is left. When
        // the box is not floating all three stay hidden, but the objects still exist.
        closed_ = addImageIn(*box_, "forkedpath2_boxclosed", "images_qz/floatingbox_closed.png", 0, 0,
                             floating && !unlocked && !emptied);
        withStone_ = addImageIn(*box_, "forkedpath2_boxstone", "images_qz/floatingbox_open2.png", 0, 0,
                                floating && unlocked && !emptied);
        addImageIn(*box_, "forkedpath2_boxempty", "images_qz/floatingbox_open1.png", 0, 0, floating && emptied);
        addOverlay("forkedpath2_block", "images_qz/floatingblock.png", 470, 404, floating);

        addExit("forkedpath2_left", 100, 170, 200, 340, "outsidebuilding1", "fade");
        addExit("forkedpath2_right", 810, 120, 300, 240, "waterfall_approach", "fade");
        addHotspot("forkedpath2_basin", 480, 360, 400, 200, [this](eng::TouchEvent&) { touchBasin(); });
        addBackStrip("rockypath");
        // Without a floating box there is nothing to see move, so the cycle is not started and
        // bobbing_ stays false.
        if (floating) bobFloatingBox();
        finishBuild(24);
    }

    // The flag goes down before the base class cleans up, so a bob that completes during or after
    // the clean-up finds it false and does not start new tweens on box_.
    void cleanUp() override {
        bobbing_ = false;
        QzScene::cleanUp();
    }

private:
    // The tests run from the general to the particular. Winter answers first, plugged or not;
    // next, any state without high water gets the far-below message. Past those two it is spring
    // with the spout plugged, so the box is there: emptied does nothing, unlocked opens the
    // close-up, and otherwise the key is asked for.
    void touchBasin() {
        if (isSeason("win")) {
            popText(row::frozenBasin);
            return;
        }
        if (!isSeason("spr") || !slotTrue(slot::spoutPlugged)) {
            popText(row::waterFarBelow);
            return;
        }
        if (slotTrue(slot::floatingBoxEmptied)) return;
        if (slotTrue(slot::floatingBoxUnlocked)) {
            leave("closeup_floatingbox", "fade");
            return;
        }
        // The constructor chose the box picture while the slot was still unset, so the show
        // callback has to swap closed for open itself. Later builds pick the open picture from
        // floatingBoxUnlocked.
        useItem(row::boxNeedsKey, {.item = item::rustyKey,
                                   .hint = hint::openFloatingBox,
                                   .sound = "sfx_openfloatingbox",
                                   .show =
                                       [this] {
                                           closed_->alpha = 0;
                                           withStone_->alpha = 1;
                                       },
                                   .slot = slot::floatingBoxUnlocked});
    }

    // The box rises and tilts, then sinks, cycle after cycle, until the scene is left.
    void bobFloatingBox() {
        bobbing_ = true;
        bobCycle();
    }
    // One cycle lasts 3000 ms: 1500 up with a new tilt, then 1500 down, the second tween being
    // delayed by the length of the first. The second tween's completion calls this method again,
    // which makes the loop; bobbing_ is its only way out.
    void bobCycle() {
        if (!bobbing_) return;
        eng::Random& rnd = shell().engine.random();
        // Shifts a draw from 0 to 6 into a tilt from -3 to 3 degrees, so the box leans either way;
        // a draw of 5 gives 2.
        const double tilt = rnd.range(0, 6) - 3;
        // Smaller y is higher on the stage. The two ranges do not overlap, so each cycle rises and
        // sinks by at least 4 whatever is drawn, for example from 328 down to 332.
        const double high = rnd.range(324, 328);
        const double low = rnd.range(332, 340);
        tween(box_, {.time = 1500, .easing = eng::easing::inOutQuad, .y = high, .rotation = tilt});
        tween(box_, {.time = 1500,
                     .delay = 1500,
                     .easing = eng::easing::inOutQuad,
                     .y = low,
                     .onComplete = [this] { bobCycle(); }});
    }

    eng::Group* box_ = nullptr;
    eng::Image* closed_ = nullptr;
    eng::Image* withStone_ = nullptr;
    bool bobbing_ = false;
};

// ==== waterfall_approach =======================================================================

class WaterfallApproach : public QzScene {
public:
    explicit WaterfallApproach(shell::Shell& sh)
        : QzScene(sh, "waterfall_approach", Weather::Outdoor, "waterfallapproach") {
        addBackground();
        // The open passage is drawn only in spring and winter, but the hotspot below tests the
        // slot alone, so the way to the ladder is open in whichever season the player comes. The
        // slot is set from the other side, by the door in Ladder.
        if (inSeason({"spr", "win"}) && slotTrue(slot::ladderDoorOpened))
            addOverlay("waterfall_approach_passage_open", seasonal("passage", ".jpg"), 760, 420, true);
        addExit("waterfall_approach_waterfall", 380, 200, 400, 400, "waterfall", "fade");
        addHotspot("waterfall_approach_passage", 740, 380, 200, 400, [this](eng::TouchEvent&) {
            if (slotTrue(slot::ladderDoorOpened))
                leave("ladder", "fade");
            else
                popText(row::passageClosed);
        });
        // The bar is built only while it is still to be taken; otherwise pryBar_ stays null and
        // touches reach the passage hotspot beneath.
        if (!slotTrue(slot::waterfallPryBarTaken)) {
            // Lies over the passage: every touch on it stops here, taken or not.
            pryBar_ = addOverlay("waterfall_approach_prybar", "images_qz/prybar.png", 624, 364, true);
            pryBar_->isHitTestable = true;
            pryBar_->onTouch = guarded(
                [this] {
                    pickUp({.item = item::pryBar,
                            .slot = slot::waterfallPryBarTaken,
                            .hint = hint::takePryBar,
                            .picture = pryBar_,
                            .message = row::pryBarTaken});
                },
                true);
        }
        addBackStrip("forkedpath2");
        finishBuild(27);
    }

private:
    eng::Image* pryBar_ = nullptr;
};

// ==== waterfall ================================================================================

class Waterfall : public QzScene {
public:
    // In winter the fall is a group of ice pictures broken by three blows; in the other seasons it
    // is an animated sheet with sound. The ice pointers are null outside winter, so code that uses
    // them must come after a test of winter_.
    explicit Waterfall(shell::Shell& sh) : QzScene(sh, "waterfall", Weather::Outdoor) {
        addBackground();
        winter_ = isSeason("win");
        if (winter_) {
            const double blows = slotNumber(slot::waterfallBlows);
            ice_ = eng::newGroup(*this);
            ice_->name = "waterfall_ice";
            ice_->markOwnsEngineWork();
            // The blow count picks the pictures: 0 shows plain ice, 1 adds the first crack, 2
            // shows the second crack in its place, and from 3 on nothing is drawn.
            // strikeFrozenWaterfall makes the same changes live, so the two must be kept in step.
            addImageIn(*ice_, "waterfall_frozen", "images_qz/frozenwaterfall1.png", 428, 372, blows < 3);
            crack1_ = addImageIn(*ice_, "waterfall_crack1", "images_qz/frozenwaterfall2.png", 500, 209, blows == 1);
            crack2_ = addImageIn(*ice_, "waterfall_crack2", "images_qz/frozenwaterfall3.png", 500, 209, blows == 2);
        } else {
            eng::Group* layer = addMaskedGroup("waterfall_waterlayer", "images_qz/waterfall_mask.jpg");
            eng::Sprite* water = addSheetSprite(*layer, "waterfall_water", "images_qz/imagesheet_waterfall.jpg", 478,
                                                630, 5, 1440, 1264, 450, 0, 357, 367);
            water->setSequence("normal");
            water->play();
        }
        // Each spot keeps its touches, so the fall (above the stage) hides the stage beneath it.
        claiming(addHotspot("waterfall_stage", 480, 320, 960, 640, {}), [this] { touchStage(); });
        // Added after the stage spot, which puts it on top; the back strip comes last and so lies
        // over both. Changing this order changes which handler gets a touch where the areas
        // overlap.
        claiming(addHotspot("waterfall_fall", 400, 360, 400, 560, {}), [this] { touchFall(); });
        claiming(addBackStrip("waterfall_approach"), [this] { leaveFaded("waterfall_approach"); });
        if (!winter_) startAmbientLoop("sfx_waterfall");
        finishBuild(33);
    }

private:
    // Puts a guarded handler in place of the one the spot was built with, which is why the two
    // hotspots above are created with an empty one.
    void claiming(eng::RectShape* spot, std::function<void()> fn) { spot->onTouch = guarded(std::move(fn), true); }

    // Read from the slot at each call, not kept in a field, so the way to the cave opens right
    // after the third blow without a new build.
    int blows() const { return static_cast<int>(slotNumber(slot::waterfallBlows)); }

    // The running water's loop plays on the ambient channel and is faded out here before the scene
    // changes. In winter no loop was started by this scene, but the same path is used.
    void leaveFaded(const std::string& target) {
        shell().engine.audio().fadeOut(kAmbientChannel, kAmbientFadeMs);
        leave(target, "fade");
    }

    // The cave can be entered from here only in winter with three blows struck. The blow count
    // lasts beyond the season, so winter_ is tested first: broken ice does not open the way while
    // the water runs.
    void touchStage() {
        if (!winter_)
            popText(row::runningFall);
        else if (blows() >= 3)
            leaveFaded("cave");
        else
            popText(row::frozenFall);
    }

    // Running water gives its message to empty hands and refuses any held item, the hammer
    // included. In winter the hammer strikes and other items are refused. Once three blows are
    // counted the touch does nothing more here.
    void touchFall() {
        if (!winter_) {
            if (holdingNothing())
                popText(row::runningFall);
            else
                stockRefusal();
            return;
        }
        if (blows() >= 3) return;
        if (holdingNothing())
            popText(row::frozenFall);
        else if (holding(item::ironHammer))
            strikeFrozenWaterfall();
        else
            stockRefusal();
    }

    void burst() { shell().engine.particles().start("WaterfallHitEmitter", true); }

    // One blow a tap; the hammer stays selected for the first two.
    void strikeFrozenWaterfall() {
        // Read before the slot is written, so the branches go by the count before this blow. With
        // 1 stored, the second branch runs, stores 2 and trades the first crack for the second.
        const int n = blows();
        if (n == 0) {
            playSFX("sfx_crackwaterfall1");
            setSlot(slot::waterfallBlows, 1);
            saveGameData();
            crack1_->alpha = 1;
            burst();
            return;
        }
        if (n == 1) {
            playSFX("sfx_crackwaterfall2");
            setSlot(slot::waterfallBlows, 2);
            saveGameData();
            crack1_->alpha = 0;
            crack2_->alpha = 1;
            burst();
            return;
        }
        // Third blow. The slot is saved as 3 before the ice moves, so the result is kept even if
        // the fall is never watched to its end, and a further touch on the fall stops at the
        // blows() >= 3 test.
        burst();
        playSFX("sfx_dropwaterfall");
        setSlot(slot::waterfallBlows, 3);
        saveGameData();
        lowerInventory();
        holdBusy();
        // The hammer's other use is the urn; whichever comes second takes it.
        if (slotTrue(slot::urnBroken)) removeItem(item::ironHammer);
        startShake();
        // The ice first slips a little for 300 ms, hangs until 400 ms, then drops and turns for
        // 1000 ms. The whole group moves, so the second crack falls with the ice it is drawn on.
        tween(ice_, {.time = 300, .easing = eng::easing::inQuad, .x = -12, .y = 32});
        tween(ice_,
              {.time = 1000, .delay = 400, .easing = eng::easing::inQuad, .x = -148, .y = 828, .rotation = -20});
        // 1400 ms is the second tween's 400 delay plus its 1000 run. If that timing changes,
        // change this too, or input comes back and the shaking stops while the ice is still
        // falling.
        after(1400, [this] {
            retireHint(hint::breakFrozenFall);
            releaseBusy();
            stopShake();
        });
    }

    bool winter_ = false;
    eng::Group* ice_ = nullptr;
    eng::Image* crack1_ = nullptr;
    eng::Image* crack2_ = nullptr;
};

// ==== cave =====================================================================================

class Cave : public QzScene {
public:
    // Two slots mark the flood. woodPostsSolved says the water has been released and decides what
    // is built here; caveDrained is the done slot of the draining reveal and is what the passage
    // waits for. With the first set and the second not, the standing water is left out and
    // drainCave's picture takes its place.
    explicit Cave(shell::Shell& sh) : QzScene(sh, "cave", Weather::Indoor) {
        addBackground();
        const bool flooded = !slotTrue(slot::woodPostsSolved);
        if (flooded) {
            eng::Sprite* floor = addSheetSprite(*this, "cave_floodwater", "images_qz/imagesheet_cavewater.jpg", 828,
                                                220, 5, 830, 1110, 450, 0, 395, 514);
            floor->setSequence("normal");
            floor->play();
            ring_ = addImageIn(*this, "cave_dripring", "images_qz/dripring.png", 320, 520, 0);
            ring_->xScale = ring_->yScale = 0.1;
            ring_->blendMode = eng::BlendMode::Add;
            drop_ = addImageIn(*this, "cave_drip", "images_qz/drip.png", 320, -20, 0);
            // Hung by its top edge, so the drop stretches downward from the roof as it swells.
            drop_->anchorY = 0;
            // Drops swell at the roof, fall, and their rings spread on the water; the next drop
            // waits for the ring.
            drip_ = std::make_unique<DripCycle>(*this, drop_, ring_,
                                                DripSettings{.xMin = 200,
                                                             .xMax = 640,
                                                             .dropY = -20,
                                                             .startYScale = 0.1,
                                                             .swellXScale = 2,
                                                             .fallY = 520,
                                                             .fallMs = 800,
                                                             .sound = "sfx_cavedrip",
                                                             .ringStartAlpha = 1,
                                                             .ringFlash = false,
                                                             .ringScale = 10,
                                                             .spreadDelay = 1440});
            drip_->start();
        }
        addHotspot("cave_woodposts", 880, 260, 200, 200, [this](eng::TouchEvent&) {
            if (!slotTrue(slot::woodPostsSolved)) leave("closeup_woodposts", "fade");
        });
        // Waits for caveDrained, not for the solved posts, so the passage stays shut until the
        // draining has been seen through.
        addHotspot("cave_passage", 540, 360, 240, 300, [this](eng::TouchEvent&) {
            if (slotTrue(slot::caveDrained))
                leave("ladder", "fade");
            else
                popText(row::floodedPassage);
        });
        eng::RectShape* back = addBackStrip("waterfall");
        // Replaces the strip's plain exit with a seasonal one: the player can go back out through
        // the fall only in winter, since in the other seasons running water closes it.
        back->onTouch = guarded([this] {
            if (isSeason("win"))
                leave("waterfall", "fade");
            else
                popText(row::runningFall);
        });
        // Above the strip: while input is free its whole area is the chest's, open or not.
        eng::RectShape* chest = addHotspot("cave_sunkenchest", 700, 500, 200, 160, {});
        // Set directly, without guarded, because the return value matters. While acts refuses the
        // event, false lets it pass on; otherwise true keeps it from the back strip below, even
        // when the chest has nothing to offer.
        chest->onTouch = [this](eng::TouchEvent& e) {
            if (!acts(e)) return false;
            // The close-up needs the water gone and something left inside, so either the taken
            // crystal or the emptied chest closes it.
            if (slotTrue(slot::woodPostsSolved) && !slotTrue(slot::glowingCrystalTaken) &&
                !slotTrue(slot::sunkenChestEmptied))
                leave("closeup_sunkenchest", "fade");
            return true;
        };
        drainCave();
        finishBuild(38);
    }

    // Stops the drips before the base class clears the scene, since the cycle works on drop_ and
    // ring_. drip_ is null when the cave was built without water.
    void cleanUp() override {
        if (drip_) drip_->stop();
        QzScene::cleanUp();
    }

private:
    // The water sinks for 4000 ms while, from 1800 ms on, it shrinks to almost nothing. The
    // shrinking ends at 1800 + 3000 = 4800, which is when endReveal is called; keep that number at
    // the end of the longer tween.
    void drainCave() {
        startReveal({.trigger = slot::woodPostsSolved, .done = slot::caveDrained}, [this] {
            playSFX("sfx_cavedrain");
            eng::Group* layer = addMaskedGroup("cave_drainlayer", "images_qz/cave_mask.jpg");
            eng::Image* still = addImageIn(*layer, "cave_drainwater", "images_qz/cavewater_drain.png", 480, 520);
            tween(still, {.time = 4000, .easing = eng::easing::inQuad, .y = 600});
            tween(still, {.time = 3000, .delay = 1800, .xScale = 0.01, .yScale = 0.01});
            after(4800, [this] { endReveal(); });
        });
    }

    eng::Image* ring_ = nullptr;
    eng::Image* drop_ = nullptr;
    std::unique_ptr<DripCycle> drip_;
};

// ==== ladder ===================================================================================

class Ladder : public QzScene {
public:
    // door_ and handle_ exist only if the door was still shut at build time, and stick_ only if
    // the stick had not been taken. Methods that can run in either state test the pointers first.
    explicit Ladder(shell::Shell& sh) : QzScene(sh, "ladder", Weather::Indoor) {
        addBackground();
        if (!slotTrue(slot::ladderDoorOpened)) {
            eng::Group* layer = addMaskedGroup("ladder_doorlayer", "images_qz/ladder_doormask.jpg");
            door_ = addImageIn(*layer, "ladder_door", "images_qz/ladder_door.png", 312, 324);
            handle_ = addImageIn(*layer, "ladder_doorhandle", "images_qz/ladder_doorhandle.jpg", 316, 310);
        }
        // The stick's stages: 0 waits above the shaft, 1 is lodged half-way, 2 lies within reach,
        // 3 has been taken. Places for 1 and 2 below repeat the end points of firstDrop and
        // secondDrop, so a rebuilt scene matches the one that was left.
        const int stage = stickStage();
        if (stage < 3) {
            eng::Group* layer = addMaskedGroup("ladder_sticklayer", "images_qz/ladder_stickmask.jpg");
            // At y -100 the stick starts above the top of the stage, out of sight until the first
            // drop.
            stick_ = addImageIn(*layer, "ladder_stick", "images_qz/dropstick.png", 400, -100);
            if (stage == 1) {
                stick_->x = 460;
                stick_->y = 90;
            } else if (stage == 2) {
                stick_->x = 500;
                stick_->y = 360;
                stick_->rotation = 15;
            }
            // Only a stick that has finished both drops may be taken. Here the fall is already
            // over, so the flag can be set at once; in secondDrop it waits for the tween.
            stickLive_ = stage == 2;
            stick_->isHitTestable = true;
            stick_->onTouch = guarded([this] { takeStick(); });
        }
        addHotspot("ladder_coinpanel", 510, 200, 160, 200, [this](eng::TouchEvent&) { touchCoinPanel(); });
        addHotspot("ladder_doorspot", 300, 340, 220, 360, [this](eng::TouchEvent&) {
            if (slotTrue(slot::ladderDoorOpened)) {
                leave("waterfall_approach", "fade");
                return;
            }
            // The first touch opens the door from this side and the next one walks through. The
            // slot is saved before the animation, which is also what opens the passage in
            // WaterfallApproach.
            setSlot(slot::ladderDoorOpened, true);
            saveGameData();
            openShortcutDoor();
        });
        addExit("ladder_right", 800, 200, 320, 400, "vista", "fade");
        addBackStrip("cave");
        // The coins go in at a close-up, so the build is the moment to notice them. It must follow
        // the creation of stick_, or the drop returns at its null test.
        firstDrop();
        finishBuild(42);
    }

private:
    int stickStage() const { return static_cast<int>(slotNumber(slot::stickStage)); }
    bool coinsIn() const { return slotTrue(slot::coinSocket1Filled) && slotTrue(slot::coinSocket2Filled); }

    // Leads to the coins until both are in. After that a touch knocks the lodged stick down, once:
    // secondDrop moves the stage on from 1, and the panel then stays silent.
    void touchCoinPanel() {
        if (!coinsIn())
            leave("closeup_coins", "fade");
        else if (stickStage() == 1)
            secondDrop();
    }

    // Both coins in: the stick slips from above the shaft and lodges half-way (its sound is
    // the coins close-up's).
    void firstDrop() {
        // The stage test lets the drop play a single time; on later builds the stage is at least 1
        // and the stick is simply placed.
        if (!stick_ || !coinsIn() || stickStage() != 0) return;
        setSlot(slot::stickStage, 1);
        saveGameData();
        holdBusy();
        startShake();
        tween(stick_, {.time = 600, .delay = 500, .easing = eng::easing::outBounce, .x = 460, .y = 90});
        // 500 delay plus 600 of falling. Input and shaking are both let go when the stick has
        // stopped.
        after(1100, [this] {
            releaseBusy();
            stopShake();
        });
    }

    void secondDrop() {
        if (!stick_) return;
        // Stage 2 is stored before the stick has landed, so takeStick cannot rely on the stage
        // alone; stickLive_ turns true only when the fall completes.
        setSlot(slot::stickStage, 2);
        saveGameData();
        holdBusy();
        playSFX("sfx_stickdrop2");
        tween(stick_, {.time = 800,
                       .easing = eng::easing::outBounce,
                       .x = 500,
                       .y = 360,
                       .rotation = 15,
                       .onComplete = [this] {
                           releaseBusy();
                           stickLive_ = true;
                       }});
    }

    void takeStick() {
        if (!stickLive_ || stickStage() != 2) return;
        retireHint(hint::takeFishingStick);
        stick_->alpha = 0;
        popText(row::stickTaken);
        playSFX("sfx_takeitem");
        // Dropped before takeItem is called, because the stage becomes 3 only in its callback.
        // Until then the stage is still 2 and this flag alone turns away a second touch.
        stickLive_ = false;
        takeItem(item::fishingStick, [this] {
            setSlot(slot::stickStage, 3);
            saveGameData();
        });
    }

    void openShortcutDoor() {
        holdBusy();
        playSFX("sfx_openladderdoor");
        startShake();
        if (handle_) handle_->alpha = 0;
        if (door_) tween(door_, {.time = 2500, .delay = 300, .easing = eng::easing::inOutQuad, .x = 100});
        // 300 delay plus 2500 of sliding, after which the hint is retired and input returns.
        after(2800, [this] {
            retireHint(hint::openShortcutDoor);
            releaseBusy();
            stopShake();
        });
    }

    eng::Image* door_ = nullptr;
    eng::Image* handle_ = nullptr;
    eng::Image* stick_ = nullptr;
    bool stickLive_ = false;
};

}  // namespace

// These names are the targets used by leave, addExit and addBackStrip above and must match them
// letter for letter, as well as the name each constructor passes to its base.
void registerFalls(shell::SceneRegistry& registry) {
    addLocation<ForkedPath2>(registry, "forkedpath2");
    addLocation<WaterfallApproach>(registry, "waterfall_approach");
    addLocation<Waterfall>(registry, "waterfall");
    addLocation<Cave>(registry, "cave");
    addLocation<Ladder>(registry, "ladder");
}

}  // namespace qz
