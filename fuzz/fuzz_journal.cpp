// A game's unlocked journal pages (<game>_journalpages.txt): only the game's own keys ("page1"
// up to its page count), none twice, and a save of what was loaded loads back the same.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_common.h"

namespace {

void checkPages(const std::string& game, const std::vector<std::string>& pages) {
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::string& p = pages[i];
        bool ok = false;
        for (int n = 1; n <= shell::journalPageCount(game) && !ok; ++n) ok = p == "page" + std::to_string(n);
        FUZZ_CHECK(ok);
        FUZZ_CHECK(std::find(pages.begin() + static_cast<long>(i) + 1, pages.end(), p) == pages.end());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto in = fuzz::gameInput(data, size);
    fuzz::World w;
    w.put(shell::Files::journalFile(in.game), in.file);
    w.enter(in.game, in.language);
    shell::GameState& g = w.game();
    checkPages(g.id, g.unlockedJournalPages);
    const auto loaded = g.unlockedJournalPages;

    w.sh->files.saveUnlockedJournalPages();
    const std::string saved = w.file(shell::Files::journalFile(in.game));
    g.unlockedJournalPages.clear();
    w.sh->files.loadUnlockedJournalPages();
    FUZZ_CHECK(g.unlockedJournalPages == loaded);
    w.sh->files.saveUnlockedJournalPages();
    FUZZ_CHECK(w.file(shell::Files::journalFile(in.game)) == saved);
    return 0;
}
