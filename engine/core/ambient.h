#pragma once
// Endless ambient loops (a glint's sweep, a prompt's pulse, a boat's rocking) are marked so that
// waiting for a still screen does not wait for them. Transitions and timers made while a scope is
// open are ambient, and so is whatever their completions and callbacks make: a loop marked where
// it starts stays marked on every later turn. The engine runs on one thread.
namespace eng {

class AmbientScope {
public:
    AmbientScope() { ++depth_; }
    ~AmbientScope() { --depth_; }
    AmbientScope(const AmbientScope&) = delete;
    AmbientScope& operator=(const AmbientScope&) = delete;
    static bool open() { return depth_ > 0; }

private:
    static inline int depth_ = 0;
};

// Runs fn with a scope open: what it starts is an ambient loop.
template <class F>
void ambient(F&& fn) {
    AmbientScope scope;
    fn();
}

}  // namespace eng
