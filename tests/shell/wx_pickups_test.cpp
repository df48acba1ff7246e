// Game one's still close-ups on a started shell, tapped through the real hit test: every
// pick-up taken once whatever is selected, the pictures each state draws, near misses, the clue
// spots, and the effects of the first look (journal pages, the poster's slot, the hints the
// falcons and the globe wait for) that later visits must not repeat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/documents.h"
#include "wx_scene_fixture.h"

namespace {

using wxtest::WxSceneTest;
namespace slot = wx::slot;
namespace item = wx::item;
namespace hint = wx::hint;

// One row per item. The point (x, y) has to hit the object's picture, and the point 40 to its
// right has to miss it, because the near-miss tap uses that offset. The hint number counts from 1,
// and the message is the text row the banner shows after the take.
struct PickUpCase {
    const char* scene;
    const char* object;
    double x, y;
    // True turns the alpha check round: the picture starts at 0 and goes to 1 on the take. False
    // means the picture is the item itself, which goes from 1 to 0.
    bool emptyPlace;  // the picture shows the place with the item gone
    int takenSlot, hint, message, item;
};

// The order matters to the nook test, which reads the knob at index 5 and the ice pick at index 6.
// A row added above them has to move those two indexes as well.
const PickUpCase kPickUps[] = {
    {"closeup_ashes", "closeup_ashes_weight", 494, 204, false, slot::weightTaken, hint::takeWeight, 93,
     item::fiveOunceWeight},
    {"closeup_butterfly", "closeup_butterfly_butterfly", 680, 152, true, slot::butterflyTaken, hint::takeButterfly,
     74, item::jeweledButterfly},
    {"closeup_drawer", "closeup_drawer_key", 484, 296, true, slot::drawerRustyKeyTaken, hint::takeRustyKey, 96,
     item::rustyKey},
    {"closeup_insidesafe", "closeup_insidesafe_key", 438, 432, false, slot::safeIronKeyTaken, hint::takeIronKey, 100,
     item::ironKey},
    {"closeup_insidetrunk", "closeup_insidetrunk_magnet", 480, 398, false, slot::magnetTaken, hint::takeMagnet, 22,
     item::magnetOnAString},
    {"closeup_nook", "closeup_nook_knob", 340, 434, false, slot::silverKnobTaken, hint::takeSilverKnob, 79,
     item::silverKnob},
    {"closeup_nook", "closeup_nook_icepick", 582, 446, false, slot::icePickTaken, hint::takeIcePick, 80,
     item::icePick},
    {"closeup_piggybank", "closeup_piggybank_token", 614, 348, true, slot::brassTokenTaken, hint::takeBrassToken, 64,
     item::brassToken},
    {"closeup_underbed", "closeup_underbed_knight", 590, 468, false, slot::chessPieceTaken, hint::takeChessPiece, 66,
     item::chessPiece},
};

// A tap at (x, y) with nothing selected has to show this message row. With an item selected, the
// same point gives a stock refusal instead.
struct ClueCase {
    const char* scene;
    double x, y;
    int row;
};

// The whole-picture clues are tapped off-centre; the trunk's band only covers the carvings.
const ClueCase kClues[] = {
    {"closeup_alphabet", 150, 560, 103},
    {"closeup_drawing", 820, 90, 107},
    {"closeup_poster", 300, 450, 115},
    {"closeup_insidetrunk", 120, 200, 102},
};

// The key is both the page's name in the unlocked list and the text expected as the last line of
// the journal file after a first look.
struct PageCase {
    const char* scene;
    const char* key;
};

const PageCase kPages[] = {
    {"closeup_insidetrunk", "page1"},
    {"closeup_alphabet", "page2"},
    {"closeup_drawing", "page3"},
    {"closeup_poster", "page5"},
};

class WxPickUps : public WxSceneTest {
protected:
    // The table loops call fresh() again for each case where a take must start from nothing. This
    // call covers the tests that never do so themselves, such as the trunk band's.
    void SetUp() override {
        WxSceneTest::SetUp();
        fresh();
    }
    // The alpha expected once the item is gone: 1 for the butterfly, whose picture is the emptied
    // place, and 0 for the weight, whose picture is the item.
    double takenAlpha(const PickUpCase& c) { return c.emptyPlace ? 1 : 0; }
};

// Each item gets three taps: a near miss that changes nothing, the take itself, and a repeat on
// the same point that must leave messages, files, sounds and item counts alone.
TEST_F(WxPickUps, EachPickUpIsTakenOnceWithItsHintMessageSlotAndItem) {
    for (const PickUpCase& c : kPickUps) {
        SCOPED_TRACE(c.object);
        fresh();
        enter(c.scene);
        ASSERT_NE(obj(c.object), nullptr);
        EXPECT_EQ(alphaOf(c.object), c.emptyPlace ? 0 : 1);
        // Checked apart from the alpha because an emptied-place picture starts at alpha 0 and
        // still has to receive the tap that takes the item.
        EXPECT_TRUE(obj(c.object)->isHitTestable);
        // The count is read as a baseline, so the checks below compare differences and earlier
        // cases in the loop don't matter.
        const int sounds = plays("sfx_takeitem");

        // A near miss beside the picture's outline takes nothing.
        tapAt(c.x + 40, c.y);
        EXPECT_FALSE(slotTrue(c.takenSlot));
        EXPECT_EQ(hintOpen(c.hint), 1);

        // Whatever is selected, the item is taken and the selection is cleared.
        select(item::blankJournal);
        tapAt(c.x, c.y);
        EXPECT_EQ(sh->state.busy, 0);  // a take animates nothing that holds input
        EXPECT_EQ(hintOpen(c.hint), 0);
        // Hints count from 1 and the file's lines from 0, so hint 29 is found at index 28.
        EXPECT_EQ(lines(shell::Files::removedHintsFile("wx"))[static_cast<size_t>(c.hint - 1)], "0");
        EXPECT_EQ(alphaOf(c.object), takenAlpha(c));
        EXPECT_EQ(banner(), row(c.message));
        EXPECT_EQ(plays("sfx_takeitem"), sounds + 1);
        EXPECT_TRUE(slotTrue(c.takenSlot));
        // The saved value is compared as well as the live one, so a take that changed only memory
        // would fail here.
        EXPECT_EQ(savedSlot(c.takenSlot), "true");
        EXPECT_EQ(count(c.item), 1);
        EXPECT_EQ(savedCount(c.item), 1);
        // The inventory holds names, not item numbers, and the newest item is expected at its end.
        EXPECT_EQ(wxs().inv.back(), wxs().invname(c.item));
        EXPECT_EQ(sh->state.currentInv, "");
        EXPECT_TRUE(hud().satchel().isOpen());

        // The invisible (or emptied) place still takes the tap and does nothing with it.
        settle();
        // The take's message has to go first, or the empty banner expected after the next tap
        // would prove nothing.
        hud().clearText();
        // Read after settling, so whatever the take still had to write falls before the baseline.
        const int writes = docs().writes;
        tapAt(c.x, c.y);
        EXPECT_EQ(banner(), "");
        EXPECT_EQ(docs().writes, writes);
        EXPECT_EQ(plays("sfx_takeitem"), sounds + 1);
        EXPECT_EQ(count(c.item), 1);
    }
}

TEST_F(WxPickUps, ATakenItemIsDrawnTakenOnEntryAndItsPlaceDoesNothing) {
    for (const PickUpCase& c : kPickUps) {
        SCOPED_TRACE(c.object);
        fresh();
        // Only the slot is seeded; the item isn't in the inventory and the hint is still open. A
        // take that ran again would therefore show in both.
        enter(c.scene, {{c.takenSlot, true}});
        EXPECT_EQ(alphaOf(c.object), takenAlpha(c));
        const int writes = docs().writes;
        const size_t held = wxs().inv.size();
        tapAt(c.x, c.y);
        EXPECT_EQ(banner(), "");
        EXPECT_EQ(docs().writes, writes);
        EXPECT_EQ(wxs().inv.size(), held);
        EXPECT_EQ(hintOpen(c.hint), 1);
    }
}

TEST_F(WxPickUps, TheNooksTwoItemsAreIndependentInEitherOrder) {
    const PickUpCase& knob = kPickUps[5];
    const PickUpCase& pick = kPickUps[6];
    // These two checks tie the fixed indexes to the rows meant, so a reordered table stops the
    // test here instead of testing the wrong pair.
    ASSERT_STREQ(knob.object, "closeup_nook_knob");
    ASSERT_STREQ(pick.object, "closeup_nook_icepick");
    for (const bool knobFirst : {true, false}) {
        SCOPED_TRACE(knobFirst ? "knob first" : "ice pick first");
        fresh();
        const PickUpCase& first = knobFirst ? knob : pick;
        const PickUpCase& second = knobFirst ? pick : knob;
        enter("closeup_nook");
        tapAt(first.x, first.y);
        EXPECT_TRUE(slotTrue(first.takenSlot));
        EXPECT_FALSE(slotTrue(second.takenSlot));
        EXPECT_EQ(hintOpen(second.hint), 1);
        EXPECT_EQ(alphaOf(second.object), 1);

        // The item just taken is selected: the other one is still taken, and the selection cleared.
        settle();
        // Selecting the first item gives the second take a selection to clear, which the
        // currentInv check below relies on.
        select(first.item);
        tapAt(second.x, second.y);
        EXPECT_TRUE(slotTrue(second.takenSlot));
        EXPECT_EQ(hintOpen(second.hint), 0);
        EXPECT_EQ(banner(), row(second.message));
        EXPECT_TRUE(has(first.item));
        EXPECT_TRUE(has(second.item));
        EXPECT_EQ(sh->state.currentInv, "");
        // Reached again on a later visit, both are drawn taken.
        enter("closeup_nook");
        // There is no fresh() before this second entry, so the pictures are drawn from the slots
        // that the two taps set.
        EXPECT_EQ(alphaOf(knob.object), 0);
        EXPECT_EQ(alphaOf(pick.object), 0);
        for (int it : {knob.item, pick.item}) EXPECT_EQ(count(it), 1);
    }
}

TEST_F(WxPickUps, ClueSpotsShowTheirRowEmptyHandedAndAStockRefusalWithAnItem) {
    for (const ClueCase& c : kClues) {
        SCOPED_TRACE(c.scene);
        enter(c.scene);
        tapAt(c.x, c.y);
        EXPECT_EQ(banner(), row(c.row));
        // Without this the clue's own text could still be standing when the refusal is judged.
        hud().clearText();
        select(item::blankJournal);
        tapAt(c.x, c.y);
        EXPECT_TRUE(isStock(banner())) << banner();
        // Drops the selection, so the next scene's first tap is empty-handed again.
        select(0);
    }
}

// Three taps go along x = 480, at heights 280, 250 and 398. The empty spot comes first because its
// check needs a banner that no earlier tap has filled.
TEST_F(WxPickUps, TheTrunkBandCoversOnlyTheCarvingsAndLeavesTheMagnetBelowIt) {
    enter("closeup_insidetrunk");
    tapAt(480, 280);  // below the band's lower edge at 260, above the magnet
    EXPECT_EQ(banner(), "");
    tapAt(480, 250);
    EXPECT_EQ(banner(), row(102));
    tapAt(480, 398);
    EXPECT_EQ(banner(), row(22));
    EXPECT_TRUE(slotTrue(slot::magnetTaken));
}

TEST_F(WxPickUps, AFirstLookNotesItsPageOnceAndLaterVisitsPlayNothing) {
    for (const PageCase& c : kPages) {
        SCOPED_TRACE(c.scene);
        const int notes = plays("sfx_journalentry");
        // The false argument leaves the entry unsettled. The note is then still being held when
        // noteHeld() is asked, and settle() further down lets it finish.
        enter(c.scene, {}, false);
        EXPECT_TRUE(pageUnlocked(c.key));
        EXPECT_TRUE(hud().noteHeld());
        EXPECT_EQ(plays("sfx_journalentry"), notes + 1);
        const auto saved = lines(shell::Files::journalFile("wx"));
        // back() on an empty list is undefined, so an empty file is compared as an empty string
        // and simply fails the check.
        EXPECT_EQ(saved.empty() ? "" : saved.back(), c.key);
        settle();

        // The number of pages is kept because a page noted twice would lengthen the list even if
        // no sound played.
        const size_t pages = wxs().unlockedJournalPages.size();
        enter(c.scene, {}, false);
        EXPECT_FALSE(hud().noteHeld());
        EXPECT_EQ(plays("sfx_journalentry"), notes + 1);
        EXPECT_EQ(wxs().unlockedJournalPages.size(), pages);
        settle();
    }
}

// The same point is tapped twice with opposite results, and only settle() stands between the taps,
// so the refusal is down to the running note and not to the place tapped.
TEST_F(WxPickUps, TheMagnetCannotBeTakenWhileTheTrunksFirstNoteHoldsInput) {
    enter("closeup_insidetrunk", {}, false);
    stepMs(1500);  // the fade has finished; the note runs on
    // Without these two preconditions, a tap that landed on the previous scene or after the note
    // would make the refusal below meaningless.
    ASSERT_EQ(sh->scenarch.currentName(), "closeup_insidetrunk");
    ASSERT_TRUE(hud().noteHeld());
    EXPECT_EQ(alphaOf("closeup_insidetrunk_magnet"), 1);
    tapAt(480, 398);
    EXPECT_FALSE(slotTrue(slot::magnetTaken));
    EXPECT_FALSE(has(item::magnetOnAString));
    EXPECT_EQ(hintOpen(hint::takeMagnet), 1);
    settle();
    tapAt(480, 398);
    EXPECT_TRUE(slotTrue(slot::magnetTaken));
    EXPECT_TRUE(has(item::magnetOnAString));
}

// The falcons wait for hint 29 and the globe for slot 114: a mere look fulfils them, and a later
// look writes neither file again.
TEST_F(WxPickUps, TheDrawingAndThePosterRetireTheirHintsOnlyWhileOpen) {
    struct Case {
        const char* scene;
        int hint;
        // 0 means the scene has no such slot, and the slot checks are skipped, as for the drawing.
        int seenSlot;
    };
    for (const Case& c : {Case{"closeup_drawing", hint::falconCode, 0}, Case{"closeup_poster", hint::seePoster,
                                                                              slot::posterSeen}}) {
        SCOPED_TRACE(c.scene);
        enter(c.scene);
        // No tap comes before this check: entering the scene is enough to retire the hint.
        EXPECT_EQ(hintOpen(c.hint), 0);
        EXPECT_EQ(lines(shell::Files::removedHintsFile("wx"))[static_cast<size_t>(c.hint - 1)], "0");
        if (c.seenSlot) {
            EXPECT_TRUE(slotTrue(c.seenSlot));
            EXPECT_EQ(savedSlot(c.seenSlot), "true");
        }

        // The scene is left and settled before the marker text goes into the files, so anything
        // written on leaving can't be mistaken for a write by the second look.
        sh->changeScene("elsewhere");
        settle();
        const std::string hintsFile = shell::Files::removedHintsFile("wx");
        const std::string stateFile = shell::Files::gameDataFile("wx");
        // The marker is not what the game would write, so even a rewrite of unchanged values would
        // replace it and be noticed.
        ASSERT_TRUE(docs().replace(hintsFile, "untouched\n"));
        ASSERT_TRUE(docs().replace(stateFile, "untouched\n"));
        enter(c.scene);
        EXPECT_EQ(*docs().readText(hintsFile), "untouched\n");
        EXPECT_EQ(*docs().readText(stateFile), "untouched\n");
    }
}

TEST_F(WxPickUps, NoCloseUpOfTheFamilyRecordsAMapCell) {
    // Both values are read once, before the loop, so every close-up is compared with the state
    // before the first visit and a change made by one can't become the next one's baseline.
    const auto cell = sh->state.userSettings[8];
    const auto cells = lines(shell::Files::mapFile("wx"));
    for (const char* scene : {"closeup_alphabet", "closeup_ashes", "closeup_butterfly", "closeup_drawer",
                              "closeup_drawing", "closeup_insidesafe", "closeup_insidetrunk", "closeup_nook",
                              "closeup_piggybank", "closeup_poster", "closeup_underbed"}) {
        SCOPED_TRACE(scene);
        enter(scene);
        EXPECT_EQ(sh->state.userSettings[8], cell);
        EXPECT_EQ(lines(shell::Files::mapFile("wx")), cells);
    }
}

}  // namespace
