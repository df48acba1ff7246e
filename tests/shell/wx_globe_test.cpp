// The globe close-up on a started shell: handles dragged through the real hit test swing within
// their end stops and colour the discs; with the poster seen the code returns to the parlour,
// also from the entry test, which never acts once the close-up was left.
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "games/wx/closeup_globe.h"
#include "tests/shell/wx_scene_fixture.h"

namespace {

using wxtest::WxSceneTest;
namespace slot = wx::slot;

constexpr const char* kScene = "closeup_globe";
const eng::Vec2 kPivot[4] = {{194, 142}, {402, 172}, {610, 172}, {818, 142}};
// Slot angles that show the code 3, 5, 6, 1.
const std::vector<std::pair<int, shell::Value>> kCodeSet = {
    {slot::globeHandle1Angle, 275}, {slot::globeHandle2Angle, 290}, {slot::globeHandle3Angle, 295},
    {slot::globeHandle4Angle, 258}};

class WxGlobe : public WxSceneTest {
protected:
    void SetUp() override {
        WxSceneTest::SetUp();
        if (!sh->registry.has("parlour")) standIns({"parlour"});
        resetSlots();
    }
    std::string handle(int n) { return std::string(kScene) + "_handle" + std::to_string(n); }
    int discFrame(int n) {
        auto* s = dynamic_cast<eng::Sprite*>(obj(std::string(kScene) + "_disc" + std::to_string(n)));
        return s ? s->frame() : -1;
    }
    double rotationOf(int n) { return obj(handle(n))->rotation; }
    // The HUD's back button, once its fade-in (800 ms from the entry) has ended.
    void pressBack() {
        eng::DisplayObject* back = hud().backBtn;
        for (int i = 0; i < 120 && back->alpha != 1; ++i) step();
        ASSERT_TRUE(harness->tapName("hud_back")) << harness->error();
    }
    // Grabs handle n just below its pivot, moves the finger through the points, lets go.
    void swing(int n, std::vector<eng::Vec2> fingers, bool cancelled = false) {
        const eng::Vec2 p = kPivot[n - 1];
        const double a = (rotationOf(n) - 180) * std::numbers::pi / 180;
        const double gx = p.x + 30 * std::cos(a), gy = p.y + 30 * std::sin(a);
        touchAt(eng::TouchPhase::Began, gx, gy);
        eng::Vec2 last{gx, gy};
        for (const eng::Vec2& f : fingers) {
            touchAt(eng::TouchPhase::Moved, f.x, f.y);
            last = f;
        }
        touchAt(eng::TouchPhase::Ended, last.x, last.y, cancelled);
    }
    // The finger that sets handle n to the middle of whole degree `angle`.
    eng::Vec2 fingerFor(int n, double angle) {
        const eng::Vec2 p = kPivot[n - 1];
        const double a = (angle + 0.5 - 180) * std::numbers::pi / 180;
        return {p.x + 200 * std::cos(a), p.y + 200 * std::sin(a)};
    }
    // From the reset angles to the code: 275, 290, the end stop 295 and 258.
    void setCode() {
        swing(1, {fingerFor(1, 275)});
        swing(2, {fingerFor(2, 290)});
        swing(3, {{kPivot[2].x - 150, kPivot[2].y + 101}});
        swing(4, {fingerFor(4, 258)});
    }
};

TEST_F(WxGlobe, DiscFramesFollowTheAnglesFromSlots) {
    enter(kScene);
    const int resetRotation[4] = {289, 280, 274, 266}, resetFrame[4] = {5, 4, 3, 2};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(rotationOf(n), resetRotation[n - 1]) << n;
        EXPECT_EQ(discFrame(n), resetFrame[n - 1]) << n;
    }
    const std::pair<int, int> boundaries[] = {{255, 1}, {262, 1}, {263, 2}, {270, 2}, {271, 3}, {278, 3},
                                              {279, 4}, {286, 4}, {287, 5}, {294, 5}, {295, 6}};
    for (auto [angle, frame] : boundaries) {
        enter(kScene, {{slot::globeHandle2Angle, angle}});
        EXPECT_EQ(discFrame(2), frame) << angle;
        EXPECT_EQ(rotationOf(2), angle);
    }
}

TEST_F(WxGlobe, FingerBelowThePivotSetsTheClampedAngle) {
    enter(kScene);
    const eng::Vec2 p = kPivot[1];
    struct Case {
        double dx, dy;
        int angle;
    };
    const Case cases[] = {
        {0, 150, 270},     // straight below
        {-50, 150, 288},   // to the left swings toward 295
        {20, 150, 262},    // a little right
        {150, 101, 255},   // far right: the end stop
        {-150, 101, 295},  // far left: the other end stop
    };
    for (const Case& c : cases) {
        swing(2, {{p.x + c.dx, p.y + c.dy}});
        EXPECT_EQ(rotationOf(2), c.angle) << c.dx << "," << c.dy;
        EXPECT_EQ(slotNum(slot::globeHandle2Angle), c.angle);
        EXPECT_EQ(discFrame(2), wx::GlobeHandles::colorFrame(c.angle));
    }
    // The move writes the slot only; the file follows at cleanUp.
    EXPECT_EQ(savedSlot(slot::globeHandle2Angle), "280");
}

TEST_F(WxGlobe, FingerNotFarEnoughBelowChangesNothingButKeepsFocus) {
    enter(kScene);
    const eng::Vec2 p = kPivot[0];
    for (eng::Vec2 f : std::vector<eng::Vec2>{{p.x + 60, p.y + 100}, {p.x, p.y - 50}, {p.x - 150, p.y}}) {
        touchAt(eng::TouchPhase::Began, p.x, p.y + 30);
        touchAt(eng::TouchPhase::Moved, f.x, f.y);
        EXPECT_EQ(engine->touch().focus(0), obj(handle(1)));
        touchAt(eng::TouchPhase::Ended, f.x, f.y);
        EXPECT_EQ(engine->touch().focus(0), nullptr);
        EXPECT_EQ(rotationOf(1), 289);
        EXPECT_EQ(slotNum(slot::globeHandle1Angle), 289);
    }
}

TEST_F(WxGlobe, CodeWithThePosterSeenReturnsToTheParlour) {
    enter(kScene, {{slot::posterSeen, true}});
    setCode();
    EXPECT_TRUE(slotTrue(slot::globeSolved));
    EXPECT_EQ(savedSlot(slot::globeSolved), "true");
    EXPECT_EQ(hintOpen(wx::hint::setGlobe), 0);
    EXPECT_EQ(plays("sfx_click"), 1);
    EXPECT_EQ(sh->state.busy, 1);
    // Held: a swing during the pause moves nothing.
    swing(1, {fingerFor(1, 260)});
    EXPECT_EQ(rotationOf(1), 275);
    EXPECT_EQ(sh->scenarch.currentName(), kScene);
    stepMs(400);
    step();
    EXPECT_EQ(effectUnderWay(), "fade");
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "parlour");
    EXPECT_EQ(savedSlot(slot::globeHandle3Angle), "295");
}

TEST_F(WxGlobe, NearMissesAndTheMissingPosterOpenNothing) {
    {
        SCOPED_TRACE("handle 3 one degree short of its stop");
        enter(kScene, {{slot::posterSeen, true}});
        swing(1, {fingerFor(1, 275)});
        swing(2, {fingerFor(2, 290)});
        swing(3, {fingerFor(3, 294)});
        swing(4, {fingerFor(4, 258)});
        EXPECT_EQ(discFrame(3), 5);
        stepMs(1500);
        EXPECT_FALSE(slotTrue(slot::globeSolved));
        EXPECT_EQ(sh->scenarch.currentName(), kScene);
    }
    {
        SCOPED_TRACE("poster not seen");
        resetSlots();
        enter(kScene);
        setCode();
        stepMs(1500);
        EXPECT_FALSE(slotTrue(slot::globeSolved));
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(plays("sfx_click"), 0);
        EXPECT_EQ(sh->scenarch.currentName(), kScene);
        EXPECT_EQ(banner(), "");
    }
}

TEST_F(WxGlobe, EntryTestOpensACodeSetBeforeThePoster) {
    // Set on an earlier visit; the poster is seen since.
    auto preset = kCodeSet;
    preset.emplace_back(slot::posterSeen, true);
    enter(kScene, preset, false);
    stepMs(900);
    EXPECT_FALSE(slotTrue(slot::globeSolved));
    stepMs(200);
    EXPECT_TRUE(slotTrue(slot::globeSolved));
    EXPECT_EQ(hintOpen(wx::hint::setGlobe), 0);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "parlour");
}

TEST_F(WxGlobe, EntryTestNeverActsOnceTheCloseUpIsLeft) {
    auto preset = kCodeSet;
    preset.emplace_back(slot::posterSeen, true);
    const std::pair<const char*, std::function<void()>> leaves[] = {
        {"HUD back button", [&] { pressBack(); }},
        {"change without cleanUp", [&] { sh->changeScene("elsewhere", "fade"); }},
    };
    for (const auto& [how, leave] : leaves) {
        SCOPED_TRACE(how);
        resetSlots();
        enter(kScene, preset, false);
        stepMs(100);
        leave();
        step();
        ASSERT_GT(sh->state.busy, 0) << "the leave was refused";
        stepMs(1500);
        settle();
        EXPECT_FALSE(slotTrue(slot::globeSolved));
        EXPECT_EQ(plays("sfx_click"), 0);
        EXPECT_NE(sh->scenarch.currentName(), kScene);
        EXPECT_EQ(sh->state.busy, 0);
    }
}

TEST_F(WxGlobe, TheScrawledWordAndTheSavedAnglesOnLeaving) {
    enter(kScene);
    tapAt(700, 470);
    EXPECT_EQ(banner(), row(82));
    select(wx::item::matches);
    tapAt(790, 505);
    EXPECT_TRUE(isStock(banner()));
    select(0);

    swing(4, {fingerFor(4, 258)});
    pressBack();
    settle();
    EXPECT_NE(sh->scenarch.currentName(), kScene);
    EXPECT_EQ(savedSlot(slot::globeHandle4Angle), "258");
    enter(kScene);
    EXPECT_EQ(rotationOf(4), 258);
    EXPECT_EQ(discFrame(4), 1);
}

}  // namespace
