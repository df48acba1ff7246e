// The hint cooldown ticker on the virtual clock (its file, the magnifier, the end flash, the
// current-hint move), its resumption after a restart, and the hint guide scene.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/hints.h"
#include "shell/hud.h"
#include "shell/shell.h"
#include "shell/text.h"

namespace {

using shell::TextRow;

// qz's test hint table: row 2 has a solution picture.
const std::vector<TextRow> kQzHints = {{0, "Q one"}, {1, "Q two"}, {0, "Q three"}, {0, "Q four"}, {0, "Q five"}};

// The table's name is built from the game and the language, for example qz_text_hints_en, and with
// flagged set the number in each row marks a hint that has a solution. Registration is global and
// outlives a shell, so the fixture clears the tables at its end.
void registerHints(const std::string& game, const std::vector<TextRow>& rows) {
    shell::TextTable t;
    t.name = game + "_text_hints_en";
    t.flagged = true;
    t.rows = rows;
    shell::registerTableForTests(std::move(t));
}

class HintsTest : public ::testing::Test {
protected:
    // The table is in place before a test calls boot, so the first shell already finds it.
    HintsTest() { registerHints("qz", kQzHints); }
    ~HintsTest() override {
        // The shell goes before the engine it refers to, and the tables go last, when nothing is
        // left that could look them up.
        sh.reset();
        engine.reset();
        shell::clearTablesForTests();
    }

    // Called again on the same folder, it acts as a restart: files stay, memory does not.
    void boot(const std::string& folder = "", eng::DeviceProfile device = eng::DeviceProfile::phone()) {
        sh.reset();
        engine.reset();
        eng::HeadlessOptions o;
        o.device = std::move(device);
        o.documentsFolder = folder;
        engine = eng::makeHeadlessEngine(std::move(o));
        sh = std::make_unique<shell::Shell>(*engine);
        // A pointer cast, so with another kind of audio device the sound is just not registered.
        if (auto* dev = dynamic_cast<eng::RecordingAudioDevice*>(&engine->audio().device()))
            dev->known.emplace_back("sfx_click.wav", 100);
        sh->startUp();
        engine->step();
    }

    // Goes through the shell's own HUD module, so it is valid after boot.
    shell::Hints& hints() { return sh->hudModule()->hints(); }
    shell::Hud& hud() { return *sh->hudModule(); }
    double rm() const { return sh->state.retinaMultiplier; }
    // The marker keeps a file that is missing apart from one that is empty when a comparison
    // fails.
    std::string file(const std::string& name) { return engine->documents().readText(name).value_or("<missing>"); }
    std::string cooldownFile() { return file("hinttimeremaining.txt"); }
    eng::DisplayObject* find(const std::string& name) { return engine->stage().find(name); }
    std::string boxText() {
        auto* t = dynamic_cast<eng::Text*>(find("hintText"));
        return t ? t->text() : "<no box>";
    }

    // Game two entered with rows 1..retired retired and its current hint at `current`.
    void enterQz(int retired, int current) {
        sh->enterGame("qz");
        auto& g = sh->state.qz;
        // Rows count from 1 and the vector from 0. With retired at 2, entries 0 and 1 become 0,
        // and row 3 is the first open hint.
        for (int r = 1; r <= retired; ++r) g.removedHints[static_cast<size_t>(r - 1)] = 0;
        g.currentHint = current;
    }

    // Waits for the lock to clear, changes to the guide and steps until it is up. The text is
    // watched on the way, because the countdown may have moved on from its first value by the time
    // the lock is free again. The limit of 600 steps ends a wait that would otherwise hang, and
    // the ASSERT after it reports that.
    void openGuide() {
        for (int i = 0; i < 600 && sh->state.busy > 0; ++i) engine->step();
        ASSERT_EQ(sh->state.busy, 0);
        sh->changeScene("hints", "fade");
        firstShown.clear();
        for (int i = 0; i < 600 && (sh->state.busy > 0 || !sh->scenarch.currentScene()); ++i) {
            engine->step();
            if (firstShown.empty() && find("hintText") && boxText() != "00:00") firstShown = boxText();
        }
        ASSERT_EQ(sh->state.busy, 0);
        ASSERT_EQ(sh->scenarch.currentScene()->name, "hints");
    }

    // A touch Began then Ended on the named object's centre, as the stage shows it.
    void touch(const std::string& name) {
        eng::DisplayObject* o = find(name);
        ASSERT_NE(o, nullptr);
        const eng::Rect b = o->localBounds();
        // The centre is converted from the object's own coordinates to the stage's, so positions
        // and scales of the groups around it are taken in.
        const eng::Vec2 p = o->localToContent(b.x + b.w / 2, b.y + b.h / 2);
        engine->queueTouch(eng::TouchPhase::Began, p.x, p.y);
        // A step between the two phases puts them in different frames.
        engine->step();
        engine->queueTouch(eng::TouchPhase::Ended, p.x, p.y);
        engine->step();
    }

    // Play calls are matched by id, since the file name is looked up on the load call. The list is
    // walked once, in order, so a load has to come before its plays. An id that was loaded for
    // another sound is not counted.
    int plays(const std::string& sound) {
        eng::Harness h(*engine);
        std::set<int> ids;
        int n = 0;
        for (const auto& c : h.audioCalls()) {
            if (c.op == "load" && c.file.find(sound) != std::string::npos) ids.insert(c.id);
            if (c.op == "play" && ids.count(c.id)) ++n;
        }
        return n;
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::string firstShown;  // the guide's first text other than its initial "00:00"
};

// Each test of this suite runs twice, once with the desktop profile and once with the phone's.
class Cooldown : public HintsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Cooldown, CountsDownSavesEverySecondAndMovesOnlyTheCurrentGamesHint) {
    boot("", GetParam() ? eng::DeviceProfile::desktop() : eng::DeviceProfile::phone());
    // Game one behind its first open hint, in memory and on file; game two is played.
    sh->state.wx.removedHints = {0, 0, 1, 1};
    // For game one the first open hint is row 3, so a ticker that moved the wrong game would turn
    // this 1 into 3, in memory or in the file.
    sh->state.wx.currentHint = 1;
    sh->files.saveCurrentHint("wx");
    enterQz(2, 1);

    hints().startGuideCooldown();
    EXPECT_TRUE(sh->state.hintIsDecrementing);
    // The first tick comes with the start itself: 600000 less 1000 is already saved before any
    // time has passed.
    EXPECT_EQ(cooldownFile(), "599000");
    EXPECT_NEAR(hud().magLit->maskY, 20 * rm(), 1e-9);
    EXPECT_EQ(hud().magOff->alpha, 1);
    // A second start while the chain runs changes nothing.
    hints().startGuideCooldown();
    hints().startCooldown();

    for (int s = 1; s <= 599; ++s) {
        engine->runFor(1000);
        // The saved value after s seconds is 599000 - 1000 * s, so at 599 the file reads 0.
        ASSERT_EQ(cooldownFile(), std::to_string(599000 - 1000 * s)) << "after " << s << " s";
        if (s == 300) {
            // The mask follows the time before the tick takes its second off. Here the file says
            // 299000, but the mask stands for 300000, half of 600000: -22 + 42 * 0.5 = -1.
            EXPECT_NEAR(hud().magLit->maskY, -1 * rm(), 1e-9);  // half the cooldown
        }
    }
    // The file is at 0 but the cooldown is not over yet. Its end step comes one second later.
    EXPECT_TRUE(sh->state.hintIsDecrementing);
    EXPECT_EQ(sh->state.qz.currentHint, 1);

    engine->runFor(1000);  // 600 s: the end step
    EXPECT_FALSE(sh->state.hintIsDecrementing);
    EXPECT_FALSE(hints().tickerRunning());
    EXPECT_DOUBLE_EQ(hud().magLit->maskY, -22 * rm());
    // Rows 1 and 2 are retired, so the move goes from 1 straight to the first open row.
    EXPECT_EQ(sh->state.qz.currentHint, 3);
    EXPECT_EQ(file("qz_currenthint.txt"), "3");
    EXPECT_EQ(sh->state.wx.currentHint, 1);
    EXPECT_EQ(file("wx_currenthint.txt"), "1");

    // The glow is full by 200 ms after the end step and gone again a second later.
    engine->runFor(200);
    EXPECT_DOUBLE_EQ(hud().magGlow->alpha, 1);
    engine->runFor(1000);
    EXPECT_DOUBLE_EQ(hud().magGlow->alpha, 0);
    engine->runFor(5000);
    // Nothing counts below 0, and no new cooldown starts by itself.
    EXPECT_EQ(cooldownFile(), "0");
}

INSTANTIATE_TEST_SUITE_P(Devices, Cooldown, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "desktop" : "phone"; });

TEST_F(HintsTest, RestartResumesTheSavedCooldown) {
    // The process id in the name keeps runs at the same time out of each other's folders.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hints_restart_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    boot(dir.string());
    hints().startGuideCooldown();
    engine->runFor(250000);
    // The first tick was immediate, so 250 seconds later the file holds 599000 - 250000.
    ASSERT_EQ(cooldownFile(), "349000");

    boot(dir.string());  // a new engine and shell on the same folder
    EXPECT_TRUE(sh->state.hintIsDecrementing);
    EXPECT_EQ(cooldownFile(), "348000");  // the resumed first tick
    // The mask is set from the 349000 that was read, not from the 348000 saved by the first tick,
    // as in an unbroken run.
    EXPECT_NEAR(hud().magLit->maskY, -22 * rm() + 42 * rm() * (349000.0 / 600000), 1e-9);
    // The resumed count starts at 348000, reaches 0 after 348 seconds and has its end step at 349.
    // At 347.9 seconds it must still run, and 1.1 seconds more bring the end.
    engine->runFor(347900);
    EXPECT_TRUE(sh->state.hintIsDecrementing);
    engine->runFor(1100);
    EXPECT_FALSE(sh->state.hintIsDecrementing);
    EXPECT_EQ(cooldownFile(), "0");
    // Shell and engine are let go before the folder they save in is deleted.
    sh.reset();
    engine.reset();
    std::filesystem::remove_all(dir);
}

// The time is minutes and two-digit seconds with the fraction dropped, so 9999 ms shows as 0:09.
// Every token in the sentence is replaced, and one without a token gets just the leading line
// break. No engine is needed.
TEST(HintText, TimeLeftTakesTheTokensPlace) {
    struct Case {
        const char* sentence;
        double ms;
        const char* shown;
    };
    const Case cases[] = {
        {"Next hint available in 0000", 600000, "\nNext hint available in 10:00"},
        {"Next hint available in 0000", 599000, "\nNext hint available in 9:59"},
        {"Next hint available in 0000", 65000, "\nNext hint available in 1:05"},
        {"Next hint available in 0000", 9999, "\nNext hint available in 0:09"},
        {"Sonraki ipucu 0000 sonra", 61000, "\nSonraki ipucu 1:01 sonra"},
        {"0000 / 0000", 5000, "\n0:05 / 0:05"},
        {"no token", 5000, "\nno token"},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::countdownText(c.sentence, c.ms), c.shown) << c.sentence;
}

// The four states the guide can be entered in.
TEST_F(HintsTest, GuideEntryStates) {
    struct Case {
        const char* what;
        bool cooldownRunning;
        int retired, current;
        const char* onEntry;  // "countdown" or the hint's text
        const char* finallyShown;
    };
    const Case cases[] = {
        {"no cooldown, current hint open", false, 0, 1, "Q one", "Q one"},
        {"cooldown, current hint open", true, 2, 3, "Q three", "Q three"},
        {"cooldown, current hint retired", true, 3, 3, "countdown", "Q four"},
        {"no cooldown, behind the first open hint", false, 2, 1, "countdown", "Q three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boot();
        enterQz(0, 1);
        if (c.cooldownRunning) {
            hints().startGuideCooldown();
            engine->runFor(20000);
        }
        // The rows are retired after the cooldown has started, directly in memory, so that each
        // case begins from exactly these values.
        for (int r = 1; r <= c.retired; ++r) sh->state.qz.removedHints[static_cast<size_t>(r - 1)] = 0;
        sh->state.qz.currentHint = c.current;
        const double before = sh->state.hintTimeRemaining;
        // This count tells a cooldown that ran on from one that was started anew, which the time
        // left alone would not show.
        const auto chains = hints().chainsStarted();

        openGuide();
        const double left = sh->state.hintTimeRemaining;
        if (c.cooldownRunning) {
            // Runs on unchanged.
            EXPECT_EQ(hints().chainsStarted(), chains);
            EXPECT_LE(left, before);
            // Opening the guide takes time off the clock too, and 3000 ms is the most it may use
            // up.
            EXPECT_GT(left, before - 3000);
        } else {
            EXPECT_EQ(hints().chainsStarted(), chains + 1);
            // A fresh cooldown starts at 599000 and may have ticked a few times while the guide
            // opened.
            EXPECT_GT(left, 590000);
        }
        if (std::string(c.onEntry) == "countdown") {
            EXPECT_EQ(boxText(), shell::countdownText("Next hint available in 0000", left));
            if (!c.cooldownRunning) {
                EXPECT_EQ(firstShown, "\nNext hint available in 9:59");
            }
            // To the countdown's end, then the hint 100 ms later, the ticker's end step a
            // second later and a new cooldown 1.1 s later.
            while (sh->state.hintTimeRemaining > 1) engine->step();
            // The time left is 0 by now, but the box still says 0:01. The hint is due 100 ms
            // later: at 50 ms the old text must stand, and at 150 ms the hint.
            EXPECT_EQ(boxText(), shell::countdownText("Next hint available in 0000", 1000));
            engine->runFor(50);
            EXPECT_EQ(boxText(), shell::countdownText("Next hint available in 0000", 1000));
            engine->runFor(100);
            EXPECT_EQ(boxText(), c.finallyShown);
            EXPECT_TRUE(sh->state.hintIsDecrementing);
            // 1050 ms after zero, past the ticker's end step at 1000. The next 100 ms reach 1150,
            // past the new start at 1100, and the file is back at 599000.
            engine->runFor(900);
            EXPECT_FALSE(sh->state.hintIsDecrementing);
            engine->runFor(100);
            EXPECT_TRUE(sh->state.hintIsDecrementing);
            EXPECT_EQ(cooldownFile(), "599000");
        } else {
            EXPECT_EQ(boxText(), c.onEntry);
        }
        EXPECT_EQ(boxText(), c.finallyShown);
        // Time for the hint's group to fade in fully.
        engine->runFor(600);
        EXPECT_DOUBLE_EQ(find("hintGroup")->alpha, 1);
    }
}

TEST_F(HintsTest, CountdownInTurkishKeepsTheTimeInsideTheSentence) {
    boot();
    // Set before the game is entered, so the guide opens in this language. The hint rows need a
    // table of their own under its name.
    sh->state.userSettings[shell::slot::qzLanguage] = shell::Value("tr");
    shell::TextTable tr;
    tr.name = "qz_text_hints_tr";
    tr.flagged = true;
    tr.rows = kQzHints;
    shell::registerTableForTests(tr);
    enterQz(2, 1);
    openGuide();
    const std::string sentence = sh->state.ui(19);
    const size_t token = sentence.find("0000");
    ASSERT_NE(token, std::string::npos);
    // Guards the test itself: if the sentence ended with the token, a time merely added at the end
    // would pass as well.
    ASSERT_LT(token + 4, sentence.size());  // words follow the token
    const std::string expected =
        "\n" + sentence.substr(0, token) + "9:59" + sentence.substr(token + 4);
    EXPECT_EQ(firstShown, expected);
}

TEST_F(HintsTest, SolutionPictureShowsOnceAfterTheButton) {
    boot();
    // Row 1 is retired and the current hint is the first open one, so the guide shows the hint at
    // once, without a countdown.
    enterQz(1, 2);  // row 2 has a solution
    openGuide();
    EXPECT_EQ(boxText(), "Q two");
    auto* picture = dynamic_cast<eng::Image*>(find("solutionPicture"));
    ASSERT_NE(picture, nullptr);
    // The picture's number is the row counted from 1, not the index in the table.
    EXPECT_EQ(picture->path(), "images_qz/hint_2.jpg");
    EXPECT_EQ(picture->alpha, 0);
    ASSERT_NE(find("solutionLabel"), nullptr);
    EXPECT_EQ(dynamic_cast<eng::Text*>(find("solutionLabel"))->text(), "Show Solution");
    engine->runFor(600);
    // The guide has faded in by now, but the picture must stay hidden until its button is touched.
    EXPECT_EQ(picture->alpha, 0);

    const int before = plays("sfx_click");
    touch("solutionButton");
    engine->runFor(400);
    EXPECT_DOUBLE_EQ(picture->alpha, 1);
    touch("solutionButton");
    // Two touches give one click: once the picture is shown, the button no longer acts.
    EXPECT_EQ(plays("sfx_click"), before + 1);

    // A hint without a solution has no button.
    sh->state.qz.removedHints[1] = 0;
    sh->state.qz.currentHint = 3;
    // The guide is already the current scene, so it is cleaned up and left for an empty one before
    // it is opened again for row 3.
    sh->scenarch.currentScene()->cleanUp();
    sh->registry.add("stand_in", shell::SceneRole::Test, "qz",
                     [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
    sh->changeScene("stand_in");
    engine->step(3);
    openGuide();
    EXPECT_EQ(boxText(), "Q three");
    // For a row whose flag is 0 neither the button nor the picture is built, so there is nothing
    // on the stage to find.
    EXPECT_EQ(find("solutionButton"), nullptr);
    EXPECT_EQ(find("solutionPicture"), nullptr);
}

}  // namespace
