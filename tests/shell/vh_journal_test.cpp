// Game three's journal pages 4 to 9: their spreads, the curl's layers at its start and on every
// frame, the fold mask's snap and the fades at their thresholds, opacity above 1, and the HUD's
// page buttons walking the pages under the curl's hold.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/render.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "journal/journal_page.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "shell/shell.h"
#include "shell/weather.h"

namespace {

using shell::JournalPage;

// An empty scene with no content of its own. Game registers it under "vh" and stands in it first,
// so a test can read the weather and the map cell before any journal page has been entered.
class Room : public shell::Scene {
public:
    explicit Room(shell::Shell& sh) : Scene(sh) {}
};

// The real shell in game three, standing in a stand-in room.
struct Game {
    // The order matters: the room has to be in the registry before go() asks for it by name. The
    // engine is the first data member, so it is destroyed last and outlives the shell and the
    // harness, which are both built on a reference to it.
    Game() {
        engine = eng::makeHeadlessEngine();
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        sh->registry.add("testroom", shell::SceneRole::Test, "vh",
                         [](shell::Shell& s) { return std::make_unique<Room>(s); });
        sh->enterGame("vh");
        go("testroom");
        harness = std::make_unique<eng::Harness>(*engine);
    }
    // Steps until no hold on input is left, but gives up after 600 frames without reporting it. A
    // scene that never lets go therefore shows up in the caller's next expectation and not as an
    // endless loop.
    void settle() {
        for (int i = 0; i < 600 && sh->state.busy > 0; ++i) engine->step();
    }
    // Settles first so that the change does not start under a hold left by the previous scene,
    // then changes with an empty effect name. The 100 ms let the new scene come up before the
    // second settle looks at busy.
    void go(const std::string& scene) {
        settle();
        sh->changeScene(scene, "");
        engine->runFor(100);
        settle();
    }
    // Pages unlocked in this order, the saved index at `index`, standing on that page.
    JournalPage* open(std::vector<std::string> pages, int index) {
        // The index counts from 1, so it has to lie between 1 and pages.size(): with {"page5",
        // "page6", "page7"} and 2, the name is built from pages[1] and page6 opens.
        st().vh.unlockedJournalPages = pages;
        st().userSettings[shell::slot::vhJournalPageIndex] = shell::Value(index);
        go("vh_journal_" + pages[static_cast<size_t>(index - 1)]);
        return page();
    }
    shell::ShellState& st() { return sh->state; }
    shell::Hud& hud() { return *sh->hudModule(); }
    // Reads the setting in memory, not the file. A value that is not a number reads as 0, which
    // cannot be mistaken for a page, because the saved index counts from 1.
    double savedIndex() { return st().userSettings[shell::slot::vhJournalPageIndex].numberOr(0); }
    const std::string& scene() const { return sh->scenarch.currentName(); }
    // Null whenever the current scene is not a journal page, hence the null checks in the tests
    // before they use the result. A pointer taken before a turn belongs to the old page, so the
    // tests ask again once the scene has changed.
    JournalPage* page() { return dynamic_cast<JournalPage*>(sh->scenarch.currentScene()); }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

std::string pathOf(const eng::DisplayObject* o) {
    auto* img = dynamic_cast<const eng::Image*>(o);
    return img ? img->path() : "<none>";
}

std::string maskOf(const eng::DisplayObject* o) { return o && o->mask() ? o->mask()->path : "<none>"; }

// The object's box in its parent, for unturned, unscaled objects.
eng::Rect placed(const eng::DisplayObject* o) {
    // localBounds() is measured from the object's own origin and so already contains the anchor.
    // Adding x and y is enough only without rotation and scale, which is why the curl's turned
    // parts are checked field by field.
    const eng::Rect b = o->localBounds();
    return {o->x + b.x, o->y + b.y, b.w, b.h};
}

void expectRect(const eng::Rect& r, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.w, w);
    EXPECT_DOUBLE_EQ(r.h, h);
}

std::string img(int n, const char* side) {
    return "images_vh/journal_page" + std::to_string(n) + "_" + side + ".jpg";
}

// Each page gets a fresh game and stands second in a two-page book. The weather and the map cell
// are read while still in the test room and compared after the page has opened, to show that
// entering it left both alone.
TEST(VhJournal, EachPageShowsItsOwnSpread) {
    for (int n = 4; n <= 9; ++n) {
        SCOPED_TRACE(n);
        Game g;
        const std::string key = "page" + std::to_string(n);
        const std::string name = "vh_journal_" + key;
        EXPECT_EQ(g.sh->registry.roleOf(name), shell::SceneRole::Journal);
        EXPECT_EQ(g.sh->registry.gameOf(name), "vh");
        const auto weather = g.sh->weatherModule()->currentWeather();
        // The map cell's slot is relative to the game's settings base, unlike the journal index,
        // which is used as it stands. The fallback of -1 also lets an unset cell be compared
        // before and after.
        const double mapCell = g.st().userSettings[g.st().settingsBase("vh") + shell::slot::mapCell].numberOr(-1);

        JournalPage* p = g.open({"page1", key}, 2);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(g.scene(), name);
        EXPECT_EQ(p->key(), key);
        EXPECT_FALSE(p->isTurning());
        // Bottom to top: the book, the left page, the right page; nothing else until a curl.
        ASSERT_EQ(p->numChildren(), 3);
        EXPECT_EQ(p->child(0), p->find("journal_bg"));
        EXPECT_EQ(p->child(1), p->find("journal_left"));
        EXPECT_EQ(p->child(2), p->find("journal_right"));
        EXPECT_EQ(pathOf(p->child(0)), "images_vh/journal_bg.jpg");
        EXPECT_EQ(pathOf(p->child(1)), img(n, "left"));
        EXPECT_EQ(pathOf(p->child(2)), img(n, "right"));
        // The book's 1136 by 726 picture is centred on (480, 320), so it starts at (-88, -43). The
        // pages meet at the spine, x 480: the left one spans 86 to 480, the right one 480 to 874,
        // and both end at y 627. The curl tests use these same edges.
        expectRect(placed(p->child(0)), 480 - 568, 320 - 363, 1136, 726);
        expectRect(placed(p->child(1)), 86, 15, 394, 612);
        expectRect(placed(p->child(2)), 480, 15, 394, 612);
        // Nor does a page touch the weather or the map.
        EXPECT_EQ(g.sh->weatherModule()->currentWeather(), weather);
        EXPECT_EQ(g.st().userSettings[g.st().settingsBase("vh") + shell::slot::mapCell].numberOr(-1), mapCell);
    }
}

// Looks at the curl right after the call, with no frame stepped, so the values are those set when
// the layers are built. Both directions start from page6, the middle of three pages.
TEST(VhJournal, CurlStartsWithTheDestinationsPicturesInLayerOrder) {
    struct Case {
        int dir, dest;
        double edge, tilt;
        const char *revealMask, *sheetMask, *shadowArt, *shadowMask, *highlightArt;
        const char *revealedSide, *sheetSide;
        double revealedX, shadowAnchorX, sheetAnchorX, highlightAnchorX, highlightMaskX;
    };
    // Backward mirrors forward about the spine: the edges 874 and 86 lie 394 to either side of
    // 480, the highlight mask's starts 1180 and -220 lie 700 to either side. Tilts change sign,
    // and the sheet's side and anchors swap.
    const Case cases[] = {
        {+1, 7, 874, 45, "pageflip_right_mask.png", "pageflip_left_mask.png", "pageflip_shadowright.png",
         "pageflip_shadowright_mask.png", "pageflip_highlightright.png", "right", "left", 480, 0, 0, 1, 1180},
        {-1, 5, 86, -45, "pageflip_left_mask.png", "pageflip_right_mask.png", "pageflip_shadowleft.png",
         "pageflip_shadowleft_mask.png", "pageflip_highlightleft.png", "left", "right", 86, 1, 1, 0, -220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        Game g;
        JournalPage* p = g.open({"page5", "page6", "page7"}, 2);
        ASSERT_NE(p, nullptr);
        const int busy = g.st().busy;
        // The test does what the caller of a turn has to do: move the saved index before the call.
        // The key passed to the call picks the curl's pictures, while this index decides which
        // page the turn ends on.
        g.st().userSettings[shell::slot::vhJournalPageIndex] = shell::Value(c.dir > 0 ? 3 : 1);
        if (c.dir > 0)
            p->goToNextJournalPage("page7");
        else
            p->goToPrevJournalPage("page5");
        EXPECT_TRUE(p->isTurning());
        EXPECT_EQ(p->pathRow(), 1);
        // The turn adds exactly one hold of its own. The comparison is with the count from before
        // the call, so holds already there would not disturb it.
        EXPECT_EQ(g.st().busy, busy + 1);

        const std::string art = "images_vh/";
        eng::Group* turn = dynamic_cast<eng::Group*>(p->find("journal_turnGroup"));
        ASSERT_NE(turn, nullptr);
        EXPECT_EQ(p->child(p->numChildren() - 1), turn);
        EXPECT_EQ(maskOf(turn), art + "journalgroupmask.png");
        EXPECT_DOUBLE_EQ(turn->maskX, 480);
        EXPECT_DOUBLE_EQ(turn->maskY, 320);

        // Children draw in this order, the later ones on top: the newly revealed page lies lowest,
        // its shadow over it, then the turning sheet, then the highlight on the sheet.
        const char* order[] = {"journal_revealLayer", "journal_shadowLayer", "journal_sheetLayer",
                               "journal_highlightLayer", "journal_driver"};
        ASSERT_EQ(turn->numChildren(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(turn->child(i), p->find(order[i])) << order[i];

        const auto* reveal = turn->child(0);
        EXPECT_EQ(maskOf(reveal), art + c.revealMask);
        EXPECT_DOUBLE_EQ(reveal->maskX, c.edge);
        EXPECT_DOUBLE_EQ(reveal->maskY, 627);
        EXPECT_DOUBLE_EQ(reveal->maskRotation, c.tilt);
        const auto* revealed = p->find("journal_revealed");
        EXPECT_EQ(pathOf(revealed), img(c.dest, c.revealedSide));
        expectRect(placed(revealed), c.revealedX, 15, 394, 612);

        const auto* shadow = p->find("journal_shadow");
        EXPECT_EQ(maskOf(turn->child(1)), art + c.shadowMask);
        EXPECT_DOUBLE_EQ(turn->child(1)->maskX, 480);
        EXPECT_DOUBLE_EQ(turn->child(1)->maskY, 320);
        EXPECT_EQ(pathOf(shadow), art + c.shadowArt);
        EXPECT_DOUBLE_EQ(shadow->anchorX, c.shadowAnchorX);
        EXPECT_DOUBLE_EQ(shadow->anchorY, 0.5);
        EXPECT_DOUBLE_EQ(shadow->yScale, 1.5);
        EXPECT_DOUBLE_EQ(shadow->x, c.edge);
        EXPECT_DOUBLE_EQ(shadow->y, 627);
        EXPECT_DOUBLE_EQ(shadow->rotation, c.tilt);

        const auto* sheetLayer = turn->child(2);
        EXPECT_EQ(maskOf(sheetLayer), art + c.sheetMask);
        EXPECT_DOUBLE_EQ(sheetLayer->maskX, c.edge);
        EXPECT_DOUBLE_EQ(sheetLayer->maskY, 627);
        EXPECT_DOUBLE_EQ(sheetLayer->maskRotation, c.tilt);
        const auto* sheet = p->find("journal_sheet");
        EXPECT_DOUBLE_EQ(sheet->x, c.edge);
        EXPECT_DOUBLE_EQ(sheet->y, 627);
        // The sheet turns by twice the fold's tilt, as paper does when it is folded over a slanted
        // line: a fold at 45 degrees lays the sheet at 90. The highlight layer's mask turns by the
        // same doubled angle.
        EXPECT_DOUBLE_EQ(sheet->rotation, 2 * c.tilt);
        const auto* sheetImage = p->find("journal_sheetImage");
        EXPECT_EQ(sheetImage->parent(), sheet);
        EXPECT_EQ(pathOf(sheetImage), img(c.dest, c.sheetSide));
        // Anchored at the bottom corner, left going forward and right going backward, and at 0, 0
        // in the sheet, so the picture pivots about the point where the fold meets the page's
        // bottom edge.
        EXPECT_DOUBLE_EQ(sheetImage->anchorX, c.sheetAnchorX);
        EXPECT_DOUBLE_EQ(sheetImage->anchorY, 1);
        EXPECT_DOUBLE_EQ(sheetImage->x, 0);
        EXPECT_DOUBLE_EQ(sheetImage->y, 0);

        const auto* hlLayer = turn->child(3);
        EXPECT_EQ(maskOf(hlLayer), art + "pageflip_highlight_mask.png");
        EXPECT_DOUBLE_EQ(hlLayer->maskX, c.highlightMaskX);
        EXPECT_DOUBLE_EQ(hlLayer->maskY, 824);
        EXPECT_DOUBLE_EQ(hlLayer->maskRotation, 2 * c.tilt);
        const auto* highlight = p->find("journal_highlight");
        EXPECT_EQ(pathOf(highlight), art + c.highlightArt);
        EXPECT_DOUBLE_EQ(highlight->anchorX, c.highlightAnchorX);
        EXPECT_DOUBLE_EQ(highlight->anchorY, 0.6);
        EXPECT_DOUBLE_EQ(highlight->yScale, 2);
        EXPECT_DOUBLE_EQ(highlight->x, c.edge);
        EXPECT_DOUBLE_EQ(highlight->y, 627);
        EXPECT_DOUBLE_EQ(highlight->rotation, c.tilt);

        const auto* driver = turn->child(4);
        EXPECT_DOUBLE_EQ(driver->x, c.edge);
        EXPECT_DOUBLE_EQ(driver->y, 627);
        EXPECT_DOUBLE_EQ(driver->width(), 50);
        EXPECT_DOUBLE_EQ(driver->height(), 50);
        // The driver is a 50 by 50 object that is never seen. It carries the animated x from which
        // the other layers take their place.
        EXPECT_FALSE(driver->visibleOnStage());
    }
}

// The driver's x at ms after the call: an ease-out sweep to 10 short of the spine, then the
// settle onto it, eased both ways forward and at an even pace backward.
double driverAt(int dir, double ms) {
    // Forward at 450 ms, p is 0.5 and p * (2 - p) is 0.75, so the driver stands at 874 - 384 *
    // 0.75 = 586; at 900 ms it has reached 490.
    const double edge = dir > 0 ? 874 : 86, near = dir > 0 ? 490 : 470;
    if (ms <= 900) {
        const double p = ms / 900;
        return edge + (near - edge) * p * (2 - p);
    }
    // Capped at 1, so any time past 1050 ms gives the spine itself. A quarter into the settle,
    // forward has covered an eighth of the last 10 points and stands at 488.75, while backward has
    // covered a quarter and stands at 472.5.
    const double p = std::min(1.0, (ms - 900) / 150);
    const double e = dir > 0 ? (p < 0.5 ? 2 * p * p : 1 - 2 * (1 - p) * (1 - p)) : p;
    return near + (480 - near) * e;
}

// Recomputes every layer from the driver's x after each frame and compares. The highlight mask is
// the exception: its position depends on the frame count, so it is checked against
// highlightPathPoint and, on chosen frames, against the numbers in the table.
TEST(VhJournal, EveryFrameOfTheCurlFollowsTheDriver) {
    // Points of the highlight mask's course on the frames that tell its shape.
    struct Point {
        int frame;
        double fx, fy, bx, by;
    };
    const Point told[] = {
        {1, 1180, 824, -220, 824},
        {2, 1179.761, 821.604, -219.786, 821.848},
        {3, 1172.491, 776.073, -212.421, 775.750},
        {10, 1133.804, 666.130, -179.857, 678.889},
        {20, 1028.303, 517.934, -80.130, 530.462},
        {29, 886.366, 406.398, 61.001, 414.096},
        {40, 671.802, 319.735, 270.790, 324.117},
        {49, 472.048, 297.296, 468.726, 297.321},
        {50, 447.649, 297.904, 490.059, 297.320},
        {57, 315.345, 313.790, 644.655, 313.790},
    };
    for (int dir : {+1, -1}) {
        SCOPED_TRACE(dir);
        Game g;
        JournalPage* p = g.open({"page4", "page8", "page9"}, 2);
        ASSERT_NE(p, nullptr);
        g.st().userSettings[shell::slot::vhJournalPageIndex] = shell::Value(dir > 0 ? 3 : 1);
        if (dir > 0)
            p->goToNextJournalPage("page9");
        else
            p->goToPrevJournalPage("page4");
        const double edge = dir > 0 ? 874 : 86;
        const auto* driver = p->find("journal_driver");
        const auto* reveal = p->find("journal_revealLayer");
        const auto* sheetLayer = p->find("journal_sheetLayer");
        const auto* sheet = p->find("journal_sheet");
        const auto* sheetImage = p->find("journal_sheetImage");
        const auto* shadow = p->find("journal_shadow");
        const auto* highlight = p->find("journal_highlight");
        const auto* hlLayer = p->find("journal_highlightLayer");
        ASSERT_TRUE(driver && reveal && sheetLayer && sheet && sheetImage && shadow && highlight && hlLayer);

        int frame = 0;
        const Point* next = told;
        while (true) {
            g.engine->step();
            ++frame;
            // The frame that ends the turn is counted before the loop leaves, and the page's parts
            // are not read on it, since the curl may be gone by then.
            if (g.page() != p || !p->isTurning()) break;
            ASSERT_LT(frame, 70);
            const double X = driver->x;
            EXPECT_NEAR(X, driverAt(dir, frame * eng::Engine::kFrameMs), 1e-6) << frame;
            // The fold's tilt falls evenly with the distance to the spine: 45 degrees at the outer
            // edge, 22.5 at x 677, 0 at 480. Going backward X - 480 is negative, and so is the
            // angle.
            const double a = 45 * (X - 480) / 394;
            const double m = dir > 0 ? (a > 8 ? a : std::min(3.0, a)) : (a < -8 ? a : std::max(-3.0, a));
            // The share of the page's width still to go, from 1 at the edge to 0 at the spine, in
            // whole points. floor rounds downward, so at 70.1 points from the spine it gives 70
            // going forward but -71 going backward, and the backward fades come out slightly
            // stronger.
            const double u = std::floor(X - 480) / (edge - 480);
            for (const auto* layer : {reveal, sheetLayer}) {
                EXPECT_DOUBLE_EQ(layer->maskX, X);
                EXPECT_DOUBLE_EQ(layer->maskY, 627);
                EXPECT_NEAR(layer->maskRotation, m, 1e-9);
            }
            EXPECT_DOUBLE_EQ(sheet->x, X);
            EXPECT_DOUBLE_EQ(sheet->y, 627);
            EXPECT_NEAR(sheet->rotation, 2 * a, 1e-9);
            // The picture slides inside the sheet by as much as the driver has travelled. At the
            // spine that is -394 forward or 394 backward, which together with its anchor lays it
            // exactly over a page.
            EXPECT_DOUBLE_EQ(sheetImage->x, X - edge);
            EXPECT_DOUBLE_EQ(sheetImage->y, 0);
            for (const auto* o : {shadow, highlight}) {
                EXPECT_DOUBLE_EQ(o->x, X);
                EXPECT_DOUBLE_EQ(o->y, 627);
                EXPECT_NEAR(o->rotation, a, 1e-9);
            }
            // Alpha starts above 1 and is not clamped: the shadow goes from 2 to 0 and begins to
            // thin at half the page's width. The highlight thins in the last 0.3 of the width and
            // widens from 0.5 to 1.5 as the shadow narrows from 2 to 0.1.
            EXPECT_NEAR(shadow->alpha, u / 0.5, 1e-9);
            EXPECT_NEAR(shadow->xScale, std::max(0.1, u / 0.5), 1e-9);
            EXPECT_NEAR(highlight->alpha, u / 0.3, 1e-9);
            EXPECT_NEAR(highlight->xScale, std::max(0.1, 1 - u + 0.5), 1e-9);
            EXPECT_DOUBLE_EQ(shadow->yScale, 1.5);
            EXPECT_DOUBLE_EQ(highlight->yScale, 2);
            // The highlight mask walks its course a point a frame, whatever the driver did.
            const eng::Vec2 at = JournalPage::highlightPathPoint(dir, frame);
            EXPECT_DOUBLE_EQ(hlLayer->maskX, at.x);
            EXPECT_DOUBLE_EQ(hlLayer->maskY, at.y);
            EXPECT_NEAR(hlLayer->maskRotation, 2 * a, 1e-9);
            if (next != std::end(told) && next->frame == frame) {
                EXPECT_NEAR(at.x, dir > 0 ? next->fx : next->bx, 1e-3) << frame;
                EXPECT_NEAR(at.y, dir > 0 ? next->fy : next->by, 1e-3) << frame;
                ++next;
            }
        }
        // Shows that each frame in the table was really reached; a turn that ended early would
        // otherwise skip the remaining points unnoticed.
        EXPECT_EQ(next, std::end(told));
        // 900 + 150 ms at 60 frames a second, then the change without an effect: the next frame.
        EXPECT_EQ(frame, 63);
        // The turn may report its end while the old page is still the current scene. One more
        // frame lets the change happen before the new scene is checked.
        if (g.page() == p) g.engine->step();
        EXPECT_EQ(g.scene(), dir > 0 ? "vh_journal_page9" : "vh_journal_page4");
        EXPECT_EQ(g.st().busy, 0);
        EXPECT_EQ(g.sh->scenarch.nextView()->numChildren(), 0);
        ASSERT_NE(g.page(), nullptr);
        EXPECT_FALSE(g.page()->isTurning());
        EXPECT_EQ(g.page()->find("journal_turnGroup"), nullptr);
        // The course ends, and stays, at its last point.
        const eng::Vec2 last = JournalPage::highlightPathPoint(dir, 66);
        EXPECT_NEAR(last.x, dir > 0 ? 284.593 : 675.698, 1e-3);
        EXPECT_NEAR(last.y, dir > 0 ? 320.613 : 320.684, 1e-3);
        EXPECT_DOUBLE_EQ(JournalPage::highlightPathPoint(dir, 90).x, last.x);
    }
}

// Puts the driver by hand on either side of each threshold and runs a single step of the curl,
// because the running animation does not stop at such exact positions.
TEST(VhJournal, FoldMaskSnapsAndFadesAtTheirThresholds) {
    struct Case {
        int dir;
        double X, mask, shadowAlpha, highlightAlpha;
    };
    // Degrees of tilt per point from the spine. The limit of 8 degrees falls between 70.0 points
    // (7.995) and 70.1 (8.006), the limit of 3 between 26.2 (2.992) and 26.3 (3.004). In the
    // alphas, 197 is half of the page's 394 points and 118.2 is 0.3 of them.
    const double k = 45.0 / 394;
    const Case cases[] = {
        // Fold masks follow the fold while it is steeper than 8 degrees, then hold 3 until the fold
        // is under 3 degrees.
        {+1, 550.1, k * 70.1, 70.0 / 197, 70.0 / 118.2},
        {+1, 550.0, 3, 70.0 / 197, 70.0 / 118.2},
        {+1, 506.3, 3, 26.0 / 197, 26.0 / 118.2},
        {+1, 506.2, k * 26.2, 26.0 / 197, 26.0 / 118.2},
        {-1, 409.9, -k * 70.1, 71.0 / 197, 71.0 / 118.2},
        {-1, 410.0, -3, 70.0 / 197, 70.0 / 118.2},
        {-1, 453.7, -3, 27.0 / 197, 27.0 / 118.2},
        {-1, 453.8, -k * 26.2, 27.0 / 197, 27.0 / 118.2},
        // The shadow is opaque from 197 whole points from the spine, the highlight from 119.
        {+1, 677.0, 45 * 197.0 / 394, 1, 197 / 118.2},
        {+1, 676.9, 45 * 196.9 / 394, 196.0 / 197, 196 / 118.2},
        {+1, 599.0, k * 119, 119.0 / 197, 119 / 118.2},
        {+1, 598.9, k * 118.9, 118.0 / 197, 118 / 118.2},
        {-1, 283.1, -k * 196.9, 1, 197 / 118.2},
        {-1, 284.0, -k * 196, 196.0 / 197, 196 / 118.2},
        {-1, 361.9, -k * 118.1, 119.0 / 197, 119 / 118.2},
        {-1, 362.0, -k * 118, 118.0 / 197, 118 / 118.2},
        // At the spine the sheet lies flat and the shadow and highlight are gone.
        {+1, 480, 0, 0, 0},
        {-1, 480, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dir) + " at " + std::to_string(c.X));
        Game g;
        JournalPage* p = g.open({"page6", "page7", "page8"}, 2);
        ASSERT_NE(p, nullptr);
        if (c.dir > 0)
            p->goToNextJournalPage("page8");
        else
            p->goToPrevJournalPage("page6");
        // 300 ms is well inside the 1050 ms turn, with the driver near 661 forward or 299
        // backward. No case uses those positions, so the checks below can tell an untouched sheet
        // from a moved one. No frame may be stepped after the driver is placed, or the animation
        // would move it again.
        g.engine->runFor(300);
        p->find("journal_driver")->x = c.X;
        // The other direction's step leaves this curl alone.
        if (c.dir > 0) {
            p->animatePageTurnPrev();
            ASSERT_NE(p->find("journal_sheet")->x, c.X);
            p->animatePageTurnNext();
        } else {
            p->animatePageTurnNext();
            ASSERT_NE(p->find("journal_sheet")->x, c.X);
            p->animatePageTurnPrev();
        }
        EXPECT_NEAR(p->foldAngle(), c.mask, 1e-9);
        EXPECT_NEAR(p->find("journal_revealLayer")->maskRotation, c.mask, 1e-9);
        EXPECT_NEAR(p->find("journal_sheetLayer")->maskRotation, c.mask, 1e-9);
        EXPECT_NEAR(p->find("journal_shadow")->alpha, c.shadowAlpha, 1e-9);
        EXPECT_NEAR(p->find("journal_highlight")->alpha, c.highlightAlpha, 1e-9);
        // Through the snap the sheet keeps turning with the driver.
        EXPECT_NEAR(p->find("journal_sheet")->rotation, 90 * (c.X - 480) / 394, 1e-9);
        if (c.X == 480) {
            EXPECT_DOUBLE_EQ(p->find("journal_shadow")->xScale, 0.1);
            EXPECT_DOUBLE_EQ(p->find("journal_highlight")->xScale, 1.5);
            // Flat over the page the curl brought over: the left one forward, the right backward.
            const eng::DisplayObject* sheetImage = p->find("journal_sheetImage");
            const eng::Rect b = sheetImage->localBounds();
            // Adding the two offsets is right only here, where the sheet's rotation is 0. Forward
            // the picture's left edge lands at 480 - 394 = 86; backward its right edge lands at
            // 874 and its left at 480.
            const double sx = p->find("journal_sheet")->x + sheetImage->x;
            expectRect({sx + b.x, p->find("journal_sheet")->y + b.y, b.w, b.h}, c.dir > 0 ? 86 : 480, 15, 394, 612);
        }
    }
}

// Draws the same frozen moment three times, changing nothing but the two alphas. After 9 frames
// the driver is near 757, which gives alphas of about 1.4 for the shadow and 2.3 for the
// highlight.
TEST(VhJournal, OpacityAboveOneDrawsOpaque) {
    Game g;
    JournalPage* p = g.open({"page4", "page5"}, 1);
    ASSERT_NE(p, nullptr);
    g.st().userSettings[shell::slot::vhJournalPageIndex] = shell::Value(2);
    p->goToNextJournalPage("page5");
    g.engine->step(9);  // early in the sweep: both fades are well above 1
    auto* shadow = p->find("journal_shadow");
    auto* highlight = p->find("journal_highlight");
    ASSERT_GT(shadow->alpha, 1.2);
    ASSERT_GT(highlight->alpha, 1.2);
    const auto shot = [&] {
        // Renders straight to a canvas of its own without stepping the engine, so the curl stays
        // where it is between shots. Clearing to opaque black gives each shot the same ground.
        eng::Canvas canvas(static_cast<int>(g.st().deviceWidth), static_cast<int>(g.st().deviceHeight));
        canvas.clear({0, 0, 0, 1});
        eng::renderDisplayList(canvas, g.engine->stage(), g.engine->assets());
        return canvas.target();
    };
    // Counts unequal entries and indexes b by a's size, so both bitmaps must have the same
    // dimensions, as shots from one game do.
    const auto differing = [](const eng::Bitmap& a, const eng::Bitmap& b) {
        int n = 0;
        for (size_t i = 0; i < a.px.size(); ++i) n += a.px[i] != b.px[i];
        return n;
    };
    const double s = shadow->alpha, h = highlight->alpha;
    const eng::Bitmap above = shot();
    shadow->alpha = highlight->alpha = 1;
    const eng::Bitmap opaque = shot();
    EXPECT_EQ(differing(above, opaque), 0);
    // They are on screen: fainter shows.
    shadow->alpha = highlight->alpha = 0.6;
    // Without this check the equality above would also pass if the shadow and highlight were
    // hidden or off the screen.
    EXPECT_GT(differing(shot(), opaque), 500);
    shadow->alpha = s;
    highlight->alpha = h;
}

TEST(VhJournal, HudButtonsWalkThePagesUnderTheCurlsHold) {
    Game g;
    // The unlock order is deliberately not the numeric one: next after page4 has to be page9, so a
    // walk by page number would fail.
    const std::vector<std::string> pages = {"page4", "page9", "page5", "page8", "page6", "page7"};
    g.st().vh.unlockedJournalPages = pages;
    g.st().userSettings[shell::slot::vhJournalPageIndex] = shell::Value(1);
    ASSERT_TRUE(g.hud().satchel().openJournal());
    g.engine->runFor(1100);
    g.settle();
    ASSERT_EQ(g.scene(), "vh_journal_page4");
    EXPECT_EQ(g.hud().prevPage->alpha, 0.5);
    // Dimmed at the first page: nothing turns.
    ASSERT_TRUE(g.harness->tapName("hud_prev")) << g.harness->error();
    EXPECT_FALSE(g.page()->isTurning());
    EXPECT_EQ(g.savedIndex(), 1);

    // to counts from 0 and the saved index from 1: to = 1 is page9, saved as 2. An ASSERT in here
    // leaves only this lambda, and the outer test goes on.
    const auto turn = [&](int dir, size_t to) {
        SCOPED_TRACE(pages[to]);
        JournalPage* before = g.page();
        ASSERT_NE(before, nullptr);
        ASSERT_TRUE(g.harness->tapName(dir > 0 ? "hud_next" : "hud_prev"));
        EXPECT_TRUE(before->isTurning());
        // The index changes with the tap and not when the curl ends, and it is in the settings
        // file before another frame has been asked for. Slots count from 1 and the file's lines
        // from 0, hence the - 1 below.
        EXPECT_EQ(g.savedIndex(), static_cast<double>(to + 1));
        const auto saved = g.engine->documents().readLines("userdata.txt");
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ((*saved)[static_cast<size_t>(shell::slot::vhJournalPageIndex - 1)], std::to_string(to + 1));
        // The curl shows the destination's pages.
        const int n = std::stoi(pages[to].substr(4));
        EXPECT_EQ(pathOf(before->find("journal_sheetImage")), img(n, dir > 0 ? "left" : "right"));
        EXPECT_EQ(pathOf(before->find("journal_revealed")), img(n, dir > 0 ? "right" : "left"));
        // While it runs busy is held and no button does anything.
        g.engine->runFor(500);
        EXPECT_GT(g.st().busy, 0);
        // tapName returns true because the button was found and tapped, not because it did
        // something. What shows that the taps were ignored is that the page and the saved index
        // are unchanged afterwards.
        for (const char* button : {"hud_next", "hud_prev", "hud_close"})
            EXPECT_TRUE(g.harness->tapName(button)) << g.harness->error();
        g.engine->runFor(400);
        EXPECT_EQ(g.page(), before);
        EXPECT_EQ(g.savedIndex(), static_cast<double>(to + 1));
        EXPECT_GT(g.st().busy, 0);
        // 500 and 400 ms keep the checks above inside the 1050 ms curl; these 200 carry it past
        // its end and through the scene change.
        g.engine->runFor(200);
        EXPECT_EQ(g.scene(), "vh_journal_" + pages[to]);
        EXPECT_EQ(g.st().busy, 0);
        EXPECT_FALSE(g.page()->isTurning());
    };
    for (size_t to = 1; to < pages.size(); ++to) turn(+1, to);
    EXPECT_EQ(g.hud().nextPage->alpha, 0.5);
    EXPECT_EQ(g.hud().prevPage->alpha, 1);
    ASSERT_TRUE(g.harness->tapName("hud_next")) << g.harness->error();
    EXPECT_FALSE(g.page()->isTurning());
    EXPECT_EQ(g.savedIndex(), 6);
    // Back from the last entry, page7, to page6 and then page8, so going backward follows the
    // unlock order too.
    turn(-1, 4);
    turn(-1, 3);
    EXPECT_EQ(g.hud().nextPage->alpha, 1);

    // The X button leaves the journal once nothing is turning.
    ASSERT_TRUE(g.harness->tapName("hud_close"));
    g.engine->runFor(1100);
    g.settle();
    // rfind with position 0 tests for a prefix: it gives 0 when the name begins with "vh_journal_"
    // and npos otherwise.
    EXPECT_NE(g.scene().rfind("vh_journal_", 0), 0u) << g.scene();
}

// Covers the pages outside 4 to 9 as neighbours, and keeps apart the two things that steer a turn:
// the key for the pictures and the saved index for the scene.
TEST(VhJournal, TurnEndsOnTheSavedEntryAmongAllOfTheBooksPages) {
    struct Case {
        std::vector<std::string> pages;
        int from, saved, dir;
        const char* key;   // what the caller asks to turn to
        const char* ends;  // where the turn lands
    };
    const Case cases[] = {
        {{"page3", "page4"}, 2, 1, -1, "page3", "vh_journal_page3"},
        {{"page9", "page10"}, 1, 2, +1, "page10", "vh_journal_page10"},
        {{"page11", "page6"}, 1, 2, +1, "page6", "vh_journal_page6"},
        // The key only names the pictures of the curl; the saved index names the scene.
        {{"page4", "page5", "page8"}, 1, 3, +1, "page5", "vh_journal_page8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ends);
        Game g;
        JournalPage* p = g.open(c.pages, c.from);
        ASSERT_NE(p, nullptr);
        g.st().userSettings[shell::slot::vhJournalPageIndex] = shell::Value(c.saved);
        if (c.dir > 0)
            p->goToNextJournalPage(c.key);
        else
            p->goToPrevJournalPage(c.key);
        ASSERT_TRUE(p->isTurning());
        // Everything after "page" is parsed, so keys with two digits work as well: "page10" gives
        // 10.
        const int n = std::stoi(std::string(c.key).substr(4));
        EXPECT_EQ(pathOf(p->find("journal_revealed")), img(n, c.dir > 0 ? "right" : "left"));
        g.engine->runFor(1100);
        EXPECT_EQ(g.scene(), c.ends);
        EXPECT_EQ(g.st().busy, 0);
    }
}

}  // namespace
