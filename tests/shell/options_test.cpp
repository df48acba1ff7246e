// The options screen and the language menus on a started shell: the sliders drive the live
// channels and are stored only on leaving, the reset asks first and then writes what the
// shell's own reset writes, and a language tap switches the game, its satchel and the menu's
// captions while the other games keep their languages.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "frontend/options_language.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hints.h"
#include "shell/shell.h"
#include "shell/text.h"
#include "screen_taps.h"

namespace {

using shell::Value;

class StandIn : public shell::Scene {
public:
    StandIn(shell::Shell& sh, const std::string& n) : Scene(sh) { name = n; }
};

std::unique_ptr<eng::Engine> makeEngine(std::map<std::string, std::string> files = {}) {
    eng::EngineConfig cfg;
    auto docs = std::make_unique<eng::MemoryDocuments>();
    docs->files = std::move(files);
    cfg.documents = std::move(docs);
    return std::make_unique<eng::Engine>(std::move(cfg));
}

class Options : public ::testing::Test {
protected:
    Options() : engine(makeEngine()) {
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        settle();
        // The scenes the options screen leads to that belong to other screens.
        for (const std::string& game : shell::gameIds())
            for (const char* suffix : {"_mainmenu", "_credits2"}) {
                const std::string n = game + suffix;
                sh->registry.add(n, shell::SceneRole::Test, game,
                                 [n](shell::Shell& s) { return std::make_unique<StandIn>(s, n); });
            }
    }

    eng::MemoryDocuments& docs() { return dynamic_cast<eng::MemoryDocuments&>(engine->documents()); }
    std::string file(const std::string& n) { return engine->documents().readText(n).value_or("<missing>"); }
    std::string settingsLine(int slot) { return engine->documents().readLines("userdata.txt")->at(slot - 1); }
    eng::DisplayObject* find(const std::string& n) { return engine->stage().find(n); }
    double volume(int channel) { return engine->audio().getVolume(channel); }

    void settle() {
        for (int i = 0; i < 600 && (sh->state.busy != 0 || i < 2); ++i) engine->step();
        ASSERT_EQ(sh->state.busy, 0);
    }
    void go(const std::string& scene) {
        sh->changeScene(scene);
        settle();
        ASSERT_EQ(sh->scenarch.currentName(), scene);
    }
    void enterOptions(const std::string& game = "wx") {
        sh->enterGame(game);
        go("options");
    }
    // Taps the centre of an object as drawn, hidden glows included (they take touches).
    void tapObject(const std::string& n) {
        eng::DisplayObject* o = find(n);
        ASSERT_NE(o, nullptr) << n;
        const eng::Rect b = o->localBounds();
        taps::tapStage(*harness, *sh, o->worldMatrix().apply({b.x + b.w / 2, b.y + b.h / 2}));
    }
    // A drag between two points of the screen's design stage.
    void dragDesign(double x1, double y1, double x2, double y2) { taps::dragDesign(*harness, *sh, x1, y1, x2, y2, 200); }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

struct ExitCase {
    const char* button;
    const char* scene;
    bool appliesEffectsVolume;  // to every effects channel at once
};

class OptionsExit : public Options, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(OptionsExit, SlidersDriveTheLiveChannelsAndAreStoredOnLeaving) {
    const ExitCase& c = GetParam();
    enterOptions();
    const std::string storedMusic = settingsLine(2), storedEffects = settingsLine(3);
    const double oldEffects = volume(4);

    // Grabbed 10 points right of its centre: the knob keeps that offset.
    eng::DisplayObject* music = find("options_musicSlider");
    const double x0 = music->x;
    EXPECT_DOUBLE_EQ(x0, 416 + 0.45 * 464);
    dragDesign(x0 + 10, 92, x0 + 110, 92);
    EXPECT_NEAR(music->x, x0 + 100, 0.5);
    const double newMusic = std::floor(music->x - 416) / 464;
    EXPECT_DOUBLE_EQ(volume(1), newMusic);
    EXPECT_FALSE(find("options_musicSliderPressed")->isVisible);
    EXPECT_EQ(engine->touch().focus(), nullptr);

    // Past the left end: pinned at 416, silent, on channel 3 alone.
    eng::DisplayObject* effects = find("options_effectsSlider");
    dragDesign(effects->x, 208, 50, 208);
    EXPECT_EQ(effects->x, 416);
    EXPECT_EQ(volume(3), 0);
    EXPECT_EQ(volume(4), oldEffects);
    // Nothing is stored while the screen is open.
    EXPECT_EQ(settingsLine(2), storedMusic);
    EXPECT_EQ(settingsLine(3), storedEffects);

    tapObject(c.button);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), c.scene);
    EXPECT_EQ(settingsLine(2), shell::formatNumber(newMusic));
    EXPECT_EQ(settingsLine(3), "0");
    EXPECT_DOUBLE_EQ(volume(1), newMusic);
    if (c.appliesEffectsVolume) {
        for (int ch = 3; ch <= eng::Audio::kChannels; ++ch) EXPECT_EQ(volume(ch), 0) << ch;
    } else {
        // The button's click applied the volume still stored then; the new one waits for the
        // next effect.
        EXPECT_EQ(volume(4), oldEffects);
    }
}

INSTANTIATE_TEST_SUITE_P(Exits, OptionsExit,
                         ::testing::Values(ExitCase{"options_mainmenu", "wx_mainmenu", true},
                                           ExitCase{"options_selectlanguage", "wx_selectlanguage", false},
                                           ExitCase{"options_credits", "wx_credits2", false}),
                         [](const ::testing::TestParamInfo<ExitCase>& i) {
                             return std::string(i.param.scene);
                         });

TEST_F(Options, LabelsFollowTheCurrentGamesLanguageOnly) {
    struct Case {
        const char* wx;
        const char* qz;
        bool translated;
    };
    for (const Case& c : {Case{"en", "fr", false}, Case{"fr", "en", true}}) {
        sh->state.userSettings[shell::slot::wxLanguage] = Value(c.wx);
        sh->state.userSettings[shell::slot::qzLanguage] = Value(c.qz);
        enterOptions("wx");
        auto* label = dynamic_cast<eng::Text*>(find("options_resetLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), sh->state.ui(6));
        EXPECT_EQ(label->style().size, c.translated ? 28 : 34) << c.wx;
        EXPECT_EQ(find("options_musicCaption") != nullptr, c.translated) << c.wx;
        EXPECT_EQ(find("options_effectsCaption") != nullptr, c.translated) << c.wx;
        auto* bracket = dynamic_cast<eng::Text*>(find("options_mainmenuLabel"));
        EXPECT_EQ(bracket != nullptr, c.translated) << c.wx;
        if (bracket) {
            EXPECT_EQ(bracket->text(), "(" + sh->state.ui(15) + ")");
        }
        go("wx_mainmenu");
    }
}

TEST_F(Options, ASliderCaptionTooWideForItsBoxShrinksOntoOneLine) {
    // French UI table with an effects caption far wider than its 300-point box.
    shell::TextTable fr = *shell::findTable("text_ui_fr");
    fr.rows[13].text = "Volume de tous les effets sonores du jeu";
    shell::registerTableForTests(fr);
    sh->state.userSettings[shell::slot::wxLanguage] = Value("fr");
    enterOptions("wx");
    auto* music = dynamic_cast<eng::Text*>(find("options_musicCaption"));
    auto* effects = dynamic_cast<eng::Text*>(find("options_effectsCaption"));
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(music->style().size, 28);
    EXPECT_LT(effects->style().size, 28);
    EXPECT_LE(effects->width(), 300);
    EXPECT_GT(effects->width(), 270) << "shrunk further than it needed";
    EXPECT_EQ(effects->style().wrapWidth, 0);
    EXPECT_EQ(effects->x, music->x) << "both end at the sliders";
    EXPECT_EQ(effects->anchorX, 1);
    shell::clearTablesForTests();
}

TEST_F(Options, ResetAsksFirstThenWritesWhatTheGamesResetWrites) {
    sh->enterGame("wx");
    // Game one played a while, every file of it away from a new game; game two has files too.
    auto& st = sh->state;
    st.userSettings[shell::slot::wxGameStarted] = Value(true);
    st.userSettings[shell::slot::wxResumeScene] = Value("foyer");
    st.userSettings[shell::slot::wxCurrentMapLocation] = Value(9);
    sh->saveUserSettings();
    st.wx.inv = {st.wx.invname(1), st.wx.invname(5), st.wx.invname(3)};
    sh->files.saveInventory();
    st.wx.gameData[2] = Value(true);
    st.wx.gameData[21] = Value(0);
    sh->saveGameData();
    st.wx.unlockedJournalPages = {"page1"};
    sh->files.saveUnlockedJournalPages();
    sh->saveMapLocation(9);
    st.wx.removedHints[0] = 0;
    sh->saveRemovedHints();
    docs().files["qz_gamedata.txt"] = "true\n7\n";
    docs().files["qz_inventory.txt"] = "Journal\nStone\n";
    const auto played = docs().files;

    // What the shell's reset writes, run on a copy of these files. The copy's engine is gone
    // before this one builds anything more (new objects join the newest engine).
    std::map<std::string, std::string> expected;
    {
        auto refEngine = makeEngine(played);
        shell::Shell ref(*refEngine);
        ref.startUp();
        refEngine->step(2);
        ref.enterGame("wx");
        shell::wx_resetGame(ref);
        refEngine->runFor(1200);
        expected = dynamic_cast<eng::MemoryDocuments&>(refEngine->documents()).files;
    }
    ASSERT_NE(expected.at("wx_gamedata.txt"), played.at("wx_gamedata.txt"));

    go("options");
    const int writes = docs().writes;

    // The pop-up opens; Ok does nothing while it pops in.
    tapObject("options_reset");
    EXPECT_EQ(st.busy, 1);
    tapObject("options_ok");
    // A second Reset Game lands on the veil.
    tapObject("options_reset");
    settle();
    EXPECT_EQ(find("options_resetPopup")->xScale, 1);
    EXPECT_EQ(find("options_veil")->alpha, 0.7);
    EXPECT_EQ(docs().writes, writes);

    // Cancel closes it and changes nothing.
    tapObject("options_cancel");
    EXPECT_EQ(st.busy, 1);
    settle();
    EXPECT_EQ(find("options_resetPopup")->alpha, 0);
    EXPECT_EQ(find("options_veil")->alpha, 0);
    EXPECT_EQ(docs().writes, writes);
    EXPECT_EQ(docs().files, played);

    // Asked again and confirmed: the files are the reset's, the screen stays as it was.
    tapObject("options_reset");
    settle();
    tapObject("options_ok");
    EXPECT_EQ(st.busy, 1);
    EXPECT_EQ(file("wx_gamedata.txt"), expected.at("wx_gamedata.txt"));
    settle();
    engine->runFor(1200);
    EXPECT_EQ(docs().files, expected);
    EXPECT_EQ(docs().files.at("qz_gamedata.txt"), "true\n7\n");
    EXPECT_EQ(sh->scenarch.currentName(), "options");
    EXPECT_EQ(find("options_resetPopup")->alpha, 0);
    EXPECT_EQ(find("options_musicSlider")->x, 416 + 0.45 * 464);
}

TEST_F(Options, LanguageTapSwitchesTheGameAndRedrawsTheMenu) {
    auto& st = sh->state;
    st.userSettings[shell::slot::qzLanguage] = Value("de");
    st.userSettings[shell::slot::vhLanguage] = Value("ja");
    sh->enterGame("wx");
    st.wx.inv = {st.wx.invname(1), st.wx.invname(5), st.wx.invname(3)};
    sh->files.saveInventory();
    go("options");
    tapObject("options_selectlanguage");
    settle();
    ASSERT_EQ(sh->scenarch.currentName(), "wx_selectlanguage");
    EXPECT_EQ(find("wx_selectlanguage_en")->alpha, shell::LanguageMenu::kMarkAlpha);
    EXPECT_EQ(find("wx_selectlanguage_optionsLabel"), nullptr);
    auto* title = dynamic_cast<eng::Text*>(find("selectlanguage_title"));
    ASSERT_NE(title, nullptr);
    const std::string englishTitle = title->text();
    const std::string titleFont = title->style().font;

    tapObject("wx_selectlanguage_fr");
    EXPECT_EQ(st.userSettings[shell::slot::wxLanguage], Value("fr"));
    EXPECT_EQ(find("wx_selectlanguage_fr")->alpha, shell::LanguageMenu::kMarkAlpha);
    EXPECT_EQ(find("wx_selectlanguage_en")->alpha, 0);
    EXPECT_EQ(title->text(), "Choisir la langue");
    EXPECT_EQ(title->style().font, titleFont);
    auto* label = dynamic_cast<eng::Text*>(find("wx_selectlanguage_optionsLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "(Options)");
    EXPECT_EQ(label->style().font, st.fontFace());
    // The satchel keeps its items and order under their French names, on file too.
    const std::vector<std::string> french = {"journal vierge", "papillon orné de pierreries", "bûche"};
    EXPECT_EQ(st.wx.inv, french);
    EXPECT_EQ(file("wx_inventory.txt"), "journal vierge\npapillon orné de pierreries\nbûche\n");
    EXPECT_EQ(settingsLine(shell::slot::wxLanguage), "fr");
    // The other games keep theirs.
    EXPECT_EQ(st.userSettings[shell::slot::qzLanguage], Value("de"));
    EXPECT_EQ(st.userSettings[shell::slot::vhLanguage], Value("ja"));

    // Back to English: the bracketed label goes.
    tapObject("wx_selectlanguage_en");
    EXPECT_EQ(title->text(), englishTitle);
    EXPECT_EQ(find("wx_selectlanguage_optionsLabel"), nullptr);
    EXPECT_EQ(st.wx.inv[0], "blank journal");

    tapObject("wx_selectlanguage_it");
    tapObject("wx_selectlanguage_options");
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "options");
    auto* reset = dynamic_cast<eng::Text*>(find("options_resetLabel"));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), st.ui(6));
    EXPECT_NE(find("options_mainmenuLabel"), nullptr);
}

TEST_F(Options, EachMenuOffersItsGamesLanguagesInColumnsOfFive) {
    struct Case {
        const char* game;
        size_t count;
        const char* last;
        double lastX, lastY;
    };
    for (const Case& c : {Case{"wx", 7, "ja", 361, 207}, Case{"qz", 16, "ar", 841, 109},
                          Case{"vh", 17, "el", 841, 207}}) {
        sh->enterGame(c.game);
        go(std::string(c.game) + "_selectlanguage");
        const auto& codes = shell::languageMenu(c.game);
        ASSERT_EQ(codes.size(), c.count);
        EXPECT_EQ(codes.back(), c.last);
        eng::DisplayObject* last = find(std::string(c.game) + "_selectlanguage_" + c.last);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->x, c.lastX);
        EXPECT_EQ(last->y, c.lastY);
        EXPECT_EQ(find(std::string(c.game) + "_selectlanguage_es") != nullptr, std::string(c.game) != "wx");
        EXPECT_EQ(find(std::string(c.game) + "_selectlanguage_el") != nullptr, std::string(c.game) == "vh");
    }
}

}  // namespace
