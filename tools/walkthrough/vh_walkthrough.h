#pragma once
// The autoplayer for game three (walker.h): it plays from whatever the program shows by the hint
// walkthrough, over the ways of the scenes built so far, to the credits. It knows the steps of
// the rows those scenes retire; a row whose step it does not know yet ends the play with that
// said.
#include "tools/walkthrough/walker.h"

namespace walk::vh {

Result playToCredits(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness, const Options& options = {});

// The step of hint row `row` that a puzzle close-up shown retires (vh_puzzles.h), from whatever
// its slots hold, as the play does it. After `maxTaps` taps (negative: no limit) the rest of the
// solution is withheld, so a test can stop one tap short.
struct PuzzleRun {
    bool ok = false;
    std::string failure;
    int taps = 0;
};
PuzzleRun solvePuzzle(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness, int row, int maxTaps = -1);

// The hint row the next step is taken for: the first row still open, or the first whose effect
// on the slots is missing; 131 (the ring on the fallen sorceress) when every step is done.
int nextRow(const shell::Shell& shell);

}  // namespace walk::vh
