#pragma once
// An autoplayer for game one: from whatever the program shows (a front-end scene, a room, a
// close-up, the journal, a map) and whatever progress the state holds, it plays to the credits
// the way a player would, by taps, drags and satchel selections through the real hit test. It
// takes the first hint row still open (or the first whose effect a cut-short run left undone),
// walks to the scene of that row's step over the house's exits by a shortest route, and does the
// step as the current slots call for it.
#include <functional>
#include <string>
#include <vector>

#include "core/engine.h"
#include "headless/harness.h"
#include "shell/shell.h"

namespace walk {

// One completed step: the hint row it was taken for and the rows it retired.
struct StepDone {
    int row = 0;
    std::vector<int> retired;  // rows that went from open to retired during the step
    std::string scene;         // where the step was done
};

struct Options {
    // Called after each completed step, including the final door's (row 68).
    std::function<void(const StepDone&)> afterStep;
    // Virtual time the run may take, from the call on.
    double maxVirtualMs = 4.0 * 3600 * 1000;
    // Stop (ok, not finished) after this many completed steps; negative: no limit.
    int maxSteps = -1;
    // A line per step and per move on stderr.
    bool trace = false;
};

struct Result {
    bool ok = false;        // no failure (finished, or stopped at maxSteps)
    bool finished = false;  // wx_credits2 reached, input free
    std::string failure;    // why the play failed; "" when ok
    int rowsCompleted = 0;  // steps completed by this call
};

Result playToCredits(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness, const Options& options = {});

// The hint row the next step is taken for: the first row still open, or the first whose effect
// on the slots is missing; 68 (the final door) when every step is done.
int nextRow(const shell::Shell& shell);

}  // namespace walk
