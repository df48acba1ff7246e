// A game's visited map cells (<game>_maplocations.txt): whole numbers, none twice, and a save of
// what was loaded loads back the same.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto in = fuzz::gameInput(data, size);
    fuzz::World w;
    w.put(shell::Files::mapFile(in.game), in.file);
    w.enter(in.game, in.language);
    shell::GameState& g = w.game();
    const auto& cells = g.unlockedMapLocations;
    for (size_t i = 0; i < cells.size(); ++i)
        FUZZ_CHECK(std::find(cells.begin() + static_cast<long>(i) + 1, cells.end(), cells[i]) == cells.end());
    const auto loaded = cells;

    w.sh->files.saveUnlockedMapLocations();
    const std::string saved = w.file(shell::Files::mapFile(in.game));
    g.unlockedMapLocations.clear();
    w.sh->files.loadUnlockedMapLocations();
    FUZZ_CHECK(g.unlockedMapLocations == loaded);
    w.sh->files.saveUnlockedMapLocations();
    FUZZ_CHECK(w.file(shell::Files::mapFile(in.game)) == saved);
    return 0;
}
