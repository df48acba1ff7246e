#pragma once
// The autoplayer for game one (walker.h): it plays from whatever the program shows to game one's
// credits by the hint walkthrough, over the house's exits.
#include "tools/walkthrough/walker.h"

namespace walk {

Result playToCredits(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness, const Options& options = {});

// The hint row the next step is taken for: the first row still open, or the first whose effect
// on the slots is missing; 68 (the final door) when every step is done.
int nextRow(const shell::Shell& shell);

}  // namespace walk
