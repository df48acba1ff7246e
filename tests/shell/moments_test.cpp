// The kill and loss tests' check of a restart against the moments the last run logged: what the
// disk may hold after the saves done (and the one under way), and what memory held at a step's
// end that no save carried.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "shell/files.h"
#include "tools/walkthrough/moments.h"
#include "tests/temp_name.h"

namespace {

using shell::Files;

struct Case {
    const char* what;
    std::string satchel, journal, map;  // as the restart loads them
    std::string stepMap;                // the map cells in memory at the step's end
    std::set<std::string> lost;
    const char* refusal;  // in the reason; "" when the restart is sound
};

TEST(Moments, ARestartLoadsTheLastSaveDoneOrALaterOneAndWhatTheStepsLeft) {
    const std::string inv = Files::inventoryFile("wx"), journal = Files::journalFile("wx"), map = Files::mapFile("wx");
    const Case cases[] = {
        {"the last save done", "ab", "p", "m", "m", {}, ""},
        {"the save under way too", "ab", "pq", "m", "m", {}, ""},
        {"a save done lost", "a", "p", "m", "m", {}, "as save 0 left them, but save 1 was done"},
        {"a file no save wrote", "ab", "p", "mm", "m", {}, "as no save made them"},
        {"a change in memory no save carried", "ab", "p", "m", "m2", {}, "without what the step of row 5"},
        {"that file lost on purpose", "ab", "p", "m", "m2", {map}, ""},
    };
    const std::string path = testtmp::path("moments_test_log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(path.c_str());
        {
            walk::MomentLog run(path, "wx");
            const walk::Contents start = {{inv, "a"}, {journal, "p"}, {map, "m"}};
            ASSERT_EQ(run.checkRestart(start, start, {}), "");
            run.asked(inv, "ab");
            run.written(inv, "ab");
            run.stepEnded(5, {{inv, "ab"}, {journal, "p"}, {map, c.stepMap}});
            run.asked(journal, "pq");  // under way at the kill
        }
        walk::MomentLog restart(path, "wx");
        const walk::Contents loaded = {{inv, c.satchel}, {journal, c.journal}, {map, c.map}};
        const std::string why = restart.checkRestart(loaded, loaded, c.lost);
        if (*c.refusal == '\0')
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
    std::remove(path.c_str());
}

}  // namespace
