// The planet rings: the windows at their exact edges, angles of any sign and fraction reduced
// for the test, the inner disc reaching the inner ring only, the loop silent while every ring
// stands still, and the banner's gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vh_board_fixture.h"

namespace {

using vhtest::VhBoardTest;
namespace slot = vh::slot;
namespace hint = vh::hint;

constexpr const char* kRings = "vh_closeup_planetpuzzle";
// Ring 3 at the centre, ring 2 and ring 1 beyond the discs inside them.
constexpr double kTapX[] = {730, 630, 480};

class VhPlanets : public VhBoardTest {
protected:
    void tapRing(int k) { tapAt(kTapX[k - 1], 320); }
    // All three stopped at these angles; the banner hung.
    void enterStopped(double a1, double a2, double a3, bool banner = true) {
        enterWith(kRings, {{slot::planetRingAngle1, a1}, {slot::planetRingAngle1 + 1, a2},
                           {slot::planetRingAngle1 + 2, a3}, {slot::planetRingStopped1, 1},
                           {slot::planetRingStopped1 + 1, 1}, {slot::planetRingStopped1 + 2, 1},
                           {slot::bannerHung, banner}});
    }
    double angle(int k) { return at(std::string(kRings) + "_planet" + std::to_string(k)).rotation; }
    bool solved() { return slotTrue(slot::planetPuzzleSolved); }
};

TEST_F(VhPlanets, TheWindowsHoldAtTheirExactEdgesForAnglesOfAnySign) {
    // One ring started and stopped again moves exactly one degree (two frames of half a degree)
    // and tests the other two where they stand.
    struct Case {
        double a1, a2, a3;
        int restarted;
        bool passes;
    };
    const std::vector<Case> cases = {
        {120, 0, 180, 3, false},     {150, 0, 180, 3, false},    {120.5, 0, 180, 3, true},
        {149.5, 0, 180, 3, true},    {135, 20, 180, 3, false},   {135, 340, 180, 3, false},
        {135, 19.5, 180, 3, true},   {135, 340.5, 180, 3, true}, {135, -19.5, 180, 3, true},
        {135, -20, 180, 3, false},   {135, 720, 180, 3, true},   {134, 5, 160, 1, false},
        {134, 5, 200, 1, false},     {134, 5, 160.5, 1, true},   {-226, 5, 540, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a1 << " " << c.a2 << " " << c.a3);
        enterStopped(c.a1, c.a2, c.a3);
        tapRing(c.restarted);
        tapRing(c.restarted);
        settle();
        EXPECT_EQ(solved(), c.passes);
        EXPECT_EQ(hintOpen(hint::stopPlanetRings), c.passes ? 0 : 1);
        if (c.passes) {
            EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_planetpuzzle2");
        } else {
            EXPECT_EQ(savedSlot(slot::planetRingAngle1 + c.restarted - 1),
                      testing::PrintToString((c.restarted == 3 ? c.a3 : c.a1) + 1));
        }
    }
}

TEST_F(VhPlanets, TheInnerDiscReachesTheInnerRingOnlyAndTheLoopIsSilentWhileAllStandStill) {
    enterStopped(0, 90, 135, false);
    step(3);
    EXPECT_FALSE(engine->audio().isChannelPlaying(vh::kLoopChannel));
    tapRing(3);
    EXPECT_EQ(savedSlot(slot::planetRingStopped1 + 2), "0");
    EXPECT_EQ(savedSlot(slot::planetRingStopped1 + 1), "1");
    EXPECT_EQ(savedSlot(slot::planetRingStopped1), "1");
    step();
    EXPECT_TRUE(engine->audio().isChannelPlaying(vh::kLoopChannel));
    EXPECT_EQ(plays("sfx_vh_planets_loop"), 1);
    tapRing(3);
    stepMs(100);
    EXPECT_FALSE(engine->audio().isChannelPlaying(vh::kLoopChannel));
    // Ring 2 turns back from 90: 180 frames on it stands at 0, and past it wraps to the top of
    // the turn, so a long stay never grows an angle past what a load accepts.
    enterWith(kRings);
    step(static_cast<int>(angle(2) / 0.5));
    EXPECT_EQ(angle(2), 0);
    step();
    tapRing(2);
    EXPECT_EQ(savedSlot(slot::planetRingAngle1 + 1), "359.5");
    EXPECT_TRUE(piecesInside());
    // Leaving fades the loop out.
    tapBack();
    stepMs(1200);
    EXPECT_FALSE(engine->audio().isChannelPlaying(vh::kLoopChannel));
}

TEST_F(VhPlanets, RingsInTheirWindowsOpenNothingBeforeTheBannerAndTheNextStopAfterItDoes) {
    enterStopped(135, 5, 180, false);
    tapRing(3);
    tapRing(3);
    EXPECT_FALSE(solved());
    // Hung: no test on opening; a ring started and stopped inside its window opens it.
    gs().gameData[slot::bannerHung] = shell::Value(true);
    enter(kRings);
    stepMs(1500);
    EXPECT_FALSE(solved());
    const Solved s = solve(hint::stopPlanetRings);
    EXPECT_EQ(s.to, "vh_closeup_planetpuzzle2");
    EXPECT_EQ(s.effect, "");
    EXPECT_EQ(plays("sfx_vh_solved_planets"), 1);
    // The reward's panel shows each ring at the angle the puzzle saved.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(at("vh_closeup_planetpuzzle2_planet" + std::to_string(k)).rotation,
                  slotNum(slot::planetRingAngle1 + k - 1));
}

TEST_F(VhPlanets, TheWinPutsARingStillTurningOnFileWhereItStood) {
    // Ring 1 turns inside its window (on file at 130, from its last tap) while ring 3 is stopped there.
    enterWith(kRings, {{slot::planetRingAngle1, 130}, {slot::planetRingAngle1 + 1, 0},
                       {slot::planetRingAngle1 + 2, 180}, {slot::planetRingStopped1, 0},
                       {slot::planetRingStopped1 + 1, 1}, {slot::planetRingStopped1 + 2, 1},
                       {slot::bannerHung, true}});
    step(20);
    tapRing(3);
    const double shown = angle(1);
    tapRing(3);
    settle();
    ASSERT_TRUE(solved());
    EXPECT_GE(slotNum(slot::planetRingAngle1), shown);
    EXPECT_LT(slotNum(slot::planetRingAngle1), 150);
    EXPECT_EQ(savedSlot(slot::planetRingAngle1), testing::PrintToString(slotNum(slot::planetRingAngle1)));
    EXPECT_EQ(at("vh_closeup_planetpuzzle2_planet1").rotation, slotNum(slot::planetRingAngle1));
}

}  // namespace
