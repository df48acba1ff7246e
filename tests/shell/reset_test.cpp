// The three resets: every file of the game holds the new-game state afterwards, the shared
// cooldown is gone for good (no second ticker, nothing left on file), and the other games'
// current hints follow their retired-hint files as saved.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hints.h"
#include "shell/hud.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

using shell::Value;

// One row for each game under test, holding what its reset function must leave behind. Both Reset
// tests build the expected file contents from these values, so a change to a game's new-game state
// has to be made here too.
struct Game {
    const char* id;
    void (*reset)(shell::Shell&);
    const char* resume;
    Value extra;
    // Checked in two places after a reset: as the mapCell setting and as the single line of the
    // map locations file.
    int mapCell;
    // Order counts, because the inventory file is compared as a whole, one item to a line.
    std::vector<std::string> satchel;
};

// The test parameter is an index into this list, so a new row also needs its index added to the
// INSTANTIATE_TEST_SUITE_P below.
const std::vector<Game>& games() {
    static const std::vector<Game> g = {
        {"wx", shell::wx_resetGame, "frontofhouse", Value(), 3, {"Journal"}},
        {"qz", shell::qz_resetGame, "frontgate", Value("aut"), 2, {"Journal", "Stone"}},
        {"vh", shell::vh_resetGame, "vh_intro1", Value(1), 5, {"Journal"}},
    };
    return g;
}

// Registers four hint rows, matching the four flags that play() saves and the four lines of 1
// expected after a reset. The tables outlive a single shell, so whoever calls this must end with
// clearTablesForTests().
void registerTables(const std::string& id) {
    shell::TextTable hints;
    hints.name = id + "_text_hints_en";
    hints.flagged = true;
    hints.rows = {{0, "one"}, {0, "two"}, {0, "three"}, {0, "four"}};
    shell::registerTableForTests(hints);
    shell::TextTable names;
    names.name = id + "_text_invnames_en";
    names.rows = {{0, "Journal"}, {0, "Stone"}, {0, "Key"}};
    shell::registerTableForTests(names);
}

class Reset : public ::testing::TestWithParam<int> {
protected:
    Reset() {
        eng::HeadlessOptions o;
        o.device = eng::DeviceProfile::phone();
        engine = eng::makeHeadlessEngine(std::move(o));
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        engine->step();
    }
    // The shell was built on a reference to the engine, so it goes first. Resetting both by hand,
    // rather than leaving it to member destruction after this body, also means they are gone
    // before the tables are cleared.
    ~Reset() override {
        sh.reset();
        engine.reset();
        shell::clearTablesForTests();
    }
    // A missing file reads as a marker, not as empty text, so the check that the journal pages
    // file is empty also proves that the file exists.
    std::string file(const std::string& name) { return engine->documents().readText(name).value_or("<missing>"); }
    shell::Hints& hints() { return sh->hudModule()->hints(); }

    // The game entered and played a while: every file of it away from the new-game state.
    void play(const std::string& id) {
        registerTables(id);
        sh->enterGame(id);
        auto& st = sh->state;
        auto& g = st.game(id);
        const int base = st.settingsBase(id);
        // Offset 1 becomes true and the others 40 plus their offset, so offset 2 holds 42 and
        // offset 8 holds 48. The language slot keeps its value.
        for (int off = 1; off <= 8; ++off)
            if (off != shell::slot::language) st.userSettings[base + off] = off == 1 ? Value(true) : Value(40 + off);
        // Stored without the game's base, so it is shared between games and has to come through a
        // reset unchanged.
        st.userSettings[shell::slot::musicVolume] = Value(0.3);
        sh->files.saveUserSettings();
        g.inv = {"Key", "Journal"};
        sh->files.saveInventory();
        g.gameData[1] = Value(true);
        g.gameData[21] = Value(99);
        sh->files.saveGameData();
        g.unlockedJournalPages = {"page1", "page2"};
        sh->files.saveUnlockedJournalPages();
        g.unlockedMapLocations = {7, 8};
        sh->files.saveUnlockedMapLocations();
        // A 0 marks a retired hint and a 1 one still to give. The current hint is the first 1,
        // counting from one, so 0, 0, 1, 1 gives 3.
        g.removedHints = {0, 0, 1, 1};
        sh->files.saveRemovedHints();
        // A fatal failure here returns from play() alone; the calling test carries on.
        ASSERT_EQ(g.currentHint, 3);
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
};

TEST_P(Reset, EveryFileOfTheGameHoldsTheNewGameAndTheCooldownIsGone) {
    const Game& game = games()[static_cast<size_t>(GetParam())];
    const std::string id = game.id;
    play(id);
    // Another game with a retired-hint file but no list loaded this run, and one without a
    // file whose list in memory says otherwise.
    std::vector<std::string> others;
    for (const auto& o : shell::gameIds())
        if (o != id) others.push_back(o);
    // Needs at least two games besides the one being reset.
    const std::string withFile = others[0], withoutFile = others[1];
    engine->documents().replace(shell::Files::removedHintsFile(withFile), "0\n0\n1\n1\n");
    // With the list in memory empty and the current hint set to 1, the 3 expected after the reset
    // can come only from the file's 0, 0, 1, 1.
    sh->state.game(withFile).removedHints.clear();
    sh->state.game(withFile).currentHint = 1;
    engine->documents().remove(shell::Files::removedHintsFile(withoutFile));
    // This list would give hint 1, so the 2 still standing after the reset shows that a list
    // without a file is not consulted.
    sh->state.game(withoutFile).removedHints = {1, 1};
    sh->state.game(withoutFile).currentHint = 2;
    sh->files.saveCurrentHint(withoutFile);

    hints().startGuideCooldown();
    engine->runFor(5000);
    ASSERT_TRUE(hints().tickerRunning());

    // What the files must hold, computed from the values before the reset.
    auto settings = sh->state.userSettings;
    // The settings were copied before the reset. Five slots of this game are overwritten with
    // new-game values; whatever else play() or another game stored must survive as it was.
    const int base = sh->state.settingsBase(id);
    settings[base + shell::slot::started] = Value(false);
    settings[base + shell::slot::resume] = Value(game.resume);
    settings[base + shell::slot::journalPage] = Value(1);
    settings[base + shell::slot::extra] = game.extra;
    settings[base + shell::slot::mapCell] = Value(game.mapCell);
    std::string userdata;
    for (const Value& v : settings) userdata += v.saved() + "\n";
    std::string gamedata;
    // Slots count from 1 up to and including slotCount, one line each.
    for (int s = 1; s <= sh->state.game(id).slotCount; ++s) gamedata += shell::resetSlotValue(id, s).saved() + "\n";
    std::string satchel;
    for (const auto& item : game.satchel) satchel += item + "\n";

    game.reset(*sh);
    if (id == "wx") {
        // Game one lets the cooldown count on for 1050 ms.
        EXPECT_TRUE(hints().tickerRunning());
        engine->runFor(1050);
    }
    // For the other games this must already hold when the reset returns, with no time run in
    // between.
    EXPECT_FALSE(hints().tickerRunning());
    EXPECT_FALSE(sh->state.hintIsDecrementing);
    EXPECT_EQ(sh->state.hintTimeRemaining, 0);
    EXPECT_EQ(file("hinttimeremaining.txt"), "0");

    EXPECT_EQ(file("userdata.txt"), userdata);
    EXPECT_EQ(file(id + "_gamedata.txt"), gamedata);
    EXPECT_EQ(file(id + "_inventory.txt"), satchel);
    EXPECT_EQ(file(id + "_journalpages.txt"), "");
    EXPECT_EQ(file(id + "_maplocations.txt"), std::to_string(game.mapCell) + "\n");
    EXPECT_EQ(file(id + "_removedhints.txt"), "1\n1\n1\n1\n");
    EXPECT_EQ(file(id + "_currenthint.txt"), "1");
    EXPECT_EQ(sh->state.game(id).currentHint, 1);

    EXPECT_EQ(sh->state.game(withFile).currentHint, 3);
    EXPECT_EQ(file(shell::Files::currentHintFile(withFile)), "3");
    EXPECT_EQ(sh->state.game(withoutFile).currentHint, 2);
    EXPECT_EQ(file(shell::Files::currentHintFile(withoutFile)), "2");

    // The old chain is gone: a new cooldown counts one second a second.
    hints().startGuideCooldown();
    engine->runFor(10000);
    // A fresh cooldown stands at 599000 within its first second, and ten more seconds take it to
    // 589000. A leftover ticker counting alongside would bring it lower.
    EXPECT_EQ(sh->state.hintTimeRemaining, 589000);
}

// Start finishes a reset only where one was cut short: a first start and a finished reset are
// left as they are (nothing written), a game's files that still hold play are reset.
TEST_P(Reset, StartFinishesOnlyAResetStoppedPartWay) {
    const Game& game = games()[static_cast<size_t>(GetParam())];
    const std::string id = game.id;
    registerTables(id);
    sh->enterGame(id);
    // The in-memory store counts its writes, which is how the test sees that nothing was written.
    // The reference cast throws if the engine holds another kind of store.
    auto& docs = dynamic_cast<eng::MemoryDocuments&>(engine->documents());
    // Taken after enterGame, so that writes made on entering are not counted.
    int before = docs.writes;
    shell::finishStoppedReset(*sh, id);
    EXPECT_EQ(docs.writes, before) << "a first start";
    game.reset(*sh);
    before = docs.writes;
    shell::finishStoppedReset(*sh, id);
    EXPECT_EQ(docs.writes, before) << "a finished reset";

    play(id);
    shell::finishStoppedReset(*sh, id);
    std::string satchel;
    for (const auto& item : game.satchel) satchel += item + "\n";
    EXPECT_EQ(file(id + "_inventory.txt"), satchel);
    EXPECT_EQ(file(id + "_removedhints.txt"), "1\n1\n1\n1\n");
    EXPECT_EQ(file(id + "_maplocations.txt"), std::to_string(game.mapCell) + "\n");
}

// The game's id becomes the test name's suffix, so ids must be unique and made of characters
// GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Games, Reset, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(games()[static_cast<size_t>(i.param)].id); });

// The reset falls at 0 ms and the new cooldown at 500 ms. At 1100 ms the delayed clear is past and
// the count must still read 599000; at 2100 ms it reads 598000.
TEST(ResetCooldown, GameOnesDelayedClearKeepsACooldownStartedAfterTheReset) {
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    sh.startUp();
    registerTables("wx");
    sh.enterGame("wx");
    shell::Hints& hints = sh.hudModule()->hints();
    shell::wx_resetGame(sh);
    engine->runFor(500);
    hints.startGuideCooldown();
    engine->runFor(600);  // past the delayed clear
    EXPECT_TRUE(hints.tickerRunning());
    EXPECT_EQ(sh.state.hintTimeRemaining, 599000);
    EXPECT_EQ(engine->documents().readText("hinttimeremaining.txt").value_or(""), "599000");
    engine->runFor(1000);
    EXPECT_EQ(sh.state.hintTimeRemaining, 598000);
    // The checks above are EXPECTs, not ASSERTs, so a failed one still reaches this cleanup.
    shell::clearTablesForTests();
}

// With wx entered, resetting qz must leave the shared settings file as it was and create no game
// data file for qz.
TEST(ResetCooldown, AResetOfAnotherGameIsRefused) {
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    sh.startUp();
    registerTables("wx");
    sh.enterGame("wx");
    const std::string before = engine->documents().readText("userdata.txt").value_or("");
    shell::qz_resetGame(sh);
    EXPECT_EQ(engine->documents().readText("userdata.txt").value_or(""), before);
    EXPECT_FALSE(engine->documents().exists("qz_gamedata.txt"));
    shell::clearTablesForTests();
}

}  // namespace
