// The gear building (its turning gears, the door that sinks once they are strapped) and the
// chain room with the cauldron whose lid the hooked chain holds open.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

namespace slot = qz::slot;
namespace item = qz::item;
namespace hint = qz::hint;
using Slots = std::vector<std::pair<int, shell::Value>>;

// Fixture for the outside of the gear building and the chain room within. The tests set season,
// slots and held item, tap, then follow the moving parts by stepping the clock and reading their
// positions, alphas and sounds. Two stories run through them: the fitted strap lowers the door
// that leads inside, and the hook on the chain locks the cauldron's lid open. Both end in saved
// slots, and a scene entered later must draw its end state from those without playing the movement
// again.
class QzGearBuilding : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_gears", "sfx_chaindown", "sfx_chainup", "sfx_lockhook", "sfx_placehook_coin"});
        standIns({"forkedpath2", "closeup_gears", "closeup_cauldron", "closeup_stoneface",
                  "closeup_building1carving"});
    }
    // For objects that must be there: at() leaves no null to test, so the checks for a missing
    // object go through obj() instead.
    double yOf(const std::string& name) { return at(name).y; }
};

TEST_F(QzGearBuilding, ExitsLeadWhereTheirGatesAllow) {
    struct Case {
        const char* scene;
        const char* season;
        Slots slots;
        double x, y;
        const char* target;
    };
    // Each way in has its condition: the doorway at 454,196 needs gearDoorLowered and the cauldron
    // needs cauldronLidLocked. The table in the next test taps the same points without them.
    const std::vector<Case> cases = {
        {"outsidebuilding1", "aut", {}, 640, 360, "closeup_gears"},
        {"outsidebuilding1", "win", {{slot::gearStrapFitted, true}, {slot::gearDoorLowered, true}}, 454, 196,
         "building1"},
        {"outsidebuilding1", "aut", {}, 480, 600, "forkedpath2"},
        {"building1", "aut", {{slot::cauldronLidLocked, true}}, 470, 390, "closeup_cauldron"},
        {"building1", "aut", {}, 740, 360, "closeup_stoneface"},
        {"building1", "aut", {{slot::largeJewelTaken, true}}, 470, 100, "closeup_building1carving"},
        {"building1", "aut", {}, 480, 600, "outsidebuilding1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " -> " + c.target);
        enterHolding(c.season, c.scene, c.slots);
        expectLeadsTo(c.x, c.y, c.target);
    }
}

TEST_F(QzGearBuilding, SpotsThatDoNotLeadOnAnswerWithTheirMessagesOrNothing) {
    struct Case {
        const char* scene;
        const char* season;
        Slots slots;
        int held;
        double x, y;
        int message;  // 0: nothing at all; -1: the stock refusal
    };
    // Read against the exits above: the gears at 640,360 open their close-up in autumn but give
    // message 39 in winter, and once the strap is fitted and the door is down they give nothing in
    // either season.
    const std::vector<Case> cases = {
        {"outsidebuilding1", "win", {}, 0, 640, 360, 39},
        {"outsidebuilding1", "aut", {{slot::gearStrapFitted, true}, {slot::gearDoorLowered, true}}, 0, 640, 360, 0},
        {"outsidebuilding1", "win", {{slot::gearStrapFitted, true}, {slot::gearDoorLowered, true}}, 0, 640, 360, 0},
        {"outsidebuilding1", "spr", {}, 0, 454, 196, 40},
        {"building1", "aut", {}, 0, 180, 440, 123},
        {"building1", "aut", {{slot::cauldronLidLocked, true}}, 0, 180, 440, 0},
        {"building1", "aut", {}, 0, 470, 390, 124},
        {"building1", "aut", {{slot::cauldronLidLocked, true}, {slot::cauldronEmptied, true}}, 0, 470, 390, 0},
        {"building1", "aut", {{slot::largeJewelTaken, true}}, 0, 740, 360, 0},
        {"building1", "aut", {}, item::pryBar, 200, 120, -1},
        {"building1", "aut", {{slot::cauldronLidLocked, true}}, 0, 200, 120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.season + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        enterHolding(c.season, c.scene, c.slots, c.held);
        // Drops whatever entering the scene may have shown, so the message checked below can come
        // only from the tap.
        clearBanner();
        tapAt(c.x, c.y);
        step();
        EXPECT_EQ(sh->scenarch.currentName(), c.scene);
        // Matters most for the pry bar row: a bare hand at 200,120 starts a pull and makes the
        // shell busy, while a wrong item must start nothing.
        EXPECT_EQ(sh->state.busy, 0);
        expectMessage(c.message);
        // Guards against the chain taking a wrong item, here the pry bar, as its hook.
        EXPECT_FALSE(slotTrue(slot::chainHookFitted));
    }
}

TEST_F(QzGearBuilding, CellsAndWeather) {
    setSeason("sum");
    enter("outsidebuilding1");
    EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(0), 26);
    EXPECT_EQ(weatherAlpha(), 1);
    EXPECT_EQ(imagePath("outsidebuilding1_bg"), "images_qz/outsidebuilding1_sum_bg.jpg");
    enter("building1");
    EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(0), 32);
    // Indoors the weather is not shown, and the background's name carries no season.
    EXPECT_EQ(weatherAlpha(), 0);
    EXPECT_EQ(imagePath("building1_bg"), "images_qz/building1_bg.jpg");
}

TEST_F(QzGearBuilding, GearsTurnWithTheirSoundOutsideWinterAndTheSecondOnlyOnceStrapped) {
    eng::Audio& au = engine->audio();
    setSeason("win");
    enter("outsidebuilding1");
    for (const char* o : {"outsidebuilding1_gear1", "outsidebuilding1_gear2", "outsidebuilding1_strap",
                          "outsidebuilding1_gear1shadow"})
        EXPECT_EQ(obj(o), nullptr) << o;
    // Winter is tried first because the count runs on through the test, and the autumn entries
    // below start this sound.
    EXPECT_EQ(plays("sfx_gears"), 0);

    setSeason("aut");
    for (bool strapped : {false, true}) {
        SCOPED_TRACE(strapped ? "strapped" : "loose");
        // The two slots are set together, so the strapped pass begins with the door already down
        // and the scene has no lowering of its own to do.
        enter("outsidebuilding1", {{slot::gearStrapFitted, strapped}, {slot::gearDoorLowered, strapped}});
        EXPECT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
        EXPECT_EQ(alphaOf("outsidebuilding1_strap"), strapped ? 1 : 0);
        // Only the change in angle is compared, since the gears may already have turned while the
        // scene came in.
        const double g1 = at("outsidebuilding1_gear1").rotation, g2 = at("outsidebuilding1_gear2").rotation,
                     sh1 = at("outsidebuilding1_gear1shadow").rotation;
        for (int i = 0; i < 10; ++i) {
            step();
            EXPECT_NEAR(at("outsidebuilding1_strap").x, 648, 0.5);
            EXPECT_NEAR(at("outsidebuilding1_strap").y, 354, 0.5);
        }
        // Ten steps turn the first gear and its shadow by 5, or 0.5 a step. The second gear makes
        // 10 in the same time, twice as fast, and stands still without the strap.
        EXPECT_DOUBLE_EQ(at("outsidebuilding1_gear1").rotation - g1, 5);
        EXPECT_DOUBLE_EQ(at("outsidebuilding1_gear1shadow").rotation - sh1, 5);
        EXPECT_DOUBLE_EQ(at("outsidebuilding1_gear2").rotation - g2, strapped ? 10 : 0);
    }
    // The clean-up stops them.
    current()->cleanUp();
    const double g1 = at("outsidebuilding1_gear1").rotation;
    step(5);
    EXPECT_EQ(at("outsidebuilding1_gear1").rotation, g1);

    // The close-up leaves the gear sound playing; the back strip fades it.
    enter("outsidebuilding1");
    tapAt(640, 360);
    settle();
    EXPECT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
    enter("outsidebuilding1");
    tapAt(480, 600);
    // The sound must last past 500 ms and be gone by 1200 ms, so a sudden stop and a fade that
    // never ends would both fail.
    stepMs(500);
    EXPECT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
    stepMs(700);
    EXPECT_FALSE(au.isChannelPlaying(qz::kAmbientChannel));
}

TEST_F(QzGearBuilding, TheStrappedDoorSinksInSpringAndIsSimplyDownInOtherSeasons) {
    setSeason("spr");
    // Strap fitted but door not yet lowered: the one combination that plays the sinking. The slot
    // is saved on entry, before the door has moved, so the sinking does not play again on the next
    // visit.
    enter("outsidebuilding1", {{slot::gearStrapFitted, true}}, false);
    EXPECT_EQ(savedSlot(slot::gearDoorLowered), "true");
    EXPECT_GT(sh->state.busy, 0);
    stepMs(1500);
    EXPECT_GT(yOf("outsidebuilding1_door"), 200);
    settle();
    EXPECT_EQ(yOf("outsidebuilding1_door"), 442);
    EXPECT_EQ(current()->x, 0);
    EXPECT_EQ(current()->y, 0);
    enter("outsidebuilding1", {}, false);
    EXPECT_EQ(sh->state.busy, 0);
    // In spring the lowered door is still an object, only unseen; in the other seasons below it is
    // not built at all.
    EXPECT_EQ(alphaOf("outsidebuilding1_door"), 0);

    for (const char* season : {"sum", "aut", "win"}) {
        SCOPED_TRACE(season);
        setSeason(season);
        // gearDoorLowered has to be put back to false by hand, because the pass before left it
        // true and there would be nothing for the scene to set.
        enter("outsidebuilding1", {{slot::gearStrapFitted, true}, {slot::gearDoorLowered, false}}, false);
        EXPECT_TRUE(slotTrue(slot::gearDoorLowered));
        EXPECT_EQ(savedSlot(slot::gearDoorLowered), "true");
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(obj("outsidebuilding1_door"), nullptr);
        settle();
        tapAt(454, 196);
        EXPECT_EQ(sh->scenarch.currentName(), "building1");
        settle();
    }
}

TEST_F(QzGearBuilding, APullWithoutTheHookLiftsTheLidForAMomentAndChangesNothing) {
    enter("building1");
    // The second pull must run exactly like the first, which shows that the first left nothing
    // behind.
    for (int pull = 0; pull < 2; ++pull) {
        SCOPED_TRACE(pull);
        tapAt(200, 120);
        EXPECT_GT(sh->state.busy, 0);
        stepMs(1790);
        // Near the bottom of the pull the lid is up by 60, from 328 to 268, and the chain is down
        // by 256, from -120 to 136. The tolerance of 1 allows for parts that are still moving.
        EXPECT_NEAR(yOf("building1_lid"), 268, 1);
        EXPECT_NEAR(yOf("building1_chain"), 136, 1);
        EXPECT_NEAR(at("building1_risingglow").alpha, 0.8, 0.01);
        stepMs(950);
        EXPECT_GT(sh->state.busy, 0);
        settle();
        EXPECT_EQ(yOf("building1_lid"), 328);
        stepMs(150);  // the chain's bounce outlasts the lid's by 100 ms
        EXPECT_EQ(yOf("building1_chain"), -120);
        // The hook is not fitted yet, so it must stay at its resting height while the chain goes
        // up and down.
        EXPECT_EQ(yOf("building1_hook"), 196);
        EXPECT_EQ(at("building1_risingglow").alpha, 0);
        EXPECT_FALSE(slotTrue(slot::cauldronLidLocked));
    }
    EXPECT_EQ(plays("sfx_chaindown"), 2);
    EXPECT_EQ(plays("sfx_chainup"), 2);
}

// Two taps on one spot do two different things: the first uses up the held hook, the second pulls
// the chain. The lock is saved during the pull, and the parts then stay where they were caught.
TEST_F(QzGearBuilding, TheHookHungOnTheChainCatchesTheLidOpenOnTheNextPull) {
    enter("building1");
    give(item::metalHook);
    select(item::metalHook);
    tapAt(200, 120);
    EXPECT_EQ(sh->state.busy, 0);  // hanging it pulls nothing
    EXPECT_EQ(hintOpen(hint::hangHook), 0);
    EXPECT_FALSE(has(item::metalHook));
    EXPECT_EQ(plays("sfx_placehook_coin"), 1);
    EXPECT_EQ(alphaOf("building1_hook"), 1);
    EXPECT_EQ(yOf("building1_hook"), 196);
    EXPECT_EQ(yOf("building1_chain"), -120);
    EXPECT_EQ(savedSlot(slot::chainHookFitted), "true");

    tapAt(200, 120);
    stepMs(1850);
    EXPECT_TRUE(slotTrue(slot::cauldronLidLocked));
    EXPECT_EQ(savedSlot(slot::cauldronLidLocked), "true");
    EXPECT_EQ(hintOpen(hint::pullChain), 0);
    EXPECT_EQ(alphaOf("building1_loopblock"), 1);
    EXPECT_EQ(plays("sfx_lockhook"), 1);
    stepMs(100);
    EXPECT_EQ(sh->state.busy, 0);
    // The hooked chain rests at 128, a little above the 136 it reaches in a pull without the hook.
    EXPECT_EQ(yOf("building1_chain"), 128);
    EXPECT_EQ(yOf("building1_hook"), 448);
    EXPECT_EQ(yOf("building1_lid"), 268);
    EXPECT_DOUBLE_EQ(at("building1_risingglow").alpha, 0.8);
    // The chain stays down, so the sound of its return must not be heard.
    EXPECT_EQ(plays("sfx_chainup"), 0);

    // Locked: the chain and the loop block answer nothing; the cauldron opens its close-up.
    clearBanner();
    // Before the lock these two points would start a pull and show message 123.
    tapAt(200, 120);
    tapAt(180, 440);
    step();
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(plays("sfx_chaindown"), 1);

    // What a rebuilt room shows after the lock: the chain, hook and lid keep their caught places
    // either way, and only the glows go out once the cauldron is emptied.
    const struct {
        bool emptied;
        double inner, rising;
    } builds[] = {{false, 1, 0.8}, {true, 0, 0}};
    for (const auto& b : builds) {
        enter("building1", {{slot::cauldronEmptied, b.emptied}});
        EXPECT_EQ(yOf("building1_chain"), 128);
        EXPECT_EQ(yOf("building1_hook"), 448);
        EXPECT_EQ(yOf("building1_lid"), 268);
        EXPECT_EQ(alphaOf("building1_loopblock"), 1);
        EXPECT_EQ(alphaOf("building1_innerglow"), b.inner);
        EXPECT_DOUBLE_EQ(alphaOf("building1_risingglow"), b.rising);
    }
}

}  // namespace
