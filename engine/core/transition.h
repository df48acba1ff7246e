#pragma once
// Property tweens. A transition waits for its delay, then takes its start values, runs for its
// time along its easing curve and ends exactly on its targets. Several may run on one object,
// each on its own properties. Updates run in start order; completions of a frame run after
// every transition of that frame has set its values. Cancelling (by handle, tag or object)
// never runs the completion; destroying an object cancels its transitions.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/display.h"
#include "core/easing.h"

namespace eng {

struct Tween {
    double time = 500;  // ms
    double delay = 0;   // ms
    Easing easing = easing::linear;
    std::optional<double> x, y, xScale, yScale, rotation, alpha, maskX, maskY, maskRotation;
    bool delta = false;  // targets are offsets from the start values
    std::function<void()> onComplete;
    std::string tag;
};

// A fade of alpha to `alpha`, the commonest tween.
inline Tween fadeTween(double alpha, double timeMs, double delayMs = 0, std::function<void()> done = {}) {
    Tween t;
    t.time = timeMs;
    t.delay = delayMs;
    t.alpha = alpha;
    t.onComplete = std::move(done);
    return t;
}

using TransitionHandle = uint64_t;  // 0 is never a live transition

class Transitions {
public:
    // Tween obj's properties to the given targets.
    TransitionHandle to(DisplayObject* obj, Tween t);
    // Tween from the given values to the values the properties have when the delay ends.
    TransitionHandle from(DisplayObject* obj, Tween t);

    void cancel(TransitionHandle h);
    void cancel(const std::string& tag);
    void cancel(const DisplayObject* obj);
    void cancelAll();
    void pause(TransitionHandle h);
    void resume(TransitionHandle h);
    void pause(const std::string& tag);
    void resume(const std::string& tag);

    bool isActive(TransitionHandle h) const;
    int count() const;  // live transitions
    // The objects of the live transitions.
    std::vector<const DisplayObject*> liveObjects() const;
    // The objects of the live transitions that will end by themselves: not paused, and not part
    // of an ambient loop (see core/ambient.h).
    std::vector<const DisplayObject*> endingObjects() const;

    // Engine: advance every transition to the virtual time now.
    void update(double nowMs);

private:
    enum Prop { X, Y, XScale, YScale, Rotation, Alpha, MaskX, MaskY, MaskRotation, PropCount };
    struct Item {
        TransitionHandle handle;
        DisplayObject* obj;
        std::weak_ptr<void> life;
        Tween tw;
        bool reverse;
        double created;       // virtual ms
        double pausedAt = -1;  // >= 0 while paused
        bool started = false;
        bool dead = false;
        bool ended = false;  // reached its targets; completion pending this update
        bool ambient = false;
        bool has[PropCount] = {};
        double start[PropCount] = {};
        double target[PropCount] = {};
    };
    static double& prop(DisplayObject& o, int p);
    TransitionHandle add(DisplayObject* obj, Tween t, bool reverse);
    // Virtual time for new work: the owning engine's frame time when it is ahead of now_
    // (input and timers run before this frame's update), else now_.
    double clockNow() const;
    Item* find(TransitionHandle h);
    const Item* find(TransitionHandle h) const;
    void compact();
    std::vector<Item> items_;
    int depth_ = 0;  // nested update() calls
    TransitionHandle next_ = 1;
    double now_ = 0;
    friend class Engine;
};

}  // namespace eng
