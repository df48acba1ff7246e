// The urn courtyard's floor circuit, played through the real hit test from its reset board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

using qztest::QzSceneTest;
namespace slot = qz::slot;
namespace hint = qz::hint;

constexpr const char* kScene = "closeup_circuitpuzzle";

// Tile n (1 to 24) by row and column, and its centre.
struct Cell {
    int row, col;
};
Cell cellOf(int n) {
    if (n <= 7) return {1, n};
    if (n <= 14) return {2, n - 7};
    if (n <= 19) return {3, n - 13};
    return {4, n - 18};
}
double tileX(int n) { return 96 + 128 * (cellOf(n).col - 1); }
double tileY(int n) { return 90 + 128 * (cellOf(n).row - 1); }

const std::vector<int> kStart = {0, 1, 0, 1, 4, 3, 2, 2, 1, 0, 3, 2, 3, 0, 2, 3, 1, 1, 2, 0, 1, 1, 3, 4};
// The one arrangement that lights every tile, as quarter turns mod 4.
const std::vector<int> kSolved = {3, 0, 3, 2, 0, 2, 0, 2, 0, 1, 3, 3, 0, 1, 3, 2, 1, 1, 1, 2, 0, 3, 1, 1};

class QzCircuit : public QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_solvedcircuitpuzzle"});
        standIns({"urn"});
    }
    std::string tile(int n) { return std::string(kScene) + "_tile" + std::to_string(n); }
    bool lit(int n) { return alphaOf(tile(n) + "_on") == 1; }
    std::vector<int> litTiles() {
        std::vector<int> out;
        for (int n = 1; n <= 24; ++n)
            if (lit(n)) out.push_back(n);
        return out;
    }
    void tapTile(int n) {
        tapAt(tileX(n), tileY(n));
        settle();
    }
    std::vector<std::pair<int, shell::Value>> board(const std::vector<int>& q) {
        std::vector<std::pair<int, shell::Value>> s;
        for (int i = 0; i < 24; ++i) s.emplace_back(slot::circuitTile1 + i, shell::Value(q[static_cast<size_t>(i)]));
        return s;
    }
};

TEST_F(QzCircuit, ResetBoardLightsTheSourceColumnsAndDrawsEachTileOneTurnBeyondItsCount) {
    enter(kScene);
    EXPECT_EQ(imagePath(std::string(kScene) + "_bg"), "images_qz/circuitpuzzle_bg.jpg");
    EXPECT_EQ(weatherAlpha(), 0);
    EXPECT_EQ(sh->state.busy, 0);
    // Rows 2, 3 and 4 in columns 3 and 4, and the source.
    EXPECT_EQ(litTiles(), (std::vector<int>{10, 11, 16, 17, 21, 22}));
    EXPECT_EQ(alphaOf(std::string(kScene) + "_source_on"), 1);
    for (int n = 1; n <= 24; ++n)
        EXPECT_EQ(obj(tile(n))->rotation, 90.0 * (kStart[static_cast<size_t>(n - 1)] + 1)) << n;
    EXPECT_EQ(obj(std::string(kScene) + "_source")->rotation, 0);
    EXPECT_EQ(imagePath(tile(10) + "_off"), "images_qz/tile4_off.jpg");
}

TEST_F(QzCircuit, ATurnDarkensOnlyItsTileUntilItEndsAndSavesOnlyItsCount) {
    enter(kScene);
    // Tile 22 (the tee above the source) turns its down opening away.
    tapAt(tileX(22), tileY(22));
    step(2);
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_FALSE(lit(22));
    EXPECT_EQ(litTiles(), (std::vector<int>{10, 11, 16, 17, 21}));
    EXPECT_EQ(savedSlot(slot::circuitTile22), "2");
    // A second tap during the turn is not taken.
    tapAt(tileX(22), tileY(22));
    settle();
    EXPECT_EQ(qzs().gameData[slot::circuitTile22].numberOr(-1), 2);
    EXPECT_EQ(obj(tile(22))->rotation, 90.0 * 3);
    EXPECT_TRUE(litTiles().empty());
    EXPECT_EQ(alphaOf(std::string(kScene) + "_source_on"), 1);
    EXPECT_EQ(plays("sfx_click"), 1);
    for (int n = 1; n <= 21; ++n) {
        EXPECT_EQ(qzs().gameData[slot::circuitTile1 + n - 1].numberOr(-1), kStart[static_cast<size_t>(n - 1)]);
    }
}

TEST_F(QzCircuit, CountsOnlyGrowAndTheSourceNeverTurns) {
    enter(kScene);
    for (int i = 0; i < 5; ++i) tapTile(6);  // from 3
    EXPECT_EQ(qzs().gameData[slot::circuitTile6].numberOr(-1), 8);
    EXPECT_EQ(savedSlot(slot::circuitTile6), "8");
    EXPECT_EQ(obj(tile(6))->rotation, 90.0 * 9);

    tapAt(480, 602);
    settle();
    EXPECT_EQ(obj(std::string(kScene) + "_source")->rotation, 0);
    EXPECT_EQ(plays("sfx_click"), 5);
    EXPECT_EQ(sh->state.busy, 0);
}

TEST_F(QzCircuit, TurningEveryTileToTheSolutionSolvesOnlyOnTheLastTurn) {
    enter(kScene);
    int last = 0;
    for (int n = 1; n <= 24; ++n)
        if ((kSolved[static_cast<size_t>(n - 1)] - kStart[static_cast<size_t>(n - 1)] + 4) % 4) last = n;
    for (int n = 1; n <= 24; ++n) {
        int taps = (kSolved[static_cast<size_t>(n - 1)] - kStart[static_cast<size_t>(n - 1)] + 4) % 4;
        if (n == last) --taps;
        for (int t = 0; t < taps; ++t) tapTile(n);
    }
    // One quarter short: nothing is solved.
    EXPECT_EQ(sh->scenarch.currentName(), kScene);
    EXPECT_EQ(plays("sfx_solvedcircuitpuzzle"), 0);
    EXPECT_LT(litTiles().size(), 24u);

    tapAt(tileX(last), tileY(last));
    stepMs(250);
    EXPECT_EQ(litTiles().size(), 24u);
    EXPECT_EQ(plays("sfx_solvedcircuitpuzzle"), 1);
    EXPECT_GT(sh->state.busy, 0);
    // The goal is written only when the shake ends.
    EXPECT_FALSE(slotTrue(slot::circuitSolved));
    EXPECT_EQ(hintOpen(hint::solveCircuit), 1);
    stepMs(1000);
    EXPECT_TRUE(slotTrue(slot::circuitSolved));
    EXPECT_EQ(savedSlot(slot::circuitSolved), "true");
    EXPECT_EQ(hintOpen(hint::solveCircuit), 0);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "urn");
}

// The courtyard zooms into the circuit; a finished board wins at the build, and its success
// timer ends while the zoom still holds input: the way back waits for the zoom, never lost.
TEST_F(QzCircuit, AFinishedBoardSolvesWhileTheZoomIntoItRunsAndGoesBackOnceItEnds) {
    // A straight tile also fits half a turn on.
    std::vector<int> q = kSolved;
    q[8] += 2;
    enter("urn", board(q));
    sh->changeScene(kScene, "zoomAndFade", shell::EffectArgs::point(500, 500));
    step(3);
    EXPECT_EQ(plays("sfx_solvedcircuitpuzzle"), 1);
    EXPECT_FALSE(slotTrue(slot::circuitSolved));
    stepMs(1000);
    EXPECT_EQ(litTiles().size(), 24u);
    EXPECT_TRUE(slotTrue(slot::circuitSolved));
    EXPECT_EQ(hintOpen(hint::solveCircuit), 0);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "urn");
    EXPECT_EQ(sh->state.busy, 0);
}

}  // namespace
