// The lake, the island, the cave and the chasm as their slots move: the boat's oars and trips,
// its rocking, the rainbow, the island's rise and the cave doors, the cave's second face, the
// chasm's steps lighting once and its drifts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "vh_location_fixture.h"

namespace {

using vhtest::VhLocationTest;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

class VhLake : public VhLocationTest {
protected:
    int hintWritesSince(int k) {
        int n = 0;
        for (size_t i = static_cast<size_t>(k); i < kept().names.size(); ++i)
            n += kept().names[i] == shell::Files::removedHintsFile("vh");
        return n;
    }
};

TEST_F(VhLake, TheOarsGoInTheBoatAndTheFirstTripRetiresItsHint) {
    enterWith("vh_lakeside");
    EXPECT_EQ(mapCell(), 30);
    EXPECT_EQ(alphaOf("vh_lakeside_oars"), 0);
    hold(item::oars);
    tapSpot("vh_lakeside_boatspot");
    settle();
    expectMessage(86);
    EXPECT_FALSE(has(item::oars));
    EXPECT_EQ(savedSlot(slot::oarsInBoat), "true");
    EXPECT_EQ(hintOpen(hint::placeOars), 0);
    EXPECT_EQ(alphaOf("vh_lakeside_oars"), 1);
    EXPECT_EQ(hintOpen(hint::rowToIsland), 1) << "the oars alone do not row";

    EXPECT_EQ(tapSpotChange("vh_lakeside_island").shown, "vh_island1");
    EXPECT_EQ(hintOpen(hint::rowToIsland), 0);
    EXPECT_EQ(plays("sfx_vh_paddle_boat"), 1);
    enter("vh_lakeside");
    const int before = writes();
    hold(item::hatchet);  // whatever the hand holds, the boat rows
    EXPECT_EQ(tapSpotChange("vh_lakeside_boatspot").shown, "vh_island1");
    EXPECT_EQ(hintWritesSince(before), 0) << "a later trip leaves the hints alone";
}

// The boat and its oars rock as one, every turn drawing its two angles afresh, also while the
// oars are hidden; nothing of the rocking outlives the scene.
TEST_F(VhLake, TheBoatRocksWithFreshAnglesAndStopsWithTheScene) {
    restart();
    const double t0 = engine->now();
    enter("vh_lakeside", {}, false);
    std::set<double> dips, rises;
    const double built = t0 + eng::Engine::kFrameMs;  // the build ran on the change's frame
    for (int turn = 0; turn < 12; ++turn) {
        until(built, 2000.0 * turn + 1000);
        const double dip = at("vh_lakeside_boatgroup").rotation;
        EXPECT_EQ(dip, at("vh_lakeside_oarsgroup").rotation);
        dips.insert(std::round(dip));
        until(built, 2000.0 * turn + 2000);
        const double rise = at("vh_lakeside_boatgroup").rotation;
        EXPECT_EQ(at("vh_lakeside_boatgroup").y, at("vh_lakeside_oarsgroup").y);
        rises.insert(std::round(rise));
    }
    for (double a : dips) EXPECT_TRUE(a >= 1 && a <= 3) << a;
    for (double b : rises) EXPECT_TRUE(b >= -3 && b <= -1) << b;
    EXPECT_GT(dips.size() + rises.size(), 2u) << "the angles are drawn anew";
    // Its tweens die with the groups: under the sanitizers a turn left over would be caught here.
    goElsewhere();
    EXPECT_EQ(engine->stage().find("vh_lakeside_boatgroup"), nullptr);
    stepMs(4000);
}

TEST_F(VhLake, TheRainbowStandsUntilTheStarIsTaken) {
    enterWith("vh_lakeside", asTrue({slot::rainbowMachineOn}));
    EXPECT_EQ(alphaOf("vh_lakeside_rainbow"), 1);
    EXPECT_EQ(savedSlot(slot::lakeRainbowCleared), "false");

    // The first build after the star: the rainbow already gone, the slot saved with the build.
    restart();
    enter("vh_lakeside", asTrue({slot::rainbowMachineOn, slot::star3Taken}), false);
    EXPECT_EQ(alphaOf("vh_lakeside_rainbow"), 0);
    EXPECT_EQ(savedSlot(slot::lakeRainbowCleared), "true");
    stepMs(600);
    EXPECT_EQ(alphaOf("vh_lakeside_rainbow"), 0);
}

// The conch holds input for 4600 ms while the island rises and shakes; the doors stand in the
// doorway only from the next build, until the octopus has opened them once.
TEST_F(VhLake, TheConchRaisesTheIslandAndTheOctopusOpensTheCaveOnce) {
    enterWith("vh_island1");
    EXPECT_EQ(mapCell(), 36);
    EXPECT_GT(at("vh_island1_riser").y, 500);
    hold(item::conchShell);
    const double t0 = engine->now() + eng::Engine::kFrameMs;
    tapSpot("vh_island1_conch");
    step();
    EXPECT_EQ(savedSlot(slot::islandRisen), "true");
    EXPECT_EQ(hintOpen(hint::blowConch), 0);
    EXPECT_FALSE(has(item::conchShell));
    until(t0, 2000);
    EXPECT_TRUE(current()->shaking());
    EXPECT_NEAR(releasedAfter(t0), 4600, 40);
    EXPECT_FALSE(current()->shaking());
    EXPECT_EQ(at("vh_island1_riser").y, 320);
    EXPECT_EQ(alphaOf("vh_island1_door1"), 0) << "not on the rising visit";

    enter("vh_island1");
    EXPECT_EQ(alphaOf("vh_island1_door1"), 1);
    EXPECT_EQ(alphaOf("vh_island1_door2"), 1);
    EXPECT_EQ(alphaOf("vh_island1_cave"), 0);

    // Back from the solved octopus: 1000 ms, then the doors slide for 1000 ms.
    goElsewhere();
    gs().gameData[slot::octopusSolved] = true;
    const double t1 = engine->now();
    sh->changeScene("vh_island1");
    step(2);
    EXPECT_EQ(savedSlot(slot::caveDoorsOpen), "true");
    const double door1 = at("vh_island1_door1").x;
    EXPECT_NEAR(releasedAfter(t1), 2000, 50);
    EXPECT_EQ(alphaOf("vh_island1_cave"), 1);
    EXPECT_NEAR(at("vh_island1_door1").x, door1 - 80, 0.01);

    enter("vh_island1", {}, false);
    EXPECT_EQ(alphaOf("vh_island1_door1"), 0);
    EXPECT_EQ(alphaOf("vh_island1_cave"), 1);
    settle();
    EXPECT_EQ(sh->state.busy, 0);
}

// The cave's second face once the shard is set; its drip and water stop as it is left, and no
// drip already due plays after.
TEST_F(VhLake, TheCaveChangesWithTheShardAndItsDripEndsWithIt) {
    enterWith("vh_island2");
    EXPECT_EQ(mapCell(), 42);
    EXPECT_EQ(imagePath("vh_island2_bg"), "images_vh/vh_island2_bg.jpg");
    EXPECT_EQ(alphaOf("vh_island2_ring"), 1);
    stepMs(8000);
    const int drips = plays("sfx_vh_cave_drip");
    EXPECT_GE(drips, 2);
    EXPECT_LE(drips, 4);
    startLoop();
    tapSpotChange("vh_island2_cavewall");
    stepMs(8000);
    EXPECT_EQ(plays("sfx_vh_cave_drip"), drips);
    EXPECT_FALSE(loopPlaying());

    enterWith("vh_island2", asTrue({slot::magicRingTaken, slot::mirrorShardPlaced}));
    EXPECT_EQ(imagePath("vh_island2_bg"), "images_vh/vh_island3_bg.jpg");
    stepMs(1200);
    EXPECT_EQ(alphaOf("vh_island2_ring"), 0);
    auto* water = dynamic_cast<eng::Sprite*>(obj("vh_island2_water"));
    ASSERT_NE(water, nullptr);
    EXPECT_NE(water->currentSheet().path().find("island3water"), std::string::npos);
    EXPECT_EQ(alphaOf("vh_island2_water"), 1);
}

// Orb 2 set: the orb rises, the steps light nearest first, input is free 3300 ms into the
// reveal (3800 ms after the build); later builds draw it all at once.
TEST_F(VhLake, TheChasmLightsItsStepsOnce) {
    restart();
    gs().gameData[slot::shrine2OrbPlaced] = true;
    goElsewhere();
    const double t0 = engine->now() + eng::Engine::kFrameMs;
    sh->changeScene("vh_chasm");
    step();
    EXPECT_EQ(savedSlot(slot::chasmStepsShown), "true");
    EXPECT_EQ(alphaOf("vh_chasm_orb"), 1);
    EXPECT_EQ(alphaOf("vh_chasm_orbglow1"), 0);
    EXPECT_EQ(at("vh_chasm_orb").y, 400);
    until(t0, 500 + 2250);
    EXPECT_GT(alphaOf("vh_chasm_step1"), alphaOf("vh_chasm_step3"));
    EXPECT_EQ(alphaOf("vh_chasm_step10"), 0);
    EXPECT_NEAR(releasedAfter(t0), 3800, 40);
    EXPECT_EQ(alphaOf("vh_chasm_step10"), 1);
    EXPECT_EQ(at("vh_chasm_orb").y, 280);
    stepMs(600);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(alphaOf("vh_chasm_white" + std::to_string(k)), 0) << k;

    enter("vh_chasm", {}, false);
    EXPECT_EQ(sh->state.busy, 0);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(alphaOf("vh_chasm_step" + std::to_string(k)), 1) << k;
    EXPECT_EQ(alphaOf("vh_chasm_symbols"), 1);
    EXPECT_EQ(at("vh_chasm_orbglow2").y, 280);
}

TEST_F(VhLake, TheChasmsCloudAndMistWrapUpsideDownAndNeverDoubleTheirSteps) {
    for (int i = 0; i < 10; ++i) enterWith("vh_chasm", asTrue({slot::shrine2OrbPlaced, slot::chasmStepsShown}));
    EXPECT_EQ(current()->runningSteps(), 2);
    EXPECT_EQ(mapCell(), 22);
    eng::DisplayObject& cloud = at("vh_chasm_cloud");
    eng::DisplayObject& mist = at("vh_chasm_mist");
    cloud.x = 1647.9;
    mist.x = 1299.5;
    const double cloudFace = cloud.yScale, mistFace = mist.yScale;
    step();
    EXPECT_EQ(cloud.x, -512);
    EXPECT_EQ(cloud.yScale, -cloudFace);
    EXPECT_EQ(mist.x, 0);
    EXPECT_EQ(mist.yScale, -mistFace);
    const double r = at("vh_chasm_orbglow1").rotation;
    step();
    EXPECT_NEAR(at("vh_chasm_orbglow1").rotation - r, 0.3, 1e-9);
}

}  // namespace
