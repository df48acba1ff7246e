/*
 * Drives the scene manager frame by frame on a headless engine, with recorders in place of the HUD
 * and the weather. A scene change raises the busy count, builds the new scene in the incoming view
 * and moves the views by the chosen effect. At the swap the scene passes to the current view and
 * the hold is released. Pop-ups live in a view of their own but hold the same count, so the tests
 * look at the frame before a release and at the release itself. The fixture sets the recorders and
 * the screen size before it loads the views, because loading fits them to that size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/documents.h"
#include "headless/headless.h"
#include "shell/scenarch.h"
#include "shell/shell.h"

namespace {

using shell::EffectArgs;

// HUD and weather calls in the order they were made.
struct CallLog {
    std::vector<std::string> calls;
};

// Both recorders write into one log, so the order between HUD and weather calls can be compared as
// a single list.
struct RecordingHud : shell::HudApi {
    explicit RecordingHud(CallLog& l) : log(l) {}
    // The log is held by reference and must outlive the recorder. The fixture declares it first
    // for that reason.
    CallLog& log;
    void showBackButton() override { log.calls.push_back("showBackButton"); }
    void hideBackButton() override { log.calls.push_back("hideBackButton"); }
    void changeHUDfromGameToMenu() override { log.calls.push_back("changeHUDfromGameToMenu"); }
    void clearText() override { log.calls.push_back("clearText"); }
    void lowerInventory() override { log.calls.push_back("lowerInventory"); }
};

struct RecordingWeather : shell::WeatherApi {
    explicit RecordingWeather(CallLog& l) : log(l) {}
    CallLog& log;
    void clearWeather() override { log.calls.push_back("clearWeather"); }
};

// A scene that remembers what it saw of the shell when it was built.
class Probe : public shell::Scene {
public:
    // The state is read in the constructor, because what counts is how it stands at the moment a
    // scene is built, not later. The rectangle gives the scene the size of a background, centred
    // at 480, 320.
    Probe(shell::Shell& sh, const std::string& n) : Scene(sh) {
        name = n;
        sawCloseUp = sh.state.isCloseUp;
        sawReturnScene = sh.state.current().returnScene;
        eng::newRect(*this, 480, 320, 1440, 726);
    }
    bool sawCloseUp;
    std::string sawReturnScene;
};

// The names cover the naming rules tested below: close-ups, endings, intros, maps and menus, with
// and without a game's prefix. The pop-ups are listed too, since they are looked up in the same
// registry.
const char* const kSceneNames[] = {
    "a", "b", "foyer", "mainmenu", "wx_title", "wx_map", "hints", "vh_intro1", "endgame1", "vh_ending",
    "ending1", "wx_credits2", "closeup_altar", "vh_closeup_owl", "vh_closeup_easteregg", "vdk",
    "inventorypop_1", "inventorypop_2",
};

// Durations become whole frames at the engine's rate, rounded to the nearest: 600 ms is 36 frames,
// 183 ms is 11, and 1000 / 60 ms is 1.
int framesFor(double ms) { return static_cast<int>(std::lround(ms * eng::Engine::kFps / 1000)); }

class ScenarchTest : public ::testing::Test {
protected:
    // The initialisers run in the order the members are declared, so the log exists before the
    // recorders that refer to it.
    ScenarchTest() : engine(eng::makeHeadlessEngine()), hud(log), weather(log), sh(*engine) {
        sh.setHud(&hud);
        sh.setWeather(&weather);
        sh.state.deviceWidth = 1440;
        sh.state.deviceHeight = 900;
        for (const char* n : kSceneNames) {
            // The lambda keeps its own copy of the name, as it is called long after this loop has
            // ended.
            const std::string name = n;
            sh.registry.add(name, shell::SceneRole::Test, "wx",
                            [name](shell::Shell& s) { return std::make_unique<Probe>(s, name); });
        }
        root = eng::newGroup(engine->stage());
        sc().load(*root);
    }

    shell::Scenarch& sc() { return sh.scenarch; }
    // O gives the view of the scene now shown and N the view the next scene is built into. After a
    // swap N is empty again.
    eng::Group& O() { return *sc().currentView(); }
    eng::Group& N() { return *sc().nextView(); }
    int busy() const { return sh.state.busy; }
    void runMs(double ms) { engine->step(framesFor(ms)); }
    // The count lets a test tell that nothing was saved, which the files' contents alone could not
    // show if the same text were written again.
    int writes() { return dynamic_cast<eng::MemoryDocuments&>(engine->documents()).writes; }
    std::string shownName() {
        // With any number of children but one there is no single shown scene, so the count is
        // returned and appears in the failure message.
        return O().numChildren() == 1 ? O().child(0)->name : "<" + std::to_string(O().numChildren()) + " children>";
    }
    // Shows `name` without an effect and lets the swap run.
    void show(const std::string& name) {
        sc().changeScene(name);
        // Without an effect the swap needs one frame. The assertions below leave only this helper
        // when they fail, not the test that called it.
        engine->step();
        ASSERT_EQ(shownName(), name);
        ASSERT_EQ(busy(), 0);
        // The calls made while setting up are dropped, so the test sees only those of its own
        // requests.
        log.calls.clear();
    }
    // After a swap both views must be back at rest, or the next effect would start from where the
    // last one ended.
    static void expectReset(const eng::Group& v) {
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
        EXPECT_EQ(v.xScale, 1);
        EXPECT_EQ(v.yScale, 1);
        EXPECT_EQ(v.rotation, 0);
        EXPECT_EQ(v.alpha, 1);
    }

    // The order of these members matters: the shell is destroyed before the recorders it points
    // to, and the engine goes last.
    std::unique_ptr<eng::Engine> engine;
    CallLog log;
    RecordingHud hud;
    RecordingWeather weather;
    shell::Shell sh;
    eng::Group* root = nullptr;
};

TEST(ScreenFit, MatchesTheTableOfScreens) {
    struct Case {
        double w, h;
        bool desktop;
        double s, x, y, yShift;
    };
    // A phone is fitted to a 960 by 640 stage by the smaller ratio: 2436 x 1125 gives 1125 / 640 =
    // 1.7578125, and the spare width is halved, (2436 - 1687.5) / 2 = 374.25. At 1000 x 700 yShift
    // equals y, but at 2048 x 1536 it is 42 while y is 85.3. A desktop window is measured against
    // the 1440 by 726 background and has no shift.
    const Case cases[] = {
        {2436, 1125, false, 1.7578125, 374.25, 0, 0},
        {1136, 640, false, 1, 88, 0, 0},
        {960, 640, false, 1, 0, 0, 0},
        {1000, 700, false, 1000.0 / 960, 0, 50.0 / 3, 50.0 / 3},
        {2048, 1536, false, 2048.0 / 960, 0, 256.0 / 3, 42},
        // A window shows the whole background, centred.
        {1440, 726, true, 1, 240, 43, 0},
        {1440, 900, true, 900.0 / 726, 720 - 480 * 900.0 / 726, 43 * 900.0 / 726, 0},
        // No screen size yet: the stage stays unscaled rather than vanishing.
        {0, 0, true, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.desktop ? " desktop" : ""));
        const shell::ScreenFit f = shell::fitScreen(c.w, c.h, c.desktop);
        EXPECT_NEAR(f.scale, c.s, 1e-9);
        EXPECT_NEAR(f.x, c.x, 1e-8);
        EXPECT_NEAR(f.y, c.y, 1e-9);
        EXPECT_NEAR(f.yShift, c.yShift, 1e-9);
    }
}

TEST_F(ScenarchTest, LoadStacksTheViewsAndFitsThem) {
    eng::Group& v = *sc().scenarchView();
    // The order of the five views is fixed: both scene views first, then weather, the colour sheet
    // and the pop-ups. The sheet can thus cover the scenes without covering an open pop-up.
    ASSERT_EQ(v.numChildren(), 5);
    EXPECT_EQ(v.child(0), sc().currentView());
    EXPECT_EQ(v.child(1), sc().nextView());
    EXPECT_EQ(v.child(2), sc().weatherView());
    EXPECT_EQ(v.child(3), sc().effectView());
    EXPECT_EQ(v.child(4), sc().invPopUpView());
    EXPECT_EQ(sc().invPopUpView()->x, 480);
    EXPECT_EQ(sc().invPopUpView()->y, 320);

    // Before the first scene the current view holds one picture of the background's size, in the
    // place where a scene's background would stand.
    ASSERT_EQ(O().numChildren(), 1);
    auto* sizer = dynamic_cast<eng::Image*>(O().child(0));
    ASSERT_NE(sizer, nullptr);
    EXPECT_EQ(sizer->path(), "images_wx/sizer.png");
    EXPECT_EQ(sizer->width(), 1440);
    EXPECT_EQ(sizer->height(), 726);
    EXPECT_EQ(sizer->x, 480);
    EXPECT_EQ(sizer->y, 320);

    // Our window is a desktop build: 1440 x 900 takes the desktop fit.
    EXPECT_NEAR(v.xScale, 900.0 / 726, 1e-12);
    EXPECT_EQ(v.yScale, v.xScale);
    // The design point 480, 320 goes to the middle of the window: 720 - 480 * 900 / 726 is about
    // 124.96, and 450 - 320 * 900 / 726 is about 53.31.
    EXPECT_NEAR(v.x, 124.958677686, 1e-8);
    EXPECT_NEAR(v.y, 53.305785124, 1e-8);
    EXPECT_EQ(sh.state.yShift, 0);
    // The conversion helper must agree with the real display tree while the current view is at
    // rest.
    const eng::Vec2 p = sc().designToDevice(480, 320);
    const eng::Vec2 q = O().localToContent(480, 320);
    EXPECT_NEAR(p.x, q.x, 1e-9);
    EXPECT_NEAR(p.y, q.y, 1e-9);
}

TEST_F(ScenarchTest, EachEffectHoldsTheLockUntilItsSwap) {
    struct Case {
        const char* effect;
        double busyMs;
    };
    // The time runs from the request to the swap. Effect names are compared exactly, so "Fade" is
    // as unknown as "sideways", and both swap after one frame like the empty name.
    const Case cases[] = {
        {"slideRight", 1200},  {"slideLeft", 1200},        {"slideUp", 1100},
        {"slideDown", 1100},   {"overFromRight", 600},     {"overFromLeft", 600},
        {"overFromTop", 600},  {"overFromBottom", 600},    {"slideDown3Screens", 2600},
        {"slideDown5Screens", 5000}, {"slideDown6Screens", 5400}, {"zoomAndRotate", 5600},
        {"zoomAndRotate2", 3000}, {"fade", 1000},          {"zoomAndFade", 1000},
        {"fadetocolor", 600},  {"flip", 1200},             {"downFlip", 2400},
        {"", 1000.0 / 60},     {"Fade", 1000.0 / 60},      {"sideways", 1000.0 / 60},
    };
    show("a");
    std::string from = "a";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // The target alternates between two scenes because a request for the scene already shown
        // is ignored.
        const std::string to = from == "a" ? "b" : "a";
        sc().changeScene(to, c.effect, EffectArgs::point(480, 320));
        EXPECT_EQ(busy(), 1);
        // Built at once, into the incoming view.
        ASSERT_EQ(N().numChildren(), 1);
        // The new scene is in the incoming view, and is already the current name, before a single
        // frame has run. The old one stays on view until the swap.
        EXPECT_EQ(N().child(0)->name, to);
        EXPECT_EQ(sc().currentName(), to);

        // For slideRight, 1200 ms is 72 frames: after 71 the lock is still held and the old scene
        // shown, and the 72nd swaps and releases.
        engine->step(framesFor(c.busyMs) - 1);
        EXPECT_EQ(busy(), 1);
        EXPECT_EQ(shownName(), from);
        EXPECT_EQ(N().numChildren(), 1);

        engine->step();
        EXPECT_EQ(busy(), 0);
        EXPECT_EQ(shownName(), to);
        EXPECT_EQ(sc().currentScene(), O().child(0));
        EXPECT_EQ(N().numChildren(), 0);
        expectReset(O());
        expectReset(N());

        // A motion left over from the effect would move the new scene's view during this second,
        // so the view is checked for rest once more afterwards.
        runMs(1000);  // lets the colour sheet go
        EXPECT_EQ(sc().effectView()->numChildren(), 0);
        expectReset(O());
        from = to;
    }
}

TEST_F(ScenarchTest, EffectsPlaceAndMoveTheViews) {
    enum View { kN, kO };
    enum Prop { kX, kY, kXScale, kAlpha, kRotation };
    struct Case {
        const char* effect;
        double ms;
        View view;
        Prop prop;
        double value;
    };
    // Device 1440 x 900 (W, H).
    const Case cases[] = {
        {"slideRight", 0, kN, kX, 1440},      {"slideRight", 200, kN, kX, 1440},
        {"slideRight", 200, kO, kX, 0},       {"slideRight", 700, kN, kX, 720},
        {"slideRight", 700, kO, kX, -720},    {"slideLeft", 700, kO, kX, 720},
        {"slideUp", 0, kN, kY, -726},         {"slideUp", 650, kO, kY, 363},
        {"slideDown", 0, kN, kY, 726},        {"slideDown", 650, kN, kY, 363},
        {"overFromRight", 300, kN, kX, 720},  {"overFromLeft", 0, kN, kX, -1440},
        {"overFromTop", 0, kN, kY, -900},     {"overFromBottom", 300, kN, kY, 450},
        {"slideDown3Screens", 0, kN, kY, 2700}, {"slideDown5Screens", 0, kN, kY, 2904},
        {"slideDown5Screens", 2600, kO, kY, -1452}, {"slideDown6Screens", 2700, kN, kY, 5400},
        {"slideDown6Screens", 2700, kO, kY, -1280}, {"zoomAndRotate", 0, kN, kAlpha, 1},
        {"zoomAndRotate", 2900, kO, kRotation, 25}, {"zoomAndRotate", 4200, kO, kXScale, 5},
        {"zoomAndRotate", 5100, kO, kAlpha, 0.5}, {"zoomAndRotate2", 1600, kN, kAlpha, 0},
        {"zoomAndRotate2", 2100, kN, kAlpha, 0.5}, {"zoomAndRotate2", 1600, kO, kXScale, 3},
        {"fade", 200, kN, kAlpha, 0},         {"fade", 600, kN, kAlpha, 0.5},
        {"fade", 600, kO, kAlpha, 1},         {"zoomAndFade", 200, kN, kAlpha, 0},
        {"fadetocolor", 500, kN, kAlpha, 0},  {"flip", 0, kN, kX, 720},
        {"flip", 300, kO, kXScale, 0.5005},   {"flip", 300, kN, kXScale, 0.001},
        {"flip", 900, kN, kX, 360},           {"downFlip", 0, kN, kX, 720},
        {"downFlip", 300, kO, kXScale, 0.85}, {"downFlip", 1500, kN, kX, 468},
        {"downFlip", 2100, kN, kY, 67.5},
    };
    std::string from = "a";
    show(from);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " at " + std::to_string(c.ms));
        const std::string to = from == "a" ? "b" : "a";
        // No arguments are given, so each effect runs with its defaults.
        sc().changeScene(to, c.effect);
        runMs(c.ms);
        const eng::Group& v = c.view == kN ? N() : O();
        const double got = c.prop == kX ? v.x
                         : c.prop == kY ? v.y
                         : c.prop == kXScale ? v.xScale
                         : c.prop == kAlpha ? v.alpha
                                            : v.rotation;
        EXPECT_NEAR(got, c.value, 1e-6);
        // This outlasts the longest effect, 5600 ms, so the next row finds the lock free and the
        // views at rest.
        runMs(6000);
        ASSERT_EQ(busy(), 0);
        from = to;
    }
}

// Scaling a view moves its points away from the origin, so the view must be shifted to make up for
// it: a point at x 300 needs a shift of 300 - 300 * 2 = -300 at scale 2.
TEST_F(ScenarchTest, ZoomAndFadeKeepsTheTappedPointInPlace) {
    for (const auto& [px, py] : {std::pair{300.0, 200.0}, std::pair{480.0, 320.0}, std::pair{0.0, 0.0}}) {
        SCOPED_TRACE(std::to_string(px) + "," + std::to_string(py));
        show(sc().currentName() == "a" ? "b" : "a");
        const eng::Vec2 before = O().localToContent(px, py);
        sc().changeScene(sc().currentName() == "a" ? "b" : "a", "zoomAndFade", EffectArgs::point(px, py));
        // The samples fall after 24, 48 and 59 frames. The fade swaps on the 60th, so the last one
        // sees the old view at nearly full zoom.
        for (double ms : {400.0, 400.0, 183.0}) {
            runMs(ms);
            const eng::Vec2 now = O().localToContent(px, py);
            EXPECT_NEAR(now.x, before.x, 1e-9);
            EXPECT_NEAR(now.y, before.y, 1e-9);
        }
        EXPECT_GT(O().xScale, 1.9);
        // The origin itself does not move when scaled, so here the view must not be shifted at
        // all.
        if (px == 0 && py == 0) {
            EXPECT_EQ(O().x, 0);
            EXPECT_EQ(O().y, 0);
        }
        runMs(100);
        ASSERT_EQ(busy(), 0);
    }
}

TEST_F(ScenarchTest, RefusedRequestsChangeNothing) {
    show("a");
    // These values are taken first, as an accepted request may change the return scene, the resume
    // scene and the saved file. A refused one may touch none of them.
    const int filesBefore = writes();
    const std::string returnBefore = sh.state.wx.returnScene;
    const shell::Value resumeBefore = sh.state.userSettings[shell::slot::wxResumeScene];

    // The scene already shown, in any case: nothing to report.
    sc().changeScene("A", "fade");
    EXPECT_EQ(busy(), 0);
    EXPECT_TRUE(sh.debugMessages().empty());
    // Any holder of the lock; the drop is reported, as callers never ask while busy.
    sh.state.hold();
    sc().changeScene("foyer", "fade");
    EXPECT_EQ(busy(), 1);
    ASSERT_FALSE(sh.debugMessages().empty());
    EXPECT_EQ(sh.debugMessages().back(), "scene 'foyer' refused: busy is 1");
    sh.state.release();
    // A name no scene answers to, even with the lock free.
    sc().changeScene("nowhere", "fade");
    EXPECT_EQ(busy(), 0);
    ASSERT_FALSE(sh.debugMessages().empty());
    EXPECT_EQ(sh.debugMessages().back(), "scene 'nowhere' is not registered");
    // ...and refused before the lock test, so it is reported even while busy.
    sh.state.hold();
    sc().changeScene("elsewhere");
    EXPECT_EQ(sh.debugMessages().back(), "scene 'elsewhere' is not registered");
    sh.state.release();

    // Two seconds of frames show that no refused request was merely put off until later.
    engine->step(120);
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(shownName(), "a");
    EXPECT_EQ(sc().currentName(), "a");
    EXPECT_EQ(N().numChildren(), 0);
    EXPECT_EQ(writes(), filesBefore);
    EXPECT_EQ(sh.state.wx.returnScene, returnBefore);
    EXPECT_EQ(sh.state.userSettings[shell::slot::wxResumeScene], resumeBefore);
    EXPECT_TRUE(log.calls.empty());

    // While an effect runs, its own incoming scene counts as the scene shown.
    sc().changeScene("foyer", "fade");
    runMs(500);
    // Taken after the request for the foyer was accepted, which saved the resume scene. The two
    // requests that follow must not save again.
    const int during = writes();
    sc().changeScene("Foyer", "slideRight");
    sc().changeScene("b", "slideRight");
    EXPECT_EQ(busy(), 1);
    EXPECT_EQ(writes(), during);
    // The fade ends exactly 1000 ms after it began, so the refused requests neither restarted nor
    // lengthened it.
    runMs(500);
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(shownName(), "foyer");
}

// The scene's name decides what is remembered and which HUD calls are made. A resume scene is also
// a return scene, and only a resume scene is written to the file. The map and the hints are
// neither, so the way back to the place before them is kept.
TEST_F(ScenarchTest, ReturnResumeAndCloseUpRules) {
    struct Case {
        const char* name;
        const char* game;
        bool isReturn, isResume, closeUp;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> tidy = {"clearText", "lowerInventory"};
    // The argument is a copy, so the fixed closing calls can be added to it. They come last in
    // each row's expected list.
    auto with = [&](std::vector<std::string> first) {
        first.insert(first.end(), tidy.begin(), tidy.end());
        return first;
    };
    const Case cases[] = {
        {"foyer", "wx", true, true, false, with({"hideBackButton"})},
        {"mainmenu", "wx", true, false, false, with({"hideBackButton"})},
        {"wx_title", "wx", true, false, false, with({"hideBackButton"})},
        {"wx_map", "wx", false, false, false, with({"hideBackButton", "clearWeather"})},
        {"hints", "qz", false, false, false, with({"hideBackButton", "clearWeather"})},
        {"vh_intro1", "vh", true, true, false, with({"hideBackButton"})},
        {"endgame1", "qz", true, true, false, with({"hideBackButton"})},
        {"vh_ending", "vh", true, false, false, with({"hideBackButton", "changeHUDfromGameToMenu"})},
        {"ending1", "qz", true, false, false, with({"hideBackButton"})},
        {"wx_credits2", "wx", true, false, false, with({"hideBackButton"})},
        {"closeup_altar", "qz", true, false, true, with({"showBackButton"})},
        {"vh_closeup_owl", "vh", true, false, true, tidy},
        {"vh_closeup_easteregg", "vh", true, false, true, with({"showBackButton"})},
        {"vdk", "wx", true, false, false, with({"hideBackButton"})},
    };
    show("a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The return scene is kept for each game, and the resume scene has a slot counted from
        // that game's base, so the current game must be set before the request.
        sh.state.currentGame = c.game;
        shell::GameState& g = sh.state.game(c.game);
        const int resumeSlot = sh.state.settingsBase(c.game) + shell::slot::resume;
        // The marker text tells a value that was left alone from one that was written.
        g.returnScene = "before";
        sh.state.userSettings[resumeSlot] = shell::Value("before");
        // The flag starts out wrong on purpose, so the right value afterwards can only come from
        // the request.
        sh.state.isCloseUp = !c.closeUp;
        const int filesBefore = writes();
        log.calls.clear();

        sc().changeScene(c.name, "fade");
        EXPECT_EQ(g.returnScene, c.isReturn ? c.name : "before");
        EXPECT_EQ(sh.state.userSettings[resumeSlot].text(), c.isResume ? c.name : "before");
        EXPECT_EQ(writes(), filesBefore + (c.isResume ? 1 : 0));
        if (c.isResume) {
            // The settings in memory were checked above. This shows that the name also reached the
            // saved text.
            const std::string saved = engine->documents().readText("userdata.txt").value_or("");
            EXPECT_NE(saved.find(c.name), std::string::npos);
        }
        EXPECT_EQ(sh.state.isCloseUp, c.closeUp);
        EXPECT_EQ(log.calls, c.calls);
        // The incoming scene is built after the state it depends on.
        auto* probe = dynamic_cast<Probe*>(N().child(0));
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->sawCloseUp, c.closeUp);
        EXPECT_EQ(probe->sawReturnScene, g.returnScene);
        runMs(1000);
        ASSERT_EQ(busy(), 0);
    }
}

TEST_F(ScenarchTest, FadeToColourPicksItsColour) {
    struct Case {
        const char* label;
        EffectArgs args;
        double r, g, b;
    };
    // Filled in by hand, because the two factories used here give two or three numbers and this
    // case needs just one.
    EffectArgs one;
    one.hasNumbers = true;
    one.numbers = 1;
    one.a = 1;
    // Colour names are matched in any case. A missing or unknown name gives black, and so do fewer
    // than three numbers, even when those given are all 1.
    const Case cases[] = {
        {"white", EffectArgs::named("white"), 1, 1, 1}, {"White", EffectArgs::named("White"), 1, 1, 1},
        {"WHITE", EffectArgs::named("WHITE"), 1, 1, 1}, {"pink", EffectArgs::named("pink"), 1, 0, 1},
        {"Yellow", EffectArgs::named("Yellow"), 1, 1, 0}, {"BLACK", EffectArgs::named("BLACK"), 0, 0, 0},
        {"none", EffectArgs{}, 0, 0, 0},                {"purple", EffectArgs::named("purple"), 0, 0, 0},
        {"1,1,1", EffectArgs::rgb(1, 1, 1), 1, 1, 1},  {"0.2,0.4,0.6", EffectArgs::rgb(0.2, 0.4, 0.6), 0.2, 0.4, 0.6},
        {"two numbers", EffectArgs::point(1, 1), 0, 0, 0}, {"one number", one, 0, 0, 0},
    };
    show("a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sc().changeScene(sc().currentName() == "a" ? "b" : "a", "fadetocolor", c.args);
        // The sheet is there as soon as the request returns, so its colour and size can be read
        // before any frame.
        ASSERT_EQ(sc().effectView()->numChildren(), 1);
        const eng::DisplayObject& sheet = *sc().effectView()->child(0);
        EXPECT_EQ(sheet.fill.r, c.r);
        EXPECT_EQ(sheet.fill.g, c.g);
        EXPECT_EQ(sheet.fill.b, c.b);
        EXPECT_EQ(sheet.fill.a, 1);
        // Three times the content area, centred on the stage.
        EXPECT_EQ(sheet.x, 480);
        EXPECT_EQ(sheet.y, 320);
        EXPECT_EQ(sheet.width(), 3 * 1440);
        EXPECT_EQ(sheet.height(), 3 * 900);
        // The sheet takes 600 ms to cover the screen and 600 to clear, so it is gone just as the
        // next case begins.
        runMs(1200);
        ASSERT_EQ(sc().effectView()->numChildren(), 0);
    }
}

// The swap is hidden behind the full sheet at 600 ms and frees the lock, while the sheet needs
// another 600 ms to fade. A second change may therefore start while the first sheet is still
// there.
TEST_F(ScenarchTest, FadeToColourSheetOutlivesTheSwap) {
    show("a");
    sc().changeScene("b", "fadetocolor", EffectArgs::named("white"));
    eng::Group& fx = *sc().effectView();
    runMs(300);
    EXPECT_NEAR(fx.child(0)->alpha, 0.5, 1e-9);
    // The incoming scene stays invisible under the half-covered screen. It may appear only at the
    // swap.
    EXPECT_EQ(N().alpha, 0);
    runMs(300);
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(shownName(), "b");
    EXPECT_EQ(fx.child(0)->alpha, 1);

    // 700 ms in: the new scene takes requests while the first sheet still fades.
    runMs(100);
    sc().changeScene("a", "fadetocolor");
    EXPECT_EQ(busy(), 1);
    ASSERT_EQ(fx.numChildren(), 2);
    eng::DisplayObject* first = fx.child(0);
    runMs(200);
    // It is 900 ms since the first request, halfway through the first sheet's fade from 600 to
    // 1200.
    EXPECT_NEAR(first->alpha, 0.5, 1e-9);
    EXPECT_EQ(fx.numChildren(), 2);
    runMs(300);
    // The first sheet has gone; the second carries the swap.
    ASSERT_EQ(fx.numChildren(), 1);
    // The first sheet was white and the second is black by default, so a red value of 0 shows
    // which of the two is left. The pointer to the first is no longer valid here.
    EXPECT_EQ(fx.child(0)->fill.r, 0);
    EXPECT_EQ(busy(), 1);
    runMs(100);
    // The second request came at 700 ms, so its swap falls at 1300.
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(shownName(), "a");
    runMs(600);
    EXPECT_EQ(fx.numChildren(), 0);
}

TEST_F(ScenarchTest, PopUpOpensAndClosesUnderTheLock) {
    show("closeup_altar");
    eng::Group& pop = *sc().invPopUpView();
    // The lock, the name in the state, the hidden back button and the content are all in place
    // before the first frame. Only opacity and size change over time.
    sc().showInventoryPop("inventorypop_1");
    EXPECT_EQ(busy(), 1);
    EXPECT_EQ(sh.state.currentInventoryPop, "inventorypop_1");
    EXPECT_EQ(log.calls, std::vector<std::string>{"hideBackButton"});
    ASSERT_EQ(pop.numChildren(), 1);
    EXPECT_EQ(pop.child(0)->name, "inventorypop_1");
    EXPECT_EQ(pop.x, 480);
    EXPECT_EQ(pop.y, 320);
    EXPECT_EQ(pop.xScale, 0.8);
    EXPECT_EQ(pop.alpha, 0);
    runMs(400);
    // The fade-in is over after 400 ms, but the growth from 0.8 to 1 keeps the lock until 1500.
    EXPECT_EQ(pop.alpha, 1);
    engine->step(framesFor(1100) - 1);
    EXPECT_EQ(busy(), 1);
    engine->step();
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(pop.xScale, 1);
    EXPECT_EQ(pop.yScale, 1);

    // The same pop-up, in any case, is left alone.
    eng::DisplayObject* content = pop.child(0);
    log.calls.clear();
    sc().showInventoryPop("INVENTORYPOP_1");
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(pop.child(0), content);
    EXPECT_TRUE(log.calls.empty());

    // An unknown one is refused.
    sc().showInventoryPop("inventorypop_99");
    // An unknown name is refused before anything is closed, so the pop-up already open survives
    // it.
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(sh.debugMessages().back(), "pop-up 'inventorypop_99' is not registered");
    EXPECT_EQ(sh.state.currentInventoryPop, "inventorypop_1");
    EXPECT_EQ(pop.child(0), content);

    sc().hideInventoryPop();
    EXPECT_EQ(busy(), 1);
    // The name is cleared at once, while the content stays for the 400 ms of the fade and is
    // removed on its last frame, together with the hold.
    EXPECT_EQ(sh.state.currentInventoryPop, "");
    engine->step(framesFor(400) - 1);
    EXPECT_EQ(busy(), 1);
    EXPECT_EQ(pop.numChildren(), 1);
    engine->step();
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(pop.numChildren(), 0);
    // The scene below is a close-up, so the back button that was hidden on opening is brought
    // back.
    EXPECT_EQ(log.calls, std::vector<std::string>{"showBackButton"});
}

TEST_F(ScenarchTest, PopUpReplacesAnOpenOne) {
    show("closeup_altar");
    eng::Group& pop = *sc().invPopUpView();
    sc().showInventoryPop("inventorypop_1");
    runMs(1500);
    ASSERT_EQ(busy(), 0);
    log.calls.clear();

    sc().showInventoryPop("inventorypop_2");
    EXPECT_EQ(busy(), 1);
    ASSERT_EQ(pop.numChildren(), 1);
    EXPECT_EQ(pop.child(0)->name, "inventorypop_2");
    // A replacement is seen at once and does not fade in from nothing, though it grows from 0.8
    // like the first. The old content is gone before the new one stands.
    EXPECT_EQ(pop.alpha, 1);
    EXPECT_EQ(pop.xScale, 0.8);
    // Closing the old pop-up shows the button and opening the new one hides it, in that order, so
    // it ends up hidden.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"showBackButton", "hideBackButton"}));
    engine->step(framesFor(1500) - 1);
    EXPECT_EQ(busy(), 1);
    engine->step();
    EXPECT_EQ(busy(), 0);
}

// A pop-up motion still running when another starts: every hold is released once, and the
// earlier motion neither undoes nor removes the later pop-up.
TEST_F(ScenarchTest, PopUpMotionsInterruptedMidway) {
    show("a");
    eng::Group& pop = *sc().invPopUpView();

    // Replaced while still opening.
    sc().showInventoryPop("inventorypop_1");
    runMs(300);
    sc().showInventoryPop("inventorypop_2");
    // The count is 1 and not 2: the hold of the interrupted opening was given back when the second
    // began. The full 1500 ms then run from the second request.
    EXPECT_EQ(busy(), 1);
    engine->step(framesFor(1500) - 1);
    EXPECT_EQ(busy(), 1);
    engine->step();
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(pop.xScale, 1);

    // Closed while still opening: the opening does not bring it back.
    sc().hideInventoryPop();
    runMs(400);
    sc().showInventoryPop("inventorypop_1");
    runMs(300);
    sc().hideInventoryPop();
    // The interrupted opening would have run for another 1200 ms, but the lock follows the closing
    // alone and is free after 400.
    EXPECT_EQ(busy(), 1);
    runMs(400);
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(pop.numChildren(), 0);
    // This passes the moment when the stopped opening would have ended, where a late step could
    // show the view again or lower the count below zero.
    runMs(1500);
    EXPECT_EQ(pop.alpha, 0);
    EXPECT_EQ(busy(), 0);

    // Opened while the last one still fades out: the old fade does not empty the new one.
    sc().showInventoryPop("inventorypop_1");
    runMs(1500);
    sc().hideInventoryPop();
    // Halfway through the 400 ms fade. If the old fade still ended, it would empty the view 200 ms
    // into the new opening.
    runMs(200);
    sc().showInventoryPop("inventorypop_2");
    EXPECT_EQ(busy(), 1);
    runMs(1500);
    EXPECT_EQ(busy(), 0);
    ASSERT_EQ(pop.numChildren(), 1);
    EXPECT_EQ(pop.child(0)->name, "inventorypop_2");
    EXPECT_EQ(pop.alpha, 1);
}

// The swap empties the pop-up view under an opening pop-up: the opening still ends and lowers
// its own hold.
TEST_F(ScenarchTest, SwapDuringPopUpOpeningReleasesBothHolds) {
    show("a");
    sc().changeScene("b", "fade");
    runMs(100);
    sc().showInventoryPop("inventorypop_1");
    // Unlike a scene change, a pop-up is not refused while the lock is held, so the fade and the
    // opening each add a hold.
    EXPECT_EQ(busy(), 2);
    runMs(900);
    EXPECT_EQ(shownName(), "b");
    EXPECT_EQ(sc().invPopUpView()->numChildren(), 0);
    EXPECT_EQ(sh.state.currentInventoryPop, "inventorypop_1");
    // The fade ends 1000 ms after its start and gives back one hold. The pop-up began 100 ms later
    // and ends at 1600, so the second hold remains until then.
    EXPECT_EQ(busy(), 1);
    runMs(600);
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(sc().invPopUpView()->xScale, 1);
}

// The manager and its views go before the effect ends: nothing left running touches them, and
// the lock is not left raised by the motions that died with them.
TEST(ScenarchLifetime, TakingTheViewsDownMidEffectIsSafe) {
    // The fixture is not used here because the shell must be destroyed while the engine lives on.
    // The root group belongs to the engine's stage and outlives the shell too.
    auto engine = eng::makeHeadlessEngine();
    eng::Group* root = eng::newGroup(engine->stage());
    {
        shell::Shell sh(*engine);
        sh.state.deviceWidth = 1440;
        sh.state.deviceHeight = 900;
        for (const char* n : {"a", "b", "inventorypop_1"})
            sh.registry.add(n, shell::SceneRole::Test, "wx",
                            [n](shell::Shell& s) { return std::make_unique<Probe>(s, n); });
        sh.scenarch.load(*root);
        sh.scenarch.changeScene("a");
        engine->step();
        sh.scenarch.changeScene("b", "fadetocolor");
        sh.scenarch.showInventoryPop("inventorypop_1");
        engine->step(10);
        // One hold is for the colour fade and one for the pop-up, both still running after 10
        // frames.
        ASSERT_EQ(sh.state.busy, 2);
        // Loading again replaces the stack and gives up the holds of the old one.
        sh.scenarch.load(*root);
        EXPECT_EQ(sh.state.busy, 0);
        // One child shows that the old stack was taken out, not left beside the new one.
        EXPECT_EQ(root->numChildren(), 1);
        // New motions are started so that the end of this block takes the shell down in the middle
        // of them.
        sh.scenarch.changeScene("a", "zoomAndRotate");
        sh.scenarch.showInventoryPop("inventorypop_1");
        engine->step(10);
    }
    EXPECT_EQ(root->numChildren(), 0);
    // The longest effect takes 336 frames, so within 400 each motion that was left behind would
    // have reached its end and touched views that are gone.
    engine->step(400);
    // No motion and no timer may be left: the ones of the views must be cancelled with them, not
    // just run out unseen.
    EXPECT_EQ(engine->transitions().count(), 0);
    EXPECT_EQ(engine->timers().count(), 0);
}

}  // namespace
