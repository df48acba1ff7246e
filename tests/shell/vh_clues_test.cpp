// The clue views: what each records on being built, what a tap shows, whatever is in hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/files.h"
#include "vh_scene_fixture.h"

namespace {

using vhtest::VhSceneTest;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

// Clue views are checked against saved state: slots, journal pages, hint rows and the files
// written. The one helper here counts writes, so a test can take the number before and after an
// action and compare the two.
class VhClues : public VhSceneTest {
protected:
    // Counts the entries in the kept file names that equal the removed-hints file of "vh". Writes
    // of other files do not change the result.
    int hintFileWrites() {
        const auto& n = kept().names;
        return static_cast<int>(std::count(n.begin(), n.end(), shell::Files::removedHintsFile("vh")));
    }
};

// Entering is enough: the page, the slot and the hint are recorded on the build, with or
// without an item in hand, and a tap shows the view's look text or nothing.
TEST_F(VhClues, EachViewRecordsItsClueOnEntryAndAnswersATap) {
    struct Case {
        const char* scene;
        std::vector<int> before;  // slots set first
        const char* page;
        // A 0 in `seen` or `hint` means the view records none, and the matching check is skipped.
        // A `tapRow` of 0 expects no text after the tap.
        int seen, hint, tapRow;
        const char* background;
    };
    // Views whose picture depends on progress appear once per state. The cave wall gives its page
    // only with the mirror shard placed, otherwise just text 120. For the lake scope the rainbow
    // machine alone still shows bg1, the oars alone give bg2, and both give bg3.
    const Case cases[] = {
        {"vh_closeup_jonru", {}, "page6", slot::jonruSeen, hint::viewCarving, 0, "vh_closeup_jonru_bg.jpg"},
        {"vh_closeup_telescope", {}, "page9", slot::telescopeSeen, hint::lookThroughTelescope, 0,
         "vh_closeup_telescope_bg.jpg"},
        {"vh_closeup_cavewall", {slot::mirrorShardPlaced}, "page5", slot::caveWallSeen, hint::viewCaveWall, 0,
         "vh_closeup_cavewall2_bg.jpg"},
        {"vh_closeup_cavewall", {}, "", 0, 0, 120, "vh_closeup_cavewall_bg.jpg"},
        {"vh_closeup_ringclue", {}, "", slot::ringClueSeen, hint::viewRingClue, 167, "vh_closeup_ringclue_bg.jpg"},
        {"vh_closeup_brokenmirror", {}, "", 0, 0, 166, "vh_closeup_brokenmirror_bg.jpg"},
        {"vh_closeup_lakescope", {}, "", 0, 0, 98, "vh_closeup_lakescope_bg1.jpg"},
        {"vh_closeup_lakescope", {slot::rainbowMachineOn}, "", 0, 0, 98, "vh_closeup_lakescope_bg1.jpg"},
        {"vh_closeup_lakescope", {slot::oarsInBoat}, "", 0, 0, 98, "vh_closeup_lakescope_bg2.jpg"},
        {"vh_closeup_lakescope", {slot::oarsInBoat, slot::rainbowMachineOn}, "", 0, 0, 98,
         "vh_closeup_lakescope_bg3.jpg"},
    };
    for (int held : {0, static_cast<int>(item::shovel)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.scene) + (held ? " holding the shovel" : ""));
            restart();
            // Pages must start empty for each case, or one unlocked by an earlier case would
            // satisfy or break the page checks below.
            gs().unlockedJournalPages.clear();
            hold(held);
            enter(c.scene, asTrue(c.before));
            EXPECT_EQ(imagePath(std::string(c.scene) + "_bg"), std::string("images_vh/") + c.background);
            // Both sides are booleans: a case with an empty `page` fails if any of the three pages
            // is unlocked. Which page it was is checked next.
            EXPECT_EQ(pageUnlocked("page5") || pageUnlocked("page6") || pageUnlocked("page9"), *c.page != 0);
            if (*c.page) {
                EXPECT_TRUE(pageUnlocked(c.page));
            }
            if (c.seen) {
                EXPECT_EQ(savedSlot(c.seen), "true");
            }
            if (c.hint) {
                EXPECT_EQ(hintOpen(c.hint), 0);
            }
            // An open row holds 1 and a retired one 0, so a view with a hint must leave exactly
            // kHintCount - 1 ones.
            const int opened = std::count(gs().removedHints.begin(), gs().removedHints.end(), 1);
            EXPECT_EQ(opened, vh::kHintCount - (c.hint ? 1 : 0)) << "no other row retired";
            // Cleared first, so that the text checked below can only come from the tap.
            clearBanner();
            tapAt(480, 320);
            settle();
            expectMessage(c.tapRow);
            EXPECT_EQ(sh->scenarch.currentName(), c.scene);
            EXPECT_EQ(has(held), held != 0) << "nothing used";
        }
    }
}

TEST_F(VhClues, TheRingClueLeavesARetiredHintAndItsFileAlone) {
    restart();
    // Hint rows count from 1 and the vector from 0, hence the - 1.
    gs().removedHints[hint::viewRingClue - 1] = 0;
    sh->saveRemovedHints();
    // Counted after the test's own save, so only a write made by entering the view would raise it.
    const int before = hintFileWrites();
    enter("vh_closeup_ringclue");
    EXPECT_EQ(savedSlot(slot::ringClueSeen), "true");
    EXPECT_EQ(hintFileWrites(), before);
}

TEST_F(VhClues, TheTelescopesThreeFlagsWaveOutOfStep) {
    enterWith("vh_closeup_telescope");
    const char* seqs[] = {"flag1", "flag2", "flag3"};
    for (int i = 0; i < 3; ++i) {
        // A cast to a reference throws if the object is no sprite, so a wrong type fails the test
        // here.
        auto& f = dynamic_cast<eng::Sprite&>(at("vh_closeup_telescope_flag" + std::to_string(i + 1)));
        EXPECT_TRUE(f.isPlaying());
        EXPECT_EQ(f.sequence(), seqs[i]);
    }
    EXPECT_EQ(at("vh_closeup_telescope_flag1").xScale, 0.6);
    EXPECT_EQ(at("vh_closeup_telescope_flag3").xScale, 0.42);
}

TEST_F(VhClues, TheMagicBoxOpensAtTheFirstTapOnly) {
    enterWith("vh_closeup_magicbox");
    EXPECT_EQ(alphaOf("vh_closeup_magicbox_paper"), 0);
    EXPECT_FALSE(pageUnlocked("page1"));
    EXPECT_EQ(hintOpen(hint::readMagicBoxNote), 1);
    tapAt(480, 320);
    EXPECT_EQ(alphaOf("vh_closeup_magicbox_paper"), 1);
    EXPECT_EQ(savedSlot(slot::magicBoxOpened), "true");
    EXPECT_TRUE(pageUnlocked("page1"));
    EXPECT_EQ(hintOpen(hint::readMagicBoxNote), 0);
    settle();
    // Taken once the first tap has settled, so that its own writes are not charged to the second.
    const int w = writes();
    tapAt(480, 320);
    settle();
    EXPECT_EQ(writes(), w) << "opened: a tap does nothing";
    // Entered again on the saved state: the paper shows at once, without a tap.
    enter("vh_closeup_magicbox");
    EXPECT_EQ(alphaOf("vh_closeup_magicbox_paper"), 1);
}

}  // namespace
