// The fire pit with its pump, and the rocky path with its spout and trough: two outdoor
// locations beside the lion plaza whose every answer hangs on the season. The fire is lit only
// in summer or autumn and put out only by the pump's spring water; the spout gushes in spring,
// drips in summer and takes its plug only in summer or autumn.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/audio.h"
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
// Message numbers, chosen by season and state in the handlers below. flintsSpring and flintsWinter
// answer the same touch, as do waterRushes and spoutDrips.
constexpr int logsStacked = 6, waterIntoPit = 7, fireBurns = 8, charcoalTaken = 9, sourceDry = 10;
constexpr int troughFrozen = 11, spoutPlugged = 14, spoutFrozen = 15, waterRushes = 16, spoutDrips = 17;
constexpr int plugIced = 18, plugTooFast = 19, stillWater = 20;
constexpr int flintsSpring = 96, flintsWinter = 97, pinkFlowerTaken = 141;
}  // namespace row

// The smoke is started, stopped and cleared by this name, so all three calls must share it.
constexpr const char* kSmoke = "SmokeEmitter";

// ==== firepit ================================================================================

class FirePit : public QzScene {
public:
    static constexpr const char* kName = "firepit";
    static constexpr int kMapCell = 21;

    explicit FirePit(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();

        static constexpr struct {
            double x, y;
        } slides[4] = {{672, 234}, {676, 248}, {640, 268}, {594, 290}};
        // The array counts from 0 and the picture names from 1, so slides_[0] is waterslide1. All
        // four start hidden and are shown in this order by fillPit.
        for (int i = 0; i < 4; ++i)
            slides_[i] = addOverlay("firepit_waterslide" + std::to_string(i + 1),
                                    "images_qz/waterslide" + std::to_string(i + 1) + ".jpg", slides[i].x,
                                    slides[i].y, false);
        addSlotOverlay("firepit_burntlog", "images_qz/burntlog.png", 492, 424, slot::firepitBurnt);
        fire_ = addFireSprite();

        // In winter the pump is hidden, and its hotspot below ignores touches in that season too.
        // handle_ still exists then; it is merely invisible.
        const bool pumpShown = !isSeason("win");
        handle_ = addOverlay("firepit_pumphandle", "images_qz/pumphandle.png", 768, 126, pumpShown);
        addOverlay("firepit_pumptop", "images_qz/pumptop.png", 751, 142, pumpShown);

        eng::Group* pit = addMaskedLayer("firepit_watermask", "images_qz/firepit_mask.jpg");
        // Lies low in the masked pit at 540; fillPit raises it to 466 and drainPit lets it sink to
        // 480 while it fades.
        water_ = eng::newImage(*pit, "images_qz/firepit_water.png", 486, 540);
        water_->name = "firepit_water";
        water_->markOwnsEngineWork();

        douseSmoke_ = addOverlay("firepit_dousesmoke", "images_qz/dousesmoke.png", 480, 340, false);
        // Anchored at its bottom edge, so the stretch from 1 to 2 in douseFire makes the smoke
        // grow upward from the logs.
        douseSmoke_->anchorY = 1;
        logTaken_ = addSlotOverlay("firepit_logtaken", "images_qz/logtaken.png", 522, 424, slot::charcoalTaken);

        // The flower grows only in autumn; taken, or in another season, it is art without a handler.
        const bool flowerHere = isSeason("aut") && !slotTrue(slot::autumnFlowerTaken);
        flower_ = addOverlay("firepit_flower", "images_qz/flower4.jpg", 60, 234, flowerHere,
                             flowerHere ? guarded([this] { takeFlower(); }) : eng::TouchHandler{});

        addHotspot("firepit_urn", 975, 430, 450, 220, [this](eng::TouchEvent&) { toUrn(); });
        // The charcoal ends the work of the pit: once it is taken, neither the pump nor the logs
        // answer.
        addHotspot("firepit_pump", 820, 140, 200, 200, [this](eng::TouchEvent&) {
            if (!slotTrue(slot::charcoalTaken) && !isSeason("win")) operateFirePump();
        });
        addHotspot("firepit_logs", 480, 440, 400, 200, [this](eng::TouchEvent&) {
            if (!slotTrue(slot::charcoalTaken)) touchFireLogs();
        });
        markExit(addHotspot(sceneName() + "_back", kStripX, kStripY, kStripW, kStripH,
                            [this](eng::TouchEvent&) { toUrn(); }));

        // A fire can be lit only in summer or autumn and put out only in spring, so it must
        // outlast the player's absence. The slot brings back the flames, the smoke and the sound,
        // the same three that lightFire starts.
        if (slotTrue(slot::firepitBurning)) {
            kindleFire();
            startSmoke();
            startAmbientLoop("sfx_fire");
        }
        finishBuild(kMapCell);
    }

    // The smoke runs on the engine's particles, not on an object of this scene, so it is stopped
    // by hand here. A doused fire has cleared the slot and already stopped its smoke in douseFire.
    void cleanUp() override {
        if (slotTrue(slot::firepitBurning)) stopSmoke();
        QzScene::cleanUp();
    }

private:
    // The flames are built flat and invisible, at a tenth of their height. kindleFire grows them
    // to full size, and douseFire puts back these same two values so that they can be lit again.
    eng::Sprite* addFireSprite() {
        eng::Sprite* s = addSheetSprite(*this, "firepit_fire", "images_qz/imagesheet_fire.jpg", 194, 334, 5, 980, 1344,
                                        450, 0, 464, 448);
        s->anchorY = 1;  // the flames rise from the logs
        s->blendMode = eng::BlendMode::Add;
        s->alpha = 0;
        s->yScale = 0.1;
        return s;
    }

    eng::Transitions& tweens() { return shell().engine.transitions(); }
    eng::Particles& particles() { return shell().engine.particles(); }

    void startSmoke() { particles().start(kSmoke); }
    void stopSmoke() {
        particles().stop(kSmoke);
        particles().clear(kSmoke);
    }

    void kindleFire() {
        fire_->play();
        tween(fire_, {.time = 400, .yScale = 1, .alpha = 1});
    }

    // Both ways out lead back to the urn courtyard; the loop dies away whether or not it runs.
    void toUrn() {
        shell().engine.audio().fadeOut(kAmbientChannel, kAmbientFadeMs);
        // The qualified call goes straight to FrameScene's leave, past any version QzScene may
        // have; the sound has already been faded on the line above.
        game::FrameScene::leave("urn", "fade");
    }

    void takeFlower() {
        if (!isSeason("aut")) return;
        pickUp({.item = item::pinkFlower,
                .slot = slot::autumnFlowerTaken,
                .hint = hint::takePinkFlower,
                .picture = flower_,
                .message = row::pinkFlowerTaken});
    }

    // Burning logs can be neither taken nor lit again, so that case is settled first. With empty
    // hands, burnt logs give charcoal and fresh ones a message. Flints work in summer and autumn
    // whether or not the logs are burnt already; spring and winter each have their own refusal.
    void touchFireLogs() {
        if (slotTrue(slot::firepitBurning)) {
            if (holdingNothing())
                popText(row::fireBurns);
            else
                stockRefusal();
            return;
        }
        if (holdingNothing()) {
            if (slotTrue(slot::firepitBurnt))
                takeCharcoal();
            else
                popText(row::logsStacked);
            return;
        }
        if (!holding(item::flints)) {
            stockRefusal();
            return;
        }
        if (isSeason("spr")) {
            popText(row::flintsSpring);
        } else if (isSeason("win")) {
            popText(row::flintsWinter);
        } else {
            lightFire();
        }
    }

    void lightFire() {
        retireHint(hint::lightFirePit);
        playSFX("sfx_flints");
        lowerInventory();  // the flints stay for the altar
        kindleFire();
        startAmbientLoop("sfx_fire");
        startSmoke();
        // Two separate facts. firepitBurning is cleared again when the water comes; firepitBurnt
        // stays set, and it is what lets touchFireLogs hand over the charcoal afterwards.
        setSlot(slot::firepitBurning, true);
        setSlot(slot::firepitBurnt, true);
        saveGameData();
    }

    // Reached only with empty hands, burnt logs and no fire, all tested in touchFireLogs; the
    // hotspot has already ruled out charcoal taken before.
    void takeCharcoal() {
        pickUp({.item = item::charcoal,
                .slot = slot::charcoalTaken,
                .hint = hint::takeCharcoal,
                .emptied = logTaken_,
                .message = row::charcoalTaken});
        // The flints' last use is whichever of the pit and the altar comes second.
        if (slotNumber(slot::altarFireStage) > 0) removeItem(item::flints);
    }

    // Times count from the tap; every step runs on the completion of the one before.
    void operateFirePump() {
        holdBusy();
        playSFX("sfx_raisepumphandle");
        tween(handle_, {.time = 1000, .easing = eng::easing::outQuad, .rotation = -60, .onComplete = [this] {
                            if (isSeason("spr"))
                                fillPit();
                            else
                                dryPump();
                        }});
    }

    // The callback is optional. dryPump needs it to free the input, while drainPit passes none
    // because its water tween runs longer than the handle and does that job.
    void lowerHandle(std::function<void()> done = {}) {
        tween(handle_, {.time = 1000, .easing = eng::easing::outQuad, .rotation = 0, .onComplete = std::move(done)});
    }

    void dryPump() {
        playSFX("sfx_lowerpumphandle");
        popText(row::sourceDry);
        lowerHandle([this] { releaseBusy(); });
    }

    // The slides appear one after another, starting at 0, 200, 400 and 600 ms, and the water
    // begins to rise at 600 with the last of them. It is full at 600 + 2000 = 2600, which starts
    // drainPit.
    void fillPit() {
        playSFX("sfx_fillfirepit");
        // An earlier pumping leaves the water at 480, so it is set back to the bottom before it
        // rises again.
        water_->y = 540;
        for (int i = 0; i < 4; ++i) fadeTo(slides_[i], 1, 200, 200.0 * i);
        tween(water_,
              {.time = 2000, .delay = 600, .easing = eng::easing::outQuad, .y = 466, .alpha = 1, .onComplete = [this] {
                   drainPit();
               }});
    }

    // Whether there is a fire to put out is decided here, with the pit full, and not at the tap.
    // The water needs 2000 ms to go and the handle 1000 to come down, so the water's completion
    // frees the input. From tap to release a spring pumping takes 1000 + 2600 + 2000 = 5600 ms.
    void drainPit() {
        for (eng::Image* slide : slides_) fadeTo(slide, 0, 400);
        lowerHandle();
        tween(water_, {.time = 2000, .easing = eng::easing::outQuad, .y = 480, .alpha = 0, .onComplete = [this] {
                           releaseBusy();
                       }});

        if (slotTrue(slot::firepitBurning)) {
            douseFire();
        } else {
            playSFX("sfx_lowerpumphandle");
            popText(row::waterIntoPit);
        }
    }

    void douseFire() {
        retireHint(hint::douseFirePit);
        fire_->pause();
        stopSmoke();
        shell().engine.audio().stop(kAmbientChannel);
        // Clearing the slot opens the logs to empty hands, since firepitBurnt is left alone, and
        // keeps the next build from lighting the fire again.
        setSlot(slot::firepitBurning, false);
        saveGameData();
        // Cancelled before the values are reset; a kindling tween still running would bring the
        // flames back up.
        tweens().cancel(fire_);
        fire_->alpha = 0;
        fire_->yScale = 0.1;
        // Alpha and height are set back to their starting values because the tween below leaves
        // them at 0 and 2; without this a later dousing would show no smoke.
        douseSmoke_->alpha = 1;
        douseSmoke_->yScale = 1;
        playSFX("sfx_dousefire");
        tween(douseSmoke_, {.time = 2000, .easing = eng::easing::outQuad, .yScale = 2, .alpha = 0});
    }

    eng::Image* slides_[4] = {};
    eng::Sprite* fire_ = nullptr;
    eng::Image* handle_ = nullptr;
    eng::Image* water_ = nullptr;
    eng::Image* douseSmoke_ = nullptr;
    eng::Image* logTaken_ = nullptr;
    eng::Image* flower_ = nullptr;
};

// ==== rockypath ==============================================================================

class RockyPath : public QzScene {
public:
    // ForkedPath2's back strip leads to this name, so the two strings must stay the same.
    static constexpr const char* kName = "rockypath";
    static constexpr int kMapCell = 18;

    // The unplugged spout has a picture for two seasons: a gush in spring and a drip in summer.
    // What is built for one season leaves the other fields null, and later methods rely on that.
    explicit RockyPath(shell::Shell& sh) : QzScene(sh, kName, Weather::Outdoor) {
        addBackground();
        const bool plugged = slotTrue(slot::spoutPlugged);

        if (isSeason("spr") && !plugged) addGushingWater();
        // Built in the three seasons outside winter, visible at once if the plug is in and
        // otherwise waiting for plugSpout to show it.
        if (!isSeason("win"))
            plug_ = addOverlay("rockypath_plug", "images_qz/stonepluginspout.png", 290, 152, plugged);

        if (isSeason("sum") && !plugged) {
            eng::Group* trough = addMaskedLayer("rockypath_troughmask", "images_qz/rockypath_mask2.jpg");
            troughWater_ = eng::newImage(*trough, "images_qz/troughwater.png", 326, 414);
            troughWater_->name = "rockypath_troughwater";
            troughWater_->markOwnsEngineWork();

            eng::Group* drip = addMaskedLayer("rockypath_dripmask", "images_qz/rockypath_mask.jpg");
            // The ring lies in a masked layer, while the drop is a plain overlay. Their places are
            // repeated in the settings below as ringX 260, dropX 264 and dropY 156; change them
            // together.
            ring_ = addImageIn(*drip, "rockypath_dripring", "images_qz/dripring.png", 260, 420, 0);
            ring_->blendMode = eng::BlendMode::Add;
            ring_->xScale = ring_->yScale = 0.1;
            drop_ = addOverlay("rockypath_drip", "images_qz/drip.png", 264, 156, false);
            // Hung by its top edge, so the swelling drop stretches down from the lip.
            drop_->anchorY = 0;
            // One drop at a time from the spout's lip into the trough; it never holds busy.
            drip_ = std::make_unique<DripCycle>(*this, drop_, ring_,
                                                DripSettings{.fixedX = true,
                                                             .dropX = 264,
                                                             .ringX = 260,
                                                             .dropY = 156,
                                                             .startXScale = 0.1,
                                                             .startYScale = 0.1,
                                                             .swellXScale = 2});
            drip_->start();
        }

        addHotspot("rockypath_trough_spot", 320, 440, 320, 200, [this](eng::TouchEvent&) { touchTrough(); });
        addHotspot("rockypath_spout", 250, 120, 200, 200, [this](eng::TouchEvent&) { touchSpout(); });
        markExit(addHotspot("rockypath_forkedpath2", 820, 100, 360, 200,
                            [this](eng::TouchEvent&) { leaveFading("forkedpath2"); }));
        markExit(addHotspot(sceneName() + "_back", kStripX, kStripY, kStripW, kStripH,
                            [this](eng::TouchEvent&) { leaveFading("lions"); }));
        // Centred on the stage's left edge, so of its 200 width only the inner 100 lies on the
        // stage. It leads to the same place as the strip.
        markExit(addHotspot("rockypath_left", 0, 320, 200, 726, [this](eng::TouchEvent&) { leaveFading("lions"); }));

        // Same condition as the gush above, so sound and picture go together.
        if (isSeason("spr") && !plugged) startAmbientLoop("sfx_waterspout");
        finishBuild(kMapCell);
    }

    // The drip cycle uses drop_ and ring_, so it ends before the base class clears them away. It
    // exists only in an unplugged summer.
    void cleanUp() override {
        if (drip_) drip_->stop();
        QzScene::cleanUp();
    }

private:
    void addGushingWater() {
        addSheetSprite(*this, "rockypath_gush", "images_qz/imagesheet_mouthwater.jpg", 270, 338, 5, 816, 680, 500, 0,
                       324, 290)
            ->play();
    }

    eng::Transitions& tweens() { return shell().engine.transitions(); }

    void leaveFading(const std::string& target) {
        shell().engine.audio().fadeOut(kAmbientChannel, kAmbientFadeMs);
        game::FrameScene::leave(target, "fade");
    }

    // A held item is refused before anything else is looked at. With empty hands, ice comes next,
    // then the unplugged spout; the close-up therefore needs the plug in and a season other than
    // winter.
    void touchTrough() {
        if (!holdingNothing()) {
            stockRefusal();
            return;
        }
        if (isSeason("win")) {
            popText(row::troughFrozen);
        } else if (!slotTrue(slot::spoutPlugged)) {
            popText(isSeason("spr") ? row::waterRushes : row::stillWater);
        } else {
            leave("closeup_trough", "fade");
        }
    }

    // A plugged spout answers with a message whatever is held, unlike the trough, which refuses
    // items first. Unplugged, it takes the stone plug in summer or autumn only: holding it in
    // spring gives plugTooFast, in winter plugIced.
    void touchSpout() {
        const bool winter = isSeason("win");
        if (slotTrue(slot::spoutPlugged)) {
            popText(winter ? row::spoutFrozen : row::spoutPlugged);
            return;
        }
        if (holdingNothing()) {
            popText(winter ? row::spoutFrozen : isSeason("spr") ? row::waterRushes : row::spoutDrips);
        } else if (!holding(item::stonePlug)) {
            stockRefusal();
        } else if (winter) {
            popText(row::plugIced);
        } else if (isSeason("spr")) {
            popText(row::plugTooFast);
        } else {
            plugSpout();
        }
    }

    void plugSpout() {
        retireHint(hint::plugSpout);
        playSFX("sfx_plugspout");
        // The picture and the slot wait for useUpItem's callback, while the drip and the trough
        // are dealt with at once below. The test of plug_ covers winter, when no such picture is
        // built.
        useUpItem(item::stonePlug, [this] {
            if (plug_) plug_->alpha = 1;
            setSlot(slot::spoutPlugged, true);
            saveGameData();
        });
        // Stopping the cycle keeps new drops from coming; drainTrough then removes the one that
        // may be on its way.
        if (drip_) drip_->stop();
        drainTrough();
    }

    // Only a summer build has the drip and the water; in autumn the plug goes in without a sight.
    void drainTrough() {
        if (!troughWater_ || !drop_ || !ring_) return;
        holdBusy();
        // The running drop is taken away with its tweens, or they would show it again.
        tweens().cancel(drop_);
        tweens().cancel(ring_);
        drop_->alpha = 0;
        ring_->alpha = 0;
        // The water sinks from 414 to 500 behind the trough's mask, and input returns after these
        // 3000 ms.
        tween(troughWater_,
              {.time = 3000, .easing = eng::easing::inQuad, .y = 500, .onComplete = [this] { releaseBusy(); }});
    }

    // Null in winter. The four fields after it are set only when the scene is built in summer with
    // the spout still open.
    eng::Image* plug_ = nullptr;
    eng::Image* troughWater_ = nullptr;
    eng::Image* ring_ = nullptr;
    eng::Image* drop_ = nullptr;
    std::unique_ptr<DripCycle> drip_;
};

}  // namespace

// No names are passed here, unlike in registerFalls; both classes carry their own kName and
// kMapCell.
void registerFirePit(shell::SceneRegistry& registry) {
    addLocation<FirePit>(registry);
    addLocation<RockyPath>(registry);
}

}  // namespace qz
