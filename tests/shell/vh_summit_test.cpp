// The summit battle from fixture states: the talk first, the tubes kept across visits, the
// covers' lift, the glint, the balls and what a wrong move costs, and the victory into the
// ending, the reset and the credits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/audio.h"
#include "vh_scene_fixture.h"

namespace {

using vhtest::VhSceneTest;
namespace slot = vh::slot;
namespace hint = vh::hint;
namespace item = vh::item;

// Where the spots stand (summit.cpp).
constexpr eng::Vec2 kLeftTube{190, 370}, kRightTube{770, 370}, kSorceress{480, 460};
constexpr eng::Vec2 kBall[6] = {{}, {300, 250}, {390, 200}, {480, 170}, {570, 200}, {660, 250}};

class VhSummit : public VhSceneTest {
protected:
    void SetUp() override {
        VhSceneTest::SetUp();
        knowSounds({"sfx_vh_lava", "sfx_vh_crack_powertubes", "sfx_vh_sorceress_repower",
                    "sfx_vh_sorceress_forcefield", "sfx_vh_explode_powerball1_2"});
    }
    // The battle: met, the ring in hand.
    void battle(const std::vector<int>& more = {}) {
        std::vector<int> slots = {slot::sorceressMet};
        slots.insert(slots.end(), more.begin(), more.end());
        enterWith("vh_mountain4", asTrue(slots));
        hold(item::magicRing);
    }
    void open() { battle({slot::leftTubeBroken, slot::rightTubeBroken}); }
    void tap(eng::Vec2 p) { tapAt(p.x, p.y); }
    void ball(int b) { tap(kBall[b]); }
    bool burnt(int b) { return alphaOf("vh_mountain4_burnt" + std::to_string(b)) == 1; }
    // How long input stays held from now.
    double heldFor() {
        const double t0 = engine->now();
        settle();
        return engine->now() - t0;
    }
};

// The first visit from the lava field: any tap fades the field's loop and opens the talk; back
// from it the summit's own loop and the lava flow start.
TEST_F(VhSummit, TheFirstVisitIsTheTalk) {
    restart();
    sh->playSFX("sfx_vh_lava", -1);  // the lava field's loop
    enter("vh_mountain4");
    const double lavaY = at("vh_mountain4_lava1").y;
    stepMs(500);
    EXPECT_EQ(at("vh_mountain4_lava1").y, lavaY);
    hold(item::magicRing);
    tap(kLeftTube);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_sorceress");
    EXPECT_FALSE(slotTrue(slot::leftTubeBroken));
    stepMs(1100);
    EXPECT_FALSE(engine->audio().isChannelPlaying(vh::kLoopChannel));
    EXPECT_FALSE(hudInGameMode());
    stepMs(3000);
    ASSERT_TRUE(harness->tapName("vh_closeup_sorceress_continue")) << harness->error();
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "vh_mountain4");
    EXPECT_EQ(plays("sfx_vh_lava"), 2);
    EXPECT_TRUE(engine->audio().isChannelPlaying(vh::kLoopChannel));
    const double flowing = at("vh_mountain4_lava1").y;
    stepMs(500);
    EXPECT_NEAR(at("vh_mountain4_lava1").y - flowing, 30 * 0.2, 0.5);
    EXPECT_EQ(mapCell(), 51);
}

TEST_F(VhSummit, ATubeCrackedStaysCrackedAndTheSecondLiftsTheCovers) {
    battle();
    select(0);
    tap(kLeftTube);
    expectMessage(169);
    hold(item::shovel);
    tap(kLeftTube);
    expectMessage(-1);
    hold(item::magicRing);
    ball(2);
    expectMessage(170);
    tap(kLeftTube);
    EXPECT_EQ(savedSlot(slot::leftTubeBroken), "true");
    EXPECT_EQ(alphaOf("vh_mountain4_brokenleft"), 1);
    EXPECT_EQ(sh->state.busy, 0);

    goElsewhere();
    enter("vh_mountain4");
    EXPECT_EQ(alphaOf("vh_mountain4_brokenleft"), 1);
    EXPECT_EQ(alphaOf("vh_mountain4_covers"), 1);
    hold(item::magicRing);
    tap(kRightTube);
    EXPECT_EQ(hintOpen(hint::crackPowerTubes), 0);
    EXPECT_TRUE(current()->shaking());
    EXPECT_NEAR(heldFor(), 1500, 40);
    EXPECT_EQ(at("vh_mountain4_covers").y, 20);
    EXPECT_EQ(at("vh_mountain4_covers").xScale, 1.5);
    EXPECT_TRUE(has(item::magicRing));

    // Back again: no covers, no lift, the glint's first pass 1000 ms after the build.
    goElsewhere();
    const double t0 = engine->now();
    sh->changeScene("vh_mountain4");
    step();
    EXPECT_EQ(alphaOf("vh_mountain4_covers"), 0);
    until(t0, 1000);
    EXPECT_EQ(at("vh_mountain4_glint").x, 260);
    until(t0, 1980);
    EXPECT_GT(at("vh_mountain4_glint").x, 370);
    until(t0, 2020);
    EXPECT_EQ(at("vh_mountain4_glint").x, 260) << "back for the next pass";
    EXPECT_EQ(sh->state.busy, 0);
}

// The glint points at ball 2 until it is found; once it stops it stays, whatever follows.
TEST_F(VhSummit, TheGlintStopsForTheVisitOnceBallTwoBurns) {
    open();
    stepMs(1500);  // the first pass under way
    ball(2);
    EXPECT_TRUE(burnt(2));
    stepMs(700);
    EXPECT_EQ(at("vh_mountain4_glint").x, 380);
    ball(1);  // wrong: ball 2 comes back
    settle();
    EXPECT_FALSE(burnt(2));
    stepMs(6000);
    EXPECT_EQ(at("vh_mountain4_glint").x, 380);
}

// What a wrong move costs: input back after the repower (2100 ms), after the force field alone
// (1500 ms), or after the force field and the repower (4000 ms), with the balls restored.
TEST_F(VhSummit, AWrongMoveCostsOnlyTime) {
    open();
    select(0);
    ball(3);
    expectMessage(-1);
    tap(kSorceress);
    expectMessage(168);
    hold(item::shovel);
    tap(kSorceress);
    expectMessage(-1);
    EXPECT_EQ(sh->state.busy, 0);
    hold(item::magicRing);
    ball(1);
    EXPECT_NEAR(heldFor(), 2100, 40);
    EXPECT_EQ(plays("sfx_vh_sorceress_repower"), 1);

    tap(kSorceress);
    EXPECT_NEAR(heldFor(), 1500, 40);
    EXPECT_EQ(plays("sfx_vh_sorceress_repower"), 1);

    ball(2);
    EXPECT_TRUE(burnt(2));
    tap(kSorceress);
    EXPECT_NEAR(heldFor(), 4000, 40);
    EXPECT_FALSE(burnt(2));
    // Every try starts again at ball 2.
    ball(5);
    EXPECT_FALSE(burnt(5));
    settle();
    ball(2);
    ball(5);
    ball(3);
    EXPECT_TRUE(burnt(2) && burnt(5) && burnt(3));
    ball(1);
    settle();
    EXPECT_FALSE(burnt(2) || burnt(5) || burnt(3));
    EXPECT_EQ(plays("sfx_vh_sorceress_repower"), 4);
}

// Burning holds nothing: a wrong ball 100 ms into a burn's pose fades must still leave her
// standing.
TEST_F(VhSummit, AWrongBallDuringAPoseFadeLeavesHerStanding) {
    open();
    ball(2);
    stepMs(100);
    ball(4);
    settle();
    EXPECT_EQ(alphaOf("vh_mountain4_standing"), 1);
    EXPECT_EQ(alphaOf("vh_mountain4_cower"), 0);
    EXPECT_EQ(alphaOf("vh_mountain4_armsout"), 0);
}

TEST_F(VhSummit, FiveBallsInOrderAndTheRingEndTheGame) {
    open();
    const std::vector<std::pair<const char*, const char*>> poses = {
        {"cower", "standing"},       {"cower", "crouching"},   {"crouching", "cower"},
        {"crouching", "fallen"},     {"fallen", "crouching"}};
    int i = 0;
    for (int b : {2, 5, 3, 4, 1}) {
        SCOPED_TRACE("ball " + std::to_string(b));
        ball(b);
        stepMs(250);
        EXPECT_TRUE(burnt(b));
        EXPECT_EQ(alphaOf(std::string("vh_mountain4_") + poses[static_cast<size_t>(i)].first), 1);
        EXPECT_EQ(alphaOf(std::string("vh_mountain4_") + poses[static_cast<size_t>(i)].second), 0);
        ++i;
    }
    EXPECT_EQ(hintOpen(hint::burnPowerBalls), 0);
    EXPECT_EQ(sh->state.busy, 0);
    const double t0 = engine->now();
    tap(kSorceress);
    while (sh->scenarch.currentName() == "vh_mountain4" && engine->now() - t0 < 3000) step();
    EXPECT_NEAR(engine->now() - t0, 1800, 40);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_ending");
    EXPECT_TRUE(whiteSheetUnderWay());
    EXPECT_FALSE(hudInGameMode());
    // The ending's pages, then the reset and the credits.
    for (int k = 0; k < 40 && sh->scenarch.currentName() == "vh_ending"; ++k) {
        settle();
        stepMs(4000);
        // Between pages the button is gone: the tap is refused and the next round tries again.
        (void)harness->tapName("vh_ending_continue");
        step(2);
    }
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "vh_credits2");
    EXPECT_FALSE(slotTrue(slot::leftTubeBroken));
    EXPECT_EQ(hintOpen(hint::crackPowerTubes), 1);
}

}  // namespace
