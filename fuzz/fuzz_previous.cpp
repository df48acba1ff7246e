// A damaged settings, state or satchel file read back beside its previous version: the loaded
// values are those of the file itself when it reads whole, else of the previous version (a file
// refused is kept aside, byte for byte), else of a first start; never anything in between.
#include <string>
#include <vector>

#include "fuzz_common.h"

namespace {

// What start-up and game entry loaded.
std::vector<std::string> loaded(fuzz::World& w) {
    std::vector<std::string> out;
    for (const auto& v : w.sh->state.userSettings) out.push_back(v.saved());
    for (const auto& v : w.game().gameData) out.push_back(v.saved());
    out.push_back("--");
    for (const auto& item : w.game().inv) out.push_back(item);
    return out;
}

// The world entered with `files` in its folder; `refused` tells whether `name` was kept aside.
std::vector<std::string> enterWith(const fuzz::GameInput& in, const std::vector<std::pair<std::string, std::string>>& files,
                                   const std::string& name, bool* refused = nullptr) {
    fuzz::World w;
    for (const auto& [n, content] : files) w.put(n, content);
    w.enter(in.game, in.language);
    if (refused) *refused = w.docs().exists(name + ".damaged");
    return loaded(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const auto in = fuzz::gameInput(data, size);
    const std::string name = data[1] % 3 == 0   ? shell::Files::settingsFile
                             : data[1] % 3 == 1 ? shell::Files::gameDataFile(in.game)
                                                : shell::Files::inventoryFile(in.game);
    // The rest: the file, then its previous version.
    const std::string rest = fuzz::bytes(data + 3, size - 3);
    const size_t cut = rest.empty() ? 0 : data[2] % (rest.size() + 1);
    const std::string current = rest.substr(0, cut), previous = rest.substr(cut);
    const std::string previousName = eng::Documents::previousName(name);

    fuzz::World w;
    w.put(name, current);
    w.put(previousName, previous);
    w.enter(in.game, in.language);
    const auto got = loaded(w);
    const bool refused = w.docs().exists(name + ".damaged");
    if (!refused) {
        FUZZ_CHECK(got == enterWith(in, {{name, current}}, name));
        return 0;
    }
    FUZZ_CHECK(w.file(name + ".damaged") == current);
    bool previousRefused = false;
    const auto fromPrevious = enterWith(in, {{name, previous}}, name, &previousRefused);
    FUZZ_CHECK(got == (previousRefused ? enterWith(in, {}, name) : fromPrevious));
    return 0;
}
