#pragma once
// Game three's locations on a started shell: stand-ins for the scenes they lead to that are not
// registered (built elsewhere), the sounds they play, taps on a spot by its name, and the loop
// on channel 3 as a player hears it.
#include <initializer_list>
#include <string>

#include "vh_scene_fixture.h"

namespace vhtest {

class VhLocationTest : public VhSceneTest {
protected:
    void SetUp() override {
        VhSceneTest::SetUp();
        knowSounds({"sfx_vh_lakeside_water", "sfx_vh_burning_torch", "sfx_vh_lava", "sfx_vh_paddle_boat",
                    "sfx_vh_place_oars", "sfx_vh_conch_rising_island", "sfx_vh_open_cave", "sfx_vh_cave_drip",
                    "sfx_vh_locked_belltower", "sfx_vh_fern_drip", "sfx_vh_fill_tincture",
                    "sfx_vh_belltower_bell_1", "sfx_vh_belltower_bell_2", "sfx_vh_belltower_bell_3",
                    "sfx_vh_belltower_bell_4", "sfx_vh_belltower_cubby_open", "sfx_vh_bucket_sequence",
                    "sfx_vh_squirrel_gives_bottle", "sfx_vh_cityedge_door", "sfx_vh_light_candle",
                    "sfx_vh_grow_ferns", "sfx_vh_dragon_fire", "sfx_vh_raise_lava_steps", "sfx_vh_thunder",
                    "sfx_vh_thunder2", "sfx_vh_lightning"});
        standInsIfMissing({"vh_outside_library", "vh_diablo", "vh_closeup_treeroots", "vh_closeup_lakewater",
                           "vh_closeup_shellpuzzle", "vh_closeup_shellpuzzle2", "vh_closeup_octopus",
                           "vh_closeup_cavewall", "vh_closeup_pedestal", "vh_closeup_shrine2",
                           "vh_closeup_chasmnook", "vh_closeup_gears", "vh_closeup_barrel",
                           "vh_closeup_belltowerdoor", "vh_closeup_blueprints", "vh_closeup_belltower2nook",
                           "vh_closeup_bucket", "vh_closeup_squirrel", "vh_closeup_bottle", "vh_closeup_shrine3",
                           "vh_closeup_ringclue", "vh_closeup_firecontrol", "vh_closeup_firecontrol2",
                           "vh_closeup_turtle", "vh_closeup_gems", "vh_closeup_easteregg"});
    }

    // Plain stand-ins for the scenes the registry does not know yet.
    void standInsIfMissing(std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (!sh->registry.has(n))
                sh->registry.add(n, shell::SceneRole::Test, "vh",
                                 [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
    }

    // A spot of the scene shown, by its name: its centre in design points.
    eng::Vec2 spot(const std::string& name) {
        eng::DisplayObject& o = at(name);
        return {o.x, o.y};
    }
    void tapSpot(const std::string& name) {
        const eng::Vec2 p = spot(name);
        tapAt(p.x, p.y);
    }
    Change tapSpotChange(const std::string& name) {
        const eng::Vec2 p = spot(name);
        return tapChange(p.x, p.y);
    }

    bool loopPlaying() { return engine->audio().isChannelPlaying(vh::kLoopChannel); }
    // After a change has settled: does the loop on channel 3 still play once a fade would be over?
    bool loopKeptAfterChange() {
        stepMs(vh::kLoopFadeMs + 200);
        return loopPlaying();
    }
    // The loop started afresh, whatever played before.
    void startLoop() { sh->playSFX("sfx_vh_lakeside_water", -1); }

    // Ms from t0 until busy is 0.
    double releasedAfter(double t0, double limitMs = 10000) {
        while (sh->state.busy > 0 && engine->now() - t0 < limitMs) step();
        return engine->now() - t0;
    }
    // The map cell and the satchel's place of an item.
    static constexpr int kStranger = item::hatchet;  // an item none of these spots wants
};

}  // namespace vhtest
