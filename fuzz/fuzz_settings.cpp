// userdata.txt as start-up reads it: every slot keeps its kind and range, and saving what was
// loaded then loading it again changes nothing.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fuzz_common.h"

namespace {

// Resume scenes are checked against every registered scene, as at start-up; built once.
const shell::SceneRegistry& allScenes() {
    static const shell::SceneRegistry registry = [] {
        shell::SceneRegistry r;
        shell::registerAllScenes(r);
        return r;
    }();
    return registry;
}

bool hasScenes(const std::string& game) {
    static const std::map<std::string, bool> known = [] {
        std::map<std::string, bool> k;
        for (const auto& id : shell::gameIds())
            for (const auto& n : allScenes().names()) k[id] = k[id] || allScenes().isPlayable(n, id);
        return k;
    }();
    return known.at(game);
}

void checkSlots(shell::Shell& sh) {
    using namespace shell;
    const auto& us = sh.state.userSettings;
    FUZZ_CHECK(us.size() == 24);
    for (int s = 1; s <= 24; ++s) {
        const Value& v = us[s];
        const std::string game = s <= 8 ? "wx" : s <= 16 ? "qz" : "vh";
        const int off = (s - 1) % 8 + 1;
        if (s == slot::musicVolume || s == slot::sfxVolume) {
            FUZZ_CHECK(v.toNumber().has_value());
        } else if (s == slot::season) {
            FUZZ_CHECK(v.isText());
            FUZZ_CHECK(v.text() == "spr" || v.text() == "sum" || v.text() == "aut" || v.text() == "win");
        } else if (s == slot::musicStage) {
            const auto n = v.toNumber();
            FUZZ_CHECK(n && *n >= 1 && *n <= 4);
        } else if (off == slot::started) {
            FUZZ_CHECK(v.isBool());
        } else if (off == slot::journalPage || off == slot::mapCell) {
            const auto n = v.toNumber();  // scenes make ints of these
            FUZZ_CHECK(n && std::fabs(*n) <= 1e9);
        } else if (off == slot::language) {
            FUZZ_CHECK(v.isText() && offersLanguage(game, v.text()));
        } else if (off == slot::resume) {
            FUZZ_CHECK(v.isText());  // a game with no scenes registered keeps any name
            if (hasScenes(game)) FUZZ_CHECK(sh.registry.isPlayable(v.text(), game));
        }
    }
}

std::vector<std::string> savedForms(const shell::Shell& sh) {
    std::vector<std::string> out;
    for (const auto& v : sh.state.userSettings) out.push_back(v.saved());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::World w;
    w.sh->registry = allScenes();
    w.put(shell::Files::settingsFile, fuzz::bytes(data, size));
    w.sh->files.loadUserSettings();
    checkSlots(*w.sh);
    // The language start-up settles on is one with a UI table.
    FUZZ_CHECK(shell::findTable(shell::tableName(shell::TextFamily::UI, "", w.sh->texts.currentLanguage())));

    const auto loaded = savedForms(*w.sh);
    w.sh->files.saveUserSettings();
    const std::string saved = w.file(shell::Files::settingsFile);
    w.sh->files.loadUserSettings();
    checkSlots(*w.sh);
    FUZZ_CHECK(savedForms(*w.sh) == loaded);
    w.sh->files.saveUserSettings();
    FUZZ_CHECK(w.file(shell::Files::settingsFile) == saved);
    return 0;
}
