#pragma once
// A started shell inside game two, for tests that play its locations and close-ups through the
// real hit test: besides what every game's scene tests share (scene_fixture.h), the season, small
// scenes built on the frame, the weather layer, fresh games and the changes a tap starts.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "scene_fixture.h"
#include "shell/weather.h"

namespace qztest {

using BuildLocation = std::function<void(qz::QzScene&)>;
using BuildCloseUp = std::function<void(qz::QzCloseUp&)>;
using scenetest::Slots;

struct QzGame {
    static constexpr const char* kCode = "qz";
    static constexpr int kSlotCount = qz::kSlotCount;
    static shell::Value resetValue(int s) { return qz::resetValue(s); }
    // The journal and the first stone.
    static std::vector<int> newSatchel() { return {qz::item::blankJournal, qz::item::mysteriousStone1}; }
    static std::vector<const char*> sounds() { return {"sfx_takeitem", "sfx_button", "sfx_journalentry", "sfx_click"}; }
};

class QzSceneTest : public scenetest::SceneTest<QzGame> {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        setSeason("aut");
    }

    void setSeason(const std::string& code) { sh->state.userSettings[shell::slot::season] = shell::Value(code); }
    std::string season() {
        const shell::Value& v = sh->state.userSettings[shell::slot::season];
        return v.isText() ? v.text() : "";
    }
    // A fresh game in `season`, entered from nowhere: no banner, nothing selected.
    void restart(const std::string& season = "aut") {
        goElsewhere();
        fresh();
        clearBanner();
        setSeason(season);
    }
    // A fresh game but for the given slots set true, then the scene.
    void enterWith(const std::string& scene, const std::vector<int>& trueSlots, bool settleAfter = true) {
        fresh();
        enterTrue(scene, trueSlots, settleAfter);
    }

    // `scene` entered in `season` from the reset slots plus those given, holding `held` (0: nothing).
    void enterHolding(const std::string& season, const std::string& scene, const Slots& slots, int held = 0) {
        resetSlots();
        setSeason(season);
        enter(scene, slots);
        if (held) give(held);
        select(held);
    }
    // Taps and expects the change to `target` to start by `effect`, then settles.
    void expectLeadsTo(double x, double y, const std::string& target, const std::string& effect = "fade") {
        tapAt(x, y);
        EXPECT_EQ(sh->scenarch.currentName(), target);
        EXPECT_EQ(effectUnderWay(), effect);
        settle();
    }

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

    // The current scene as a frame scene (null when it is none).
    qz::QzFrame* current() { return dynamic_cast<qz::QzFrame*>(sh->scenarch.currentScene()); }
    // The frame scene named `n`, coming in or shown.
    qz::QzFrame* frameNamed(const std::string& n) { return dynamic_cast<qz::QzFrame*>(anyObj(n)); }

    double mapCell() { return settingNumber(shell::slot::qzCurrentMapLocation); }
    bool inCell(int cell) {
        const auto& cells = qzs().unlockedMapLocations;
        return std::find(cells.begin(), cells.end(), cell) != cells.end();
    }

    shell::Weatherfx& weather() { return *sh->weatherModule(); }
    double weatherAlpha() { return weather().localGroup() ? weather().localGroup()->alpha : -1; }
    shell::GameState& qzs() { return gs(); }

    // Game two's satchel closes again after an item arrives.
    void give(int it) {
        SceneTest::give(it);
        hud().lowerInventory();
        settle();
    }
};

}  // namespace qztest
