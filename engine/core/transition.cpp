/*
 * Moves display object properties from a start to a target value over time. Adding a transition
 * only records the request; update() reads the start values once the delay is over, writes eased
 * values each frame, and runs completions after all the frame's values are set. Items pass through
 * two marks: ended, when the target is reached, and dead, when cancelled or completed. Dead items
 * are erased only when no update() is running.
 */
#include "core/transition.h"

#include <algorithm>

#include "core/ambient.h"
#include "core/engine.h"

namespace eng {

namespace {
// Engine times are frame counts times 1000/60; allow for their rounding when comparing.
constexpr double kTimeEps = 1e-6;
}  // namespace

// Returns a reference, so update() both reads and writes properties through it. Any index not
// listed falls to maskRotation.
double& Transitions::prop(DisplayObject& o, int p) {
    switch (p) {
        case X: return o.x;
        case Y: return o.y;
        case XScale: return o.xScale;
        case YScale: return o.yScale;
        case Rotation: return o.rotation;
        case Alpha: return o.alpha;
        case MaskX: return o.maskX;
        case MaskY: return o.maskY;
        default: return o.maskRotation;
    }
}

double Transitions::clockNow() const {
    Engine* e = Engine::currentOrNull();
    if (e && &e->transitions() == this) return std::max(now_, e->now());
    return now_;
}

Transitions::Item* Transitions::find(TransitionHandle h) {
    // An item that has ended but not yet completed counts as inactive, so its handle can no longer
    // be paused or resumed.
    for (auto& it : items_)
        if (it.handle == h) return it.dead || it.ended ? nullptr : &it;
    return nullptr;
}

const Transitions::Item* Transitions::find(TransitionHandle h) const {
    return const_cast<Transitions*>(this)->find(h);
}

TransitionHandle Transitions::to(DisplayObject* obj, Tween t) { return add(obj, std::move(t), false); }

TransitionHandle Transitions::from(DisplayObject* obj, Tween t) { return add(obj, std::move(t), true); }

TransitionHandle Transitions::add(DisplayObject* obj, Tween t, bool reverse) {
    if (!obj) return 0;
    obj->markOwnsEngineWork();
    Item it;
    it.handle = next_++;
    it.obj = obj;
    it.life = obj->lifeToken();
    it.reverse = reverse;
    // The delay and the run are both measured from this time, which resume() later shifts.
    it.created = clockNow();
    it.ambient = AmbientScope::open();
    // The order must match the indices prop() switches on, because target[p] is later written
    // through prop(o, p). The pointers refer into t, which is therefore moved only after the loop.
    const std::optional<double>* given[PropCount] = {&t.x,        &t.y,     &t.xScale, &t.yScale,
                                                     &t.rotation, &t.alpha, &t.maskX,  &t.maskY,
                                                     &t.maskRotation};
    for (int p = 0; p < PropCount; ++p) {
        if (!given[p]->has_value()) continue;
        it.has[p] = true;
        it.target[p] = **given[p];  // for from(): the start value, until the delay ends
    }
    it.tw = std::move(t);
    items_.push_back(std::move(it));
    return items_.back().handle;
}

void Transitions::cancel(TransitionHandle h) {
    // This does not go through find(), so it also reaches an item that ended this frame and is
    // waiting to complete, and so suppresses its onComplete. Properties keep the values they have.
    for (auto& it : items_)
        if (it.handle == h) it.dead = true;
}

void Transitions::cancel(const std::string& tag) {
    for (auto& it : items_)
        if (it.tw.tag == tag) it.dead = true;
}

void Transitions::cancel(const DisplayObject* obj) {
    for (auto& it : items_)
        if (it.obj == obj) it.dead = true;
}

void Transitions::cancelAll() {
    for (auto& it : items_) it.dead = true;
}

void Transitions::pause(TransitionHandle h) {
    if (Item* it = find(h); it && it->pausedAt < 0) it->pausedAt = clockNow();
}

void Transitions::resume(TransitionHandle h) {
    if (Item* it = find(h); it && it->pausedAt >= 0) {
        // Moving the creation time forward hides the pause: created at 0, paused at 200 and
        // resumed at 500, it becomes 300, and elapsed is again 200. This holds during the delay as
        // well.
        it->created += clockNow() - it->pausedAt;
        it->pausedAt = -1;
    }
}

void Transitions::pause(const std::string& tag) {
    for (auto& it : items_)
        if (it.tw.tag == tag) pause(it.handle);
}

void Transitions::resume(const std::string& tag) {
    for (auto& it : items_)
        if (it.tw.tag == tag) resume(it.handle);
}

bool Transitions::isActive(TransitionHandle h) const { return find(h) != nullptr; }

std::vector<const DisplayObject*> Transitions::liveObjects() const {
    std::vector<const DisplayObject*> out;
    for (const Item& it : items_)
        if (!it.dead && !it.ended && it.obj) out.push_back(it.obj);
    return out;
}

std::vector<const DisplayObject*> Transitions::endingObjects() const {
    std::vector<const DisplayObject*> out;
    // Narrower than liveObjects(): paused and ambient transitions and those whose object has
    // expired are left out.
    for (const Item& it : items_)
        if (!it.dead && !it.ended && it.obj && it.pausedAt < 0 && !it.ambient && !it.life.expired())
            out.push_back(it.obj);
    return out;
}

int Transitions::count() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const Item& it) { return !it.dead && !it.ended; }));
}

void Transitions::compact() {
    // Nested updates and completions still hold indices into the list, so nothing is erased until
    // the outermost update() has finished.
    if (depth_ > 0) return;
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& it) { return it.dead; }),
                 items_.end());
}

void Transitions::update(double nowMs) {
    now_ = nowMs;
    ++depth_;
    // Items are only appended (never erased) while depth_ > 0, so indices stay valid across
    // completions that start or cancel transitions.
    std::vector<size_t> ended;
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i) {
        Item& it = items_[i];
        if (it.dead || it.ended || it.pausedAt >= 0) continue;
        if (it.life.expired()) {
            it.dead = true;
            continue;
        }
        const double elapsed = nowMs - it.created;
        if (elapsed < it.tw.delay - kTimeEps) continue;
        DisplayObject& o = *it.obj;
        // Start values are read on the first frame past the delay, not at creation, so changes
        // made to the object in between are respected.
        if (!it.started) {
            it.started = true;
            for (int p = 0; p < PropCount; ++p) {
                if (!it.has[p]) continue;
                const double cur = prop(o, p);
                const double given = it.target[p];
                // Until now target held the given value. With x at 100 and 20 given, to() runs 100
                // to 20, or 100 to 120 with delta; from() runs 20 to 100, or 120 to 100 with
                // delta.
                if (it.reverse) {
                    it.target[p] = cur;
                    it.start[p] = it.tw.delta ? cur + given : given;
                } else {
                    it.start[p] = cur;
                    it.target[p] = it.tw.delta ? cur + given : given;
                }
            }
        }
        // Counted from the end of the delay, not from the first frame after it: with a delay of
        // 100 and a frame at 116.7, run is already 16.7.
        const double run = elapsed - it.tw.delay;
        // A time of 0 or less finishes at once, which also keeps the division below away from
        // zero. Finishing writes the exact target, whatever the easing would return.
        const bool done = it.tw.time <= 0 || run >= it.tw.time - kTimeEps;
        if (done) {
            for (int p = 0; p < PropCount; ++p)
                if (it.has[p]) prop(o, p) = it.target[p];
            it.ended = true;
            ended.push_back(i);
            continue;
        }
        // The tolerance on the delay can leave run slightly below 0, hence the clamp. It limits
        // only the easing's input; the result may overshoot the target.
        const double k = (it.tw.easing ? it.tw.easing : easing::linear)(std::clamp(run / it.tw.time, 0.0, 1.0));
        for (int p = 0; p < PropCount; ++p)
            if (it.has[p]) prop(o, p) = it.start[p] + (it.target[p] - it.start[p]) * k;
    }
    // Every value of this frame is set; now the completions, in start order. One may cancel
    // another that ended this frame, or destroy its object: that one then does not complete.
    for (size_t i : ended) {
        // Looked up afresh by index, since an earlier completion may have added transitions and
        // moved the storage.
        Item& it = items_[i];
        if (it.dead) continue;
        it.dead = true;
        if (it.life.expired()) continue;
        // Moved out of the item so that a completion which starts a transition cannot relocate the
        // function while it is running.
        auto fn = std::move(it.tw.onComplete);
        if (!fn) continue;
        if (it.ambient)
            ambient(fn);
        else
            fn();
    }
    --depth_;
    compact();
}

}  // namespace eng
