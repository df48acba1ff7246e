// The bathtub close-up on a started shell, tapped through the real hit test: the stages drawn
// from the slots, the faucet with the drain open and plugged, the drain and the tub with every
// item they answer, the goldfish's release and the bowl filled again and again, and the swim:
// its constant speed, its chase of the bouncing target, its end at cleanUp and its zero cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "games/wx/closeup_tub.h"
#include "wx_scene_fixture.h"

namespace {

using wxtest::WxSceneTest;
namespace slot = wx::slot;
namespace item = wx::item;

// Each pair is one tap point in scene coordinates, reached through the hit test, so moving a
// picture in the scene can make a test fail on the wrong answer instead of on a missing object.
constexpr double kFaucetX = 90, kFaucetY = 120, kDrainX = 268, kDrainY = 134, kTubX = 700, kTubY = 300;
// Both values share the int that otherwise holds a banner row number, so a table can mix rows,
// refusals and silence in one column. Neither -1 nor 0 may become a real row.
constexpr int kStock = -1, kNone = 0;

// Tests here set the stage with enterTub, pick an item with select, tap, and then read the banner,
// the pictures, the slots and the saved copy. Stepping the clock by hand lets them look in the
// middle of a hold.
class WxTub : public WxSceneTest {
protected:
    void SetUp() override {
        WxSceneTest::SetUp();
        knowSounds({"sfx_faucet", "sfx_tokenslot", "sfx_goldfishtub", "sfx_fillbowl"});
        resetSlots();
    }
    // The cast is to a reference, so it throws std::bad_cast when the current scene is not the
    // tub. Call it after enterTub, and fetch it again after a scene change, since the next visit
    // has its own scene.
    wx::TubCloseUp& tub() { return dynamic_cast<wx::TubCloseUp&>(*sh->scenarch.currentScene()); }
    // All three slots are written on each entry, false ones included, so a case in a loop can't
    // inherit the stage left by the case before it. The flags follow the order of play: plug,
    // fill, release.
    eng::Group* enterTub(bool plugged, bool filled, bool fish) {
        return enter("closeup_tub", {{slot::drainPlugged, plugged}, {slot::tubFilled, filled}, {slot::goldfishInTub, fish}});
    }
    // The banner shows row r (kStock: a stock refusal, kNone: nothing).
    testing::AssertionResult shows(int r) {
        const std::string b = banner();
        // The chain tests the two special values before it treats r as a row number. A stock
        // refusal is matched by kind through isStock, not by its exact words.
        const bool ok = r == kNone ? b.empty() : r == kStock ? isStock(b) : b == row(r);
        if (ok) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "banner \"" << b << "\", wanted row " << r;
    }
};

TEST_F(WxTub, StagesAreDrawnFromTheSlots) {
    struct Case {
        bool plugged, filled, fish;
        double stopper, water, shadow, fishAlpha;
    };
    // The four rows are the stages in the order of play, each adding one flag to the last. Foam
    // has no column of its own because it must match the water; the shadow rests at 0.3 while the
    // fish is fully drawn.
    for (const Case& c : std::vector<Case>{{false, false, false, 0, 0, 0, 0},
                                           {true, false, false, 1, 0, 0, 0},
                                           {true, true, false, 1, 1, 0, 0},
                                           {true, true, true, 1, 1, 0.3, 1}}) {
        SCOPED_TRACE(testing::Message() << c.plugged << c.filled << c.fish);
        enterTub(c.plugged, c.filled, c.fish);
        EXPECT_EQ(alphaOf("closeup_tub_stopper"), c.stopper);
        EXPECT_EQ(alphaOf("closeup_tub_water"), c.water);
        EXPECT_EQ(alphaOf("closeup_tub_foam"), c.water);
        EXPECT_DOUBLE_EQ(alphaOf("closeup_tub_shadow"), c.shadow);
        EXPECT_EQ(alphaOf("closeup_tub_fish"), c.fishAlpha);
        EXPECT_EQ(alphaOf("closeup_tub_faucet_on"), 0);
        EXPECT_EQ(tub().swimming(), c.fish);
        // The target lies within the tub, so if it took part in hit testing it could catch taps
        // meant for the tub itself.
        EXPECT_FALSE(obj("closeup_tub_target")->isHitTestable);
    }
}

TEST_F(WxTub, FaucetWithTheDrainOpenRunsAndDrainsWhateverIsHeld) {
    give(item::matches);
    // The last 0 repeats the first case after a round with an item. Since plays() counts over the
    // whole test, each round compares with the count it read before its own tap.
    for (int held : {0, item::matches, 0}) {
        SCOPED_TRACE(held);
        enterTub(false, false, false);
        select(held);
        const int before = plays("sfx_faucet");
        tapAt(kFaucetX, kFaucetY);
        EXPECT_EQ(plays("sfx_faucet"), before + 1);
        EXPECT_EQ(sh->state.busy, 1);
        // The hold outlasts this check: 600 ms in, the running water is fully drawn and the scene
        // is still busy. A tap on the empty tub would otherwise bring up row 34, so an empty
        // banner proves the tap was dropped.
        stepMs(600);
        EXPECT_EQ(alphaOf("closeup_tub_faucet_on"), 1);
        // Held for the running water: the tub says nothing.
        select(0);
        tapAt(kTubX, kTubY);
        EXPECT_TRUE(shows(kNone));
        // 600 + 1950 = 2550 ms after the tap the run is over. The message comes with the end of
        // the hold, not with the tap.
        stepMs(1950);
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(alphaOf("closeup_tub_faucet_on"), 0);
        EXPECT_TRUE(shows(29));
        EXPECT_FALSE(slotTrue(slot::tubFilled));
        EXPECT_EQ(alphaOf("closeup_tub_water"), 0);
        // Water that drained away doesn't count as filling, so the hint has to stay open for the
        // player.
        EXPECT_EQ(hintOpen(wx::hint::fillTub), 1);
    }
}

TEST_F(WxTub, FaucetWithTheDrainPluggedFillsTheTubOnce) {
    enterTub(true, false, false);
    tapAt(kFaucetX, kFaucetY);
    // Hint, slot and save are all checked before the clock is stepped on: the tub counts as filled
    // from the tap, while the picture is still catching up. A game closed during the run therefore
    // comes back with a full tub.
    EXPECT_EQ(hintOpen(wx::hint::fillTub), 0);
    EXPECT_TRUE(slotTrue(slot::tubFilled));
    EXPECT_EQ(savedSlot(slot::tubFilled), "true");
    EXPECT_EQ(sh->state.busy, 1);
    stepMs(1000);
    // About a second in, the water is near half alpha. The wide band from 0.4 to 0.6 allows for
    // the frames the tap itself used and for frame rounding.
    EXPECT_GT(alphaOf("closeup_tub_water"), 0.4);
    EXPECT_LT(alphaOf("closeup_tub_water"), 0.6);
    tapAt(kFaucetX, kFaucetY);  // ignored while the water runs
    EXPECT_EQ(plays("sfx_faucet"), 1);
    // These two steps bracket the end of the hold: at 1000 + 1400 = 2400 ms it is still busy and
    // silent, and 200 ms later it is free and row 30 shows. Changing the run's length means moving
    // both.
    stepMs(1400);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_TRUE(shows(kNone));
    stepMs(200);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_TRUE(shows(30));
    EXPECT_EQ(alphaOf("closeup_tub_water"), 1);
    EXPECT_EQ(alphaOf("closeup_tub_foam"), 1);

    // With the tub full the faucet just gives row 35, the same answer the full tub gives to an
    // empty hand. It takes no hold and plays no water.
    tapAt(kFaucetX, kFaucetY);
    EXPECT_TRUE(shows(35));
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(plays("sfx_faucet"), 1);
}

TEST_F(WxTub, DrainAnswersByStageAndItem) {
    give(item::matches);
    give(item::goldfishBowl);
    give(item::goldenKey);
    struct Case {
        bool plugged, fish;
        int held, expect;
    };
    // The order of precedence shows in pairs: matches get a stock refusal at the open drain but
    // row 31 once the fish is in, so the fish's stage is decided before the item. With the drain
    // plugged and no fish, even the goldfish bowl gets silence.
    for (const Case& c : std::vector<Case>{{false, false, 0, 26},
                                           {false, false, item::goldfishBowl, 31},
                                           {false, false, item::matches, kStock},
                                           {false, false, item::goldenKey, kStock},
                                           {true, false, 0, kNone},
                                           {true, false, item::goldfishBowl, kNone},
                                           {true, true, 0, 31},
                                           {true, true, item::matches, 31}}) {
        SCOPED_TRACE(testing::Message() << c.plugged << c.fish << " item " << c.held);
        // The plugged flag is passed for filled as well, so every plugged case here has a full
        // tub. A plugged but empty tub is not covered by this table.
        enterTub(c.plugged, c.plugged, c.fish);
        select(c.held);
        tapAt(kDrainX, kDrainY);
        EXPECT_TRUE(shows(c.expect));
        EXPECT_EQ(slotTrue(slot::drainPlugged), c.plugged);
    }
    // The golden key is in the table for this check: even a key is refused at the drain without
    // the locked sound.
    EXPECT_EQ(plays("sfx_locked"), 0);
}

TEST_F(WxTub, StopperPlugsTheDrainAndLeavesTheSatchel) {
    give(item::drainStopper);
    enterTub(false, false, false);
    select(item::drainStopper);
    tapAt(kDrainX, kDrainY);
    EXPECT_TRUE(shows(27));
    EXPECT_EQ(hintOpen(wx::hint::plugDrain), 0);
    EXPECT_EQ(alphaOf("closeup_tub_stopper"), 1);
    EXPECT_EQ(savedSlot(slot::drainPlugged), "true");
    EXPECT_EQ(plays("sfx_tokenslot"), 1);
    EXPECT_FALSE(has(item::drainStopper));
    const auto inv = savedInventory();
    // The count is taken from the saved inventory by name, while has() looks at the running game.
    // Both must lose the stopper, or a reload would hand it back with the drain already plugged.
    EXPECT_EQ(std::count(inv.begin(), inv.end(), wxs().invname(item::drainStopper)), 0);
    EXPECT_FALSE(hud().satchel().isOpen());
    EXPECT_EQ(sh->state.currentInv, "");

    // A near miss beside the drain picture plugs nothing.
    resetSlots();
    // The first half used the stopper up, so it has to be given again before the near miss. The
    // tap lands 60 points off the drain on both axes, and the stopper must stay in the satchel.
    give(item::drainStopper);
    enterTub(false, false, false);
    select(item::drainStopper);
    tapAt(kDrainX + 60, kDrainY + 60);
    EXPECT_FALSE(slotTrue(slot::drainPlugged));
    EXPECT_TRUE(has(item::drainStopper));
}

TEST_F(WxTub, TubAnswersByStageAndItem) {
    for (int it : {item::matches, item::goldfishBowl, item::emptyBowl, item::bowlOfWater}) give(it);
    struct Case {
        bool plugged, filled, fish;
        int held, expect;
    };
    // The goldfish bowl's answer depends on how far the tub is: 31 with the drain open, 33 when
    // plugged but dry. Pairs that swap a bowl, such as the goldfish bowl at a full tub, have their
    // own tests, because the items here are given once and must last through the loop.
    for (const Case& c : std::vector<Case>{{false, false, false, 0, 34},
                                           {false, false, false, item::goldfishBowl, 31},
                                           {false, false, false, item::matches, kStock},
                                           {true, false, false, 0, 34},
                                           {true, false, false, item::goldfishBowl, 33},
                                           {true, false, false, item::emptyBowl, kStock},
                                           {true, true, false, 0, 35},
                                           {true, true, false, item::emptyBowl, kStock},
                                           {true, true, false, item::bowlOfWater, kStock},
                                           {true, true, true, 0, 38},
                                           {true, true, true, item::bowlOfWater, 37},
                                           {true, true, true, item::matches, kStock}}) {
        SCOPED_TRACE(testing::Message() << c.plugged << c.filled << c.fish << " item " << c.held);
        enterTub(c.plugged, c.filled, c.fish);
        select(c.held);
        tapAt(kTubX, kTubY);
        EXPECT_TRUE(shows(c.expect));
        EXPECT_EQ(slotTrue(slot::goldfishInTub), c.fish);
    }
    EXPECT_TRUE(has(item::goldfishBowl));
    EXPECT_TRUE(has(item::emptyBowl));
}

TEST_F(WxTub, ReleasingTheGoldfishEmptiesTheBowlInPlaceAndStartsTheSwim) {
    give(item::matches);
    give(item::goldfishBowl);
    // The log is given after the bowl so that the bowl isn't last. A swap done by removing and
    // appending would put the empty bowl behind the log, and the place checks below would fail.
    give(item::woodLog);
    const int place = placeOf(item::goldfishBowl);
    enterTub(true, true, false);
    EXPECT_FALSE(tub().swimming());
    select(item::goldfishBowl);
    tapAt(kTubX, kTubY);
    EXPECT_TRUE(shows(32));
    EXPECT_EQ(hintOpen(wx::hint::goldfishInTub), 0);
    EXPECT_EQ(savedSlot(slot::goldfishInTub), "true");
    EXPECT_EQ(plays("sfx_goldfishtub"), 1);
    EXPECT_FALSE(has(item::goldfishBowl));
    EXPECT_EQ(placeOf(item::emptyBowl), place);
    EXPECT_EQ(savedInventory()[static_cast<size_t>(place)], wxs().invname(item::emptyBowl));
    EXPECT_FALSE(hud().satchel().isOpen());
    EXPECT_DOUBLE_EQ(alphaOf("closeup_tub_shadow"), 0.3);
    EXPECT_EQ(alphaOf("closeup_tub_fish"), 1);
    EXPECT_TRUE(tub().swimming());
    EXPECT_EQ(sh->state.busy, 0);  // the swim never holds input
    // Off from its build place at once (the tap's two frames), 0.8 points a frame.
    const eng::DisplayObject* fish = obj("closeup_tub_fish");
    // Two frames at 0.8 points cover at most 1.6 points, so more than 1.5 means the fish moved on
    // both frames and nearly straight.
    EXPECT_GT(std::hypot(fish->x - 510, fish->y - 290), 1.5);
    const double x = fish->x, y = fish->y;
    step();
    EXPECT_NEAR(std::hypot(fish->x - x, fish->y - y), 0.8, 1e-9);
}

// A kill between the release's two saves leaves the fish in the tub and the goldfish bowl in
// the satchel: offering the bowl again empties it, so the bowl of water stays within reach.
TEST_F(WxTub, ReleaseCutShortBetweenItsSavesIsFinishedByTheBowl) {
    give(item::goldfishBowl);
    const int place = placeOf(item::goldfishBowl);
    // Entering with the fish already in the tub while the goldfish bowl is still held reproduces
    // the state after the first save without the second.
    enterTub(true, true, true);
    select(item::goldfishBowl);
    tapAt(kTubX, kTubY);
    EXPECT_TRUE(shows(32));
    EXPECT_FALSE(has(item::goldfishBowl));
    EXPECT_EQ(placeOf(item::emptyBowl), place);
    EXPECT_EQ(savedInventory()[static_cast<size_t>(place)], wxs().invname(item::emptyBowl));
    select(item::emptyBowl);
    tapAt(kTubX, kTubY);
    EXPECT_TRUE(has(item::bowlOfWater));
}

TEST_F(WxTub, EmptyBowlFillsEveryTimeItIsBroughtBack) {
    give(item::emptyBowl);
    enterTub(true, true, true);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The place is read afresh in each round, because the swap back at the end of the round is
        // part of what is tested: the bowl may change its contents but not its position.
        const int place = placeOf(item::emptyBowl);
        select(item::emptyBowl);
        tapAt(kTubX, kTubY);
        EXPECT_TRUE(shows(36));
        EXPECT_EQ(plays("sfx_fillbowl"), round + 1);
        EXPECT_EQ(placeOf(item::bowlOfWater), place);
        EXPECT_FALSE(has(item::emptyBowl));
        EXPECT_EQ(hintOpen(wx::hint::fillEmptyBowl), 0);
        // Offering the full bowl gets row 37 and must leave it full, since the swap below looks
        // for the bowl of water by name.
        select(item::bowlOfWater);
        tapAt(kTubX, kTubY);
        EXPECT_TRUE(shows(37));
        // The fire's early douse hands the bowl back empty.
        hud().satchel().replaceItem(wxs().invname(item::bowlOfWater), wxs().invname(item::emptyBowl));
        settle();
    }
}

TEST_F(WxTub, FishSwimsAtConstantSpeedChasingTheBouncingTarget) {
    enterTub(true, true, true);
    const eng::DisplayObject* fish = obj("closeup_tub_fish");
    const eng::DisplayObject* shadow = obj("closeup_tub_shadow");
    // Entered and settled: the swim has already begun from the start.
    EXPECT_TRUE(tub().swimming());
    double px = fish->x, py = fish->y, prevRot = fish->rotation;
    bool bounced = false;
    for (int f = 0; f < 1500; ++f) {
        // The speeds are kept from before the step; a bounce shows as a changed sign after it. The
        // box is 1136 - 150 = 986 points wide and the target moves one point a frame across, so
        // 1500 frames are sure to include a turn.
        const double sx = tub().target().xspeed, sy = tub().target().yspeed;
        step();
        const double dx = fish->x - px, dy = fish->y - py;
        // ASSERT rather than EXPECT ends the test at the first bad frame instead of reporting up
        // to 1500 of them.
        ASSERT_NEAR(std::hypot(dx, dy), 0.8, 1e-9) << "frame " << f;
        ASSERT_NEAR(fish->rotation, std::atan2(dy, dx) * 180 / std::numbers::pi, 1e-9);
        double turn = std::fabs(fish->rotation - prevRot);
        // Rotation comes from atan2 and jumps at 180 degrees. Going from 179 to -179 gives a
        // difference of 358, which this turns into the real turn of 2 degrees.
        if (turn > 180) turn = 360 - turn;
        ASSERT_LE(turn, 7.2);
        // The shadow is tied to the fish by a fixed offset in scene axes. The offset does not turn
        // with the fish, though the shadow's own rotation does.
        ASSERT_DOUBLE_EQ(shadow->x, fish->x + 10);
        ASSERT_DOUBLE_EQ(shadow->y, fish->y + 30);
        ASSERT_DOUBLE_EQ(shadow->rotation, fish->rotation);
        const wx::SwimTarget& t = tub().target();
        ASSERT_GE(t.x, 150);
        ASSERT_LE(t.x, 1136);
        ASSERT_GE(t.y, 100);
        ASSERT_LE(t.y, 560);
        ASSERT_EQ(std::fabs(t.xspeed), 1);
        if (t.xspeed != sx || t.yspeed != sy) bounced = true;
        px = fish->x, py = fish->y, prevRot = fish->rotation;
    }
    EXPECT_TRUE(bounced);  // 1500 frames cross the box in either direction
}

TEST_F(WxTub, CleanUpStopsTheSwimAndAVisitStartsItAfresh) {
    enterTub(true, true, true);
    step(30);
    tub().cleanUp();
    EXPECT_FALSE(tub().swimming());
    const eng::DisplayObject* fish = obj("closeup_tub_fish");
    const double x = fish->x, y = fish->y;
    step(30);
    EXPECT_EQ(fish->x, x);
    EXPECT_EQ(fish->y, y);

    // Counted after cleanUp has already ended the swim, so leaving must not change the number. A
    // drop here would mean the scene's end removed a listener a second time.
    const int listeners = engine->frameListeners().count();
    sh->changeScene("elsewhere");
    settle();
    EXPECT_EQ(engine->frameListeners().count(), listeners);
    sh->changeScene("closeup_tub");
    // One step and no settle: the checks below need the fish after exactly one move, 0.8 points
    // from its start at (510, 290).
    step();
    // Afresh: from the start with no heading, so the first move points straight at the target.
    fish = obj("closeup_tub_fish");
    const wx::SwimTarget& t = tub().target();
    EXPECT_NEAR(std::hypot(fish->x - 510, fish->y - 290), 0.8, 1e-9);
    // The direction is compared with the target's position after the step, so the target has to
    // move first and the fish aim second. Swapping the two in stepSwim would break this.
    EXPECT_NEAR(std::atan2(fish->y - 290, fish->x - 510), std::atan2(t.y - 290, t.x - 510), 1e-9);
}

TEST_F(WxTub, LeavingTheSceneEndsItsListener) {
    enterTub(true, true, true);
    const int withFish = engine->frameListeners().count();
    sh->changeScene("elsewhere");  // no cleanUp: the scene's death must take the listener
    settle();
    // Unlike the cleanUp test, the swim is still running when the scene goes, so the count must
    // fall by exactly one.
    EXPECT_EQ(engine->frameListeners().count(), withFish - 1);
}

TEST(WxSwim, BouncesInTheOrderOfTheTests) {
    struct Case {
        double x, y, xs, ys;
        double ex, ey, exs, eys;
    };
    // In each case the target takes its step, and one that overshoots an edge is put back on it
    // with that speed reversed. From 1135.5 a step of 1 gives 1136.5, which becomes 1136 with
    // speed -1. The axes are independent, so the corner case reverses both in one step.
    for (const Case& c : std::vector<Case>{{1136, 300, 1, 1, 1136, 301, -1, 1},
                                           {150, 300, -1, 1, 150, 301, 1, 1},
                                           {500, 560, 1, 1, 501, 560, 1, -1},
                                           {500, 100, 1, -1, 501, 100, 1, 1},
                                           {1136, 560, 1, 1, 1136, 560, -1, -1},
                                           {1135.5, 300, 1, 1, 1136, 301, -1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        wx::Swim s;
        wx::SwimTarget t;
        t.x = c.x, t.y = c.y, t.xspeed = c.xs, t.yspeed = c.ys;
        double fx = 510, fy = 290;
        wx::stepSwim(s, t, fx, fy);
        // Exact comparison is fine here: all values are whole or halves, which a double holds
        // without rounding.
        EXPECT_EQ(t.x, c.ex);
        EXPECT_EQ(t.y, c.ey);
        EXPECT_EQ(t.xspeed, c.exs);
        EXPECT_EQ(t.yspeed, c.eys);
    }
}

TEST(WxSwim, ZeroLengthsKeepTheFishFiniteAndSwimming) {
    // The fish stands where the target moves to, with no heading yet.
    wx::Swim s;
    wx::SwimTarget t;
    // One step takes the target from (509, 289) to (510, 290), right onto the fish. Direction and
    // heading then both have length zero, and dividing by that would give NaN, which would stay in
    // the position for good.
    t.x = 509, t.y = 289;
    double fx = 510, fy = 290;
    wx::stepSwim(s, t, fx, fy);
    EXPECT_TRUE(std::isfinite(fx) && std::isfinite(fy) && std::isfinite(s.rotation));
    EXPECT_EQ(fx, 510);
    EXPECT_EQ(fy, 290);
    // By the second step the target has moved on, so there is a direction again and the fish
    // leaves at its full 0.8.
    wx::stepSwim(s, t, fx, fy);
    EXPECT_NEAR(std::hypot(fx - 510, fy - 290), 0.8, 1e-12);

    // On the target with a heading: it carries on at full speed.
    wx::Swim m;
    // Here the fish already heads right at 0.8 as the target lands on it at (500, 300). With no
    // pull from the target the old heading stays: x goes to 500.8, y is unchanged and the rotation
    // is 0.
    m.moveX = 0.8;
    wx::SwimTarget u;
    u.x = 499, u.y = 299;
    double gx = 500, gy = 300;
    wx::stepSwim(m, u, gx, gy);
    EXPECT_TRUE(std::isfinite(gx) && std::isfinite(gy));
    EXPECT_NEAR(gx, 500.8, 1e-12);
    EXPECT_EQ(gy, 300);
    EXPECT_EQ(m.rotation, 0);
}

}  // namespace
