// A game's retired hints (<game>_removedhints.txt): one entry per hint row, each 0 or 1, the
// last row still open, the current hint inside the table; a save of what was loaded loads back
// the same.
#include <string>
#include <vector>

#include "fuzz_common.h"

namespace {

void checkList(const shell::GameState& g, size_t fileLines) {
    const auto& list = g.removedHints;
    FUZZ_CHECK(list.size() == (g.hintstext.empty() ? fileLines : g.hintstext.size()));
    for (int e : list) FUZZ_CHECK(e == 0 || e == 1);
    if (!list.empty()) FUZZ_CHECK(list.back() == 1);
    FUZZ_CHECK(g.currentHint >= 1);
    if (!g.hintstext.empty()) FUZZ_CHECK(g.currentHint <= static_cast<int>(g.hintstext.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto in = fuzz::gameInput(data, size);
    fuzz::World w;
    w.put(shell::Files::removedHintsFile(in.game), in.file);
    w.enter(in.game, in.language);
    shell::GameState& g = w.game();
    checkList(g, eng::splitLines(in.file).size());
    const auto loaded = g.removedHints;

    w.sh->files.saveRemovedHints();
    checkList(g, loaded.size());
    const std::string saved = w.file(shell::Files::removedHintsFile(in.game));
    g.removedHints.clear();
    w.sh->files.loadRemovedHints();
    checkList(g, loaded.size());
    FUZZ_CHECK(g.removedHints == loaded);
    w.sh->files.saveRemovedHints();
    FUZZ_CHECK(w.file(shell::Files::removedHintsFile(in.game)) == saved);
    return 0;
}
