// The cuckoo clock's hands, dragged by their knobs through the real hit test: the track and its
// limits, the hand angles from the knobs' heights, the two windows and their edges, the rune
// gate, the grab offset and the state kept across a visit.
#include <cmath>
#include <string>
#include <vector>

#include "games/wx/closeup_clock.h"
#include "wx_scene_fixture.h"

namespace {

using wx::ClockHands;
namespace slot = wx::slot;

constexpr double kCX = ClockHands::kCentreX, kCY = ClockHands::kCentreY, kR = ClockHands::kTrackRadius;

// A point on the ray from the clock centre through the track point of height y on one side,
// beyond the track so that a pixel of rounding hardly turns the direction.
eng::Vec2 alongRay(double y, bool left, double reach = 1.6) {
    const double dy = y - kCY, dx = std::sqrt(kR * kR - dy * dy) * (left ? -1 : 1);
    return {kCX + dx * reach, kCY + dy * reach};
}
// The track point itself.
eng::Vec2 onTrack(double y, bool left) { return alongRay(y, left, 1); }

class WxClock : public wxtest::WxSceneTest {
protected:
    void SetUp() override {
        WxSceneTest::SetUp();
        knowSounds({"sfx_tokenslot"});
        resetSlots();
        if (!sh->registry.has("closeup_cuckoo")) standIns({"closeup_cuckoo"});
    }
    // Slots that put a knob on the track at whole height y.
    static std::vector<std::pair<int, shell::Value>> knobAt(bool hour, int y) {
        const eng::Vec2 p = onTrack(y + 0.5, hour);
        if (hour) return {{slot::hourKnobX, std::floor(p.x)}, {slot::hourKnobY, y}};
        return {{slot::minuteKnobX, std::floor(p.x)}, {slot::minuteKnobY, y}};
    }
    eng::Vec2 knob(bool hour) {
        eng::DisplayObject* o = obj(hour ? "closeup_clock_hourknob" : "closeup_clock_minuteknob");
        return o ? eng::Vec2{o->x, o->y} : eng::Vec2{-1, -1};
    }
    double hand(bool hour) {
        eng::DisplayObject* o = obj(hour ? "closeup_clock_hourhand" : "closeup_clock_minutehand");
        return o ? o->rotation : -999;
    }
    // Grabs a knob `grab` away from its centre and moves the finger once to `to`.
    void moveKnob(bool hour, eng::Vec2 to, eng::Vec2 grab = {0, 0}) {
        const eng::Vec2 k = knob(hour);
        touchAt(eng::TouchPhase::Began, k.x + grab.x, k.y + grab.y);
        step();
        touchAt(eng::TouchPhase::Moved, to.x, to.y);
        step();
        touchAt(eng::TouchPhase::Ended, to.x, to.y);
        step();
    }
    // Moves a knob to whole height y by the finger's direction alone.
    void setKnob(bool hour, int y) { moveKnob(hour, alongRay(y + 0.5, hour)); }
    void enterLit(std::vector<std::pair<int, shell::Value>> slots = {}) {
        slots.push_back({slot::runesSolved, true});
        enter(ClockHands::kName, slots);
    }
};

TEST_F(WxClock, TheResetKnobsAndHandsAreOutOfBothWindows) {
    enter(ClockHands::kName);
    EXPECT_EQ(knob(true).x, 198);
    EXPECT_EQ(knob(true).y, 126);
    EXPECT_EQ(knob(false).x, 758);
    EXPECT_EQ(knob(false).y, 394);
    EXPECT_NEAR(hand(true), -32.3, 0.05);
    EXPECT_NEAR(hand(false), 209.5, 0.05);
}

TEST_F(WxClock, HandAngleFollowsTheRoundedDownHeight) {
    EXPECT_DOUBLE_EQ(ClockHands::handAngle(62), -90);
    EXPECT_DOUBLE_EQ(ClockHands::handAngle(460), 269);
    EXPECT_DOUBLE_EQ(ClockHands::handAngle(322.9), ClockHands::handAngle(322));
}

// The windows are open at both ends: 144 < hour < 158 and 55 < minute < 65.
TEST_F(WxClock, EachWindowSolvesOnlyStrictlyInside) {
    struct Case {
        bool hour;
        int y;
        bool solves;
    };
    const Case cases[] = {
        {true, 321, false}, {true, 322, true},  {true, 336, true},  {true, 337, false},
        {false, 222, false}, {false, 223, true}, {false, 233, true}, {false, 234, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.hour ? "hour " : "minute ") << c.y);
        resetSlots();
        // The other hand waits well inside its window.
        enterLit(c.hour ? knobAt(false, 228) : knobAt(true, 330));
        setKnob(c.hour, c.y);
        EXPECT_EQ(slotNum(c.hour ? slot::hourKnobY : slot::minuteKnobY), c.y);
        EXPECT_EQ(slotTrue(slot::clockSolved), c.solves);
        EXPECT_EQ(sh->state.busy > 0, c.solves);
        settle();
    }
}

TEST_F(WxClock, SettingBothHandsOpensTheClockAndSlidesUpToTheCuckoo) {
    enterLit();
    const int clicks = plays("sfx_click");
    const eng::Vec2 h = knob(true), ht = onTrack(330.5, true);
    dragAt(h.x, h.y, ht.x, ht.y);
    EXPECT_EQ(plays("sfx_tokenslot"), 1);
    EXPECT_FALSE(slotTrue(slot::clockSolved));
    setKnob(false, 228);
    ASSERT_TRUE(slotTrue(slot::clockSolved));
    EXPECT_EQ(hintOpen(wx::hint::setClock), 0);
    EXPECT_EQ(plays("sfx_click"), clicks + 1);
    EXPECT_EQ(savedSlot(slot::clockSolved), "true");
    EXPECT_GT(sh->state.busy, 0);

    // During the wait the knobs are dead and the scene stays.
    const eng::Vec2 before = knob(true);
    touchAt(eng::TouchPhase::Began, before.x, before.y);
    touchAt(eng::TouchPhase::Moved, 100, 300);
    touchAt(eng::TouchPhase::Ended, 100, 300);
    EXPECT_EQ(knob(true).x, before.x);
    EXPECT_EQ(knob(true).y, before.y);

    // The change starts once the wait is over, with the new scene placed above the stage.
    int frames = 0;
    while (frames < 60 && sh->scenarch.nextView()->numChildren() == 0) {
        step();
        ++frames;
    }
    EXPECT_NEAR(frames * eng::Engine::kFrameMs, ClockHands::kSolveDelayMs - eng::Engine::kFrameMs, 34);
    const std::string effect = effectUnderWay();
    EXPECT_EQ(effect, "slideUp");
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_cuckoo");
    for (int s : {slot::hourKnobX, slot::hourKnobY, slot::minuteKnobX, slot::minuteKnobY})
        EXPECT_EQ(savedSlot(s), shell::formatNumber(slotNum(s))) << s;
}

TEST_F(WxClock, WithTheRingUnlitAnySettingDoesNothing) {
    enter(ClockHands::kName);
    setKnob(true, 330);
    setKnob(false, 228);
    EXPECT_FALSE(slotTrue(slot::clockSolved));
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(hintOpen(wx::hint::setClock), 1);
}

TEST_F(WxClock, HandsLeftInTheWindowsCountOnlyAfterTheNextMove) {
    auto slots = knobAt(true, 330);
    for (auto& s : knobAt(false, 228)) slots.push_back(s);
    enterLit(slots);
    stepMs(2000);
    EXPECT_FALSE(slotTrue(slot::clockSolved));
    setKnob(false, 230);
    EXPECT_TRUE(slotTrue(slot::clockSolved));
}

// Only the height counts: past the side limit the knob runs along the straight line.
TEST_F(WxClock, KnobsKeepToTheirSideAndHeightLimits) {
    struct Case {
        bool hour;
        eng::Vec2 finger;
        double x;  // where the knob stops; < 0: on the circle
        double y;
    };
    const double hourY = kCY + kR * std::sin(std::atan2(400 - kCY, 900 - kCX));
    const double minuteY = kCY + kR * std::sin(std::atan2(100 - kCY, 100 - kCX));
    const Case cases[] = {
        {true, {900, 400}, 240, hourY},
        {false, {100, 100}, 716, minuteY},
        // Beyond the limits as far as the screen goes.
        {true, {200, 5}, -1, 62},
        {false, {800, 635}, -1, 460},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
        resetSlots();
        enter(ClockHands::kName);
        moveKnob(c.hour, c.finger);
        const eng::Vec2 k = knob(c.hour);
        if (c.x >= 0) {
            EXPECT_NEAR(k.x, c.x, 1e-9);
        }
        EXPECT_NEAR(k.y, c.y, 0.6);
        EXPECT_EQ(slotNum(c.hour ? slot::hourKnobY : slot::minuteKnobY), std::floor(k.y));
        EXPECT_EQ(slotNum(c.hour ? slot::hourKnobX : slot::minuteKnobX), std::floor(k.x));
        EXPECT_DOUBLE_EQ(hand(c.hour), ClockHands::handAngle(k.y));
    }
}

TEST_F(WxClock, AnOffCentreGrabHoldsItsOffsetForTheWholeDrag) {
    enter(ClockHands::kName);
    const eng::Vec2 grab{12, 30};
    const eng::Vec2 target = alongRay(300.5, true);
    moveKnob(true, {target.x + grab.x, target.y + grab.y}, grab);
    EXPECT_EQ(slotNum(slot::hourKnobY), 300);
}

TEST_F(WxClock, TheBackButtonKeepsTheNewPositionsForTheNextVisit) {
    enter(ClockHands::kName);
    setKnob(true, 300);
    setKnob(false, 250);
    // Moves write the slots only; leaving writes the file.
    EXPECT_EQ(savedSlot(slot::hourKnobY), shell::formatNumber(126));
    stepMs(900);  // the back button fades in
    ASSERT_TRUE(harness->tapName("hud_back")) << harness->error();
    settle();
    EXPECT_NE(sh->scenarch.currentName(), ClockHands::kName);
    EXPECT_EQ(savedSlot(slot::hourKnobY), "300");
    EXPECT_EQ(savedSlot(slot::minuteKnobY), "250");
    enter(ClockHands::kName);
    EXPECT_EQ(knob(true).y, 300);
    EXPECT_EQ(knob(false).y, 250);
    EXPECT_DOUBLE_EQ(hand(true), ClockHands::handAngle(300));
}

TEST_F(WxClock, ACancelledDragGivesTheFocusBack) {
    enter(ClockHands::kName);
    const eng::Vec2 k = knob(true);
    touchAt(eng::TouchPhase::Began, k.x, k.y);
    touchAt(eng::TouchPhase::Moved, 150, 200);
    touchAt(eng::TouchPhase::Ended, 150, 200, true);
    step();
    EXPECT_EQ(engine->touch().focus(0), nullptr);
}

}  // namespace
