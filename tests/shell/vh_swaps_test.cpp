// The picture-swap boards and the book shelf: select and swap with each board's mark, sound and
// saved sense.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vh_board_fixture.h"

namespace {

using vhtest::VhBoardTest;
namespace slot = vh::slot;
namespace hint = vh::hint;

struct TileCase {
    const char* scene;
    int a, b;  // the tiles exchanged
    eng::Vec2 aAfter;  // where tile a then stands
    std::vector<std::pair<int, const char*>> saved;  // slots after the swap
};

TEST_F(VhBoardTest, TilesAreSelectedLetGoAndExchangedEachBoardSavingInItsOwnSense) {
    const std::vector<TileCase> cases = {
        // Tile 1 from position 4 to position 9, tile 3 the other way: slots by tile.
        {"vh_closeup_blacksmithdoorpuzzle",
         1,
         3,
         {272, 389},
         {{slot::blacksmithTilePos1, "9"}, {slot::blacksmithTilePos1 + 2, "4"}}},
        // Image 4 from cell 1 to cell 3, image 9 the other way: slots by cell.
        {"vh_closeup_octopus", 4, 9, {479, 94}, {{slot::octopusCell1, "9"}, {slot::octopusCell1 + 2, "4"}}},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.scene);
        enterWith(c.scene);
        const std::string stem = std::string(c.scene) + "_";
        const int sounds = plays("sfx_vh_blacksmith_octopus_puzzle");
        const int writesBefore = writes();
        tapName(stem + "tile" + std::to_string(c.a));
        EXPECT_DOUBLE_EQ(alphaOf(stem + "mark" + std::to_string(c.a)), 0.2);
        tapName(stem + "tile" + std::to_string(c.a));
        EXPECT_EQ(alphaOf(stem + "mark" + std::to_string(c.a)), 0);
        EXPECT_EQ(writes(), writesBefore) << "a selection is never saved";
        tapName(stem + "tile" + std::to_string(c.a));
        tapName(stem + "tile" + std::to_string(c.b));
        EXPECT_EQ(plays("sfx_vh_blacksmith_octopus_puzzle") - sounds, 4);
        EXPECT_EQ(alphaOf(stem + "mark" + std::to_string(c.a)), 0);
        EXPECT_EQ(at(stem + "tile" + std::to_string(c.a)).x, c.aAfter.x);
        EXPECT_EQ(at(stem + "tile" + std::to_string(c.a)).y, c.aAfter.y);
        for (const auto& [s, v] : c.saved) EXPECT_EQ(savedSlot(s), v);
        EXPECT_TRUE(piecesInside());
        // The reset boards hold one piece in place already and are not solved.
        EXPECT_EQ(sh->scenarch.currentName(), c.scene);
        // A new visit starts with nothing selected.
        enter(c.scene);
        tapName(stem + "tile" + std::to_string(c.b));
        EXPECT_DOUBLE_EQ(alphaOf(stem + "mark" + std::to_string(c.b)), 0.2);
    }
}

TEST_F(VhBoardTest, BooksAreTintedWhileSelectedAndOpenTheCabinetWithFourAndFiveEitherWay) {
    enterWith("vh_closeup_books");
    const eng::Color pale{1, 1, 0.6, 1};
    tapName("vh_closeup_books_book5");
    EXPECT_EQ(at("vh_closeup_books_book5").fill.b, pale.b);
    EXPECT_EQ(plays("sfx_vh_move_books"), 0) << "no sound on a select";
    tapName("vh_closeup_books_book1");
    EXPECT_EQ(plays("sfx_vh_move_books"), 1);
    EXPECT_EQ(at("vh_closeup_books_book5").fill.b, 1);
    EXPECT_EQ(at("vh_closeup_books_book1").fill.b, 1);
    // Book 5 was on position 1 and book 1 on 3; each takes the other's place.
    EXPECT_EQ(savedSlot(slot::bookPos1), "1");
    EXPECT_EQ(savedSlot(slot::bookPos1 + 4), "3");
    EXPECT_EQ(at("vh_closeup_books_book1").x, 137);
    EXPECT_TRUE(piecesInside());

    // 7, 1, 2, 3, 5, 4, 6 from the left: books 4 and 5 the other way round also open it.
    const std::vector<int> pos = {2, 3, 4, 6, 5, 7, 1};
    scenetest::Slots slots = {{slot::ivyCut, true}};
    for (int k = 1; k <= 7; ++k) slots.emplace_back(slot::bookPos1 + k - 1, pos[static_cast<size_t>(k - 1)]);
    enterWith("vh_closeup_books", slots);
    stepMs(1100);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_library1");
    EXPECT_TRUE(slotTrue(slot::bookCabinetOpen));
    EXPECT_EQ(plays("sfx_vh_open_book_cabinet"), 1);
}

}  // namespace
