#pragma once
// Game three's item close-ups on a started shell: stand-ins for the locations and views they go
// on to (built in later work or played elsewhere), the sounds they play, and the way back a use
// takes, timed from the tap that started it.
#include <string>

#include "vh_scene_fixture.h"

namespace vhtest {

class VhCloseUpTest : public VhSceneTest {
protected:
    void SetUp() override {
        VhSceneTest::SetUp();
        standIns({"vh_birdbalcony", "vh_garden", "vh_alchemy2", "vh_shrine1", "vh_chasm", "vh_cityedge",
                  "vh_outside_belltower", "vh_planetarium", "vh_fountain", "vh_balloon", "vh_closeup_telescope",
                  "vh_island2", "vh_library1", "vh_library2", "vh_intro2"});
        knowSounds({"sfx_vh_spinning_gem_panel", "sfx_click", "sfx_vh_overlay"});
    }

    // A change of scene a tap led to once it had run its course: how long after the tap it
    // started, whether busy stood above 0 on every frame until then, its effect and where
    // everything settled. `afterMs` is negative when the scene did not change within the limit.
    struct Return {
        double afterMs = -1;
        bool heldUntilChange = true;
        std::string effect, shown;
    };
    // Taps and returns the moment the touch landed (a tap's "began" runs in the next frame).
    double tapNow(double x, double y) {
        const double landed = engine->now() + eng::Engine::kFrameMs;
        tapAt(x, y);
        return landed;
    }
    Return tapAndFollow(double x, double y, double limitMs = 8000) {
        const std::string from = sh->scenarch.currentName();
        const double t0 = tapNow(x, y);
        return follow(from, t0, limitMs);
    }
    Return follow(const std::string& from, double t0, double limitMs = 8000) {
        Return r;
        while (sh->scenarch.currentName() == from && engine->now() - t0 < limitMs) {
            if (sh->state.busy == 0) r.heldUntilChange = false;
            step();
        }
        if (sh->scenarch.currentName() != from) {
            r.afterMs = engine->now() - t0;
            r.effect = effectUnderWay();
        }
        settle();
        r.shown = sh->scenarch.currentName();
        return r;
    }
    // Runs until busy is 0 (at most limitMs): how long after t0 that was.
    double releasedAfter(double t0, double limitMs = 8000) {
        while (sh->state.busy > 0 && engine->now() - t0 < limitMs) step();
        return engine->now() - t0;
    }
    bool loopPlaying() { return engine->audio().isChannelPlaying(vh::kLoopChannel); }
    // Any item none of these close-ups wants.
    static constexpr int kStranger = item::oars;
};

}  // namespace vhtest
