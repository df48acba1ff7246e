// The three introductory stories, tapped through their continue buttons from the first scene to
// the hand-over to the game's first location (stand-ins here): tap gates, the per-language
// pictures and label, the started flag saved before the change, the HUD's game mode and music.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/engine.h"
#include "frontend/story_scenes.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/hud.h"
#include "shell/shell.h"
#include "shell/text.h"
#include "screen_taps.h"

namespace {

// Drives the three introductory stories frame by frame on a headless engine with a recording audio
// device, and checks what is on screen, in the state and in the saved settings. The fixture
// registers message tables and plain locations, then its helpers enter a game, open a scene, step
// the clock and tap. Times are measured from builtAt or from a local tapped, so a test must take
// that origin again after each change of scene or page it wants to time. find() and button() look
// at the incoming scene first, which lets the same calls work during a transition.
class Location : public shell::Scene {
public:
    explicit Location(shell::Shell& sh) : Scene(sh) { eng::newRect(*this, 480, 320, 1440, 726); }
};

// A message table whose rows read "<game> row N", so captions can be told apart.
shell::TextTable messages(const std::string& game, const std::string& code, int rows) {
    shell::TextTable t;
    t.name = shell::tableName(shell::TextFamily::Messages, game, code);
    t.flagged = true;
    // Rows are numbered from 1 in the text but sit at index i - 1, so a caption reading "qz row
    // 159" shows that the scene took the 159th row.
    for (int i = 1; i <= rows; ++i) t.rows.push_back({0, game + " row " + std::to_string(i)});
    return t;
}

class Stories : public ::testing::Test {
protected:
    Stories() {
        for (const char* code : {"en", "fr"}) {
            // The tests compare captions with rows 159 and 160 of qz and 154 to 156 of vh, so
            // these tables must reach at least that far.
            shell::registerTableForTests(messages("qz", code, 166));
            shell::registerTableForTests(messages("vh", code, 163));
        }
        engine = eng::makeHeadlessEngine();
        // The reference form of the cast throws if the headless engine's device is not the
        // recording one, instead of going on with a null pointer.
        auto& audio = dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device());
        for (const char* sound : {"sfx_button", "sfx_inv_open", "sfx_inv_close", "sfx_takeitem", "sfx_note",
                                  "sfx_introstone", "sfx_vh_box_crash"})
            audio.known.emplace_back(std::string(sound) + ".wav", 100);
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        for (const char* name : {"frontofhouse", "frontgate", "vh_intro1"})
            sh->registry.add(name, shell::SceneRole::Test, "",
                             [](shell::Shell& s) { return std::make_unique<Location>(s); });
        harness = std::make_unique<eng::Harness>(*engine);
        settle();
    }
    // Tables are registered through free functions and outlive the fixture, so they are cleared
    // here to keep them out of later tests.
    ~Stories() override { shell::clearTablesForTests(); }

    // As the game menu's Start leaves it: the game entered in its language, the HUD in menu mode.
    void enter(const std::string& game, const std::string& language) {
        // Each game has its own block of settings; the base plus a slot offset reaches it.
        // Language and the started flag are written before enterGame so that the game is entered
        // with them. Resetting the flag matters where one test enters the same game repeatedly.
        const int base = sh->state.settingsBase(game);
        sh->state.userSettings[base + shell::slot::language] = shell::Value(language);
        sh->state.userSettings[base + shell::slot::started] = shell::Value(false);
        sh->enterGame(game);
        sh->hud().changeHUDfromGameToMenu();
    }
    void start(const std::string& scene, const std::string& effect) {
        sh->changeScene(scene, effect);
        // The origin for the scene's timings is read right after changeScene returns. The ASSERT
        // below leaves only this helper, so a failed start does not end the calling test by
        // itself.
        builtAt = engine->now();
        ASSERT_EQ(sh->scenarch.currentName(), scene);
    }
    void settle() {
        // The frame limit keeps a lock that is not released from hanging the test; the loop then
        // ends without reporting anything.
        for (int i = 0; i < 600 && sh->state.busy > 0; ++i) engine->step();
    }
    // Stops on the first frame at or after t. The small tolerance keeps rounding in the summed
    // frame times from costing one frame more.
    void runTo(double t) {
        while (engine->now() + 1e-6 < t) engine->step();
    }
    // The condition is tested before any stepping, so one that already holds uses no time. The
    // limit is in engine time, not real time.
    bool runUntil(const std::function<bool()>& done, double maxMs = 10000) {
        const double until = engine->now() + maxMs;
        while (!done()) {
            if (engine->now() > until) return false;
            engine->step();
        }
        return true;
    }
    // During a change the incoming scene is the first child of the next view and wins over the
    // current one. The result is null when the name is not found or there is no scene at all.
    eng::DisplayObject* find(const std::string& name) {
        shell::Scene* s = sh->scenarch.currentScene();
        eng::Group* next = sh->scenarch.nextView();
        if (next && next->numChildren() > 0) return static_cast<eng::Group*>(next->child(0))->find(name);
        return s ? s->find(name) : nullptr;
    }
    // The continue button of the story find() looks in.
    std::string button() {
        eng::Group* next = sh->scenarch.nextView();
        if (next && next->numChildren() > 0) return next->child(0)->name + "_continue";
        return sh->scenarch.currentName() + "_continue";
    }
    double alphaOf(const std::string& name) {
        eng::DisplayObject* o = find(name);
        // A missing object gives -1, which equals neither 0 nor 1, so a comparison fails instead
        // of dereferencing null.
        return o ? o->alpha : -1;
    }
    // Wait for the whole button, then tap it.
    void tapContinue() {
        // Both conditions are needed: a whole button may still be shown while the shell is busy. A
        // fade that has not ended leaves alpha below 1.
        ASSERT_TRUE(runUntil([&] { return sh->state.busy == 0 && alphaOf(button()) == 1; }));
        ASSERT_TRUE(harness->tapName(button()));
    }
    // A tap on the continue button's place, whatever it shows.
    void tapButtonPlace(double y = 570) { taps::tapDesign(*harness, *sh, 480, y); }
    bool startedFlag(int slot) { return sh->state.userSettings[slot].isTrue(); }
    std::string savedLine(int slot) {
        auto lines = engine->documents().readLines("userdata.txt");
        // Slots count from 1 and lines from index 0, so slot 5 is read at index 4. A missing or
        // too short file gives an empty string, which cannot pass for "true".
        return lines && static_cast<int>(lines->size()) >= slot ? (*lines)[slot - 1] : "";
    }
    // Times (from `since`) at which a sound file was played.
    std::vector<double> playedAt(const std::string& sound, double since) {
        std::vector<double> at;
        // The call log covers the whole test, so the lower bound drops plays from earlier scenes
        // or earlier rounds of a loop.
        for (const auto& c : harness->audioCalls())
            if (c.op == "play" && c.file.find(sound) != std::string::npos && c.time >= since) at.push_back(c.time - since);
        return at;
    }
    // The HUD is in game mode once its menu button stands shown.
    void expectGameMode() {
        // Gives the HUD's buttons time to reach their places before the positions are compared
        // exactly.
        engine->runFor(800);
        EXPECT_DOUBLE_EQ(sh->hudModule()->menuButton->y, sh->hudModule()->menuShownY());
        EXPECT_DOUBLE_EQ(sh->hudModule()->closeButton->y, sh->hudModule()->closeHiddenY());
    }

    // Members are destroyed in reverse order: the harness and then the shell go before the engine
    // they were built on. Keep the engine first.
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
    double builtAt = 0;
};

constexpr double kFrame = eng::Engine::kFrameMs;

struct WxCase {
    const char* slotCode;  // saved in slot 5
    const char* pictureCode;
    const char* label;     // "" when no label shows
};

TEST_F(Stories, GameOneRunsFromTheSpinningPictureToTheFrontOfTheHouse) {
    // The third case saves a code that is no language: the story must then use the English
    // pictures and show no label.
    const WxCase cases[] = {{"en", "en", ""}, {"fr", "fr", "(Continuer)"}, {"xx", "en", ""}};
    for (const WxCase& c : cases) {
        SCOPED_TRACE(c.slotCode);
        sh->changeScene("vdk");  // somewhere else, so the story can be entered again
        settle();
        enter("wx", c.slotCode);
        start("wx_story1", "");
        auto* picture = static_cast<eng::Image*>(find("story1_picture"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->path(), std::string("images_wx/story1_bg_") + c.pictureCode + ".jpg");
        // One frame past 2500 ms, so that the last step of the turn and the scaling has been
        // applied before the exact comparisons.
        runTo(builtAt + 2500 + kFrame);
        EXPECT_EQ(picture->rotation, 0);
        EXPECT_EQ(picture->xScale, 1);

        // Only the whole button takes a tap.
        runTo(builtAt + 3500);
        tapButtonPlace();
        EXPECT_EQ(sh->scenarch.currentName(), "wx_story1");
        tapContinue();
        EXPECT_EQ(sh->scenarch.currentName(), "wx_story2");

        settle();
        auto* letter = static_cast<eng::Image*>(find("story2_letter"));
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->path(), std::string("images_wx/story2_letter_") + c.pictureCode + ".jpg");
        tapContinue();
        // The tap helper has already advanced the clock when it returns, so the moment of the tap
        // is taken as two frames earlier. The checks below allow the same two frames of error.
        const double tapped = engine->now() - 2 * kFrame;
        auto* label = static_cast<eng::Text*>(find(button() + "_label"));
        if (*c.label) {
            EXPECT_EQ(label->text(), c.label);
        }
        // Untie, lid, take out, letter: each step starts when the one before has ended.
        ASSERT_TRUE(runUntil([&] { return alphaOf(button()) == 1; }));
        EXPECT_NEAR(engine->now() - tapped, 6700, 2 * kFrame);
        // at(0) throws when a sound was not played, so the test fails there rather than reading
        // past an empty list.
        const std::vector<double> sounds = {playedAt("sfx_inv_open", tapped).at(0),
                                            playedAt("sfx_inv_close", tapped).at(0),
                                            playedAt("sfx_takeitem", tapped).at(0), playedAt("sfx_note", tapped).at(0)};
        const double expected[] = {1000, 2000, 3500, 4700};
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(sounds[i], expected[i], 2 * kFrame) << i;
        EXPECT_EQ(alphaOf("story2_string"), 0);
        EXPECT_EQ(find("story2_lid")->x, 350);
        EXPECT_EQ(alphaOf("story2_letter"), 1);
        EXPECT_EQ(alphaOf(button() + "_label"), *c.label ? 1 : 0);
        // The label is read here in all three cases, so it must exist even where no text shows;
        // only its alpha tells the languages apart.
        EXPECT_EQ(label->fill.r, 0);  // black over the letter

        EXPECT_FALSE(startedFlag(shell::slot::wxGameStarted));
        tapContinue();
        ASSERT_TRUE(runUntil([&] { return sh->scenarch.currentName() == "frontofhouse"; }));
        EXPECT_TRUE(startedFlag(shell::slot::wxGameStarted));
        // Read from the document, not from the state: the flag must already be saved when the
        // first location appears.
        EXPECT_EQ(savedLine(shell::slot::wxGameStarted), "true");
        EXPECT_EQ(sh->state.currentSongList, std::vector<int>{4});
        expectGameMode();
    }
}

TEST_F(Stories, GameTwoRunsThroughItsThreeScenesToTheFrontGate) {
    enter("qz", "fr");
    start("qz_story1", "fadetocolor");
    EXPECT_EQ(sh->state.currentSongList, std::vector<int>{6});
    EXPECT_EQ(static_cast<eng::Text*>(find("qz_story_caption"))->text(), "qz row 159");
    // The first two scenes take a tap as soon as the button begins to fade in.
    runTo(builtAt + 3100);
    EXPECT_EQ(static_cast<eng::Text*>(find(button() + "_label"))->text(), "(Continuer)");
    tapButtonPlace();
    EXPECT_EQ(sh->scenarch.currentName(), "qz_story2");
    // The tap changed the scene without start(), so the origin is set again by hand. The taps at
    // 2900 and 3100 ms then enclose the start of the button's fade.
    builtAt = engine->now() - 2 * kFrame;
    runTo(builtAt + 2900);
    tapButtonPlace();
    EXPECT_EQ(sh->scenarch.currentName(), "qz_story2");
    EXPECT_EQ(static_cast<eng::Text*>(find("qz_story_caption"))->text(), "qz row 160");
    runTo(builtAt + 3100);
    tapButtonPlace();
    EXPECT_EQ(sh->scenarch.currentName(), "qz_story3");

    // The third only once the button is whole.
    builtAt = engine->now() - 2 * kFrame;
    runTo(builtAt + 3500);
    tapButtonPlace();
    EXPECT_EQ(alphaOf("qz_story3_caption1"), 1);
    tapContinue();
    const double tapped = engine->now() - 2 * kFrame;
    auto* stone = static_cast<eng::Sprite*>(find("qz_story3_stone"));
    // The stone must appear within one frame either side of 1000 ms after the tap: still hidden
    // just before, fully shown just after.
    runTo(tapped + 1000 - kFrame);
    EXPECT_EQ(stone->alpha, 0);
    runTo(tapped + 1000 + kFrame);
    EXPECT_EQ(stone->alpha, 1);
    EXPECT_TRUE(stone->isPlaying() || stone->frame() == 5);
    EXPECT_EQ(playedAt("sfx_introstone", tapped).size(), 1u);
    ASSERT_TRUE(runUntil([&] { return alphaOf(button()) == 1; }));
    EXPECT_EQ(alphaOf("qz_story3_caption2"), 1);
    EXPECT_EQ(stone->frame(), 5);

    EXPECT_FALSE(startedFlag(shell::slot::qzGameStarted));
    tapContinue();
    ASSERT_TRUE(runUntil([&] { return sh->scenarch.currentName() == "frontgate"; }));
    EXPECT_TRUE(startedFlag(shell::slot::qzGameStarted));
    EXPECT_EQ(savedLine(shell::slot::qzGameStarted), "true");
    EXPECT_EQ(sh->state.currentSongList, (std::vector<int>{8, 9, 10, 11}));
    expectGameMode();
}

TEST_F(Stories, GameThreeTurnsThreeCaptionPagesAndHoldsTheLockUntilItsFirstLocation) {
    enter("vh", "en");
    sh->playMusic({12});  // as the menu's Start does
    start("vh_story", "fadetocolor");
    const double y = 580 + sh->state.yShift;
    // Both pointers are kept across the pages, so the later checks rely on the story changing
    // these objects in place rather than building new ones.
    auto* caption = static_cast<eng::Text*>(find("vh_story_caption"));
    auto* band = static_cast<eng::RectShape*>(find("vh_story_band"));
    EXPECT_EQ(caption->text(), "vh row 154");

    // The button takes a tap once it is above 0.8 in its fade-in (3500 to 4000).
    runTo(builtAt + 3850);
    tapButtonPlace(y);
    EXPECT_EQ(static_cast<shell::VhStory*>(sh->scenarch.currentScene())->page(), 1);
    runTo(builtAt + 3950);
    tapButtonPlace(y);
    auto* story = static_cast<shell::VhStory*>(sh->scenarch.currentScene());
    EXPECT_EQ(story->page(), 2);

    ASSERT_TRUE(runUntil([&] { return alphaOf(button()) == 1; }));
    EXPECT_EQ(caption->text(), "vh row 155");
    EXPECT_DOUBLE_EQ(band->height(), caption->height() + 20);
    EXPECT_NEAR(band->alpha, 0.85, 1e-12);
    EXPECT_EQ(alphaOf("vh_story_picture2"), 1);
    EXPECT_EQ(alphaOf(button() + "_label"), 0);  // English: never a label
    tapContinue();
    ASSERT_TRUE(runUntil([&] { return alphaOf(button()) == 1; }));
    EXPECT_EQ(caption->text(), "vh row 156");
    EXPECT_EQ(story->page(), 3);

    EXPECT_FALSE(startedFlag(shell::slot::vhGameStarted));
    tapContinue();
    const double tapped = engine->now() - 2 * kFrame;
    EXPECT_EQ(sh->state.busy, 1);
    runTo(tapped + 2500 - kFrame);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_story");
    EXPECT_EQ(alphaOf("vh_story_lighton"), 1);
    EXPECT_EQ(alphaOf("vh_story_band"), 0);
    // The change was still pending one frame before 2500 ms, and the 200 ms limit here stops it
    // from coming much later.
    ASSERT_TRUE(runUntil([&] { return sh->scenarch.currentName() == "vh_intro1"; }, 200));
    EXPECT_TRUE(startedFlag(shell::slot::vhGameStarted));
    EXPECT_EQ(savedLine(shell::slot::vhGameStarted), "true");
    EXPECT_EQ(sh->state.currentSongList, std::vector<int>{12});  // the menu's track plays on
    settle();
    EXPECT_EQ(sh->state.busy, 0);
    expectGameMode();
}

}  // namespace
