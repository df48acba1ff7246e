// The splash and the collection menu on a started shell: the splash timeline and its tap skip,
// the cloud drift and the game buttons with the loaders they run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/engine.h"
#include "frontend/mainmenu.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/shell.h"
#include "screen_taps.h"

namespace {

// An in-memory folder that logs which files are read and written, in order.
class LoggingDocuments : public eng::MemoryDocuments {
public:
    std::optional<std::vector<std::string>> readLines(const std::string& name) override {
        log.push_back("read " + name);
        return MemoryDocuments::readLines(name);
    }
    std::optional<std::string> readText(const std::string& name) override {
        log.push_back("read " + name);
        return MemoryDocuments::readText(name);
    }
    bool replace(const std::string& name, const std::string& content) override {
        log.push_back("write " + name);
        return MemoryDocuments::replace(name, content);
    }
    std::vector<std::string> log;
};

class Front : public ::testing::Test {
protected:
    Front() {
        eng::EngineConfig cfg;
        auto docs = std::make_unique<LoggingDocuments>();
        documents = docs.get();
        cfg.documents = std::move(docs);
        engine = std::make_unique<eng::Engine>(std::move(cfg));
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
    }
    // Design point to device pixels, as the fitted stage shows it.
    void tapDesign(double x, double y) { taps::tapDesign(*harness, *sh, x, y); }
    // Run until virtual time t (ms from start).
    void runTo(double t) {
        while (engine->now() + 1e-6 < t) engine->step();
    }
    eng::DisplayObject* find(const std::string& name) { return engine->stage().find(name); }
    double alphaOf(const std::string& name) {
        eng::DisplayObject* o = find(name);
        return o ? o->alpha : -1;
    }
    // Straight into the collection menu, splash skipped.
    void openMenu() {
        engine->step();
        ASSERT_EQ(sh->state.busy, 0);
        sh->changeScene("mainmenu");
        engine->step(2);
        ASSERT_EQ(sh->state.busy, 0);
        ASSERT_NE(find("mainmenu_wx_button"), nullptr);
    }
    bool logged(const std::string& msgPart) {
        for (const auto& m : sh->debugMessages())
            if (m.find(msgPart) != std::string::npos) return true;
        return false;
    }

    LoggingDocuments* documents = nullptr;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

constexpr double kFrame = eng::Engine::kFrameMs;

TEST_F(Front, SplashTimelineWithoutATap) {
    struct Point {
        double t;
        const char* picture;
        double alpha, tolerance;
    };
    const Point points[] = {
        {150, "vdk1", 0, 0},          {600, "vdk1", 0.5, 0.03},   {1100, "vdk1", 1, 0},
        {1900, "vdk2", 0, 0},         {2500, "vdk2", 0.5, 0.03},  {3050, "vdk2", 1, 0},
        {3050, "vdk3", 0, 0},         {3140, "vdk3", 1, 0},       {3200, "vdk3", 0, 0},
        {3260, "vdk3", 1, 0},         {4250, "vdk_fader", 0, 0},      {5000, "vdk_fader", 0.5, 0.02},
        {5650, "vdk_fader", 0.964, 0.02},
    };
    for (const Point& p : points) {
        runTo(p.t);
        EXPECT_NEAR(alphaOf(p.picture), p.alpha, p.tolerance) << p.picture << " at " << p.t;
        EXPECT_EQ(sh->scenarch.currentName(), "vdk") << p.t;
    }
    // Black is complete at 5700 ms and the collection menu is asked for at once.
    runTo(5700 + kFrame);
    EXPECT_EQ(sh->scenarch.currentName(), "mainmenu");
    EXPECT_EQ(sh->state.busy, 1);
    // The fade into the menu holds busy for 1000 ms.
    runTo(6700 - 2 * kFrame);
    EXPECT_EQ(sh->state.busy, 1);
    runTo(6700 + 2 * kFrame);
    EXPECT_EQ(sh->state.busy, 0);
    ASSERT_NE(sh->scenarch.currentScene(), nullptr);
    EXPECT_EQ(sh->scenarch.currentScene()->name, "mainmenu");
    EXPECT_EQ(find("vdk_fader"), nullptr);  // the splash is gone
}

TEST_F(Front, EarlyTapFadesToBlackAndSkipsThePictures) {
    runTo(300);
    tapDesign(480, 320);  // "began" is delivered on the first of the tap's frames
    const double tappedAt = engine->now() - kFrame;
    EXPECT_EQ(sh->state.busy, 1);
    // A second tap during the fade changes nothing.
    tapDesign(100, 100);
    EXPECT_EQ(sh->state.busy, 1);

    double maxLater = 0;
    double firstFull = -1;
    std::weak_ptr<void> splash = find("vdk_fader")->lifeToken();
    while (!splash.expired() && engine->now() < 5000) {
        maxLater = std::max({maxLater, alphaOf("vdk2"), alphaOf("vdk3")});
        if (firstFull < 0 && alphaOf("vdk_fader") >= 1) {
            firstFull = engine->now();
            // The first picture went on fading in under the black.
            EXPECT_NEAR(alphaOf("vdk1"), (firstFull - 200) / 800, 0.03);
        }
        engine->step();
    }
    EXPECT_EQ(maxLater, 0);
    EXPECT_NEAR(firstFull - tappedAt, 500, kFrame + 1);
    EXPECT_EQ(sh->scenarch.currentName(), "mainmenu");
    // The menu came in by "fade": busy is back at 0 once it completed.
    runTo(engine->now() + 1100);
    EXPECT_EQ(sh->state.busy, 0);
}

TEST_F(Front, TapDuringTheAutomaticFadeContinuesFromItsAlpha) {
    runTo(5000);
    const double before = alphaOf("vdk_fader");
    ASSERT_NEAR(before, 0.5, 0.02);
    tapDesign(480, 320);
    const double tappedAt = engine->now() - kFrame;
    // No jump back: from its current alpha towards 1.
    EXPECT_GE(alphaOf("vdk_fader"), before);
    EXPECT_LT(alphaOf("vdk_fader"), 1);
    runTo(tappedAt + 250);
    EXPECT_NEAR(alphaOf("vdk_fader"), before + (1 - before) * 0.5, 0.04);
    EXPECT_EQ(sh->scenarch.currentName(), "vdk");
    runTo(tappedAt + 500 + 2 * kFrame);
    EXPECT_EQ(sh->scenarch.currentName(), "mainmenu");
    EXPECT_LT(engine->now(), 5700);  // it did not wait for the automatic fade
}

TEST_F(Front, CloudsDriftAndWrapTogether) {
    openMenu();
    eng::DisplayObject* c1 = find("cloud1");
    eng::DisplayObject* c2 = find("cloud2");
    ASSERT_TRUE(c1 && c2);
    ASSERT_NE(c1->parent()->mask(), nullptr);
    EXPECT_EQ(c1->parent()->mask()->path, "images_wx/mainmenu_sparklemask.jpg");
    // Fresh strips for a clean count.
    c1->x = 480;
    c2->x = -656;
    engine->step(568);
    EXPECT_DOUBLE_EQ(c1->x, 1616);
    EXPECT_DOUBLE_EQ(c2->x, 480);
    engine->step();
    EXPECT_DOUBLE_EQ(c1->x, 480);
    EXPECT_DOUBLE_EQ(c2->x, -656);
    engine->step();
    EXPECT_DOUBLE_EQ(c1->x, 482);

    // cleanUp stops the drift.
    sh->scenarch.currentScene()->cleanUp();
    engine->step(10);
    EXPECT_DOUBLE_EQ(c1->x, 482);
}

TEST_F(Front, MenuPlaysItsTrack) {
    openMenu();
    EXPECT_EQ(sh->state.currentSongList, std::vector<int>{19});
}

struct GameCase {
    const char* game;
    int slots;
    size_t startItems;
};

class GameButton : public Front, public ::testing::WithParamInterface<GameCase> {};

TEST_P(GameButton, LoadsTheGameInOrderAndAsksForItsTitle) {
    const GameCase c = GetParam();
    openMenu();
    documents->log.clear();

    const std::string g = c.game;
    ASSERT_TRUE(harness->tapName("mainmenu_" + g + "_button")) << harness->error();

    EXPECT_EQ(sh->state.currentGame, g);
    // The game's files are read in the loaders' order; missing ones are written at once.
    const std::vector<std::string> want = {g + "_inventory.txt", g + "_gamedata.txt", g + "_journalpages.txt",
                                           g + "_maplocations.txt", g + "_removedhints.txt"};
    std::vector<std::string> gameReads;
    for (const auto& e : documents->log) {
        if (e.rfind("read ", 0) != 0) continue;
        const std::string f = e.substr(5);
        if (std::find(want.begin(), want.end(), f) != want.end() &&
            std::find(gameReads.begin(), gameReads.end(), f) == gameReads.end())
            gameReads.push_back(f);
    }
    EXPECT_EQ(gameReads, want);
    for (const auto& f : want) EXPECT_TRUE(documents->files.count(f)) << f;
    // The settings file is start-up's; choosing a game leaves it alone.
    for (const auto& e : documents->log) EXPECT_EQ(e.find("userdata.txt"), std::string::npos) << e;

    // Start values: every state slot on its own line; the starting items by name.
    const auto lines = engine->documents().readLines(g + "_gamedata.txt");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), static_cast<size_t>(c.slots));
    const shell::GameState& game = sh->state.game(g);
    if (!game.invnames.empty()) {
        ASSERT_EQ(game.inv.size(), c.startItems);
        for (size_t i = 0; i < c.startItems; ++i) EXPECT_EQ(game.inv[i], game.invname(static_cast<int>(i) + 1));
        EXPECT_EQ(engine->documents().readLines(g + "_inventory.txt")->size(), c.startItems);
    }
    // Every hint open, as loadHintsText left them, written to the file.
    const auto hints = engine->documents().readLines(g + "_removedhints.txt");
    ASSERT_TRUE(hints);
    EXPECT_EQ(hints->size(), game.hintstext.size());
    for (const auto& h : *hints) EXPECT_EQ(h, "1");

    // The button's sound played on an effects channel.
    bool sfx = false;
    for (const auto& call : harness->audioCalls())
        if (call.op == "load" && call.file.find("sfx_button.wav") != std::string::npos) sfx = true;
    EXPECT_TRUE(sfx);
    EXPECT_TRUE(engine->audio().isChannelPlaying(4));

    // The title is asked for with the black fade: accepted, so busy is held.
    EXPECT_EQ(sh->scenarch.currentName(), g + "_title");
    EXPECT_EQ(sh->state.busy, 1);
}

INSTANTIATE_TEST_SUITE_P(Games, GameButton,
                         ::testing::Values(GameCase{"wx", 122, 1}, GameCase{"qz", 289, 2}, GameCase{"vh", 326, 1}),
                         [](const ::testing::TestParamInfo<GameCase>& i) { return std::string(i.param.game); });

TEST_F(Front, RetiredHintsOnFileOverrideTheOpenMarks) {
    openMenu();
    // loadHintsText marks every hint open; the file read after it has the last word.
    std::string text = "1\n0\n";
    for (int i = 3; i <= 200; ++i) text += "1\n";
    engine->documents().replace("wx_removedhints.txt", text);
    ASSERT_TRUE(harness->tapName("mainmenu_wx_button"));
    ASSERT_GE(sh->state.wx.removedHints.size(), 2u);
    EXPECT_EQ(sh->state.wx.removedHints[0], 1);
    EXPECT_EQ(sh->state.wx.removedHints[1], 0);
}

// A stand-in title, so that the scene change is accepted.
class StandInTitle : public shell::Scene {
public:
    using Scene::Scene;
};

TEST_F(Front, SecondTapIsRefusedOnceTheTitleIsOnItsWay) {
    sh->registry.add("wx_title", shell::SceneRole::Front, "wx",
                     [](shell::Shell& s) { return std::make_unique<StandInTitle>(s); });
    openMenu();
    ASSERT_TRUE(harness->tapName("mainmenu_wx_button"));
    EXPECT_EQ(sh->scenarch.currentName(), "wx_title");
    EXPECT_EQ(sh->state.busy, 1);
    // The menu is still on screen under the cover; its buttons take nothing now.
    documents->log.clear();
    if (harness->tapName("mainmenu_qz_button")) {
        EXPECT_EQ(sh->state.currentGame, "wx");
        for (const auto& e : documents->log) EXPECT_EQ(e.find("qz_"), std::string::npos) << e;
    }
    engine->runFor(700);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_NE(dynamic_cast<StandInTitle*>(sh->scenarch.currentScene()), nullptr);
}

TEST_F(Front, MenuButtonsWaitForTheFadeIn) {
    runTo(6000);  // the menu is fading in over the splash
    ASSERT_EQ(sh->scenarch.currentName(), "mainmenu");
    ASSERT_EQ(sh->state.busy, 1);
    tapDesign(480, 420);  // game two's button
    EXPECT_EQ(sh->state.currentGame, "wx");
    EXPECT_FALSE(engine->documents().exists("qz_gamedata.txt"));
}

}  // namespace
