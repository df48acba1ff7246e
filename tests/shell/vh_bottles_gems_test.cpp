// The two boards that win in place: the bottle grid, whose bottles part for the stained glass,
// and the gem board, whose tiles slide away from the drafting compass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vh_board_fixture.h"

namespace {

using vhtest::VhBoardTest;
namespace slot = vh::slot;
namespace hint = vh::hint;
namespace item = vh::item;

constexpr const char* kGrid = "vh_closeup_alchemypuzzle";
constexpr const char* kGems = "vh_closeup_gems";

TEST_F(VhBoardTest, TheBottlesWaitForTheJarThenAnyArrangementThatAddsUpPartsThemForTheGlass) {
    enterWith(kGrid);
    // Every bottle, the jar's empty place too, is the jar's place until it is set.
    for (int k : {1, 3}) {
        hold(0);
        tapName(std::string(kGrid) + "_bottle" + std::to_string(k));
        expectMessage(69);
    }
    hold(item::oars);
    tapName(std::string(kGrid) + "_bottle1");
    expectMessage(-1);
    EXPECT_EQ(alphaOf(std::string(kGrid) + "_glow1"), 0) << "nothing selected";
    EXPECT_EQ(alphaOf(std::string(kGrid) + "_glass"), 0);
    hold(item::filledJar);
    tapName(std::string(kGrid) + "_bottle5");
    expectMessage(70);
    EXPECT_FALSE(has(item::filledJar));
    EXPECT_EQ(savedSlot(slot::alchemyJarPlaced), "true");
    EXPECT_EQ(hintOpen(hint::placeFilledJar), 0);
    EXPECT_EQ(alphaOf(std::string(kGrid) + "_bottlepicture3"), 1);
    EXPECT_EQ(at(std::string(kGrid) + "_bottle3").x, 729) << "on position 3";

    // Bottles 1 and 2 exchanged in the first row add up as well as bottle k at k.
    scenetest::Slots slots = {{slot::alchemyJarPlaced, true}};
    for (int k = 1; k <= 9; ++k) slots.emplace_back(slot::alchemyBottlePos1 + k - 1, k);
    enterWith(kGrid, slots);
    hold(0);
    tapName(std::string(kGrid) + "_bottle1");
    EXPECT_DOUBLE_EQ(alphaOf(std::string(kGrid) + "_glow1"), 0.2);
    tapName(std::string(kGrid) + "_bottle2");
    EXPECT_EQ(plays("sfx_click"), 1);
    EXPECT_TRUE(slotTrue(slot::alchemyPuzzleSolved));
    EXPECT_EQ(hintOpen(hint::solveBottles), 0);
    // The glass is not to be had while the bottles part and the panel slides.
    tapAt(480, 320);
    EXPECT_FALSE(has(item::stainedGlass));
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), kGrid);
    EXPECT_TRUE(piecesInside());
    EXPECT_EQ(at(std::string(kGrid) + "_bottle2").x, 50) << "the left column parted";
    EXPECT_EQ(alphaOf(std::string(kGrid) + "_glass"), 1);
    tapName(std::string(kGrid) + "_glass");
    EXPECT_TRUE(has(item::stainedGlass));
    expectMessage(71);
    EXPECT_EQ(savedSlot(slot::stainedGlassTaken), "true");

    // Parted on the next visit at once; the bottles take no more taps.
    enter(kGrid, {{slot::stainedGlassTaken, false}});
    EXPECT_EQ(at(std::string(kGrid) + "_bottle9").x, 940);
    EXPECT_EQ(alphaOf(std::string(kGrid) + "_glass"), 1);
    tapName(std::string(kGrid) + "_bottle9");
    EXPECT_EQ(plays("sfx_click"), 1);
}

TEST_F(VhBoardTest, GemPairsStayFaceUpOnlyWhenTheyMatchAndOnlyMatchesAreSaved) {
    enterWith(kGems);
    const std::string t = std::string(kGems) + "_";
    // White and red: both turn back and nothing is written.
    const int before = writes();
    tapName(t + "tile1");
    settle();
    EXPECT_EQ(alphaOf(t + "back1"), 0);
    tapName(t + "tile1");  // face up already
    EXPECT_EQ(sh->state.busy, 0);
    tapName(t + "tile2");
    EXPECT_EQ(alphaOf(t + "back2"), 1) << "turning";
    // The second tile turns back as soon as it has turned up.
    stepMs(1000);
    EXPECT_GT(sh->state.busy, 0);
    settle();
    EXPECT_EQ(alphaOf(t + "back1"), 1);
    EXPECT_EQ(alphaOf(t + "back2"), 1);
    EXPECT_EQ(writes(), before);
    EXPECT_TRUE(piecesInside());
    // A pair of one colour stays up and is saved.
    tapName(t + "tile4");
    settle();
    tapName(t + "tile6");
    settle();
    EXPECT_EQ(savedSlot(slot::gemTileHidden1 + 3), "0");
    EXPECT_EQ(savedSlot(slot::gemTileHidden1 + 5), "0");
    EXPECT_EQ(plays("sfx_vh_match2_correct"), 1);
    // A single tile turned and left: the next visit shows the matched pair only.
    tapName(t + "tile1");
    settle();
    enter(kGems);
    EXPECT_EQ(alphaOf(t + "back1"), 1);
    EXPECT_EQ(alphaOf(t + "back4"), 0);

    // The last pair: the solved sound, the tiles slide off and the compass is taken here.
    solve(hint::matchGems);
    EXPECT_EQ(sh->scenarch.currentName(), kGems);
    EXPECT_EQ(plays("sfx_vh_match2_solved"), 1);
    EXPECT_EQ(plays("sfx_vh_match2_correct"), 7);
    EXPECT_TRUE(slotTrue(slot::gemsSolved));
    EXPECT_LT(at(t + "tile1").y, 0);
    EXPECT_GT(at(t + "tile16").y, 640);
    EXPECT_EQ(alphaOf(t + "compass"), 1);
    tapName(t + "compass");
    EXPECT_TRUE(has(item::draftingCompass));
    expectMessage(146);
    EXPECT_EQ(hintOpen(hint::takeCompass), 0);
    // Re-entered: no tiles, and an empty panel once the compass is taken.
    enter(kGems);
    EXPECT_EQ(obj(t + "tile1"), nullptr);
    EXPECT_EQ(alphaOf(t + "compass"), 0);
}

}  // namespace
