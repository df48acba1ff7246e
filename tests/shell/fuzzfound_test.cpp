// Damaged saved files that fuzzing (fuzz/, scripts/fuzz) turned up, kept as cases the loaders
// must go on handling.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/documents.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/shell.h"

namespace {

using shell::Files;
using shell::Value;

class FuzzFound : public ::testing::Test {
protected:
    FuzzFound() : engine(makeEngine()), sh(*engine) {}

    static std::unique_ptr<eng::Engine> makeEngine() {
        eng::HeadlessOptions o;
        o.device.language = "en";
        return eng::makeHeadlessEngine(o);
    }
    void put(const std::string& name, const std::string& text) { ASSERT_TRUE(engine->documents().replace(name, text)); }
    std::string file(const std::string& name) { return engine->documents().readText(name).value_or("<missing>"); }
    // The first-run settings file with some lines replaced.
    void putSettings(const std::map<int, std::string>& lines) {
        std::string out;
        for (int s = 1; s <= 24; ++s) {
            auto it = lines.find(s);
            out += (it != lines.end() ? it->second : shell::firstRunSetting(s).saved()) + "\n";
        }
        put(Files::settingsFile, out);
    }
    // Saves what was loaded and loads it again; the file must not change on the way.
    void settingsRoundTrip() {
        sh.files.saveUserSettings();
        const std::string once = file(Files::settingsFile);
        sh.files.loadUserSettings();
        sh.files.saveUserSettings();
        EXPECT_EQ(file(Files::settingsFile), once);
    }

    std::unique_ptr<eng::Engine> engine;
    shell::Shell sh;
};

// Reading drops one CR per line; a text kept with more changed on every save and load
// ("11\r" was saved as "11\r\n" and came back as "11").
TEST_F(FuzzFound, SettingsLinesLoseEveryTrailingCarriageReturn) {
    putSettings({{7, "kept\r\r"}, {8, "11\r\r"}, {20, "somewhere\r\r\r"}, {1, "true\r\r"}});
    sh.files.loadUserSettings();
    EXPECT_EQ(sh.state.userSettings[7], Value("kept"));
    EXPECT_EQ(sh.state.userSettings[8], Value("11"));
    EXPECT_EQ(sh.state.userSettings[20], Value("somewhere"));
    EXPECT_EQ(sh.state.userSettings[1], Value(true));
    settingsRoundTrip();
    EXPECT_EQ(sh.state.userSettings[8], Value("11"));
}

TEST_F(FuzzFound, SatchelLinesLoseEveryTrailingCarriageReturn) {
    // Without an item table the lines are kept as they are, so the CRs came back one fewer
    // at each load.
    sh.state.currentGame = "vh";
    sh.state.vh.invnames.clear();
    put(Files::inventoryFile("vh"), "/\r\r\nrope\r\r\r\n");
    sh.files.loadInventory();
    EXPECT_EQ(sh.state.vh.inv, (std::vector<std::string>{"/", "rope"}));
    sh.files.saveInventory();
    EXPECT_EQ(file(Files::inventoryFile("vh")), "/\nrope\n");

    // With the table such a line is the item it names.
    sh.state.currentGame = "wx";
    sh.state.wx.invnames = {"blank journal", "key"};
    put(Files::inventoryFile("wx"), "key\r\r\n");
    sh.files.loadInventory();
    EXPECT_EQ(sh.state.wx.inv, (std::vector<std::string>{"key"}));
}

// Scenes turn saved numbers into ints (the satchel's journal page, the close-ups' puzzle slots);
// a number that no int holds is damage and takes the slot's first-run or reset value.
TEST_F(FuzzFound, NumbersTooLargeForAnIntAreDamage) {
    // Within range they are kept; one too large is damage, and with no previous version the
    // file starts over from the values in memory.
    putSettings({{14, "1000000000"}, {22, "2.5"}});
    sh.files.loadUserSettings();
    EXPECT_EQ(sh.state.userSettings[14], Value("1000000000"));
    EXPECT_EQ(sh.state.userSettings[22], Value("2.5"));
    settingsRoundTrip();
    sh.state.userSettings[14] = Value(1);
    putSettings({{6, "1e300"}, {8, "-1e10"}, {14, "1000000000"}});
    sh.files.loadUserSettings();
    EXPECT_EQ(sh.state.userSettings[6].numberOr(0), 1);
    EXPECT_EQ(sh.state.userSettings[8].numberOr(0), 3);
    EXPECT_EQ(sh.state.userSettings[14], Value(1));

    std::string state;
    for (int s = 1; s <= 122; ++s) state += s == 84 ? "-1e9\n" : "false\n";
    put(Files::gameDataFile("wx"), state);
    sh.files.loadGameData();
    EXPECT_EQ(sh.state.wx.gameData[84], Value(-1e9));
    state.clear();
    for (int s = 1; s <= 122; ++s) state += s == 83 ? "1e300\n" : s == 94 ? "1e10\n" : "false\n";
    put(Files::gameDataFile("wx"), state);
    shell::fillResetState(sh.state.wx);
    sh.files.loadGameData();
    EXPECT_EQ(sh.state.wx.gameData[83], Value(1));    // the safe slider's reset position
    EXPECT_EQ(sh.state.wx.gameData[94], Value(198));  // the clock knob's

    put(Files::mapFile("wx"), "1e9\n1e10\n-1e9\n3\n");
    sh.files.loadUnlockedMapLocations();
    EXPECT_EQ(sh.state.wx.unlockedMapLocations, (std::vector<int>{1000000000, -1000000000, 3}));
}

}  // namespace
