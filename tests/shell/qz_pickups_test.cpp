// Game two's pick-up close-ups and clue views on a started shell, tapped through the real hit
// test: every take once whatever is held, the taken state on return, the clue spots, and the
// notes and hints of the first look that later looks must not repeat (or, where told, must).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

namespace slot = qz::slot;
namespace item = qz::item;
namespace hint = qz::hint;

// Walks through close-ups where an item is taken, a text is read or a journal page is noted, most
// of them driven by tables of scene, tap point and expected banner row. The usual path is to
// enter, select an item or nothing, tap, and compare the banner with the picture, slots, hints and
// sound counts. The same scene is then often entered again, because the saved slots must bring
// back the result without a second item or note. Entering with false returns while the scene's
// first effects are still running, which is how a note's hold on input is observed.
class QzPickUps : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_charcoal"});
        standIns({"building3"});
    }
    // Journal notes are counted by their sound. The total runs over the whole test, so expected
    // values grow from check to check.
    int notes() { return plays("sfx_journalentry"); }
};

// object is the picture whose alpha flips when the item at x, y is taken, and message is the
// banner row shown by the take.
struct Take {
    const char* scene;
    const char* object;
    double x, y;
    bool itemPicture;  // the image is the item itself (hidden by the take), not the emptied place
    int slot, hint, message, item;
};

// No item appears twice, which lets the test expect a count of exactly 1. The island chest has two
// rows because its spyglass and coin are taken separately, each with its own slot; only the coin
// is drawn as the item itself.
const Take kTakes[] = {
    {"closeup_brokenfloor", "closeup_brokenfloor_strap", 486, 440, false, slot::strapTaken, hint::takeStrap, 79,
     item::leatherStrap},
    {"closeup_brokenurn", "closeup_brokenurn_key", 465, 302, false, slot::silverLionKeyTaken,
     hint::takeSilverLionKey, 135, item::silverLionKey},
    {"closeup_building2chest", "closeup_building2chest_stone", 465, 283, false, slot::chestEmptied,
     hint::takeWinterStone, 128, item::mysteriousStone4},
    {"closeup_cauldron", "closeup_cauldron_stone", 496, 320, false, slot::cauldronEmptied, hint::takeSummerStone, 125,
     item::mysteriousStone2},
    {"closeup_cliffnook", "closeup_cliffnook_key", 467, 299, false, slot::copperLionKeyTaken, hint::takeCopperLionKey,
     43, item::copperLionKey},
    {"closeup_dirtyflooropen", "closeup_dirtyflooropen_key", 478, 306, false, slot::goldLionKeyTaken,
     hint::takeGoldLionKey, 12, item::goldLionKey},
    {"closeup_flints", "closeup_flints_flints", 565, 243, false, slot::flintsTaken, hint::takeFlints, 38,
     item::flints},
    // The box's emptied picture covers the scene; its take is a square off the picture's centre.
    {"closeup_floatingbox", "closeup_floatingbox_emptied", 660, 480, false, slot::floatingBoxEmptied,
     hint::takeAutumnStone, 36, item::mysteriousStone3},
    {"closeup_island2riser", "closeup_island2riser_hook", 476, 376, false, slot::hookTaken, hint::takeHook, 85,
     item::metalHook},
    {"closeup_islandchest", "closeup_islandchest_spyglass", 486, 330, false, slot::spyglassTaken, hint::takeSpyglass,
     53, item::spyglass},
    {"closeup_islandchest", "closeup_islandchest_coin", 654, 422, true, slot::islandCoinTaken, hint::takeIslandCoin,
     54, item::brassCoin1},
    {"closeup_secretchambernook", "closeup_secretchambernook_key", 479, 284, false, slot::chamberNookKeyTaken,
     hint::takeRustyKey, 111, item::rustyKey},
    {"closeup_slingshot", "closeup_slingshot_slingshot", 480, 304, false, slot::slingshotTaken, hint::takeSlingshot,
     60, item::slingshot},
    {"closeup_stoneface", "closeup_stoneface_jewel", 500, 208, false, slot::largeJewelTaken, hint::takeLargeJewel,
     126, item::largeJewel},
    {"closeup_stump", "closeup_stump_plug", 496, 368, false, slot::stumpSearched, hint::takeStonePlug, 5,
     item::stonePlug},
    {"closeup_sunkenchest", "closeup_sunkenchest_tile", 484, 332, false, slot::sunkenChestEmptied,
     hint::takeSunkenTile, 130, item::brokenTile3},
};

TEST_F(QzPickUps, EachItemIsTakenOnceWhateverIsHeld) {
    // The rope belongs to none of the takes, so it stands for an unrelated item in hand.
    give(item::rope);
    for (const Take& t : kTakes) {
        enter(t.scene);
        EXPECT_EQ(alphaOf(t.object), t.itemPicture ? 1 : 0) << t.object;
        EXPECT_EQ(weatherAlpha(), 0) << t.scene;
        // Selected again for each row, because a take clears the selection although the rope
        // itself is not used up.
        select(item::rope);
        // Sound counts add up over the table, so the number before the tap is kept and one more is
        // expected.
        const int takes = plays("sfx_takeitem");
        tapAt(t.x, t.y);
        EXPECT_EQ(hintOpen(t.hint), 0) << t.object;
        EXPECT_EQ(alphaOf(t.object), t.itemPicture ? 0 : 1) << t.object;
        EXPECT_EQ(banner(), row(t.message)) << t.object;
        EXPECT_EQ(plays("sfx_takeitem"), takes + 1) << t.object;
        EXPECT_EQ(savedSlot(t.slot), "true") << t.object;
        EXPECT_EQ(count(t.item), 1) << t.object;
        EXPECT_EQ(sh->state.currentInv, "") << t.object;
        EXPECT_EQ(sh->state.busy, 0) << "a take holds nothing: " << t.object;
        // Without this the take's message could still be on screen, and the empty banner checked
        // after the second visit would prove nothing.
        clearBanner();
        settle();

        // Back again: the taken state shows at once and the spot is dead.
        enter(t.scene);
        EXPECT_EQ(alphaOf(t.object), t.itemPicture ? 0 : 1) << t.object;
        // A dead spot stays silent: no message, no sound and no second item.
        tapAt(t.x, t.y);
        EXPECT_EQ(banner(), "") << t.object;
        EXPECT_EQ(plays("sfx_takeitem"), takes + 1) << t.object;
        EXPECT_EQ(count(t.item), 1) << t.object;
    }
}

TEST_F(QzPickUps, TheChestsTakesClaimEveryTapTakenOrNot) {
    enter("closeup_islandchest");
    for (int round = 0; round < 2; ++round) {
        // touchAt reports whether the touch was claimed. Both points must claim it in the second
        // round too, when there is nothing left to take, so that a taken spot does not pass the
        // touch on.
        EXPECT_TRUE(touchAt(eng::TouchPhase::Began, 654, 422)) << round;
        EXPECT_TRUE(touchAt(eng::TouchPhase::Began, 486, 330)) << round;
        touchAt(eng::TouchPhase::Ended, 486, 330);
        step(2);
    }
    // Both are taken in the first round, neither again.
    EXPECT_EQ(count(item::brassCoin1), 1);
    EXPECT_EQ(count(item::spyglass), 1);
    // Four touches over the two rounds give two takes.
    EXPECT_EQ(plays("sfx_takeitem"), 2);
}

TEST_F(QzPickUps, BackgroundsFollowTheirNamesAndTheSeason) {
    struct Case {
        const char* scene;
        const char* season;
        const char* path;
    };
    // Names come in several forms. The cauldron and the book ignore the season even in winter, the
    // pond code and both spyglass views carry it in the file name, and the door clue and the
    // carving drop the closeup_ prefix.
    const Case cases[] = {
        {"closeup_cauldron", "win", "images_qz/closeup_cauldron_bg.jpg"},
        {"closeup_doorclue", "spr", "images_qz/doorclue_bg.jpg"},
        {"closeup_building1carving", "sum", "images_qz/building1_carving_bg.jpg"},
        {"closeup_pondcode", "sum", "images_qz/closeup_pondcode_sum_bg.jpg"},
        {"closeup_spyglass1", "aut", "images_qz/closeup_spyglass1_aut_bg.jpg"},
        {"closeup_spyglass2", "spr", "images_qz/closeup_spyglass2_spr_bg.jpg"},
        {"closeup_trough", "sum", "images_qz/closeup_trough_bg.jpg"},
        {"closeup_book", "win", "images_qz/closeup_book_bg.jpg"},
    };
    for (const Case& c : cases) {
        setSeason(c.season);
        enter(c.scene);
        EXPECT_EQ(imagePath(std::string(c.scene) + "_bg"), c.path);
        EXPECT_EQ(weatherAlpha(), 0) << c.scene;
    }
}

TEST_F(QzPickUps, TextSpotsShowTheirRowWhateverIsHeld) {
    struct Case {
        const char* scene;
        double x, y;
        int row;
    };
    const Case cases[] = {
        {"closeup_book", 100, 40, 115},   {"closeup_book", 100, 500, 116}, {"closeup_book", 900, 40, 117},
        {"closeup_book", 900, 500, 118},  {"closeup_recipe", 60, 600, 114},
        {"closeup_building1carving", 900, 80, 127},
    };
    give(item::rope);
    for (const Case& c : cases) {
        // 0 is the empty hand. The cast is there because a braced list in a range-for needs one
        // common type.
        for (int held : {0, static_cast<int>(item::rope)}) {
            enter(c.scene);
            select(held);
            tapAt(c.x, c.y);
            EXPECT_EQ(banner(), row(c.row)) << c.scene << " " << c.x << "," << c.y << " held " << held;
            clearBanner();
        }
    }
    // The trough is a view without a text spot, so a tap in its middle leaves the banner empty.
    enter("closeup_trough");
    tapAt(480, 320);
    EXPECT_EQ(banner(), "");
}

TEST_F(QzPickUps, FlavourSpotsShowTheirRowEmptyHandedAndARefusalOtherwise) {
    struct Case {
        const char* scene;
        double x, y;
        int row;
    };
    const Case cases[] = {
        {"closeup_doorclue", 500, 240, 80},
        {"closeup_spyglass1", 100, 600, 81},
        {"closeup_spyglass2", 900, 40, 81},
    };
    give(item::rope);
    for (const Case& c : cases) {
        enter(c.scene);
        tapAt(c.x, c.y);
        EXPECT_EQ(banner(), row(c.row)) << c.scene;
        clearBanner();
        // Unlike the text spots of the book and the recipe, these treat a held item as an attempt
        // to use it and answer with a stock refusal.
        select(item::rope);
        tapAt(c.x, c.y);
        EXPECT_TRUE(isStock(banner())) << c.scene << ": " << banner();
        clearBanner();
    }
    // The door clue's spot covers only the carving.
    enter("closeup_doorclue");
    // A point well away from the carving must stay silent, even empty-handed.
    tapAt(900, 600);
    EXPECT_EQ(banner(), "");
}

TEST_F(QzPickUps, TheDoorClueAndTheCarvingNoteTheirPagesOnlyOnce) {
    enter("closeup_doorclue", {}, false);
    // The first look plays its note under a hold, which is visible here because the entry was not
    // settled.
    EXPECT_GT(sh->state.busy, 0);
    settle();
    EXPECT_TRUE(pageUnlocked("page1"));
    EXPECT_EQ(hintOpen(hint::viewWallClue), 0);
    EXPECT_EQ(notes(), 1);

    enter("closeup_building1carving");
    EXPECT_TRUE(pageUnlocked("page2"));
    EXPECT_EQ(hintOpen(hint::viewCarving), 0);
    EXPECT_EQ(notes(), 2);

    // Second looks: no note, no hold; the carving still retires its hint and rewrites the file.
    qzs().removedHints[hint::viewCarving - 1] = 1;
    qzs().removedHints[hint::viewWallClue - 1] = 1;
    // Entered unsettled again, so a hold from a repeated note would still show in busy.
    enter("closeup_doorclue", {}, false);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(hintOpen(hint::viewWallClue), 0);
    enter("closeup_building1carving", {}, false);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(hintOpen(hint::viewCarving), 0);
    // The file has one line per hint in number order, so hint n is at index n - 1, the same offset
    // as in removedHints.
    const auto hints = lines(shell::Files::removedHintsFile("qz"));
    // An ASSERT, not an EXPECT, because the next line indexes the list and a short file would be
    // read past its end.
    ASSERT_GE(hints.size(), static_cast<size_t>(hint::viewCarving));
    EXPECT_EQ(hints[hint::viewCarving - 1], "0");
    EXPECT_EQ(notes(), 2);
}

TEST_F(QzPickUps, ThePondCodeIsReadOnlyThroughTheWinterIce) {
    give(item::rope);
    // Outside winter a look must leave no trace: the slot, page 3 and the hint are all checked as
    // untouched, whether the tap was empty-handed or not.
    for (const char* season : {"spr", "sum", "aut"}) {
        setSeason(season);
        enter("closeup_pondcode");
        tapAt(300, 200);
        EXPECT_EQ(banner(), row(137)) << season;
        clearBanner();
        select(item::rope);
        tapAt(300, 200);
        EXPECT_TRUE(isStock(banner())) << season;
        clearBanner();
        EXPECT_FALSE(slotTrue(slot::pondCodeSeen)) << season;
    }
    EXPECT_FALSE(pageUnlocked("page3"));
    EXPECT_EQ(hintOpen(hint::readPondCode), 1);

    setSeason("win");
    enter("closeup_pondcode");
    // In winter entering is enough to read the code. Slot, hint and page change before the tap,
    // which merely shows row 65 in place of 137.
    EXPECT_EQ(savedSlot(slot::pondCodeSeen), "true");
    EXPECT_EQ(hintOpen(hint::readPondCode), 0);
    EXPECT_TRUE(pageUnlocked("page3"));
    EXPECT_EQ(notes(), 1);
    tapAt(300, 200);
    EXPECT_EQ(banner(), row(65));
    enter("closeup_pondcode");
    // The slot was set on the first winter look, so this one adds no note.
    EXPECT_EQ(notes(), 1);
}

TEST_F(QzPickUps, EachSpyglassViewNotesPageFiveOnceAndTheSecondReplaysTheNote) {
    enter("closeup_spyglass1");
    EXPECT_EQ(savedSlot(slot::towerCodeHalf1Seen), "true");
    EXPECT_FALSE(slotTrue(slot::towerCodeHalf2Seen));
    EXPECT_EQ(hintOpen(hint::viewFromIsland), 0);
    // The two views have separate slots and hints, so seeing the first half must leave the second
    // one open.
    EXPECT_EQ(hintOpen(hint::viewFromTree), 1);
    EXPECT_TRUE(pageUnlocked("page5"));
    EXPECT_EQ(notes(), 1);

    enter("closeup_spyglass2", {}, false);
    EXPECT_GT(sh->state.busy, 0);  // the note plays again although the page is open
    settle();
    EXPECT_EQ(notes(), 2);
    EXPECT_EQ(savedSlot(slot::towerCodeHalf2Seen), "true");
    EXPECT_EQ(hintOpen(hint::viewFromTree), 0);
    const auto& pages = qzs().unlockedJournalPages;
    // Both views unlock the same page. The second plays the note but must not add page5 to the
    // list again.
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "page5"), 1);

    enter("closeup_spyglass1");
    enter("closeup_spyglass2");
    // With both halves seen, two more looks leave the total at 2.
    EXPECT_EQ(notes(), 2);
}

TEST_F(QzPickUps, TheCharcoalRubbingRevealsTheWallCode) {
    give(item::rope);
    give(item::charcoal);
    enter("closeup_unreadablewall");
    EXPECT_EQ(alphaOf("closeup_unreadablewall_rubbing"), 0);
    // The spot has three answers before the rubbing: row 67 for an empty hand, a stock refusal for
    // the rope, and the rubbing itself for the charcoal.
    tapAt(480, 162);
    EXPECT_EQ(banner(), row(67));
    clearBanner();
    select(item::rope);
    tapAt(480, 162);
    EXPECT_TRUE(isStock(banner()));
    clearBanner();
    EXPECT_FALSE(slotTrue(slot::wallCodeRevealed));

    select(item::charcoal);
    tapAt(480, 162);
    EXPECT_EQ(plays("sfx_charcoal"), 1);
    EXPECT_FALSE(has(item::charcoal));  // gone before the fade
    // Slot and charcoal change at the tap, ahead of the fade, so the saved state does not depend
    // on the fade finishing. The hint is still open here and is retired with page 4 at the end.
    EXPECT_EQ(savedSlot(slot::wallCodeRevealed), "true");
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(hintOpen(hint::rubWall), 1);
    // The fade is sampled twice: somewhere in the middle at 600 ms, and complete by 1250 ms.
    stepMs(600);
    EXPECT_GT(alphaOf("closeup_unreadablewall_rubbing"), 0.3);
    EXPECT_LT(alphaOf("closeup_unreadablewall_rubbing"), 0.7);
    stepMs(650);
    EXPECT_EQ(alphaOf("closeup_unreadablewall_rubbing"), 1);
    EXPECT_EQ(hintOpen(hint::rubWall), 0);
    EXPECT_TRUE(pageUnlocked("page4"));
    EXPECT_GT(sh->state.busy, 0);  // the note's own hold
    settle();

    tapAt(480, 162);
    // The same spot now answers with row 68 instead of 67, as the code can be read.
    EXPECT_EQ(banner(), row(68));
    clearBanner();
    enter("closeup_unreadablewall");
    EXPECT_EQ(alphaOf("closeup_unreadablewall_rubbing"), 1);
    tapAt(480, 162);
    EXPECT_EQ(banner(), row(68));
    // The second visit draws the rubbing from its slot and plays no further note.
    EXPECT_EQ(notes(), 1);
}

TEST_F(QzPickUps, TheBookLeadsBackToTheLastLocationNotTheAltar) {
    enter("closeup_book");
    // Written after the close-up is entered, so that the back tap reads this value and not one
    // left by the entry. The scene named here is the one that SetUp makes available as a target.
    sh->state.userSettings[shell::slot::qzResumeScene] = shell::Value(std::string("building3"));
    tapBack();
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "building3");
}

}  // namespace
