#include "games/wx/frame.h"

#include <algorithm>
#include <utility>

#include "core/documents.h"
#include "core/engine.h"
#include "core/transition.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace wx {

WxScene::WxScene(shell::Shell& sh, std::string sceneName) : shell::Scene(sh), sceneName_(std::move(sceneName)) {
    name = sceneName_;
    // Throttle timers, lightning tweens and the show's timer all end with the scene.
    markOwnsEngineWork();
}

WxScene::~WxScene() {
    // Left before the show ended (the scene manager tore it down): the hold must not outlive it.
    releaseShow();
    while (holds_ > 0) releaseBusy();
    if (dragTouch_ >= 0) shell().engine.touch().releaseFocus(dragTouch_);
}

void WxScene::cleanUp() {
    running_ = false;
    releaseShow();
    if (entryTimer_) {
        shell().engine.timers().cancel(entryTimer_);
        entryTimer_ = 0;
    }
}

// ---- Building ----------------------------------------------------------------------------

eng::Image* WxScene::addBackground(const std::string& path) {
    const std::string p = path.empty() ? "images_wx/" + sceneName_ + "_bg.jpg" : path;
    eng::Image* img = eng::newImageRect(*this, p, kBackgroundW, kBackgroundH, kStageCX, kStageCY);
    img->name = sceneName_ + "_bg";
    return img;
}

eng::Image* WxScene::addLightningLayer(const std::string& path, double x, double y) {
    eng::Image* img = eng::newImage(*this, path, x, y);
    img->name = sceneName_ + "_lightning";
    img->alpha = 0;
    img->markOwnsEngineWork();
    return img;
}

eng::Image* WxScene::addOverlay(const std::string& nm, const std::string& path, double x, double y, bool shown,
                                eng::TouchHandler handler) {
    eng::Image* img = eng::newImage(*this, path, x, y);
    img->name = nm;
    img->alpha = shown ? 1 : 0;
    img->markOwnsEngineWork();
    if (handler) {
        img->isHitTestable = true;
        img->onTouch = std::move(handler);
    }
    return img;
}

eng::Image* WxScene::addSlotOverlay(const std::string& nm, const std::string& path, double x, double y,
                                    int slotNo, eng::TouchHandler handler) {
    return addOverlay(nm, path, x, y, slotTrue(slotNo), std::move(handler));
}

eng::RectShape* WxScene::makeSpot(const std::string& nm, double cx, double cy, double w, double h,
                                  double rotation) {
    eng::RectShape* r = eng::newRect(*this, cx, cy, w, h);
    r->name = nm;
    r->rotation = rotation;
    r->alpha = 0;
    r->isHitTestable = true;
    return r;
}

bool WxScene::acts(const eng::TouchEvent& e) const {
    return e.phase == eng::TouchPhase::Began && shell().state.busy == 0;
}

eng::RectShape* WxScene::addHotspot(const std::string& nm, double cx, double cy, double w, double h,
                                    std::function<void(eng::TouchEvent&)> onBegan, double rotation) {
    eng::RectShape* r = makeSpot(nm, cx, cy, w, h, rotation);
    r->onTouch = [this, fn = std::move(onBegan)](eng::TouchEvent& e) {
        if (acts(e) && fn) fn(e);
        return false;  // spots beneath get the touch too
    };
    return r;
}

eng::RectShape* WxScene::addFlavourHotspot(const std::string& nm, double cx, double cy, double w, double h,
                                           int row, double rotation) {
    eng::RectShape* r = makeSpot(nm, cx, cy, w, h, rotation);
    r->onTouch = [this, row](eng::TouchEvent& e) {
        if (shell::Hud* hud = shell().hudModule()) return hud->triggerPopText(row, e.phaseName());
        if (acts(e)) {
            if (shell().state.currentInv.empty())
                popText(row);
            else
                stockRefusal();
        }
        return false;
    };
    return r;
}

eng::RectShape* WxScene::addExit(const std::string& nm, double cx, double cy, double w, double h,
                                 const std::string& target, const std::string& effect, std::function<bool()> gate,
                                 const std::string& sound) {
    return addHotspot(nm, cx, cy, w, h, [this, target, effect, gate = std::move(gate), sound, cx, cy](eng::TouchEvent&) {
        if (gate && !gate()) return;
        shell::EffectArgs args;
        if (effect == "zoomAndFade") args = shell::EffectArgs::point(cx, cy);
        leave(target, effect, sound, args);
    });
}

eng::RectShape* WxScene::addBackStrip(const std::string& target, const std::string& effect) {
    return addExit("back", kStripX, kStripY, kStripW, kStripH, target, effect);
}

void WxScene::recordMapCell(int cell) { shell().saveMapLocation(cell); }

// ---- State -------------------------------------------------------------------------------

shell::GameState& WxScene::game() const { return shell().state.wx; }

bool WxScene::slotTrue(int n) const {
    const auto& d = game().gameData;
    return d.has(n) && d[n].isTrue();
}

double WxScene::slotNumber(int n, double fallback) const {
    const auto& d = game().gameData;
    return d.has(n) ? d[n].numberOr(fallback) : fallback;
}

void WxScene::setSlot(int n, shell::Value v) {
    auto& d = game().gameData;
    if (d.has(n)) d[n] = std::move(v);
}

void WxScene::saveGameData() { shell().saveGameData(); }

const std::string& WxScene::itemName(int row) const { return game().invname(row); }

bool WxScene::holding(int row) const {
    const std::string& n = itemName(row);
    return !n.empty() && shell().state.currentInv == n;
}

// ---- Idioms ------------------------------------------------------------------------------

void WxScene::popText(int row) { shell().popText(row); }

void WxScene::playSFX(const std::string& nm) {
    if (!nm.empty()) shell().playSFX(nm);
}

void WxScene::stockRefusal() {
    // Row 0 is itself a random one of rows 1 to 3, so the refusals come 4:4:1.
    popText(shell().engine.random().range(0, 2));
}

void WxScene::retireHint(int row) {
    auto& hints = game().removedHints;
    if (row < 1 || row > static_cast<int>(hints.size())) return;
    hints[static_cast<size_t>(row - 1)] = 0;
    shell().saveRemovedHints();
}

void WxScene::retireHintIfOpen(int row) {
    const auto& hints = game().removedHints;
    if (row < 1 || row > static_cast<int>(hints.size())) return;
    if (hints[static_cast<size_t>(row - 1)] != 0) retireHint(row);
}

void WxScene::takeNote(const std::string& key) {
    if (shell::Hud* hud = shell().hudModule()) hud->takeNote(key);
}

bool WxScene::take(const Take& t) {
    if (t.takenSlot != 0 && slotTrue(t.takenSlot)) return false;
    if (t.hint) retireHint(t.hint);
    if (t.picture) t.picture->alpha = 0;
    if (t.emptied) t.emptied->alpha = 1;
    if (t.message) popText(t.message);
    playSFX(t.sound);
    // The satchel's file is written before the slot's, and the slot records the take only once
    // that file holds the item: a failure between (or of) the writes leaves the take open with
    // the item held at most once, never the take recorded and the item lost.
    const std::string& nm = itemName(t.item);
    if (!nm.empty()) {
        if (game().hasItem(nm)) {
            shell().state.currentInv.clear();
            shell().files.saveInventory();  // held from a take whose file write failed
        } else if (shell::Hud* hud = shell().hudModule()) {
            hud->satchel().updateInventory(t.item);
        } else {
            game().inv.push_back(nm);
            shell().files.saveInventory();
        }
        if (!inventoryFileHolds(nm)) return true;
    }
    if (t.takenSlot) {
        setSlot(t.takenSlot, true);
        saveGameData();
    }
    return true;
}

bool WxScene::inventoryFileHolds(const std::string& nm) const {
    const auto saved = shell().engine.documents().readLines(shell::Files::inventoryFile(game().id));
    return saved && std::find(saved->begin(), saved->end(), nm) != saved->end();
}

bool WxScene::refuseWrongKey(const Lock& lock) {
    if (!lock.takesKeys) return false;
    const std::string& held = shell().state.currentInv;
    if (held.empty()) return false;
    for (int key : kHouseKeys) {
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

UseOutcome WxScene::use(const Lock& lock, const std::vector<Use>& uses) {
    shell::ShellState& st = shell().state;
    if (st.busy > 0) return UseOutcome::Busy;
    if (st.currentInv.empty()) {
        refuse(lock);
        return UseOutcome::Nothing;
    }
    for (const Use& u : uses) {
        if (!holding(u.item)) continue;
        const std::string nm = itemName(u.item);
        if (u.hint) {
            if (u.hintOnlyIfOpen)
                retireHintIfOpen(u.hint);
            else
                retireHint(u.hint);
        }
        playSFX(u.sound);
        if (u.slot) {
            setSlot(u.slot, true);
            saveGameData();
        }
        // The state the use leaves (its overlays may save more of it) is written before the item
        // leaves the satchel: a kill between the two writes leaves the item held, never the
        // item gone and the use undone.
        if (u.animate) u.animate();
        if (!u.keep) {
            shell::Hud* hud = shell().hudModule();
            if (u.replaceWith) {
                if (hud) hud->satchel().replaceItem(nm, itemName(u.replaceWith));
            } else if (hud) {
                hud->satchel().removeItem(nm);
            } else {
                auto& inv = game().inv;
                for (auto it = inv.begin(); it != inv.end(); ++it)
                    if (*it == nm) {
                        inv.erase(it);
                        break;
                    }
                st.currentInv.clear();
                shell().files.saveInventory();
            }
        }
        if (u.message) popText(u.message);
        return UseOutcome::Used;
    }
    if (refuseWrongKey(lock)) return UseOutcome::WrongKey;
    stockRefusal();
    return UseOutcome::Refused;
}

bool WxScene::playThrottled(const std::string& sound) {
    auto it = soundReady_.find(sound);
    if (it == soundReady_.end()) it = soundReady_.emplace(sound, true).first;
    if (!it->second) return false;
    it->second = false;
    playSFX(sound);
    shell().engine.timers().after(kThrottleMs, [this, sound] { soundReady_[sound] = true; }, this);
    return true;
}

void WxScene::leave(const std::string& target, const std::string& effect, const std::string& sound,
                    shell::EffectArgs args) {
    cleanUp();
    playSFX(sound);
    shell().changeScene(target, effect, args);
}

// ---- Satchel -----------------------------------------------------------------------------

void WxScene::addItem(int row) {
    const std::string& nm = itemName(row);
    // The satchel never holds an item twice (its loader drops repeats); a state file that
    // forgot a take must not hand the item over again.
    if (nm.empty() || game().hasItem(nm)) return;
    if (shell::Hud* hud = shell().hudModule()) {
        hud->satchel().updateInventory(row);
        return;
    }
    shell().state.currentInv.clear();
    game().inv.push_back(nm);
    shell().files.saveInventory();
}

void WxScene::removeItem(int row) {
    const std::string nm = itemName(row);
    if (shell::Hud* hud = shell().hudModule()) {
        hud->satchel().removeItem(nm);
        return;
    }
    shell().state.currentInv.clear();
    auto& inv = game().inv;
    auto it = std::find(inv.begin(), inv.end(), nm);
    if (it != inv.end()) inv.erase(it);
    shell().files.saveInventory();
}

void WxScene::replaceItem(int oldRow, int newRow) {
    const std::string from = itemName(oldRow), to = itemName(newRow);
    if (to.empty()) return;
    if (shell::Hud* hud = shell().hudModule()) {
        hud->satchel().replaceItem(from, to);
        return;
    }
    shell().state.currentInv.clear();
    auto& inv = game().inv;
    auto it = std::find(inv.begin(), inv.end(), from);
    if (it != inv.end()) *it = to;
    shell().files.saveInventory();
}

void WxScene::lowerInventory() {
    if (shell::Hud* hud = shell().hudModule())
        hud->lowerInventory();
    else
        shell().state.currentInv.clear();
}

// ---- Busy holds --------------------------------------------------------------------------

void WxScene::holdBusy() {
    ++holds_;
    shell().state.hold();
}

void WxScene::releaseBusy() {
    if (holds_ <= 0) return;
    --holds_;
    shell().state.release();
}

// ---- Drags -------------------------------------------------------------------------------

eng::Vec2 WxScene::toScene(const eng::TouchEvent& e) const { return contentToLocal(e.x, e.y); }

void WxScene::addDrag(eng::DisplayObject* obj, Drag d) {
    if (!obj) return;
    obj->isHitTestable = true;
    obj->onTouch = [this, obj, d = std::move(d)](eng::TouchEvent& e) {
        eng::TouchDispatcher& touch = shell().engine.touch();
        const bool free = shell().state.busy == 0;
        switch (e.phase) {
        case eng::TouchPhase::Began:
            if (!free) return true;
            touch.setFocus(obj, e.id);
            dragTouch_ = e.id;
            if (d.began) d.began(toScene(e));
            break;
        case eng::TouchPhase::Moved:
            if (!free) return true;
            touch.setFocus(obj, e.id);
            dragTouch_ = e.id;
            if (d.moved) d.moved(toScene(e));
            break;
        case eng::TouchPhase::Ended:
            if (free && d.ended) d.ended(toScene(e));
            // Released whatever the lock says: a piece left holding focus would swallow the
            // next touch anywhere on the screen.
            if (touch.focus(e.id) == obj) touch.releaseFocus(e.id);
            if (dragTouch_ == e.id) dragTouch_ = -1;
            break;
        }
        return true;
    };
}

void WxScene::releaseDrag() {
    if (dragTouch_ < 0) return;
    shell().engine.touch().releaseFocus(dragTouch_);
    dragTouch_ = -1;
}

// ---- Entry test --------------------------------------------------------------------------

void WxScene::startEntryTest(std::function<void()> test, double delayMs) {
    if (entryTimer_) shell().engine.timers().cancel(entryTimer_);
    entryTimer_ = shell().engine.timers().after(
        delayMs,
        [this, test = std::move(test)] {
            entryTimer_ = 0;
            // Still shown or still coming in; a scene on its way out does nothing.
            // (The scene manager names the next scene as soon as it accepts a change.)
            const bool shown = shell().scenarch.currentName() == sceneName_ &&
                               (shell().scenarch.currentScene() == this ||
                                (parent() && parent() == shell().scenarch.nextView()));
            if (shown && test) test();
        },
        this);
}

// ---- Lightning ---------------------------------------------------------------------------

void WxScene::animateLightning1(eng::Image* layer, bool thunderAlways) {
    if (!running_ || !layer) return;
    eng::Engine& en = shell().engine;
    eng::Transitions& tr = en.transitions();
    const double d = en.random().range(3000, 5000);
    const double dim = en.random().range(60, 80) / 100.0;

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
    t4.onComplete = [this, layer, thunderAlways] { animateLightning1(layer, thunderAlways); };
    tr.to(layer, std::move(t1));
    tr.to(layer, std::move(t2));
    tr.to(layer, std::move(t3));
    tr.to(layer, std::move(t4));
}

// ---- One-off shows -----------------------------------------------------------------------

void WxScene::startShow(int seenSlot, double durationMs, const std::function<void()>& show,
                        std::function<void()> onEnd) {
    // Seen before it plays: a show cut short is not played again.
    if (seenSlot) {
        setSlot(seenSlot, true);
        saveGameData();
    }
    releaseShow();  // one show at a time; a second one takes over the hold
    shell().state.hold();
    showHeld_ = true;
    showTimer_ = shell().engine.timers().after(
        durationMs,
        [this, end = std::move(onEnd)] {
            showTimer_ = 0;
            releaseShow();
            if (end) end();
        },
        this);
    if (show) show();
}

void WxScene::releaseShow() {
    if (showTimer_) {
        shell().engine.timers().cancel(showTimer_);
        showTimer_ = 0;
    }
    if (!showHeld_) return;
    showHeld_ = false;
    shell().state.release();
}

}  // namespace wx
