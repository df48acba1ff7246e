// The tester's overlay: which objects count as taking touches, and where their outlines land.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets.h"
#include "core/display.h"
#include "core/engine.h"
#include "core/hotspots.h"
#include "core/render.h"

namespace eng {
namespace {

// Claims any touch it is given; here only its presence as a handler counts, since the tests send
// no touch.
bool takes(TouchEvent&) { return true; }

// x and y are the box's centre in its parent's coordinates, so a box 10 wide at x 10 spans 5..15.
RectShape* box(Group& parent, const char* name, double x, double y, double w, double h, bool touchable = true) {
    RectShape* r = newRect(parent, x, y, w, h);
    r->name = name;
    if (touchable) r->onTouch = takes;
    return r;
}

TEST(Hotspots, OnlyWhatTheHitTestWouldOfferATouchTo) {
    Engine engine;
    Group& stage = engine.stage();
    box(stage, "plain", 50, 50, 20, 20);
    box(stage, "no_handler", 50, 50, 20, 20, false);
    box(stage, "faded", 50, 50, 20, 20)->alpha = 0;
    RectShape* ghost = box(stage, "faded_but_hittable", 50, 50, 20, 20);
    // Alpha 0 alone keeps the box above out of the result; isHitTestable brings this one back at
    // the same alpha.
    ghost->alpha = 0, ghost->isHitTestable = true;
    Group* hidden = newGroup(stage);
    hidden->isVisible = false;
    box(*hidden, "in_hidden_group", 50, 50, 20, 20);
    Group* zero = newGroup(stage);
    // A zero scale leaves the box no area, so its handler is not enough to list it.
    zero->xScale = 0;
    box(*zero, "collapsed", 50, 50, 20, 20);
    Group* taker = newGroup(stage);
    taker->name = "group_taker";
    taker->onTouch = takes;
    // The group holds the handler, and the child only gives it an area.
    box(*taker, "child_without_handler", 10, 10, 10, 10, false);
    Group* turned = newGroup(stage);
    turned->x = 100, turned->y = 100, turned->rotation = 90;
    box(*turned, "turned", 20, 0, 40, 10);

    std::vector<std::string> names;
    for (const Hotspot& h : findHotspots(stage)) names.push_back(h.object->name);
    // The order counts too: hotspots come in the order the objects were added, and the indices
    // below rest on it.
    EXPECT_EQ(names, (std::vector<std::string>{"plain", "faded_but_hittable", "group_taker", "turned"}));

    const std::vector<Hotspot> spots = findHotspots(stage);
    const Rect g = spots[2].bounds();  // the group's box is its children's
    EXPECT_DOUBLE_EQ(g.x, 5);
    EXPECT_DOUBLE_EQ(g.w, 10);
    // A quarter turn about (100, 100): the 40 x 10 box centred on (20, 0) stands 10 x 40 at (100, 120).
    const Rect t = spots[3].bounds();
    // 100 - 5 across and 120 - 20 down, with a tolerance because a quarter turn's sine and cosine
    // are not exact in doubles.
    EXPECT_NEAR(t.x, 95, 1e-9);
    EXPECT_NEAR(t.y, 100, 1e-9);
    EXPECT_NEAR(t.w, 10, 1e-9);
    EXPECT_NEAR(t.h, 40, 1e-9);
}

TEST(Hotspots, OutlinesSitOnTheBoxesEdges) {
    Engine engine;
    box(engine.stage(), "door", 100, 80, 120, 100)->fill = {0, 0, 1, 1};
    box(engine.stage(), "offscreen", -500, 80, 40, 40);
    Canvas canvas(200, 160);
    renderDisplayList(canvas, engine.stage(), engine.assets());
    drawHotspots(canvas, engine.stage(), engine.assets());
    const auto outline = [&](int x, int y) {
        const uint8_t* p = canvas.target().at(x, y);
        // Strong red and blue with little green: the box's own blue fill has no red and cannot
        // pass for an outline.
        return p[0] > 200 && p[1] < 60 && p[2] > 200;
    };
    // The box spans 40..160 x 30..130.
    for (const auto& [x, y] : {std::pair{40, 100}, {159, 100}, {100, 129}, {150, 30}})
        EXPECT_TRUE(outline(x, y)) << x << "," << y;
    // The box's middle, a point left of it and one below it: the outline is a frame, not a
    // filling.
    for (const auto& [x, y] : {std::pair{100, 100}, {20, 100}, {100, 140}})
        EXPECT_FALSE(outline(x, y)) << x << "," << y;
    // The name in its top left corner, in its own colour over a dark band.
    EXPECT_LT(canvas.target().at(46, 36)[2], 120) << "the name's band over the blue box";
    EXPECT_EQ(canvas.target().at(6, 70)[3], 0) << "nothing for a box off the screen";
}

}  // namespace
}  // namespace eng
