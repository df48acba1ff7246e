/*
 * Checks how the shell's settings and progress files are written, read back and repaired. Most
 * tests put text into the document store, call one load or save, and compare the values in the
 * shell state with the text the store then holds. The store is in memory unless a folder is named;
 * tests on a real folder cover failed writes, a removed folder and leftover temporary files. Loads
 * and saves without a game id work on the current game, so several tests switch it first. Two
 * further groups check satchel recovery across languages and the values of a new game.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "core/documents.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/shell.h"
#include "shell/text.h"
#include "tests/temp_name.h"

namespace {

using eng::Documents;
using shell::Files;
using shell::Value;

// Counts the two notices the file layer sends, so a test can tell that one came once, or not at
// all.
struct RecordingHud : shell::HudApi {
    int hintChanges = 0;
    int cooldownStarts = 0;
    void currentHintChanged() override { ++hintChanges; }
    void startHintCooldown() override { ++cooldownStarts; }
};

// An empty folder name gives documents kept in memory, which some tests cast to and edit directly;
// a name gives documents on disk.
std::unique_ptr<eng::Engine> makeEngine(const std::string& folder = "") {
    eng::HeadlessOptions o;
    o.device.language = "en";
    o.documentsFolder = folder;
    return eng::makeHeadlessEngine(o);
}

// Blank rows are enough, because the hint checks depend on the length of the table and not on its
// text.
std::vector<shell::TextRow> rows(int n) { return std::vector<shell::TextRow>(static_cast<size_t>(n)); }

class FilesTest : public ::testing::Test {
protected:
    // The shell is not started up here, so nothing is loaded until a test asks for it and item
    // names and hint rows are whatever the test sets. The body runs after all members are built,
    // so the HUD exists when its address is passed.
    explicit FilesTest(const std::string& folder = "") : engine(makeEngine(folder)), sh(*engine) { sh.setHud(&hud); }

    // The marker keeps a missing file apart from an empty one, which several tests expect.
    std::string file(const std::string& name) { return docs().readText(name).value_or("<missing>"); }
    // A failed assertion leaves this helper but not the calling test, which runs on.
    void put(const std::string& name, const std::string& text) { ASSERT_TRUE(docs().replace(name, text)); }
    eng::Documents& docs() { return engine->documents(); }
    shell::GameState& wx() { return sh.state.wx; }
    // Slots count from 1 while lines read back count from 0, so slot 6 is lines[5].
    Value& setting(int s) { return sh.state.userSettings[s]; }
    // A settings file of the first-run lines with some lines replaced.
    void putSettings(const std::map<int, std::string>& changes, int lineCount = 24) {
        // A line count below 24 makes a file cut short; changes to slots beyond it are dropped.
        std::string out;
        for (int s = 1; s <= lineCount; ++s) {
            auto it = changes.find(s);
            out += (it != changes.end() ? it->second : shell::firstRunSetting(s).saved()) + "\n";
        }
        put(Files::settingsFile, out);
    }

    // Declared before the shell, which refers to it, so it is destroyed after it.
    std::unique_ptr<eng::Engine> engine;
    shell::Shell sh;
    RecordingHud hud;
};

// Eight lines for each game: slots 1 to 8 for wx, 9 to 16 for qz and 17 to 24 for vh. Resume
// scene, language, journal page, extra and map cell are the fourth to eighth line of each block.
const char* const kFirstStart =
    "false\n0.45\n0.8\nfrontofhouse\nen\n1\nnil\n3\nfalse\nnil\nnil\nfrontgate\nen\n1\naut\n2\n"
    "false\nnil\nnil\nvh_intro1\nen\n1\n1\n5\n";

TEST_F(FilesTest, FirstStartWritesTheFirstRunSettings) {
    sh.files.loadUserSettings();
    EXPECT_EQ(file(Files::settingsFile), kFirstStart);
    // Values keep their kinds in memory after a first start; reading a file turns all but the
    // booleans into text, as the next test shows.
    EXPECT_TRUE(setting(2).isNumber());
    EXPECT_TRUE(setting(7).isNil());
}

TEST_F(FilesTest, SettingsComeBackAsTextExceptBooleans) {
    put(Files::settingsFile, kFirstStart);
    sh.files.loadUserSettings();
    EXPECT_EQ(setting(1), Value(false));
    EXPECT_EQ(setting(6), Value("1"));
    // The word is kept as text and does not become an empty value again.
    EXPECT_EQ(setting(7), Value("nil"));
    EXPECT_EQ(setting(2), Value("0.45"));

    // A page turn stores a number, written as its digits, read back as the same text.
    setting(6) = Value("3");
    // Slot 6 holds the text 3 here; numberOr() reads the number out of it, and the sum is stored
    // as the number 4.
    setting(6) = Value(setting(6).numberOr(1) + 1);
    setting(9) = Value(true);
    sh.files.saveUserSettings();
    const auto lines = docs().readLines(Files::settingsFile).value();
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[5], "4");
    EXPECT_EQ(lines[6], "nil");
    EXPECT_EQ(lines[8], "true");
    sh.files.loadUserSettings();
    // The number has become text again on the way through the file, so code that counts with it
    // has to convert.
    EXPECT_EQ(setting(6), Value("4"));
    EXPECT_EQ(setting(9), Value(true));
}

// Settings of their slots' kinds are kept, brought into range where they stray; a line of the
// wrong kind or a file cut short is damage: the file is kept aside and its previous version
// loaded, and only when neither reads does the settings file start over.
TEST_F(FilesTest, SettingsInRangeAreKeptAndDamageLoadsThePreviousVersion) {
    // A resume scene can be checked only for a game that has locations registered. This gives game
    // one its single valid scene, to which the unknown name below falls back. The scene is not
    // entered, so it needs no factory.
    sh.registry.add("frontofhouse", shell::SceneRole::Location, "wx", nullptr);
    struct Case {
        int slot;
        std::string line;
        Value expected;
    };
    const std::vector<Case> kept = {
        {17, "true", Value(true)}, {3, "0.3", Value("0.3")},   {5, "xx", Value("en")},     {5, "es", Value("en")},
        {13, "es", Value("es")},   {4, "nowhere", Value("frontofhouse")},                   {16, "2", Value("2")},
        {23, "9", Value(4)},       {23, "-2", Value(1)},       {23, "3", Value("3")},      {15, "win", Value("win")},
        {7, "true", Value(true)},  {10, "junk", Value("junk")},
    };
    for (const auto& c : kept) {
        // One line is changed and the other 23 are first-run values, so the result can be traced
        // to that slot.
        putSettings({{c.slot, c.line}});
        sh.files.loadUserSettings();
        EXPECT_EQ(setting(c.slot), c.expected) << "slot " << c.slot << " line '" << c.line << "'";
        EXPECT_FALSE(docs().exists(std::string(Files::settingsFile) + ".damaged")) << c.slot;
    }
    // Game three has no scene registered yet: its resume scene cannot be checked and stays.
    putSettings({{20, "somewhere"}});
    sh.files.loadUserSettings();
    EXPECT_EQ(setting(20), Value("somewhere"));

    auto& mem = dynamic_cast<eng::MemoryDocuments&>(docs());
    const std::string previous = Documents::previousName(Files::settingsFile);
    // Each entry gives the lines to spoil and the number of lines to write. The last spoils none
    // but stops after three lines.
    const std::vector<std::pair<std::map<int, std::string>, int>> damaged = {
        {{{1, "yes"}}, 24},  {{{9, "1"}}, 24},    {{{2, "loud"}}, 24}, {{{21, "true"}}, 24}, {{{4, "false"}}, 24},
        {{{6, "six"}}, 24},  {{{8, ""}}, 24},     {{{23, "x"}}, 24},   {{{15, "summer"}}, 24}, {{}, 3},
    };
    for (const auto& [lines, count] : damaged) {
        // Also removes the file set aside by the case before, which would otherwise hide a failure
        // to set this one aside.
        mem.files.clear();
        // Slots 9 and 14 differ from the first-run values and so mark the good version.
        putSettings({{9, "true"}, {14, "7"}});
        mem.files[previous] = mem.files[Files::settingsFile];
        putSettings(lines, count);
        const std::string bad = file(Files::settingsFile);
        // Memory is set to the opposite, so the true expected below can come only from the
        // previous version.
        setting(9) = Value(false);
        sh.files.loadUserSettings();
        const std::string what = lines.empty() ? "cut short" : lines.begin()->second;
        EXPECT_EQ(setting(9), Value(true)) << what;
        EXPECT_EQ(setting(14), Value("7")) << what;
        EXPECT_EQ(file(std::string(Files::settingsFile) + ".damaged"), bad) << what;
        EXPECT_FALSE(docs().exists(Files::settingsFile)) << "nothing is written until a save: " << what;
    }
    // Neither version reads: a first start, from the values in memory.
    mem.files.clear();
    putSettings({{1, "yes"}});
    mem.files[previous] = "garbage";
    sh.files.loadUserSettings();
    // The first line is false again and not the damaged yes, so the file was written anew.
    EXPECT_EQ(file(Files::settingsFile).substr(0, 6), "false\n");
}

TEST_F(FilesTest, StateFileRoundTripAndDamage) {
    wx().gameData[1] = Value(true);
    wx().gameData[94] = Value(12.5);
    sh.files.saveGameData();
    const auto lines = docs().readLines(Files::gameDataFile("wx")).value();
    // Game one has 122 slots with one line each, so slot 94 is lines[93].
    ASSERT_EQ(lines.size(), 122u);
    EXPECT_EQ(lines[0], "true");
    EXPECT_EQ(lines[93], "12.5");
    EXPECT_EQ(lines[1], "false");

    // Puts other values in memory, so the ones checked next must have been read from the file.
    shell::fillResetState(wx());
    sh.files.loadGameData();
    EXPECT_EQ(wx().gameData[1], Value(true));
    EXPECT_EQ(wx().gameData[94], Value(12.5));

    // A line that is no value, or lines missing, are damage: the previous version is loaded.
    auto& mem = dynamic_cast<eng::MemoryDocuments&>(docs());
    const std::string name = Files::gameDataFile("wx"), previous = Documents::previousName(name);
    mem.files[previous] = mem.files[name];
    // The first text has lines enough, but its second is no value; the second text has three good
    // lines and then ends. Either way the whole file is refused.
    for (const std::string& bad : {"true\nbanana\n7\n" + std::string(200, '\n'), std::string("true\nfalse\n7\n")}) {
        put(name, bad);
        shell::fillResetState(wx());
        sh.files.loadGameData();
        EXPECT_EQ(wx().gameData[94], Value(12.5));
        // The damaged text has 7 in slot 3. Finding false shows that nothing from it was mixed
        // into the version loaded.
        EXPECT_EQ(wx().gameData[3], Value(false));
        EXPECT_EQ(file(name + ".damaged"), bad);
        // Cleared so that the second round has to set its own file aside.
        mem.files.erase(name + ".damaged");
    }
    // Extra lines are ignored.
    std::string many;
    // 130 lines for 122 slots; the last eight have nowhere to go and do not count as damage.
    for (int i = 0; i < 130; ++i) many += "5\n";
    put(Files::gameDataFile("wx"), many);
    sh.files.loadGameData();
    EXPECT_EQ(wx().gameData.size(), 122);
    EXPECT_EQ(wx().gameData[122], Value(5));
}

TEST_F(FilesTest, ListsRoundTripAndEmptyListIsEmptyFile) {
    // Loading a satchel matches its lines against these names, so they are set before the file is
    // read.
    wx().invnames = {"blank journal", "key", "rope"};
    wx().inv = {"blank journal", "rope"};
    wx().unlockedJournalPages = {"page2", "page1"};
    wx().unlockedMapLocations = {3, 12};
    sh.files.saveInventory();
    sh.files.saveUnlockedJournalPages();
    sh.files.saveUnlockedMapLocations();
    EXPECT_EQ(file("wx_inventory.txt"), "blank journal\nrope\n");
    // The pages stay in the order they were unlocked, not sorted.
    EXPECT_EQ(file("wx_journalpages.txt"), "page2\npage1\n");
    EXPECT_EQ(file("wx_maplocations.txt"), "3\n12\n");
    // Emptied so that the loads have to fill the lists again.
    wx().inv.clear();
    wx().unlockedJournalPages.clear();
    wx().unlockedMapLocations.clear();
    sh.files.loadInventory();
    sh.files.loadUnlockedJournalPages();
    sh.files.loadUnlockedMapLocations();
    EXPECT_EQ(wx().inv, (std::vector<std::string>{"blank journal", "rope"}));
    EXPECT_EQ(wx().unlockedJournalPages, (std::vector<std::string>{"page2", "page1"}));
    EXPECT_EQ(wx().unlockedMapLocations, (std::vector<int>{3, 12}));

    wx().inv.clear();
    wx().unlockedJournalPages.clear();
    wx().unlockedMapLocations.clear();
    sh.files.saveInventory();
    sh.files.saveUnlockedJournalPages();
    sh.files.saveUnlockedMapLocations();
    for (const char* f : {"wx_inventory.txt", "wx_journalpages.txt", "wx_maplocations.txt"}) EXPECT_EQ(file(f), "") << f;
    // Something is put in each list first, so that an empty result must come from the empty file.
    wx().inv = {"x"};
    wx().unlockedJournalPages = {"page1"};
    wx().unlockedMapLocations = {1};
    sh.files.loadInventory();
    sh.files.loadUnlockedJournalPages();
    sh.files.loadUnlockedMapLocations();
    // A satchel always holds the journal: an empty one is damage, and starts over.
    EXPECT_EQ(wx().inv, (std::vector<std::string>{"blank journal"}));
    // The file set aside exists and is empty; had it not been kept, this would read as the missing
    // marker.
    EXPECT_EQ(file("wx_inventory.txt.damaged"), "");
    EXPECT_TRUE(wx().unlockedJournalPages.empty());
    EXPECT_TRUE(wx().unlockedMapLocations.empty());
}

TEST_F(FilesTest, MissingProgressFilesAreWrittenFromCurrentValues) {
    // The loads without a game id follow this setting, so the files written below are those of qz.
    sh.state.currentGame = "qz";
    sh.state.qz.invnames = {"blank journal", "mysterious stone 1", "shovel"};
    sh.state.qz.hintstext = rows(3);
    sh.state.qz.removedHints = {1, 1, 1};
    sh.files.loadInventory();
    // Game two starts with the first two rows of its names, game one further down with the first
    // alone; the shovel is left out.
    EXPECT_EQ(sh.state.qz.inv, (std::vector<std::string>{"blank journal", "mysterious stone 1"}));
    EXPECT_EQ(file("qz_inventory.txt"), "blank journal\nmysterious stone 1\n");
    sh.files.loadGameData();
    EXPECT_EQ(docs().readLines("qz_gamedata.txt").value().size(), 289u);
    sh.files.loadUnlockedJournalPages();
    EXPECT_EQ(file("qz_journalpages.txt"), "");
    sh.files.loadRemovedHints();
    EXPECT_EQ(file("qz_removedhints.txt"), "1\n1\n1\n");
    sh.files.loadCurrentHint("vh");
    // This load names its game, so the hint file of vh is written while qz is current.
    EXPECT_EQ(file("vh_currenthint.txt"), "1");
    sh.files.loadHintTimeRemaining();
    EXPECT_EQ(file(Files::cooldownFile), "0");
    // A cooldown of 0 has nothing to count down, so no ticker is started.
    EXPECT_EQ(hud.cooldownStarts, 0);

    sh.state.currentGame = "wx";
    wx().invnames = {"blank journal", "key"};
    sh.files.loadInventory();
    EXPECT_EQ(wx().inv, (std::vector<std::string>{"blank journal"}));
}

TEST_F(FilesTest, OneNumberFiles) {
    wx().currentHint = 7;
    sh.files.saveCurrentHint("wx");
    sh.state.hintTimeRemaining = 600000;
    sh.files.saveHintTimeRemaining();
    // A one-number file ends without a line break, unlike the lists.
    EXPECT_EQ(file("wx_currenthint.txt"), "7");
    EXPECT_EQ(file(Files::cooldownFile), "600000");

    // Several lines: the last number wins; an empty file leaves the value.
    sh.state.currentGame = "vh";
    put("qz_currenthint.txt", "2\n5\n4");
    // Reads the hint of qz although vh is the current game.
    sh.files.load_QZ_CurrentHint();
    EXPECT_EQ(sh.state.qz.currentHint, 4);
    put("qz_currenthint.txt", "");
    sh.files.load_QZ_CurrentHint();
    EXPECT_EQ(sh.state.qz.currentHint, 4);
    put(Files::cooldownFile, "100\n2500\n");
    sh.files.loadHintTimeRemaining();
    EXPECT_EQ(sh.state.hintTimeRemaining, 2500);
    EXPECT_TRUE(sh.state.hintIsDecrementing);
    EXPECT_EQ(hud.cooldownStarts, 1);
    put(Files::cooldownFile, "");
    sh.files.loadHintTimeRemaining();
    // The empty file leaves 2500 in place, and as the countdown is already running it is not
    // started a second time.
    EXPECT_EQ(sh.state.hintTimeRemaining, 2500);
    EXPECT_EQ(hud.cooldownStarts, 1);  // one ticker only
}

TEST_F(FilesTest, DamagedHintFilesAreClamped) {
    struct Case {
        std::string text;
        bool tableLoaded;
        int expected;
    };
    // With four hint rows 9 is cut to 4, -3 raised to 1 and 2.7 rounded down to 2. Without a table
    // there is no upper bound, so 77 stays, but the lower bound still raises 0 to 1. Lines that
    // are no number are passed over.
    for (const Case& c : std::vector<Case>{{"9", true, 4}, {"-3", true, 1}, {"2.7", true, 2}, {"0", false, 1},
                                           {"77", false, 77}, {"x\n3\ny", true, 3}}) {
        wx().hintstext = c.tableLoaded ? rows(4) : rows(0);
        put("wx_currenthint.txt", c.text);
        sh.files.load_WX_CurrentHint();
        EXPECT_EQ(wx().currentHint, c.expected) << c.text;
    }
    // Read at start-up before the table was known; entering the game pulls it back.
    wx().hintstext = rows(0);
    put("wx_currenthint.txt", "77");
    sh.files.load_WX_CurrentHint();
    wx().hintstext = rows(4);
    // Loading the removed hints also bounds the current hint by the table, which turns 77 into 4.
    sh.files.loadRemovedHints();
    EXPECT_EQ(wx().currentHint, 4);
    for (auto [text, expected] : std::vector<std::pair<std::string, double>>{{"-5", 0}, {"9e9", 600000}, {"nan", 0}}) {
        // Both values are cleared by hand, or a countdown begun by one case would carry over into
        // the next.
        sh.state.hintTimeRemaining = 0;
        sh.state.hintIsDecrementing = false;
        put(Files::cooldownFile, text);
        sh.files.loadHintTimeRemaining();
        EXPECT_EQ(sh.state.hintTimeRemaining, expected) << text;
        EXPECT_EQ(sh.state.hintIsDecrementing, expected > 0) << text;
    }
}

TEST_F(FilesTest, RemovedHintsFollowTheHintTable) {
    struct Case {
        std::string text;
        int tableRows;
        std::vector<int> expected;
    };
    // 1 is an open hint and 0 a retired one. Six zeros against four rows are cut to four, and the
    // last is then opened, giving 0, 0, 0, 1. An empty file without a table has no last row to
    // open and stays empty.
    const std::vector<Case> cases = {
        {"1\n0\n", 4, {1, 0, 1, 1}},                // short: missing rows open
        {"0\n0\n0\n0\n0\n0\n", 4, {0, 0, 0, 1}},    // long: cut, and the last hint stays open
        {"x\n0\n2\n0\n", 4, {1, 0, 1, 1}},          // garbage and other numbers: open
        {"0\n0\n0\n", 0, {0, 0, 1}},                // no table yet: the file's length
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        wx().hintstext = rows(c.tableRows);
        put("wx_removedhints.txt", c.text);
        sh.files.loadRemovedHints();
        EXPECT_EQ(wx().removedHints, c.expected) << c.text;
    }
    // A save writes the list as it stands and does not reopen the last hint; that happens on
    // loading. The remaining cooldown of 1 keeps the save from moving the current hint.
    wx().removedHints = {0, 1, 0};
    sh.state.hintTimeRemaining = 1;
    sh.files.saveRemovedHints();
    EXPECT_EQ(file("wx_removedhints.txt"), "0\n1\n0\n");
}

TEST_F(FilesTest, SaveRemovedHintsMovesTheCurrentHintOnlyWithoutCooldown) {
    wx().removedHints = {0, 0, 1, 1};
    wx().currentHint = 1;
    sh.state.hintTimeRemaining = 5000;
    sh.files.saveRemovedHints();
    // While a cooldown runs the hint stays where it is, retired or not, and its file is not
    // written.
    EXPECT_EQ(wx().currentHint, 1);
    EXPECT_FALSE(docs().exists("wx_currenthint.txt"));

    sh.state.hintTimeRemaining = 0;
    sh.files.saveRemovedHints();
    // Rows 1 and 2 are retired, so the hint moves to the first open row, 3, and the HUD is told
    // once.
    EXPECT_EQ(wx().currentHint, 3);
    EXPECT_EQ(file("wx_currenthint.txt"), "3");
    EXPECT_EQ(hud.hintChanges, 1);

    // With no open row left there is nowhere to move: the hint stays at 3 and the HUD hears
    // nothing.
    wx().removedHints = {0, 0, 0, 0};
    sh.files.saveRemovedHints();
    EXPECT_EQ(wx().currentHint, 3);
    EXPECT_EQ(hud.hintChanges, 1);

    // Another game's hint is left alone.
    sh.state.currentGame = "qz";
    sh.state.qz.removedHints = {0, 1};
    sh.files.saveRemovedHints();
    // The move concerns the current game: the first open row of qz is 2.
    EXPECT_EQ(sh.state.qz.currentHint, 2);
    EXPECT_EQ(wx().currentHint, 3);
}

TEST_F(FilesTest, SaveMapLocationComparesCellsByNumber) {
    put("wx_maplocations.txt", "3\n05\n");
    sh.files.loadUnlockedMapLocations();
    sh.files.saveMapLocation(5);
    EXPECT_EQ(file("wx_maplocations.txt"), "3\n05\n");  // not rewritten
    EXPECT_EQ(setting(8), Value(5));
    EXPECT_EQ(docs().readLines(Files::settingsFile).value()[7], "5");
    sh.files.saveMapLocation(9);
    sh.files.saveMapLocation(9);
    // Cell 9 is new, so the list is written from its numbers and 05 turns into 5. The second call
    // finds 9 already there and adds nothing.
    EXPECT_EQ(file("wx_maplocations.txt"), "3\n5\n9\n");

    sh.state.currentGame = "vh";
    sh.files.saveMapLocation(2);
    // The map cell is the last slot of each game's block: 24 for vh, while slot 8 keeps the last
    // cell of wx.
    EXPECT_EQ(setting(24), Value(2));
    EXPECT_EQ(setting(8), Value(9));
    EXPECT_EQ(file("vh_maplocations.txt"), "2\n");

    // Damaged lists: fractions, garbage and repeats are dropped.
    put("vh_maplocations.txt", "3.5\nx\n4\n4\n\n6\n");
    sh.files.loadUnlockedMapLocations();
    EXPECT_EQ(sh.state.vh.unlockedMapLocations, (std::vector<int>{4, 6}));
    // Only the game's own page keys: game three has eleven pages.
    put("vh_journalpages.txt", "page1\npage1\nfoo\npage100\npage0\npage07\npage12\npage11\n");
    sh.files.loadUnlockedJournalPages();
    // The names must match exactly: page07 and page0 are no keys, and page12 and page100 lie
    // beyond the eleventh page. The repeated page1 is kept once.
    EXPECT_EQ(sh.state.vh.unlockedJournalPages, (std::vector<std::string>{"page1", "page11"}));
}

// A real folder, so that a save can fail.
class FilesOnDiskTest : public FilesTest {
protected:
    // The folder is worked out before the base class exists, which is why folder() is static.
    FilesOnDiskTest() : FilesTest(folder()) {}
    static std::string folder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the running test, so tests do not share a folder, and emptied of what an
        // earlier run left.
        auto dir = std::filesystem::path(testtmp::path(std::string("files_") + info->name()));
        std::filesystem::remove_all(dir);
        return dir.string();
    }
    // The cast to a reference throws if the store is not the one on disk.
    eng::DiskDocuments& disk() { return dynamic_cast<eng::DiskDocuments&>(docs()); }
    // What a restart would read: the folder as the disk holds it.
    std::string onDisk(const std::string& name) {
        // A second store opened on the folder knows nothing of writes still waiting in the first,
        // so it sees what has reached the disk.
        return eng::DiskDocuments(disk().folder()).readText(name).value_or("<missing>");
    }
};

// The current hint moves in memory at once, but its file waits behind the retired hints'
// file: the disk never shows the hint moved on past a retirement it does not hold.
TEST_F(FilesOnDiskTest, FailedSaveHoldsTheHintBehindIt) {
    put("wx_removedhints.txt", "1\n1\n1\n");
    put("wx_currenthint.txt", "1");
    // The starting files have to be on disk before the fault is set, or there would be nothing
    // older to fall back to.
    ASSERT_TRUE(docs().flush());
    disk().setReporter([](const std::string&) {});
    wx().removedHints = {0, 0, 1};
    wx().currentHint = 1;

    // Makes the write of the removed-hints file break off, so the flush below fails.
    disk().crashWriteAfter("wx_removedhints.txt", 2);
    sh.files.saveRemovedHints();
    EXPECT_EQ(wx().currentHint, 3);
    EXPECT_EQ(hud.hintChanges, 1);
    EXPECT_FALSE(docs().flush());
    EXPECT_EQ(onDisk("wx_removedhints.txt"), "1\n1\n1\n");
    // The hint file had no fault of its own, yet it keeps the old 1: it was held back with the
    // write before it.
    EXPECT_EQ(onDisk("wx_currenthint.txt"), "1");

    // The failed save was not dropped. This flush writes it again, and the hint follows.
    EXPECT_TRUE(docs().flush());
    EXPECT_EQ(onDisk("wx_removedhints.txt"), "0\n0\n1\n");
    EXPECT_EQ(onDisk("wx_currenthint.txt"), "3");
}

// The folder removed during play is made again by the next save: nothing is lost, nothing said.
TEST_F(FilesOnDiskTest, ARemovedFolderIsMadeAgainByTheNextSave) {
    std::vector<std::string> reports;
    std::mutex mu;
    disk().setReporter([&](const std::string& l) {
        // The report may come from the writer's own thread, so the list is shared under a lock.
        std::lock_guard lock(mu);
        reports.push_back(l);
    });
    sh.files.saveInventory();
    ASSERT_TRUE(docs().flush());
    // Removed after the flush, when no write is under way.
    std::filesystem::remove_all(disk().folder());

    wx().inv = {"key"};
    sh.files.saveInventory();
    sh.files.saveMapLocation(4);
    wx().inv = {"key", "rope"};
    sh.files.saveInventory();
    EXPECT_TRUE(docs().flush());
    // Two satchel saves were made since the folder went; the later one is what remains.
    EXPECT_EQ(onDisk("wx_inventory.txt"), "key\nrope\n");
    EXPECT_EQ(onDisk("wx_maplocations.txt"), "4\n");
    EXPECT_EQ(setting(8), Value(4));
    std::lock_guard lock(mu);
    EXPECT_TRUE(reports.empty());
}

// Pointed at a folder it shares with other programs, start-up clears what our own saves left
// half-written and nothing else.
TEST(FilesSweep, StartUpClearsOnlyOurOwnTemporaries) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testtmp::path("files_sweep"));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    // Two names begin with a file of the program and one does not. The same ending appears on both
    // sides, so the name before it must decide.
    for (const char* n : {"wx_gamedata.txt.tmp-abcdef", "userdata.txt.tmp-Zx81q2", "notes.txt.tmp-abcdef"}) {
        std::ofstream(dir / n) << "half";
        // Given an age of five minutes, as leftovers of an earlier run would have.
        fs::last_write_time(dir / n, old);
    }
    auto engine = makeEngine(dir.string());
    shell::Shell sh(*engine);
    sh.startUp();
    EXPECT_FALSE(fs::exists(dir / "wx_gamedata.txt.tmp-abcdef"));
    EXPECT_FALSE(fs::exists(dir / "userdata.txt.tmp-Zx81q2"));
    EXPECT_TRUE(fs::exists(dir / "notes.txt.tmp-abcdef"));
    fs::remove_all(dir);
}

TEST(InventoryRecovery, MapsOtherLanguagesByRow) {
    const std::vector<std::string> en = {"blank journal", "key", "rope"};
    const std::vector<std::string> fr = {"journal vierge", "clé", "corde"};
    // Answers with the row counted from 1, and 0 for a name it does not know.
    auto inFrench = [&](const std::string& name) {
        for (size_t i = 0; i < fr.size(); ++i)
            if (fr[i] == name) return static_cast<int>(i) + 1;
        return 0;
    };
    // The first line is row 1 in French and becomes the English name; rope is English already.
    // Then corde maps to rope, which is held, so it is dropped, as is the unknown name. The order
    // of first appearance is kept.
    EXPECT_EQ(shell::recoverInventory({"journal vierge", "rope", "corde", "nothing", "key"}, en, inFrench),
              (std::vector<std::string>{"blank journal", "rope", "key"}));
    // No names loaded: the lines are kept as they are.
    EXPECT_EQ(shell::recoverInventory({"a", "a"}, {}, inFrench), (std::vector<std::string>{"a", "a"}));
}

TEST_F(FilesTest, SatchelWrittenInAnotherLanguageIsRecovered) {
    const shell::TextTable* en = shell::findTable("wx_text_invnames_en");
    const shell::TextTable* fr = shell::findTable("wx_text_invnames_fr");
    // The test needs rows 1 and 3 of both built-in tables and is skipped where they are absent.
    if (!en || !fr || en->rows.size() < 3 || fr->rows.size() < 3) GTEST_SKIP() << "item-name tables not built in";
    for (const auto& r : en->rows) wx().invnames.push_back(r.text);
    // Row 3 appears in both languages, so it must come back once.
    put("wx_inventory.txt", fr->rows[0].text + "\n" + en->rows[2].text + "\n" + fr->rows[2].text + "\n");
    sh.files.loadInventory();
    EXPECT_EQ(wx().inv, (std::vector<std::string>{en->rows[0].text, en->rows[2].text}));
}

TEST(Resets, StateSlotsAtTheirResetValues) {
    struct Case {
        const char* game;
        int slot;
        Value expected;
    };
    // Many entries pair a number with a neighbour that is false, such as slots 36 and 37 or 113
    // and 114 of wx, so a table shifted by one slot would fail.
    const std::vector<Case> cases = {
        {"wx", 20, Value(false)}, {"wx", 21, Value(2)},   {"wx", 36, Value(3)},   {"wx", 37, Value(false)},
        {"wx", 85, Value(1)},     {"wx", 91, Value(0)},   {"wx", 97, Value(394)}, {"wx", 104, Value(7)},
        {"wx", 113, Value(266)},  {"wx", 114, Value(false)}, {"wx", 122, Value(false)},
        {"qz", 4, Value(false)},  {"qz", 20, Value(0)},   {"qz", 64, Value(1)},   {"qz", 89, Value(4)},
        {"qz", 90, Value(false)}, {"qz", 98, Value(9)},   {"qz", 145, Value(12)}, {"qz", 172, Value(7)},
        {"qz", 185, Value(7)},    {"qz", 198, Value(5)},  {"qz", 211, Value(5)},  {"qz", 243, Value(0)},
        {"qz", 248, Value(52)},   {"qz", 288, Value(5)},  {"qz", 289, Value(false)},
        {"vh", 2, Value(false)},  {"vh", 48, Value(10)},  {"vh", 93, Value(1)},   {"vh", 103, Value(135)},
        {"vh", 111, Value(3)},    {"vh", 126, Value(4)},  {"vh", 152, Value(4)},  {"vh", 165, Value(1)},
        {"vh", 215, Value(11)},   {"vh", 216, Value(false)}, {"vh", 245, Value(2)}, {"vh", 263, Value(1)},
        {"vh", 270, Value(7)},    {"vh", 296, Value(1)},  {"vh", 313, Value(1)},  {"vh", 314, Value(false)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::resetSlotValue(c.game, c.slot), c.expected) << c.game << " slot " << c.slot;

    shell::ShellState st;
    for (shell::GameState* g : {&st.wx, &st.qz, &st.vh}) {
        ASSERT_EQ(g->gameData.size(), g->slotCount);
        // A new game holds booleans and numbers in every slot, with no text and no empty value.
        for (const Value& v : g->gameData) EXPECT_TRUE(v.isBool() || v.isNumber()) << g->id;
    }
    EXPECT_EQ(st.vh.gameData.size(), 326);
    // A fresh state already has its reset values, without a call to fillResetState().
    EXPECT_EQ(st.qz.gameData[64], Value(1));
}

}  // namespace
