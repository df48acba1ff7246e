#pragma once
// One-shot and repeating timers and per-frame listeners on the virtual clock. A timer is due
// at its creation time plus its delay and runs on the first frame at or after that, never in
// the frame that made it (0 ms runs on the next frame). Repeats are due one delay after the
// last due time. Callbacks may cancel their own timer or listener. An owner object takes its
// timers and listeners with it when destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/display.h"

namespace eng {

using TimerHandle = uint64_t;
using ListenerHandle = uint64_t;

struct TimerEvent {
    TimerHandle handle;
    int count;  // 1 on the first run
};

class Timers {
public:
    // iterations: 1 runs once; 0 or less repeats until cancelled.
    TimerHandle after(double ms, std::function<void(TimerEvent&)> fn, int iterations = 1,
                      DisplayObject* owner = nullptr);
    TimerHandle after(double ms, std::function<void()> fn, DisplayObject* owner = nullptr);
    void cancel(TimerHandle h);
    void pause(TimerHandle h);
    void resume(TimerHandle h);
    bool isActive(TimerHandle h) const;
    int count() const;
    // The owners of the timers still to run (unowned timers are not listed).
    std::vector<const DisplayObject*> liveOwners() const;

    void update(double nowMs, uint64_t frame);
    void forget(const DisplayObject* owner);

private:
    struct Item {
        TimerHandle handle;
        double delay, due;
        int iterations, runs = 0;
        uint64_t madeInFrame;
        double remainingWhenPaused = -1;
        DisplayObject* owner;
        std::shared_ptr<std::function<void(TimerEvent&)>> fn;
        bool dead = false;
        uint64_t lastRunFrame = 0;
        bool hasRun = false;
        std::weak_ptr<void> ownerLife;
        bool ambient = false;  // see core/ambient.h
    };
    // The owning engine's clock when it is ahead of now_/frame_ (input runs before timers).
    double clockNow() const;
    uint64_t clockFrame() const;
    Item* find(TimerHandle h);
    const Item* find(TimerHandle h) const;
    std::vector<Item> items_;
    int depth_ = 0;
    TimerHandle next_ = 1;
    double now_ = 0;
    uint64_t frame_ = 0;
    friend class Engine;
};

struct FrameEvent {
    double time;     // virtual ms
    uint64_t frame;  // frame number
    ListenerHandle handle;
};

class FrameListeners {
public:
    ListenerHandle add(std::function<void(const FrameEvent&)> fn, DisplayObject* owner = nullptr);
    void remove(ListenerHandle h);
    bool isActive(ListenerHandle h) const;
    int count() const;
    std::vector<const DisplayObject*> liveOwners() const;

    void update(double nowMs, uint64_t frame);
    void forget(const DisplayObject* owner);

private:
    struct Item {
        ListenerHandle handle;
        DisplayObject* owner;
        std::shared_ptr<std::function<void(const FrameEvent&)>> fn;
        bool dead = false;
        std::weak_ptr<void> ownerLife;
    };
    std::vector<Item> items_;
    int depth_ = 0;
    ListenerHandle next_ = 1;
};

}  // namespace eng
