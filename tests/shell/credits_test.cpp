// The credits' endless roll and their only way out, and the hidden close-ups entered from the
// locations that hold their spots (stand-ins here), with the journal page they unlock once.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/shell.h"
#include "screen_taps.h"

namespace {

// Length of one engine step in ms; probes at a boundary add two of these so the step that crosses
// it has surely run.
constexpr double kFrame = eng::Engine::kFrameMs;

// An empty scene that carries only a name, which is what current() reads to tell where the shell
// has landed.
class StandIn : public shell::Scene {
public:
    StandIn(shell::Shell& sh, const std::string& n) : Scene(sh) { name = n; }
};

// A location holding a hidden spot of 120 by 120 that opens `target` with "fade".
class SpotLocation : public shell::Scene {
public:
    SpotLocation(shell::Shell& sh, const std::string& n, const std::string& target) : Scene(sh) {
        name = n;
        eng::RectShape* spot = eng::newRect(*this, 330, 110, 120, 120);
        spot->name = "spot";
        spot->alpha = 0;
        spot->isHitTestable = true;
        // The target is captured by value because the constructor's reference parameter is gone by
        // the time a touch arrives. Touches during a scene change are dropped through the busy
        // check, so one tap cannot start two changes.
        spot->onTouch = [this, target](eng::TouchEvent& e) {
            if (e.phase == eng::TouchPhase::Began && shell().state.busy == 0) shell().changeScene(target, "fade");
            return false;
        };
    }
};

class Credits : public ::testing::Test {
protected:
    Credits() {
        engine = eng::makeHeadlessEngine();
        dev().known.emplace_back("sfx_journalentry.wav", 500);
        dev().known.emplace_back("sfx_button.wav", 100);
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        sh->registry.add("options", shell::SceneRole::Front, "",
                         [](shell::Shell& s) { return std::make_unique<StandIn>(s, "options"); });
        engine->step();
    }
    // Picks the language before the game is entered, at the game's own base plus the slot offset.
    // The clock origin t0 is taken right after changeScene, so every runTo time counts from the
    // start of the transition. A failed assertion leaves only this helper, not the calling test.
    void enter(const std::string& game, const std::string& scene, const std::string& effect,
               const std::string& lang = "en") {
        shell::ShellState& st = sh->state;
        st.userSettings[st.settingsBase(game) + shell::slot::language] = shell::Value(lang);
        sh->enterGame(game);
        ASSERT_EQ(st.busy, 0);
        sh->changeScene(scene, effect);
        t0 = engine->now();
    }
    // Steps to the first frame at or past t ms after t0. The small epsilon keeps rounding in the
    // summed frame times from costing an extra step. It only moves forward: a time already passed
    // does nothing, so calls must come in ascending order.
    void runTo(double t) {
        while (engine->now() + 1e-6 < t0 + t) engine->step();
    }
    void settle() {
        // The cap turns a hold that is never released into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 1200 && sh->state.busy > 0; ++i) engine->step();
        ASSERT_EQ(sh->state.busy, 0);
    }
    void tapDesign(double x, double y) { taps::tapDesign(*harness, *sh, x, y); }
    eng::DisplayObject* find(const std::string& name) { return engine->stage().find(name); }
    // Throws with the name instead of handing back null, so a missing object fails the test with a
    // readable message and callers can use the result directly.
    eng::DisplayObject& get(const std::string& name) {
        eng::DisplayObject* o = find(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    std::string current() const {
        shell::Scene* s = sh->scenarch.currentScene();
        return s ? s->name : "";
    }
    eng::RecordingAudioDevice& dev() { return dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device()); }
    // Counts over the whole recording since the engine was made, so tests compare against an
    // earlier count.
    int plays(const std::string& file) {
        int n = 0;
        for (const auto& c : dev().callsOf("play"))
            if (c.file.find(file) != std::string::npos) ++n;
        return n;
    }

    // Declared first and so destroyed last: the shell and the harness are both built on this
    // engine.
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
    double t0 = 0;
};

TEST_F(Credits, RollNeverStopsAndRestartsLowOnTheStage) {
    enter("wx", "wx_credits2", "fade");
    // The picture's top edge: rests until 1000, rolls to -1712 by 45000, rests 2 s, leaves by
    // 54200; then every pass from 480: -1712 after 44 s, -2048 after 53.2 s.
    const struct {
        // Midpoints check that the motion is even: 23000 is 22000 ms into the 44000 ms roll, half
        // of -1712, so -856; 50600 is halfway from -1712 to -2048, so -1880; 76200 is halfway from
        // 480 to -1712, so -616. Resting positions must match exactly, while moving ones get a few
        // units for frame timing.
        double t, y, tol;
    } probes[] = {
        {990, 0, 0},           {23000, -856, 2},      {45000 + 2 * kFrame, -1712, 0}, {46990, -1712, 0},
        {50600, -1880, 3},     {54200 + 2 * kFrame, 480, 3},                          {76200, -616, 3},
        {98200 + 2 * kFrame, -1712, 0},                {107400 + 2 * kFrame, 480, 3},
    };
    for (const auto& p : probes) {
        runTo(p.t);
        EXPECT_NEAR(get("wx_credits_picture").y, p.y, p.tol) << "t " << p.t;
    }
    EXPECT_EQ(current(), "wx_credits2");
    EXPECT_EQ(sh->state.currentSongList, (std::vector<int>{1}));
}

TEST_F(Credits, OptionsIsTheOnlyWayOutAndEndsAPendingRoll) {
    // After an ending: black cover, swap at 600 ms.
    enter("qz", "qz_credits2", "fadetocolor");
    // Still under the cover with the lock held, so the tap below must neither light the button nor
    // leave the credits.
    runTo(300);
    ASSERT_GT(sh->state.busy, 0);
    tapDesign(480, 580 + sh->state.yShift);
    // Late enough for the swap at 600 to be done, early enough that the roll is still pending when
    // the button is tapped.
    runTo(700);
    EXPECT_EQ(sh->scenarch.currentName(), "qz_credits2");
    EXPECT_FALSE(get("qz_credits2_options_over").isVisible);

    const int clicks = plays("sfx_button");
    ASSERT_TRUE(harness->tapName("qz_credits2_options"));
    EXPECT_EQ(plays("sfx_button"), clicks + 1);
    EXPECT_TRUE(get("qz_credits2_options_over").isVisible);
    EXPECT_EQ(sh->scenarch.currentName(), "options");
    // The credits slide out past the moment the roll would have begun; it never does.
    runTo(1100);
    // Also shows that the outgoing scene still exists here, since get throws otherwise; after
    // settling it must be gone.
    EXPECT_EQ(get("qz_credits_picture").y, 0);
    settle();
    EXPECT_EQ(current(), "options");
    EXPECT_EQ(find("qz_credits_picture"), nullptr);
    // Time for any timer left over from the removed credits to show itself.
    engine->runFor(3000);
    EXPECT_EQ(current(), "options");
    EXPECT_EQ(sh->state.currentSongList, (std::vector<int>{5}));
}

TEST_F(Credits, BracketedOptionsLabelOutsideEnglish) {
    const struct {
        const char* game;
        const char* lang;
        const char* label;  // nullptr: none
    } cases[] = {{"wx", "en", nullptr}, {"vh", "en", nullptr}, {"wx", "de", "(Optionen)"}, {"vh", "ja", "(オプション)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " " + c.lang);
        const std::string g = c.game;
        enter(g, g + "_credits2", "fade", c.lang);
        settle();
        eng::DisplayObject* o = find(g + "_credits_label");
        if (!c.label) {
            EXPECT_EQ(o, nullptr);
        } else {
            ASSERT_NE(o, nullptr);
            // Checked before the static_cast below, which does no check of its own.
            ASSERT_EQ(o->kind(), eng::Kind::Text);
            EXPECT_EQ(static_cast<eng::Text*>(o)->text(), c.label);
            // Left edge 5 right of the button, top level with 560 + yShift.
            const eng::Rect box = o->localBounds();
            const eng::DisplayObject& button = get(g + "_credits2_options");
            // The button's x is its centre, so half the width gives its right edge. Adding the
            // label's local bounds to its position gives its true edge whatever its anchor.
            EXPECT_DOUBLE_EQ(o->x + box.x, button.x + button.width() / 2 + 5);
            EXPECT_DOUBLE_EQ(o->y + box.y, 560 + sh->state.yShift);
        }
        // Back to the menu for the next case.
        sh->changeScene("mainmenu");
        settle();
    }
}

TEST_F(Credits, HiddenCloseUpUnlocksItsPageOnce) {
    const struct {
        const char* game;
        const char* location;
        const char* key;
    } cases[] = {{"wx", "study", "page6"}, {"qz", "building3", "page8"}, {"vh", "vh_mountain3", "page11"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        const std::string g = c.game, loc = c.location, egg = g + "_closeup_easteregg";
        sh->registry.add(loc, shell::SceneRole::Location, g,
                         [loc, egg](shell::Shell& s) { return std::make_unique<SpotLocation>(s, loc, egg); });
        sh->enterGame(g);
        sh->changeScene(loc);
        settle();
        // A reference, so the pages unlocked during the visits show up in it without fetching the
        // state again.
        shell::GameState& game = sh->state.game(g);
        ASSERT_TRUE(game.unlockedJournalPages.empty());

        // The first visit adds the page and plays the note; the second finds it already unlocked,
        // so there is no sound and the list keeps its single entry.
        for (int visit = 1; visit <= 2; ++visit) {
            SCOPED_TRACE(visit);
            const int notes = plays("sfx_journalentry");
            tapDesign(330, 110);
            EXPECT_EQ(sh->scenarch.currentName(), egg);
            EXPECT_TRUE(sh->state.isCloseUp);
            EXPECT_EQ(plays("sfx_journalentry"), notes + (visit == 1 ? 1 : 0));
            EXPECT_EQ(game.unlockedJournalPages, (std::vector<std::string>{c.key}));
            // A tap started this change, not enter, so the origin is reset by hand.
            t0 = engine->now();
            runTo(1000 + 2 * kFrame);
            // The fade alone ends at 1000 ms; the note's animation holds the lock longer.
            EXPECT_EQ(sh->state.busy > 0, visit == 1);
            settle();
            EXPECT_EQ(current(), egg);
            ASSERT_NE(find(g + "_easteregg"), nullptr);

            // The back button returns to the location the close-up was entered from.
            engine->runFor(1000);
            ASSERT_TRUE(harness->tapName("hud_back")) << harness->error();
            settle();
            EXPECT_EQ(current(), loc);
        }
        sh->changeScene("mainmenu");
        settle();
    }
}

}  // namespace
