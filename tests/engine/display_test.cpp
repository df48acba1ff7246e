/*
 * Checks the display layer through its public calls: where sheet frames lie, how objects are
 * sized, placed and hit, how masks and text are measured, who owns what, and how sprites play.
 * Most tests build a fresh Engine, hang objects on its stage through the new* helpers and read
 * back geometry or state without drawing anything. The helpers return raw pointers while the tree
 * owns the objects, so a test that removes something takes a life token first and asks that
 * instead. Sprite tests drive time themselves with engine.step and compare a list of recorded
 * events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/display.h"
#include "core/audio.h"
#include "core/documents.h"
#include "core/engine.h"
#include "core/links.h"
#include "core/render.h"

namespace eng {
namespace {

// ---------------------------------------------------------------------------------------------
// Image sheets

struct SheetCase {
    const char* what;
    int fw, fh, count, sheetW, sheetH, border;
    // Frames count from 1; x and y are the expected top-left corner of the picture itself, inside
    // its border.
    int frame;
    double x, y;
};

// Each cell is the frame plus a border on both sides, and the sheet width gives the number of
// columns. For 104x108 with border 1 the cell is 106x110 and 1060 / 106 = 10 columns, so frame 12
// is column 1, row 1, counted from 0: x = 106 + 1 = 107, y = 110 + 1 = 111.
TEST(ImageSheet, GridFramesSkipTheBorderAndWrapByColumns) {
    const SheetCase cases[] = {
        {"first frame", 44, 46, 20, 460, 144, 1, 1, 1, 1},
        {"end of first row", 44, 46, 20, 460, 144, 1, 10, 9 * 46 + 1, 1},
        {"start of second row", 44, 46, 20, 460, 144, 1, 11, 1, 49},
        {"@3x second row", 104, 108, 30, 1060, 330, 1, 11, 1, 111},
        {"@3x second row, second column", 104, 108, 30, 1060, 330, 1, 12, 107, 111},
        {"@3x last", 104, 108, 30, 1060, 330, 1, 30, 9 * 106 + 1, 2 * 110 + 1},
        {"no sheet width: one row", 10, 10, 5, 0, 0, 1, 5, 4 * 12 + 1, 1},
        {"no border", 10, 10, 6, 30, 20, 0, 4, 0, 10},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.what);
        ImageSheet sheet("s.png", c.fw, c.fh, c.count, c.sheetW, c.sheetH, c.border);
        const Rect r = sheet.frame(c.frame);
        EXPECT_DOUBLE_EQ(r.x, c.x);
        EXPECT_DOUBLE_EQ(r.y, c.y);
        EXPECT_DOUBLE_EQ(r.w, c.fw);
        EXPECT_DOUBLE_EQ(r.h, c.fh);
    }
    // The border is left out here and defaults to 1, which is why five 10-wide frames below make a
    // sheet 5 * 12 = 60 wide. Frame numbers outside 1..20 give an empty rectangle rather than a
    // neighbouring cell.
    ImageSheet sheet("s.png", 44, 46, 20, 460, 144);
    EXPECT_EQ(sheet.frame(0).w, 0);
    EXPECT_EQ(sheet.frame(21).w, 0);
    EXPECT_EQ(ImageSheet("s.png", 10, 10, 5).sheetWidth(), 60);
}

TEST(Image, SizeComesFromGivenSheetFrameOrPlaceholder) {
    Engine engine;
    auto sheet = std::make_shared<ImageSheet>("s.png", 44, 46, 20, 460, 144);
    Image* fromSheet = newImageFromSheet(engine.stage(), sheet, 11);
    EXPECT_EQ(fromSheet->width(), 44);
    EXPECT_EQ(fromSheet->height(), 46);
    Image* sized = newImageFromSheet(engine.stage(), sheet, 11, 88, 92);
    EXPECT_EQ(sized->width(), 88);
    Image* missing = newImage(engine.stage(), "nowhere.png");
    EXPECT_EQ(missing->width(), Assets::kPlaceholderSize);
    EXPECT_EQ(missing->height(), Assets::kPlaceholderSize);
    // An explicit size wins even when the picture cannot be found; the placeholder size is for
    // images that were given none.
    Image* rect = newImageRect(engine.stage(), "nowhere.png", 30, 20, 5, 6);
    EXPECT_EQ(rect->width(), 30);
    EXPECT_EQ(rect->x, 5);
}

// ---------------------------------------------------------------------------------------------
// Geometry

TEST(DisplayObject, AnchorsOffsetTheBoxAndTransformsCompose) {
    Engine engine;
    RectShape* r = newRect(engine.stage(), 0, 0, 40, 20);
    r->anchorX = 0;
    r->anchorY = 1;
    // The box starts at minus anchor times size: x = -0 * 40 = 0, y = -1 * 20 = -20.
    const Rect b = r->localBounds();
    EXPECT_DOUBLE_EQ(b.x, 0);
    EXPECT_DOUBLE_EQ(b.y, -20);

    Group* g = newGroup(engine.stage());
    g->x = 100;
    g->y = 50;
    g->xScale = 2;
    g->rotation = 90;
    RectShape* inner = newRect(*g, 10, 0, 4, 4);
    // (1, 0) in inner -> (11, 0) in g -> scaled (22, 0) -> turned clockwise (0, 22) -> moved.
    const Vec2 p = inner->localToContent(1, 0);
    EXPECT_NEAR(p.x, 100, 1e-9);
    EXPECT_NEAR(p.y, 72, 1e-9);
    const Vec2 back = inner->contentToLocal(p.x, p.y);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    g->yScale = 0;  // collapsed: nothing maps back, and nothing lands inside
    const Vec2 far = inner->contentToLocal(100, 72);
    // Tested apart from contains, because comparisons with NaN are false and a NaN could pass the
    // next check by accident.
    EXPECT_FALSE(std::isnan(far.x));
    EXPECT_FALSE(inner->localBounds().contains(far.x, far.y));
}

TEST(Group, BoundsAreTheUnionOfTransformedChildrenAndIgnoreAnchors) {
    Engine engine;
    Group* g = newGroup(engine.stage());
    g->x = 500;  // the group's own position is not part of its local box
    g->anchorX = 0;
    newRect(*g, 0, 0, 20, 10);              // -10..10, -5..5
    RectShape* turned = newRect(*g, 100, 0, 20, 10);
    turned->rotation = 90;                  // 95..105, -10..10
    const Rect b = g->localBounds();
    // Union of the two boxes noted above: x from -10 to 105 gives 115, y from -10 to 10 gives 20.
    // Had the anchor counted, x would have moved.
    EXPECT_NEAR(b.x, -10, 1e-9);
    EXPECT_NEAR(b.y, -10, 1e-9);
    EXPECT_NEAR(b.w, 115, 1e-9);
    EXPECT_NEAR(b.h, 20, 1e-9);
    EXPECT_NEAR(g->width(), 115, 1e-9);

    Line* line = newLine(engine.stage(), {{0, 0}, {10, 30}});
    // The stroke reaches half its width beyond the points on each side: x starts at 0 - 2, and the
    // height is 30 + 4.
    line->strokeWidth = 4;
    const Rect lb = line->localBounds();
    EXPECT_DOUBLE_EQ(lb.x, -2);
    EXPECT_DOUBLE_EQ(lb.h, 34);
}

TEST(Shapes, RoundedRectAndCircleHitTheirRealShape) {
    Engine engine;
    RoundedRect* rr = newRoundedRect(engine.stage(), 0, 0, 100, 50, 20);  // -50..50, -25..25
    EXPECT_TRUE(rr->hitLocal({0, 0}));
    EXPECT_TRUE(rr->hitLocal({-49, 0}));   // straight edge
    // The corner arc is centred at (-30, -5) with radius 20. This point is 19 away on both axes,
    // about 26.9 in all, so it is outside; (-40, -15) is 10 away on both, about 14.1, so it is
    // inside.
    EXPECT_FALSE(rr->hitLocal({-49, -24})); // cut corner
    EXPECT_TRUE(rr->hitLocal({-40, -15}));  // inside the corner arc
    Circle* c = newCircle(engine.stage(), 0, 0, 10);
    // 49 + 49 = 98 is within 10 squared, while 64 + 64 = 128 is not.
    EXPECT_TRUE(c->hitLocal({7, 7}));
    EXPECT_FALSE(c->hitLocal({8, 8}));  // in the box, outside the circle
    c->anchorX = 0;                      // the circle moves with its box
    // With anchorX 0 the centre sits at (10, 0), so this point is 8 from it.
    EXPECT_TRUE(c->hitLocal({18, 0}));
}

TEST(Mask, CoverageIsLuminanceOfTheStretchedPicture) {
    auto pic = std::make_shared<Bitmap>(2, 1);
    for (int i = 0; i < 4; ++i) pic->at(1, 0)[i] = 255;  // right half white, left black
    // The left pixel is made opaque, so its zero coverage comes from being black and not from
    // being transparent.
    pic->at(0, 0)[3] = 255;
    Mask m;
    // The box is centred on the origin, -10..10 by -5..5, and each of the two pixels is stretched
    // over 10 units of its width.
    m.width = 20;
    m.height = 10;
    m.picture = pic;
    EXPECT_DOUBLE_EQ(m.coverage(-5, 0), 0);
    EXPECT_DOUBLE_EQ(m.coverage(5, 4), 1);
    EXPECT_DOUBLE_EQ(m.coverage(11, 0), 0);  // outside the box
    // Without a picture the mask is a plain rectangle: full coverage inside the box, none outside,
    // as y = 6 shows.
    m.picture = nullptr;
    EXPECT_DOUBLE_EQ(m.coverage(-5, 0), 1);
    EXPECT_DOUBLE_EQ(m.coverage(-5, 6), 0);

    Engine engine;
    auto missing = newMask(engine, "no-such-mask.png");
    EXPECT_EQ(missing->width, Assets::kPlaceholderSize);
    EXPECT_DOUBLE_EQ(missing->coverage(0, 0), 1);
}

// Ten units a character, one line.
class FixedRasterizer : public TextRasterizer {
public:
    TextMetrics measure(const std::string& text, const TextStyle&) override {
        return {10.0 * static_cast<double>(text.size()), 20, 1};
    }
    // No bitmap is needed, since the test reads sizes and versions and draws nothing.
    std::shared_ptr<Bitmap> render(const std::string&, const TextStyle&, double) override { return nullptr; }
};

TEST(Text, WidthIsTheWrapWidthWhenWrappingAndChangesBumpTheVersion) {
    EngineConfig cfg;
    cfg.text = std::make_shared<FixedRasterizer>();
    Engine engine(std::move(cfg));
    TextStyle style;
    style.size = 20;
    Text* t = newText(engine.stage(), "abcd", 0, 0, style);
    const double measured = t->width();
    EXPECT_EQ(measured, 40);
    EXPECT_EQ(t->height(), 20);
    const uint64_t v = t->version();
    // Setting the same text must leave the version alone; a real change must raise it.
    t->setText("abcd");
    EXPECT_EQ(t->version(), v);
    t->setText("abcdefgh");
    EXPECT_GT(t->version(), v);
    EXPECT_EQ(t->width(), 80);  // the cached measurement follows the change
    t->setWrapWidth(300);
    // The wrap width is reported as it stands, although the text itself measures 80.
    EXPECT_EQ(t->width(), 300);
}

// ---------------------------------------------------------------------------------------------
// Ownership

// Records its destruction order.
class Probe : public DisplayObject {
public:
    // The log is held by reference, so it must outlive the probe.
    Probe(std::vector<std::string>& log, std::string n) : DisplayObject(Kind::Custom), log_(log) { name = std::move(n); }
    ~Probe() override { log_.push_back(name); }

private:
    std::vector<std::string>& log_;
};

TEST(Group, MovingKeepsObjectsAliveAndRemovingDestroysTheSubtree) {
    Engine engine;
    Group* a = newGroup(engine.stage());
    Group* b = newGroup(engine.stage());
    Group* inner = newGroup(*a);
    RectShape* r = newRect(*inner, 0, 0, 1, 1);
    // The tokens observe without owning, so they can be asked after the raw pointers have gone
    // stale.
    auto innerLife = inner->lifeToken(), rLife = r->lifeToken();

    // Inserting an object that already has a parent moves it: it leaves the old group without
    // being destroyed, and its own children come along.
    b->insert(inner);
    EXPECT_EQ(inner->parent(), b);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_FALSE(innerLife.expired());
    EXPECT_EQ(r->parent(), inner);

    inner->insert(b);  // b is an ancestor of inner: refused
    EXPECT_EQ(b->parent(), &engine.stage());
    b->insert(b);
    EXPECT_EQ(b->parent(), &engine.stage());

    // b owns inner and inner owns r, so both go with it; a is the one child left on the stage.
    engine.stage().remove(b);
    EXPECT_TRUE(innerLife.expired());
    EXPECT_TRUE(rLife.expired());
    EXPECT_EQ(engine.stage().numChildren(), 1);
}

TEST(Group, DestroysChildrenTopToBottomAndFindsTopmostFirst) {
    Engine engine;
    std::vector<std::string> log;
    Group* g = newGroup(engine.stage());
    g->add(std::make_unique<Probe>(log, "bottom"));
    Group* sub = newGroup(*g);
    sub->add(std::make_unique<Probe>(log, "deep"));
    g->add(std::make_unique<Probe>(log, "top"));

    // Two objects named "deep": the one in the upper branch wins.
    auto* shadow = g->add(std::make_unique<Probe>(log, "deep"));
    EXPECT_EQ(g->find("deep"), shadow);
    // From back to front the children are now shadow, bottom, sub, top. The branch of sub lies
    // above shadow, so its "deep" is found first.
    g->toBack(shadow);
    EXPECT_EQ(g->find("deep"), sub->child(0));
    g->toFront(g->child(1));  // "bottom" to the top
    EXPECT_EQ(g->child(g->numChildren() - 1)->name, "bottom");
    EXPECT_EQ(g->find("missing"), nullptr);

    // Back to front the order is shadow, sub, top, bottom, and destruction runs the other way, so
    // the first "deep" logged is the one in sub. The removal must happen here: engine is declared
    // before log and would otherwise destroy the probes after the log is gone.
    g->removeSelf();
    EXPECT_EQ(log, (std::vector<std::string>{"bottom", "top", "deep", "deep"}));
    EXPECT_EQ(engine.stage().numChildren(), 0);
}

// ---------------------------------------------------------------------------------------------
// Sprites

class SpriteTest : public ::testing::Test {
protected:
    Engine engine;
    std::shared_ptr<ImageSheet> sheet = std::make_shared<ImageSheet>("s.png", 10, 10, 8);
    std::vector<std::string> events;

    Sprite* make(SpriteSequence seq) {
        Sprite* s = newSprite(engine.stage(), sheet, {std::move(seq)});
        s->onSprite = [this](SpriteEvent& e) {
            // Indexed by the event's phase, so the order of the names must match the order of the
            // phase values.
            static const char* names[] = {"began", "next", "loop", "ended"};
            // An entry such as "next2" holds the position within the sequence, counted from 1, not
            // the frame number on the sheet.
            events.push_back(std::string(names[e.phase]) + std::to_string(e.target->frame()));
        };
        return s;
    }
};

TEST_F(SpriteTest, LoopCountOneHoldsTheLastFrameAndEndsOnce) {
    // 4 frames over 400 ms: a frame every 100 ms, i.e. every 6 engine frames.
    Sprite* s = make({"run", 3, 4, {}, 400, 1});
    s->play();
    engine.step(5);
    EXPECT_EQ(s->frame(), 1);
    engine.step(1);
    EXPECT_EQ(s->frame(), 2);
    // The sequence starts at sheet frame 3, so its second frame is 3 + 2 - 1 = 4.
    EXPECT_EQ(s->sheetFrame(), 4);
    engine.step(17);  // 383 ms: still showing the last frame
    EXPECT_TRUE(s->isPlaying());
    // The 24th step reaches 400 ms: the last frame has had its full 100 ms, and the sprite stops
    // on it.
    engine.step(1);
    EXPECT_FALSE(s->isPlaying());
    engine.step(60);
    EXPECT_EQ(s->frame(), 4);
    EXPECT_EQ(events, (std::vector<std::string>{"began1", "next2", "next3", "next4", "ended4"}));
}

TEST_F(SpriteTest, LoopCountTwoWrapsOnceAndTimeZeroStepsEveryFrame) {
    // The listed frames 5 and 7 make up the sequence, in place of a start and a count. A time of 0
    // shows each for one engine frame.
    Sprite* s = make({"twice", 1, 0, {5, 7}, 0, 2});
    EXPECT_EQ(s->numFrames(), 2);
    s->play();
    engine.step(1);
    EXPECT_EQ(s->sheetFrame(), 7);
    engine.step(10);
    // The wrap is reported as loop1 in place of next1, and the second pass ends on its last frame
    // without wrapping again.
    EXPECT_EQ(events, (std::vector<std::string>{"began1", "next2", "loop1", "next2", "ended2"}));
    EXPECT_EQ(s->sheetFrame(), 7);

    // A finished sequence replays from the start; setSequence resets and stops.
    events.clear();
    s->play();
    EXPECT_EQ(s->frame(), 1);
    engine.step(1);
    // Naming the sequence already in use still resets it. The stop is silent: no "ended" is
    // recorded, and the steps below add nothing.
    s->setSequence("twice");
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->frame(), 1);
    engine.step(5);
    EXPECT_EQ(events, (std::vector<std::string>{"began1", "next2"}));
}

TEST_F(SpriteTest, PlayCountsFromTheCurrentFrameAndListenersMayRemoveTheSprite) {
    Sprite* s = make({"loop", 1, 2, {}, 100, 0});  // 50 ms a frame, for ever
    engine.step(7);
    s->play();  // between frames: timing starts at this frame's time
    // Two steps are about 33 ms, short of the 50 ms a frame lasts. The 7 steps taken before play
    // must not count, or the frame would already have changed.
    engine.step(2);
    EXPECT_EQ(s->frame(), 1);
    engine.step(1);  // 50 ms after play
    EXPECT_EQ(s->frame(), 2);
    engine.step(3);
    EXPECT_EQ(s->frame(), 1);
    EXPECT_EQ(events.back(), "loop1");

    // Taken before the listener destroys the sprite, since s dangles afterwards.
    auto life = s->lifeToken();
    s->onSprite = [](SpriteEvent& e) { e.target->removeSelf(); };
    // Three steps are 50 ms, enough for one frame change. Its event removes the sprite while the
    // engine is still advancing it, so nothing may touch the sprite once the listener returns.
    engine.step(3);
    EXPECT_TRUE(life.expired());
    engine.step(10);  // the engine no longer advances it
}

}  // namespace
}  // namespace eng
