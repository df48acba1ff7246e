// Every board and mechanism puzzle of game three, from its reset board, through the real hit
// test: the autoplayer's solution solves it and leads where the puzzle says, by its effect; the
// same solution short of its last tap does not. A damaged board reads as its reset layout and is
// then solved as usual, and a win that falls due after its close-up was left is dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vh_board_fixture.h"

namespace {

using vhtest::VhBoardTest;
namespace slot = vh::slot;
namespace hint = vh::hint;

struct Case {
    int row;
    const char* scene;
    std::vector<int> given;  // clues and fitted pieces, set true
    int taps;                // the solution's length from the reset board (0: not checked)
    const char* to;          // where the win leads ("" for a win in place)
    const char* effect;
    int solved;
    const char* lastBoard = nullptr;  // where a solution one tap short stops, when not `scene`
};

const std::vector<Case> kCases = {
    {hint::solveBlacksmithDoor, "vh_closeup_blacksmithdoorpuzzle", {}, 0, "vh_outside_blacksmith", "fade",
     slot::blacksmithDoorOpen},
    {hint::solveOctopus, "vh_closeup_octopus", {}, 0, "vh_island1", "fade", slot::octopusSolved},
    {hint::orderBooks, "vh_closeup_books", {slot::ivyCut}, 0, "vh_library1", "fade", slot::bookCabinetOpen},
    {hint::solveBottles, "vh_closeup_alchemypuzzle", {slot::alchemyJarPlaced}, 0, "", "", slot::alchemyPuzzleSolved},
    {hint::matchGems, "vh_closeup_gems", {}, 16, "", "", slot::gemsSolved},
    {hint::solvePegBoards, "vh_closeup_pegpuzzle1", {}, 20, "vh_closeup_pegpuzzle2", "", slot::pegPuzzle3Solved,
     "vh_closeup_pegpuzzle3"},
    {hint::slideShells, "vh_closeup_shellpuzzle", {slot::telescopeSeen}, 0, "vh_closeup_shellpuzzle2", "",
     slot::shellsSolved},
    {hint::solvePipes, "vh_closeup_pipepuzzle", {}, 39, "vh_aqueduct", "fade", slot::pipePuzzleSolved},
    {hint::setAbacus, "vh_closeup_abacus", {slot::birdseedPlaced}, 3, "vh_blacksmith", "fade", slot::abacusSolved},
    {hint::openAlchemyDoor, "vh_closeup_alchemydoor", {slot::symbolWheelPlaced}, 5, "vh_outside_alchemy", "fade",
     slot::alchemyDoorOpen},
    {hint::playPiano, "vh_closeup_piano", {slot::pianoKeyPlaced}, 18, "vh_closeup_piano2", "slideUp",
     slot::pianoDoorsOpen},
    {hint::stopPlanetRings, "vh_closeup_planetpuzzle", {slot::bannerHung}, 3, "vh_closeup_planetpuzzle2", "",
     slot::planetPuzzleSolved},
    {hint::setRopeSliders, "vh_closeup_ropes", {slot::stainedGlassPlaced}, 8, "vh_ballooncontrol", "fade",
     slot::balloonUnlocked},
    {hint::setTurtle, "vh_closeup_turtle", {slot::compassCircleDrawn}, 5, "vh_mountain3", "fade", slot::turtleSolved},
    {hint::balanceScales, "vh_closeup_scales", {slot::sunStatuePlaced}, 4, "vh_closeup_spaceposter", "slideUp",
     slot::scalesBalanced},
};

class VhBoards : public VhBoardTest {
protected:
    void solveEveryPuzzle() {
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.scene);
            enterWith(c.scene, asTrue(c.given));
            EXPECT_TRUE(piecesInside());
            const Solved whole = solve(c.row);
            if (c.taps) {
                EXPECT_EQ(whole.run.taps, c.taps);
            }
            EXPECT_EQ(hintOpen(c.row), 0);
            // The piano's reward opens its doors at once: its own slot says it was reached.
            EXPECT_TRUE(slotTrue(c.solved));
            EXPECT_EQ(whole.to, c.to);
            EXPECT_EQ(whole.effect, c.effect);

            enterWith(c.scene, asTrue(c.given));
            solve(c.row, whole.run.taps - 1);
            stepMs(2500);
            EXPECT_EQ(sh->scenarch.currentName(), c.lastBoard ? c.lastBoard : c.scene);
            EXPECT_FALSE(slotTrue(c.solved));
            EXPECT_EQ(hintOpen(c.row), 1);
            EXPECT_TRUE(piecesInside());
        }
    }
};
class VhBoardsOnAPhone : public VhBoards {
public:
    VhBoardsOnAPhone() { device = eng::DeviceProfile::phone(); }
};
class VhBoardsOnATablet : public VhBoards {
public:
    VhBoardsOnATablet() { device = eng::DeviceProfile::tablet(); }
};

TEST_F(VhBoards, EachPuzzleIsSolvedFromItsResetBoardByTheWalkthroughAndNotOneTapShort) { solveEveryPuzzle(); }
TEST_F(VhBoardsOnAPhone, EachPuzzleIsSolvedOnAPhoneToo) { solveEveryPuzzle(); }
TEST_F(VhBoardsOnATablet, EachPuzzleIsSolvedOnATabletToo) { solveEveryPuzzle(); }

// Boards the game could not have saved: values out of range, fractions, a piece twice, a
// matched gem whose partner is face down, a ball on a peg.
struct Damage {
    const char* scene;
    int row;
    std::vector<int> given;
    scenetest::Slots damage;
    int first, count;  // the board read as its reset layout
};

TEST_F(VhBoardTest, ADamagedBoardShowsItsResetLayoutAndIsThenSolvedAsUsual) {
    const std::vector<Damage> cases = {
        {"vh_closeup_blacksmithdoorpuzzle", hint::solveBlacksmithDoor, {}, {{slot::blacksmithTilePos1 + 4, 2}},
         slot::blacksmithTilePos1, 16},
        {"vh_closeup_octopus", hint::solveOctopus, {}, {{slot::octopusCell1, 18}}, slot::octopusCell1, 17},
        {"vh_closeup_books", hint::orderBooks, {slot::ivyCut}, {{slot::bookPos1 + 2, 2.5}}, slot::bookPos1, 7},
        {"vh_closeup_pipepuzzle", hint::solvePipes, {}, {{slot::pipeTurns1 + 6, 4}}, slot::pipeTurns1, 19},
        {"vh_closeup_ropes", hint::setRopeSliders, {slot::stainedGlassPlaced}, {{slot::ropeMark1, -1}}, slot::ropeMark1,
         4},
        {"vh_closeup_gems", hint::matchGems, {}, {{slot::gemTileHidden1, 0}}, slot::gemTileHidden1, 16},
        {"vh_closeup_pegpuzzle1", hint::solvePegBoards, {}, {{slot::pegBall1Col, 7}, {slot::pegBall1Row, 4}},
         slot::pegBall1Col, 2},
        {"vh_closeup_shellpuzzle", hint::slideShells, {slot::telescopeSeen}, {{slot::shellCell1 + 7, 2}},
         slot::shellCell1, 9},
        {"vh_closeup_scales", hint::balanceScales, {slot::sunStatuePlaced}, {{slot::scaleWeightPos1, 2}},
         slot::scaleWeightPos1, 7},
        {"vh_closeup_turtle", hint::setTurtle, {slot::compassCircleDrawn}, {{slot::turtleLimbPos1 + 5, 3}},
         slot::turtleLimbPos1, 6},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.scene);
        restart();
        for (int s : d.given) gs().gameData[s] = shell::Value(true);
        // Written to the file and read back as a new run would read it.
        for (const auto& [n, v] : d.damage) gs().gameData[n] = v;
        sh->saveGameData();
        sh->files.loadGameData();
        enter(d.scene);
        EXPECT_TRUE(piecesInside());
        solve(d.row);
        EXPECT_EQ(hintOpen(d.row), 0);
        // On file the board is sound again: whole numbers, each piece in its range.
        for (int i = 0; i < d.count; ++i) {
            const shell::Value& v = gs().gameData[d.first + i];
            EXPECT_TRUE(v.isNumber());
            EXPECT_EQ(savedSlot(d.first + i).find('.'), std::string::npos) << savedSlot(d.first + i);
        }
    }
}

TEST_F(VhBoardTest, AToggleBoardReadAsItsResetLayoutGoesOnFileWholeAtItsFirstTap) {
    restart();
    gs().gameData[slot::belltowerLight1 + 4] = shell::Value(false);
    gs().gameData[slot::belltowerLight1 + 6] = shell::Value(3);
    sh->saveGameData();
    sh->files.loadGameData();
    enter("vh_closeup_belltowerdoor");
    tapAt(360, 200);  // light 1
    EXPECT_EQ(saved(slot::belltowerLight1, 9), numbers({1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(VhBoardTest, AWinThatFallsDueAfterTheCloseUpWasLeftIsDropped) {
    // Left as the back button leaves: the scene's clean-up, then the change.
    auto leave = [&] {
        current()->cleanUp();
        sh->changeScene("elsewhere");
        settle();
    };
    // The books set before the ivy was cut; the clue met, the visit left before its opening test.
    restart();
    const std::vector<int> order = {2, 3, 4, 5, 6, 7, 1};
    for (int k = 1; k <= 7; ++k)
        gs().gameData[slot::bookPos1 + k - 1] = shell::Value(order[static_cast<size_t>(k - 1)]);
    enterTrue("vh_closeup_books", {slot::ivyCut});
    stepMs(500);
    leave();
    stepMs(1500);
    EXPECT_FALSE(slotTrue(slot::bookCabinetOpen));
    EXPECT_EQ(hintOpen(hint::orderBooks), 1);
    // The next visit opens it.
    enter("vh_closeup_books");
    stepMs(1100);
    EXPECT_TRUE(slotTrue(slot::bookCabinetOpen));

    // The door's winning swap, left within its 10 ms: nothing opens, the board stays solved on
    // file, and its next swap (away and back) opens it.
    restart();
    for (int k = 1; k <= 16; ++k) gs().gameData[slot::blacksmithTilePos1 + k - 1] = shell::Value(k > 2 ? k : 3 - k);
    enter("vh_closeup_blacksmithdoorpuzzle");
    tapName("vh_closeup_blacksmithdoorpuzzle_tile1");
    // The swap's touch alone, so that no frame passes before the way out.
    const eng::Vec2 t2 = centreOf("vh_closeup_blacksmithdoorpuzzle_tile2");
    touchAt(eng::TouchPhase::Began, t2.x, t2.y);
    // A piece tapped while the win is pending does nothing.
    const eng::Vec2 t3 = centreOf("vh_closeup_blacksmithdoorpuzzle_tile3");
    touchAt(eng::TouchPhase::Began, t3.x, t3.y);
    EXPECT_EQ(alphaOf("vh_closeup_blacksmithdoorpuzzle_mark3"), 0);
    leave();
    stepMs(100);
    EXPECT_FALSE(slotTrue(slot::blacksmithDoorOpen));
    EXPECT_EQ(savedSlot(slot::blacksmithTilePos1), "1");
    enter("vh_closeup_blacksmithdoorpuzzle");
    EXPECT_EQ(solve(hint::solveBlacksmithDoor).to, "vh_outside_blacksmith");
}

TEST_F(VhBoardTest, ABoardCleanedUpToBeLeftTakesNoMoreTapsSoNoHoldIsLeftBehind) {
    // Cleaned up, then a change to the scene shown, which the scene manager ignores.
    enterWith("vh_closeup_pipepuzzle");
    current()->cleanUp();
    sh->changeScene("vh_closeup_pipepuzzle");
    tapName("vh_closeup_pipepuzzle_pipe1");
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(savedSlot(slot::pipeTurns1), "1");
}

}  // namespace
