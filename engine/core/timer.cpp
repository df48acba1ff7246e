/*
 * Keeps delayed callbacks and per-frame callbacks in flat lists and runs the due ones when
 * update() is called with the frame's time and number. Cancelling an item, forgetting its owner or
 * finding the owner's life token expired only marks it dead. The outermost update() erases marked
 * items after its loop, so indices stay valid while callbacks add or cancel. Timers run in order
 * of due time, listeners in the order they were added.
 */
#include "core/timer.h"

#include <algorithm>

#include "core/ambient.h"
#include "core/engine.h"

namespace eng {

namespace {
// Engine times are frame counts times 1000/60; a timer due "at" a frame must not slip a frame.
constexpr double kTimeEps = 1e-6;
}  // namespace

// ---- Timers ----

double Timers::clockNow() const {
    // Until update() runs for a frame, now_ still holds the time of the last update. The engine's
    // clock is used only if this object is the current engine's own timers; otherwise now_ stands
    // alone.
    Engine* e = Engine::currentOrNull();
    if (e && &e->timers() == this) return std::max(now_, e->now());
    return now_;
}

uint64_t Timers::clockFrame() const {
    // A timer made in frame 10 before update() reaches that frame gets madeInFrame 10, not 9, so
    // update() skips it in frame 10 and can first run it in frame 11.
    Engine* e = Engine::currentOrNull();
    if (e && &e->timers() == this) return std::max(frame_, e->frame());
    return frame_;
}

Timers::Item* Timers::find(TimerHandle h) {
    for (auto& it : items_)
        if (it.handle == h) return it.dead ? nullptr : &it;
    return nullptr;
}

const Timers::Item* Timers::find(TimerHandle h) const { return const_cast<Timers*>(this)->find(h); }

TimerHandle Timers::after(double ms, std::function<void(TimerEvent&)> fn, int iterations, DisplayObject* owner) {
    if (owner) owner->markOwnsEngineWork();
    Item it;
    it.handle = next_++;
    // A negative delay counts as 0; with repeats that means one run per frame, as update() allows
    // no more.
    it.delay = std::max(0.0, ms);
    it.due = clockNow() + it.delay;
    it.iterations = iterations;
    it.madeInFrame = clockFrame();
    it.owner = owner;
    if (owner) it.ownerLife = owner->lifeToken();
    it.fn = std::make_shared<std::function<void(TimerEvent&)>>(std::move(fn));
    it.ambient = AmbientScope::open();
    items_.push_back(std::move(it));
    return items_.back().handle;
}

TimerHandle Timers::after(double ms, std::function<void()> fn, DisplayObject* owner) {
    // The wrapper is never empty itself, so update()'s check for an empty function cannot catch an
    // empty f; it is tested here.
    return after(
        ms, [f = std::move(fn)](TimerEvent&) { if (f) f(); }, 1, owner);
}

void Timers::cancel(TimerHandle h) {
    if (Item* it = find(h)) it->dead = true;
}

void Timers::pause(TimerHandle h) {
    // A value of 0 or more marks the item as paused, so a second pause changes nothing. Due at 500
    // and paused at 300, it keeps 200; resumed at 1000, it is due at 1200.
    if (Item* it = find(h); it && it->remainingWhenPaused < 0)
        it->remainingWhenPaused = std::max(0.0, it->due - clockNow());
}

void Timers::resume(TimerHandle h) {
    if (Item* it = find(h); it && it->remainingWhenPaused >= 0) {
        it->due = clockNow() + it->remainingWhenPaused;
        it->remainingWhenPaused = -1;
    }
}

bool Timers::isActive(TimerHandle h) const { return find(h) != nullptr; }

std::vector<const DisplayObject*> Timers::liveOwners() const {
    std::vector<const DisplayObject*> out;
    // An owner is listed once per live timer, so it can appear several times; paused timers count
    // too.
    for (const Item& it : items_)
        if (!it.dead && it.owner) out.push_back(it.owner);
    return out;
}

int Timers::count() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& it) { return !it.dead; }));
}

void Timers::update(double nowMs, uint64_t frame) {
    // Set before any callback runs, so timers made or resumed inside one measure from this frame's
    // time.
    now_ = nowMs;
    frame_ = frame;
    ++depth_;
    // Pick the earliest due timer (ties: the older one) until none is left for this frame.
    // Each timer runs at most once a frame; timers made during this frame wait for the next.
    for (;;) {
        size_t best = items_.size();
        for (size_t i = 0; i < items_.size(); ++i) {
            Item& it = items_[i];
            if (it.dead || it.remainingWhenPaused >= 0 || it.madeInFrame >= frame) continue;
            if (it.hasRun && it.lastRunFrame == frame) continue;
            if (it.due > nowMs + kTimeEps) continue;
            if (it.owner && it.ownerLife.expired()) {
                it.dead = true;
                continue;
            }
            // The strict comparison keeps the lower index on equal due times, and items are
            // appended in creation order.
            if (best == items_.size() || it.due < items_[best].due) best = i;
        }
        if (best == items_.size()) break;
        Item& it = items_[best];
        ++it.runs;
        it.hasRun = true;
        it.lastRunFrame = frame;
        // Marked dead before the callback, so a timer is already inactive during its last run. A
        // repeat advances from due, not from now: with delay 100, a run due at 100 but made at
        // 116.7 is followed by one due at 200.
        if (it.iterations > 0 && it.runs >= it.iterations)
            it.dead = true;
        else
            it.due += it.delay;
        // The callback may add timers and so move the list's storage. The event is a copy for that
        // reason, and the item is not touched after the call.
        TimerEvent ev{it.handle, it.runs};
        // Held here so cancelling the timer from inside its own callback cannot free it.
        auto fn = it.fn;
        if (!*fn) continue;
        if (it.ambient)
            ambient([&] { (*fn)(ev); });
        else
            (*fn)(ev);
    }
    if (--depth_ == 0)
        items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& it) { return it.dead; }),
                     items_.end());
}

void Timers::forget(const DisplayObject* owner) {
    // Unowned items have a null owner, so a null argument would otherwise match all of them.
    if (!owner) return;
    for (auto& it : items_)
        if (it.owner == owner) it.dead = true;
}

// ---- FrameListeners ----

ListenerHandle FrameListeners::add(std::function<void(const FrameEvent&)> fn, DisplayObject* owner) {
    if (owner) owner->markOwnsEngineWork();
    Item it;
    it.handle = next_++;
    it.owner = owner;
    if (owner) it.ownerLife = owner->lifeToken();
    it.fn = std::make_shared<std::function<void(const FrameEvent&)>>(std::move(fn));
    items_.push_back(std::move(it));
    return items_.back().handle;
}

void FrameListeners::remove(ListenerHandle h) {
    for (auto& it : items_)
        if (it.handle == h) it.dead = true;
}

bool FrameListeners::isActive(ListenerHandle h) const {
    for (const auto& it : items_)
        if (it.handle == h) return !it.dead;
    return false;
}

std::vector<const DisplayObject*> FrameListeners::liveOwners() const {
    std::vector<const DisplayObject*> out;
    for (const Item& it : items_)
        if (!it.dead && it.owner) out.push_back(it.owner);
    return out;
}

int FrameListeners::count() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& it) { return !it.dead; }));
}

void FrameListeners::update(double nowMs, uint64_t frame) {
    ++depth_;
    // Listeners added while this runs are beyond n and start next frame.
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i) {
        Item& it = items_[i];
        if (it.dead) continue;
        // The token is checked as well as the dead mark, so a listener whose owner has gone is
        // dropped even if forget() was not called for it.
        if (it.owner && it.ownerLife.expired()) {
            it.dead = true;
            continue;
        }
        auto fn = it.fn;
        const FrameEvent ev{nowMs, frame, it.handle};
        if (*fn) (*fn)(ev);
    }
    // An update() called from inside a callback leaves the erasing to the outer one, whose index
    // and n would otherwise no longer fit the list.
    if (--depth_ == 0)
        items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& it) { return it.dead; }),
                     items_.end());
}

void FrameListeners::forget(const DisplayObject* owner) {
    if (!owner) return;
    for (auto& it : items_)
        if (it.owner == owner) it.dead = true;
}

}  // namespace eng
