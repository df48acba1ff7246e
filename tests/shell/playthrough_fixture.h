#pragma once
// The games' play-throughs: the real road in (the program started, no game entered yet) on a
// device profile, the game's autoplayer, and what the tests read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/device.h"
#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"
#include "tools/walkthrough/walkthrough.h"

namespace playtest {

// The parameter is the device profile's name.
class PlayThrough : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        eng::HeadlessOptions o;
        ASSERT_TRUE(eng::DeviceProfile::byName(GetParam(), o.device));
        engine = eng::makeHeadlessEngine(o);
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
    }
    void TearDown() override {
        harness.reset();
        sh.reset();
        engine.reset();
    }

    walk::Result play(const std::string& game, const walk::Options& o = {}) {
        return walk::playToCredits(game, *engine, *sh, *harness, o);
    }

    void step(int frames = 1) { engine->step(frames); }
    void stepMs(double ms) {
        for (double t = 0; t < ms; t += eng::Engine::kFrameMs) engine->step();
    }
    void settle() {
        for (int i = 0; i < 3000 && sh->state.busy > 0; ++i) engine->step();
    }
    shell::Hud& hud() { return *sh->hudModule(); }
    shell::GameState& game(const std::string& id) { return sh->state.game(id); }
    // 1 while hint row r of the game is still to be given, 0 once retired.
    int hintOpen(const std::string& id, int r) { return game(id).removedHints[static_cast<size_t>(r - 1)]; }
    std::vector<std::string> lines(const std::string& n) {
        return engine->documents().readLines(n).value_or(std::vector<std::string>{});
    }

    // Stopped after its first step (still in that step's close-up), then left in the game menu
    // and in the journal, the play of `id` goes on from there each time, to the credits and the
    // reset; `steps` are the steps played before the menu and before the journal.
    void takeUpPlaysLeftAround(const std::string& id, const std::string& firstCloseUp, int hintCount,
                               int journalItem, std::pair<int, int> steps) {
        walk::Options o;
        o.maxSteps = 1;
        walk::Result r = play(id, o);
        ASSERT_TRUE(r.ok) << r.failure;
        ASSERT_FALSE(r.finished);
        ASSERT_EQ(sh->scenarch.currentName(), firstCloseUp);

        o.maxSteps = steps.first;
        r = play(id, o);
        ASSERT_TRUE(r.ok) << r.failure;
        settle();
        ASSERT_TRUE(harness->tapName("hud_menu")) << harness->error();
        settle();
        ASSERT_EQ(sh->scenarch.currentName(), id + "_mainmenu");

        o.maxSteps = steps.second;
        r = play(id, o);
        ASSERT_TRUE(r.ok) << r.failure;
        settle();
        stepMs(600);
        if (!hud().satchel().isOpen()) {
            ASSERT_TRUE(harness->tapName("hud_satchel")) << harness->error();
        }
        stepMs(600);
        ASSERT_TRUE(harness->tapName("inv_item_" + std::to_string(journalItem))) << harness->error();
        step(2);
        settle();
        ASSERT_EQ(sh->registry.roleOf(sh->scenarch.currentName()), shell::SceneRole::Journal)
            << sh->scenarch.currentName();

        r = play(id);
        ASSERT_TRUE(r.ok) << r.failure;
        EXPECT_TRUE(r.finished);
        for (int row = 1; row < hintCount; ++row) EXPECT_EQ(hintOpen(id, row), 1) << "the reset reopens hint " << row;
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

inline const char* const kProfiles[] = {"desktop", "phone", "tablet"};

}  // namespace playtest
