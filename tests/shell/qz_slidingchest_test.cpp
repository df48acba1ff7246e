// The sliding-block chest lock of game two: its board, and the close-up played by dragging
// through the real hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "games/qz/closeup_slidingchest.h"
#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

using namespace qz;
using chest::Positions;

using chest::Move;
using chest::shortestSolution;

std::string gridText(const chest::Grid& g) {
    std::string out;
    for (const auto& r : g) {
        for (int m : r) out += m == chest::kWall ? 'W' : m == chest::kFree ? '.' : static_cast<char>('0' + m);
        out += '\n';
    }
    return out;
}

TEST(QzChestBoard, TheStartArrangementLiesAsDrawnAndTakesFifteenDragsAtLeast) {
    EXPECT_EQ(gridText(chest::buildGrid(chest::kStart)),
              "555..1WW\n"
              "..2..1WW\n"
              "882..1..\n"
              "3.2.77WW\n"
              "3...4.WW\n"
              "666.4.WW\n");
    const std::vector<Move> path = shortestSolution(chest::kStart);
    EXPECT_EQ(path.size(), 15u);
    // Only the gold piece ever reaches the lane columns.
    Positions p = chest::kStart;
    for (const Move& m : path) {
        p[static_cast<size_t>(m.block)] = m.to;
        const chest::Grid g = chest::buildGrid(p);
        for (int r = 0; r < chest::kRows; ++r)
            for (int c = 6; c < 8; ++c) EXPECT_TRUE(g[r][c] == chest::kWall || g[r][c] == chest::kFree || g[r][c] == 8);
    }
}

TEST(QzChestBoard, FreeRunsStopAtWallsAndOtherBlocks) {
    const chest::Grid g = chest::buildGrid(chest::kStart);
    struct Case {
        int block, before, after;
    };
    const Case cases[] = {
        {0, 0, 0},  // block 1: top edge above, block 7 below
        {1, 0, 1},  // block 2: block 5 above, one free cell, then block 6
        {2, 0, 0},  // block 3: the gold piece above, block 6 below
        {4, 0, 2},  // block 5: two free cells, then block 1
        {6, 1, 0},  // block 7: one free cell on the left, the wall on the right
        {7, 0, 0},  // the gold piece: block 2 on its right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block + 1);
        const chest::Run r = chest::freeRun(g, c.block, chest::kStart[static_cast<size_t>(c.block)]);
        EXPECT_EQ(r.before, c.before);
        EXPECT_EQ(r.after, c.after);
    }
    // With row 3 clear the gold piece runs on into the lane, to the edge.
    Positions p = chest::kStart;
    p[0] = 3;  // block 1 down out of row 3 (never mind block 7: only the run of row 3 counts)
    p[1] = 3;
    chest::Grid open = chest::buildGrid(p);
    EXPECT_EQ(chest::freeRun(open, chest::kGold, 0).after, 6);
}

class QzSlidingChest : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_unblockme_click", "sfx_unlockchest"});
        standIns({"building2"});
    }
    static std::vector<std::pair<int, shell::Value>> board(const Positions& p) {
        std::vector<std::pair<int, shell::Value>> s;
        for (int i = 0; i < chest::kBlockCount; ++i)
            s.push_back({chest::kBlocks[static_cast<size_t>(i)].slot, p[static_cast<size_t>(i)]});
        return s;
    }
    std::string block(int i) { return "closeup_unblockme_block" + std::to_string(i + 1); }
    eng::Vec2 corner(int i) { return {obj(block(i))->x, obj(block(i))->y}; }
    eng::Vec2 cornerAt(int i, int p) { return {chest::cornerX(i, p), chest::cornerY(i, p)}; }
    int savedPos(int i) { return std::stoi(savedSlot(chest::kBlocks[static_cast<size_t>(i)].slot)); }
    // Grabs the block in its first cell and drags it by `by` points along its axis.
    void drag(int i, double by) {
        const eng::Vec2 c = corner(i);
        const bool v = chest::kBlocks[static_cast<size_t>(i)].vertical;
        dragAt(c.x + 48, c.y + 48, c.x + 48 + (v ? 0 : by), c.y + 48 + (v ? by : 0));
    }
};

TEST_F(QzSlidingChest, TheBoardIsDrawnFromTheSlotsWithNoWinTestOnEntry) {
    Positions p = chest::kStart;
    p[4] = 2;  // block 5 moved right
    p[7] = 6;  // a gold piece already in the lane: no success on opening
    enter("closeup_unblockme", board(p));
    EXPECT_EQ(imagePath("closeup_unblockme_bg"), "images_qz/closeup_unblockme_bg.jpg");
    EXPECT_EQ(weatherAlpha(), 0);
    for (int i = 0; i < chest::kBlockCount; ++i) {
        SCOPED_TRACE(i + 1);
        const eng::Vec2 want = cornerAt(i, p[static_cast<size_t>(i)]);
        EXPECT_EQ(corner(i).x, want.x);
        EXPECT_EQ(corner(i).y, want.y);
        EXPECT_EQ(obj("closeup_unblockme_shadow" + std::to_string(i + 1))->x, want.x);
        EXPECT_EQ(obj("closeup_unblockme_shadow" + std::to_string(i + 1))->y, want.y);
    }
    EXPECT_EQ(imagePath(block(7)), "images_qz/ub8.png");
    EXPECT_EQ(imagePath("closeup_unblockme_shadow8"), "images_qz/ub_shad4.png");
    stepMs(2000);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_unblockme");
    EXPECT_FALSE(slotTrue(slot::chestSlideSolved));
}

TEST_F(QzSlidingChest, ReleasesSnapToTheNearestCellWithinTheFreeRunAndSave) {
    struct Case {
        int block;
        double by;
        int expect;  // position after the release
    };
    const Case cases[] = {
        {4, 47, 0},  {4, 48, 1},  {4, 49, 1}, {4, 500, 2},  // block 5: halves go right; two cells free
        {4, -40, 0},                                         // the board's edge
        {1, 48, 2},  {1, -200, 1}, {1, 300, 2},              // block 2: halves go down; one cell free
        {6, -144, 3}, {6, 200, 4},                           // block 7: one cell left, the wall right
        {7, 300, 0},                                         // the gold piece, boxed in
    };
    int clicks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.block + 1) + " by " + std::to_string(c.by));
        enter("closeup_unblockme", board(chest::kStart));
        drag(c.block, c.by);
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(plays("sfx_unblockme_click"), ++clicks);
        const eng::Vec2 want = cornerAt(c.block, c.expect);
        EXPECT_EQ(corner(c.block).x, want.x);
        EXPECT_EQ(corner(c.block).y, want.y);
        EXPECT_EQ(obj("closeup_unblockme_shadow" + std::to_string(c.block + 1))->y, want.y);
        for (int i = 0; i < chest::kBlockCount; ++i)
            EXPECT_EQ(savedPos(i), i == c.block ? c.expect : chest::kStart[static_cast<size_t>(i)]);
        EXPECT_EQ(engine->touch().focus(0), nullptr);
    }
}

TEST_F(QzSlidingChest, NothingMovesWhileInputIsLockedAndAHoldCutShortIsDropped) {
    enter("closeup_unblockme", board(chest::kStart));
    sh->state.hold();
    drag(4, 96);
    sh->state.release();
    EXPECT_EQ(corner(4).x, cornerAt(4, 0).x);
    EXPECT_EQ(plays("sfx_unblockme_click"), 0);

    // Grabbed and pulled, then the lock comes before the release: the block goes back onto a
    // cell and another block can be taken at once.
    const eng::Vec2 c = corner(4);
    touchAt(eng::TouchPhase::Began, c.x + 48, c.y + 48);
    touchAt(eng::TouchPhase::Moved, c.x + 48 + 130, c.y + 48);
    EXPECT_NEAR(corner(4).x, c.x + 130, 1e-9);  // through the fit and back
    sh->state.hold();
    touchAt(eng::TouchPhase::Ended, c.x + 48 + 130, c.y + 48);
    sh->state.release();
    EXPECT_EQ(corner(4).x, cornerAt(4, 1).x);
    EXPECT_EQ(engine->touch().focus(0), nullptr);
    drag(1, 96);
    EXPECT_EQ(corner(1).y, cornerAt(1, 2).y);
    EXPECT_EQ(savedPos(1), 2);
    EXPECT_EQ(savedPos(4), 1);
}

TEST_F(QzSlidingChest, TheBackButtonKeepsTheBoardForTheNextVisit) {
    enter("closeup_unblockme", board(chest::kStart));
    drag(4, 192);
    tapBack();
    settle();
    EXPECT_NE(sh->scenarch.currentName(), "closeup_unblockme");
    enter("closeup_unblockme");
    EXPECT_EQ(corner(4).x, cornerAt(4, 2).x);
    EXPECT_EQ(corner(1).y, cornerAt(1, 1).y);
}

TEST_F(QzSlidingChest, TheGoldPieceInBothLaneCellsOpensTheChestAtOnce) {
    const std::vector<Move> path = shortestSolution(chest::kStart);
    ASSERT_FALSE(path.empty());
    enter("closeup_unblockme", board(chest::kStart));
    for (size_t k = 0; k + 1 < path.size(); ++k) {
        drag(path[k].block, chest::kCell * (path[k].to - path[k].from));
        ASSERT_EQ(savedPos(path[k].block), path[k].to) << "drag " << k + 1;
    }
    const Move last = path.back();
    ASSERT_EQ(last.block, chest::kGold);
    if (last.from < 5) drag(chest::kGold, chest::kCell * (5 - last.from));
    // One cell in the lane is no win.
    EXPECT_EQ(savedPos(chest::kGold), 5);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_unblockme");
    EXPECT_EQ(hintOpen(hint::solveChest), 1);

    drag(chest::kGold, chest::kCell);
    EXPECT_EQ(savedPos(chest::kGold), 6);
    EXPECT_EQ(savedSlot(slot::chestSlideSolved), "true");
    EXPECT_EQ(hintOpen(hint::solveChest), 0);
    EXPECT_EQ(plays("sfx_unlockchest"), 1);
    // No shake, no delay: the change is under way, with busy only the scene manager's.
    EXPECT_EQ(sh->scenarch.currentName(), "building2");
    EXPECT_EQ(current() ? current()->busyHolds() : 0, 0);
    EXPECT_EQ(sh->scenarch.nextView()->alpha, 0);
    settle();
    EXPECT_EQ(sh->state.busy, 0);
}

}  // namespace
