#pragma once
// A started shell inside one game, for tests that play its scenes through the real hit test:
// entering a scene with chosen slots, tapping and dragging at design points, the banner, the
// satchel, the hint list, saved files and the sounds played. Each game's fixture derives from
// SceneTest<Game>, where Game names the game's code, its slots and their reset values, its new
// game's satchel and the sounds every test of it knows:
//
//     struct Game {
//         static constexpr const char* kCode;
//         static constexpr int kSlotCount;
//         static shell::Value resetValue(int slot);
//         static std::vector<int> newSatchel();
//         static std::vector<const char*> sounds();
//     };
#include <gtest/gtest.h>

#include <algorithm>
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
#include "headless/harness.h"
#include "headless/headless.h"
#include "screen_taps.h"
#include "shell/files.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace scenetest {

// Every file of `game` in `documents` and the game's lines of the settings file as a fresh
// shell writes them after `reset` (the end of a play-through).
inline void expectFilesOfAFreshReset(eng::Documents& documents, const std::string& game,
                                     void (*reset)(shell::Shell&)) {
    auto fresh = eng::makeHeadlessEngine();
    shell::Shell other(*fresh);
    other.startUp();
    fresh->step();
    other.enterGame(game);
    reset(other);
    fresh->step();
    for (const std::string& f : {shell::Files::gameDataFile(game), shell::Files::inventoryFile(game),
                                 shell::Files::journalFile(game), shell::Files::mapFile(game),
                                 shell::Files::removedHintsFile(game), shell::Files::currentHintFile(game)}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(documents.readText(f), fresh->documents().readText(f));
    }
    const auto mine = documents.readLines(shell::Files::settingsFile);
    const auto theirs = fresh->documents().readLines(shell::Files::settingsFile);
    ASSERT_TRUE(mine && theirs);
    const int base = other.state.settingsBase(game);
    for (int off = 1; off <= 8; ++off) {
        const size_t i = static_cast<size_t>(base + off - 1);
        ASSERT_LT(i, mine->size());
        EXPECT_EQ((*mine)[i], (*theirs)[i]) << "settings line " << i + 1;
    }
}

using Slots = std::vector<std::pair<int, shell::Value>>;

template <class Game>
class SceneTest : public ::testing::Test {
protected:
    // The engine the shell runs on (a fixture may give it documents of its own).
    virtual std::unique_ptr<eng::Engine> makeEngine() { return eng::makeHeadlessEngine(); }

    void SetUp() override {
        engine = makeEngine();
        for (const char* s : Game::sounds()) knowSounds({s});
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        settle();
        sh->enterGame(Game::kCode);
        settle();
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
    // Test stand-ins for scenes a scene leads to (plain scenes).
    void standIns(std::initializer_list<const char*> names) {
        for (const char* n : names)
            sh->registry.add(n, shell::SceneRole::Test, Game::kCode,
                             [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
    }

    // Every slot at its reset value.
    void resetSlots() {
        for (int s = 1; s <= Game::kSlotCount; ++s) gs().gameData[s] = Game::resetValue(s);
    }
    // A new game's slots, hints and satchel, nothing selected, for each case of a table.
    void fresh() {
        resetSlots();
        for (auto& h : gs().removedHints) h = 1;
        gs().inv.clear();
        for (int it : Game::newSatchel()) gs().inv.push_back(gs().invname(it));
        sh->state.currentInv.clear();
    }
    eng::MemoryDocuments& docs() { return dynamic_cast<eng::MemoryDocuments&>(engine->documents()); }

    // Enters `scene` from elsewhere with the given slots set (other slots as they are) and
    // settles until busy is 0, unless told not to (then three frames run).
    eng::Group* enter(const std::string& scene, const Slots& slots = {}, bool settleAfter = true) {
        goElsewhere();
        for (const auto& [n, v] : slots) gs().gameData[n] = v;
        sh->changeScene(scene);
        if (settleAfter)
            settle();
        else
            step(3);
        EXPECT_EQ(sh->scenarch.currentName(), scene);
        return sh->scenarch.currentScene();
    }
    // The same with the given slots set true.
    eng::Group* enterTrue(const std::string& scene, const std::vector<int>& trueSlots, bool settleAfter = true) {
        return enter(scene, asTrue(trueSlots), settleAfter);
    }
    // The neutral scene, unless already there.
    void goElsewhere() {
        if (sh->scenarch.currentName() != "elsewhere") {
            sh->changeScene("elsewhere");
            settle();
        }
    }
    // Slots as settings, each true.
    static Slots asTrue(const std::vector<int>& slots) {
        Slots out;
        for (int s : slots) out.emplace_back(s, true);
        return out;
    }

    // Runs frames until busy is 0 (at most 50 s of virtual time).
    void settle() {
        for (int i = 0; i < 3000 && sh->state.busy > 0; ++i) engine->step();
    }
    void step(int frames = 1) { engine->step(frames); }
    void stepMs(double ms) {
        for (double t = 0; t < ms; t += eng::Engine::kFrameMs) engine->step();
    }
    // Steps to the first frame at or after `ms` past the moment `t0` of the virtual clock.
    void until(double t0, double ms) {
        while (engine->now() < t0 + ms - 1e-6) engine->step();
    }

    // Design points, through the screen fit and the real hit test.
    void tapAt(double x, double y) { taps::tapDesign(*harness, *sh, x, y); }
    void dragAt(double x1, double y1, double x2, double y2, double ms = 300) {
        taps::dragDesign(*harness, *sh, x1, y1, x2, y2, ms);
    }
    // One touch phase at a design point (frames are not stepped).
    bool touchAt(eng::TouchPhase phase, double x, double y, bool cancelled = false, int id = 0) {
        const eng::Vec2 p = sh->scenarch.designToDevice(x, y);
        EXPECT_TRUE(harness->onScreen(p.x, p.y)) << "(" << x << ", " << y << ") is off the screen";
        return engine->touch().dispatch(phase, p.x, p.y, id, cancelled);
    }
    // The HUD's back button, once it is fully shown.
    void tapBack() {
        for (int i = 0; i < 120 && hud().backBtn->alpha != 1; ++i) step();
        ASSERT_TRUE(harness->tapName("hud_back")) << harness->error();
    }
    // The objects a touch at a design point is offered to, topmost first (for failure messages).
    std::string under(double x, double y) {
        const eng::Vec2 p = sh->scenarch.designToDevice(x, y);
        std::string out;
        for (eng::DisplayObject* o : engine->touch().hitTest(p.x, p.y)) out += (out.empty() ? "" : " ") + o->name;
        return out;
    }

    // The effect a change just started shows on the incoming view before its motion begins
    // ("" when none is under way; a zoom starts as a fade).
    std::string effectUnderWay() {
        eng::Group* n = sh->scenarch.nextView();
        if (!n || sh->state.busy == 0) return "";
        if (n->x == -1440) return "slideLeft";
        if (n->x == 1440) return "slideRight";
        if (n->y == 726) return "slideDown";
        if (n->y == -726) return "slideUp";
        if (n->x == 0 && n->y == 0 && n->alpha == 0) return "fade";
        return "?";
    }

    // A change of scene a tap started: where to ("" when the tap stayed), by which effect, for a
    // zoom the point the old scene grows about, and the scene shown once all settled.
    struct Change {
        std::string to, effect;
        eng::Vec2 zoom;
        std::string shown;
    };
    // The change under way, read from the views. A zoom fades the new scene in as a fade does;
    // only the zoom grows the old one, so a fade is run 600 ms in to tell them apart.
    Change changeUnderWay() {
        Change c;
        c.effect = effectUnderWay();
        if (c.effect.empty()) return c;
        c.to = sh->scenarch.currentName();
        if (c.effect == "fade") {
            eng::Group* old = sh->scenarch.currentView();
            stepMs(600);
            if (old->xScale > 1.001) {
                // The zoom moves the old view by minus the point as it grows.
                c.effect = "zoomAndFade";
                c.zoom = {-old->x / (old->xScale - 1), -old->y / (old->yScale - 1)};
            }
        }
        return c;
    }
    // The effect of the change a tap has just asked for ("" when none), left under way.
    std::string effectOf() { return changeUnderWay().effect; }
    // Taps, reads the change it started, then settles.
    Change tapChange(double x, double y) {
        const std::string before = sh->scenarch.currentName();
        tapAt(x, y);
        Change c;
        if (sh->scenarch.currentName() != before) c = changeUnderWay();
        settle();
        c.shown = sh->scenarch.currentName();
        return c;
    }

    // The banner: a message row, a stock refusal (negative) or none (0).
    void expectMessage(int message) {
        if (message > 0) {
            EXPECT_EQ(banner(), row(message));
        } else if (message < 0) {
            EXPECT_TRUE(isStock(banner())) << banner();
        } else {
            EXPECT_EQ(banner(), "");
        }
    }

    eng::DisplayObject* obj(const std::string& name) {
        eng::Group* g = sh->scenarch.currentScene();
        return g ? g->find(name) : nullptr;
    }
    // An object of the scene on screen that must be there (a failed lookup reads the scene itself).
    eng::DisplayObject& at(const std::string& name) {
        eng::DisplayObject* o = obj(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? *o : *sh->scenarch.currentScene();
    }
    // An object of the scene coming in as well as of the one shown.
    eng::DisplayObject* anyObj(const std::string& n) {
        for (eng::Group* v : {sh->scenarch.nextView(), sh->scenarch.currentView()})
            if (eng::DisplayObject* o = v ? v->find(n) : nullptr) return o;
        return nullptr;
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
    shell::GameState& gs() { return sh->state.game(Game::kCode); }
    eng::RecordingAudioDevice& audio() { return dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device()); }

    std::string banner() { return hud().bannerText(); }
    void clearBanner() { hud().clearText(); }
    std::string row(int r) { return gs().gameTextRow(r).text; }
    bool isStock(const std::string& b) { return b == row(1) || b == row(2) || b == row(3); }
    bool slotTrue(int n) { return gs().gameData[n].isTrue(); }
    double slotNum(int n) { return gs().gameData[n].numberOr(-1); }
    double settingNumber(int s) { return sh->state.userSettings[s].numberOr(-1); }

    // Files as saved.
    std::vector<std::string> lines(const std::string& n) {
        return engine->documents().readLines(n).value_or(std::vector<std::string>{});
    }
    std::string savedSlot(int s) {
        const auto l = lines(shell::Files::gameDataFile(Game::kCode));
        return static_cast<int>(l.size()) >= s ? l[static_cast<size_t>(s - 1)] : "<none>";
    }
    std::vector<std::string> savedInventory() { return lines(shell::Files::inventoryFile(Game::kCode)); }
    // How many times the satchel holds an item, in memory and on file.
    int count(int it) {
        const auto& inv = gs().inv;
        return static_cast<int>(std::count(inv.begin(), inv.end(), gs().invname(it)));
    }
    int savedCount(int it) {
        const auto inv = savedInventory();
        return static_cast<int>(std::count(inv.begin(), inv.end(), gs().invname(it)));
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

    // The satchel.
    void select(int it) { sh->state.currentInv = it ? gs().invname(it) : ""; }
    void give(int it) {
        hud().satchel().updateInventory(it);
        settle();
    }
    bool has(int it) { return gs().hasItem(gs().invname(it)); }
    // `it` selected (0: nothing), given first unless the satchel has it, and the satchel shut
    // again as a player leaves it before tapping the scene.
    void hold(int it) {
        if (it && !has(it)) {
            give(it);
            hud().lowerInventory();
            settle();
        }
        select(it);
    }
    int placeOf(int it) {
        const auto& inv = gs().inv;
        return static_cast<int>(std::find(inv.begin(), inv.end(), gs().invname(it)) - inv.begin());
    }

    // 1 while hint row r is still to be given, 0 once retired.
    int hintOpen(int r) { return gs().removedHints[static_cast<size_t>(r - 1)]; }
    bool pageUnlocked(const std::string& key) {
        const auto& p = gs().unlockedJournalPages;
        return std::find(p.begin(), p.end(), key) != p.end();
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

}  // namespace scenetest
