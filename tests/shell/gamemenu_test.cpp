// The three game main menus on a started shell: Start or Continue by the started flag and where
// each leads, the HUD mode and music each button asks for, the entrance with fromVDK, the social
// links, the translated labels, the lightning's end and Continue after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/engine.h"
#include "frontend/gamemenu_scene.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/shell.h"
#include "screen_taps.h"
#include "tests/temp_name.h"

namespace {

using shell::GameMenu;
using shell::GameMenuDesign;
using shell::Value;

struct HudCall {
    std::string mode;
    double at;
};

class RecordingHud : public shell::HudApi {
public:
    explicit RecordingHud(eng::Engine& e) : engine(e) {}
    void changeHUDtoGame() override { calls.push_back({"game", engine.now()}); }
    void changeHUDfromGameToMenu() override { calls.push_back({"menu", engine.now()}); }
    void changeHUDfromGameToJournal() override { calls.push_back({"journal", engine.now()}); }
    void changeHUDfromGameToMap() override { calls.push_back({"map", engine.now()}); }
    // Gives an empty string while nothing is recorded, so a check against a mode name fails
    // normally instead of reading the back of an empty vector.
    std::string last() const { return calls.empty() ? "" : calls.back().mode; }
    // A reference, so a recorder belongs to one engine. boot makes a new recorder for each new
    // engine.
    eng::Engine& engine;
    std::vector<HudCall> calls;
};

// A scene with no content of its own that bears the name it was registered under. It lets a test
// see where a button leads without building the real target.
class StandIn : public shell::Scene {
public:
    StandIn(shell::Shell& sh, const std::string& n) : Scene(sh) { name = n; }
};

class GameMenuTest : public ::testing::Test {
protected:
    // May be called several times in one test. Each call replaces engine, recorder, shell and
    // harness, so state carries over just through a shared documents folder.
    void boot(bool recordHud = true, shell::ShellOptions opts = {}, const std::string& folder = "") {
        // The shell was built on a reference to the engine, so it has to go first. The old
        // recorder is still there until it is replaced below, but by then no shell is left to call
        // it.
        sh.reset();
        engine.reset();
        eng::HeadlessOptions ho;
        ho.documentsFolder = folder;
        engine = eng::makeHeadlessEngine(ho);
        // A cast to a reference throws std::bad_cast if the device is of another type, so a wrong
        // set-up stops the test here.
        auto& dev = dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device());
        for (const char* fx : {"sfx_lightning.wav", "sfx_lightning1a.wav", "sfx_button.wav"})
            dev.known.emplace_back(fx, 500);
        hud = std::make_unique<RecordingHud>(*engine);
        sh = std::make_unique<shell::Shell>(*engine, opts);
        // Installed before start-up so that requests made during it are recorded too. With
        // recordHud false the shell keeps its own HUD, which the test that taps hud_close needs.
        if (recordHud) sh->setHud(hud.get());
        // Before start-up, so a saved resume scene is checked against them; again after, since
        // the program's own registrations replace same-named stand-ins.
        registerStandIns();
        sh->startUp();
        registerStandIns();
        harness = std::make_unique<eng::Harness>(*engine);
        engine->step();
    }
    void registerStandIns() {
        using shell::SceneRole;
        // The factory runs later, when the scene is entered, so it copies n. A captured reference
        // would dangle once add has returned.
        auto add = [this](const std::string& n, SceneRole role, const std::string& game) {
            sh->registry.add(n, role, game, [n](shell::Shell& s) { return std::make_unique<StandIn>(s, n); });
        };
        for (const char* n : {"wx_story1", "qz_story1", "vh_story", "options", "instructions_page1"})
            add(n, SceneRole::Front, "");
        // Locations are tied to a game, and the resume cases depend on that: wx_room is a valid
        // resume scene for wx, but saved under qz it gives way to frontgate.
        add("wx_room", SceneRole::Location, "wx");
        add("frontofhouse", SceneRole::Location, "wx");
        add("qz_room", SceneRole::Location, "qz");
        add("frontgate", SceneRole::Location, "qz");
        add("vh_room", SceneRole::Location, "vh");
        add("vh_intro1", SceneRole::Location, "vh");
    }
    // Returns a reference into the settings, so a test can assign through it. The index is the
    // game's base plus the offset: the same offset reaches a different entry for each game.
    Value& setting(const std::string& game, int offset) {
        return sh->state.userSettings[sh->state.settingsBase(game) + offset];
    }
    // Enter the game and its menu with no effect; the menu is built at builtAt.
    void openMenu(const std::string& game, std::optional<Value> started, bool fromVDK) {
        sh->enterGame(game);
        // With no value given, the flag stays as it was loaded or last set. The restart test
        // relies on this to see what came from the file.
        if (started) setting(game, shell::slot::started) = *started;
        sh->state.fromVDK = fromVDK;
        // Taken before the change is asked for, so the delays the tests add to it count from the
        // request, not from the end of the two steps.
        builtAt = engine->now();
        sh->changeScene(game + "_mainmenu");
        engine->step(2);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next line.
        ASSERT_EQ(sh->scenarch.currentName(), game + "_mainmenu");
        ASSERT_EQ(sh->state.busy, 0);
    }
    // Stops at the first frame at or after t, and does nothing if t has passed. The small
    // tolerance keeps a rounding error in the clock from costing one more frame.
    void runUntil(double t) {
        while (engine->now() + 1e-6 < t) engine->step();
    }
    eng::DisplayObject* find(const std::string& name) { return engine->stage().find(name); }
    // Null when the current scene is not a game menu, so call it while one is open.
    GameMenu* menu() { return dynamic_cast<GameMenu*>(sh->scenarch.currentScene()); }
    void tapDesign(double x, double y) { taps::tapDesign(*harness, *sh, x, y); }
    eng::RecordingLinkOpener& links() { return dynamic_cast<eng::RecordingLinkOpener&>(engine->links()); }
    // Matches the end of the recorded path, so a folder in front does not matter: in a
    // 16-character "x/sfx_button.wav" the 14-character name is compared from position 2. The size
    // check comes first because the subtraction would wrap around for a shorter path. Matching the
    // whole name also keeps sfx_lightning.wav and sfx_lightning1a.wav apart.
    int plays(const std::string& file) {
        auto& dev = dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device());
        int n = 0;
        for (const auto& c : dev.callsOf("play"))
            if (c.file.size() >= file.size() && c.file.compare(c.file.size() - file.size(), file.size(), file) == 0) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the harness, the shell and the recorder go before
    // the engine they refer to. Keep the engine first.
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<RecordingHud> hud;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
    double builtAt = 0;
};

// One press of the row 1 button. The started flag is a Value and not a bool, because a saved text
// such as "maybe" has to be tried as well.
struct Row1Case {
    const char* game;
    Value started;
    const char* resume;      // saved resume scene, nullptr: left as loaded
    const char* button;      // the row 1 button offered
    const char* target;      // where it leads
    std::vector<int> music;  // empty: game two's four tracks, shuffled
    const char* hudMode;
    // Whether the button's own picture has alpha 0 right after the press. For wx and vh it does,
    // while for qz it stays.
    bool restingHidden;
};

TEST_F(GameMenuTest, RowOneOffersStartOrContinueAndLeadsToStoryOrResumeScene) {
    const std::vector<Row1Case> cases = {
        {"wx", Value(false), nullptr, "wx_mainmenu_start", "wx_story1", {2}, "menu", true},
        {"qz", Value(false), nullptr, "qz_mainmenu_start", "qz_story1", {6}, "menu", false},
        {"vh", Value(false), nullptr, "vh_mainmenu_start", "vh_story", {12}, "menu", true},
        {"wx", Value(true), "wx_room", "wx_mainmenu_continue", "wx_room", {4}, "game", true},
        {"qz", Value(true), "qz_room", "qz_mainmenu_continue", "qz_room", {}, "game", false},
        // Read back from the file the stage is text; stage 3 plays stream 15.
        {"vh", Value(true), "vh_room", "vh_mainmenu_continue", "vh_room", {15}, "game", true},
        // Any value but false counts as started; a saved name that is no playable scene of the
        // game falls back to its first location.
        {"wx", Value("maybe"), "wx_mainmenu", "wx_mainmenu_continue", "frontofhouse", {4}, "game", true},
        {"qz", Value(true), "wx_room", "qz_mainmenu_continue", "frontgate", {}, "game", false},
        {"vh", Value(true), "../../etc/passwd", "vh_mainmenu_continue", "vh_intro1", {15}, "game", true},
    };
    for (const Row1Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " -> " + c.target);
        boot();
        // Written at its slot directly, without a game's base. It is set for every row, but the vh
        // Continue rows are the ones that expect stream 15 from it.
        sh->state.userSettings[shell::slot::musicStage] = Value("3");
        // The resume scene is written between two entries into the game, here and in openMenu, so
        // it also has to survive the second one.
        sh->enterGame(c.game);
        if (c.resume) setting(c.game, shell::slot::resume) = Value(c.resume);
        openMenu(c.game, c.started, false);
        // A Start row is known by its "menu" mode. The other button must then be missing from the
        // stage altogether, not just hidden: for wx with started false, wx_mainmenu_continue is
        // not found.
        const bool offersStart = std::string(c.hudMode) == "menu";
        EXPECT_EQ(find(std::string(c.game) + (offersStart ? "_mainmenu_continue" : "_mainmenu_start")), nullptr);
        ASSERT_NE(find(c.button), nullptr);
        EXPECT_TRUE(sh->state.isMainMenu);
        const GameMenuDesign* design = GameMenuDesign::of(c.game);
        EXPECT_EQ(sh->state.currentSongList, std::vector<int>{design->buildMusic});

        // Game two's shuffle reseeds from the clock in whole seconds: press early in a second.
        while (engine->frame() % eng::Engine::kFps > 20) engine->step();
        ASSERT_TRUE(harness->tapName(c.button));
        std::vector<int> music = c.music;
        if (music.empty()) {
            music = {8, 9, 10, 11};
            // The expected order comes from the same shuffle on the same four tracks. It agrees
            // with the menu's own order because both run in the same clock second, which the wait
            // before the tap makes room for.
            sh->music.shuffle(music);
        }
        const bool zoom = std::string(c.button) == "wx_mainmenu_start";
        // Game one's Start asks for its music when the zoom ends.
        if (!zoom) {
            EXPECT_EQ(sh->state.currentSongList, music);
        }
        EXPECT_EQ(hud->last(), c.hudMode);
        // Read straight after the tap, while the menu is still on the stage. Later the target
        // scene takes its place.
        EXPECT_EQ(find(c.button)->alpha == 0, c.restingHidden);
        if (!zoom) {
            EXPECT_EQ(find(std::string(c.button) + "_over")->alpha, 1);
        }

        if (zoom) {
            // The zoom holds the lock for its 2800 ms, then enters the story with no effect.
            engine->runFor(1500);
            // 1500 ms is a little over half of the zoom, so the lock must still be held and the
            // scene unchanged.
            EXPECT_EQ(sh->state.busy, 1);
            EXPECT_EQ(sh->scenarch.currentName(), "wx_mainmenu");
        }
        // With the 1500 ms above, the zoom row has run 4500 ms, which leaves 1700 ms after the
        // zoom. The other rows get 3000 ms for their change of scene.
        engine->runFor(3000);
        EXPECT_EQ(sh->scenarch.currentName(), c.target);
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_FALSE(sh->state.isMainMenu);
        // For the zoom row this is the first check of its music. For the others it shows that
        // entering the target did not change the list.
        EXPECT_EQ(sh->state.currentSongList, music);
    }
}

// One press on the instructions or options button, with the scene it leads to and the HUD mode it
// asks for.
struct PressCase {
    const char* game;
    const char* button;
    const char* target;
    const char* hudMode;
};

TEST_F(GameMenuTest, InstructionsAndOptionsSwitchTheHudAndKeepTheMenuFlag) {
    const std::vector<PressCase> cases = {
        {"wx", "wx_mainmenu_instructions", "instructions_page1", "journal"},
        {"qz", "qz_mainmenu_instructions", "instructions_page1", "journal"},
        {"vh", "vh_mainmenu_instructions", "instructions_page1", "journal"},
        {"wx", "wx_mainmenu_options", "options", "menu"},
        {"qz", "qz_mainmenu_options", "options", "menu"},
        {"vh", "vh_mainmenu_options", "options", "menu"},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.button);
        boot();
        openMenu(c.game, Value(false), false);
        // Starts away from 1, so that the reset to the first page shows. Left at 1, the check
        // below would prove nothing.
        sh->state.currentInstructionsPage = 5;
        // Long enough for the menu's own delayed map request to come first. Otherwise it could
        // arrive after the tap and hide the mode the button asked for.
        engine->runFor(400);
        ASSERT_EQ(hud->last(), "map");
        EXPECT_GE(hud->calls.back().at, builtAt + GameMenu::kMapModeDelay);
        ASSERT_TRUE(harness->tapName(c.button));
        EXPECT_EQ(hud->last(), c.hudMode);
        const bool instructions = std::string(c.target) == "instructions_page1";
        // Checked for both kinds of button: instructions must set the flag and options must leave
        // it false.
        EXPECT_EQ(sh->state.isInstructions, instructions);
        if (instructions) {
            EXPECT_EQ(sh->state.currentInstructionsPage, 1);
        }
        engine->runFor(1500);
        EXPECT_EQ(sh->scenarch.currentName(), c.target);
        EXPECT_EQ(sh->state.busy, 0);
        // Unlike the row 1 buttons, these two keep the main menu flag, and the menu's own track
        // stays in the list after the change.
        EXPECT_TRUE(sh->state.isMainMenu);
        EXPECT_EQ(sh->state.currentSongList, std::vector<int>{GameMenuDesign::of(c.game)->buildMusic});
    }
}

// All moments count from builtAt plus the design's entranceDelay. By that measure row 1 is still
// moving at 700 ms and has landed by 1500, and row 3 has landed by 1640. The clock runs forward
// only, so the checks must stay in this order.
TEST_F(GameMenuTest, EntranceRunsWhenFromVDKAndClearsItOnLanding) {
    for (const char* game : {"wx", "qz"}) {
        SCOPED_TRACE(game);
        boot();
        const GameMenuDesign& design = *GameMenuDesign::of(game);
        const double d = design.entranceDelay;
        const std::string g = game;
        openMenu(game, Value(false), true);
        // Two frames after the request nothing has moved yet. A label sits half a button height
        // below its button's y, so its start is shifted by the same amount.
        EXPECT_EQ(find(g + "_mainmenu_start")->y, GameMenu::kEntranceY);
        EXPECT_EQ(find(g + "_mainmenu_options_label")->y, GameMenu::kEntranceY + GameMenu::kButtonH / 2);
        EXPECT_EQ(find(g + "_mainmenu_social1")->alpha, 0);
        EXPECT_EQ(find(g + "_mainmenu_social1")->xScale, GameMenu::kSocialStartScale);
        // Map mode at once, or after game two's 4000 ms.
        if (design.entranceHudDelay == 0) {
            ASSERT_EQ(hud->last(), "map");
            EXPECT_EQ(hud->calls.back().at, builtAt);
        } else {
            EXPECT_NE(hud->last(), "map");
            // The 20 ms of slack lets the frame on which the delay runs out go by. The check after
            // it still holds the request to no earlier than the delay.
            runUntil(builtAt + design.entranceHudDelay + 20);
            ASSERT_EQ(hud->last(), "map");
            EXPECT_GE(hud->calls.back().at, builtAt + design.entranceHudDelay);
        }

        // A moving row does nothing.
        runUntil(builtAt + 700 + d);
        // The tap itself is delivered, which is what the ASSERT confirms. That it has no effect
        // shows in the unchanged scene and in fromVDK still being set.
        ASSERT_TRUE(harness->tapName(g + "_mainmenu_start"));
        EXPECT_EQ(sh->scenarch.currentName(), g + "_mainmenu");
        EXPECT_TRUE(sh->state.fromVDK);
        runUntil(builtAt + 1500 + d);
        tapDesign(design.socialX[0], GameMenu::kSocialY);
        // Row 1 has landed by now but row 3 has not, and the social buttons wait for row 3.
        EXPECT_TRUE(links().opened.empty());

        // Row 1 has landed: fromVDK is cleared. Row 3 landed: the social buttons act while the
        // second one is still transparent.
        EXPECT_EQ(find(g + "_mainmenu_start")->y, design.rows[0]);
        EXPECT_FALSE(sh->state.fromVDK);
        runUntil(builtAt + 1640 + d);
        EXPECT_EQ(find(g + "_mainmenu_options")->y, design.rows[2]);
        EXPECT_EQ(find(g + "_mainmenu_social2")->alpha, 0);
        tapDesign(design.socialX[1], GameMenu::kSocialY);
        EXPECT_EQ(links().opened, std::vector<std::string>{sh->options().socialLink2});

        // The next entry shows everything at rest at once; map mode follows 300 ms later.
        sh->changeScene("options");
        engine->step(2);
        // Drops the first visit's requests, so the check for no calls below covers the new menu
        // alone.
        hud->calls.clear();
        // Passes back the flag as the entrance left it, not a fixed false. If landing had not
        // cleared it, the entrance would run again and the rows would not be at rest.
        openMenu(game, std::nullopt, sh->state.fromVDK);
        EXPECT_EQ(find(g + "_mainmenu_start")->y, design.rows[0]);
        EXPECT_EQ(find(g + "_mainmenu_social2")->alpha, 1);
        EXPECT_TRUE(hud->calls.empty());
        engine->runFor(GameMenu::kMapModeDelay + 20);
        ASSERT_EQ(hud->last(), "map");
    }
}

// Runs with the shell's own HUD, since the recorder has no close button to tap.
TEST_F(GameMenuTest, HudCloseDuringEntranceKeepsFromVDKForTheNextVisit) {
    boot(false);
    openMenu("wx", Value(false), true);
    // The close button is in by 700 ms; row 1 would land at 1200 ms, before the swap.
    runUntil(builtAt + 800);
    ASSERT_TRUE(harness->tapName("hud_close"));
    // The flag falls as soon as the button is tapped, before the main menu has been entered.
    EXPECT_FALSE(sh->state.isMainMenu);
    engine->runFor(2000);
    EXPECT_EQ(sh->scenarch.currentName(), "mainmenu");
    // Landing is what clears fromVDK. The 2000 ms run goes well past row 1's landing time, so a
    // landing that still took place after the close would show here.
    EXPECT_TRUE(sh->state.fromVDK);
}

TEST_F(GameMenuTest, SocialButtonsOpenOnlyWebAddresses) {
    boot();
    openMenu("vh", Value(false), false);
    ASSERT_TRUE(harness->tapName("vh_mainmenu_social1"));
    ASSERT_TRUE(harness->tapName("vh_mainmenu_social2"));
    EXPECT_EQ(links().opened, (std::vector<std::string>{sh->options().socialLink1, sh->options().socialLink2}));
    EXPECT_EQ(sh->scenarch.currentName(), "vh_mainmenu");
    // One click sound for each of the two presses.
    EXPECT_EQ(plays("sfx_button.wav"), 2);

    // The shell takes its options when it is built, so a different link needs a second boot.
    shell::ShellOptions opts;
    opts.socialLink1 = "file:///etc/passwd";
    boot(true, opts);
    openMenu("wx", Value(false), false);
    ASSERT_TRUE(harness->tapName("wx_mainmenu_social1"));
    EXPECT_TRUE(links().opened.empty());
    EXPECT_EQ(links().refused, std::vector<std::string>{"file:///etc/passwd"});
    EXPECT_EQ(sh->scenarch.currentName(), "wx_mainmenu");
    // The player sees the refusal: the address shows above the buttons, then fades.
    const auto* note = dynamic_cast<eng::Text*>(find("wx_mainmenu_linknote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "file:///etc/passwd");
    EXPECT_TRUE(note->visibleOnStage());
    EXPECT_EQ(note->alpha, 1);
    // The note stays on the stage at alpha 0, so the pointer is still good after the fade. The
    // extra 100 ms covers the last frames.
    engine->runFor(GameMenu::kLinkNoteShownMs + GameMenu::kLinkNoteFadeMs + 100);
    EXPECT_EQ(note->alpha, 0);
}

TEST_F(GameMenuTest, LabelsShowOnlyOutsideEnglish) {
    for (const char* lang : {"en", "fr"}) {
        SCOPED_TRACE(lang);
        boot();
        // Set before the menu opens, so that the labels are built in that language.
        setting("wx", shell::slot::language) = Value(lang);
        openMenu("wx", Value(true), false);
        const bool english = std::string(lang) == "en";
        const auto* label = dynamic_cast<eng::Text*>(find("wx_mainmenu_instructions_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "(" + sh->state.ui(29) + ")");
        // The label exists in English too, just at alpha 0, which is why its text can be checked
        // in both languages.
        EXPECT_EQ(label->alpha, english ? 0 : 1);
        EXPECT_EQ(dynamic_cast<eng::Text*>(find("wx_mainmenu_continue_label"))->text(), "(" + sh->state.ui(3) + ")");
        if (!english) {
            // Without this, a French table that fell back to English text would still pass, since
            // the label is compared with the same lookup.
            EXPECT_NE(sh->state.ui(3), "Continue");
        }
    }
}

TEST_F(GameMenuTest, LightningStopsWithCleanUp) {
    boot();
    openMenu("wx", Value(false), false);
    // Long enough for both lightning sounds to have played at least once, so the silence checked
    // later means something.
    engine->runFor(14000);
    EXPECT_GT(plays("sfx_lightning.wav"), 0);
    EXPECT_GT(plays("sfx_lightning1a.wav"), 0);
    // Called directly, with no change of scene. The menu stays current, so its pictures can still
    // be looked up.
    menu()->cleanUp();
    const int before = plays("sfx_lightning.wav") + plays("sfx_lightning1a.wav");
    // Longer than the 14 seconds in which both sounds were heard, so a timer that outlived cleanUp
    // would add to the count.
    engine->runFor(20000);
    EXPECT_EQ(plays("sfx_lightning.wav") + plays("sfx_lightning1a.wav"), before);
    EXPECT_EQ(find("wx_mm_lightning1")->alpha, 0);
}

// The test does not write the resume slot itself: entering wx_room has to save it. If that failed,
// Continue would lead to the fallback frontofhouse instead.
TEST_F(GameMenuTest, RestartOffersContinueIntoTheSavedResumeScene) {
    const std::filesystem::path folder =
        std::filesystem::path(testtmp::path("gamemenu_restart_test"));
    // Clears what an interrupted run may have left, since an old settings file would offer
    // Continue at once.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    boot(true, {}, folder.string());
    openMenu("wx", std::nullopt, false);
    ASSERT_NE(find("wx_mainmenu_start"), nullptr);
    ASSERT_TRUE(harness->tapName("wx_mainmenu_start"));
    engine->runFor(3500);
    ASSERT_EQ(sh->scenarch.currentName(), "wx_story1");
    // What the story does at its end.
    setting("wx", shell::slot::started) = Value(true);
    // Written before wx_room is entered, so the started flag is on file whatever that change
    // saves.
    sh->saveUserSettings();
    sh->changeScene("wx_room", "fade");
    engine->runFor(1500);
    ASSERT_EQ(sh->scenarch.currentName(), "wx_room");

    // A new engine and shell on the same folder stand for the restart. Everything held in memory
    // is gone.
    boot(true, {}, folder.string());
    openMenu("wx", std::nullopt, false);
    ASSERT_NE(find("wx_mainmenu_continue"), nullptr);
    ASSERT_TRUE(harness->tapName("wx_mainmenu_continue"));
    engine->runFor(1500);
    EXPECT_EQ(sh->scenarch.currentName(), "wx_room");
    // Both are let go before the folder is deleted, so neither can still use files in it.
    sh.reset();
    engine.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
