// A game's satchel (<game>_inventory.txt) as game entry reads it: with the item table loaded,
// only its names and none twice; and a save of what was loaded loads back the same.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_common.h"

namespace {

void checkItems(const shell::GameState& g) {
    if (g.invnames.empty()) return;  // no table: the lines are kept as they are
    for (size_t i = 0; i < g.inv.size(); ++i) {
        FUZZ_CHECK(g.rowOfItem(g.inv[i]) >= 1);
        FUZZ_CHECK(std::find(g.inv.begin() + static_cast<long>(i) + 1, g.inv.end(), g.inv[i]) == g.inv.end());
    }
    FUZZ_CHECK(g.inv.size() <= g.invnames.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto in = fuzz::gameInput(data, size);
    fuzz::World w;
    w.put(shell::Files::inventoryFile(in.game), in.file);
    w.enter(in.game, in.language);
    shell::GameState& g = w.game();
    checkItems(g);
    const auto loaded = g.inv;

    w.sh->files.saveInventory();
    const std::string saved = w.file(shell::Files::inventoryFile(in.game));
    g.inv.clear();
    w.sh->files.loadInventory();
    FUZZ_CHECK(g.inv == loaded);
    w.sh->files.saveInventory();
    FUZZ_CHECK(w.file(shell::Files::inventoryFile(in.game)) == saved);
    return 0;
}
