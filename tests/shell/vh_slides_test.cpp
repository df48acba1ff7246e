// The shell tray and the pipe grid: only a shell beside the empty place slides, the tray opens
// only at the end of a slide once the telescope view was seen, and each pipe's count cycles
// through 0 to 3 a quarter turn a tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vh_board_fixture.h"

namespace {

using vhtest::VhBoardTest;
namespace slot = vh::slot;
namespace hint = vh::hint;

constexpr const char* kTray = "vh_closeup_shellpuzzle";
eng::Vec2 cell(int n) { return {250.0 + 234 * ((n - 1) % 3), 90.0 + 234 * ((n - 1) / 3)}; }

TEST_F(VhBoardTest, OnlyAShellBesideTheEmptyPlaceSlidesDiagonallyTooAndSlowerSo) {
    // The empty place is cell 8 (row 3, column 2); cells 1 and 3 are a knight's move away,
    // cell 2 two away in a line.
    enterWith(kTray);
    const int w = writes();
    for (int n : {1, 2, 3}) tapAt(cell(n).x, cell(n).y);
    EXPECT_EQ(plays("sfx_vh_shell_slide"), 0);
    EXPECT_EQ(writes(), w);
    // Every shell around it does: a side neighbour in 600 ms, a diagonal one in 700.
    struct Slide {
        int from;
        double ms;
    };
    for (const Slide s : {Slide{7, 600}, Slide{5, 600}, Slide{9, 600}, Slide{4, 700}, Slide{6, 700}}) {
        SCOPED_TRACE(s.from);
        enter(kTray);
        const std::vector<double> before = saved(slot::shellCell1, 9);
        const int empty = static_cast<int>(std::find(before.begin(), before.end(), 0) - before.begin()) + 1;
        const double t0 = engine->now();
        tapAt(cell(s.from).x, cell(s.from).y);
        // The board is saved as the slide starts.
        EXPECT_EQ(savedSlot(slot::shellCell1 + s.from - 1), "0");
        settle();
        EXPECT_NEAR(engine->now() - t0, s.ms, 40);
        EXPECT_EQ(saved(slot::shellCell1 + empty - 1, 1)[0], before[static_cast<size_t>(s.from - 1)]);
        EXPECT_TRUE(piecesInside());
        // Slide back into the place it came from.
        tapAt(cell(empty).x, cell(empty).y);
        settle();
    }
}

TEST_F(VhBoardTest, GoldShellsOnTheirMarksOpenTheTrayOnlyAtASlideOnceTheTelescopeWasSeen) {
    // Gold on 1, 6 and 8, the empty place on 5.
    scenetest::Slots slots;
    const std::vector<int> placed = {2, 1, 1, 1, 0, 2, 1, 2, 1};
    for (int n = 1; n <= 9; ++n) slots.emplace_back(slot::shellCell1 + n - 1, placed[static_cast<size_t>(n - 1)]);
    enterWith(kTray, slots);
    tapAt(cell(4).x, cell(4).y);
    settle();
    stepMs(100);
    EXPECT_EQ(sh->scenarch.currentName(), kTray) << "not before the telescope view";
    // Seen: no test on opening; the next slide of a silver shell opens it, with no effect.
    gs().gameData[slot::telescopeSeen] = shell::Value(true);
    enter(kTray);
    stepMs(1500);
    EXPECT_EQ(sh->scenarch.currentName(), kTray);
    const Solved s = solve(hint::slideShells);
    EXPECT_EQ(s.run.taps, 1);
    EXPECT_EQ(s.to, "vh_closeup_shellpuzzle2");
    EXPECT_EQ(s.effect, "");
    EXPECT_EQ(plays("sfx_vh_solved_shells"), 1);
    // The reward's panel shows the shells where the tray left them.
    const std::vector<double> board = saved(slot::shellCell1, 9);
    int shown = 0;
    for (int n = 1; n <= 9; ++n) {
        eng::DisplayObject* o = obj("vh_closeup_shellpuzzle2_shell" + std::to_string(n));
        EXPECT_EQ(o != nullptr, board[static_cast<size_t>(n - 1)] != 0) << n;
        if (o) {
            ++shown;
            EXPECT_EQ(
                imagePath("vh_closeup_shellpuzzle2_shell" + std::to_string(n)),
                board[static_cast<size_t>(n - 1)] == 2 ? "images_vh/vh_goldshell.png" : "images_vh/vh_silvershell.png");
        }
    }
    EXPECT_EQ(shown, 8);
}

TEST_F(VhBoardTest, EachTapTurnsAPipeAQuarterAndItsCountCyclesBackAfterFour) {
    // Piece 9 starts at home: a tap turns it away, three more bring it back.
    enterWith("vh_closeup_pipepuzzle");
    const std::string p9 = "vh_closeup_pipepuzzle_pipe9";
    std::vector<std::string> counts;
    for (int t = 0; t < 4; ++t) {
        const double t0 = engine->now();
        tapName(p9);
        EXPECT_GT(sh->state.busy, 0);
        counts.push_back(savedSlot(slot::pipeTurns1 + 8));
        settle();
        EXPECT_NEAR(engine->now() - t0, 200, 40);
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"1", "2", "3", "0"}));
    EXPECT_EQ(at(p9).rotation, 360) << "the turn only grows while the scene is open";
    EXPECT_TRUE(piecesInside());
    enter("vh_closeup_pipepuzzle");
    EXPECT_EQ(at(p9).rotation, 0);
    EXPECT_EQ(at("vh_closeup_pipepuzzle_pipe4").rotation, 270);
}

}  // namespace
