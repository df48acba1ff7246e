#pragma once
// A started shell inside game two, for tests that play its locations and close-ups through the
// real hit test: the season, entering a scene with chosen slots, tapping at design points, the
// banner, the satchel, hints, saved files, the weather layer and the sounds played.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/audio.h"
#include "core/display.h"
#include "core/documents.h"
#include "core/engine.h"
#include "games/qz/frame.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"
#include "shell/weather.h"

namespace qztest {

using BuildLocation = std::function<void(qz::QzScene&)>;
using BuildCloseUp = std::function<void(qz::QzCloseUp&)>;

class QzSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = eng::makeHeadlessEngine();
        knowSounds({"sfx_takeitem", "sfx_button", "sfx_journalentry", "sfx_click"});
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        settle();
        sh->enterGame("qz");
        settle();
        setSeason("aut");
        // A neutral scene to come from, so every entry is a real change.
        standIns({"elsewhere"});
    }
    void TearDown() override {
        harness.reset();
        sh.reset();
        engine.reset();
    }

    void knowSounds(std::initializer_list<const char*> names) {
        for (const char* s : names) audio().known.emplace_back(std::string(s) + ".wav", 100);
    }
    // Test stand-ins for scenes a scene leads to (plain scenes, not locations).
    void standIns(std::initializer_list<const char*> names) {
        for (const char* n : names)
            sh->registry.add(n, shell::SceneRole::Test, "qz",
                             [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
    }
    void setSeason(const std::string& code) { sh->state.userSettings[shell::slot::season] = shell::Value(code); }

    // A location built by `build` (after its background), registered under `name`.
    void location(const std::string& name, qz::Weather weather, BuildLocation build, const std::string& stem = "") {
        sh->registry.add(name, shell::SceneRole::Location, "qz", [=](shell::Shell& s) {
            auto scene = std::make_unique<qz::QzScene>(s, name, weather, stem);
            scene->addBackground();
            if (build) build(*scene);
            return scene;
        });
    }
    // A close-up built by `build` (after its background).
    void closeUp(const std::string& name, BuildCloseUp build,
                 qz::CloseUpWeather weather = qz::CloseUpWeather::Hidden) {
        sh->registry.add(name, shell::SceneRole::CloseUp, "qz", [=](shell::Shell& s) {
            auto scene = std::make_unique<qz::QzCloseUp>(s, name, weather);
            scene->addBackground();
            if (build) build(*scene);
            return scene;
        });
    }

    // Enters `scene` from elsewhere with the given slots set, then settles until busy is 0
    // (or runs three frames when told not to settle).
    eng::Group* enter(const std::string& scene, const std::vector<std::pair<int, shell::Value>>& slots = {},
                      bool settleAfter = true) {
        goElsewhere();
        for (const auto& [n, v] : slots) qzs().gameData[n] = v;
        sh->changeScene(scene);
        if (settleAfter)
            settle();
        else
            step(3);
        EXPECT_EQ(sh->scenarch.currentName(), scene);
        return sh->scenarch.currentScene();
    }
    // The current scene as a frame scene (null when it is none).
    qz::QzFrame* current() { return dynamic_cast<qz::QzFrame*>(sh->scenarch.currentScene()); }
    void goElsewhere() {
        if (sh->scenarch.currentName() != "elsewhere") {
            sh->changeScene("elsewhere");
            settle();
        }
    }
    // Runs frames until busy is 0 (at most 50 s of virtual time).
    void settle() {
        for (int i = 0; i < 3000 && sh->state.busy > 0; ++i) engine->step();
    }
    void step(int frames = 1) { engine->step(frames); }
    void stepMs(double ms) {
        for (double t = 0; t < ms; t += eng::Engine::kFrameMs) engine->step();
    }
    // Design points, through the screen fit and the real hit test.
    void tapAt(double x, double y) {
        const eng::Vec2 p = sh->scenarch.designToDevice(x, y);
        harness->tap(p.x, p.y);
    }
    // One touch phase at a design point (frames are not stepped).
    bool touchAt(eng::TouchPhase phase, double x, double y, int id = 0) {
        const eng::Vec2 p = sh->scenarch.designToDevice(x, y);
        return engine->touch().dispatch(phase, p.x, p.y, id, false);
    }
    // The HUD's back button, once it is fully shown.
    void tapBack() {
        for (int i = 0; i < 120 && hud().backBtn->alpha != 1; ++i) step();
        ASSERT_TRUE(harness->tapName("hud_back")) << harness->error();
    }

    eng::DisplayObject* obj(const std::string& name) {
        eng::Group* g = sh->scenarch.currentScene();
        return g ? g->find(name) : nullptr;
    }
    double alphaOf(const std::string& name) {
        eng::DisplayObject* o = obj(name);
        return o ? o->alpha : -1;
    }
    std::string imagePath(const std::string& name) {
        auto* img = dynamic_cast<eng::Image*>(obj(name));
        return img ? img->path() : "<none>";
    }

    shell::Hud& hud() { return *sh->hudModule(); }
    shell::Weatherfx& weather() { return *sh->weatherModule(); }
    double weatherAlpha() { return weather().localGroup() ? weather().localGroup()->alpha : -1; }
    shell::GameState& qzs() { return sh->state.qz; }
    eng::RecordingAudioDevice& audio() { return dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device()); }

    std::string banner() { return hud().bannerText(); }
    void clearBanner() { hud().clearText(); }
    std::string row(int r) { return qzs().gameTextRow(r).text; }
    bool isStock(const std::string& b) { return b == row(1) || b == row(2) || b == row(3); }
    bool slotTrue(int n) { return qzs().gameData[n].isTrue(); }

    std::vector<std::string> lines(const std::string& n) {
        return engine->documents().readLines(n).value_or(std::vector<std::string>{});
    }
    std::string savedSlot(int s) {
        const auto l = lines(shell::Files::gameDataFile("qz"));
        return static_cast<int>(l.size()) >= s ? l[static_cast<size_t>(s - 1)] : "<none>";
    }
    std::vector<std::string> savedInventory() { return lines(shell::Files::inventoryFile("qz")); }
    int count(int it) {
        const auto& inv = qzs().inv;
        return static_cast<int>(std::count(inv.begin(), inv.end(), qzs().invname(it)));
    }

    // How many times a sound was started.
    int plays(const std::string& sound) {
        std::map<int, std::string> files;
        for (const auto& c : audio().callsOf("load")) files[c.id] = c.file;
        int n = 0;
        for (const auto& c : audio().callsOf("play"))
            if (files[c.id].find(sound + ".wav") != std::string::npos) ++n;
        return n;
    }

    void select(int it) { sh->state.currentInv = it ? qzs().invname(it) : ""; }
    void give(int it) {
        hud().satchel().updateInventory(it);
        settle();
        hud().lowerInventory();
        settle();
    }
    bool has(int it) { return qzs().hasItem(qzs().invname(it)); }
    int hintOpen(int r) { return qzs().removedHints[static_cast<size_t>(r - 1)]; }
    bool pageUnlocked(const std::string& key) {
        const auto& p = qzs().unlockedJournalPages;
        return std::find(p.begin(), p.end(), key) != p.end();
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

}  // namespace qztest
