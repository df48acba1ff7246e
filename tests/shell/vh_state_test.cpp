// Game three's vocabulary against the tables it names: every slot's name, kind and reset value,
// the items with where they are found and used, the map cells, the journal pages, the hint
// rows with their steps, and the boards the puzzles read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "frontend/map_view.h"
#include "games/vh/state.h"
#include "shell/files.h"
#include "shell/text.h"
#include "vh_scene_fixture.h"

namespace {

namespace slot = vh::slot;
namespace hint = vh::hint;

// The number families by their first slot, each with its reset values; every other slot is a
// flag that resets to false.
struct Family {
    std::string stem;  // the names are stem + 1, stem + 2, ...; "" for a lone slot
    // The family's slots follow this one without a gap, since the tests reach member i as first +
    // i.
    int first;
    // One entry for each member, so its length is also the size of the family, which the board
    // test compares with the board's count.
    std::vector<double> reset;
};
std::vector<Family> numberFamilies() {
    using V = std::vector<double>;
    // The round brackets in V(12, 0) matter: they make twelve zeros, where V{12, 0} would make a
    // vector of two numbers. A slot that resets to a number but is absent here would be expected
    // to be a flag, and the first test would fail on its kind.
    return {
        {"mantelBlock", slot::mantelBlock1, V(12, 0)},
        {"blacksmithTilePos", slot::blacksmithTilePos1, {4, 2, 9, 14, 11, 13, 8, 16, 7, 15, 12, 5, 1, 6, 3, 10}},
        {"abacusBeadSide", slot::abacusBeadSide1, V(12, 0)},
        {"pipeTurns", slot::pipeTurns1, {1, 2, 1, 3, 1, 2, 2, 1, 0, 3, 1, 2, 3, 1, 0, 1, 2, 2, 1}},
        {"planetRingAngle", slot::planetRingAngle1, {0, 90, 135}},
        {"planetRingStopped", slot::planetRingStopped1, V(3, 0)},
        {"ropeMark", slot::ropeMark1, {0, 1, 2, 3}},
        {"", slot::pegBall1Col, {9}},
        {"", slot::pegBall1Row, {7}},
        {"", slot::pegBall2Col, {4}},
        {"", slot::pegBall2Row, {6}},
        {"", slot::pegBall3Col, {8}},
        {"", slot::pegBall3Row, {4}},
        {"", slot::starsPlaced, {0}},
        {"", slot::pianoRound, {0}},
        {"bookPos", slot::bookPos1, {3, 5, 6, 7, 1, 2, 4}},
        {"alchemyDoorWheel", slot::alchemyDoorWheel1, {2, 1, 0, 1}},
        {"belltowerLight", slot::belltowerLight1, V(9, 0)},
        {"octopusCell", slot::octopusCell1, {4, 2, 9, 14, 17, 12, 8, 16, 7, 15, 13, 5, 1, 6, 3, 10, 11}},
        {"alchemyBottlePos", slot::alchemyBottlePos1, {7, 1, 3, 8, 4, 5, 9, 6, 2}},
        {"shellCell", slot::shellCell1, {2, 2, 2, 1, 1, 1, 1, 0, 1}},
        {"scaleWeightPos", slot::scaleWeightPos1, {1, 2, 3, 4, 5, 6, 7}},
        {"turtleLimbPos", slot::turtleLimbPos1, {2, 2, 2, 2, 2, 1}},
        {"gemTileHidden", slot::gemTileHidden1, V(16, 1)},
    };
}

// Builds the expected table in two passes, false for every slot and then the families' numbers
// over it, and checks the real names and reset values against it slot by slot.
TEST(VhState, EverySlotHasOneNameItsKindAndTheShellsResetValue) {
    const auto names = vh::slotNames();
    ASSERT_EQ(names.size(), static_cast<size_t>(vh::kSlotCount));
    // One entry more than there are slots, so that a slot number can index directly; entry 0 stays
    // unused.
    std::vector<shell::Value> expected(vh::kSlotCount + 1, shell::Value(false));
    for (const Family& f : numberFamilies())
        for (size_t i = 0; i < f.reset.size(); ++i) {
            // For planetRingAngle with i = 2 this is the third ring's slot: it must be named
            // planetRingAngle3 and reset to 135.
            const int s = f.first + static_cast<int>(i);
            expected[static_cast<size_t>(s)] = shell::Value(f.reset[i]);
            // A lone slot has no numbered name to build, so only its value is put into the table
            // and its name is left to the general checks below.
            if (!f.stem.empty()) {
                EXPECT_EQ(vh::slotName(s), f.stem + std::to_string(i + 1));
            }
        }
    std::set<std::string_view> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        // Names are stored from index 0 and slots count from 1, so names[i] belongs to slot i + 1,
        // as does expected[i + 1].
        const int s = static_cast<int>(i) + 1;
        SCOPED_TRACE(std::string(names[i].name));
        EXPECT_EQ(names[i].slot, s);
        EXPECT_TRUE(seen.insert(names[i].name).second) << "two slots of one name";
        // The way back from name to number; together with the uniqueness check it makes names and
        // slots one to one.
        EXPECT_EQ(vh::slotByName(names[i].name), s);
        EXPECT_EQ(vh::resetValue(s), expected[i + 1]);
        // Checked apart from the value, so that a flag and a number cannot pass for each other
        // however the comparison treats false and 0.
        EXPECT_EQ(vh::resetValue(s).kind(), expected[i + 1].kind());
        // The shell answers for the same slot by the game's key, and both answers must agree or a
        // reset would depend on who asked.
        EXPECT_EQ(vh::resetValue(s), shell::resetSlotValue("vh", s));
    }
    // The first twelve letters are exactly "kingdomSpare"; whatever follows them is left open.
    for (int spare : {1, 20, 28, 68, 96, 97, 286, 287})
        EXPECT_EQ(vh::slotName(spare).substr(0, 12), "kingdomSpare") << spare;
    // Both ends of the range: slot 0 has an empty name, and a number past the last slot gives nil,
    // not the false of an ordinary flag.
    EXPECT_EQ(vh::slotName(0), "");
    EXPECT_TRUE(vh::resetValue(vh::kSlotCount + 1).isNil());
}

// Saved and loaded again, every slot keeps its kind and value, ring angles with fractions and
// signs included.
class VhStateFile : public vhtest::VhSceneTest {};

TEST_F(VhStateFile, ASaveAndALoadKeepEveryKind) {
    fresh();
    // The values written here all differ from the reset values (0, 90, false and 1), so a slot
    // that was lost and reset on loading cannot pass. 1082.5 is three full turns and 2.5 degrees:
    // an angle must come back as it was, not brought into 0 to 360.
    gs().gameData[slot::planetRingAngle1] = shell::Value(-37.25);
    gs().gameData[slot::planetRingAngle2] = shell::Value(1082.5);
    gs().gameData[slot::frogMet] = shell::Value(true);
    gs().gameData[slot::pipeTurns3] = shell::Value(3);
    sh->saveGameData();
    // A copy by value, taken from the first run, to hold against what the second run reads from
    // the files.
    const shell::SlotArray<shell::Value> before = gs().gameData;
    // writes() is the count so far, so the next run starts from the files as they stood after the
    // last write of the save.
    auto next = nextRunAfterWrite(writes());
    for (int s = 1; s <= vh::kSlotCount; ++s) {
        SCOPED_TRACE(std::string(vh::slotName(s)));
        EXPECT_EQ(next->vh().gameData[s].kind(), before[s].kind());
        EXPECT_EQ(next->vh().gameData[s], before[s]);
    }
}

// Uses the hint steps as a second witness for the items: a scene named in an item row must also be
// the scene of some hint.
TEST(VhState, ItemsFollowTheEnglishTableAndEachIsFoundAndUsedWhereAHintSaysSo) {
    const shell::TextTable* table = shell::findTable("vh_text_invnames_en");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows.size(), static_cast<size_t>(vh::kItemCount));
    // A hint may name a second place, and either one counts as a match.
    auto hintIn = [](std::string_view scene) {
        return std::any_of(vh::kHintSteps.begin(), vh::kHintSteps.end(),
                           [&](const vh::HintStep& h) { return h.scene == scene || h.alsoScene == scene; });
    };
    for (size_t i = 0; i < vh::kItems.size(); ++i) {
        const vh::ItemRow& it = vh::kItems[i];
        SCOPED_TRACE(std::string(it.english));
        EXPECT_EQ(it.row, static_cast<int>(i) + 1);
        EXPECT_EQ(it.english, table->rows[i].text);
        // Its row number and English text have been checked by now; only the places where it is
        // found and used are passed over.
        if (it.row == vh::item::blankJournal) continue;
        EXPECT_TRUE(hintIn(it.foundIn)) << it.foundIn;
        EXPECT_TRUE(hintIn(it.usedIn)) << it.usedIn;
        if (!it.alsoUsedIn.empty()) {
            EXPECT_TRUE(hintIn(it.alsoUsedIn)) << it.alsoUsedIn;
        }
    }
    // For an item with two jobs, the slot of one leads to the slot of the other; 0 means that
    // there is no other job.
    EXPECT_EQ(vh::otherJobSlot(vh::item::hatchet, slot::woodChopped), slot::wallDropped);
    EXPECT_EQ(vh::otherJobSlot(vh::item::pryBar, slot::barrelPried), slot::floorboardPried);
    EXPECT_EQ(vh::otherJobSlot(vh::item::shovel, slot::holeDug), 0);
}

TEST(VhState, TheMapCellsAreTheMapViewsAndEachLocationHasOne) {
    const shell::MapLayout* map = shell::mapLayout("vh");
    ASSERT_NE(map, nullptr);
    std::vector<int> theirs, ours;
    for (const shell::MapCell& c : map->cells) theirs.push_back(c.number);
    std::set<std::string_view> scenes;
    for (const vh::CellRow& c : vh::kCells) {
        ours.push_back(c.cell);
        EXPECT_TRUE(scenes.insert(c.scene).second) << c.scene;
        EXPECT_EQ(vh::mapCellOf(c.scene), c.cell);
    }
    // Only our list is sorted, so the map view's cells must already stand in ascending order. As
    // whole lists are compared, a missing, extra or doubled cell fails too.
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(map->firstCell, vh::kFirstCell);
    EXPECT_EQ(vh::mapCellOf("vh_intro1"), vh::kFirstCell);
    // 0 is the answer for a scene without a cell of its own, be it a full scene or a close-up.
    EXPECT_EQ(vh::mapCellOf("vh_rainbowmachine"), 0);
    EXPECT_EQ(vh::mapCellOf("vh_closeup_frog"), 0);
}

TEST(VhState, TenPagesEachRecordedByOneSlotOrHint) {
    std::set<std::string_view> keys;
    for (size_t i = 0; i < vh::kPages.size(); ++i) {
        const vh::PageRow& p = vh::kPages[i];
        SCOPED_TRACE(std::string(p.key));
        EXPECT_EQ(p.key, "page" + std::to_string(i + 1));
        EXPECT_TRUE(keys.insert(p.key).second);
        // The two comparisons must differ, so a page with both a slot and a hint fails, and so
        // does a page with neither.
        EXPECT_NE(p.slot == 0, p.hint == 0) << "one record";
    }
    // Index 1 is page2. Its record is a hint, so by the check above its slot is 0.
    EXPECT_EQ(vh::kPages[1].hint, hint::readFlowerVines);
}

TEST(VhState, EveryHintRowHasItsStepAndTheLastNone) {
    const shell::TextTable* table = shell::findTable("vh_text_hints_en");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows.size(), static_cast<size_t>(vh::kHintCount));
    std::set<int> onlyIfOpen;
    for (size_t i = 0; i < vh::kHintSteps.size(); ++i) {
        const vh::HintStep& h = vh::kHintSteps[i];
        SCOPED_TRACE("row " + std::to_string(h.row));
        // Stops the test on a mismatch, because the lookups below take the row number for the
        // position in the table.
        ASSERT_EQ(h.row, static_cast<int>(i) + 1);
        // Compares addresses: the lookup must return the table's own entry, not a copy or an equal
        // row.
        EXPECT_EQ(vh::hintStep(h.row), &h);
        if (h.onlyIfOpen) onlyIfOpen.insert(h.row);
        // This row has no scene, so there is no step that could retire it and the lookup below
        // does not apply.
        if (h.row == hint::breakSpell) {
            EXPECT_TRUE(h.scene.empty());
            continue;
        }
        EXPECT_EQ(h.scene.substr(0, 3), "vh_");
        // The crate's key retires two rows with one save; every other step its own.
        const int byStep = vh::hintRetiredBy(h.scene, h.step);
        EXPECT_EQ(byStep, h.row == hint::openCrateToo ? hint::openCrate : h.row);
    }
    // The complete set, so a row that gains or loses the mark must be changed here as well.
    EXPECT_EQ(onlyIfOpen, (std::set<int>{hint::flyBalloon, hint::fitLens, hint::rowToIsland, hint::viewRingClue,
                                         hint::travelHome}));
    // The lens fits in either of two places.
    const vh::HintStep* lens = vh::hintStep(hint::fitLens);
    EXPECT_EQ(vh::hintRetiredBy(lens->scene, lens->step), hint::fitLens);
    EXPECT_EQ(vh::hintRetiredBy(lens->alsoScene, lens->alsoStep), hint::fitLens);
    // Rows count from 1, and a number just outside the table at either end gives null.
    EXPECT_EQ(vh::hintStep(0), nullptr);
    EXPECT_EQ(vh::hintStep(vh::kHintCount + 1), nullptr);
}

// The lone slots are families of one here, so pegBall1Col must have a board with a count of 1.
TEST(VhState, BoardsCoverTheirFamiliesAndOnlyThem) {
    for (const Family& f : numberFamilies()) {
        const vh::Board* b = vh::boardOf(f.first);
        ASSERT_NE(b, nullptr) << vh::slotName(f.first);
        EXPECT_EQ(b->first, f.first);
        EXPECT_EQ(b->count, static_cast<int>(f.reset.size())) << vh::slotName(f.first);
    }
    // A flag and a spare slot belong to no board, and null says so.
    EXPECT_EQ(vh::boardOf(slot::mantelSolved), nullptr);
    EXPECT_EQ(vh::boardOf(slot::kingdomSpare1), nullptr);
}

}  // namespace
