// The balance scales: every build rebalances them under a 2000 ms hold, the statue's place takes
// the statue before anything moves, a swap within a tray changes nothing but places, and only a
// dial whose totals are equal turns cyan.
#include <gtest/gtest.h>

#include <string>

#include "vh_board_fixture.h"

namespace {

using vhtest::VhBoardTest;
namespace slot = vh::slot;
namespace hint = vh::hint;
namespace item = vh::item;

constexpr const char* kScales = "vh_closeup_scales";

class VhScales : public VhBoardTest {
protected:
    void tapWeight(int k) {
        tapName(std::string(kScales) + "_weight" + std::to_string(k));
        step();
    }
    eng::DisplayObject& dial(const char* which) { return at(std::string(kScales) + "_" + which + "dial"); }
    bool cyan(const char* which) { return dial(which).fill.r == 0 && dial(which).fill.g == 1; }
    double trayY(const char* which) { return at(std::string(kScales) + "_" + which + "tray").y; }
};

TEST_F(VhScales, EveryBuildRebalancesTheResetArrangementShowingBothDialsOff) {
    goElsewhere();
    const double t0 = engine->now();
    sh->changeScene(kScales);
    step(3);
    EXPECT_GT(sh->state.busy, 0);
    settle();
    EXPECT_NEAR(engine->now() - t0, 2000, 40);
    EXPECT_DOUBLE_EQ(dial("moon").rotation, 80);
    EXPECT_DOUBLE_EQ(dial("sun").rotation, -60);
    EXPECT_FALSE(cyan("moon"));
    EXPECT_FALSE(cyan("sun"));
    EXPECT_GT(trayY("left"), trayY("right")) << "the left tray lower";
    EXPECT_TRUE(piecesInside());
}

TEST_F(VhScales, TheStatuesPlaceTakesTheStatueBeforeAnyWeightMoves) {
    enterWith(kScales);
    tapWeight(1);
    expectMessage(19);
    EXPECT_EQ(alphaOf(std::string(kScales) + "_highlight1"), 0);
    hold(item::oars);
    tapWeight(3);  // the statue's empty place
    expectMessage(-1);
    hold(item::sunStatue);
    tapWeight(3);
    expectMessage(20);
    EXPECT_FALSE(has(item::sunStatue));
    EXPECT_EQ(savedSlot(slot::sunStatuePlaced), "true");
    EXPECT_EQ(hintOpen(hint::placeSunStatue), 0);
    EXPECT_EQ(alphaOf(std::string(kScales) + "_weightpicture3"), 1);
    EXPECT_EQ(sh->state.busy, 0) << "no rebalancing";
}

TEST_F(VhScales, AWithinTraySwapMovesOnlyPlacesAndEqualMoonsTurnOnlyTheMoonDialCyan) {
    enterWith(kScales, {{slot::sunStatuePlaced, true}});
    tapWeight(1);
    EXPECT_DOUBLE_EQ(alphaOf(std::string(kScales) + "_highlight1"), 0.3);
    tapWeight(1);
    EXPECT_EQ(alphaOf(std::string(kScales) + "_highlight1"), 0);
    EXPECT_EQ(plays("sfx_click"), 2);
    // 1 and 2 share the left tray: their places swap, nothing rebalances.
    tapWeight(1);
    tapWeight(2);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(savedSlot(slot::scaleWeightPos1), "2");
    EXPECT_EQ(savedSlot(slot::scaleWeightPos1 + 1), "1");
    EXPECT_EQ(plays("sfx_vh_move_sun_moon"), 1);
    // Weight 6 over to the left for weight 1: moon 5 a side, sun 7 against 1.
    tapWeight(6);
    tapWeight(1);
    EXPECT_GT(sh->state.busy, 0) << "taps are ignored while the scales settle";
    tapWeight(4);
    EXPECT_EQ(alphaOf(std::string(kScales) + "_highlight4"), 0);
    settle();
    stepMs(100);
    EXPECT_TRUE(cyan("moon"));
    EXPECT_FALSE(cyan("sun"));
    EXPECT_EQ(sh->scenarch.currentName(), kScales);
    EXPECT_EQ(at(std::string(kScales) + "_weight6").parent(), &at(std::string(kScales) + "_lefttray"));
    EXPECT_TRUE(piecesInside());
}

}  // namespace
