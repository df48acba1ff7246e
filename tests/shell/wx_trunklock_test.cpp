// The trunk lid on a started shell, tapped through the real hit test: the tiles drawn from their
// turns, a quarter turn per tap that is saved at once, the solve from the reset turns in the
// fewest taps and the inlay's slide under a busy hold, the open inlay on a later visit, and the
// notch with nothing, a wrong item and the butterfly that opens the trunk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/wx/closeup_trunklock.h"
#include "wx_scene_fixture.h"

namespace {

using wxtest::WxSceneTest;
using wx::TrunkLock;
namespace slot = wx::slot;
namespace item = wx::item;

constexpr double kNotchX = 470, kNotchY = 234;  // on the butterfly, over tile 7

class WxTrunkLock : public WxSceneTest {
protected:
    void SetUp() override {
        WxSceneTest::SetUp();
        knowSounds({"sfx_inlay", "sfx_butterfly", "sfx_trunk"});
        resetSlots();
    }
    static std::string tileName(int n) { return "closeup_trunklock_tile" + std::to_string(n); }
    static std::string stripName(int k) { return "closeup_trunklock_inlay" + std::to_string(k); }
    void tapTile(int n) {
        const eng::Vec2 c = TrunkLock::tileCentre(n);
        tapAt(c.x, c.y);
    }
    int turns(int n) { return static_cast<int>(slotNum(slot::trunkTile1 + n - 1)); }
    // Opens the inlay from the reset turns; returns the taps it took.
    int solve() {
        int taps = 0;
        for (int n = 1; n <= TrunkLock::kTiles; ++n)
            while (turns(n) != 0 && taps < 100) {
                tapTile(n);
                ++taps;
            }
        return taps;
    }
    testing::AssertionResult shows(int r) {
        const std::string b = banner();
        const bool ok = r == 0 ? b.empty() : r < 0 ? isStock(b) : b == row(r);
        if (ok) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "banner \"" << b << "\", wanted row " << r;
    }
};

TEST_F(WxTrunkLock, TilesAreLaidOutAndTurnedFromTheirSlots) {
    enter("closeup_trunklock");
    const int reset[] = {2, 3, 1, 2, 1, 0, 1, 2, 1, 3, 1, 2, 1, 0, 1, 3};
    const std::vector<std::pair<int, eng::Vec2>> corners = {
        {1, {240, 400}}, {4, {720, 400}}, {5, {80, 240}}, {10, {880, 240}}, {11, {80, 80}}, {16, {880, 80}}};
    for (const auto& [n, c] : corners) {
        EXPECT_EQ(obj(tileName(n))->x, c.x) << n;
        EXPECT_EQ(obj(tileName(n))->y, c.y) << n;
    }
    for (int n = 1; n <= TrunkLock::kTiles; ++n) {
        EXPECT_EQ(obj(tileName(n))->rotation, 90.0 * reset[n - 1]) << n;
        EXPECT_EQ(alphaOf(tileName(n)), 1);
    }
    EXPECT_EQ(alphaOf("closeup_trunklock_bevels"), 1);
    EXPECT_EQ(alphaOf("closeup_trunklock_plate"), 0);
    EXPECT_EQ(alphaOf("closeup_trunklock_butterfly"), 0);
    for (int k = 1; k <= TrunkLock::kStrips; ++k) EXPECT_EQ(alphaOf(stripName(k)), 0) << k;
}

TEST_F(WxTrunkLock, EachTapTurnsATileAQuarterAndSavesIt) {
    enter("closeup_trunklock");
    const int start = turns(1);  // 2
    for (int tap = 1; tap <= 4; ++tap) {
        tapTile(1);
        const int want = (start + tap) % 4;
        EXPECT_EQ(turns(1), want);
        EXPECT_EQ(savedSlot(slot::trunkTile1), std::to_string(want));
        EXPECT_EQ(obj(tileName(1))->rotation, 90.0 * want);
        EXPECT_EQ(plays("sfx_click"), tap);
    }
    EXPECT_EQ(sh->state.busy, 0);  // a turn holds nothing
    // The empty cell left of the bottom row and a tap on the frame below it turn nothing.
    tapAt(80, 400);
    tapAt(480, 520);
    EXPECT_EQ(plays("sfx_click"), 4);

    // The turn outlives the visit.
    tapTile(9);
    sh->changeScene("elsewhere");
    settle();
    enter("closeup_trunklock");
    EXPECT_EQ(obj(tileName(9))->rotation, 180);
}

TEST_F(WxTrunkLock, NotchIsDeafUntilTheInlayOpensAndTheTileBeneathTurns) {
    give(item::jeweledButterfly);
    enter("closeup_trunklock");
    for (int held : {0, item::jeweledButterfly}) {
        SCOPED_TRACE(held);
        const int before = turns(7);
        select(held);
        tapAt(kNotchX, kNotchY);
        EXPECT_EQ(turns(7), (before + 1) % 4);
        EXPECT_TRUE(shows(0));
    }
    EXPECT_TRUE(has(item::jeweledButterfly));
    EXPECT_FALSE(slotTrue(slot::trunkOpen));
}

TEST_F(WxTrunkLock, UprightLidOpensTheInlayInThirtyTwoTaps) {
    enter("closeup_trunklock");
    int taps = 0;
    for (int n = 1; n <= TrunkLock::kTiles && taps < 31; ++n)
        while (turns(n) != 0 && taps < 31) {
            tapTile(n);
            ++taps;
        }
    // One tap short: nothing opens.
    EXPECT_FALSE(slotTrue(slot::trunkTilesSolved));
    EXPECT_EQ(hintOpen(wx::hint::solveTrunkLid), 1);
    EXPECT_EQ(plays("sfx_inlay"), 0);
    taps += solve();
    EXPECT_EQ(taps, 32);

    EXPECT_EQ(hintOpen(wx::hint::solveTrunkLid), 0);
    EXPECT_EQ(savedSlot(slot::trunkTilesSolved), "true");
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(plays("sfx_inlay"), 1);
    EXPECT_EQ(alphaOf("closeup_trunklock_bevels"), 0);
    EXPECT_EQ(alphaOf("closeup_trunklock_plate"), 1);
    for (int k = 1; k <= TrunkLock::kStrips; ++k) EXPECT_EQ(alphaOf(stripName(k)), 1) << k;

    stepMs(1000);
    EXPECT_EQ(plays("sfx_inlay"), 2);
    EXPECT_NEAR(obj(stripName(3))->x, 280, 6);  // halfway from 400 to 160
    EXPECT_NEAR(obj(stripName(4))->x, 680, 6);
    EXPECT_NEAR(obj(stripName(2))->x, 240, 6);  // still waiting
    EXPECT_NEAR(obj(stripName(5))->x, 720, 6);
    // Held: a tile tap and a notch tap are ignored.
    tapTile(1);
    tapAt(kNotchX, kNotchY);
    EXPECT_EQ(plays("sfx_click"), 32);
    EXPECT_TRUE(shows(0));
    stepMs(1000);
    EXPECT_EQ(sh->state.busy, 0);
    for (int k = 1; k <= TrunkLock::kStrips; ++k)
        EXPECT_EQ(obj(stripName(k))->x, TrunkLock::kStripOpenX[static_cast<size_t>(k - 1)]) << k;
    EXPECT_EQ(plays("sfx_inlay"), 2);

    // Now the tiles under the strips are dead and the notch speaks.
    tapTile(7);
    EXPECT_EQ(plays("sfx_click"), 32);
    tapAt(kNotchX, kNotchY);
    EXPECT_TRUE(shows(81));
}

TEST_F(WxTrunkLock, OpenInlayIsDrawnAtOnceOnALaterVisit) {
    enter("closeup_trunklock", {{slot::trunkTilesSolved, true}});
    for (int n = 1; n <= TrunkLock::kTiles; ++n) EXPECT_EQ(obj(tileName(n)), nullptr) << n;
    EXPECT_EQ(alphaOf("closeup_trunklock_bevels"), 0);
    EXPECT_EQ(alphaOf("closeup_trunklock_plate"), 1);
    for (int k = 1; k <= TrunkLock::kStrips; ++k) {
        EXPECT_EQ(alphaOf(stripName(k)), 1);
        EXPECT_EQ(obj(stripName(k))->x, TrunkLock::kStripOpenX[static_cast<size_t>(k - 1)]) << k;
    }
    EXPECT_EQ(plays("sfx_inlay"), 0);
    EXPECT_EQ(sh->state.busy, 0);
}

TEST_F(WxTrunkLock, NotchRefusesAllButTheButterfly) {
    give(item::matches);
    give(item::goldenKey);
    enter("closeup_trunklock", {{slot::trunkTilesSolved, true}});
    struct Case {
        int held, expect;
    };
    for (const Case& c : std::vector<Case>{{0, 81}, {0, 81}, {item::matches, -1}, {item::goldenKey, -1}}) {
        SCOPED_TRACE(c.held);
        select(c.held);
        tapAt(kNotchX, kNotchY);
        EXPECT_TRUE(shows(c.expect));
    }
    EXPECT_EQ(plays("sfx_locked"), 0);
    // A tap beside the notch's picture says nothing.
    select(0);
    sh->changeScene("elsewhere");
    settle();
    enter("closeup_trunklock");
    tapAt(kNotchX + 80, kNotchY);
    EXPECT_TRUE(shows(0));
    EXPECT_FALSE(slotTrue(slot::trunkOpen));
}

TEST_F(WxTrunkLock, ButterflyOpensTheTrunkAndReturnsToTheAttic) {
    give(item::jeweledButterfly);
    enter("closeup_trunklock", {{slot::trunkTilesSolved, true}});
    select(item::jeweledButterfly);
    tapAt(kNotchX, kNotchY);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(hintOpen(wx::hint::placeButterfly), 0);
    EXPECT_EQ(alphaOf("closeup_trunklock_butterfly"), 1);
    EXPECT_EQ(savedSlot(slot::trunkOpen), "true");
    EXPECT_EQ(plays("sfx_butterfly"), 1);
    EXPECT_FALSE(has(item::jeweledButterfly));
    EXPECT_EQ(savedInventory().size(), 1u);
    EXPECT_TRUE(shows(0));

    stepMs(400);
    tapAt(kNotchX, kNotchY);  // held: ignored
    EXPECT_TRUE(shows(0));
    EXPECT_EQ(plays("sfx_trunk"), 0);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_trunklock");
    for (int i = 0; i < 10 && plays("sfx_trunk") == 0; ++i) step();
    EXPECT_EQ(effectUnderWay(), "fade");
    EXPECT_EQ(plays("sfx_trunk"), 1);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "attic");
    EXPECT_EQ(sh->state.busy, 0);
}

}  // namespace
