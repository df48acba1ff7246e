/*
 * Carries out what game one's scenes have in common: picking items up, using them on a waiting
 * spot, refusing the rest, throttling sounds and running the lightning. A scene fills in a Take,
 * or a Lock with one or more Use rows, and the matching method checks the saved slots or the
 * selected item before it changes and saves state. When no Use row matches, control falls through
 * to the refusals. The lightning restarts itself from its last tween until cleanUp or
 * stopLightning clears running_.
 */
#include "games/wx/frame.h"

#include <algorithm>
#include <utility>

#include "core/ambient.h"
#include "core/documents.h"
#include "core/engine.h"
#include "core/transition.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace wx {

namespace {

// Uses that save their slot before the item leaves the satchel: a stop between the two writes
// would leave it held for good, its place done. A room's build finishes them.
using PendingUse = game::FrameScene::PendingUse;
// Each row pairs an item with the slot its use sets, so it has to agree with the Use a scene
// builds: ironKey with basementDoorOpen is the pair in Foyer::touchDoor. Items may share a slot,
// as the two papers and the combination do with wallSafeOpen.
constexpr PendingUse kPendingUses[] = {
    {item::tuningFork, {slot::shedDoorOpen}},
    {item::magnetOnAString, {slot::magnetLowered}},
    {item::chessPiece, {slot::chessPieceReplaced}},
    {item::brassToken, {slot::gumballTokenInserted}},
    {item::goldenKey, {slot::stairStepOpen}},
    {item::carvedFalcon, {slot::thirdFalconPlaced}},
    {item::drainStopper, {slot::drainPlugged}},
    {item::ironKey, {slot::basementDoorOpen}},
    {item::skeletonKey, {slot::frontDoorOpen}},
    {item::icePick, {slot::iceChipped}},
    {item::silverKnob, {slot::drawerKnobFitted}},
    {item::woodLog, {slot::logInFireplace}},
    {item::sealedWoodenBox, {slot::boxBurnt}},
    {item::rustyKey, {slot::shedCabinetOpen}},
    {item::ornateRod, {slot::rodInStump}},
    {item::jewel, {slot::gargoyleJewelPlaced}},
    {item::fuse, {slot::fuseFitted}},
    {item::fiveOunceWeight, {slot::weightOnScales}},
    {item::wrench, {slot::wrenchOnBolt}},
    {item::woodenMallet, {slot::piggyBankBroken}},
    {item::silverKey, {slot::atticDoorUnlocked}},
    {item::jeweledButterfly, {slot::trunkOpen}},
    {item::paperOne, {slot::wallSafeOpen}},
    {item::paperTwo, {slot::wallSafeOpen}},
    {item::combination, {slot::wallSafeOpen}},
    {item::bowlOfWater, {slot::logBurnt}},
    {item::matches, {slot::logBurnt}},
};

}  // namespace

WxScene::WxScene(shell::Shell& sh, std::string sceneName) : game::FrameScene(sh, "wx", std::move(sceneName)) {
    // The test is a plain substring search on the scene name: "foyer" runs the pending uses,
    // "closeup_tub" skips them.
    if (this->sceneName().find("closeup") == std::string::npos) finishPendingUses(kPendingUses);
}

WxScene::~WxScene() = default;

void WxScene::cleanUp() {
    // Cleared before the base class tears the scene down, so a flicker cycle that ends from here
    // on stops at the guard in animateLightning1 instead of queuing another.
    running_ = false;
    game::FrameScene::cleanUp();
}

// ---- Building ----------------------------------------------------------------------------

eng::Image* WxScene::addBackground(const std::string& path) {
    return addBackgroundImage(path.empty() ? "images_wx/" + sceneName() + "_bg.jpg" : path);
}

eng::Image* WxScene::addLightningLayer(const std::string& path, double x, double y) {
    eng::Image* img = eng::newImage(*this, path, x, y);
    img->name = sceneName() + "_lightning";
    img->alpha = 0;
    img->markOwnsEngineWork();
    return img;
}

// ---- Idioms ------------------------------------------------------------------------------

void WxScene::stockRefusal() {
    // Row 0 is itself a random one of rows 1 to 3, so the refusals come 4:4:1.
    popText(shell().engine.random().range(0, 2));
}

bool WxScene::take(const Take& t) {
    // Once the slot is set, a further tap on the spot ends here, before any hint, message or
    // sound. A Take with takenSlot 0 has no such guard and saves nothing in the callback below.
    if (t.takenSlot != 0 && slotTrue(t.takenSlot)) return false;
    if (t.hint) retireHint(t.hint);
    if (t.picture) t.picture->alpha = 0;
    if (t.emptied) t.emptied->alpha = 1;
    if (t.message) popText(t.message);
    playSFX(t.sound);
    takeItem(t.item, [this, &t] {
        if (t.takenSlot) {
            setSlot(t.takenSlot, true);
            saveGameData();
        }
    });
    return true;
}

bool WxScene::refuseWrongKey(const Lock& lock) {
    if (!lock.takesKeys) return false;
    const std::string& held = shell().state.currentInv;
    if (held.empty()) return false;
    for (int key : kHouseKeys) {
        // The lock's own key is passed over, not accepted: ownKey only spares it the wrong-key
        // message. Opening the lock takes a matching Use row, otherwise the key ends in a stock
        // refusal.
        if (key == lock.ownKey) continue;
        if (held == itemName(key)) {
            popText(msg::wrongKey);
            playSFX("sfx_locked");
            return true;
        }
    }
    return false;
}

void WxScene::refuse(const Lock& lock) {
    if (shell().state.currentInv.empty()) {
        if (lock.emptyMessage) popText(lock.emptyMessage);
        playSFX(lock.emptySound);
        return;
    }
    if (refuseWrongKey(lock)) return;
    stockRefusal();
}

UseOutcome WxScene::use(const Lock& lock, const Use& u) { return use(lock, std::vector<Use>{u}); }

// The checks run in a fixed order: busy, nothing selected, a matching row, a wrong house key, the
// stock refusal. Matching rows come before the key check, so an accepted key is used rather than
// refused.
UseOutcome WxScene::use(const Lock& lock, const std::vector<Use>& uses) {
    shell::ShellState& st = shell().state;
    if (st.busy > 0) return UseOutcome::Busy;
    if (st.currentInv.empty()) {
        refuse(lock);
        return UseOutcome::Nothing;
    }
    for (const Use& u : uses) {
        if (!holding(u.item)) continue;
        if (u.hint) retireHint(u.hint, u.hintOnlyIfOpen);
        playSFX(u.sound);
        // The state the use leaves (its overlays may save more of it) goes first.
        auto record = [this, &u] {
            // With slot 0 nothing is saved at this point, but animate still runs.
            if (u.slot) {
                setSlot(u.slot, true);
                saveGameData();
            }
            if (u.animate) u.animate();
        };
        // A kept item changes only the scene's state, so record runs at once; otherwise it is
        // handed to useUpItem along with the replacement row.
        if (u.keep)
            record();
        else
            useUpItem(u.item, record, u.replaceWith);
        if (u.message) popText(u.message);
        return UseOutcome::Used;
    }
    if (refuseWrongKey(lock)) return UseOutcome::WrongKey;
    stockRefusal();
    return UseOutcome::Refused;
}

bool WxScene::playThrottled(const std::string& sound) {
    auto it = soundReady_.find(sound);
    // A sound not yet asked for on this visit starts out ready, so its first request plays.
    if (it == soundReady_.end()) it = soundReady_.emplace(sound, true).first;
    if (!it->second) return false;
    it->second = false;
    playSFX(sound);
    // The wait counts from the sound that played, and refused requests do not extend it: after a
    // play at 0 ms, a request at 500 is dropped and one at 1300 plays.
    shell().engine.timers().after(kThrottleMs, [this, sound] { soundReady_[sound] = true; }, this);
    return true;
}

// ---- Lightning ---------------------------------------------------------------------------

void WxScene::animateLightning1(eng::Image* layer, bool thunderAlways) {
    const eng::AmbientScope ambient;  // for as long as the room shows
    if (!running_ || !layer) return;
    eng::Engine& en = shell().engine;
    eng::Transitions& tr = en.transitions();
    // The delay and the dimness are drawn anew for each cycle, so the flashes do not fall into a
    // steady beat. The dim flash reaches an alpha of 0.6 to 0.8.
    const double d = en.random().range(3000, 5000);
    const double dim = en.random().range(60, 80) / 100.0;

    // All four tweens are queued together and timed from the same d. With d = 3000 the dim flash
    // starts at 3000 ms, goes dark at 3100, returns at full alpha at 3200 and fades from 3400 to
    // 3700.
    eng::Tween t1;
    t1.delay = d;
    t1.time = 10;
    t1.alpha = dim;
    t1.onComplete = [this, thunderAlways] {
        if (thunderAlways || running_) playSFX("sfx_lightning1a");
    };
    eng::Tween t2;
    t2.delay = d + 100;
    t2.time = 10;
    t2.alpha = 0;
    eng::Tween t3;
    t3.delay = d + 200;
    t3.time = 10;
    t3.alpha = 1;
    eng::Tween t4;
    t4.delay = d + 400;
    t4.time = 300;
    t4.alpha = 0;
    // Only the last tween starts the next cycle, so two cycles never overlap on the layer.
    t4.onComplete = [this, layer, thunderAlways] { animateLightning1(layer, thunderAlways); };
    tr.to(layer, std::move(t1));
    tr.to(layer, std::move(t2));
    tr.to(layer, std::move(t3));
    tr.to(layer, std::move(t4));
}

}  // namespace wx
