// A game's current hint (<game>_currenthint.txt): read at start-up before any hint table (a
// whole row from 1), pulled inside the table at game entry; a save of what was loaded loads back
// the same.
#include <string>

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto in = fuzz::gameInput(data, size);
    fuzz::World w;
    const std::string name = shell::Files::currentHintFile(in.game);
    w.put(name, in.file);
    shell::GameState& g = w.sh->state.game(in.game);
    w.sh->files.loadCurrentHint(in.game);
    FUZZ_CHECK(g.currentHint >= 1);

    // Every hint still open: entry then keeps the row it read rather than moving to the first.
    std::string open;
    for (int i = 0; i < 200; ++i) open += "1\n";
    w.put(shell::Files::removedHintsFile(in.game), open);
    w.enter(in.game, in.language);
    FUZZ_CHECK(g.currentHint >= 1);
    if (!g.hintstext.empty()) FUZZ_CHECK(g.currentHint <= static_cast<int>(g.hintstext.size()));
    const int loaded = g.currentHint;

    w.sh->files.saveCurrentHint(in.game);
    const std::string saved = w.file(name);
    g.currentHint = 1;
    w.sh->files.loadCurrentHint(in.game);
    FUZZ_CHECK(g.currentHint == loaded);
    w.sh->files.saveCurrentHint(in.game);
    FUZZ_CHECK(w.file(name) == saved);
    return 0;
}
