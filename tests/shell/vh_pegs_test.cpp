// The peg boards: a press rolls the ball until a peg stops it, off the board back to its start,
// or onto the star; a press against a peg or the edge beside the ball changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "vh_board_fixture.h"

namespace {

using vhtest::VhBoardTest;
namespace slot = vh::slot;
namespace hint = vh::hint;

constexpr const char* kBoard1 = "vh_closeup_pegpuzzle1";

eng::Vec2 cellCentre(int col, int row) { return {205.0 + 40 * col, 60.0 + 40 * row}; }

class VhPegs : public VhBoardTest {
protected:
    // The arrows' spots: right above left to the left of the board, up above down to its right.
    void press(const std::string& dir) {
        const eng::Vec2 p = dir == "right" ? eng::Vec2{110, 240}
                            : dir == "left" ? eng::Vec2{110, 420}
                            : dir == "up"   ? eng::Vec2{860, 240}
                                            : eng::Vec2{860, 420};
        tapAt(p.x, p.y);
    }
    eng::Vec2 ball() { return {at(std::string(kBoard1) + "_ball").x, at(std::string(kBoard1) + "_ball").y}; }
    void expectBallAt(int col, int row) {
        const eng::Vec2 b = ball(), c = cellCentre(col, row);
        EXPECT_EQ(b.x, c.x);
        EXPECT_EQ(b.y, c.y);
        EXPECT_EQ(slotNum(slot::pegBall1Col), col);
        EXPECT_EQ(slotNum(slot::pegBall1Row), row);
    }
};

TEST_F(VhPegs, ABallStopsBeforeAPegFallsBackToItsStartAndPressesAgainstAPegChangeNothing) {
    enterWith(kBoard1);
    // Left from (9, 7): two cells, then the peg in column 6; a knock, busy 2 x 100 + 200 ms.
    const double t0 = engine->now();
    press("left");
    EXPECT_EQ(savedSlot(slot::pegBall1Col), "7") << "saved before the ball moves";
    settle();
    EXPECT_NEAR(engine->now() - t0, 400, 40);
    expectBallAt(7, 7);
    EXPECT_EQ(plays("sfx_vh_peg_ball_knock"), 1);
    EXPECT_TRUE(piecesInside());
    // Left again: the peg is beside the ball; the button dips and nothing else happens.
    const int w = writes();
    press("left");
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(plays("sfx_vh_peg_puzzle_buttons"), 2);
    EXPECT_EQ(plays("sfx_vh_peg_ball_roll"), 1);
    EXPECT_EQ(writes(), w);
    settle();
    expectBallAt(7, 7);
    // Down from (7, 7): nothing below in column 7, so it falls off and drops onto its start.
    press("down");
    settle();
    expectBallAt(9, 7);
    EXPECT_EQ(savedSlot(slot::pegBall1Col), "9");
    EXPECT_EQ(plays("sfx_vh_peg_puzzle_trap"), 1);
    EXPECT_EQ(at(std::string(kBoard1) + "_ball").alpha, 1);

    // At the edge: a press past it changes nothing, the ball does not fall.
    enter(kBoard1, {{slot::pegBall1Col, 13}, {slot::pegBall1Row, 1}});
    press("right");
    settle();
    press("up");
    settle();
    expectBallAt(13, 1);
    EXPECT_EQ(plays("sfx_vh_peg_puzzle_trap"), 1);
    // The ball is drawn where it last came to rest.
    enter(kBoard1);
    expectBallAt(13, 1);
}

TEST_F(VhPegs, TheStarStopsTheBallAndEachBoardOpensTheNextTheLastOneRetiringItsHint) {
    // Up from (4, 8) meets the star on (4, 6) with the column open beyond it.
    enterWith(kBoard1, {{slot::pegBall1Col, 4}, {slot::pegBall1Row, 8}});
    press("up");
    stepMs(250);
    EXPECT_EQ(ball().y, cellCentre(4, 6).y);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_pegpuzzle2");
    EXPECT_TRUE(slotTrue(slot::pegPuzzle1Solved));
    EXPECT_EQ(savedSlot(slot::pegBall1Row), "8") << "a winning roll stores no position";
    EXPECT_EQ(hintOpen(hint::solvePegBoards), 1);
    // Boards 2 and 3 hold input while their pegs rise.
    EXPECT_EQ(sh->state.busy, 0);
    enter("vh_closeup_pegpuzzle2", {}, false);
    stepMs(1100);
    EXPECT_GT(sh->state.busy, 0);
    settle();
    solve(hint::solvePegBoards);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_pegpuzzle4");
    EXPECT_EQ(hintOpen(hint::solvePegBoards), 0);
    EXPECT_TRUE(slotTrue(slot::pegPuzzle3Solved));
    // Its compartment shows the third board's pegs as the solve left them.
    EXPECT_NE(obj("vh_closeup_pegpuzzle4_pegs"), nullptr);
}

}  // namespace
