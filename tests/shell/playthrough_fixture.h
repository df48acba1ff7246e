#pragma once
// The games' play-throughs: the real road in (the program started, no game entered yet) on a
// device profile, the game's autoplayer, and what the tests read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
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

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

inline const char* const kProfiles[] = {"desktop", "phone", "tablet"};

}  // namespace playtest
