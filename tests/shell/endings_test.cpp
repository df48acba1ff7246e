// The three endings on a started shell, each entered from a game with progress on file: the
// caption pages in order and their tap gates, game one's time machine and game three's flight,
// the reset of the finished game (every file back to a new game) and the change to its credits.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "frontend/ending_scenes.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hints.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

using shell::Value;

// Length of one engine step. The tests take it off the clock to find when a tap began, and add it
// where a change may land one step late.
constexpr double kFrame = eng::Engine::kFrameMs;

// Stands in for the HUD; the endings only switch its mode.
class RecordingHud : public shell::HudApi {
public:
    void changeHUDfromGameToMenu() override { calls.push_back("menu"); }
    void changeHUDtoGame() override { calls.push_back("game"); }
    // Switches in the order they came, so a comparison checks their number as well as their kind.
    std::vector<std::string> calls;
};

// What a reset must leave behind for one game. The fields resume, extra and mapCell are slots of
// its settings block, and items counts the leading rows of the item-name table that fill the
// satchel.
struct NewGame {
    const char* id;
    const char* resume;
    Value extra;
    // Used twice: as the settings slot and as the single line of the map file.
    int mapCell;
    int items;
};

// An id that is neither wx nor qz gets the row of vh.
const NewGame& newGameOf(const std::string& id) {
    static const NewGame wx{"wx", "frontofhouse", Value(), 3, 1};
    static const NewGame qz{"qz", "frontgate", Value("aut"), 2, 2};
    static const NewGame vh{"vh", "vh_intro1", Value(1), 5, 1};
    return id == "wx" ? wx : id == "qz" ? qz : vh;
}

// Holds a started shell on a headless engine. A test calls play() to move a game's files away from
// a new game, runs the ending with runTo() and tapWhenAbove(), then compares every file through
// expectNewGame().
class Endings : public ::testing::Test {
protected:
    Endings() {
        engine = eng::makeHeadlessEngine();
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        engine->step();
        // Credits belong to another family; stand in for them until they exist.
        for (const char* credits : {"wx_credits2", "qz_credits2", "vh_credits2"})
            if (!sh->registry.has(credits))
                sh->registry.add(credits, shell::SceneRole::Test, "",
                                 [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
    }
    // The shell is built on a reference to the engine, so it goes first. Tables registered by a
    // test are not owned by the fixture and have to be cleared for the next one.
    ~Endings() override {
        sh.reset();
        engine.reset();
        shell::clearTablesForTests();
    }

    // Game two's and three's tables beyond the UI: hints and item names, and for game two its
    // ending captions (game three goes without a message table).
    void registerTables(const std::string& id) {
        // Three rows serve the checks below: play() retires all hints but the last, and
        // expectNewGame() refuses an empty hint table.
        shell::TextTable hints;
        hints.name = shell::tableName(shell::TextFamily::Hints, id, "en");
        hints.flagged = true;
        hints.rows = {{0, "one"}, {0, "two"}, {0, "three"}};
        shell::registerTableForTests(hints);
        shell::TextTable names;
        names.name = shell::tableName(shell::TextFamily::ItemNames, id, "en");
        // play() puts row 3 in the satchel, so at least three names are needed.
        names.rows = {{0, "Journal"}, {0, "Stone"}, {0, "Key"}};
        shell::registerTableForTests(names);
        if (id == "qz") {
            shell::TextTable msgs;
            msgs.name = shell::tableName(shell::TextFamily::Messages, id, "en");
            msgs.flagged = true;
            msgs.rows.resize(165);
            // Rows are numbered from 1, so row 163 sits at index 162; the rows before it stay
            // blank.
            for (int r = 163; r <= 165; ++r) msgs.rows[static_cast<size_t>(r - 1)] = {1, "narration " + std::to_string(r)};
            shell::registerTableForTests(msgs);
        }
    }

    // The game entered and played up to its last location: every file away from a new game.
    void play(const std::string& id) {
        // The save calls below take no game id and write the current game's files, so the game is
        // entered before anything is changed.
        sh->enterGame(id);
        auto& st = sh->state;
        auto& g = st.game(id);
        const int base = st.settingsBase(id);
        // Each value differs from the one a reset gives, for instance journal page 4 against 1 and
        // map cell 17 against 3, 2 or 5. A slot the reset skipped would therefore show.
        st.userSettings[base + shell::slot::started] = Value(true);
        st.userSettings[base + shell::slot::resume] = Value("lastroom");
        st.userSettings[base + shell::slot::journalPage] = Value(4);
        st.userSettings[base + shell::slot::extra] = Value(3);
        st.userSettings[base + shell::slot::mapCell] = Value(17);
        sh->files.saveUserSettings();
        // Rows 3 and 1, in that order, match no new game's satchel, which holds row 1 or rows 1
        // and 2.
        g.inv = {g.invname(3), g.invname(1)};
        sh->files.saveInventory();
        g.gameData[1] = Value(true);
        g.gameData[21] = Value(99);
        sh->files.saveGameData();
        g.unlockedJournalPages = {"page1", "page3"};
        sh->files.saveUnlockedJournalPages();
        g.unlockedMapLocations = {11, 17};
        sh->files.saveUnlockedMapLocations();
        // 0 marks a retired hint and 1 an open one. With just the last row open, saving also moves
        // the current hint there, so its file no longer reads 1. The hint table must have a row
        // for back() to be valid.
        g.removedHints.assign(g.hintstext.size(), 0);
        g.removedHints.back() = 1;
        sh->files.saveRemovedHints();
        // Attached after the game is entered, so the list holds nothing but what the ending calls.
        hud = std::make_unique<RecordingHud>();
        sh->setHud(hud.get());
    }

    // Every file of the game holds a new game; the settings differ from `before` only in the
    // game's own block.
    void expectNewGame(const std::string& id, shell::SlotArray<Value> before) {
        // The copy of the old settings is patched in the game's five slots and compared as a whole
        // file, so a reset that touches another game's block fails too.
        const NewGame& n = newGameOf(id);
        const int base = sh->state.settingsBase(id);
        before[base + shell::slot::started] = Value(false);
        before[base + shell::slot::resume] = Value(n.resume);
        before[base + shell::slot::journalPage] = Value(1);
        before[base + shell::slot::extra] = n.extra;
        before[base + shell::slot::mapCell] = Value(n.mapCell);
        std::string userdata;
        for (const Value& v : before) userdata += v.saved() + "\n";
        const auto& g = sh->state.game(id);
        std::string gamedata;
        // One line per slot from slot 1, the layout of the state file.
        for (int s = 1; s <= g.slotCount; ++s) gamedata += shell::resetSlotValue(id, s).saved() + "\n";
        std::string satchel;
        for (int r = 1; r <= n.items; ++r) satchel += g.invname(r) + "\n";
        std::string hints;
        for (size_t r = 0; r < g.hintstext.size(); ++r) hints += "1\n";
        // Without hint rows the expected text would be empty and the comparison would prove
        // nothing about reopened hints.
        ASSERT_FALSE(g.hintstext.empty());

        EXPECT_EQ(file(shell::Files::settingsFile), userdata);
        EXPECT_EQ(file(shell::Files::gameDataFile(id)), gamedata);
        EXPECT_EQ(file(shell::Files::inventoryFile(id)), satchel);
        EXPECT_EQ(file(shell::Files::journalFile(id)), "");
        EXPECT_EQ(file(shell::Files::mapFile(id)), std::to_string(n.mapCell) + "\n");
        EXPECT_EQ(file(shell::Files::removedHintsFile(id)), hints);
        EXPECT_EQ(file(shell::Files::currentHintFile(id)), "1");
    }

    // The marker tells a file that does not exist from an empty one, which matters for the journal
    // file, expected to be there and empty.
    std::string file(const std::string& name) { return engine->documents().readText(name).value_or("<missing>"); }
    eng::DisplayObject* find(const std::string& name) { return engine->stage().find(name); }
    // An absent object gives -1, which equals neither hidden (0) nor any visible level, and keeps
    // tapWhenAbove() waiting.
    double alpha(const std::string& name) { return find(name) ? find(name)->alpha : -1; }
    std::string text(const std::string& name) {
        auto* t = dynamic_cast<eng::Text*>(find(name));
        return t ? t->text() : "<none>";
    }
    // Stops on the first step at or past t, so the clock can overshoot by less than a frame. The
    // small margin keeps rounding from costing an extra step. A time already past returns at once.
    void runTo(double t) {
        while (engine->now() + 1e-6 < t) engine->step();
    }
    // Waits until the continue button would take a tap, then taps it; the time of "began".
    double tapWhenAbove(const std::string& button, double threshold) {
        // The wait is bounded, so a button that does not appear fails at the tap instead of
        // hanging the test.
        for (int i = 0; i < 2000 && alpha(button) <= threshold; ++i) engine->step();
        EXPECT_TRUE(harness->tapName(button)) << harness->error();
        // The tap has moved the clock on by a frame by now; callers measure the scene's timings
        // from its start.
        return engine->now() - kFrame;
    }
    // The scene change just asked for fades through black.
    void expectFadeToBlack() {
        auto* sheet = find("fadeSheet");
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->fill.r + sheet->fill.g + sheet->fill.b, 0);
    }
    // Matches a load by part of its file name and accepts two frames either way, since the exact
    // step of the call is not the point.
    bool loaded(const std::string& sound, double at) {
        for (const auto& c : harness->audioCalls())
            if (c.op == "load" && c.file.find(sound) != std::string::npos && std::abs(c.time - at) <= 2 * kFrame) return true;
        return false;
    }
    template <class S>
    S* scene() {
        // Null when the current scene is of another class, which the callers assert on.
        return dynamic_cast<S*>(sh->scenarch.currentScene());
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
    // Owned here, while the shell is handed the plain pointer.
    std::unique_ptr<RecordingHud> hud;
};

class WxEndingTest : public Endings, public ::testing::WithParamInterface<const char*> {};

// Walks one scene through pages 1 to 6: four captions, the time machine at 5, and at 6 the short
// hold before the reset. The times are counted from the scene change or from the tap that turned
// the page.
TEST_P(WxEndingTest, FourPagesTheTimeMachineThenTheResetAndTheCredits) {
    const std::string language = GetParam();
    sh->enterGame("wx");
    if (language != "en") sh->texts.changeLanguage(language);
    ASSERT_EQ(sh->texts.currentLanguage(), language);
    play("wx");
    const auto& g = sh->state.wx;
    std::vector<std::string> rows;
    // Read from the table the game has loaded, so the same checks hold for either language.
    for (int r = 117; r <= 120; ++r) rows.push_back(g.gameTextRow(r).text);
    for (const auto& r : rows) ASSERT_FALSE(r.empty());

    sh->changeScene("ending", "fadetocolor", shell::EffectArgs::named("white"));
    const double built = engine->now();
    EXPECT_EQ(hud->calls, std::vector<std::string>{"menu"});
    EXPECT_EQ(sh->state.currentSongList, std::vector<int>{3});
    runTo(built + 1300);
    auto* ending = scene<shell::WxEnding>();
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(text("ending_caption"), rows[0]);
    EXPECT_EQ(alpha("ending_caption"), 0);

    // 300 ms into the button's fade it is too faint to take the tap.
    runTo(built + 3800);
    // The harness delivers the tap, but the page stays at 1: the refusal is the scene's own.
    ASSERT_TRUE(harness->tapName("ending_continue"));
    EXPECT_EQ(ending->page(), 1);
    EXPECT_NEAR(alpha("ending_band"), 0.85, 1e-9);
    // English has a fixed label, while other languages take theirs from row 3 of the UI table.
    EXPECT_EQ(text("ending_continue_label"), language == "en" ? "(Continue)" : "(" + sh->state.ui(3) + ")");

    for (int page = 2; page <= 4; ++page) {
        const double tapped = tapWhenAbove("ending_continue", 0.8);
        EXPECT_EQ(ending->page(), page);
        EXPECT_EQ(alpha("ending_continue"), 0) << "hidden at the tap";
        runTo(tapped + 700);
        EXPECT_EQ(text("ending_caption"), rows[static_cast<size_t>(page - 1)]);
        // The band is fitted to each caption with 20 to spare, so its height has to follow a
        // caption of another length.
        EXPECT_NEAR(find("ending_band")->height(), find("ending_caption")->height() + 20, 1e-9);
        runTo(tapped + 3600);
        EXPECT_NEAR(alpha("ending_caption"), 1, 1e-9);
        // At this moment the English label is expected to be invisible and the translated one to
        // have reached about 0.2.
        EXPECT_NEAR(alpha("ending_continue_label"), language == "en" ? 0 : 0.2, 0.05);
    }

    // The fourth tap: the time machine, with no caption from then on.
    const double t0 = tapWhenAbove("ending_continue", 0.8);
    EXPECT_EQ(ending->page(), 5);
    EXPECT_TRUE(loaded("sfx_wx_timemachine.wav", t0));
    struct Point {
        double at;
        const char* object;
        double eng::DisplayObject::*prop;
        double value, tolerance;
    };
    using D = eng::DisplayObject;
    // Times count from the fourth tap and must not decrease, because runTo() cannot go back. The
    // background is caught once in motion: 3800 lies midway between 700 and 6900, and 318.5 midway
    // between -43 and 680, hence the tolerance of 8.
    const Point show[] = {
        {700, "ending_bg2", &D::alpha, 1, 0},        {700, "ending_bg2", &D::y, -43, 0},
        {3800, "ending_bg2", &D::y, 318.5, 8},       {3950, "ending_star1", &D::alpha, 0, 0},
        {5750, "ending_star1", &D::y, 320, 0},       {5750, "ending_star1", &D::yScale, 10, 0},
        {5750, "ending_star1", &D::alpha, 1, 0},     {5950, "ending_star2", &D::xScale, 3, 0},
        {5950, "ending_star2", &D::alpha, 1, 0},     {6350, "ending_star1", &D::yScale, 1, 0},
        {6700, "ending_star1", &D::alpha, 0, 0},     {6700, "ending_star2", &D::alpha, 0, 0},
        {6700, "ending_star2", &D::xScale, 0.1, 0},  {6900, "ending_bg2", &D::y, 680, 0},
        {7950, "ending_continue", &D::alpha, 0, 0},  {7950, "ending_caption", &D::alpha, 0, 0},
    };
    for (const Point& p : show) {
        runTo(t0 + p.at);
        // The tiny addition lets a row with tolerance 0 pass despite rounding.
        EXPECT_NEAR(find(p.object)->*p.prop, p.value, p.tolerance + 1e-9) << p.object << " at " << p.at;
    }
    runTo(t0 + 8300);
    ASSERT_TRUE(harness->tapName("ending_continue"));
    EXPECT_EQ(ending->page(), 5) << "refused below alpha 0.8";

    // The fifth tap holds busy for 500 ms, then resets game one and rolls its credits.
    const auto settings = sh->state.userSettings;
    const double t5 = tapWhenAbove("ending_continue", 0.8);
    EXPECT_EQ(ending->page(), 6);
    EXPECT_EQ(sh->state.busy, 1);
    // The satchel still holds the played items, which shows that the reset waits for the hold to
    // end.
    EXPECT_EQ(file(shell::Files::inventoryFile("wx")), g.invname(3) + "\n" + g.invname(1) + "\n");
    runTo(t5 + 480);
    EXPECT_EQ(sh->scenarch.currentName(), "ending");
    // One frame beyond the hold, since its end is acted on in a step of the clock.
    runTo(t5 + 500 + kFrame);
    EXPECT_EQ(sh->scenarch.currentName(), "wx_credits2");
    EXPECT_EQ(sh->state.busy, 1) << "the change holds it now";
    expectFadeToBlack();
    expectNewGame("wx", settings);
    // The reset has to reach the satchel in memory as well as its file.
    EXPECT_EQ(sh->state.wx.inv, std::vector<std::string>{g.invname(1)});
}

// The two languages take the two ways the button's label is made.
INSTANTIATE_TEST_SUITE_P(Languages, WxEndingTest, ::testing::Values("en", "fr"));

// Here the ending is three scenes with one caption each, not pages of one scene, and the reset
// belongs to the last of them.
TEST_F(Endings, GameTwoThroughItsThreeScenesIntoItsCredits) {
    // Registered before play(), because entering the game is what picks its tables up.
    registerTables("qz");
    play("qz");
    sh->changeScene("ending1", "fade");
    double built = engine->now();
    EXPECT_EQ(sh->state.currentSongList, std::vector<int>{7});
    for (int step = 1; step <= 3; ++step) {
        const std::string name = "ending" + std::to_string(step);
        // Steps 1 to 3 show rows 163 to 165.
        EXPECT_EQ(text(name + "_caption"), "narration " + std::to_string(162 + step));
        runTo(built + 2950);
        // The button appears 3000 ms after the scene is built; this tap and the next one fall 50
        // ms on either side of it.
        EXPECT_FALSE(harness->tapName(name + "_continue")) << "not shown yet";
        EXPECT_EQ(sh->scenarch.currentName(), name);
        runTo(built + 3050);
        const auto settings = sh->state.userSettings;
        // Taken as soon as it shows.
        ASSERT_TRUE(harness->tapName(name + "_continue"));
        // The next scene is already current when the tap returns, so its timings start at the tap.
        built = engine->now() - kFrame;
        EXPECT_EQ(alpha(name + "_continue"), 0);
        EXPECT_EQ(alpha(name + "_continue_over"), 1);
        expectFadeToBlack();
        if (step < 3) {
            EXPECT_EQ(sh->scenarch.currentName(), "ending" + std::to_string(step + 1));
            EXPECT_TRUE(sh->state.userSettings[shell::slot::qzGameStarted].isTrue()) << "nothing reset yet";
        } else {
            EXPECT_EQ(sh->scenarch.currentName(), "qz_credits2");
            expectNewGame("qz", settings);
        }
        if (step < 3) {
            // Lets the fade finish and release the input, or the next round would start while it
            // is held.
            runTo(engine->now() + 700);
            EXPECT_EQ(sh->state.busy, 0);
        }
    }
    EXPECT_TRUE(hud->calls.empty()) << "game two's last location switched the HUD already";
}

TEST_F(Endings, GameThreeFlightAndPagesWithoutItsMessageTable) {
    // Hidden before the game is entered, so that the ending has to run with no caption rows at
    // all.
    shell::hideTableForTests("vh_text_game_en");
    registerTables("vh");
    play("vh");
    sh->changeScene("vh_ending", "fadetocolor", shell::EffectArgs::named("white"));
    const double built = engine->now();
    // The scene manager's switch, then the scene's own.
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"menu", "menu"}));
    EXPECT_EQ(sh->state.currentSongList, std::vector<int>{17});
    runTo(built + 3000);
    auto* ending = scene<shell::VhEnding>();
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(text("vh_ending_caption"), "") << "no rows: nothing shown";

    const double t1 = tapWhenAbove("vh_ending_continue", 0.8);
    EXPECT_EQ(ending->page(), 2);
    EXPECT_GT(alpha("vh_ending_continue"), 0.8) << "fades rather than vanishing";
    // The flight lasts 8000 ms; the extra frame lets its last step place the objects exactly.
    runTo(t1 + 8000 + kFrame);
    EXPECT_EQ(find("vh_ending_balloon")->x, 560);
    EXPECT_EQ(find("vh_ending_balloon")->y, 150);
    EXPECT_EQ(find("vh_ending_bg1")->y, 440);
    EXPECT_EQ(find("vh_ending_cloudB")->x, 900);
    EXPECT_EQ(alpha("vh_ending_caption"), 0);
    runTo(t1 + 8300);
    ASSERT_TRUE(harness->tapName("vh_ending_continue"));
    EXPECT_EQ(ending->page(), 2) << "refused below alpha 0.8";

    // Two taps within 100 ms turn two pages.
    const double t2 = tapWhenAbove("vh_ending_continue", 0.8);
    // The first tap goes from page 2 to 3. The button is still visible enough right after it, so
    // the second goes on to 4.
    ASSERT_TRUE(harness->tapName("vh_ending_continue"));
    EXPECT_EQ(ending->page(), 4);
    runTo(t2 + 600);
    // Both page changes must complete their backgrounds, although the second began before the
    // first had ended.
    EXPECT_EQ(alpha("vh_ending_bg2"), 1);
    EXPECT_EQ(alpha("vh_ending_bg3"), 1);

    const auto settings = sh->state.userSettings;
    tapWhenAbove("vh_ending_continue", 0.8);
    // The change comes with the tap itself, without the 500 ms hold of game one.
    EXPECT_EQ(sh->scenarch.currentName(), "vh_credits2");
    expectFadeToBlack();
    expectNewGame("vh", settings);
    // Held by the scene change, which is still fading.
    EXPECT_EQ(sh->state.busy, 1);
}

}  // namespace
