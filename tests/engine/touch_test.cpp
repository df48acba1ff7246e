#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/audio.h"
#include "core/documents.h"
#include "core/engine.h"
#include "core/links.h"
#include "core/render.h"
#include "core/touch.h"

namespace eng {
namespace {

class TouchTest : public ::testing::Test {
protected:
    Engine engine;
    TouchDispatcher& touch = engine.touch();
    std::vector<std::string> log;

    // A handler that logs "name:phase" and claims when told to.
    void listen(DisplayObject* o, bool claim) {
        o->onTouch = [this, o, claim](TouchEvent& e) {
            EXPECT_EQ(e.target, o);
            log.push_back(o->name + ":" + e.phaseName());
            return claim;
        };
    }
    RectShape* rect(Group& parent, const char* name, double x, double y, double w, double h) {
        RectShape* r = newRect(parent, x, y, w, h);
        r->name = name;
        return r;
    }
    bool hit(const DisplayObject* o, double x, double y) { return touch.hits(*o, x, y); }
};

TEST_F(TouchTest, HitTestFollowsNestedRotationScaleAndMirroring) {
    Group* g = newGroup(engine.stage());
    g->x = 100;
    g->y = 100;
    g->rotation = 90;  // group (gx, gy) -> stage (100 - 2 gy, 100 + 2 gx)
    g->xScale = g->yScale = 2;
    RectShape* bar = rect(*g, "bar", 10, 0, 40, 10);
    bar->rotation = 90;  // in the group: x 5..15, y -20..20

    struct Case {
        double x, y;
        bool hit;
    };
    const Case cases[] = {
        {70, 120, true},    // group (10, 15)
        {130, 120, true},   // group (10, -15)
        {100, 111, true},   // group (5.5, 0)
        {100, 108, false},  // group (4, 0)
        {100, 140, false},  // group (20, 0): past the bar's short side
        {50, 120, false},   // group (10, 25): past its long side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(hit(bar, c.x, c.y), c.hit);
    }
    const Vec2 local = bar->contentToLocal(70, 120);
    EXPECT_NEAR(local.x, 15, 1e-9);
    EXPECT_NEAR(local.y, 0, 1e-9);

    RectShape* mirrored = rect(engine.stage(), "m", 300, 0, 20, 20);
    mirrored->anchorX = mirrored->anchorY = 0;  // box 0..20, mirrored to 280..300
    mirrored->xScale = -1;
    EXPECT_TRUE(hit(mirrored, 290, 10));
    EXPECT_FALSE(hit(mirrored, 310, 10));

    mirrored->yScale = 0;  // collapsed: never hit
    EXPECT_FALSE(hit(mirrored, 290, 0));
}

TEST_F(TouchTest, VisibilityAlphaAndHitTestableDecideWhatIsHit) {
    Group* g = newGroup(engine.stage());
    RectShape* r = rect(*g, "r", 0, 0, 10, 10);
    listen(r, true);
    auto hitNow = [&] { return !touch.hitTest(0, 0).empty(); };
    EXPECT_TRUE(hitNow());

    r->alpha = 0;
    EXPECT_FALSE(hitNow());
    r->isHitTestable = true;
    EXPECT_TRUE(hitNow());

    r->alpha = 1;
    r->isHitTestable = false;
    g->alpha = 0;  // a transparent parent hides its subtree from touches...
    EXPECT_FALSE(hitNow());
    g->isHitTestable = true;  // ...unless it is marked hit-testable
    EXPECT_TRUE(hitNow());

    g->isVisible = false;  // invisible always wins
    EXPECT_FALSE(hitNow());
    EXPECT_FALSE(hit(r, 0, 0));
}

TEST_F(TouchTest, MasksClipHitsOnTheObjectAndThroughGroups) {
    // Left half black, right half white, stretched over 100 x 100.
    auto pic = std::make_shared<Bitmap>(2, 1);
    for (int i = 0; i < 4; ++i) pic->at(1, 0)[i] = 255;
    auto mask = std::make_shared<Mask>();
    mask->width = mask->height = 100;
    mask->picture = pic;

    RectShape* r = rect(engine.stage(), "r", 200, 200, 100, 100);
    r->setMask(mask);
    EXPECT_TRUE(hit(r, 230, 200));
    EXPECT_FALSE(hit(r, 170, 200));
    r->maskX = -50;  // the white half now covers the left of the rect
    EXPECT_TRUE(hit(r, 170, 200));
    EXPECT_FALSE(hit(r, 230, 200));
    r->isHitTestMasked = false;
    EXPECT_TRUE(hit(r, 230, 200));

    Group* g = newGroup(engine.stage());
    g->x = 500;
    g->setMask(mask);
    RectShape* inside = rect(*g, "inside", 0, 0, 100, 100);
    listen(inside, true);
    EXPECT_TRUE(hit(inside, 530, 0));
    EXPECT_FALSE(hit(inside, 470, 0));
    EXPECT_TRUE(touch.hitTest(470, 0).empty());
}

TEST_F(TouchTest, OfferOrderIsEachHitLeafThenItsNewAncestors) {
    // stage: below, group{ a, b }, silent, all overlapping at the origin.
    RectShape* below = rect(engine.stage(), "below", 0, 0, 50, 50);
    Group* group = newGroup(engine.stage());
    group->name = "group";
    RectShape* a = rect(*group, "a", 0, 0, 50, 50);
    RectShape* b = rect(*group, "b", 0, 0, 50, 50);
    rect(engine.stage(), "silent", 0, 0, 50, 50);  // on top of all, no handler: never blocks
    for (DisplayObject* o : {static_cast<DisplayObject*>(below), static_cast<DisplayObject*>(group),
                             static_cast<DisplayObject*>(a), static_cast<DisplayObject*>(b)})
        listen(o, false);

    EXPECT_EQ(touch.hitTest(0, 0), (std::vector<DisplayObject*>{b, group, a, below}));
    EXPECT_FALSE(touch.dispatch(TouchPhase::Began, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"b:began", "group:began", "a:began", "below:began"}));

    // The first claim stops the event.
    log.clear();
    listen(group, true);
    EXPECT_TRUE(touch.dispatch(TouchPhase::Ended, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"b:ended", "group:ended"}));

    // Groups are hit only through their children: the group's box has a gap between them.
    a->x = -100;
    b->x = 100;
    EXPECT_EQ(touch.hitTest(0, 0), (std::vector<DisplayObject*>{below}));
    EXPECT_EQ(touch.hitTest(100, 0), (std::vector<DisplayObject*>{b, group}));
}

TEST_F(TouchTest, FocusKeepsADragOnItsObjectUntilReleased) {
    RectShape* below = rect(engine.stage(), "below", 0, 0, 1000, 1000);
    listen(below, true);
    RectShape* knob = rect(engine.stage(), "knob", 100, 100, 20, 20);
    std::vector<TouchEvent> seen;
    knob->onTouch = [&](TouchEvent& e) {
        seen.push_back(e);
        if (e.phase == TouchPhase::Began) touch.setFocus(e.target, e.id);
        if (e.phase == TouchPhase::Ended) touch.releaseFocus(e.id);
        return true;
    };

    touch.dispatch(TouchPhase::Began, 105, 100, 3);
    EXPECT_EQ(touch.focus(3), knob);
    touch.dispatch(TouchPhase::Moved, 600, 700, 3);  // far outside the knob
    touch.dispatch(TouchPhase::Moved, 5, 5, 0);      // another touch id is not captured
    touch.dispatch(TouchPhase::Ended, 650, 700, 3, true);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].target, knob);
    EXPECT_EQ(seen[1].xStart, 105);
    EXPECT_EQ(seen[1].yStart, 100);
    EXPECT_TRUE(seen[2].cancelled);
    EXPECT_EQ(seen[2].phase, TouchPhase::Ended);
    EXPECT_EQ(log, (std::vector<std::string>{"below:moved"}));

    touch.dispatch(TouchPhase::Moved, 300, 300, 3);  // released: back to the hit test
    EXPECT_EQ(log, (std::vector<std::string>{"below:moved", "below:moved"}));
    EXPECT_EQ(seen.size(), 3u);

    // Focus dies with its object.
    touch.setFocus(knob, 3);
    knob->removeSelf();
    EXPECT_EQ(touch.focus(3), nullptr);
    touch.dispatch(TouchPhase::Moved, 110, 100, 3);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TouchTest, HandlersMayRemoveTheirObjectOrItsParentMidDispatch) {
    RectShape* below = rect(engine.stage(), "below", 0, 0, 50, 50);
    listen(below, false);
    Group* group = newGroup(engine.stage());
    group->name = "group";
    listen(group, true);
    RectShape* top = rect(*group, "top", 0, 0, 50, 50);
    RectShape* under = rect(*group, "under", 0, 0, 50, 50);
    group->toBack(under);
    listen(under, false);

    // top removes itself and passes: the rest still get the event.
    top->onTouch = [&](TouchEvent& e) {
        e.target->removeSelf();
        log.push_back("top gone");
        return false;
    };
    EXPECT_TRUE(touch.dispatch(TouchPhase::Began, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"top gone", "group:began"}));
    EXPECT_EQ(group->numChildren(), 1);

    // under destroys its whole group: the group is skipped, the object below still sees it.
    log.clear();
    under->onTouch = [&](TouchEvent&) {
        group->removeSelf();
        log.push_back("group gone");
        return false;
    };
    EXPECT_FALSE(touch.dispatch(TouchPhase::Began, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"group gone", "below:began"}));
}

TEST_F(TouchTest, QueuedTouchesArriveOnTheNextFrame) {
    RectShape* r = rect(engine.stage(), "r", 10, 10, 10, 10);
    listen(r, true);
    engine.queueTouch(TouchPhase::Began, 10, 10);
    EXPECT_TRUE(log.empty());
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"r:began"}));
}

}  // namespace
}  // namespace eng
