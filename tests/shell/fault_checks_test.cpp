// The random player's and the autoplayer's own checks fire: each fault they look for, planted in
// a run that would otherwise pass, fails the run with its reason.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/shell.h"
#include "tools/randomplayer/random_player.h"
#include "tools/walkthrough/walkthrough.h"

namespace {

struct Plant {
    const char* fault;
    std::function<void(shell::Shell&)> plant;
    const char* reason;  // in the failure
};

// An item of the current game's satchel table that it does not hold, or "".
std::string itemNotHeld(shell::GameState& g) {
    for (int r = 1; r <= static_cast<int>(g.invnames.size()); ++r)
        if (!g.hasItem(g.invname(r))) return g.invname(r);
    return "";
}

void holdForEver(shell::Shell& sh) {
    if (sh.state.busy == 0) sh.state.hold();
}

TEST(RandomPlayerChecks, FailTheRunOnEachPlantedFault) {
    const Plant plants[] = {
        {"the satchel changed without a save",
         [](shell::Shell& sh) {
             shell::GameState& g = sh.state.current();
             if (const std::string item = itemNotHeld(g); !item.empty()) g.inv.push_back(item);
         },
         "satchel"},
        {"busy held for ever", holdForEver, "busy still 1 after 30 s without input"},
    };
    for (const Plant& p : plants) {
        SCOPED_TRACE(p.fault);
        robust::PlayerOptions o;
        o.events = 300;
        o.beforeCheck = p.plant;
        const robust::PlayerReport r = robust::runRandomPlayer(o);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.failure.find(p.reason), std::string::npos) << r.failure;
    }
}

TEST(AutoplayerChecks, FailThePlayOnEachPlantedFault) {
    const Plant plants[] = {
        {"busy held for ever", holdForEver, "input held for a minute"},
        {"an item left selected with the satchel shut",
         [](shell::Shell& sh) { sh.state.currentInv = sh.state.current().inv.front(); },
         "an item stays selected with the satchel shut"},
    };
    for (const Plant& p : plants) {
        SCOPED_TRACE(p.fault);
        auto engine = eng::makeHeadlessEngine();
        shell::Shell sh(*engine);
        eng::Harness harness(*engine);
        sh.startUp();
        walk::Options o;
        // After the first step, once the satchel holds something.
        o.afterStep = [&](const walk::StepDone&) { p.plant(sh); };
        const walk::Result r = walk::playToCredits("wx", *engine, sh, harness, o);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.failure.find(p.reason), std::string::npos) << r.failure;
    }
}

}  // namespace
