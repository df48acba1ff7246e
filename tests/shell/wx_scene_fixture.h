#pragma once
// A started shell inside game one, for tests that play its rooms and close-ups through the real
// hit test: entering a scene with chosen slots, tapping and dragging at design points, the
// banner, the satchel, the hint list, saved files and the sounds played.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/display.h"
#include "core/documents.h"
#include "core/engine.h"
#include "games/wx/frame.h"
#include "games/wx/state.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"

namespace wxtest {

namespace slot = wx::slot;
namespace item = wx::item;

class WxSceneTest : public ::testing::Test {
protected:
    // Sounds every fixture knows; a test adds its own with knowSounds.
    void SetUp() override {
        engine = eng::makeHeadlessEngine();
        knowSounds({"sfx_takeitem", "sfx_locked", "sfx_button", "sfx_journalentry", "sfx_click"});
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        settle();
        sh->enterGame("wx");
        settle();
        // A neutral scene to come from, so every entry is a real change.
        sh->registry.add("elsewhere", shell::SceneRole::Test, "wx",
                         [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
    }
    void TearDown() override {
        harness.reset();
        sh.reset();
        engine.reset();
    }

    void knowSounds(std::initializer_list<const char*> names) {
        for (const char* s : names) audio().known.emplace_back(std::string(s) + ".wav", 100);
    }
    // Test stand-ins for scenes a scene leads to.
    void standIns(std::initializer_list<const char*> names) {
        for (const char* n : names)
            sh->registry.add(n, shell::SceneRole::Test, "wx",
                             [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
    }

    // Every slot at its reset value.
    void resetSlots() {
        for (int s = 1; s <= wx::kSlotCount; ++s) wxs().gameData[s] = wx::resetValue(s);
    }
    // A new game's slots, hints and satchel, for each case of a table.
    void fresh() {
        resetSlots();
        for (auto& h : wxs().removedHints) h = 1;
        wxs().inv = {wxs().invname(item::blankJournal)};
        sh->state.currentInv.clear();
    }
    eng::MemoryDocuments& docs() { return dynamic_cast<eng::MemoryDocuments&>(engine->documents()); }
    // Enters `scene` from elsewhere with the given slots set (other slots as they are) and
    // settles until busy is 0, unless told not to (then three frames run).
    eng::Group* enter(const std::string& scene, const std::vector<std::pair<int, shell::Value>>& slots = {},
                      bool settleAfter = true) {
        goElsewhere();
        for (const auto& [n, v] : slots) wxs().gameData[n] = v;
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
    // Enters `scene` from elsewhere with every slot at its reset value but those given.
    wx::WxScene* enterAtReset(const std::string& scene, const std::vector<std::pair<int, shell::Value>>& slots = {}) {
        goElsewhere();
        resetSlots();
        return dynamic_cast<wx::WxScene*>(enter(scene, slots));
    }
    // The neutral scene, unless already there.
    void goElsewhere() {
        if (sh->scenarch.currentName() != "elsewhere") {
            sh->changeScene("elsewhere");
            settle();
        }
    }
    // Slots as settings, each true.
    static std::vector<std::pair<int, shell::Value>> asTrue(const std::vector<int>& slots) {
        std::vector<std::pair<int, shell::Value>> out;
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
    // Design points, through the screen fit and the real hit test.
    void tapAt(double x, double y) {
        const eng::Vec2 p = sh->scenarch.designToDevice(x, y);
        harness->tap(p.x, p.y);
    }
    void dragAt(double x1, double y1, double x2, double y2, double ms = 300) {
        const eng::Vec2 a = sh->scenarch.designToDevice(x1, y1), b = sh->scenarch.designToDevice(x2, y2);
        harness->drag(a.x, a.y, b.x, b.y, ms);
    }
    // One touch phase at a design point (frames are not stepped).
    bool touchAt(eng::TouchPhase phase, double x, double y, bool cancelled = false, int id = 0) {
        const eng::Vec2 p = sh->scenarch.designToDevice(x, y);
        return engine->touch().dispatch(phase, p.x, p.y, id, cancelled);
    }

    // The objects a touch at a design point is offered to, topmost first (for failure messages).
    std::string under(double x, double y) {
        const eng::Vec2 p = sh->scenarch.designToDevice(x, y);
        std::string out;
        for (eng::DisplayObject* o : engine->touch().hitTest(p.x, p.y)) out += (out.empty() ? "" : " ") + o->name;
        return out;
    }

    // The effect a change just started shows on the incoming view before its motion begins.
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
    eng::DisplayObject* obj(const std::string& name) {
        eng::Group* g = sh->scenarch.currentScene();
        return g ? g->find(name) : nullptr;
    }
    double alphaOf(const std::string& name) {
        eng::DisplayObject* o = obj(name);
        return o ? o->alpha : -1;
    }

    shell::Hud& hud() { return *sh->hudModule(); }
    shell::GameState& wxs() { return sh->state.wx; }
    eng::RecordingAudioDevice& audio() { return dynamic_cast<eng::RecordingAudioDevice&>(engine->audio().device()); }

    std::string banner() { return hud().bannerText(); }
    std::string row(int r) { return wxs().gameTextRow(r).text; }
    bool isStock(const std::string& b) { return b == row(1) || b == row(2) || b == row(3); }
    bool slotTrue(int n) { return wxs().gameData[n].isTrue(); }
    double slotNum(int n) { return wxs().gameData[n].numberOr(-1); }

    // Files as saved.
    std::vector<std::string> lines(const std::string& n) {
        return engine->documents().readLines(n).value_or(std::vector<std::string>{});
    }
    std::string savedSlot(int s) {
        const auto l = lines(shell::Files::gameDataFile("wx"));
        return static_cast<int>(l.size()) >= s ? l[static_cast<size_t>(s - 1)] : "<none>";
    }
    std::vector<std::string> savedInventory() { return lines(shell::Files::inventoryFile("wx")); }
    // How many times the satchel holds an item, in memory and on file.
    int count(int it) {
        int n = 0;
        for (const auto& nm : wxs().inv) n += nm == wxs().invname(it);
        return n;
    }
    int savedCount(int it) {
        int n = 0;
        for (const auto& nm : savedInventory()) n += nm == wxs().invname(it);
        return n;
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
    void select(int it) { sh->state.currentInv = it ? wxs().invname(it) : ""; }
    void give(int it) {
        hud().satchel().updateInventory(it);
        settle();
    }
    bool has(int it) { return wxs().hasItem(wxs().invname(it)); }
    int placeOf(int it) {
        const auto& inv = wxs().inv;
        return static_cast<int>(std::find(inv.begin(), inv.end(), wxs().invname(it)) - inv.begin());
    }

    // 1 while hint row r is still to be given, 0 once retired.
    int hintOpen(int r) { return wxs().removedHints[static_cast<size_t>(r - 1)]; }
    bool pageUnlocked(const std::string& key) {
        const auto& p = wxs().unlockedJournalPages;
        return std::find(p.begin(), p.end(), key) != p.end();
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

}  // namespace wxtest
