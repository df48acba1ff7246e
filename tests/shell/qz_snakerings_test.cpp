// The snake rings and the snake's socket, through the real hit test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

using qztest::QzSceneTest;
namespace slot = qz::slot;
namespace hint = qz::hint;
namespace item = qz::item;

constexpr const char* kRings = "closeup_snakes";
constexpr const char* kSocket = "closeup_snakering";

class QzSnakeRings : public QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_snakering", "sfx_snakessolved", "sfx_placesnakering"});
        standIns({"bottom_of_well"});
    }
    std::string ring(int k) { return std::string(kRings) + "_ring" + std::to_string(k); }
    int value(int k) { return static_cast<int>(qzs().gameData[slot::snakeRing1 + k - 1].numberOr(-1)); }
    // A tap at this distance right of the centre.
    void tapOut(double d) {
        tapAt(480 + d, 320);
        settle();
    }
    // A distance inside ring k only.
    static double inside(int k) {
        const double d[] = {270, 210, 150, 50};
        return d[k - 1];
    }
    void seeBothHalves() {
        qzs().gameData[slot::towerCodeHalf1Seen] = shell::Value(true);
        qzs().gameData[slot::towerCodeHalf2Seen] = shell::Value(true);
    }
    // From the reset rings: 5, 2, 1 and 3 taps, the last one left out.
    void allButLastTurn() {
        for (int i = 0; i < 5; ++i) tapOut(inside(1));
        for (int i = 0; i < 2; ++i) tapOut(inside(2));
        tapOut(inside(3));
        for (int i = 0; i < 2; ++i) tapOut(inside(4));
    }
};

TEST_F(QzSnakeRings, ATapTurnsOnlyTheInnermostRingUnderIt) {
    struct Case {
        double distance;
        int ring;  // 0: none
    };
    const Case cases[] = {{50, 4}, {115, 4}, {117, 3}, {179, 3}, {181, 2}, {239, 2}, {241, 1}, {304, 1}, {306, 0}};
    enter(kRings);
    EXPECT_EQ(weatherAlpha(), 0);
    std::vector<int> before = {0, 0, 0, 0};
    for (const Case& c : cases) {
        tapOut(c.distance);
        for (int k = 1; k <= 4; ++k) {
            const int step = k == 1 ? 2 : 3;
            const int expected = (before[static_cast<size_t>(k - 1)] + (k == c.ring ? step : 0)) % 12;
            EXPECT_EQ(value(k), expected) << c.distance << " ring " << k;
            before[static_cast<size_t>(k - 1)] = expected;
        }
    }
    EXPECT_EQ(savedSlot(slot::snakeRing3), "6");
}

TEST_F(QzSnakeRings, RingsComeRoundAgainAndTheirAnglesKeepGrowing) {
    enter(kRings, {{slot::snakeRing3, shell::Value(3)}});
    EXPECT_EQ(obj(ring(1))->rotation, -8);
    EXPECT_EQ(obj(ring(3))->rotation, -4 + 90);
    tapAt(480 + inside(1), 320);
    stepMs(250);
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(savedSlot(slot::snakeRing1), "2");
    settle();
    EXPECT_EQ(obj(ring(1))->rotation, -8 + 60);
    for (int i = 0; i < 5; ++i) tapOut(inside(1));
    EXPECT_EQ(value(1), 0);
    EXPECT_EQ(obj(ring(1))->rotation, -8 + 360);
    for (int i = 0; i < 4; ++i) tapOut(inside(3));
    EXPECT_EQ(value(3), 3);
    EXPECT_EQ(obj(ring(3))->rotation, -4 + 90 + 360);
    EXPECT_EQ(plays("sfx_snakering"), 10);
}

TEST_F(QzSnakeRings, TheCodeWithOneHalfSeenDoesNothingAndTheRingsStillTurn) {
    qzs().gameData[slot::towerCodeHalf1Seen] = shell::Value(true);
    enter(kRings);
    allButLastTurn();
    tapOut(inside(4));
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_FALSE(slotTrue(slot::snakeRingsSolved));
    EXPECT_EQ(plays("sfx_snakessolved"), 0);
    tapOut(inside(4));
    EXPECT_EQ(value(4), 0);
}

TEST_F(QzSnakeRings, TheLastTurnRevealsTheSnakeWhichIsTakenThroughTheCircles) {
    seeBothHalves();
    enter(kRings);
    allButLastTurn();
    EXPECT_EQ(plays("sfx_snakessolved"), 0);
    tapAt(480 + inside(4), 320);
    stepMs(517);
    EXPECT_TRUE(slotTrue(slot::snakeRingsSolved));
    EXPECT_EQ(savedSlot(slot::snakeRingsSolved), "true");
    EXPECT_EQ(plays("sfx_snakessolved"), 1);
    // The snake waits for the end of the reveal.
    tapAt(480, 320);
    EXPECT_FALSE(slotTrue(slot::goldenSnakeTaken));
    stepMs(2000);  // taps step two frames each
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(hintOpen(hint::solveSnakeRings), 1);
    stepMs(67);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(hintOpen(hint::solveSnakeRings), 0);
    const double faded[] = {0.4, 0, 0.3, 0.2};
    for (int k = 1; k <= 4; ++k) EXPECT_DOUBLE_EQ(alphaOf(ring(k)), faded[k - 1]) << k;
    EXPECT_EQ(alphaOf(std::string(kRings) + "_golden"), 1);

    // The rings are locked now.
    tapOut(inside(1));
    EXPECT_EQ(value(1), 10);
    select(item::spyglass);
    tapAt(480, 320);
    EXPECT_EQ(alphaOf(std::string(kRings) + "_golden"), 0);
    EXPECT_EQ(banner(), row(100));
    EXPECT_TRUE(slotTrue(slot::goldenSnakeTaken));
    EXPECT_EQ(hintOpen(hint::takeGoldenSnake), 0);
    EXPECT_EQ(count(item::goldenSnake), 1);
    settle();
    tapAt(480, 320);
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(plays("sfx_snakering"), 11);
}

TEST_F(QzSnakeRings, ASolvedVisitStartsFadedAndPlaysTheRevealAgainBeforeTheSnakeCanBeTaken) {
    seeBothHalves();
    enter(kRings,
          {{slot::snakeRing1, shell::Value(10)},
           {slot::snakeRing2, shell::Value(6)},
           {slot::snakeRing3, shell::Value(3)},
           {slot::snakeRing4, shell::Value(9)},
           {slot::snakeRingsSolved, shell::Value(true)}},
          false);
    EXPECT_EQ(alphaOf(ring(2)), 0);
    EXPECT_DOUBLE_EQ(alphaOf(ring(1)), 0.4);
    EXPECT_EQ(alphaOf(std::string(kRings) + "_golden"), 1);
    EXPECT_GT(sh->state.busy, 0);
    stepMs(1000);
    EXPECT_EQ(plays("sfx_snakessolved"), 1);
    stepMs(1000);
    EXPECT_GT(alphaOf(ring(2)), 0);
    tapAt(480, 320);
    EXPECT_FALSE(slotTrue(slot::goldenSnakeTaken));
    settle();
    EXPECT_EQ(alphaOf(ring(2)), 0);
    tapAt(480, 320);
    EXPECT_TRUE(slotTrue(slot::goldenSnakeTaken));
}

TEST_F(QzSnakeRings, TheSocketAnswersByWhatIsHeld) {
    struct Case {
        int held;
        bool stock;
        int message;
    };
    const Case cases[] = {{0, false, 62}, {item::spyglass, true, 0}};
    give(item::goldenSnake);
    for (const Case& c : cases) {
        enter(kSocket);
        EXPECT_EQ(imagePath(std::string(kSocket) + "_bg"), "images_qz/closeup_stonekey_bg.jpg");
        select(c.held);
        clearBanner();
        tapAt(502, 303);
        if (c.stock) {
            EXPECT_TRUE(isStock(banner())) << banner();
        } else {
            EXPECT_EQ(banner(), row(c.message));
        }
        EXPECT_FALSE(slotTrue(slot::goldenSnakePlaced));
        EXPECT_EQ(alphaOf(std::string(kSocket) + "_socket"), 0);
    }
    EXPECT_TRUE(has(item::goldenSnake));
}

TEST_F(QzSnakeRings, SettingTheSnakeLightsTheCarvingsAndReturnsToTheWellBottom) {
    give(item::goldenSnake);
    enter(kSocket);
    select(item::goldenSnake);
    tapAt(502, 303);
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_FALSE(has(item::goldenSnake));
    EXPECT_EQ(alphaOf(std::string(kSocket) + "_socket"), 1);
    EXPECT_TRUE(slotTrue(slot::goldenSnakePlaced));
    EXPECT_EQ(savedSlot(slot::goldenSnakePlaced), "true");
    EXPECT_EQ(plays("sfx_placesnakering"), 1);
    stepMs(1217);
    EXPECT_EQ(alphaOf(std::string(kSocket) + "_lights"), 1);
    EXPECT_EQ(hintOpen(hint::placeGoldenSnake), 1);
    stepMs(500);
    EXPECT_EQ(hintOpen(hint::placeGoldenSnake), 0);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "bottom_of_well");

    enter(kSocket);
    EXPECT_EQ(alphaOf(std::string(kSocket) + "_socket"), 1);
    EXPECT_EQ(alphaOf(std::string(kSocket) + "_lights"), 1);
    select(item::spyglass);
    tapAt(502, 303);
    EXPECT_EQ(banner(), row(64));
}

}  // namespace
