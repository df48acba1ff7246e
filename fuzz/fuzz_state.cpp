// A game's state array (<game>_gamedata.txt) as game entry reads it: every slot present and a
// boolean or a number within +-1e9 (scenes make ints of them); a save of what was loaded loads
// back the same.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_common.h"

namespace {

std::vector<std::string> checkedSlots(shell::GameState& g) {
    FUZZ_CHECK(g.gameData.size() == g.slotCount);
    std::vector<std::string> out;
    for (const auto& v : g.gameData) {
        FUZZ_CHECK(v.isBool() || v.isNumber());
        if (v.isNumber()) FUZZ_CHECK(std::fabs(*v.toNumber()) <= 1e9);  // scenes make ints of these
        out.push_back(std::string(v.isBool() ? "b" : "n") + v.saved());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto in = fuzz::gameInput(data, size);
    fuzz::World w;
    w.put(shell::Files::gameDataFile(in.game), in.file);
    w.enter(in.game, in.language);
    shell::GameState& g = w.game();
    const auto loaded = checkedSlots(g);

    w.sh->files.saveGameData();
    const std::string saved = w.file(shell::Files::gameDataFile(in.game));
    shell::fillResetState(g);
    w.sh->files.loadGameData();
    FUZZ_CHECK(checkedSlots(g) == loaded);
    w.sh->files.saveGameData();
    FUZZ_CHECK(w.file(shell::Files::gameDataFile(in.game)) == saved);
    return 0;
}
