/*
 * Builds the yard by the shed and the back yard, and plays the lightning show. In the back yard
 * two slots choose what happens: lightning flickers while no rod stands in the stump, the show
 * plays when the rod is there and the show is unseen, and with both slots set neither runs. The
 * show passes from the constructor's timer to playBigShow and on to strike, while startShow and
 * releaseShow bracket its hold.
 */
#include "games/wx/room_yard.h"

#include <string>
#include <utility>

#include "core/engine.h"
#include "core/transition.h"
#include "shell/shell.h"

namespace wx {

namespace {
namespace row {
// The namespace keeps this logTaken, a message row, apart from slot::logTaken, which is 41.
constexpr int shedDoorLocked = 14, logTaken = 21;
}  // namespace row
}  // namespace

// ---- The yard by the shed ----------------------------------------------------------------

OutsideShed::OutsideShed(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground();
    log_ = addOverlay("outsideshed_log", "images_wx/logonpile.jpg", 838, 390, !slotTrue(slot::logTaken),
                      [this](eng::TouchEvent& e) {
                          if (acts(e)) touchLog();
                          return false;
                      });
    // The overlay pictures the open door, yet its handler also takes taps while the door is shut;
    // touchDoor then refuses.
    addSlotOverlay("outsideshed_door", "images_wx/shedopen.jpg", 460, 300, slot::shedDoorOpen,
                   [this](eng::TouchEvent& e) {
                       if (acts(e)) touchDoor();
                       return false;
                   });
    addExit("outsideshed_ear", 612, 190, 120, 120, "closeup_ear", "fade");
    addBackStrip("backyard", "fade");
    recordMapCell(kMapCell);
}

std::unique_ptr<shell::Scene> OutsideShed::make(shell::Shell& sh) { return std::make_unique<OutsideShed>(sh); }

void OutsideShed::touchLog() {
    // The woodpile gives one log only.
    take({item::woodLog, slot::logTaken, hint::takeLog, row::logTaken, log_});
}

void OutsideShed::touchDoor() {
    if (slotTrue(slot::shedDoorOpen)) {
        leave("insideshed", "fade");
        return;
    }
    // No item opens it (the tuning fork at the plaque does); every house key is refused.
    refuse(Lock{row::shedDoorLocked, "sfx_locked", true, 0});
}

// ---- The back yard -----------------------------------------------------------------------

BackYard::BackYard(shell::Shell& sh) : WxScene(sh, kName) {
    addBackground();
    eng::Image* lightning = addLightningLayer("images_wx/backyard_lightning.jpg", 480, 131);
    addSlotOverlay("backyard_shedopen", "images_wx/littleshedopen.jpg", 338, 358, slot::shedDoorOpen);
    // The rod is gone again after the show: strike hides it, and a later build finds
    // lightningShowSeen set.
    rod_ = addOverlay("backyard_rod", "images_wx/lightningrod.png", 730, 262,
                      slotTrue(slot::rodInStump) && !slotTrue(slot::lightningShowSeen));
    whiteRod_ = addOverlay("backyard_rod_white", "images_wx/lightningrod_white.png", 726, 192, false);
    const double boltX[4] = {748, 738, 660, 730}, boltY[4] = {104, 106, 104, 104};
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        bolts_[static_cast<size_t>(i)] =
            addOverlay("backyard_bolt" + n, "images_wx/bs" + n + ".png", boltX[i], boltY[i], false);
    }
    sparkles_ = addOverlay("backyard_sparkles", "images_wx/stump_sparkles.jpg", 736, 156, false);

    if (!slotTrue(slot::rodInStump)) {
        animateLightning1(lightning);
    } else if (!slotTrue(slot::lightningShowSeen)) {
        // The hold ends with the flash (strike()); the show's own timer is only a safety net.
        startShow(slot::lightningShowSeen, kShowDelayMs + kStrikeMs + kFlashMs + 500, nullptr);
        // The safety timer comes to 1000 + 4200 + 1000 + 500 = 6700 ms, 500 past the flash's
        // planned end at 6200 ms from the build.
        shell().engine.timers().after(kShowDelayMs, [this] { playBigShow(); }, this);
    }

    addExit("backyard_shed", 275, 320, 450, 300, "outsideshed", "fade");
    addExit("backyard_stump", 730, 400, 244, 185, "stump", "fade");
    addBackStrip("kitchen", "fade");
    recordMapCell(kMapCell);
}

std::unique_ptr<shell::Scene> BackYard::make(shell::Shell& sh) { return std::make_unique<BackYard>(sh); }

void BackYard::playBigShow() {
    eng::Engine& en = shell().engine;
    playSFX("sfx_bigshow");
    for (size_t i = 0; i < bolts_.size(); ++i) {
        eng::Image* bolt = bolts_[i];
        en.timers().after(
            kBoltPeriodsMs[i],
            [this, bolt](eng::TimerEvent& e) {
                // Toggles before looking at showDone_, so the first tick after the strike may
                // light the bolt, but the same callback darkens it and cancels the repeating
                // timer.
                bolt->alpha = bolt->alpha > 0 ? 0 : 1;
                if (!showDone_) return;
                bolt->alpha = 0;
                shell().engine.timers().cancel(e.handle);
            },
            0, this);
    }
    eng::Tween glow;
    glow.delay = 2000;
    // Delay and time add up to kStrikeMs, 2000 + 2200 = 4200, so a change of that constant moves
    // the strike without touching the delay.
    glow.time = kStrikeMs - 2000;
    glow.alpha = 1;
    glow.onComplete = [this] { strike(); };
    en.transitions().to(whiteRod_, std::move(glow));
}

void BackYard::strike() {
    // Tells the four bolt timers, which otherwise go on repeating, to stop at their next tick.
    showDone_ = true;
    rod_->alpha = 0;
    whiteRod_->alpha = 0;
    for (eng::Image* bolt : bolts_) bolt->alpha = 0;
    sparkles_->alpha = 1;
    eng::RectShape* flash = eng::newRect(*this, kStageCX, kStageCY, kBackgroundW, kBackgroundH);
    flash->name = "backyard_flash";
    flash->fill = eng::Color{1, 1, 1, 1};
    flash->markOwnsEngineWork();
    eng::Tween fade;
    fade.time = kFlashMs;
    fade.alpha = 0;
    fade.onComplete = [this] {
        // The hold ends here; the sparkles stay another 2000 ms and then fade over 2000, outside
        // the hold.
        releaseShow();
        eng::Tween out;
        out.delay = 2000;
        out.time = 2000;
        out.alpha = 0;
        shell().engine.transitions().to(sparkles_, std::move(out));
    };
    shell().engine.transitions().to(flash, std::move(fade));
}

}  // namespace wx
