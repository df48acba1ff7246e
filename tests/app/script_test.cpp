// Script mode through the real binary, and the parser, runner and option parsing in-process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "app/shell_host.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/shell.h"
#include "tests/app/binary_fixture.h"

namespace {

namespace fs = std::filesystem;
using apptest::Binary;
using apptest::pngSize;

// Script lines from the splash to game one's menu with its buttons landed (ten lines).
const char* const kToGameOneMenu =
    "wait 6000\n"
    "settle\n"
    "tapname mainmenu_wx_button\n"
    "settle\n"
    "wait 3000\n"
    "tapname wx_title_logo\n"
    "wait 6000\n"
    "settle\n"
    "wait 4000\n"
    "settle\n";

// Covers the basic steps on the engine's test scene, where the label counts the button's taps.
// Right after tapname the scene is busy and settle waits that out before the count is read. The
// second tap reaches the same button by design point instead of by name. Expected text may be
// written with or without quotes, and the drag's last number is its duration in milliseconds.
TEST_F(Binary, ScriptTapsDragsAndShoots) {
    const Run r = testScene(
        "# the test scene\n"
        "expect scene testscene\n"
        "expect text label Taps: 0\n"
        "\n"
        "tapname button\n"
        "expect busy 1\n"
        "settle 2000\n"
        "expect text label Taps: 1\n"
        "tap 260 320\n"
        "expect text label \"Taps: 2\"\n"
        "drag 700 320 600 200 250\n"
        "expect text knobpos knob 600 200\n"
        "expect name knob\n"
        "print scene\n"
        "shot screen.png\n",
        "--device 960x640");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("scene: testscene"), std::string::npos);
    const auto size = pngSize(dir / "screen.png");
    ASSERT_TRUE(size) << "no PNG written";
    EXPECT_EQ(*size, std::make_pair(960, 640));
}

// The point 260, 320 is the button's place in design points, the same one the test above taps on a
// 960x640 screen. Unmapped, it would fall elsewhere on the larger stage and the count would stay
// at 0.
TEST_F(Binary, DesignPointsFollowTheDevice) {
    // The phone's stage is 2436 x 1125: a design point lands on the button only when mapped.
    const Run r = testScene("tap 260 320\nexpect text label Taps: 1\n", "--device phone");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(Binary, FirstFailingStepStopsTheRunWithItsLine) {
    const Run r = testScene("tapname button\n\nexpect text label Taps: 9\nshot after.png\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("steps.txt:3: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Taps: 1"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "after.png"));
}

TEST_F(Binary, ParseErrorsStopTheRunBeforeAnyStep) {
    const Run r = script("shot before.png\nwait 10\n# fine\nwiat 100\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("steps.txt:4: unknown step \"wiat\""), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "before.png"));
}

// The step reports the system's reason and does not create the folder itself.
TEST_F(Binary, AShotIntoAMissingFolderSaysWhy) {
    const Run r = script("shot nowhere/shot.png\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("steps.txt:1: cannot write nowhere/shot.png: No such file or directory"), std::string::npos)
        << r.err;
}

TEST_F(Binary, ShellStepsSayTheShellIsMissing) {
    const Run r = testScene("expect busy 0\nhud menu\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("steps.txt:2: no shell: hud needs the game shell"), std::string::npos) << r.err;
}

TEST_F(Binary, FirstStartThroughTheSplashIntoGameOne) {
    // Splash, collection menu, game one's title, its menu, Start, both story scenes and the
    // first room; a restart then offers Continue, which enters the saved resume scene.
    const Run r = script(
        "expect scene vdk\n"
        "settle\n"
        "expect scene mainmenu\n"
        "expect busy 0\n"
        "tapname mainmenu_wx_button\n"
        "settle\n"
        "expect scene wx_title\n"
        "expect setting 5 en\n"
        "expect setting 2 0.45\n"
        "print satchel\n"
        "wait 3000\n"
        "tapname wx_title_logo\n"
        "wait 6000\n"
        "settle\n"
        "expect scene wx_mainmenu\n"
        "wait 4000\n"
        "settle\n"
        "tapname wx_mainmenu_start\n"
        "wait 4000\n"
        "settle\n"
        "expect scene wx_story1\n"
        "wait 3000\n"
        "tapname wx_story1_continue\n"
        "wait 8000\n"
        "settle\n"
        "expect scene wx_story2\n"
        "shot story.png\n"
        "wait 3000\n"
        "tapname wx_story2_continue\n"
        "wait 10000\n"
        "settle\n"
        "tapname wx_story2_continue\n"
        "wait 4000\n"
        "settle\n"
        "expect scene frontofhouse\n"
        "expect setting 1 true\n"
        "expect setting 4 frontofhouse\n",
        "--language en --documents docs --device 960x640");
    EXPECT_EQ(r.status, 0) << r.err;
    // A second process on the same documents folder, so all it knows of the first game is what was
    // saved. Continue must lead back to the room that the first run recorded in setting 4.
    const Run again = script(
        std::string(kToGameOneMenu) +
        "tapname wx_mainmenu_continue\n"
        "wait 3000\n"
        "settle\n"
        "expect scene frontofhouse\n",
        "--language en --documents docs --device 960x640");
    EXPECT_EQ(again.status, 0) << again.err;
    // The first run printed this in game one's title scene, before Start was tapped, so the
    // satchel already has an item there.
    EXPECT_NE(r.out.find("satchel: 1 item"), std::string::npos) << r.out;
    for (const char* f : {"userdata.txt", "hinttimeremaining.txt", "wx_currenthint.txt", "wx_gamedata.txt",
                          "wx_inventory.txt", "wx_removedhints.txt"})
        EXPECT_TRUE(fs::exists(dir / "docs" / f)) << f;
    // Game two was never entered in either run, so nothing of it may be on the disk.
    EXPECT_FALSE(fs::exists(dir / "docs" / "qz_gamedata.txt"));
    const auto size = pngSize(dir / "story.png");
    ASSERT_TRUE(size) << "no PNG written";
    EXPECT_EQ(*size, std::make_pair(960, 640));
}

// settle returns once a player would wait for nothing more: no busy hold, no effect, no entry,
// slide, scroll or fade of the scene or the HUD; a tap the game would drop fails its step.
TEST_F(Binary, SettleWaitsForWhatAPlayerWaitsFor) {
    struct Case {
        const char* what;
        std::string steps;
        const char* fails;  // "" when every step passes
    };
    // Every case is a run of its own without a documents folder, so each begins at the splash. The
    // first case taps at once, before anything has settled, and is refused; the last gives settle
    // 1000 ms for a scroll that takes longer, and the message names the object still moving.
    const Case cases[] = {
        {"the start's change still holds busy", "tapname vdk_fader\n",
         "steps.txt:1: busy is 1: the game drops every touch until it is idle (settle first)"},
        {"a tap on the splash", "wait 100\ntapname vdk_fader\nsettle\nexpect scene mainmenu\nexpect busy 0\n", ""},
        {"the splash plays out", "settle\nexpect scene mainmenu\ntapname mainmenu_wx_button\n", ""},
        // The title scrolls for 5.4 s holding nothing, then the menu's buttons slide in.
        {"the title's scroll and the menu's slide",
         "settle\ntapname mainmenu_wx_button\nsettle\ntapname wx_title_logo\nsettle\nexpect scene wx_mainmenu\n"
         "tapname wx_mainmenu_options\nsettle\nexpect scene options\n",
         ""},
        {"a bound too short", "settle\ntapname mainmenu_wx_button\nsettle\ntapname wx_title_logo\nsettle 1000\n",
         "steps.txt:5: \"wx_title_content\" still moves after 1000 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Run r = script(c.steps, "--language en");
        // The first character of an empty string is the terminating zero, so an empty reason asks
        // for status 0 and anything else for status 1.
        EXPECT_EQ(r.status, *c.fails ? 1 : 0) << r.err;
        // An empty string is found in any text, so for the passing cases only the status decides.
        EXPECT_NE(r.err.find(c.fails), std::string::npos) << r.err;
    }
}

// Through the front of the house: a tap another object takes, and a select that selects nothing.
TEST_F(Binary, TapsSayWhatTookThemAndSelectsWhatTheySelected) {
    // Goes through the stories mostly with settle in place of fixed waits. The closing expect
    // makes sure that a later failure comes from the steps under test and not from the way there.
    const std::string toRoom = std::string(kToGameOneMenu) +
                               "tapname wx_mainmenu_start\nsettle\nwait 3000\ntapname wx_story1_continue\nsettle\n"
                               "wait 3000\ntapname wx_story2_continue\nsettle\ntapname wx_story2_continue\nsettle\n"
                               "expect scene frontofhouse\n";
    // In the last case the first select works, as the expected item on the stage shows. The second
    // one taps the same item and puts it back, which the step reports as a failure since nothing
    // ends up selected.
    const std::pair<const char*, const char*> cases[] = {
        {"tapname hud_map\n", "the tap on \"hud_map\" was taken by \"hud_satchel\" instead"},
        {"select 1\n", "item 1 (\"blank journal\") cannot be selected: the satchel is closed (hud satchel opens it)"},
        {"hud satchel\nsettle\nselect 1\nexpect name inv_item_1\nselect 1\n",
         "item 1 (\"blank journal\") was selected already: the tap put it back, so nothing is selected"},
    };
    for (const auto& [steps, why] : cases) {
        SCOPED_TRACE(steps);
        const Run r = script(toRoom + steps, "--language en");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    }
}

// The saved file of game two is a second sign that the tap landed on its button, besides the
// printed state.
TEST_F(Binary, DesignTapsFollowTheShellsFit) {
    // On the phone the stage is scaled and centred: game two's button is hit only when mapped.
    const Run r = script("wait 6000\nsettle\ntap 480 420\nprint state\n", "--language en --documents docs --device phone");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("game qz"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "docs" / "qz_gamedata.txt"));
}

// Invisible hotspots are found by name as a finger finds them; a point beyond the screen's edge
// is refused with what the screen shows.
TEST_F(Binary, TapsGoWhereAPlayerCanTap) {
    const Run r = script(
        std::string(kToGameOneMenu) +
        "tapname wx_mainmenu_options\n"
        "settle\n"
        "expect scene options\n"
        "tapname options_reset\n"
        "settle\n"
        "expect name options_resetPopup\n"
        "tapname options_cancel\n"
        "settle\n"
        "tapname options_selectlanguage\n"
        "settle\n"
        "tapname wx_selectlanguage_fr\n"
        "settle\n"
        "expect setting 5 fr\n"
        "tap -150 346\n"
        "print state\n",
        "--language en");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("steps.txt:24: (-150, 346) is off the screen: the screen shows stage x -100.8 to 1060.8\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("state:"), std::string::npos) << "the run goes on after the refused tap";
}

TEST_F(Binary, HudStepsReadTheRealHud) {
    // On the splash the HUD is in menu mode: no button on screen, no banner shown.
    const std::pair<const char*, const char*> failing[] = {
        {"hud menu", "the menu button is off the screen"},
        {"expect banner hello", "expected \"hello\""},
    };
    for (const auto& [step, why] : failing) {
        const Run r = script(std::string("settle\n") + step + "\n");
        EXPECT_EQ(r.status, 1) << step;
        EXPECT_NE(r.err.find(std::string("steps.txt:2: ")), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    }
    // Printing a banner is allowed when none is shown; only expecting certain words then fails.
    const Run r = script("settle\nprint banner\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("banner: "), std::string::npos) << r.out;
}

TEST_F(Binary, CommandLine) {
    struct Case {
        const char* args;
        int status;
        const char* out;  // expected in stdout
        const char* err;  // expected in stderr
    };
    // Status 2 stands for a mistake on the command line and 1 for a script that cannot be read.
    // The two seeds are the largest 64-bit unsigned number, 2^64 - 1, and the one after it. The
    // two scripts named together do not exist, yet the answer is the complaint about the repeated
    // option. An empty expected text makes no demand on that stream. The redirection in the last
    // row works because the fixture runs its command through a shell.
    const Case cases[] = {
        {"--help", 0, "--script FILE", ""},
        {"--help", 0, "--test-scene", ""},
        {"--headless --test-scene", 0, "", ""},
        {"--test-scene=yes --headless", 2, "", "--test-scene takes no value"},
        {"--version", 0, "triptych " TRIPTYCH_VERSION "\n", ""},
        {"--headless", 0, "", ""},
        {"--frobnicate", 2, "", "unknown option \"--frobnicate\""},
        {"--device toaster --headless", 2, "", "--device"},
        {"--seed twelve --headless", 2, "", "--seed"},
        {"--headless --script", 2, "", "--script needs a value"},
        {"--headless --script missing.txt", 1, "", "missing.txt: cannot read the script: No such file or directory"},
        {"--script a.txt --script b.txt", 2, "", "--script given twice"},
        {"--headless --seed 18446744073709551616", 2, "", "--seed \"18446744073709551616\": too large"},
        {"--headless --seed 18446744073709551615", 0, "", ""},
        {"--headless", 0, "--headless without --script has nothing to run", ""},
        {"--headless --script - <in.txt", 0, "scene: mainmenu", ""},
    };
    // Standard input, with the byte-order mark an editor may write first.
    std::ofstream(dir / "in.txt") << "\xEF\xBB\xBFsettle\nprint scene\n";
    for (const Case& c : cases) {
        const Run r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.args << ": " << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    }
}

// ---- in-process -------------------------------------------------------------------------------

TEST(ScriptParser, ReadsEachStep) {
    // One line and the step it must become. A step has a list of numbers, a name and a text, and
    // whatever the line does not use must stay empty.
    struct Case {
        const char* line;
        app::StepKind kind;
        std::vector<double> numbers;
        const char* name;
        const char* text;
    };
    using K = app::StepKind;
    // Left-out times take their defaults, as for settle and drag. Spaces after an expected text
    // are dropped unless quotes keep them, a backslash followed by n becomes a line break, and a
    // shot's file name may contain spaces. The number of a hint goes into the name, not into the
    // numbers.
    const Case cases[] = {
        {"wait 250", K::Wait, {250}, "", ""},
        {"  settle", K::Settle, {app::kDefaultSettleMs}, "", ""},
        {"settle 500", K::Settle, {500}, "", ""},
        {"tap -4.5 12", K::Tap, {-4.5, 12}, "", ""},
        {"drag 1 2 3 4", K::Drag, {1, 2, 3, 4, app::kDefaultDragMs}, "", ""},
        {"drag 1 2 3 4 90", K::Drag, {1, 2, 3, 4, 90}, "", ""},
        {"tapname door_left", K::TapName, {}, "door_left", ""},
        {"shot out/first shot.png", K::Shot, {}, "out/first shot.png", ""},
        {"expect slot 3 the key ", K::ExpectSlot, {3}, "", "the key"},
        {"expect setting 2 \" padded \"", K::ExpectSetting, {2}, "", " padded "},
        {"expect hint 14 retired", K::ExpectHint, {}, "14", "retired"},
        {"expect banner", K::ExpectBanner, {}, "", ""},
        {"expect text title Two\\nlines", K::ExpectText, {}, "title", "Two\nlines"},
        {"print satchel", K::Print, {}, "satchel", ""},
        {"print hotspots", K::Print, {}, "hotspots", ""},
        {"hotspots off", K::Hotspots, {}, "off", ""},
    };
    for (const Case& c : cases) {
        std::optional<app::ScriptStep> step;
        std::string error;
        ASSERT_TRUE(app::parseStep(c.line, 7, step, error)) << c.line << ": " << error;
        // Success alone does not show that a step was filled in, and the checks below read through
        // the optional.
        ASSERT_TRUE(step) << c.line;
        EXPECT_EQ(step->kind, c.kind) << c.line;
        // The line number is the caller's, handed through unchanged; 7 is an arbitrary one that a
        // default would not give by chance.
        EXPECT_EQ(step->line, 7);
        EXPECT_EQ(step->numbers, c.numbers) << c.line;
        EXPECT_EQ(step->name, c.name) << c.line;
        EXPECT_EQ(step->text, c.text) << c.line;
    }
}

// Shows where the limits lie: wait accepts 0 but settle starts at 1, slots start at 1, and 600000
// ms is the longest time, so 600001 is refused. The word nan is refused as a number. An expected
// slot value must be given, whereas an expected banner may be empty.
TEST(ScriptParser, RefusesBadLinesWithAReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"jump 3", "unknown step \"jump\""},
        {"expect", "expect: what?"},
        {"expect colour red", "unknown step \"expect colour\""},
        {"wait", "missing argument"},
        {"wait soon", "MS must be a number"},
        {"wait -5", "at least 0"},
        {"wait 10 20", "unexpected \"20\""},
        {"tap 10", "missing argument"},
        {"tap 10 nan", "Y must be a number"},
        {"settle 0", "at least 1"},
        {"drag 1 2 3", "missing argument"},
        {"expect busy 1.5", "whole number"},
        {"expect slot 0 x", "at least 1"},
        {"expect slot 2", "missing argument"},
        {"expect hint 4 closed", "open or retired"},
        {"print everything", "cannot print"},
        {"tapname a b", "unexpected \"b\""},
        {"shot", "missing argument"},
        {"hotspots", "missing argument"},
        {"hotspots maybe", "on or off"},
        {"wait 600001", "MS must be at most 600000"},
        {"settle 99999999999", "MS must be at most 600000"},
        {"drag 1 2 3 4 1e9", "MS must be at most 600000"},
    };
    for (const auto& [line, why] : cases) {
        std::optional<app::ScriptStep> step;
        std::string error;
        EXPECT_FALSE(app::parseStep(line, 1, step, error)) << line;
        // Looks for the telling part only, so the wording around it may change without breaking
        // the test.
        EXPECT_NE(error.find(why), std::string::npos) << line << ": " << error;
    }
}

TEST(ScriptParser, SkipsBlankAndCommentLinesAndCountsThem) {
    std::vector<app::ScriptStep> steps;
    app::ScriptError error;
    ASSERT_TRUE(app::parseScript("# a\n\n   \n\twait 5\r\n  # b\nsettle\n", steps, error)) << error.message;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].line, 4);
    EXPECT_EQ(steps[1].line, 6);

    // The same vector is passed again, but only the error is looked at: the third line is the bad
    // one, with the blank second line counted.
    EXPECT_FALSE(app::parseScript("wait 5\n\nbogus\n", steps, error));
    EXPECT_EQ(error.line, 3);
}

// A host standing in for the shell, so the runner's side of the plug is checked.
class FakeShell : public app::ScriptHost {
public:
    std::string sceneName() override { return "wx_title"; }
    // Asking is what counts the frames down: with busyFrames at 2, successive calls answer 2, 1, 0
    // and then stay at 0. A caller that asked twice in a frame would see the wait end in half the
    // frames.
    int busy() override { return busyFrames > 0 ? busyFrames-- : 0; }
    // Slots above 5 are refused with a reason; slot 3 holds 7 and the others read as nothing.
    bool slot(int n, std::string& value, std::string& why) override {
        // The comma operator sets the reason first and then returns false, the value after the
        // comma.
        if (n > 5) return why = "slot " + std::to_string(n) + " is out of range", false;
        value = n == 3 ? "7" : "nothing";
        return true;
    }
    bool hasItem(const std::string& row, bool& has, std::string&) override {
        has = row == "key";
        return true;
    }
    // Accepts any button and only records its name, so a test can see what the runner passed on.
    bool pressHud(const std::string& button, std::string&) override {
        pressed.push_back(button);
        return true;
    }
    // Set by a test to the number of busy answers it wants.
    int busyFrames = 0;
    std::vector<std::string> pressed;
};

// Runs single script lines against the fake host, in the same process. The runner is given the
// harness, the host and the output stream, so it is declared after them: members are built in the
// order of declaration and destroyed in reverse, which lets the runner go first.
class Runner : public ::testing::Test {
protected:
    Runner() : engine(eng::makeHeadlessEngine()), harness(*engine), runner(harness, shell, out) {}
    // Runs one line; the failure message, or "" when it passed.
    std::string run(const std::string& line) {
        std::optional<app::ScriptStep> step;
        std::string why;
        // The prefix tells a line that could not be parsed from a step that ran and failed.
        if (!app::parseStep(line, 1, step, why)) return "parse: " + why;
        return runner.run(*step, why) ? "" : why;
    }
    std::unique_ptr<eng::Engine> engine;
    eng::Harness harness;
    FakeShell shell;
    std::ostringstream out;
    app::ScriptRunner runner;
};

// Covers both kinds of refusal: a value that differs from the expected one, where the runner words
// the message, and a question the host itself turns down, whose reason comes through unchanged.
TEST_F(Runner, ShellAnswersAreCompared) {
    EXPECT_EQ(run("expect scene wx_title"), "");
    EXPECT_EQ(run("expect slot 3 7"), "");
    EXPECT_EQ(run("expect slot 3 8"), "slot 3 is \"7\", expected \"8\"");
    EXPECT_EQ(run("expect slot 9 1"), "slot 9 is out of range");
    EXPECT_EQ(run("expect has key"), "");
    EXPECT_EQ(run("expect lacks key"), "the satchel holds key");
    EXPECT_EQ(run("hud menu"), "");
    EXPECT_EQ(shell.pressed, std::vector<std::string>{"menu"});
    // Not given by this host: treated as no shell.
    EXPECT_EQ(run("expect setting 1 on"), "no shell: expect setting needs the game shell");
    EXPECT_EQ(run("print banner"), "no shell: print banner needs the game shell");
}

TEST_F(Runner, SettleStepsUntilIdleOrGivesUp) {
    // The host answers busy 30 times and then 0. The bounds of 29 to 31 frames leave open whether
    // the runner asks before or after it steps the engine.
    shell.busyFrames = 30;
    EXPECT_EQ(run("settle"), "");
    EXPECT_GE(engine->frame(), 29u);
    EXPECT_LE(engine->frame(), 31u);

    // Over a million busy answers, far more than fit into 100 ms, so only the time limit can end
    // this settle. The engine's clock may overshoot that limit by at most one frame.
    shell.busyFrames = 1 << 20;
    const double before = engine->now();
    EXPECT_NE(run("settle 100").find("still busy"), std::string::npos);
    EXPECT_NEAR(engine->now() - before, 100, eng::Engine::kFrameMs);
}

TEST_F(Runner, ExpectNameAndTextReadTheStage) {
    auto* label = eng::newText(engine->stage(), "Two\nlines", 100, 100, {});
    label->name = "label";
    eng::newRect(engine->stage(), 10, 10, 5, 5)->name = "box";
    EXPECT_EQ(run("expect text label Two\\nlines"), "");
    // The line break on the stage is written back as a backslash and n, so the message stays on
    // one line and looks like the script's own notation.
    EXPECT_EQ(run("expect text label One"), "\"label\" shows \"Two\\nlines\", expected \"One\"");
    // A rectangle is found by its name but has no words to compare, which gets its own message
    // instead of a mismatch.
    EXPECT_EQ(run("expect text box x"), "\"box\" is not a text object");
    EXPECT_EQ(run("expect name box"), "");
    // From here the label still exists but is hidden. Its message must differ from the one for a
    // name that is not on the stage at all.
    label->isVisible = false;
    EXPECT_NE(run("expect name label").find("not visible"), std::string::npos);
    EXPECT_NE(run("expect name ghost").find("no object named \"ghost\""), std::string::npos);
}

// The host over a started shell, in-process.
class Host : public ::testing::Test {
protected:
    // The shell needs the engine and the host needs the shell, so the declaration order of the
    // members matters here too. Starting up and stepping one frame puts the splash on the stage
    // before a test looks at it.
    Host() : engine(eng::makeHeadlessEngine()), sh(*engine), host(sh) {
        sh.startUp();
        engine->step();
    }
    std::unique_ptr<eng::Engine> engine;
    shell::Shell sh;
    app::ShellHost host;
};

TEST_F(Host, ReadsStateFromTheShell) {
    EXPECT_EQ(host.sceneName(), "vdk");
    EXPECT_EQ(host.busy(), 0);
    std::string v, why;
    ASSERT_TRUE(host.setting(2, v, why)) << why;
    EXPECT_EQ(v, "0.45");
    // A setting without a value is no error: the call succeeds and reads as nil. Only a number
    // beyond the range, such as 25, fails.
    ASSERT_TRUE(host.setting(7, v, why)) << why;
    EXPECT_EQ(v, "nil");
    EXPECT_FALSE(host.setting(25, v, why));
    EXPECT_NE(why.find("out of range"), std::string::npos);

    // Slots have the index of the game data directly, without an offset, and hold numbers as well
    // as truth values; the host turns either into text.
    sh.state.wx.gameData[3] = 2.5;
    sh.state.wx.gameData[4] = true;
    ASSERT_TRUE(host.slot(3, v, why));
    EXPECT_EQ(v, "2.5");
    ASSERT_TRUE(host.slot(4, v, why));
    EXPECT_EQ(v, "true");
    EXPECT_FALSE(host.slot(123, v, why));  // game one has 122
    // The limit follows the current game, so the slot just refused is accepted once game two is
    // current. Changing the field is enough here; the game is not entered.
    sh.state.currentGame = "qz";
    EXPECT_TRUE(host.slot(123, v, why)) << why;
}

// Rows count from 1. Row 3 is the lamp in the list of names, and the satchel holds a lamp, so the
// answer is yes; row 2 is the key, which it lacks. In removedHints a 1 means the hint is still
// open and a 0 that it is retired, the reverse of what the name suggests.
TEST_F(Host, SatchelAndHintsByRow) {
    shell::GameState& g = sh.state.wx;
    g.invnames = {"journal", "key", "lamp"};
    g.inv = {"journal", "lamp"};
    g.removedHints = {1, 0};
    bool has = false;
    std::string state, why;
    ASSERT_TRUE(host.hasItem("3", has, why)) << why;
    EXPECT_TRUE(has);
    ASSERT_TRUE(host.hasItem("2", has, why)) << why;
    EXPECT_FALSE(has);
    // With three names the rows run from 1 to 3, so 0 and 4 are just outside; the rest are not
    // whole numbers in plain digits.
    for (const char* bad : {"0", "4", "x", "-1", "1.5", ""}) {
        // Emptied each time, so a reason left by the previous bad row cannot pass for this one's.
        why.clear();
        EXPECT_FALSE(host.hasItem(bad, has, why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
    ASSERT_TRUE(host.hintState("1", state, why));
    EXPECT_EQ(state, "open");
    ASSERT_TRUE(host.hintState("2", state, why));
    EXPECT_EQ(state, "retired");
    // The list has two hints, so a third is refused instead of counting as open or retired.
    EXPECT_FALSE(host.hintState("3", state, why));

    std::string text;
    ASSERT_TRUE(host.describeSatchel(text, why));
    EXPECT_EQ(text, "2 items: journal, lamp");
}

TEST_F(Host, DesignPointsMapThroughTheFit) {
    const eng::Affine m = app::designToDevice(sh);
    // The origin, the centre and the far corner lie on one line, which alone would not settle an
    // affine map. The fourth point is off that line and also left of the stage, where a wide
    // screen still shows something.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {480.0, 320.0}, {960.0, 640.0}, {-240.0, 10.0}}) {
        const eng::Vec2 want = sh.scenarch.designToDevice(x, y);
        const eng::Vec2 got = m.apply({x, y});
        EXPECT_NEAR(got.x, want.x, 1e-9);
        EXPECT_NEAR(got.y, want.y, 1e-9);
    }
}

// Case, encoding and the part after @ do not matter, and either separator will do. Chinese is told
// apart by script: a region such as SG leads to zh_Hans and TW or HK to zh_Hant, while plain zh
// counts as zh_Hans.
TEST(Language, NamesToCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"fr-FR", "fr"},         {"FR", "fr"},           {"de_DE@euro", "de"},
        {"zh_CN", "zh_Hans"},  {"zh_SG.GB2312", "zh_Hans"}, {"zh_Hans", "zh_Hans"}, {"zh-Hans-CN", "zh_Hans"},
        {"zh", "zh_Hans"},     {"zh_TW", "zh_Hant"},    {"zh-Hant", "zh_Hant"}, {"zh_HK", "zh_Hant"},
        {"C", ""},             {"C.UTF-8", ""},         {"POSIX", ""},
    };
    for (const auto& [name, want] : cases) {
        const auto code = app::languageCode(name);
        // C and POSIX are proper locale names without a language, so they give an empty code. That
        // differs from no code at all, which is what the malformed names below get.
        ASSERT_TRUE(code) << name;
        EXPECT_EQ(*code, want) << name;
    }
    for (const char* none : {"", "1234", "x", "toolong_XX"}) EXPECT_FALSE(app::languageCode(none)) << none;
}

TEST(Language, FromLocaleVariables) {
    struct Case {
        std::vector<std::string> values;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        const char* want;
    };
    // LANGUAGE is a list tried from the left: es:fr gives fr because es is not offered, and an
    // empty or unknown entry is passed over. When none of its entries is offered, as with
    // pt_BR:pt, LANG decides. A C in LC_ALL, however, ends the search in English although LANG
    // names French.
    const Case cases[] = {
        {{"", "", "", "fr_FR.UTF-8"}, "fr"},
        {{"", "", "", "zh_CN.UTF-8"}, "zh_Hans"},
        {{"", "", "", "zh_SG"}, "zh_Hans"},
        {{"", "", "", "zh_TW"}, "en"},  // offered by no game
        {{"", "", "", "C"}, "en"},
        {{"", "", "", ""}, "en"},
        {{"", "ja_JP.UTF-8", "", "fr_FR.UTF-8"}, "ja"},
        {{"", "C", "", "fr_FR.UTF-8"}, "en"},
        {{"", "", "es_ES", "it_IT"}, "en"},  // Spanish is missing; LC_MESSAGES rules over LANG
        {{"es:fr", "", "", "de_DE.UTF-8"}, "fr"},
        {{"pt_BR:pt", "", "", "de_DE.UTF-8"}, "de"},
        {{"es::xx:zh_CN:fr", "", "", ""}, "zh_Hans"},
        {{"", "", "", "EN_gb"}, "en"},
        {{"", "", "", "1234"}, "en"},
    };
    // Contains an empty entry on purpose of the comparison: the C locale has an empty code too,
    // and the answer must still be en, not the empty string.
    const std::vector<std::string> offered = {"en", "", "fr", "de", "zh_Hans", "ja"};
    for (const Case& c : cases)
        EXPECT_EQ(app::languageFromLocale(c.values, offered), c.want) << ::testing::PrintToString(c.values);
}

TEST(Options, ParseValuesAndRefuseBadOnes) {
    app::Options o;
    std::string error;
    // Values may follow an equals sign or stand as the next argument, and both forms are mixed
    // here.
    ASSERT_TRUE(app::parseOptions({"--device=tablet", "--seed", "42", "--language", "fr", "--script", "s.txt",
                                   "--documents", "/tmp/d", "--assets=art"},
                                  o, error))
        << error;
    EXPECT_EQ(o.device.pixelWidth, 2048);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.language, "fr");
    EXPECT_TRUE(o.headless);  // a script always runs headless
    EXPECT_EQ(o.documents, "/tmp/d");
    EXPECT_EQ(o.assets, "art");

    // The second seed has twenty digits and exceeds the largest 64-bit number. The others are a
    // negative seed, a size below the limit, a value for a switch that takes none, an option
    // without its value, a space inside a language and an argument that belongs to no option.
    const std::vector<std::vector<std::string>> bad = {
        {"--seed", "-1"}, {"--seed", "99999999999999999999"}, {"--device", "10x10"}, {"--headless=yes"},
        {"--documents"},  {"--language", "f r"},               {"stray"},
    };
    for (const auto& args : bad) {
        app::Options x;
        EXPECT_FALSE(app::parseOptions(args, x, error)) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

// Sizes just inside and just outside the HUD's room, in each band of its scale.
TEST(Options, DeviceSizesAreAcceptedExactlyWhereTheHudFits) {
    // Most sizes come in pairs one pixel apart. Up to 720 on the longer side the limit is 414x200;
    // beyond that the need grows with the longer side: 828x358 fits but 828x357 does not, and at
    // 1440 the height must be 412. At 1920 and at 10000 the same height of 716 is accepted, so the
    // need has stopped growing there. Width is tested in the same way on tall screens, with 953
    // against 952 at a height of 1249 and 1242 against 1241 at 1920.
    const struct {
        const char* size;
        bool accepted;
    } cases[] = {
        {"414x200", true},    {"413x200", false},  {"720x720", true},    {"200x200", false},
        {"260x260", false},   {"300x900", false},  {"828x358", true},    {"827x721", false},
        {"828x357", false},   {"953x1249", true},  {"952x1249", false},  {"1440x412", true},
        {"1440x411", false},  {"1242x1920", true}, {"1241x1920", false}, {"1920x716", true},
        {"1920x715", false},  {"10000x716", true}, {"2000x200", false},  {"10000x200", false},
        {"200x10000", false}, {"10000x10000", true}, {"200X200", false}, {"0200x0200", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        app::Options o;
        std::string error;
        EXPECT_EQ(app::parseOptions({"--device", c.size}, o, error), c.accepted) << error;
    }
}

}  // namespace
