// Start-up: screen metrics and the image-size variant, the satchel icon sheets, the files and
// settings a start leaves behind, and the busy watch of debug runs.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/engine.h"
#include "headless/headless.h"
#include "shell/shell.h"

namespace {

// Takes the profile by value and moves it into the options, so a caller's own copy stays as it
// was. Options other than the device keep their defaults.
std::unique_ptr<eng::Engine> engineWith(eng::DeviceProfile d) {
    eng::HeadlessOptions o;
    o.device = std::move(d);
    return eng::makeHeadlessEngine(std::move(o));
}

// Records what start-up asks of the HUD and which scene was current at the time.
class RecordingHud : public shell::HudApi {
public:
    // Binds to the caller's pointer variable, not to a shell, so the HUD can be built before any
    // shell exists and follows the variable when it changes. The pointer must be set before the
    // first call arrives.
    explicit RecordingHud(shell::Shell*& sh) : shell_(sh) {}
    void changeHUDfromGameToMenu() override { note("changeHUDfromGameToMenu"); }
    void startHintCooldown() override { note("startHintCooldown"); }
    struct Call {
        std::string what, scene;
        int sceneBuilt;  // 1 when a scene already stood in currentView
    };
    std::vector<Call> calls;

private:
    // Copies the scene's name and presence at the moment of the call. Reading them after start-up
    // would show only the final scene and lose the order the tests are after.
    void note(const std::string& what) {
        calls.push_back({what, shell_->scenarch.currentName(), shell_->scenarch.currentScene() ? 1 : 0});
    }
    shell::Shell*& shell_;
};

// Checks the variant on both sides of each threshold. The ratio is the portrait height over 480:
// up to 1.5 there is no suffix, up to 2.6 it is "@2x", and "@4x" needs both a ratio of 4 and a
// usable width of at least 1920.
TEST(Metrics, ImageSizeVariantFollowsPixelHeightAndUsableWidth) {
    struct Case {
        int portraitHeight;
        double contentWidth, originX, scaleX, leftInset, rightInset;
        const char* scaleFactor;
        double rm;
    };
    // "@3x" comes with two multipliers: 2.3 when the height falls short of 1920, and 3 when the
    // height is enough for "@4x" but the width is not. With insets 20 and 21, 1960 leaves 1919 and
    // falls back; with 20 and 20 it leaves exactly 1920.
    const Case cases[] = {
        {480, 1440, 0, 1, 0, 0, "", 1},
        {720, 1440, 0, 1, 0, 0, "", 1},  // ratio exactly 1.5
        {721, 1440, 0, 1, 0, 0, "@2x", 2},
        {1248, 1440, 0, 1, 0, 0, "@2x", 2},  // ratio exactly 2.6
        {1249, 1440, 0, 1, 0, 0, "@3x", 2.3},
        {1919, 2560, 0, 1, 0, 0, "@3x", 2.3},
        {1920, 2560, 0, 1, 0, 0, "@4x", 4},
        {1920, 1920, 0, 1, 0, 0, "@4x", 4},      // usable width exactly 1920
        {1920, 1960, 0, 1, 20, 21, "@3x", 3},    // insets take it below 1920
        {1920, 1960, 0, 1, 20, 20, "@4x", 4},
        // The width is the content width less both origins, in device pixels: (1000 - 20) / 0.5.
        {2400, 1000, 10, 0.5, 20, 20, "@4x", 4},
        {2400, 1000, 10, 0.5, 21, 20, "@3x", 3},
    };
    for (const Case& c : cases) {
        eng::DeviceProfile d = eng::DeviceProfile::desktop();
        d.portraitPixelHeight = c.portraitHeight;
        d.contentWidth = c.contentWidth;
        d.screenOriginX = c.originX;
        d.contentScaleX = c.scaleX;
        d.leftInset = c.leftInset;
        d.rightInset = c.rightInset;
        // The vertical insets differ from each other, so a mix-up of top and bottom would show.
        // They have no part in choosing the variant.
        d.topInset = 7;
        d.bottomInset = 9;
        auto engine = engineWith(d);
        shell::Shell sh(*engine);
        // Called without startUp, so only the metrics are worked out from the profile.
        sh.computeMetrics();
        const std::string label = std::to_string(c.portraitHeight) + " / " + std::to_string(c.contentWidth);
        EXPECT_EQ(sh.state.scaleFactor, c.scaleFactor) << label;
        EXPECT_DOUBLE_EQ(sh.state.retinaMultiplier, c.rm) << label;
        EXPECT_DOUBLE_EQ(sh.state.scaleFactorRatio, c.portraitHeight / 480.0) << label;
        // deviceWidth still includes the insets; only the choice of variant takes them off. The
        // rows with content width 1000 expect (1000 - 20) / 0.5 = 1960 here, while their usable
        // widths are 1920 and 1919.
        EXPECT_DOUBLE_EQ(sh.state.deviceWidth, (c.contentWidth - 2 * c.originX) / c.scaleX) << label;
        EXPECT_DOUBLE_EQ(sh.state.leftInset, c.leftInset) << label;
        EXPECT_DOUBLE_EQ(sh.state.rightInset, c.rightInset) << label;
        EXPECT_DOUBLE_EQ(sh.state.topInset, 7) << label;
        EXPECT_DOUBLE_EQ(sh.state.bottomInset, 9) << label;
    }
}

// The vertical origin is taken off at both ends before scaling: (800 - 2 * 25) / 0.5 = 1500.
TEST(Metrics, DeviceHeightUsesTheVerticalOriginAndScale) {
    eng::DeviceProfile d = eng::DeviceProfile::desktop();
    d.contentHeight = 800;
    d.screenOriginY = 25;
    d.contentScaleY = 0.5;
    auto engine = engineWith(d);
    shell::Shell sh(*engine);
    sh.computeMetrics();
    EXPECT_DOUBLE_EQ(sh.state.deviceHeight, 1500);
}

// Sheets have ten columns, and every frame has a one-pixel border on each side, so neighbours
// start a frame's size plus 2 apart. At the smallest variant that is 46 x 48: frame 11 starts the
// second row at y 48 + 1 = 49, and frame 30 is the tenth of the third row at x 9 * 46 + 1 = 415, y
// 2 * 48 + 1 = 97.
TEST(InventorySheets, FrameGeometryByVariant) {
    struct Case {
        int portraitHeight;  // picks the variant
        const char* suffix;
        double fw, fh;
        int wxW, wxH, qzH;
        eng::Rect frame11, frame30;  // second row's first frame, game one's last
    };
    // Sheet sizes follow from the same steps: 10 * 46 = 460 wide, 3 * 48 = 144 high for game one
    // and 5 * 48 = 240 for the other two.
    const Case cases[] = {
        {480, "", 44, 46, 460, 144, 240, {1, 49, 44, 46}, {415, 97, 44, 46}},
        {960, "@2x", 90, 94, 920, 288, 480, {1, 97, 90, 94}, {829, 193, 90, 94}},
        // "@3x" has one fixed layout, whether the multiplier is 2.3 or 3.
        {1334, "@3x", 104, 108, 1060, 330, 550, {1, 111, 104, 108}, {955, 221, 104, 108}},
        {1920, "@3x", 104, 108, 1060, 330, 550, {1, 111, 104, 108}, {955, 221, 104, 108}},
    };
    for (const Case& c : cases) {
        eng::DeviceProfile d = eng::DeviceProfile::desktop(1800, 900);  // narrow enough for "@3x" at 1920
        d.portraitPixelHeight = c.portraitHeight;
        auto engine = engineWith(d);
        shell::Shell sh(*engine);
        sh.computeMetrics();
        // Stops here on a wrong variant, since every number below depends on it.
        ASSERT_EQ(sh.state.scaleFactor, c.suffix) << c.portraitHeight;
        // Must follow computeMetrics, which sets the suffix that goes into the sheets' paths.
        sh.buildInventorySheets();
        const auto& wx = sh.state.wx.invSheet;
        const auto& qz = sh.state.qz.invSheet;
        const auto& vh = sh.state.vh.invSheet;
        // An assertion, not an expectation, because the pointers are dereferenced right after.
        ASSERT_TRUE(wx && qz && vh);
        const std::string at = std::to_string(c.portraitHeight);
        EXPECT_EQ(wx->path(), std::string("images_wx/imagesheet_inv") + c.suffix + ".png") << at;
        EXPECT_EQ(qz->path(), std::string("images_qz/imagesheet_inv") + c.suffix + ".png") << at;
        EXPECT_EQ(vh->path(), std::string("images_vh/imagesheet_inv") + c.suffix + ".png") << at;
        // Thirty frames fill three rows exactly. 43 and 49 both end partway through a fifth row,
        // which is why games two and three share one expected height.
        EXPECT_EQ(wx->frameCount(), 30);
        EXPECT_EQ(qz->frameCount(), 43);
        EXPECT_EQ(vh->frameCount(), 49);
        EXPECT_EQ(wx->sheetWidth(), c.wxW) << at;
        EXPECT_EQ(wx->sheetHeight(), c.wxH) << at;
        EXPECT_EQ(qz->sheetWidth(), c.wxW) << at;
        EXPECT_EQ(qz->sheetHeight(), c.qzH) << at;
        EXPECT_EQ(vh->sheetHeight(), c.qzH) << at;
        const eng::Rect f1 = wx->frame(1), f11 = wx->frame(11), f30 = wx->frame(30), q43 = qz->frame(43);
        EXPECT_EQ(f1.x, 1) << at;
        EXPECT_EQ(f1.y, 1) << at;
        EXPECT_EQ(f1.w, c.fw) << at;
        EXPECT_EQ(f1.h, c.fh) << at;
        EXPECT_EQ(f11.x, c.frame11.x) << at;
        EXPECT_EQ(f11.y, c.frame11.y) << at;
        EXPECT_EQ(f30.x, c.frame30.x) << at;
        EXPECT_EQ(f30.y, c.frame30.y) << at;
        // Game two's last frame: column 3 of the fifth row, inside its sheet.
        EXPECT_EQ(q43.x, 2 * (c.fw + 2) + 1) << at;
        // At the smallest variant this is 4 * 48 + 1 = 193, so the frame ends at 239, inside the
        // 240 high sheet.
        EXPECT_EQ(q43.y, 4 * (c.fh + 2) + 1) << at;
        EXPECT_LE(q43.y + q43.h, qz->sheetHeight()) << at;
    }
}

// The spacing scales and the border does not: 46 * 4 - 2 = 182 and 48 * 4 - 2 = 190. The sheet is
// then 10 * 184 by 5 * 192. inventorySheet is static, so no engine or metrics are needed.
TEST(InventorySheets, FourTimesArtScalesTheCells) {
    const auto sheet = shell::Shell::inventorySheet("vh", "@4x", 4);
    EXPECT_EQ(sheet->path(), "images_vh/imagesheet_inv@4x.png");
    EXPECT_EQ(sheet->frame(1).w, 182);
    EXPECT_EQ(sheet->frame(1).h, 190);
    EXPECT_EQ(sheet->sheetWidth(), 1840);
    EXPECT_EQ(sheet->sheetHeight(), 960);
    EXPECT_EQ(sheet->frame(11).y, 193);
}

// ---- start-up ---------------------------------------------------------------------------------

class StartUp : public ::testing::Test {
protected:
    // Builds engine and shell but does not start them, so a test can put saved files in place
    // between boot and startUp. raw is set before the HUD is attached, because the HUD reads the
    // shell through it. Calls recorded from an earlier boot are kept.
    void boot(const std::string& language = "en") {
        eng::DeviceProfile d = eng::DeviceProfile::desktop();
        d.language = language;
        engine = engineWith(d);
        sh = std::make_unique<shell::Shell>(*engine);
        raw = sh.get();
        sh->setHud(&hud);
    }
    // Needs boot first, since the documents belong to the engine that boot creates. A later boot
    // brings a new engine, so files have to be written again.
    void write(const std::string& name, const std::string& text) { engine->documents().replace(name, text); }
    std::optional<std::string> read(const std::string& name) { return engine->documents().readText(name); }
    // A settings file with game one's language and the two volumes replaced.
    static std::string settings(const std::string& lang, const std::string& music = "0.45",
                                const std::string& sfx = "0.8") {
        // One value per line: the volumes are the second and third lines and game one's language
        // the fifth. The other two language lines stay "en". The default arguments are the
        // first-start volumes, so settings("en") is also the exact file a first start should
        // write.
        return "false\n" + music + "\n" + sfx + "\nfrontofhouse\n" + lang +
               "\n1\nnil\n3\nfalse\nnil\nnil\nfrontgate\nen\n1\naut\n2\nfalse\nnil\nnil\nvh_intro1\nen\n1\n1\n5\n";
    }

    // Declared before the shell, so it is destroyed after it; the shell is built on a reference to
    // this engine.
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    shell::Shell* raw = nullptr;
    RecordingHud hud{raw};
};

TEST_F(StartUp, FirstStartWritesEveryStartUpFile) {
    boot();
    sh->startUp();
    // Compares the whole text, so a change in the order, number or format of the saved lines fails
    // here, the final newline included.
    EXPECT_EQ(read("userdata.txt"), settings("en"));
    EXPECT_EQ(read("hinttimeremaining.txt"), "0");
    for (const char* g : {"wx", "qz", "vh"}) EXPECT_EQ(read(std::string(g) + "_currenthint.txt"), "1") << g;
    // No game's own files are read or written before a game is chosen.
    for (const char* g : {"wx", "qz", "vh"})
        EXPECT_FALSE(read(std::string(g) + "_gamedata.txt")) << g;
    EXPECT_EQ(sh->state.currentGame, "wx");
}

TEST_F(StartUp, PlatformAndStageAfterStartUp) {
    boot();
    sh->startUp();
    EXPECT_TRUE(engine->device().statusBarHidden);
    EXPECT_TRUE(engine->device().homeIndicatorHidden);

    // The warm-up pictures stay on the stage, invisible.
    int particles = 0;
    // The warm-up text has no name to look up, so it is recognised by its kind and its y of -60.
    bool warmText = false;
    for (const auto& child : engine->stage().children()) {
        if (child->kind() == eng::Kind::Image) {
            // The cast relies on the kind check just above. Any visible image, or one from another
            // folder, directly on the stage fails the test.
            EXPECT_EQ(child->alpha, 0) << static_cast<eng::Image*>(child.get())->path();
            EXPECT_EQ(static_cast<eng::Image*>(child.get())->path().rfind("images_qz/", 0), 0u);
            ++particles;
        }
        if (child->kind() == eng::Kind::Text && child->y == -60) warmText = true;
    }
    EXPECT_EQ(particles, 6);
    EXPECT_TRUE(warmText);

    // scenarchView, then the HUD's layer above it, in the root group.
    eng::Group* root = sh->root();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(sh->scenarch.scenarchView(), nullptr);
    EXPECT_EQ(root->indexOf(sh->scenarch.scenarchView()), 0);
    EXPECT_EQ(root->indexOf(sh->hudLayer()), root->numChildren() - 1);

    // The splash is asked for last, with the HUD already in menu mode.
    EXPECT_EQ(sh->scenarch.currentName(), "vdk");
    ASSERT_FALSE(hud.calls.empty());
    EXPECT_EQ(hud.calls.back().what, "changeHUDfromGameToMenu");
    // The call was recorded while the current name was still "main", though it is "vdk" by now.
    // That is what proves the HUD switched before the splash was asked for.
    EXPECT_EQ(hud.calls.back().scene, "main");
    // One step lets the requested change finish; only then are busy and the built scene checked.
    engine->step();
    EXPECT_EQ(sh->state.busy, 0);
    ASSERT_NE(sh->scenarch.currentScene(), nullptr);
    EXPECT_TRUE(sh->registry.has("mainmenu"));
}

// The first recorded call must be the cooldown, made while "main" is current and no scene stands
// in the view. Checking only that the call happened would miss a cooldown started too late.
TEST_F(StartUp, SavedCooldownResumesBeforeTheSplash) {
    boot();
    write("hinttimeremaining.txt", "120000");
    sh->startUp();
    ASSERT_FALSE(hud.calls.empty());
    EXPECT_EQ(hud.calls.front().what, "startHintCooldown");
    EXPECT_EQ(hud.calls.front().scene, "main");
    EXPECT_EQ(hud.calls.front().sceneBuilt, 0);
    // No time is run after startUp, so the saved value must come through whole.
    EXPECT_DOUBLE_EQ(sh->state.hintTimeRemaining, 120000);
}

TEST_F(StartUp, NoCooldownStartsNoTicker) {
    boot();
    write("hinttimeremaining.txt", "0");
    sh->startUp();
    for (const auto& c : hud.calls) EXPECT_NE(c.what, "startHintCooldown");
}

// Cochin is expected only when game one's language ends up English. A saved language wins over the
// device's; the device's counts only on a first start.
TEST_F(StartUp, FontFollowsGameOnesLanguage) {
    struct Case {
        const char* savedLanguage;  // nullptr: first start
        const char* deviceLanguage;
        bool cochin;
    };
    const Case cases[] = {
        {"en", "fr", true},
        {"fr", "en", false},
        {"ja", "en", false},
        {nullptr, "en", true},
        {nullptr, "fr", false},  // game one offers French: the device language is taken
        {nullptr, "es", true},   // not offered by game one: English stays
    };
    for (const Case& c : cases) {
        boot(c.deviceLanguage);
        // With no saved language the file is left out altogether, which is what makes it a first
        // start.
        if (c.savedLanguage) write("userdata.txt", settings(c.savedLanguage));
        sh->startUp();
        const std::string label = std::string(c.savedLanguage ? c.savedLanguage : "-") + "/" + c.deviceLanguage;
        EXPECT_EQ(sh->state.myFont == "Cochin", c.cochin) << label << ": " << sh->state.myFont;
        if (!c.savedLanguage) {
            // For first starts the font flag also tells which language was kept: the "es" row
            // expects "en", the "fr" row expects "fr".
            EXPECT_EQ(sh->state.userSettings[shell::slot::wxLanguage].text(), c.cochin ? "en" : c.deviceLanguage)
                << label;
        }
        // The shell has to go before the next boot replaces the engine it refers to.
        sh.reset();
    }
}

// Uses two volumes unlike the defaults and each other, so neither a default left in place nor a
// swap can pass. Channel 1 gets the first, channels 3 and up the second, and channel 2 is left
// alone.
TEST_F(StartUp, VolumesGoToMusicAndEffectChannels) {
    boot();
    write("userdata.txt", settings("en", "0.3", "0.6"));
    sh->startUp();
    eng::Audio& audio = engine->audio();
    EXPECT_DOUBLE_EQ(audio.getVolume(1), 0.3);
    for (int ch = 3; ch <= eng::Audio::kChannels; ++ch) EXPECT_DOUBLE_EQ(audio.getVolume(ch), 0.6) << ch;
    auto* rec = dynamic_cast<eng::RecordingAudioDevice*>(&audio.device());
    ASSERT_NE(rec, nullptr);
    // Looks through the recorded calls as well as the final volume, because a channel 2 changed
    // and then put back to 1 would look untouched at the end.
    for (const auto& call : rec->callsOf("volume")) EXPECT_NE(call.channel, 2);
    EXPECT_DOUBLE_EQ(audio.getVolume(2), 1);
}

// With no settings file, the same channels get the default 0.45 and 0.8.
TEST_F(StartUp, FirstStartVolumes) {
    boot();
    sh->startUp();
    EXPECT_DOUBLE_EQ(engine->audio().getVolume(1), 0.45);
    for (int ch = 3; ch <= eng::Audio::kChannels; ++ch) EXPECT_DOUBLE_EQ(engine->audio().getVolume(ch), 0.8) << ch;
    EXPECT_DOUBLE_EQ(engine->audio().getVolume(2), 1);
}

// Counts the stage's children before start-up, after it, after a second startUp and after the
// shell is destroyed. The second call must add nothing, and destruction must bring the count back
// to where it began.
TEST_F(StartUp, RunsOnceAndLeavesTheStageWithTheShell) {
    boot();
    const int before = engine->stage().numChildren();
    sh->startUp();
    const int after = engine->stage().numChildren();
    sh->startUp();
    EXPECT_EQ(engine->stage().numChildren(), after);
    // The two are scenarchView and the HUD's layer; a repeated start would add to them.
    EXPECT_EQ(sh->root()->numChildren(), 2);
    sh.reset();
    EXPECT_EQ(engine->stage().numChildren(), before);
    engine->runFor(7000);  // nothing of the old shell runs on
}

// A refused name must leave the current game as it was and create no game file.
TEST_F(StartUp, EnterGameRefusesAnUnknownGame) {
    boot();
    sh->startUp();
    sh->enterGame("xx");
    EXPECT_EQ(sh->state.currentGame, "wx");
    EXPECT_FALSE(read("vh_gamedata.txt"));  // anything unknown would otherwise land on game three
    // boot uses the default options, so messages are kept outside debug runs too.
    EXPECT_FALSE(sh->debugMessages().empty());
}

// ---- busy watch -------------------------------------------------------------------------------

TEST(BusyWatch, ReportsOnceAHoldPasses30Seconds) {
    // The option passed below makes this a debug run, in which the watch reports.
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine, shell::ShellOptions{true});
    sh.startUp();
    engine->step();  // the splash is in; nothing holds busy
    ASSERT_EQ(sh.state.busy, 0);
    // Counts over the shell's whole life, so the values expected below are running totals: 0, 1,
    // 1, then 2.
    const auto watchMessages = [&] {
        int n = 0;
        for (const auto& m : sh.debugMessages())
            if (m.find("more than 30 s") != std::string::npos) ++n;
        return n;
    };
    // Keep the splash from leaving, so only our hold counts.
    sh.registry.remove("mainmenu");

    sh.state.hold();
    // Stops 100 ms short of the limit; the next 200 ms bring the hold to 30.1 s and past it. The
    // further minute shows that a hold already reported stays quiet.
    engine->runFor(29900);
    EXPECT_EQ(watchMessages(), 0);
    engine->runFor(200);
    EXPECT_EQ(watchMessages(), 1);
    engine->runFor(60000);
    EXPECT_EQ(watchMessages(), 1);

    // A new hold is a new stretch.
    sh.state.release();
    // Gives the watch a step with busy at 0. Without it, the release and the new hold would fall
    // between two steps and could pass for one unbroken stretch.
    engine->step();
    sh.state.hold();
    engine->runFor(30100);
    EXPECT_EQ(watchMessages(), 2);

    // Releasing never takes busy below 0.
    sh.state.release();
    // The first release ends the one hold left and brings busy to 0; this one has nothing to match
    // it and must leave the count there.
    sh.state.release();
    EXPECT_EQ(sh.state.busy, 0);
}

// Repeats the long hold with default options. 40 s is well past the limit, so silence here comes
// from the option and not from too short a wait.
TEST(BusyWatch, QuietOutsideDebugRuns) {
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    sh.startUp();
    // Keeps the splash in place as in the debug test, so the hold is not mixed with a scene
    // change.
    sh.registry.remove("mainmenu");
    sh.state.hold();
    engine->runFor(40000);
    for (const auto& m : sh.debugMessages()) EXPECT_EQ(m.find("more than 30 s"), std::string::npos) << m;
}

}  // namespace
