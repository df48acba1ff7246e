// The city edge and the mountain paths as their slots move: the gate's sound latch, the orb's
// rise and the gate opening once, the candle, the ferns and the shovel, the dragon's warning
// and fire, the fire control's pictures, the lava step once, the lightning, the hidden close-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vh_location_fixture.h"

namespace {

using vhtest::VhLocationTest;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

class VhMountains : public VhLocationTest {};

TEST_F(VhMountains, TheShutGateSoundsAtMostOnceIn1200Ms) {
    enterWith("vh_cityedge");
    EXPECT_EQ(mapCell(), 39);
    const double waits[] = {0, 600, 700, 500};  // ms before each tap: at 0, 600, 1300 and 1800
    const int sounds[] = {1, 1, 2, 2};
    for (int k = 0; k < 4; ++k) {
        stepMs(waits[k]);
        clearBanner();
        tapSpot("vh_cityedge_gate");
        step();
        expectMessage(125);
        EXPECT_EQ(plays("sfx_vh_cityedge_door"), sounds[k]) << "tap " << k + 1;
    }
}

TEST_F(VhMountains, OrbThreeRisesAndTheGateOpensOnce) {
    restart();
    gs().gameData[slot::shrine3OrbPlaced] = true;
    goElsewhere();
    const double t0 = engine->now() + eng::Engine::kFrameMs;
    sh->changeScene("vh_cityedge");
    step();
    EXPECT_EQ(savedSlot(slot::cityGateShown), "true");
    EXPECT_EQ(alphaOf("vh_cityedge_orb"), 1);
    EXPECT_EQ(at("vh_cityedge_orb").y, 430);
    EXPECT_NEAR(releasedAfter(t0), 3500, 40);
    EXPECT_EQ(alphaOf("vh_cityedge_door"), 1);
    EXPECT_EQ(alphaOf("vh_cityedge_whitedoor"), 0);

    enter("vh_cityedge", {}, false);
    EXPECT_EQ(at("vh_cityedge_orb").y, 310);
    for (const char* n : {"vh_cityedge_orbglow1", "vh_cityedge_orbglow2", "vh_cityedge_symbols", "vh_cityedge_door"})
        EXPECT_EQ(alphaOf(n), 1) << n;
    const double r = at("vh_cityedge_orbglow2").rotation;
    step();
    EXPECT_NEAR(at("vh_cityedge_orbglow2").rotation - r, -0.2, 1e-9);
}

// The candle's slot is saved at the light, the lit candle takes the white one's place 2300 ms
// later, and the torch then ignores taps.
TEST_F(VhMountains, TheTorchLightsTheCandleInPlace) {
    enterWith("vh_cityedge");
    give(item::oars);
    give(item::whiteCandle);
    give(item::hatchet);
    const int place = placeOf(item::whiteCandle);
    hold(item::whiteCandle);
    const double t0 = engine->now() + eng::Engine::kFrameMs;
    tapAt(140, 270);
    step();
    EXPECT_EQ(savedSlot(slot::candleLit), "true");
    EXPECT_EQ(hintOpen(hint::lightCandle), 0);
    EXPECT_EQ(placeOf(item::whiteCandle), place);
    EXPECT_NEAR(releasedAfter(t0), 2300, 40);
    EXPECT_EQ(placeOf(item::litWhiteCandle), place);
    EXPECT_FALSE(has(item::whiteCandle));
    clearBanner();
    tapAt(140, 270);
    settle();
    expectMessage(0);
}

TEST_F(VhMountains, TheTinctureGrowsTheFernsAndDropsTheShovel) {
    enterWith("vh_mountain1");
    EXPECT_EQ(mapCell(), 45);
    hold(item::fullTinctureBottle);
    const double t0 = engine->now() + eng::Engine::kFrameMs;
    tapSpot("vh_mountain1_ferns");
    step();
    EXPECT_EQ(savedSlot(slot::fernsGrown), "true");
    EXPECT_FALSE(has(item::fullTinctureBottle));
    EXPECT_EQ(hintOpen(hint::growFerns), 0);
    EXPECT_NEAR(releasedAfter(t0), 1200, 40);
    EXPECT_EQ(at("vh_mountain1_shovel").y, 430);
    EXPECT_EQ(at("vh_mountain1_shovel").rotation, 10);
    EXPECT_EQ(alphaOf("vh_mountain1_fern"), 1);

    tapSpot("vh_mountain1_ferns");
    settle();
    expectMessage(132);
    EXPECT_TRUE(has(item::shovel));
    EXPECT_EQ(savedSlot(slot::shovelTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeShovel), 0);
    clearBanner();
    tapSpot("vh_mountain1_ferns");
    settle();
    expectMessage(0);
    enter("vh_mountain1");
    EXPECT_EQ(alphaOf("vh_mountain1_shovel"), 0);
    EXPECT_EQ(alphaOf("vh_mountain1_fern"), 1);
}

// The warning comes once ever, on the first try; every try breathes fire for 800 ms.
TEST_F(VhMountains, TheDragonWarnsOnceAndBreathesFireOnEveryTry) {
    enterWith("vh_mountain2");
    EXPECT_EQ(mapCell(), 44);
    for (int visit = 0; visit < 2; ++visit) {
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE("visit " + std::to_string(visit) + ", try " + std::to_string(k));
            clearBanner();
            const double t0 = engine->now() + eng::Engine::kFrameMs;
            tapSpot("vh_mountain2_pass");
            step();
            expectMessage(visit == 0 && k == 0 ? 134 : 0);
            EXPECT_EQ(alphaOf("vh_mountain2_fire"), 1);
            EXPECT_EQ(alphaOf("vh_mountain2_mouth"), 1);
            EXPECT_NEAR(releasedAfter(t0), 800, 40);
            EXPECT_EQ(alphaOf("vh_mountain2_fire"), 0);
            EXPECT_EQ(sh->scenarch.currentName(), "vh_mountain2");
        }
        enter("vh_mountain2");
    }
    EXPECT_EQ(savedSlot(slot::dragonWarned), "true");
    EXPECT_EQ(plays("sfx_vh_dragon_fire"), 4);
}

TEST_F(VhMountains, TheFireControlShowsOneOfFourPictures) {
    struct Case {
        std::vector<int> on;
        const char* picture;  // "" none
    };
    const Case cases[] = {
        {{}, "vh_mountain2_firecontrol1.jpg"},
        {{slot::flameGem1Placed}, "vh_mountain2_firecontrol2.jpg"},
        {{slot::flameGem2Placed}, "vh_mountain2_firecontrol3.jpg"},
        {{slot::flameGem1Placed, slot::flameGem2Placed}, "vh_mountain2_firecontrol4.jpg"},
        {{slot::flameGem1Placed, slot::flameGem2Placed, slot::dragonFrozen}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        enterWith("vh_mountain2", asTrue(c.on));
        if (*c.picture)
            EXPECT_EQ(imagePath("vh_mountain2_firecontrol"), std::string("images_vh/") + c.picture);
        else
            EXPECT_EQ(obj("vh_mountain2_firecontrol"), nullptr);
    }
}

TEST_F(VhMountains, TheAcornsAreTakenAtThePass) {
    enterWith("vh_mountain2");
    tapSpot("vh_mountain2_acornsspot");
    settle();
    expectMessage(126);
    EXPECT_TRUE(has(item::acorns));
    EXPECT_EQ(savedSlot(slot::acornsTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeAcorns), 0);
    EXPECT_EQ(alphaOf("vh_mountain2_acorns"), 0);
}

// The solved turtle raises the step once, shaking, and the red step is lifted above everything
// to cool into the stone; later builds show the stone at once.
TEST_F(VhMountains, TheLavaStepRisesOnce) {
    restart();
    gs().gameData[slot::turtleSolved] = true;
    goElsewhere();
    const double t0 = engine->now() + eng::Engine::kFrameMs;
    sh->changeScene("vh_mountain3");
    step();
    EXPECT_EQ(savedSlot(slot::lavaStepsRaised), "true");
    EXPECT_EQ(alphaOf("vh_mountain3_riser"), 0);
    until(t0, 1500);
    EXPECT_TRUE(current()->shaking());
    EXPECT_NEAR(releasedAfter(t0), 2500, 40);
    EXPECT_FALSE(current()->shaking());
    EXPECT_EQ(alphaOf("vh_mountain3_riser"), 1);
    eng::DisplayObject& red = at("vh_mountain3_redriser");
    EXPECT_EQ(red.y, 565);
    EXPECT_EQ(red.parent(), sh->scenarch.currentScene()) << "out of its masked layer";
    EXPECT_EQ(sh->scenarch.currentScene()->indexOf(&red), sh->scenarch.currentScene()->numChildren() - 1);
    stepMs(1100);
    EXPECT_EQ(red.alpha, 0);

    enter("vh_mountain3", {}, false);
    EXPECT_EQ(alphaOf("vh_mountain3_riser"), 1);
    settle();
    EXPECT_EQ(plays("sfx_vh_raise_lava_steps"), 1);
}

// The lava flows down and wraps; lightning flashes 3 to 5 s into each turn with one thunder,
// and nothing of it goes on once the path is left.
TEST_F(VhMountains, TheLavaFlowsAndTheLightningThundersWhileTheSceneIsShown) {
    enterWith("vh_mountain3");
    EXPECT_EQ(mapCell(), 50);
    eng::DisplayObject& lava = at("vh_mountain3_lava1");
    const double y = lava.y;
    step();
    EXPECT_NEAR(lava.y - y, 0.2, 1e-9);
    lava.y = 854;
    step();
    EXPECT_EQ(lava.y, 342);

    auto thunders = [this] { return plays("sfx_vh_thunder") + plays("sfx_vh_thunder2") + plays("sfx_vh_lightning"); };
    enterWith("vh_mountain1");
    const int before = thunders();
    stepMs(2900);
    EXPECT_EQ(thunders(), before);
    stepMs(2400);
    EXPECT_EQ(thunders(), before + 1);
    stepMs(12000);
    const int later = thunders();
    EXPECT_GE(later, before + 3);
    goElsewhere();
    stepMs(12000);
    EXPECT_EQ(thunders(), later);
}

TEST_F(VhMountains, TheHiddenCloseUpReturnsToTheLavaFieldByTheBackButton) {
    for (int visit = 0; visit < 2; ++visit) {
        enterWith("vh_mountain3");
        // The spot is as large as the other games' hidden spots: its far corner takes the tap.
        const eng::Vec2 c = spot("vh_mountain3_hidden");
        EXPECT_EQ(tapChange(c.x + 58, c.y + 58).shown, "vh_closeup_easteregg");
        tapBack();
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), "vh_mountain3");
    }
}

}  // namespace
