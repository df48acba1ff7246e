// The mantel falcons, tapped through the real hit test: the eight stops and their five views,
// the empty third place and the carved falcon, the code with its drawing gate, the entry test
// that acts only for a close-up still shown, the sliding panel and the fuse behind it.
#include <algorithm>
#include <string>
#include <vector>

#include "core/display.h"
#include "games/wx/closeup_falcons.h"
#include "wx_scene_fixture.h"

namespace {

using wx::Falcons;
namespace slot = wx::slot;
namespace item = wx::item;
namespace hint = wx::hint;

constexpr double kFuseX = 480, kFuseY = 424;

class WxFalcons : public wxtest::WxSceneTest {
protected:
    void SetUp() override {
        WxSceneTest::SetUp();
        knowSounds({"sfx_birdturn", "sfx_birddoor", "sfx_tokenslot"});
        resetSlots();
    }
    static int turnSlot(int f) { return slot::falcon1Turn + f - 1; }
    std::string falconName(int f) { return "closeup_falcons_falcon" + std::to_string(f); }
    int frameOf(int f) {
        auto* s = dynamic_cast<eng::Sprite*>(obj(falconName(f)));
        return s ? s->sheetFrame() : -1;
    }
    void tapFalcon(int f, int times = 1) {
        for (int i = 0; i < times; ++i)
            tapAt(Falcons::kFalconX[static_cast<size_t>(f - 1)], Falcons::kFalconY);
    }
    void seeDrawing() { wxs().removedHints[hint::falconCode - 1] = 0; }
    // All four placed, the drawing seen, falcons 1, 2 and 4 on the code and falcon 3 `taps`
    // short of frame 1 (slot 5 shows frame 1 at build).
    std::vector<std::pair<int, shell::Value>> codeSet(int thirdTapsShort = 0) {
        seeDrawing();
        return {{slot::thirdFalconPlaced, true},
                {turnSlot(1), 0},  // stop 7 shown: frame 4
                {turnSlot(2), 3},  // stop 2: frame 3
                {turnSlot(3), (5 - thirdTapsShort + 8) % 8},
                {turnSlot(4), 4}};  // stop 3: frame 2
    }
    bool opened() { return slotTrue(slot::falconsSolved); }
};

TEST_F(WxFalcons, EachFalconShowsTheStopBeforeItsSlot) {
    const int frameForSlot[8] = {4, 5, 4, 3, 2, 1, 2, 3};  // slot s shows stop (s + 7) mod 8
    for (int s = 0; s < 8; ++s) {
        enter(Falcons::kName, {{turnSlot(1), s}, {turnSlot(4), s}});
        EXPECT_EQ(frameOf(1), frameForSlot[s]) << s;
        EXPECT_EQ(frameOf(4), frameForSlot[s]) << s;
    }
    resetSlots();
    enter(Falcons::kName);
    for (int f = 1; f <= 4; ++f) EXPECT_EQ(frameOf(f), 3) << f;
}

TEST_F(WxFalcons, ATapShowsItsStopAndEightTapsComeBackRound) {
    enter(Falcons::kName, {{turnSlot(2), 0}});
    const int start = frameOf(2);
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        tapFalcon(2);
        seen.push_back(frameOf(2));
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 1, 2, 3, 4}));
    EXPECT_EQ(frameOf(2), start);
    EXPECT_EQ(slotNum(turnSlot(2)), 0);
    EXPECT_EQ(savedSlot(turnSlot(2)), "0");
    EXPECT_EQ(plays("sfx_birdturn"), 8);
}

TEST_F(WxFalcons, TheEmptyThirdPlaceAnswersTheSelectedItem) {
    struct Case {
        int selected;  // 0: nothing
        int message;   // -1: a stock refusal
        bool placed;
    };
    const Case cases[] = {
        {0, 76, false},
        {item::carvedFalcon, 77, true},
        {item::matches, -1, false},
        {item::silverKey, -1, false},  // no lock here: a house key is refused like anything else
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        resetSlots();
        for (auto& h : wxs().removedHints) h = 1;
        if (c.selected) give(c.selected);
        enter(Falcons::kName);
        EXPECT_EQ(alphaOf(falconName(3)), 0);
        const int tokens = plays("sfx_tokenslot");
        select(c.selected);
        tapFalcon(3);
        if (c.message < 0) {
            EXPECT_TRUE(isStock(banner())) << banner();
        } else {
            EXPECT_EQ(banner(), row(c.message));
        }
        EXPECT_EQ(slotTrue(slot::thirdFalconPlaced), c.placed);
        EXPECT_EQ(alphaOf(falconName(3)), c.placed ? 1 : 0);
        EXPECT_EQ(hintOpen(hint::placeFalcon), c.placed ? 0 : 1);
        EXPECT_EQ(plays("sfx_tokenslot"), tokens + (c.placed ? 1 : 0));
        EXPECT_EQ(slotNum(turnSlot(3)), 7);  // placing is not a turn
        if (c.placed) {
            EXPECT_FALSE(has(item::carvedFalcon));
            EXPECT_EQ(savedSlot(slot::thirdFalconPlaced), "true");
            const auto inv = savedInventory();
            EXPECT_EQ(std::count(inv.begin(), inv.end(), wxs().invname(item::carvedFalcon)), 0);
            EXPECT_EQ(frameOf(3), 3);
        } else if (c.selected) {
            EXPECT_TRUE(has(c.selected));
        }
    }
}

TEST_F(WxFalcons, PlacingTheFalconOnTheCodeDoesNotOpenThePanel) {
    auto slots = codeSet();
    slots[0].second = false;  // the third place still empty
    give(item::carvedFalcon);
    enter(Falcons::kName, slots);
    stepMs(1100);  // past the entry test
    select(item::carvedFalcon);
    tapFalcon(3);
    ASSERT_TRUE(slotTrue(slot::thirdFalconPlaced));
    EXPECT_EQ(frameOf(3), 1);
    stepMs(2000);
    EXPECT_FALSE(opened());
}

TEST_F(WxFalcons, TwelveTapsFromTheResetOpenTheCompartment) {
    seeDrawing();
    enter(Falcons::kName, {{slot::thirdFalconPlaced, true}});
    stepMs(1100);
    const std::pair<int, int> taps[] = {{1, 1}, {3, 6}, {4, 5}};
    int done = 0;
    for (const auto& [f, n] : taps)
        for (int i = 0; i < n; ++i) {
            EXPECT_FALSE(opened()) << "after " << done << " taps";
            tapFalcon(f);
            ++done;
        }
    EXPECT_EQ((std::vector<int>{frameOf(1), frameOf(2), frameOf(3), frameOf(4)}), (std::vector<int>{4, 3, 1, 2}));
    ASSERT_TRUE(opened());
    EXPECT_EQ(savedSlot(slot::falconsSolved), "true");
    EXPECT_EQ(hintOpen(hint::turnFalcons), 0);
    EXPECT_GT(sh->state.busy, 0);
}

TEST_F(WxFalcons, ThePanelSlidesAwayAfterItsWaitWhileEveryTapIsIgnored) {
    enter(Falcons::kName, codeSet(1));
    stepMs(1100);
    tapFalcon(3);
    ASSERT_TRUE(opened());
    eng::DisplayObject* panel = obj("closeup_falcons_panel");
    ASSERT_NE(panel, nullptr);
    const double turn1 = slotNum(turnSlot(1));

    // The solving tap's own frames have run some 17 ms of the 200 ms wait.
    stepMs(150);
    EXPECT_EQ(plays("sfx_birddoor"), 0);
    tapFalcon(1);
    EXPECT_EQ(plays("sfx_birddoor"), 1);
    EXPECT_EQ(panel->y, 410);  // the slide's own delay
    stepMs(284);  // some 500 ms in: the slide has begun
    tapFalcon(1);
    stepMs(400);  // some halfway through the slide
    EXPECT_GT(panel->y, 410 + (Falcons::kPanelOpenY - 410) * 0.7);  // eased out: well past halfway
    EXPECT_LT(panel->y, Falcons::kPanelOpenY);
    EXPECT_GT(sh->state.busy, 0);
    tapFalcon(1);
    settle();
    EXPECT_EQ(panel->y, Falcons::kPanelOpenY);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(slotNum(turnSlot(1)), turn1);
    EXPECT_EQ(frameOf(1), 4);
    // Open: the falcons no longer turn.
    tapFalcon(1);
    EXPECT_EQ(slotNum(turnSlot(1)), turn1);
}

TEST_F(WxFalcons, TheCodeWaitsForTheDrawingAndThenOpensOneSecondAfterEntry) {
    auto slots = codeSet(1);
    wxs().removedHints[hint::falconCode - 1] = 1;
    enter(Falcons::kName, slots);
    tapFalcon(3);
    stepMs(2000);
    EXPECT_EQ(frameOf(3), 1);
    EXPECT_FALSE(opened());
    EXPECT_EQ(banner(), "");

    seeDrawing();
    enter(Falcons::kName, {}, false);
    stepMs(900);
    EXPECT_FALSE(opened());
    stepMs(200);
    EXPECT_TRUE(opened());
    settle();
    EXPECT_EQ(obj("closeup_falcons_panel")->y, Falcons::kPanelOpenY);
}

TEST_F(WxFalcons, TheEntryTestNeverActsForACloseUpThatWasLeft) {
    for (bool byBackButton : {true, false}) {
        SCOPED_TRACE(byBackButton);
        resetSlots();
        enter(Falcons::kName, codeSet(), false);
        stepMs(850);  // the back button has just faded in; the test is 150 ms away
        if (byBackButton) {
            ASSERT_TRUE(harness->tapName("hud_back")) << harness->error();
        } else {
            sh->changeScene("elsewhere", "fade");
        }
        stepMs(2000);
        settle();
        EXPECT_NE(sh->scenarch.currentName(), Falcons::kName);
        EXPECT_FALSE(opened());
        EXPECT_EQ(hintOpen(hint::turnFalcons), 1);
        EXPECT_EQ(sh->state.busy, 0);
    }
}

TEST_F(WxFalcons, TheFuseIsTakenOnceFromTheOpenCompartment) {
    enter(Falcons::kName, {{slot::falconsSolved, true}, {slot::thirdFalconPlaced, true}});
    EXPECT_EQ(alphaOf("closeup_falcons_panel"), 0);
    EXPECT_EQ(alphaOf("closeup_falcons_fuse"), 1);
    tapAt(kFuseX, kFuseY);
    EXPECT_TRUE(has(item::fuse));
    EXPECT_TRUE(slotTrue(slot::fuseTaken));
    EXPECT_EQ(savedSlot(slot::fuseTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeFuse), 0);
    EXPECT_EQ(banner(), row(78));
    EXPECT_EQ(alphaOf("closeup_falcons_fuse"), 0);
    settle();
    tapAt(kFuseX, kFuseY);
    settle();
    const auto inv = savedInventory();
    EXPECT_EQ(std::count(inv.begin(), inv.end(), wxs().invname(item::fuse)), 1);
    enter(Falcons::kName);
    EXPECT_EQ(alphaOf("closeup_falcons_fuse"), 0);
}

TEST_F(WxFalcons, TheClosedPanelKeepsTheFuse) {
    enter(Falcons::kName);
    tapAt(kFuseX, kFuseY);
    EXPECT_FALSE(has(item::fuse));
    EXPECT_FALSE(slotTrue(slot::fuseTaken));
    EXPECT_EQ(hintOpen(hint::takeFuse), 1);
}

}  // namespace
