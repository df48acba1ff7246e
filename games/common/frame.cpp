/*
 * Builds a scene's pictures and touch spots and turns touches into changes to one game's slots,
 * hints and satchel. Input is gated on the shell's shared busy count; holds_ and showHeld_ record
 * this scene's share of it, so that teardown gives back exactly that much. Slots change in memory
 * first and reach the disk only through a save, while the satchel and hint forms save as part of
 * the change. Satchel work goes to the HUD when there is one, else straight to the list and file.
 * Leaving runs cleanUp before the scene change, and the destructor covers a scene destroyed
 * without it.
 */
#include "games/common/frame.h"

#include <algorithm>
#include <utility>

#include "core/documents.h"
#include "core/engine.h"
#include "core/random.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace game {

FrameScene::FrameScene(shell::Shell& sh, std::string gameId, std::string sceneName)
    : shell::Scene(sh), gameId_(std::move(gameId)), sceneName_(std::move(sceneName)) {
    // Read from the member: the parameter has already been moved from.
    name = sceneName_;
    // Timers, tweens and listeners of the scene all end with it.
    markOwnsEngineWork();
}

FrameScene::~FrameScene() {
    // Left before the show ended (the scene manager tore it down): the hold must not outlive it.
    releaseShow();
    while (holds_ > 0) releaseBusy();
    if (dragTouch_ >= 0) shell().engine.touch().releaseFocus(dragTouch_);
}

// Ends the show and the entry test but leaves the holds of holdBusy open; those are given back by
// their own releaseBusy or by the destructor. A show cut off here never runs its onEnd, since that
// lives in the cancelled timer.
void FrameScene::cleanUp() {
    releaseShow();
    if (entryTimer_) {
        shell().engine.timers().cancel(entryTimer_);
        entryTimer_ = 0;
    }
}

// ---- Building ----------------------------------------------------------------------------

eng::Image* FrameScene::addBackgroundImage(const std::string& path) {
    eng::Image* img = eng::newImageRect(*this, path, kBackgroundW, kBackgroundH, kStageCX, kStageCY);
    img->name = sceneName_ + "_bg";
    return img;
}

eng::Image* FrameScene::addOverlay(const std::string& nm, const std::string& path, double x, double y, bool shown,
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

// The slot is read once, at the build. A slot set later does not change the alpha, so the scene
// has to show or hide the picture itself.
eng::Image* FrameScene::addSlotOverlay(const std::string& nm, const std::string& path, double x, double y,
                                       int slotNo, eng::TouchHandler handler) {
    return addOverlay(nm, path, x, y, slotTrue(slotNo), std::move(handler));
}

eng::RectShape* FrameScene::makeSpot(const std::string& nm, double cx, double cy, double w, double h,
                                     double rotation) {
    eng::RectShape* r = eng::newRect(*this, cx, cy, w, h);
    r->name = nm;
    r->rotation = rotation;
    r->alpha = 0;
    r->isHitTestable = true;
    return r;
}

// Busy is the shell's count, so a hold taken anywhere blocks this scene too. The later phases of a
// touch never act, even if busy drops to 0 while the finger is down.
bool FrameScene::acts(const eng::TouchEvent& e) const {
    return e.phase == eng::TouchPhase::Began && shell().state.busy == 0;
}

eng::RectShape* FrameScene::addHotspot(const std::string& nm, double cx, double cy, double w, double h,
                                       std::function<void(eng::TouchEvent&)> onBegan, double rotation) {
    eng::RectShape* r = makeSpot(nm, cx, cy, w, h, rotation);
    r->onTouch = [this, fn = std::move(onBegan)](eng::TouchEvent& e) {
        if (acts(e) && fn) fn(e);
        return false;  // spots beneath get the touch too
    };
    return r;
}

eng::TouchHandler FrameScene::guarded(std::function<void()> fn, bool claims) {
    return [this, fn = std::move(fn), claims](eng::TouchEvent& e) {
        if (acts(e) && fn) fn();
        return claims;
    };
}

eng::RectShape* FrameScene::addFlavourHotspot(const std::string& nm, double cx, double cy, double w, double h,
                                              int row, double rotation) {
    eng::RectShape* r = makeSpot(nm, cx, cy, w, h, rotation);
    r->onTouch = [this, row](eng::TouchEvent& e) {
        // With a HUD every phase is passed on without the acts check, and the HUD's answer decides
        // whether the touch is claimed.
        if (shell::Hud* hud = shell().hudModule()) return hud->triggerPopText(row, e.phaseName());
        if (acts(e)) {
            if (holdingNothing())
                popText(row);
            else
                popText(shell().engine.random().range(0, 2));
        }
        return false;
    };
    return r;
}

eng::RectShape* FrameScene::addExit(const std::string& nm, double cx, double cy, double w, double h,
                                    const std::string& target, const std::string& effect,
                                    std::function<bool()> gate, const std::string& sound) {
    eng::RectShape* r = addHotspot(nm, cx, cy, w, h,
                                   [this, target, effect, gate = std::move(gate), sound, cx, cy](eng::TouchEvent&) {
                                       // The gate is asked at each tap, not at the build, so an
                                       // exit can open or close while the scene is shown.
                                       if (gate && !gate()) return;
                                       shell::EffectArgs args;
                                       if (effect == "zoomAndFade") args = shell::EffectArgs::point(cx, cy);
                                       leave(target, effect, sound, args);
                                   });
    // Marked whatever the gate says at the moment: a closed exit still counts as one in isExit.
    markExit(r);
    return r;
}

eng::RectShape* FrameScene::addBackStrip(const std::string& target, const std::string& effect) {
    return addExit(sceneName() + "_back", kStripX, kStripY, kStripW, kStripH, target, effect);
}

eng::Group* FrameScene::addMaskedGroup(const std::string& nm, const std::string& maskPath, double cx, double cy,
                                       double w, double h) {
    eng::Group* g = eng::newGroup(*this);
    g->name = nm;
    g->setMask(eng::newMask(shell().engine, maskPath, w, h));
    // Only the mask is shifted, not the group, so cx and cy do not displace the children.
    g->maskX = cx;
    g->maskY = cy;
    g->markOwnsEngineWork();
    return g;
}

void FrameScene::recordMapCell(int cell) { shell().saveMapLocation(cell); }

bool FrameScene::isExit(const eng::DisplayObject* spot) const {
    return std::find(exits_.begin(), exits_.end(), spot) != exits_.end();
}

// ---- State -------------------------------------------------------------------------------

shell::GameState& FrameScene::game() const { return shell().state.game(gameId_); }

// A slot number the array lacks reads as false, so callers need no range check of their own.
bool FrameScene::slotTrue(int n) const {
    const auto& d = game().gameData;
    return d.has(n) && d[n].isTrue();
}

double FrameScene::slotNumber(int n, double fallback) const {
    const auto& d = game().gameData;
    return d.has(n) ? d[n].numberOr(fallback) : fallback;
}

// Changes memory only, and a slot number the array lacks is dropped silently. Call saveGameData
// afterwards to keep the change.
void FrameScene::setSlot(int n, shell::Value v) {
    auto& d = game().gameData;
    if (d.has(n)) d[n] = std::move(v);
}

void FrameScene::saveGameData() { shell().saveGameData(); }

const std::string& FrameScene::itemName(int row) const { return game().invname(row); }

bool FrameScene::holding(int row) const {
    const std::string& n = itemName(row);
    // The empty test matters: with nothing selected currentInv is empty too, and a row without a
    // name would otherwise count as held.
    return !n.empty() && shell().state.currentInv == n;
}

bool FrameScene::holdingNothing() const { return shell().state.currentInv.empty(); }

// ---- Idioms ------------------------------------------------------------------------------

void FrameScene::popText(int row) { shell().popText(row); }

void FrameScene::playSFX(const std::string& nm, int loops) {
    if (!nm.empty()) shell().playSFX(nm, loops);
}

// Rows count from 1, so row 3 is hints[2]. A row outside the table is ignored without a save; a
// row inside it is saved even if it was already 0.
void FrameScene::retireHint(int row) {
    auto& hints = game().removedHints;
    if (row < 1 || row > static_cast<int>(hints.size())) return;
    hints[static_cast<size_t>(row - 1)] = 0;
    shell().saveRemovedHints();
}

void FrameScene::retireHintIfOpen(int row) {
    if (hintOpen(row)) retireHint(row);
}

void FrameScene::retireHint(int row, bool onlyIfOpen) {
    if (onlyIfOpen)
        retireHintIfOpen(row);
    else
        retireHint(row);
}

// A row outside the table counts as closed, which makes retireHintIfOpen do nothing for it.
bool FrameScene::hintOpen(int row) const {
    const auto& hints = game().removedHints;
    if (row < 1 || row > static_cast<int>(hints.size())) return false;
    return hints[static_cast<size_t>(row - 1)] != 0;
}

void FrameScene::takeNote(const std::string& key, bool again) {
    if (shell::Hud* hud = shell().hudModule()) hud->takeNote(key, again);
}

bool FrameScene::leaveOnceEntered(const std::string& target, const std::string& effect, const std::string& sound,
                                  const shell::EffectArgs& args) {
    shell::Scenarch& sc = shell().scenarch;
    if (!sc.entering(this)) return false;
    // Everything is captured by value because the caller's strings may be gone by the time this
    // runs. It calls the virtual leave again, so a derived scene's override also sees the delayed
    // leave.
    sc.afterEntry(this, [this, target, effect, sound, args] { leave(target, effect, sound, args); });
    return true;
}

void FrameScene::leave(const std::string& target, const std::string& effect, const std::string& sound,
                       shell::EffectArgs args) {
    // Must come before cleanUp: while the leave is queued, a running show or pending entry test
    // goes on until the queued call cleans up.
    if (leaveOnceEntered(target, effect, sound, args)) return;
    cleanUp();
    playSFX(sound);
    shell().changeScene(target, effect, args);
}

// ---- Satchel -----------------------------------------------------------------------------

void FrameScene::addItem(int row) {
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

void FrameScene::removeItem(int row) {
    const std::string nm = itemName(row);
    if (shell::Hud* hud = shell().hudModule()) {
        hud->satchel().removeItem(nm);
        return;
    }
    // The selection is dropped whichever item was selected, and the file is written below even
    // when the item was not in the list.
    shell().state.currentInv.clear();
    auto& inv = game().inv;
    auto it = std::find(inv.begin(), inv.end(), nm);
    if (it != inv.end()) inv.erase(it);
    shell().files.saveInventory();
}

void FrameScene::replaceItem(int oldRow, int newRow) {
    const std::string from = itemName(oldRow), to = itemName(newRow);
    // A new row without a name leaves the old item where it is, rather than losing it.
    if (to.empty()) return;
    if (shell::Hud* hud = shell().hudModule()) {
        hud->satchel().replaceItem(from, to);
        return;
    }
    shell().state.currentInv.clear();
    auto& inv = game().inv;
    // With a, b, c in the list, replacing a by d gives d, b, c; replacing a by c only erases a,
    // giving b, c. If the old item is missing, the new one is not added.
    auto it = std::find(inv.begin(), inv.end(), from);
    if (it != inv.end()) {
        if (to != from && std::find(inv.begin(), inv.end(), to) != inv.end())
            inv.erase(it);  // never two of one item
        else
            *it = to;
    }
    shell().files.saveInventory();
}

void FrameScene::takeItem(int row, const std::function<void()>& record) {
    takeItem(
        row,
        [this, row] {
            // addItem returns without saving when the item is already held, so that case writes
            // the file here; the satchel must be written before record runs.
            if (game().hasItem(itemName(row))) {
                shell().state.currentInv.clear();
                shell().files.saveInventory();
            } else {
                addItem(row);
            }
        },
        record);
}

void FrameScene::takeItem(int row, const std::function<void()>& put, const std::function<void()>& record) {
    // A row without a name skips the satchel step, but record still runs.
    if (!itemName(row).empty() && put) put();
    if (record) record();
}

void FrameScene::useUpItem(int row, const std::function<void()>& record, int replacement) {
    if (record) record();
    if (replacement)
        replaceItem(row, replacement);
    else
        removeItem(row);
}

// Rows are handled in order against the live satchel, so a replacement put in by one row can be
// used up by a later one. Once an item has left, its row is skipped on later builds.
void FrameScene::finishPendingUses(std::span<const PendingUse> uses) {
    for (const PendingUse& u : uses) {
        if (!game().hasItem(itemName(u.item))) continue;
        // With slots 5, 0, 0 only slot 5 has to be true. A row of three zeros passes, leaving the
        // decision to the counter.
        if (!std::all_of(u.slots.begin(), u.slots.end(), [this](int n) { return n == 0 || slotTrue(n); })) continue;
        // With reached at 3, a counter of 2 skips the row and 3 lets it through. A counter slot
        // the array lacks reads as 0.
        if (u.counter && !(slotNumber(u.counter) >= u.reached)) continue;
        if (u.replacement)
            replaceItem(u.item, u.replacement);
        else
            removeItem(u.item);
    }
}

// Removes held items, in the order of the set, until no more than taken minus placed remain. With
// 3 taken, 1 placed and 3 still held, 2 may stay, so the first is removed and the loop stops. An
// item held whose taken slot is not yet set is neither counted nor removed, as its take is still
// open.
void FrameScene::finishPendingPlacements(std::span<const Interchangeable> set, int placed) {
    const auto heldTaken = [this](const Interchangeable& i) {
        return slotTrue(i.takenSlot) && game().hasItem(itemName(i.item));
    };
    const int taken = static_cast<int>(
        std::count_if(set.begin(), set.end(), [this](const Interchangeable& i) { return slotTrue(i.takenSlot); }));
    int held = static_cast<int>(std::count_if(set.begin(), set.end(), heldTaken));
    for (const Interchangeable& i : set)
        if (held > taken - placed && heldTaken(i)) {
            removeItem(i.item);
            --held;
        }
}

void FrameScene::lowerInventory() {
    if (shell::Hud* hud = shell().hudModule())
        hud->lowerInventory();
    else
        shell().state.currentInv.clear();
}

// ---- Busy holds --------------------------------------------------------------------------

void FrameScene::holdBusy() {
    // Counted twice on purpose: holds_ is this scene's own share, the state's count is shared. The
    // hold of a show is tracked by showHeld_ and not counted here.
    ++holds_;
    shell().state.hold();
}

void FrameScene::releaseBusy() {
    // A surplus release is ignored; passing it on would give back a hold that belongs to someone
    // else.
    if (holds_ <= 0) return;
    --holds_;
    shell().state.release();
}

// ---- Drags -------------------------------------------------------------------------------

eng::Vec2 FrameScene::toScene(const eng::TouchEvent& e) const { return contentToLocal(e.x, e.y); }

void FrameScene::addDrag(eng::DisplayObject* obj, Drag d) {
    if (!obj) return;
    obj->isHitTestable = true;
    obj->onTouch = [this, obj, d = std::move(d)](eng::TouchEvent& e) {
        eng::TouchDispatcher& touch = shell().engine.touch();
        // Read once per event, before the callbacks, so a hold taken inside one affects only the
        // events after it.
        const bool free = shell().state.busy == 0;
        switch (e.phase) {
        case eng::TouchPhase::Began:
            // While busy the touch is still claimed, so it does not fall through to what lies
            // beneath, but no focus is taken.
            if (!free) return true;
            touch.setFocus(obj, e.id);
            dragTouch_ = e.id;
            if (d.began) d.began(toScene(e));
            break;
        case eng::TouchPhase::Moved:
            if (!free) return true;
            // A finger that went down while busy was held can pick the piece up here once busy is
            // 0. In that case moved runs without began, so it must not rely on what began sets up.
            touch.setFocus(obj, e.id);
            dragTouch_ = e.id;
            if (d.moved) d.moved(toScene(e));
            break;
        case eng::TouchPhase::Ended:
            // While busy the ended callback is skipped, though the focus is still given back
            // below.
            if (free && d.ended) d.ended(toScene(e));
            // Released whatever the lock says: a piece left holding focus would swallow the
            // next touch anywhere on the screen.
            if (touch.focus(e.id) == obj) touch.releaseFocus(e.id);
            // Compared by id, so another finger's end does not forget the one being dragged.
            if (dragTouch_ == e.id) dragTouch_ = -1;
            break;
        }
        return true;
    };
}

// The piece's ended callback is not called. Hold busy as well when the drag must stay over: at
// busy 0 the next move reaching the piece takes the focus again.
void FrameScene::releaseDrag() {
    if (dragTouch_ < 0) return;
    shell().engine.touch().releaseFocus(dragTouch_);
    dragTouch_ = -1;
}

// ---- Entry test --------------------------------------------------------------------------

void FrameScene::startEntryTest(std::function<void()> test, double delayMs) {
    // One test at a time: starting another replaces the one still waiting.
    if (entryTimer_) shell().engine.timers().cancel(entryTimer_);
    entryTimer_ = shell().engine.timers().after(
        delayMs,
        [this, test = std::move(test)] {
            // Cleared before the test runs, because a test that leaves the scene goes through
            // cleanUp, which would otherwise cancel a timer that has already fired.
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

// ---- One-off shows -----------------------------------------------------------------------

void FrameScene::startShow(int seenSlot, double durationMs, const std::function<void()>& show,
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
            // Cleared first so that releaseShow does not cancel the timer now firing. The hold is
            // then given back before end runs, so end finds this show finished and may start
            // another or leave.
            showTimer_ = 0;
            releaseShow();
            if (end) end();
        },
        this);
    // Runs last, with the hold and timer in place, so a show that leaves the scene at once has
    // both undone by cleanUp.
    if (show) show();
}

// May be called repeatedly: showHeld_ lets only the first call lower the busy count, so cleanUp
// followed by the destructor gives the hold back once.
void FrameScene::releaseShow() {
    if (showTimer_) {
        shell().engine.timers().cancel(showTimer_);
        showTimer_ = 0;
    }
    if (!showHeld_) return;
    showHeld_ = false;
    shell().state.release();
}

}  // namespace game
