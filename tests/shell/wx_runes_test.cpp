// The rune ring under the stump, played through the real hit test: stones toggled at their
// tilted areas, the one lit set that raises the beams, the freeze after it and journal page 4.
#include <algorithm>
#include <string>
#include <vector>

#include "games/wx/closeup_runes.h"
#include "wx_scene_fixture.h"

namespace {

using wx::RuneRing;
namespace slot = wx::slot;

class WxRunes : public wxtest::WxSceneTest {
protected:
    void SetUp() override {
        WxSceneTest::SetUp();
        knowSounds({"sfx_ancient"});
        resetSlots();
    }
    // Stone numbers run from 1 to 12 and map to consecutive slots: stone 1 gives runeStone1Lit
    // itself and stone 12 the slot 11 further on. The slots have to stay together and in stone
    // order.
    static int stoneSlot(int n) { return slot::runeStone1Lit + n - 1; }
    // A tap at the centre of stone n's hit area, then its fade (and any solve) run out.
    void tapStone(int n) {
        // The layout counts from 0, so stone 12 is entry 11.
        const RuneRing::Stone& s = RuneRing::kLayout[static_cast<size_t>(n - 1)];
        tapAt(s.hitX, s.hitY);
        settle();
    }
    std::string glow(int n) { return "closeup_runes_glow" + std::to_string(n); }
    // The slot, the beams, the hint and the journal page have to agree, so a solve that reached
    // only some of them fails in either direction.
    void expectSolved(bool solved) {
        EXPECT_EQ(slotTrue(slot::runesSolved), solved);
        EXPECT_EQ(alphaOf("closeup_runes_beams"), solved ? 1 : 0);
        EXPECT_EQ(hintOpen(wx::hint::lightRunes), solved ? 0 : 1);
        EXPECT_EQ(pageUnlocked("page4"), solved);
    }
};

TEST_F(WxRunes, EntryDrawsTheLitStonesAndTheBeamsFromTheSlots) {
    enter(RuneRing::kName, {{stoneSlot(2), true}, {stoneSlot(11), true}});
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(alphaOf(glow(n)), (n == 2 || n == 11) ? 1 : 0) << n;
    EXPECT_EQ(alphaOf("closeup_runes_beams"), 0);

    // Only the solved slot is seeded here, without stones 5, 8, 9 and 12, which shows that the
    // beams follow that slot and not the lit set.
    enter(RuneRing::kName, {{slot::runesSolved, true}});
    EXPECT_EQ(alphaOf("closeup_runes_beams"), 1);
}

TEST_F(WxRunes, TheFourRightStonesInAnyOrderSolveOnTheLastFade) {
    const std::vector<std::vector<int>> orders = {{5, 8, 9, 12}, {12, 9, 8, 5}, {9, 5, 12, 8}};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::PrintToString(order));
        resetSlots();
        // The previous order's solve unlocked page 4 and retired the hint. Unless both are put
        // back, expectSolved(false) would fail after the next order's first stone.
        wxs().unlockedJournalPages.clear();
        for (auto& h : wxs().removedHints) h = 1;
        enter(RuneRing::kName);
        const int clicks = plays("sfx_click"), ancients = plays("sfx_ancient");
        for (size_t i = 0; i < order.size(); ++i) {
            tapStone(order[i]);
            EXPECT_EQ(alphaOf(glow(order[i])), 1);
            EXPECT_EQ(savedSlot(stoneSlot(order[i])), "true");
            // Runs after the first, second and third stones, so a solve on an incomplete set is
            // caught at the stone that caused it.
            if (i + 1 < order.size()) expectSolved(false);
        }
        expectSolved(true);
        EXPECT_EQ(savedSlot(slot::runesSolved), "true");
        EXPECT_EQ(plays("sfx_click"), clicks + 4);
        EXPECT_EQ(plays("sfx_ancient"), ancients + 1);
        EXPECT_EQ(sh->state.busy, 0);
    }
}

TEST_F(WxRunes, TheNoteComesOnlyAfterTheBeamsHaveRisen) {
    // Three of the four stones are already lit, so a single tap completes the set.
    enter(RuneRing::kName, {{stoneSlot(5), true}, {stoneSlot(8), true}, {stoneSlot(9), true}});
    // tapStone() would settle and run past the moment under test, so the tap is made directly and
    // the clock stepped by hand.
    tapAt(RuneRing::kLayout[11].hitX, RuneRing::kLayout[11].hitY);
    // Just past the stone's fade the ring already counts as solved, but input is still held and
    // the page is not yet noted.
    stepMs(RuneRing::kFadeMs + 50);
    EXPECT_TRUE(slotTrue(slot::runesSolved));
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_FALSE(pageUnlocked("page4"));
    stepMs(RuneRing::kBeamsMs);
    EXPECT_TRUE(pageUnlocked("page4"));
    settle();
    EXPECT_EQ(sh->state.busy, 0);
}

// The lit set has to match exactly: 3, 5, 8, 9 and 12 together don't solve. Putting out stone 3
// leaves the right four, so the solve comes from a stone going dark.
TEST_F(WxRunes, AFifthLitStoneBlocksTheSolveUntilItIsPutOut) {
    enter(RuneRing::kName, {{stoneSlot(3), true}});
    for (int n : {5, 8, 9, 12}) tapStone(n);
    expectSolved(false);
    tapStone(3);
    EXPECT_FALSE(slotTrue(stoneSlot(3)));
    EXPECT_EQ(alphaOf(glow(3)), 0);
    expectSolved(true);
}

TEST_F(WxRunes, TheRightSetOnEntryIsNotTestedUntilAToggle) {
    enter(RuneRing::kName, {{stoneSlot(5), true}, {stoneSlot(8), true}, {stoneSlot(9), true}, {stoneSlot(12), true}});
    // Two seconds give a test made on entry time to show itself before the ring is checked as
    // unsolved.
    stepMs(2000);
    expectSolved(false);
    // Lit and put out again: the test runs after each fade.
    tapStone(1);
    expectSolved(false);
    tapStone(1);
    expectSolved(true);
}

TEST_F(WxRunes, TheLitSetIsSavedOnEveryToggleAndRebuiltOnReturn) {
    enter(RuneRing::kName);
    tapStone(7);
    tapStone(2);
    tapStone(2);
    EXPECT_EQ(savedSlot(stoneSlot(7)), "true");
    // Stone 2 was lit and put out again, so its saved value has to have been written back to
    // false.
    EXPECT_EQ(savedSlot(stoneSlot(2)), "false");
    enter(RuneRing::kName);
    EXPECT_EQ(alphaOf(glow(7)), 1);
    EXPECT_EQ(alphaOf(glow(2)), 0);
}

TEST_F(WxRunes, ATapDuringAFadeIsIgnored) {
    enter(RuneRing::kName);
    const int clicks = plays("sfx_click");
    tapAt(RuneRing::kLayout[3].hitX, RuneRing::kLayout[3].hitY);
    EXPECT_GT(sh->state.busy, 0);
    // Had this second tap counted, stone 4 would end up dark and the click count would rise by
    // two.
    tapAt(RuneRing::kLayout[3].hitX, RuneRing::kLayout[3].hitY);
    settle();
    EXPECT_TRUE(slotTrue(stoneSlot(4)));
    EXPECT_EQ(alphaOf(glow(4)), 1);
    EXPECT_EQ(plays("sfx_click"), clicks + 1);
}

// The hit areas are tilted rectangles: stone 6's lies on its side (106 by 182 turned 90).
TEST_F(WxRunes, HitAreasFollowTheirRotation) {
    struct Case {
        double x, y;
        int stone;  // 0: no stone answers
    };
    // Stone 6 is centred on (464, 544). Turned, it reaches 91 sideways and 53 up and down, so 80
    // to the right is inside and 60 below is outside. Unturned, with 53 and 91, both answers would
    // be reversed.
    const Case cases[] = {
        {464 + 80, 544, 6},  // inside only because the area is turned
        {464, 544 + 60, 0},  // beyond the turned area's half height
        {610, 120, 1},
        {472 - 80, 70, 12},  // along stone 12's turned length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        resetSlots();
        enter(RuneRing::kName);
        tapAt(c.x, c.y);
        settle();
        // All twelve stones are compared, so a tap that lights a neighbour too fails. With c.stone
        // at 0 no n matches, and every slot has to be false.
        for (int n = 1; n <= 12; ++n) EXPECT_EQ(slotTrue(stoneSlot(n)), n == c.stone) << n;
    }
}

TEST_F(WxRunes, OnlyTheTopmostAreaUnderTheFingerToggles) {
    // Stones 6 and 7 overlap at (380, 516); stone 7 was created later and lies on top.
    enter(RuneRing::kName);
    tapAt(380, 516);
    settle();
    EXPECT_TRUE(slotTrue(stoneSlot(7)));
    EXPECT_FALSE(slotTrue(stoneSlot(6)));
}

TEST_F(WxRunes, TheSolvedRingIsFrozenAndTheBeamsDescribeThemselves) {
    enter(RuneRing::kName, {{slot::runesSolved, true}, {stoneSlot(5), true}});
    const int clicks = plays("sfx_click");
    // Stone 5 is lit and stone 1 dark, so the two taps show that a solved ring lets stones neither
    // go out nor light up.
    tapStone(5);
    tapStone(1);
    EXPECT_TRUE(slotTrue(stoneSlot(5)));
    EXPECT_FALSE(slotTrue(stoneSlot(1)));
    EXPECT_EQ(plays("sfx_click"), clicks);
    tapAt(446, 390);
    EXPECT_EQ(banner(), row(111));
}

TEST_F(WxRunes, TheHiddenBeamsSayNothing) {
    enter(RuneRing::kName);
    // The same point gives row 111 once the ring is solved, so the silence here comes from the
    // beams' state and not from a missed tap.
    tapAt(446, 390);
    EXPECT_EQ(banner(), "");
}

TEST_F(WxRunes, ReturningToTheSolvedRingDoesNotReplayTheNote) {
    enter(RuneRing::kName, {{stoneSlot(5), true}, {stoneSlot(8), true}, {stoneSlot(9), true}});
    tapStone(12);
    ASSERT_TRUE(pageUnlocked("page4"));
    // Read after tapStone() has settled, so the first note's sound is already in the baseline.
    const int entries = plays("sfx_journalentry");
    enter(RuneRing::kName);
    stepMs(2000);
    EXPECT_EQ(plays("sfx_journalentry"), entries);
    // Counting the entries catches a page added twice even when no second sound was played.
    EXPECT_EQ(std::count(wxs().unlockedJournalPages.begin(), wxs().unlockedJournalPages.end(), "page4"), 1);
}

}  // namespace
