#pragma once
// Game three's busiest moments, shared by the frame-update and drawing benchmarks: each reached
// by the game's autoplayer (so the state is what a play leaves), then played again on demand by
// taps through the real hit test. A moment runs from the player's part (or the arrival, for
// one that plays as the scene is built) until it gives the input back.
#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "headless/harness.h"
#include "shell/shell.h"
#include "shell/value.h"

namespace bench {

struct VhMoment {
    const char* name;
    int before;  // the play stops when this hint row is next
    std::vector<std::pair<int, shell::Value>> slots;  // set over what the play left
    const char* scene;
    // The player's part once the scene is settled (false: a tap or drag was refused); null:
    // arriving starts the moment.
    bool (*start)(shell::Shell&, eng::Harness&);
    // The moment lasts until busy is 0 and at least this long; negative: it never ends (a
    // scene that keeps moving of its own).
    double atLeastMs;
};

// The candidates, the costliest to draw first.
const std::vector<VhMoment>& vhMoments();

// Plays game three up to a moment once, keeps the game as the play left it, and starts the
// moment again on demand. The shell must be started up (at the collection menu or anywhere on).
class VhMomentRunner {
public:
    VhMomentRunner(eng::Engine& engine, shell::Shell& sh, const VhMoment& moment);
    VhMomentRunner(const VhMomentRunner&) = delete;
    VhMomentRunner& operator=(const VhMomentRunner&) = delete;

    const std::string& failure() const { return failure_; }  // "" while all is well
    // The saved game put back, the scene entered afresh and the player's part done: the first
    // frame of the moment is next.
    void start();
    // Has the moment given the input back (and lasted its time)? Never, for one that never ends.
    bool over() const;

private:
    void fail(const std::string& why);
    void settle();

    eng::Engine& engine_;
    shell::Shell& sh_;
    eng::Harness hands_;
    const VhMoment& moment_;
    shell::GameState game_;
    shell::SlotArray<shell::Value> settings_;
    double startedAt_ = 0;
    std::string failure_;
};

}  // namespace bench
