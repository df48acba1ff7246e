// Game two's satchel of numbered stones, tiles and coins through English, Simplified Chinese,
// Arabic and back: every item keeps its row, the file follows, and the labels of a numbered set
// are one in the languages that number with digits and show the numeral in Chinese.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/engine.h"
#include "headless/headless.h"
#include "shell/satchel.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

TEST(QzLanguages, NumberedItemsKeepTheirRowsFromEnglishToChineseToArabicAndBack) {
    shell::clearTablesForTests();
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    sh.startUp();
    sh.enterGame("qz");
    engine->runFor(2000);
    ASSERT_EQ(shell::languageMenu("qz").size(), 16u);

    const std::vector<int> rows = {1, 2, 3, 4, 5, 14, 15, 16, 17, 26, 27};
    const std::vector<std::vector<int>> sets = {{2, 3, 4, 5}, {14, 15, 16, 17}, {26, 27}};
    auto& qz = sh.state.qz;
    qz.inv.clear();
    for (int r : rows) qz.inv.push_back(qz.invname(r));
    sh.files.saveInventory();

    for (const std::string code : {"en", "zh_Hans", "ar", "en"}) {
        SCOPED_TRACE(code);
        sh.texts.changeLanguage(code);
        ASSERT_EQ(qz.invnames.size(), 43u);
        ASSERT_EQ(qz.inv.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(qz.inv[i], qz.invname(rows[i])) << "row " << rows[i];
        EXPECT_EQ(engine->documents().readLines("qz_inventory.txt").value(), qz.inv);
        for (const auto& set : sets) {
            std::set<std::string> labels;
            for (int r : set) labels.insert(shell::itemLabel(qz.invname(r)));
            // Chinese writes the set's numbers as numerals joined to the name, shown whole.
            EXPECT_EQ(labels.size(), code == "zh_Hans" ? set.size() : 1u) << "set from row " << set.front();
        }
    }
    EXPECT_EQ(qz.invname(2), "mysterious stone 1");
}

}  // namespace
