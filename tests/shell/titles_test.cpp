// The three title screens on a started shell: glint and prompt loops, the way on into each
// game's main menu (stand-ins here), the translated title and the prompt picture per platform.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

// Drives the title screens through a headless engine, with the clock moving only when a test steps
// it. The fixture starts an engine, shell and harness, registers empty main menu scenes as
// destinations, then enters a title and notes the time. Tests step to moments counted from that
// point, send taps, and look up display objects by name to compare position, alpha and scale with
// the expected timeline. Since time only runs forward, moments must be visited in ascending order,
// and a new timeline needs a fresh start followed by a fresh entry.
constexpr double kFrame = eng::Engine::kFrameMs;

// A scene with nothing but its name, which is enough for current() to show that the title has
// handed over.
class StandIn : public shell::Scene {
public:
    StandIn(shell::Shell& sh, const std::string& n) : Scene(sh) { name = n; }
};

class Titles : public ::testing::Test {
protected:
    // The registered text tables do not belong to the shell object, so they are cleared here to
    // keep them from reaching the next test.
    ~Titles() override { shell::clearTablesForTests(); }

    // Can be called repeatedly within one test. The harness and shell are built on a reference to
    // the engine, so they are released before it, the reverse of the order in which they are made.
    void boot(eng::DeviceProfile device = eng::DeviceProfile::desktop()) {
        harness.reset();
        sh.reset();
        engine.reset();
        eng::HeadlessOptions opts;
        opts.device = device;
        engine = eng::makeHeadlessEngine(opts);
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        for (const char* game : {"wx", "qz", "vh"}) {
            const std::string menu = std::string(game) + "_mainmenu";
            // The factory captures the menu name by value because it runs long after this loop's
            // string is gone.
            sh->registry.add(menu, shell::SceneRole::Front, game,
                             [menu](shell::Shell& s) { return std::make_unique<StandIn>(s, menu); });
        }
        engine->step();
    }
    // As the collection menu does it; t0 is when the title is built.
    void enterTitle(const std::string& game, const std::string& lang = "en") {
        // The language goes into the game's own block of settings before the game is entered, so
        // it is in place when the title is built. A failed ASSERT in this helper returns only from
        // the helper; the calling test carries on.
        shell::ShellState& st = sh->state;
        st.userSettings[st.settingsBase(game) + shell::slot::language] = shell::Value(lang);
        sh->enterGame(game);
        ASSERT_EQ(st.busy, 0);
        sh->changeScene(game + "_title", "fadetocolor");
        // Read without a step in between: the title is built inside changeScene, as the lookup on
        // the next line confirms.
        t0 = engine->now();
        ASSERT_NE(find(game + "_title_logo"), nullptr);
    }
    // Stops at the first frame at or after t, so it can overshoot by part of a frame. The small
    // margin keeps rounding in the clock from costing an extra frame. A moment already past does
    // nothing.
    void runTo(double t) {
        while (engine->now() + 1e-6 < t0 + t) engine->step();
    }
    // A tap anywhere on the design stage; returns when its "began" was delivered.
    double tapStage() {
        // Touches are queued in device coordinates, so the design point is converted for whichever
        // device was booted.
        const eng::Vec2 p = sh->scenarch.designToDevice(700, 100);
        engine->queueTouch(eng::TouchPhase::Began, p.x, p.y);
        engine->step();
        const double at = engine->now() - t0;
        engine->queueTouch(eng::TouchPhase::Ended, p.x, p.y);
        engine->step();
        return at;
    }
    eng::DisplayObject* find(const std::string& name) { return engine->stage().find(name); }
    // Throws on a missing object, so the test fails with its name instead of dereferencing null.
    eng::DisplayObject& get(const std::string& name) {
        eng::DisplayObject* o = find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    // Gives the name held by the scene object, or an empty string without one. During a sliding
    // change this is still the leaving scene, while currentName() already gives the new one.
    std::string current() const {
        shell::Scene* s = sh->scenarch.currentScene();
        return s ? s->name : "";
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
    double t0 = 0;
};

TEST_F(Titles, GlintSweepsAndPromptPulses) {
    // Glint values at moments of its loop; a tolerance of 0 marks a value that must be exact.
    struct Probe {
        double t;
        double x, xTol, rotation, rotTol, xScale, scaleTol;
    };
    struct Case {
        const char* game;
        std::vector<int> music;
        std::vector<Probe> glint;
    };
    // Probes sit at midpoints and loop repeats. For wx, 2300 is the middle of 1100..3500 and 8200
    // the middle of 7000..9400, so both expect x 525. For vh, 9500 is 4000 plus one pass of 5500,
    // so both expect x 515.
    const Case cases[] = {
        // Sweep 1100..3500, reset, pause 3500, sweep 7000..9400.
        {"wx", {1}, {{1000, 50, 0, 0, 0, 4, 0}, {2300, 525, 15, 0, 0, 4, 0}, {3600, 50, 0, 0, 0, 4, 0},
                     {6900, 50, 0, 0, 0, 4, 0}, {8200, 525, 15, 0, 0, 4, 0}}},
        {"qz", {5}, {{1000, 100, 0, -10, 0, 2, 0}, {2300, 480, 15, 0, 0.5, 2, 0}, {3600, 100, 0, -10, 0, 2, 0},
                     {8200, 480, 15, 0, 0.5, 2, 0}}},
        // Passes of 5500 ms: sweep 2500..5500, width to 10 by 3500, back to 2.4 from 4000 to 4500.
        {"vh", {18}, {{2400, 50, 0, 10, 0, 2.4, 0}, {3750, 373, 20, 3.1, 1, 10, 0}, {4000, 515, 15, 0, 0.5, 10, 0.5},
                      {4600, 813, 15, -6.4, 1, 2.4, 0}, {5600, 50, 0, 10, 0, 2.4, 0},
                      {9500, 515, 15, 0, 0.5, 10, 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        boot();
        enterTitle(c.game);
        const std::string g = c.game;
        for (const Probe& p : c.glint) {
            runTo(p.t);
            const eng::DisplayObject& glint = get(g + "_title_glint");
            EXPECT_NEAR(glint.x, p.x, p.xTol) << "t " << p.t;
            EXPECT_NEAR(glint.rotation, p.rotation, p.rotTol) << "t " << p.t;
            EXPECT_NEAR(glint.xScale, p.xScale, p.scaleTol) << "t " << p.t;
        }
        EXPECT_EQ(sh->state.currentSongList, c.music);

        // The prompt: in from 3000 to 4500, then 1 -> 0.2 -> 1 every 2400 ms.
        boot();
        // The glint probes have already run past 8000 ms and the prompt's begin at 2990, hence the
        // second start.
        enterTitle(c.game);
        // At 3750, half way through the fade, alpha is 0.25 and not 0.5, so the fade must start
        // slowly. The pairs 6300 and 8700, and 6895 and 9295, lie one 2400 ms pulse apart and
        // expect equal values.
        const struct {
            double t, alpha, tol;
        } prompt[] = {{2990, 0, 0}, {3750, 0.25, 0.03}, {4520, 1, 0.01}, {5650, 1, 0.01},
                      {6300, 0.8, 0.03}, {6895, 0.2, 0.05}, {8120, 1, 0.01}, {8700, 0.8, 0.03}, {9295, 0.2, 0.05}};
        for (const auto& p : prompt) {
            runTo(p.t);
            EXPECT_NEAR(get(g + "_title_prompt").alpha, p.alpha, p.tol) << "t " << p.t;
        }
        EXPECT_EQ(current(), g + "_title");  // nothing leaves without a tap
    }
}

TEST_F(Titles, ScrollIntoTheMainMenuOnce) {
    for (const char* game : {"wx", "vh"}) {
        SCOPED_TRACE(game);
        boot();
        enterTitle(game);
        const std::string g = game;
        runTo(300);
        // The tap that follows lands while the lock is held, and the unmoved content and hidden
        // band at 1000 ms show that it was ignored.
        ASSERT_GT(sh->state.busy, 0);  // the black fade into the screen
        tapStage();
        runTo(1000);
        EXPECT_EQ(get(g + "_title_content").y, 0);
        EXPECT_EQ(get(g + "_title_band").alpha, 0);

        const double tap = tapStage();  // before the prompt shows: leaves at once
        const eng::DisplayObject& bg = get(g + "_title_bg");
        EXPECT_EQ(bg.alpha, 1);
        EXPECT_EQ(bg.y, 2518);
        if (g == "vh") {
            EXPECT_EQ(get("vh_title_cloudB").xScale, -2);
            EXPECT_EQ(get("vh_title_cloudA").y, 2800);
        }
        runTo(tap + 600);
        EXPECT_EQ(get(g + "_title_band").alpha, 1);
        runTo(tap + 2700);
        EXPECT_NEAR(get(g + "_title_content").y, -1280, 25);
        EXPECT_EQ(sh->state.busy, 0);  // the screen itself never holds the lock
        tapStage();                    // a second tap restarts nothing
        if (g == "vh") {
            runTo(tap + 4200);
            EXPECT_EQ(get("vh_title_cloudA").y, 2000);
            EXPECT_EQ(get("vh_title_cloudB").y, 1800);
        }
        // The change is pinned to within three frames of 5400 ms after the first tap. Had the
        // second tap, at about 2700 ms, restarted the scroll, the title would still be current at
        // the later check.
        runTo(tap + 5400 - 3 * kFrame);
        EXPECT_EQ(current(), g + "_title");
        runTo(tap + 5400 + 3 * kFrame);
        EXPECT_EQ(current(), g + "_mainmenu");
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(find(g + "_title_logo"), nullptr);
    }
}

TEST_F(Titles, GameTwoSlidesFiveScreensIntoItsMenu) {
    boot();
    enterTitle("qz");
    runTo(1000);
    const double tap = tapStage();
    runTo(tap + 100);
    EXPECT_NEAR(get("qz_title_glint").alpha, 0.5, 0.1);
    runTo(tap + 200 - 2 * kFrame);
    EXPECT_EQ(sh->scenarch.currentName(), "qz_title");
    runTo(tap + 200 + 2 * kFrame);
    EXPECT_EQ(sh->scenarch.currentName(), "qz_mainmenu");
    EXPECT_EQ(sh->state.busy, 1);
    tapStage();  // refused: busy, and the handler is gone

    // Taken while the title is still on the stage and read only before the slide ends, when the
    // title's objects go.
    eng::Group* oldView = sh->scenarch.currentView();
    // 200 ms from tap to change, 200 more before the slide, then half of its 4800 ms: 2904 / 2 =
    // 1452 points up.
    runTo(tap + 200 + 200 + 2400);
    EXPECT_NEAR(oldView->y, -1452, 30);  // half way up by 2904 points
    // This is 4300 ms after the tap, still before the slide's end at 5200.
    runTo(tap + 200 + 600 + 3500 + 2 * kFrame);
    EXPECT_EQ(get("qz_title_blurry").y, 1700);  // the leaving title's tweens ran during the slide
    EXPECT_EQ(get("qz_title_band").alpha, 1);
    runTo(tap + 200 + 200 + 4800 - 3 * kFrame);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(current(), "qz_title");
    runTo(tap + 200 + 200 + 4800 + 3 * kFrame);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(current(), "qz_mainmenu");
    EXPECT_EQ(find("qz_title_logo"), nullptr);
}

// Only the last row has text, so the row count decides which index holds the title: 166 rows put
// it at index 165, while 165 rows end at 164.
shell::TextTable messages(const std::string& name, int rows, const std::string& last) {
    shell::TextTable t;
    t.name = name;
    t.flagged = true;
    t.rows.resize(static_cast<size_t>(rows));
    if (rows > 0) t.rows.back().text = last;
    return t;
}

TEST_F(Titles, TranslatedTitleOnlyOutsideEnglish) {
    struct Case {
        const char* game;
        const char* lang;
        int tableRows;          // game two's message table for the test; 0: none registered
        const char* expected;   // nullptr: no title drawn
        double size, y;
    };
    const Case cases[] = {
        {"wx", "en", 0, nullptr, 0, 0},
        {"wx", "fr", 0, "(Le Secret du manoir Wraxhollow)", 26, 340},
        {"qz", "en", 166, nullptr, 0, 0},  // the row is never read in English
        {"qz", "fr", 166, "(Titre du jeu deux)", 30, 290},
        {"qz", "fr", 165, nullptr, 0, 0},  // a table without the row shows nothing
        {"vh", "en", 0, nullptr, 0, 0},
        {"vh", "fr", 0, "(Le Royaume de Vesperhold)", 30, 352},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " " + c.lang + " " + std::to_string(c.tableRows));
        // Starting the shell again does not drop registered tables, so without this the 166-row
        // table could still serve a later case.
        shell::clearTablesForTests();
        if (c.tableRows > 0)
            shell::registerTableForTests(messages(shell::tableName(shell::TextFamily::Messages, c.game, c.lang),
                                                  c.tableRows, "Titre du jeu deux"));
        boot();
        enterTitle(c.game, c.lang);
        eng::DisplayObject* o = find(std::string(c.game) + "_title_name");
        if (!c.expected) {
            EXPECT_EQ(o, nullptr);
            continue;
        }
        ASSERT_NE(o, nullptr);
        // The kind is checked first because the static_cast below does no check of its own.
        ASSERT_EQ(o->kind(), eng::Kind::Text);
        const auto* t = static_cast<const eng::Text*>(o);
        EXPECT_EQ(t->text(), c.expected);
        EXPECT_EQ(t->style().size, c.size);
        EXPECT_EQ(t->x, 480);
        EXPECT_EQ(t->y, c.y);
    }
}

TEST_F(Titles, ClickPromptOnlyForGameThreeOnDesktop) {
    struct Case {
        const char* game;
        bool desktop;
        const char* path;
    };
    const Case cases[] = {
        {"vh", true, "images_vh/clickanywhere.jpg"}, {"vh", false, "images_vh/tapanywhere.jpg"},
        {"wx", true, "images_wx/tapanywhere.jpg"},   {"qz", true, "images_qz/tapanywhere.jpg"},
        {"qz", false, "images_qz/tapanywhere.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + (c.desktop ? " desktop" : " phone"));
        // The device profile is an option of engine creation, so each case needs its own start.
        boot(c.desktop ? eng::DeviceProfile::desktop() : eng::DeviceProfile::phone());
        enterTitle(c.game);
        const eng::DisplayObject& prompt = get(std::string(c.game) + "_title_prompt");
        ASSERT_EQ(prompt.kind(), eng::Kind::Image);
        EXPECT_EQ(static_cast<const eng::Image&>(prompt).path(), c.path);
    }
}

}  // namespace
