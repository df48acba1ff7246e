// The basement door's dials on a started shell: turned through the real hit test, each drives
// its neighbours as coupled, lights its own lamp inside its open window, and all three at their
// marks open the door and return to the basement. Nothing of an attempt survives a visit.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "games/wx/closeup_dials.h"
#include "tests/shell/wx_scene_fixture.h"

namespace {

using wxtest::WxSceneTest;
namespace slot = wx::slot;
using Dial = wx::BasementDials::Dial;

constexpr const char* kScene = "closeup_basementdoor";
const char* const kNames[3] = {"left", "middle", "right"};
const eng::Vec2 kCentre[3] = {{170, 178}, {480, 238}, {790, 178}};

class WxDials : public WxSceneTest {
protected:
    void SetUp() override {
        WxSceneTest::SetUp();
        knowSounds({"sfx_butterfly"});
        if (!sh->registry.has("basement")) standIns({"basement"});
        resetSlots();
    }
    double angle(int d) { return obj(std::string(kScene) + "_" + kNames[d])->rotation; }
    double lamp(int d) { return alphaOf(std::string(kScene) + "_lamp_" + kNames[d]); }
    eng::Vec2 at(int d, double deg, double r) {
        const double a = deg * std::numbers::pi / 180;
        return {kCentre[d].x + r * std::cos(a), kCentre[d].y + r * std::sin(a)};
    }
    // Grabs dial d on its face 20 points out in the direction `grabAt`, then sweeps the finger
    // 150 points out through the directions `via`; the dial turns by the sweep.
    void turn(int d, double grabAt, std::vector<double> via, bool cancelled = false) {
        const eng::Vec2 g = at(d, grabAt, 20);
        touchAt(eng::TouchPhase::Began, g.x, g.y);
        eng::Vec2 last = g;
        for (double deg : via) {
            last = at(d, deg, 150);
            touchAt(eng::TouchPhase::Moved, last.x, last.y);
        }
        touchAt(eng::TouchPhase::Ended, last.x, last.y, cancelled);
    }
    // Turns dial d from where it stands to `target` in steps of at most 30 degrees.
    void turnTo(int d, double target) {
        const double from = angle(d);
        double delta = std::fmod(target - from + 540.0, 360.0) - 180.0;
        std::vector<double> via;
        const int steps = static_cast<int>(std::ceil(std::abs(delta) / 30)) + 1;
        for (int i = 1; i <= steps; ++i) via.push_back(from + delta * i / steps);
        turn(d, from, via);
    }
    void expectAngles(double l, double m, double r) {
        EXPECT_NEAR(angle(Dial::Left), l, 1e-6);
        EXPECT_NEAR(angle(Dial::Middle), m, 1e-6);
        EXPECT_NEAR(angle(Dial::Right), r, 1e-6);
    }
};

TEST_F(WxDials, EveryVisitStartsAtZeroNinetyAndOneEightyUnlit) {
    for (int visit = 0; visit < 2; ++visit) {
        enter(kScene);
        expectAngles(0, 90, 180);
        for (int d = 0; d < 3; ++d) EXPECT_EQ(lamp(d), 0) << d;
        turnTo(Dial::Left, 50);
        stepMs(300);
        EXPECT_EQ(lamp(Dial::Left), 1);
    }
}

TEST_F(WxDials, EachDialDrivesOnlyItsNeighbours) {
    struct Case {
        Dial dial;
        double by;
        double l, m, r;
    };
    const Case cases[] = {
        {Dial::Left, 30, 30, 60, 210},    // middle the opposite way, right the same way
        {Dial::Middle, 30, 330, 120, 180}, // left the opposite way; right untouched
        {Dial::Right, 30, 0, 60, 210},    // middle the opposite way; left untouched
        {Dial::Middle, -100, 100, 350, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kNames[c.dial]);
        enter(kScene);
        const double start = angle(c.dial);
        turn(c.dial, start + 45, {start + 45 + c.by / 2, start + 45 + c.by});
        expectAngles(c.l, c.m, c.r);
    }
}

TEST_F(WxDials, TheMarkedTurnsOpenTheDoor) {
    enter(kScene);
    turnTo(Dial::Left, 180);
    expectAngles(180, 270, 0);
    turnTo(Dial::Middle, 40);
    expectAngles(50, 40, 0);
    stepMs(300);
    EXPECT_EQ(lamp(Dial::Left), 1);
    EXPECT_EQ(lamp(Dial::Middle), 0);
    EXPECT_FALSE(slotTrue(slot::finalDoorOpen));

    turnTo(Dial::Right, 130);
    expectAngles(50, 270, 130);
    EXPECT_TRUE(slotTrue(slot::finalDoorOpen));
    EXPECT_EQ(savedSlot(slot::finalDoorOpen), "true");
    EXPECT_EQ(hintOpen(wx::hint::solveDials), 0);
    EXPECT_EQ(plays("sfx_butterfly"), 1);
    for (int d = 0; d < 3; ++d) EXPECT_EQ(lamp(d), 1) << d;  // at once, not faded
    EXPECT_EQ(sh->state.busy, 1);

    // Held: the next turn is ignored, and so is its release.
    turn(Dial::Left, 50, {80, 110});
    expectAngles(50, 270, 130);
    EXPECT_EQ(plays("sfx_butterfly"), 1);
    stepMs(400);
    step();
    EXPECT_EQ(effectUnderWay(), "fade");
    EXPECT_EQ(engine->touch().focus(0), nullptr);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "basement");
}

TEST_F(WxDials, LampsFollowTheirOwnDialInOpenWindows) {
    const std::pair<double, bool> left[] = {{48, false}, {48.01, true}, {50, true}, {51.99, true}, {52, false}};
    for (auto [a, lit] : left) EXPECT_EQ(wx::BasementDials::atMark(Dial::Left, a), lit) << a;
    for (double a : {268.0, 272.0}) EXPECT_FALSE(wx::BasementDials::atMark(Dial::Middle, a)) << a;
    for (double a : {128.0, 132.0}) EXPECT_FALSE(wx::BasementDials::atMark(Dial::Right, a)) << a;
    EXPECT_TRUE(wx::BasementDials::atMark(Dial::Middle, 270));
    EXPECT_TRUE(wx::BasementDials::atMark(Dial::Right, 130));

    enter(kScene);
    // Right to 130 lights its lamp; the middle it drives stands at 40, unlit.
    turnTo(Dial::Right, 130);
    stepMs(100);
    EXPECT_GT(lamp(Dial::Right), 0);
    EXPECT_LT(lamp(Dial::Right), 1);  // fading in over 200 ms
    stepMs(150);
    EXPECT_EQ(lamp(Dial::Right), 1);
    EXPECT_EQ(lamp(Dial::Left), 0);
    EXPECT_EQ(lamp(Dial::Middle), 0);
    // Turned away again, it fades out.
    turnTo(Dial::Right, 140);
    stepMs(250);
    EXPECT_EQ(lamp(Dial::Right), 0);
}

TEST_F(WxDials, TurnsPastZeroWrapAndStillFindTheMark) {
    enter(kScene);
    // Left dial backwards past 0 to 50 (a turn of -310): middle 90 + 310 and right 180 - 310.
    turn(Dial::Left, 0, {-30, -90, -150, -210, -270, -310});
    expectAngles(50, 40, 230);
    for (int d = 0; d < 3; ++d) {
        EXPECT_GE(angle(d), 0);
        EXPECT_LT(angle(d), 360);
    }
    stepMs(250);
    EXPECT_EQ(lamp(Dial::Left), 1);
    // Forwards round more than a full turn, grabbed anywhere.
    turn(Dial::Left, 200, {260, 320, 380, 440, 500, 560, 620, 680, 710});
    EXPECT_NEAR(angle(Dial::Left), std::fmod(50 + 710 - 200, 360.0), 1e-6);
    for (int d = 0; d < 3; ++d) {
        EXPECT_GE(angle(d), 0);
        EXPECT_LT(angle(d), 360);
    }
}

TEST_F(WxDials, ReleaseChecksAndACancelledTouchLetsGo) {
    enter(kScene);
    turn(Dial::Middle, 90, {60, 30}, true);
    EXPECT_EQ(engine->touch().focus(0), nullptr);
    expectAngles(60, 30, 180);
    // Nothing stays focused on the middle dial: the next touch turns the dial it lands on.
    turn(Dial::Right, 180, {200});
    expectAngles(60, 10, 200);
}

}  // namespace
