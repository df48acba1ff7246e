// The bell tower and the squirrel tree as their slots move: the locked gate and its opening, the
// fern drip and the tincture fill (and a fill cut short by a stop), the bucket and the candle,
// the bells and the cubby, the bucket's ride and the squirrel's road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vh_location_fixture.h"

namespace {

using vhtest::VhLocationTest;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

class VhBelltower : public VhLocationTest {
protected:
    // Each press once the bell before has settled (a striker swings about 1400 ms).
    void ring(const std::vector<int>& bells) {
        for (int b : bells) {
            tapSpot("vh_belltower2_bell" + std::to_string(b) + "spot");
            stepMs(1500);
        }
    }
};

TEST_F(VhBelltower, TheLockedGateFlashesAndSpeaksOnEveryTap) {
    enterWith("vh_outside_belltower");
    EXPECT_EQ(mapCell(), 28);
    for (int k = 1; k <= 2; ++k) {
        clearBanner();
        tapSpot("vh_outside_belltower_gate");
        step();
        EXPECT_EQ(alphaOf("vh_outside_belltower_locked"), 1);
        expectMessage(136);
        EXPECT_EQ(plays("sfx_vh_locked_belltower"), k);
        stepMs(250);
        EXPECT_EQ(alphaOf("vh_outside_belltower_locked"), 0);
    }
}

TEST_F(VhBelltower, TheGateOpensOnceAfterTheGear) {
    restart();
    gs().gameData[slot::gearsFixed] = true;
    goElsewhere();
    const double t0 = engine->now() + eng::Engine::kFrameMs;
    sh->changeScene("vh_outside_belltower");
    step();
    EXPECT_EQ(savedSlot(slot::belltowerGateShown), "true");
    EXPECT_NEAR(releasedAfter(t0), 2000, 40);
    EXPECT_EQ(alphaOf("vh_outside_belltower_portcullis"), 1);
    enter("vh_outside_belltower");
    EXPECT_EQ(alphaOf("vh_outside_belltower_leftdoor"), 0);
    EXPECT_EQ(alphaOf("vh_outside_belltower_rightdoor"), 0);
}

// The fill saves its slot at once and swaps the bottle in place 3.4 s later; no drop starts
// after it, and none on later visits. The drip covers only part of the way to the squirrel tree.
TEST_F(VhBelltower, TheFillSwapsTheBottleInPlaceAndEndsTheDrip) {
    enterWith("vh_outside_belltower");
    stepMs(7000);
    EXPECT_GE(plays("sfx_vh_fern_drip"), 2);
    give(item::emptyTinctureBottle);
    give(item::oars);
    const int place = placeOf(item::emptyTinctureBottle);
    hold(item::emptyTinctureBottle);
    const double t0 = engine->now() + eng::Engine::kFrameMs;
    EXPECT_EQ(tapChange(790, 280).to, "") << "the drip never leads on";
    EXPECT_EQ(savedSlot(slot::tinctureFilled), "true");
    EXPECT_EQ(hintOpen(hint::fillTinctureBottle), 0);
    EXPECT_NEAR(engine->now() - t0, 3400, 40);
    EXPECT_EQ(placeOf(item::fullTinctureBottle), place);
    EXPECT_FALSE(has(item::emptyTinctureBottle));
    EXPECT_EQ(savedCount(item::fullTinctureBottle), 1);
    const int drips = plays("sfx_vh_fern_drip");
    stepMs(6000);
    EXPECT_EQ(plays("sfx_vh_fern_drip"), drips);
    EXPECT_EQ(tapChange(790, 280).to, "");

    enter("vh_outside_belltower");
    stepMs(6000);
    EXPECT_EQ(plays("sfx_vh_fern_drip"), drips);
    EXPECT_EQ(alphaOf("vh_outside_belltower_drop"), 0);
    EXPECT_EQ(tapChange(830, 450).to, "vh_squirreltree") << "the way below the drip";
}

// A stop between the fill's start and its swap leaves the slot set with the empty bottle held:
// the next location's build swaps it in place, so the ferns can still be reached. The candle
// the same.
TEST_F(VhBelltower, ASwapAStopCutShortIsMadeByTheNextBuild) {
    struct Case {
        const char* scene;
        int old, now, slotNumber;
        eng::Vec2 at;
    };
    const Case cases[] = {
        {"vh_outside_belltower", item::emptyTinctureBottle, item::fullTinctureBottle, slot::tinctureFilled, {790, 280}},
        {"vh_cityedge", item::whiteCandle, item::litWhiteCandle, slot::candleLit, {140, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        enterWith(c.scene);
        give(item::oars);
        give(c.old);
        give(item::hatchet);
        const int place = placeOf(c.old);
        hold(c.old);
        const int before = writes();
        tapChange(c.at.x, c.at.y);
        const int k = writeSaving(c.slotNumber, before);
        ASSERT_GT(k, 0);
        auto run = nextRunAfterWrite(k);
        const auto& inv = run->vh().inv;
        ASSERT_EQ(inv.at(static_cast<size_t>(place)), run->vh().invname(c.old)) << "stopped before the swap";
        run->sh->changeScene("vh_belltower1");
        run->settle();
        EXPECT_EQ(run->vh().inv.at(static_cast<size_t>(place)), run->vh().invname(c.now));
        EXPECT_FALSE(run->vh().hasItem(run->vh().invname(c.old)));
        EXPECT_EQ(run->vh().inv.size(), gs().inv.size());
    }
}

TEST_F(VhBelltower, TheGroundFloorsBucket) {
    enterWith("vh_belltower1");
    EXPECT_EQ(mapCell(), 34);
    tapSpot("vh_belltower1_bucketspot");
    settle();
    expectMessage(106);
    EXPECT_TRUE(has(item::woodenBucket));
    EXPECT_EQ(savedSlot(slot::bucketTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeBucket), 0);
    EXPECT_EQ(alphaOf("vh_belltower1_bucket"), 0);
    enter("vh_belltower1", asTrue({slot::belltowerDoorOpen, slot::barrelPried}));
    EXPECT_EQ(alphaOf("vh_belltower1_bucket"), 0);
    EXPECT_EQ(alphaOf("vh_belltower1_door"), 0);
    EXPECT_EQ(alphaOf("vh_belltower1_lid"), 0);
}

// The six bells count only once the cave wall has been read; a wrong press empties the entry,
// itself included; a bell still swinging takes no press.
TEST_F(VhBelltower, TheBellsOpenTheCubbyOnlyInOrderAndAfterTheClue) {
    const std::vector<int> order = {2, 3, 1, 4, 3, 1};
    enterWith("vh_belltower2");
    EXPECT_EQ(mapCell(), 40);
    ring(order);
    EXPECT_FALSE(slotTrue(slot::bellsSolved)) << "no clue yet";
    enter("vh_belltower2", asTrue({slot::caveWallSeen}));
    ring({2, 3, 2, 3, 1, 4, 3, 1});
    EXPECT_FALSE(slotTrue(slot::bellsSolved)) << "the press that differed starts nothing";
    enter("vh_belltower2");
    ring({1, 2, 3, 2});
    ring(order);
    EXPECT_TRUE(slotTrue(slot::bellsSolved));
    EXPECT_EQ(savedSlot(slot::bellsSolved), "true");
    EXPECT_EQ(hintOpen(hint::ringBells), 0);

    // A solved board: the cubby opens for 2200 ms from the sixth press.
    enterWith("vh_belltower2", asTrue({slot::caveWallSeen}));
    ring({2, 3, 1, 4, 3});
    const double t0 = engine->now() + eng::Engine::kFrameMs;
    tapSpot("vh_belltower2_bell1spot");
    step();
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_NEAR(releasedAfter(t0), 2200, 40);
    EXPECT_EQ(alphaOf("vh_belltower2_glow"), 1);
    EXPECT_EQ(at("vh_belltower2_panel").y, 550);
    const int b2 = plays("sfx_vh_belltower_bell_2");
    tapSpot("vh_belltower2_bell2spot");
    step();
    EXPECT_EQ(plays("sfx_vh_belltower_bell_2"), b2) << "solved bells take no press";

    // Mid-swing, the same bell is deaf while another rings.
    enterWith("vh_belltower2");
    const int b4 = plays("sfx_vh_belltower_bell_4"), b3 = plays("sfx_vh_belltower_bell_3");
    tapSpot("vh_belltower2_bell4spot");
    stepMs(400);
    tapSpot("vh_belltower2_bell4spot");
    tapSpot("vh_belltower2_bell3spot");
    step();
    EXPECT_EQ(plays("sfx_vh_belltower_bell_4"), b4 + 1);
    EXPECT_EQ(plays("sfx_vh_belltower_bell_3"), b3 + 1);
    stepMs(1500);
    tapSpot("vh_belltower2_bell4spot");
    step();
    EXPECT_EQ(plays("sfx_vh_belltower_bell_4"), b4 + 2);
}

TEST_F(VhBelltower, TheCandleIsTakenOnce) {
    enterWith("vh_belltower2");
    tapSpot("vh_belltower2_candlespot");
    settle();
    expectMessage(113);
    EXPECT_TRUE(has(item::whiteCandle));
    EXPECT_EQ(savedSlot(slot::candleTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeCandle), 0);
    clearBanner();
    tapSpot("vh_belltower2_candlespot");
    settle();
    expectMessage(0);
    EXPECT_EQ(count(item::whiteCandle), 1);
}

TEST_F(VhBelltower, TheBucketRidesDownAndUpThenOpensItsCloseUp) {
    enterWith("vh_squirreltree");
    EXPECT_EQ(mapCell(), 33);
    hold(item::woodenBucket);
    const double t0 = engine->now() + eng::Engine::kFrameMs;
    tapSpot("vh_squirreltree_hook");
    step();
    EXPECT_EQ(savedSlot(slot::bucketHung), "true");
    EXPECT_EQ(hintOpen(hint::hangBucket), 0);
    EXPECT_FALSE(has(item::woodenBucket));
    EXPECT_EQ(alphaOf("vh_squirreltree_hook1"), 0);
    EXPECT_EQ(alphaOf("vh_squirreltree_hook2"), 1);
    until(t0, 500 + 1500);
    EXPECT_NEAR(at("vh_squirreltree_hook2").y, 400, 1);
    EXPECT_NEAR(releasedAfter(t0), 3900, 40);
    EXPECT_EQ(at("vh_squirreltree_hook2").y, 260);
    EXPECT_EQ(tapSpotChange("vh_squirreltree_hook").to, "vh_closeup_bucket");
}

// Not met, met, fed (the bottle drops once, 500 ms into the build that follows the acorn
// talk), the bottle waiting, taken.
TEST_F(VhBelltower, TheSquirrelsRoad) {
    enterWith("vh_squirreltree", asTrue({slot::squirrelMet}));
    EXPECT_EQ(tapSpotChange("vh_squirreltree_squirrel").to, "") << "met: the empty hand pops the bubble";
    stepMs(600);
    EXPECT_GT(alphaOf("vh_squirreltree_squirrelpop"), 0.5);
    stepMs(3000);
    hold(item::acorns);
    EXPECT_EQ(tapSpotChange("vh_squirreltree_squirrel").to, "vh_closeup_squirrel");
    EXPECT_EQ(savedSlot(slot::squirrelFed), "true");
    EXPECT_FALSE(has(item::acorns));

    goElsewhere();
    const double t0 = engine->now() + eng::Engine::kFrameMs;
    sh->changeScene("vh_squirreltree");
    step();
    EXPECT_EQ(savedSlot(slot::bottleGiven), "true");
    EXPECT_NEAR(releasedAfter(t0), 1500, 40);
    EXPECT_EQ(plays("sfx_vh_squirrel_gives_bottle"), 1);
    EXPECT_EQ(at("vh_squirreltree_bottle").y, 190);
    EXPECT_EQ(alphaOf("vh_squirreltree_bottle"), 1);
    enter("vh_squirreltree");
    EXPECT_EQ(plays("sfx_vh_squirrel_gives_bottle"), 1);
    EXPECT_EQ(tapSpotChange("vh_squirreltree_squirrel").to, "vh_closeup_bottle");
}

}  // namespace
