#pragma once
// The autoplayers: from whatever the program shows (a front-end scene, a location, a close-up,
// the journal, a map) and whatever progress the state holds, each plays its game to the credits
// the way a player would, by taps, drags and satchel selections through the real hit test at
// points on the screen. It takes the first hint row still to do (open, or its effect a cut-short
// run or a lost file left undone), walks to the scene of that row's step by a shortest route
// over the game's exits, and does the step as the current slots call for it.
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
    // Called after each completed step, including the final one (which retires no row).
    std::function<void(const StepDone&)> afterStep;
    // Called each time the play has waited for input to come back (a player's next tap could
    // land now).
    std::function<void()> afterSettle;
    // Virtual time the run may take, from the call on.
    double maxVirtualMs = 4.0 * 3600 * 1000;
    // Stop (ok, not finished) after this many completed steps; negative: no limit.
    int maxSteps = -1;
    // A line per step and per move on stderr.
    bool trace = false;
};

struct Result {
    bool ok = false;        // no failure (finished, or stopped at maxSteps)
    bool finished = false;  // the game's credits reached, input free
    std::string failure;    // why the play failed; "" when ok
    int rowsCompleted = 0;  // steps completed by this call
};

// The games that have an autoplayer ("wx", "qz", "vh").
const std::vector<std::string>& games();
// Plays `game` to its credits; a game without an autoplayer fails at once.
Result playToCredits(const std::string& game, eng::Engine& engine, shell::Shell& shell, eng::Harness& harness,
                     const Options& options = {});
// The hint row the next step of `game` is taken for (0 for a game without an autoplayer).
int nextRow(const std::string& game, shell::Shell& shell);
// The row of the final step of `game` (0 for a game without an autoplayer).
int lastRow(const std::string& game, shell::Shell& shell);

}  // namespace walk
