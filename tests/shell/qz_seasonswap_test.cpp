// The four season swap puzzles on a started shell, tapped through the real hit test: the start
// boards, refusals out of season, selecting and swapping, the saved cells, the solve from the
// reset board by the fewest swaps, the scatter with its hold and shake, the revealed picture and
// the lever.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

namespace slot = qz::slot;
namespace item = qz::item;
namespace hint = qz::hint;

// Solves and misuses the four swap puzzles through taps on a grid of twelve cells. The helpers
// read the board from where the pieces are drawn, while the saved slots are checked separately, so
// the two can be seen to agree. A puzzle answers only in its own season, so tests set the season
// before entering. The last right swap saves the solve and starts the scatter, which holds input
// until the revealed picture, or the fourth puzzle's lever, is left.
struct Puzzle {
    int number;
    const char* season;
    const char* otherSeason;
    // The twelve slots after solvedSlot hold the pieces' cells: solvedSlot + n is the cell of
    // piece n. The checks below count on this order.
    int solvedSlot, hint;
    std::array<int, 12> startBoard;  // the piece on each cell, row by row
    // Twelve minus the number of closed loops in the start board, a piece already at home counting
    // as one. Puzzle 1 has the loop 1-6-4-8-7-9-3-10, the loop 5-12-11 and piece 2 at home, so 12
    // - 3 = 9.
    int fewestSwaps;
};

const Puzzle kPuzzles[] = {
    {1, "spr", "sum", slot::springPuzzleSolved, hint::solveSpringPuzzle, {6, 2, 10, 8, 12, 4, 9, 7, 3, 1, 5, 11}, 9},
    {2, "win", "aut", slot::winterPuzzleSolved, hint::solveWinterPuzzle, {10, 8, 1, 3, 7, 9, 12, 6, 4, 11, 5, 2}, 11},
    {3, "sum", "spr", slot::summerPuzzleSolved, hint::solveSummerPuzzle, {6, 2, 10, 8, 12, 4, 9, 7, 3, 1, 5, 11}, 9},
    {4, "aut", "win", slot::autumnPuzzleSolved, hint::solveAutumnPuzzle, {5, 3, 10, 1, 12, 8, 4, 9, 7, 2, 11, 6}, 9},
};

// Cells count from 1, four to a row. Cell 7 is in column 2 and row 1, counted from 0, so its
// centre is 242 + 352 = 594 by 112 + 160 = 272.
double cellX(int p) { return 242 + 176 * ((p - 1) % 4); }
double cellY(int p) { return 112 + 160 * ((p - 1) / 4); }

class QzSeasonSwap : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_incorrectseason", "sfx_solvedpuzzle"});
    }
    std::string scene(const Puzzle& p) { return "closeup_puzzle" + std::to_string(p.number); }
    std::string piece(const Puzzle& p, int n) { return scene(p) + "_piece" + std::to_string(n); }
    std::string part(const Puzzle& p, const std::string& what) { return scene(p) + "_" + what; }
    // The cell a piece is drawn on, 0 when it is on none.
    int cellOf(const Puzzle& p, int n) {
        eng::DisplayObject* o = obj(piece(p, n));
        if (!o) return 0;
        for (int c = 1; c <= 12; ++c)
            if (o->x == cellX(c) && o->y == cellY(c)) return c;
        return 0;
    }
    // The piece on each cell as drawn.
    std::array<int, 12> board(const Puzzle& p) {
        std::array<int, 12> b{};
        for (int n = 1; n <= 12; ++n)
            if (int c = cellOf(p, n)) b[static_cast<size_t>(c - 1)] = n;
        return b;
    }
    void tapCell(int c) { tapAt(cellX(c), cellY(c)); }
    // The piece must be resting on a cell. For cell 0 the formulas give a point left of the grid.
    void tapPiece(const Puzzle& p, int n) { tapCell(cellOf(p, n)); }
    double highlight(const Puzzle& p, int n) { return alphaOf(piece(p, n) + "_highlight"); }
    // Swaps pieces into place one by one, the fewest swaps there are; returns how many it took.
    int solveBySwaps(const Puzzle& p, int stopBefore = 0) {
        int swaps = 0;
        for (int c = 1; c <= 12; ++c) {
            // Read afresh for each cell, because the swap before has moved two pieces.
            const int n = board(p)[static_cast<size_t>(c - 1)];
            if (n == c) continue;
            if (stopBefore && swaps + 1 == stopBefore) return swaps;
            tapCell(c);
            tapPiece(p, c);
            ++swaps;
        }
        return swaps;
    }
};

TEST_F(QzSeasonSwap, EachPuzzleStartsFromItsBoardAndIsSolvedByItsFewestSwaps) {
    for (const Puzzle& p : kPuzzles) {
        setSeason(p.season);
        enter(scene(p));
        EXPECT_EQ(board(p), p.startBoard) << scene(p);
        EXPECT_EQ(alphaOf(part(p, "correctseason")), 1) << scene(p);
        EXPECT_EQ(weatherAlpha(), 0);

        // One swap short nothing is solved and nothing holds.
        EXPECT_EQ(solveBySwaps(p, p.fewestSwaps), p.fewestSwaps - 1) << scene(p);
        EXPECT_FALSE(slotTrue(p.solvedSlot)) << scene(p);
        EXPECT_EQ(sh->state.busy, 0);
        // The count runs on through the loop, so before puzzle 3 is solved it must stand at 2.
        EXPECT_EQ(plays("sfx_solvedpuzzle"), p.number - 1);

        EXPECT_EQ(solveBySwaps(p), 1) << scene(p);
        EXPECT_EQ(savedSlot(p.solvedSlot), "true") << "saved as the scatter starts: " << scene(p);
        // Once solved, each piece's saved cell is its own number.
        for (int n = 1; n <= 12; ++n) EXPECT_EQ(savedSlot(p.solvedSlot + n), std::to_string(n)) << scene(p);
        EXPECT_EQ(plays("sfx_solvedpuzzle"), p.number);
        EXPECT_EQ(hintOpen(p.hint), 1) << "retired only at the end: " << scene(p);
        EXPECT_GT(sh->state.busy, 0);
        // The fourth puzzle uncovers the lever instead of a picture.
        EXPECT_EQ(alphaOf(part(p, p.number == 4 ? "lever" : "reveal")), 1);
        settle();
        EXPECT_EQ(hintOpen(p.hint), 0) << scene(p);
        EXPECT_EQ(sh->scenarch.currentName(), scene(p)) << "stays open";
        EXPECT_EQ(current()->x, 0);
        EXPECT_EQ(current()->y, 0);
        EXPECT_FALSE(current()->shaking());
        // The top row leaves upwards and the other two rows downwards, so no piece ends on a cell.
        for (int n = 1; n <= 12; ++n) EXPECT_EQ(obj(piece(p, n))->y, n <= 4 ? -200 : 600) << scene(p) << " " << n;
        if (p.number != 4) {
            EXPECT_EQ(alphaOf(part(p, "newseason")), 1) << scene(p);
        }
    }
}

TEST_F(QzSeasonSwap, TheScatterHoldsEverythingAndShakesForItsWholeLength) {
    const Puzzle& p = kPuzzles[0];
    setSeason(p.season);
    enter(scene(p));
    solveBySwaps(p);
    // Times from the winning tap's frame (the tap steps one frame more).
    const double solvedAt = engine->now() - eng::Engine::kFrameMs;
    // Each time is measured from the solve, not from the check before, so the frames spent on the
    // taps at 2000 do not shift the one at 2750.
    for (double ms : {100.0, 800.0, 1500.0, 1750.0, 2000.0, 2750.0}) {
        while (engine->now() - solvedAt < ms) step();
        EXPECT_TRUE(current()->shaking()) << ms;
        EXPECT_GT(sh->state.busy, 0) << ms;
        if (ms == 1750) {
            // Pieces 5 to 8 have dropped to 330 before they all leave.
            EXPECT_EQ(obj(piece(p, 6))->y, 330);
            EXPECT_EQ(obj(piece(p, 2))->y, 112);
        }
        if (ms == 2000) {
            // Nothing answers meanwhile: the revealed picture, the back button.
            tapAt(506, 272);
            EXPECT_EQ(banner(), "");
            EXPECT_TRUE(harness->tapName("hud_back")) << harness->error();
            step();
            EXPECT_EQ(sh->scenarch.currentName(), scene(p));
        }
    }
    settle();
    EXPECT_FALSE(current()->shaking());
}

TEST_F(QzSeasonSwap, OutOfSeasonEveryTapIsRefusedAndFlashesThePlaque) {
    for (const Puzzle& p : kPuzzles) {
        setSeason(p.otherSeason);
        enter(scene(p));
        const std::string plaque = part(p, "incorrectseason");
        EXPECT_EQ(alphaOf(part(p, "correctseason")), 0);
        EXPECT_EQ(alphaOf(plaque), 0);
        const std::string before = savedSlot(p.solvedSlot + 1);
        const int refusals = plays("sfx_incorrectseason");
        tapCell(1);
        EXPECT_EQ(banner(), row(101)) << scene(p);
        EXPECT_EQ(plays("sfx_incorrectseason"), refusals + 1);
        EXPECT_GT(alphaOf(plaque), 0.95);
        stepMs(500);
        EXPECT_LT(alphaOf(plaque), 0.6);
        tapCell(2);  // restarts the flash, selects nothing
        // The first flash had fallen below 0.6, so a value near 1 can only come from starting
        // over. From there it is gone within 1050 ms.
        EXPECT_GT(alphaOf(plaque), 0.95);
        stepMs(1050);
        EXPECT_EQ(alphaOf(plaque), 0);
        EXPECT_EQ(board(p), p.startBoard) << scene(p);
        for (int n = 1; n <= 12; ++n) EXPECT_EQ(highlight(p, n), 0);
        EXPECT_EQ(plays("sfx_click"), 0);
        EXPECT_EQ(savedSlot(p.solvedSlot + 1), before);
        clearBanner();
    }
}

TEST_F(QzSeasonSwap, ATapSelectsASecondDeselectsAndAnotherSwapsAndSaves) {
    const Puzzle& p = kPuzzles[1];
    setSeason(p.season);
    enter(scene(p));
    // Cell 1 holds piece 10, cell 2 piece 8.
    tapCell(1);
    EXPECT_EQ(highlight(p, 10), 0.2);
    EXPECT_EQ(plays("sfx_click"), 1);
    tapCell(1);
    EXPECT_EQ(highlight(p, 10), 0);
    EXPECT_EQ(board(p), p.startBoard);

    tapCell(1);
    tapCell(2);
    // Each of the four taps clicks: select, deselect, select again, swap.
    EXPECT_EQ(plays("sfx_click"), 4);
    EXPECT_EQ(highlight(p, 10), 0);
    EXPECT_EQ(highlight(p, 8), 0);
    EXPECT_EQ(cellOf(p, 10), 2);
    EXPECT_EQ(cellOf(p, 8), 1);
    EXPECT_EQ(savedSlot(slot::winterPuzzlePiece10), "2");
    EXPECT_EQ(savedSlot(slot::winterPuzzlePiece8), "1");
    EXPECT_EQ(sh->state.busy, 0) << "swaps hold nothing";

    // Left half done and opened again: the saved cells, nothing selected.
    tapCell(5);
    enter(scene(p));
    std::array<int, 12> expected = p.startBoard;
    std::swap(expected[0], expected[1]);
    EXPECT_EQ(board(p), expected);
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(highlight(p, n), 0);
    tapCell(5);
    EXPECT_EQ(highlight(p, 7), 0.2);
    EXPECT_EQ(board(p), expected);
}

TEST_F(QzSeasonSwap, SolvedPuzzlesShowTheirRevealedPictureThatAnswersAsTheNextPuzzle) {
    // The fourth puzzle is left out because it has a lever and no next puzzle.
    for (int i = 0; i < 3; ++i) {
        const Puzzle& p = kPuzzles[i];
        setSeason(p.season);
        enter(scene(p), {{p.solvedSlot, true}});
        EXPECT_EQ(obj(piece(p, 1)), nullptr);
        EXPECT_EQ(alphaOf(part(p, "reveal")), 1);
        EXPECT_EQ(alphaOf(part(p, "newseason")), 1);
        // The centre of the board, midway between cells 6 and 7. The season still suits only the
        // solved puzzle, so the next one, seen in the picture, refuses.
        tapAt(506, 272);
        EXPECT_EQ(banner(), row(101));
        EXPECT_GT(alphaOf(part(p, "nextincorrectseason")), 0.95);
        EXPECT_EQ(imagePath(part(p, "nextincorrectseason")),
                  "images_qz/puzzle" + std::to_string(p.number + 1) + "_incorrectseason.jpg");
        EXPECT_EQ(alphaOf(part(p, "incorrectseason")), 0);
        clearBanner();
    }
}

TEST_F(QzSeasonSwap, TheFourthPuzzleGivesItsLeverOnce) {
    const Puzzle& p = kPuzzles[3];
    setSeason("aut");
    enter(scene(p), {{p.solvedSlot, true}});
    EXPECT_EQ(obj(piece(p, 1)), nullptr);
    EXPECT_EQ(alphaOf(part(p, "correctseason")), 0);
    EXPECT_EQ(obj(part(p, "newseason")), nullptr);
    EXPECT_EQ(alphaOf(part(p, "lever")), 1);
    give(item::rope);
    // A held item must not get in the way: the lever is taken just as with an empty hand.
    select(item::rope);
    tapAt(492, 402);
    EXPECT_EQ(hintOpen(hint::takeLever), 0);
    EXPECT_EQ(alphaOf(part(p, "lever")), 0);
    EXPECT_EQ(banner(), row(102));
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(savedSlot(slot::leverTaken), "true");
    EXPECT_EQ(count(item::woodenLever), 1);
    EXPECT_EQ(sh->scenarch.currentName(), scene(p));
    clearBanner();
    settle();
    // Tried again on the same visit and then on a new one. The sound and satchel counts at the end
    // cover both.
    tapAt(492, 402);
    enter(scene(p));
    EXPECT_EQ(alphaOf(part(p, "lever")), 0);
    tapAt(492, 402);
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(count(item::woodenLever), 1);
}

TEST_F(QzSeasonSwap, ADamagedBoardStartsAgainFromTheFirstArrangement) {
    const Puzzle& p = kPuzzles[0];
    setSeason(p.season);
    // Two pieces on one cell could never be swapped right.
    enter(scene(p), {{slot::springPuzzlePiece1, 3.0}, {slot::springPuzzlePiece3, 3.0}});
    EXPECT_EQ(board(p), p.startBoard);
    // The repair is saved as well as drawn: piece 1 starts on cell 10, and its slot says so before
    // any swap.
    EXPECT_EQ(savedSlot(slot::springPuzzlePiece1), "10");
    EXPECT_EQ(solveBySwaps(p), p.fewestSwaps);
    EXPECT_TRUE(slotTrue(p.solvedSlot));
}

}  // namespace
