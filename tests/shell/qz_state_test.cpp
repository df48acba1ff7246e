// Game two's vocabulary against the tables it names: every slot, item and hint row has exactly
// one name, the numbered families are contiguous where the puzzles index them by arithmetic, and
// the reset values land on the slots their names say.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "games/qz/state.h"
#include "shell/files.h"
#include "shell/text.h"

namespace {

TEST(QzState, EverySlotHasExactlyOneName) {
    const auto names = qz::slotNames();
    ASSERT_EQ(names.size(), static_cast<size_t>(qz::kSlotCount));
    std::set<std::string_view> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].slot, static_cast<int>(i) + 1) << names[i].name;
        EXPECT_TRUE(seen.insert(names[i].name).second) << "two slots called " << names[i].name;
        EXPECT_EQ(qz::slotByName(names[i].name), names[i].slot);
    }
    EXPECT_EQ(qz::slotName(0), "");
    EXPECT_EQ(qz::slotName(qz::kSlotCount + 1), "");
    EXPECT_EQ(qz::slotByName("noSuchSlot"), 0);
}

// The boards keep piece n, tile n or dial n at the family's first slot + n - 1, and the season
// puzzles at their solved slot + n.
TEST(QzState, NumberedFamiliesAreContiguous) {
    struct Family {
        std::string prefix, suffix;
        int count, first;
    };
    const std::vector<Family> families = {
        {"doorStone", "", 16, qz::slot::doorStone1},
        {"circuitTile", "", 24, qz::slot::circuitTile1},
        {"gridCell", "", 12, qz::slot::gridCell1},
        {"winterPuzzlePiece", "", 12, qz::slot::winterPuzzleSolved + 1},
        {"summerPuzzlePiece", "", 12, qz::slot::summerPuzzleSolved + 1},
        {"autumnPuzzlePiece", "", 12, qz::slot::autumnPuzzleSolved + 1},
        {"springPuzzlePiece", "", 12, qz::slot::springPuzzleSolved + 1},
        {"boxDial", "", 6, qz::slot::boxDial1},
        {"floorTile", "", 12, qz::slot::floorTile1},
        {"chestBlock", "Pos", 8, qz::slot::chestBlock1Pos},
        {"woodPost", "HalfY", 4, qz::slot::woodPost1HalfY},
        {"snakeRing", "", 4, qz::slot::snakeRing1},
        {"plaqueStone", "Placed", 4, qz::slot::plaqueStone1Placed},
        {"wallTile", "Placed", 4, qz::slot::wallTile1Placed},
        {"lion", "Activated", 4, 0},  // lion locks 1 to 4 are scattered: checked by name only
    };
    for (const Family& f : families) {
        for (int n = 1; n <= f.count; ++n) {
            const std::string name = f.prefix + std::to_string(n) + f.suffix;
            const int s = qz::slotByName(name);
            EXPECT_NE(s, 0) << name;
            if (f.first != 0) {
                EXPECT_EQ(s, f.first + n - 1) << name;
            }
        }
    }
}

// The slots that reset to numbers, by name; every other slot resets to false.
TEST(QzState, ResetValuesLandOnTheNamedSlots) {
    using V = std::vector<double>;
    const V puzzleA = {10, 2, 9, 6, 11, 1, 8, 4, 7, 3, 12, 5};
    const std::vector<std::pair<int, V>> numeric = {
        {qz::slot::doorStone1, V(16, 0)},
        {qz::slot::spare24, V(4, 0)},
        {qz::slot::waterfallBlows, {0}},
        {qz::slot::vineStage, {1}},
        {qz::slot::circuitTile1, {0, 1, 0, 1, 4, 3, 2, 2, 1, 0, 3, 2, 3, 0, 2, 3, 1, 1, 2, 0, 1, 1, 3, 4}},
        {qz::slot::blueDialStep, {9}},
        {qz::slot::redDialStep, {0}},
        {qz::slot::spare127, {0}},
        {qz::slot::snakeRing1, V(4, 0)},
        {qz::slot::gridCell1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {qz::slot::spare165, {8, 1, 3, 5, 2, 6, 4, 7}},
        {qz::slot::winterPuzzlePiece1, {3, 12, 4, 9, 11, 8, 5, 2, 6, 1, 10, 7}},
        {qz::slot::summerPuzzlePiece1, puzzleA},
        {qz::slot::autumnPuzzlePiece1, {4, 10, 2, 7, 1, 12, 9, 6, 8, 3, 11, 5}},
        {qz::slot::boxDial1, V(6, 0)},
        {qz::slot::floorTile1, V(12, 0)},
        {qz::slot::chestBlock1Pos, {0, 1, 3, 4, 0, 0, 4, 0}},
        {qz::slot::woodPost1HalfY, V(4, 52)},
        {qz::slot::stickStage, {0}},
        {qz::slot::altarFireStage, {0}},
        {qz::slot::springPuzzlePiece1, puzzleA},
    };
    std::vector<shell::Value> expected(static_cast<size_t>(qz::kSlotCount) + 1, shell::Value(false));
    for (const auto& [first, values] : numeric)
        for (size_t i = 0; i < values.size(); ++i) expected[static_cast<size_t>(first) + i] = shell::Value(values[i]);

    for (int s = 1; s <= qz::kSlotCount; ++s) {
        SCOPED_TRACE(std::string(qz::slotName(s)));
        EXPECT_EQ(qz::resetValue(s), expected[static_cast<size_t>(s)]);
        EXPECT_EQ(qz::resetValue(s), shell::resetSlotValue("qz", s));
    }
    EXPECT_TRUE(qz::resetValue(0).isNil());
    EXPECT_TRUE(qz::resetValue(qz::kSlotCount + 1).isNil());
}

TEST(QzState, ItemsFollowTheEnglishItemTable) {
    const shell::TextTable* table = shell::findTable("qz_text_invnames_en");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows.size(), static_cast<size_t>(qz::kItemCount));
    for (size_t i = 0; i < qz::kItems.size(); ++i) {
        EXPECT_EQ(qz::kItems[i].row, static_cast<int>(i) + 1) << qz::kItems[i].english;
        EXPECT_EQ(qz::kItems[i].english, table->rows[i].text) << "row " << i + 1;
    }
}

TEST(QzState, EveryHintRowHasOneStep) {
    const shell::TextTable* table = shell::findTable("qz_text_hints_en");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows.size(), static_cast<size_t>(qz::kHintCount));

    std::set<std::pair<std::string_view, std::string_view>> steps;
    for (size_t i = 0; i < qz::kHintSteps.size(); ++i) {
        const qz::HintStep& h = qz::kHintSteps[i];
        ASSERT_EQ(h.row, static_cast<int>(i) + 1) << h.gist;
        EXPECT_EQ(qz::hintStep(h.row), &h);
        if (h.scene.empty()) continue;
        EXPECT_TRUE(steps.insert({h.scene, h.step}).second) << "row " << h.row << " shares its step";
        EXPECT_EQ(qz::hintRetiredBy(h.scene, h.step), h.row);
    }
    // The last row stays open for good so the guide always has something to offer.
    EXPECT_TRUE(qz::kHintSteps.back().scene.empty());
    EXPECT_EQ(qz::hintRetiredBy("", "nothing"), 0);
    EXPECT_EQ(qz::hintStep(0), nullptr);
    EXPECT_EQ(qz::hintStep(qz::kHintCount + 1), nullptr);
}

}  // namespace
