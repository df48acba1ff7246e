/*
 * Registers one scene for each page of the three journals, with a factory that builds its
 * JournalPage.
 */
#include <memory>
#include <string>

#include "journal/journal.h"
#include "journal/journal_page.h"

namespace shell {

void registerJournalScenes(SceneRegistry& registry) {
    for (const char* id : {"wx", "qz", "vh"}) {
        const JournalBook* book = journalBook(id);
        for (int n = 1; n <= book->pageCount; ++n) {
            const std::string key = "page" + std::to_string(n);
            // The factory's book pointer leads into a static table, so it stays valid.
            registry.add(std::string(id) + "_journal_" + key, SceneRole::Journal, id,
                         [book, key](Shell& sh) { return std::make_unique<JournalPage>(sh, *book, key); });
        }
    }
}

}  // namespace shell
