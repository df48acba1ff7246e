// The rock face's picture panel: row and column shifts, the pond-code gate, the opening and the
// hammer, through the real hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

using qztest::QzSceneTest;
namespace slot = qz::slot;
namespace hint = qz::hint;

constexpr const char* kScene = "closeup_gridpuzzle";
constexpr int kHammerMessage = 98;

class QzPictureGrid : public QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_gridpuzzle", "sfx_solvedpuzzle"});
    }
    std::string name(const std::string& thing) { return std::string(kScene) + "_" + thing; }
    void shiftRow(int r) {
        const double y[] = {98, 252, 404};
        tapAt(854, y[r - 1]);
        settle();
    }
    void shiftColumn(int c) {
        const double x[] = {260, 404, 550, 698};
        tapAt(x[c - 1], 542);
        settle();
    }
    std::vector<int> grid() {
        std::vector<int> g;
        for (int i = 0; i < 12; ++i) g.push_back(static_cast<int>(qzs().gameData[slot::gridCell1 + i].numberOr(-1)));
        return g;
    }
    // Picture n stands on row r, column c.
    void expectAt(int n, int r, int c) {
        eng::DisplayObject* p = obj(name("picture" + std::to_string(n)));
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(p->x, 260 + 144 * (c - 1)) << n;
        EXPECT_EQ(p->y, 114 + 144 * (r - 1)) << n;
    }
    void shortestWay() {
        shiftRow(1);
        shiftColumn(2);
        shiftColumn(3);
        shiftRow(1);
        shiftColumn(4);
        shiftRow(2);
    }
    void readPondCode() { qzs().removedHints[hint::readPondCode - 1] = 0; }
};

TEST_F(QzPictureGrid, BuildsThePicturesFromTheirSlotsAndHoldsInputForTheOpeningCheck) {
    for (const char* season : {"aut", "win"}) {
        setSeason(season);
        enter(kScene, {}, false);
        EXPECT_GT(sh->state.busy, 0);
        settle();
        EXPECT_EQ(imagePath(name("bg")), std::string(season) == std::string("win")
                                             ? "images_qz/closeup_gridpuzzle_win_bg.jpg"
                                             : "images_qz/closeup_gridpuzzle_bg.jpg");
        EXPECT_EQ(weatherAlpha(), 0);
    }
    for (int n = 1; n <= 12; ++n) expectAt(n, (n - 1) / 4 + 1, (n - 1) % 4 + 1);
    EXPECT_EQ(imagePath(name("picture7")), "images_qz/grid7.jpg");
    EXPECT_EQ(alphaOf(name("cover")), 1);
    EXPECT_EQ(alphaOf(name("hammer")), 1);
    // The bars wait outside the window, stacked 3, 2, 1, 4 from the bottom.
    auto* pics = dynamic_cast<eng::Group*>(obj(name("pictures")));
    ASSERT_NE(pics, nullptr);
    std::vector<int> order;
    for (int c : {3, 2, 1, 4}) order.push_back(pics->indexOf(obj(name("bar" + std::to_string(c)))));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << order[0] << order[1] << order[2] << order[3];
    EXPECT_EQ(obj(name("bar1"))->x, 112);
    EXPECT_EQ(obj(name("bar3"))->x, 840);
}

TEST_F(QzPictureGrid, ShiftsWrapRoundAndAreSavedAtTheirEnd) {
    enter(kScene);
    tapAt(854, 252);  // row 2
    step(2);
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(alphaOf(name("row2")), 1);
    EXPECT_EQ(savedSlot(slot::gridCell5), "5");
    settle();
    EXPECT_EQ(grid(), (std::vector<int>{1, 2, 3, 4, 8, 5, 6, 7, 9, 10, 11, 12}));
    EXPECT_EQ(savedSlot(slot::gridCell5), "8");
    EXPECT_EQ(alphaOf(name("row2")), 0);
    EXPECT_EQ(obj(name("copy")), nullptr);
    expectAt(8, 2, 1);
    expectAt(5, 2, 2);

    shiftColumn(3);  // 3, 6, 11 -> 11, 3, 6
    EXPECT_EQ(grid(), (std::vector<int>{1, 2, 11, 4, 8, 5, 3, 7, 9, 10, 6, 12}));
    expectAt(11, 1, 3);
    expectAt(6, 3, 3);

    for (int i = 0; i < 2; ++i) shiftColumn(3);
    for (int i = 0; i < 3; ++i) shiftRow(2);
    EXPECT_EQ(grid(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(plays("sfx_gridpuzzle"), 7);
    EXPECT_EQ(plays("sfx_solvedpuzzle"), 0);
}

TEST_F(QzPictureGrid, TheCodeRowOpensThePanelOnlyOnceThePondCodeWasRead) {
    enter(kScene);
    shortestWay();
    // Shown before the pond code was read: saved, but nothing opens.
    const std::vector<int> g = grid();
    EXPECT_EQ(std::vector<int>(g.begin() + 4, g.begin() + 8), (std::vector<int>{11, 5, 1, 2}));
    EXPECT_EQ(savedSlot(slot::gridCell5), "11");
    EXPECT_EQ(plays("sfx_solvedpuzzle"), 0);
    EXPECT_EQ(sh->state.busy, 0);

    readPondCode();
    enter(kScene, {}, false);  // three frames
    step(57);
    EXPECT_EQ(plays("sfx_solvedpuzzle"), 1);
    // Times from here on count from the start of the opening.
    step(132);
    EXPECT_NE(obj(name("picture11")), nullptr);
    EXPECT_LT(obj(name("bar3"))->x, 840);
    step(4);
    EXPECT_EQ(obj(name("bar3"))->x, 548);
    EXPECT_EQ(obj(name("bar2"))->x, 404);
    EXPECT_EQ(obj(name("picture11")), nullptr);
    EXPECT_EQ(obj(name("picture1")), nullptr);
    EXPECT_EQ(obj(name("cover"))->y, -200);
    EXPECT_FALSE(slotTrue(slot::gridPuzzleSolved));
    EXPECT_GT(sh->state.busy, 0);
    step(90);
    EXPECT_FALSE(slotTrue(slot::gridPuzzleSolved));
    step(3);
    EXPECT_TRUE(slotTrue(slot::gridPuzzleSolved));
    EXPECT_EQ(savedSlot(slot::gridPuzzleSolved), "true");
    EXPECT_EQ(hintOpen(hint::solveGrid), 0);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(obj(name("bar4"))->x, 840);
    EXPECT_EQ(obj(name("bar1"))->x, 112);
    EXPECT_EQ(sh->scenarch.currentName(), kScene);
}

TEST_F(QzPictureGrid, OnlyTheMiddleRowCountsAndTheSixthShiftOfTheShortestWayOpens) {
    readPondCode();
    // The code in the top row does not count.
    enter(kScene, {{slot::gridCell1, shell::Value(11)}, {slot::gridCell2, shell::Value(5)},
                   {slot::gridCell3, shell::Value(1)}, {slot::gridCell4, shell::Value(2)}});
    EXPECT_EQ(plays("sfx_solvedpuzzle"), 0);

    std::vector<std::pair<int, shell::Value>> start;
    for (int i = 0; i < 12; ++i) start.emplace_back(slot::gridCell1 + i, shell::Value(i + 1));
    enter(kScene, start);
    shiftRow(1);
    shiftColumn(2);
    shiftColumn(3);
    shiftRow(1);
    shiftColumn(4);
    EXPECT_EQ(plays("sfx_solvedpuzzle"), 0);
    // Rows 1 and 3 are far from where they began; only the middle row matters.
    shiftRow(2);
    EXPECT_EQ(grid(), (std::vector<int>{3, 4, 10, 12, 11, 5, 1, 2, 9, 6, 7, 8}));
    EXPECT_EQ(plays("sfx_solvedpuzzle"), 1);
    EXPECT_TRUE(slotTrue(slot::gridPuzzleSolved));
}

TEST_F(QzPictureGrid, TheOpenPanelOffersTheHammerOnceAndItsButtonsAreDead) {
    readPondCode();
    clearBanner();
    enter(kScene, {{slot::gridPuzzleSolved, shell::Value(true)}}, false);
    EXPECT_EQ(sh->state.busy, 0);  // no opening check
    settle();
    EXPECT_EQ(obj(name("picture1")), nullptr);
    EXPECT_EQ(obj(name("bar1")), nullptr);
    EXPECT_EQ(alphaOf(name("cover")), 0);
    EXPECT_EQ(alphaOf(name("hammer")), 1);
    shiftRow(1);
    shiftColumn(1);
    EXPECT_EQ(plays("sfx_gridpuzzle"), 0);

    select(qz::item::spyglass);
    tapAt(480, 340);
    EXPECT_EQ(alphaOf(name("hammer")), 0);
    EXPECT_EQ(banner(), row(kHammerMessage));
    EXPECT_TRUE(slotTrue(slot::hammerTaken));
    EXPECT_EQ(savedSlot(slot::hammerTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeHammer), 0);
    EXPECT_EQ(count(qz::item::ironHammer), 1);
    EXPECT_EQ(sh->state.currentInv, "");
    settle();
    tapAt(480, 340);
    EXPECT_EQ(count(qz::item::ironHammer), 1);
    EXPECT_EQ(plays("sfx_takeitem"), 1);

    enter(kScene);
    EXPECT_EQ(alphaOf(name("hammer")), 0);
}

TEST_F(QzPictureGrid, TheHammerSpotIsDeadWhileThePanelIsShut) {
    enter(kScene);
    tapAt(480, 340);
    EXPECT_FALSE(slotTrue(slot::hammerTaken));
    EXPECT_FALSE(has(qz::item::ironHammer));
}

// The pond offers its code only until it is read. A hint file lost after that (the game's entry
// writes it back with every hint open) leaves the code's slot as the only record: the code row still
// opens the panel, and the hammer and the road on stay within reach.
TEST_F(QzPictureGrid, AHintFileLostAfterTheCodeWasReadStillLetsTheCodeRowOpenItToTheHammer) {
    setSeason("win");
    enter("closeup_pondcode");
    ASSERT_TRUE(slotTrue(slot::pondCodeSeen));
    ASSERT_EQ(hintOpen(hint::readPondCode), 0);
    docs().files.erase(shell::Files::removedHintsFile("qz"));
    goElsewhere();
    sh->enterGame("qz");  // as the game's button does after a restart
    settle();
    ASSERT_EQ(hintOpen(hint::readPondCode), 1);
    const auto saved = lines(shell::Files::removedHintsFile("qz"));
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "1"), qz::kHintCount);
    // The code cannot be read again: the pond's code stone leads nowhere now.
    enter("pond");
    tapAt(740, 150);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "pond");

    enter(kScene);
    shortestWay();
    settle();
    EXPECT_EQ(plays("sfx_solvedpuzzle"), 1);
    EXPECT_TRUE(slotTrue(slot::gridPuzzleSolved));
    tapAt(480, 340);
    EXPECT_TRUE(has(qz::item::ironHammer));
    EXPECT_TRUE(slotTrue(slot::hammerTaken));
}

}  // namespace
