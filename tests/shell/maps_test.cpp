// The three map views on a started shell: the tiles and connectors of a saved map file, the grid
// positions, the marker and its pulsing ring, the drag within its limits, damaged cell numbers,
// game two's sorted list, and the HUD's way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/engine.h"
#include "frontend/map_view.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/hud.h"
#include "shell/shell.h"
#include "screen_taps.h"

namespace {

class Maps : public ::testing::Test {
protected:
    Maps() {
        engine = eng::makeHeadlessEngine();
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        // A map is rebuilt only when entered afresh, so each open() comes from here.
        sh->registry.add("elsewhere", shell::SceneRole::Test, "", [](shell::Shell& s) {
            return std::make_unique<shell::Scene>(s);
        });
        engine->step();
    }

    // Game `game` entered with this map file and current-cell setting, its map shown.
    shell::MapView* open(const std::string& game, const std::string& mapFile, shell::Value current) {
        engine->documents().replace(shell::Files::mapFile(game), mapFile);
        sh->enterGame(game);
        sh->state.userSettings[sh->state.settingsBase(game) + shell::slot::mapCell] = std::move(current);
        settleBusy();
        sh->changeScene("elsewhere");
        settleBusy();
        sh->changeScene(game + "_map");
        settleBusy();
        auto* view = dynamic_cast<shell::MapView*>(sh->scenarch.currentScene());
        EXPECT_NE(view, nullptr) << game;
        return view;
    }
    void settleBusy() {
        for (int i = 0; i < 1200 && sh->state.busy > 0; ++i) engine->step();
    }
    eng::DisplayObject* find(const std::string& name) { return engine->stage().find(name); }
    static std::string cell(int n) { return "map_cell_" + std::to_string(n); }
    void dragDesign(double x1, double y1, double x2, double y2) { taps::dragDesign(*harness, *sh, x1, y1, x2, y2, 200); }
    std::string file(const std::string& name) { return engine->documents().readText(name).value_or("<none>"); }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

// The grids as our tables draw them, top row first, 0 for a position without a cell.
const std::vector<std::vector<int>> kWxRows = {
    {0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0},      {0, 0, 0, 0, 0, 0},      {0, 0, 33, 34, 35, 0},
    {0, 26, 27, 28, 29, 30},  {0, 0, 21, 22, 23, 24},  {0, 14, 15, 16, 17, 0},  {0, 8, 9, 10, 0, 0},
    {0, 0, 3, 0, 0, 0}};
const std::vector<std::vector<int>> kVhRows = {
    {0, 50, 51, 0, 0, 0},     {0, 44, 45, 0, 0, 0},    {0, 0, 39, 40, 0, 42},   {0, 0, 33, 34, 35, 36},
    {0, 26, 27, 28, 29, 30},  {19, 20, 21, 22, 23, 0}, {0, 14, 15, 16, 0, 18},  {7, 0, 9, 10, 11, 0},
    {0, 2, 3, 4, 5, 6}};
const std::vector<std::vector<int>> kQzRows = {
    {0, 0, 0, 43, 0, 0, 0, 44},     {39, 0, 40, 41, 0, 0, 42, 0},   {34, 0, 35, 36, 37, 0, 38, 0},
    {28, 0, 29, 30, 31, 0, 32, 33}, {0, 0, 0, 0, 25, 0, 26, 27},    {0, 21, 0, 22, 23, 0, 24, 0},
    {0, 0, 15, 16, 17, 18, 19, 20}, {0, 0, 0, 11, 12, 13, 14, 0},   {0, 7, 8, 0, 9, 10, 0, 0},
    {0, 4, 0, 5, 6, 0, 0, 0},       {0, 0, 1, 2, 3, 0, 0, 0}};

std::string allNumbers(int upTo) {
    std::string s;
    for (int n = 1; n <= upTo; ++n) s += std::to_string(n) + "\n";
    return s;
}

// Every existing cell's tile lies where the grid formula puts it, and no other cell has a tile.
TEST_F(Maps, TilesLieOnTheGridFormula) {
    struct Grid {
        const char* game;
        const std::vector<std::vector<int>>* rows;
        size_t cells;
    };
    for (const Grid& g : {Grid{"wx", &kWxRows, 20}, Grid{"vh", &kVhRows, 34}, Grid{"qz", &kQzRows, 44}}) {
        SCOPED_TRACE(g.game);
        const bool two = std::string(g.game) == "qz";
        ASSERT_NE(open(g.game, allNumbers(60), shell::Value(two ? 2 : g.game[0] == 'w' ? 3 : 5)), nullptr);
        std::set<int> existing;
        const int rowCount = static_cast<int>(g.rows->size());
        for (int i = 0; i < rowCount; ++i)
            for (int c = 1; c <= static_cast<int>((*g.rows)[i].size()); ++c) {
                const int n = (*g.rows)[i][c - 1];
                if (!n) continue;
                existing.insert(n);
                // Games one and three count rows from the bottom; game two from the top.
                const int row = two ? i + 1 : rowCount - i;
                if (!two) {
                    EXPECT_EQ(n, 6 * (row - 1) + c) << "cell number off its position";
                }
                const double x = two ? 128 + 256 * (c - 1) : 80 + 160 * (c - 1);
                const double y = two ? 92 + 184 * (row - 1) : 584 - 112 * (row - 1);
                eng::DisplayObject* tile = find(cell(n));
                ASSERT_NE(tile, nullptr) << n;
                EXPECT_TRUE(tile->isVisible) << n;
                EXPECT_DOUBLE_EQ(tile->x, x) << n;
                EXPECT_DOUBLE_EQ(tile->y, y) << n;
                EXPECT_DOUBLE_EQ(tile->width(), two ? 256 : 160);
                EXPECT_DOUBLE_EQ(tile->height(), two ? 184 : 112);
            }
        EXPECT_EQ(existing.size(), g.cells);
        for (int n = 0; n <= 60; ++n)
            if (!existing.count(n)) {
                EXPECT_EQ(find(cell(n)), nullptr) << n;
            }
        // Game two counts its existing cells bottom row first, left to right: 1 to 44.
        if (two) {
            EXPECT_EQ(*existing.rbegin(), 44);
        }
    }
}

// A saved map file: its cells' tiles show, the others stay hidden (games one and three) or are
// not made (game two); a connector shows only with both its cells; damaged numbers are ignored.
TEST_F(Maps, SavedFileShowsItsCellsAndConnectors) {
    struct Case {
        const char* game;
        const char* file;
        std::vector<int> shown, hidden, absent;
        std::vector<std::string> linksShown, linksHidden;
    };
    const Case cases[] = {
        {"wx", "3\n9\n15\n", {3, 9, 15}, {8, 10, 35}, {1, 2}, {}, {}},
        {"wx", "3\n999\n-4\n1\nfoo\n9\n0\n", {3, 9}, {8}, {1, 999, -4, 0}, {}, {}},
        {"vh", "5\n9\n14\n16\n", {5, 9, 14, 16}, {7, 23}, {1, 8}, {"map_link_9_14"},
         {"map_link_7_14", "map_link_16_23", "map_link_11_18", "map_link_23_30", "map_link_28_33", "map_link_20_27"}},
        {"vh", "5\n7\n8\n14\n", {5, 7, 14}, {9}, {8}, {"map_link_7_14"}, {"map_link_9_14"}},
        {"qz", "2\n12\n14\n15\n22\n28\n", {2, 12, 14, 15, 22, 28}, {}, {13, 16, 17, 8}, {"map_link_12_14", "map_link_22_28"},
         {"map_link_15_17", "map_link_8_15"}},
        {"qz", "2\n45\n0\n-1\n8\n15\n", {2, 8, 15}, {}, {45, 0, -1}, {"map_link_8_15"}, {"map_link_12_14"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " file " + c.file);
        shell::MapView* view = open(c.game, c.file, shell::Value(c.shown.front()));
        ASSERT_NE(view, nullptr);
        for (int n : c.shown) {
            ASSERT_NE(find(cell(n)), nullptr) << n;
            EXPECT_TRUE(find(cell(n))->isVisible) << n;
        }
        for (int n : c.hidden) {
            ASSERT_NE(find(cell(n)), nullptr) << n;
            EXPECT_FALSE(find(cell(n))->isVisible) << n;
        }
        for (int n : c.absent) EXPECT_EQ(find(cell(n)), nullptr) << n;
        for (const auto& l : c.linksShown) {
            ASSERT_NE(find(l), nullptr) << l;
            EXPECT_TRUE(find(l)->isVisible) << l;
        }
        for (const auto& l : c.linksHidden) {
            ASSERT_NE(find(l), nullptr) << l;
            EXPECT_FALSE(find(l)->isVisible) << l;
        }
        if (std::string(c.game) == "wx") {
            for (int i = 0; i < view->mapGroup()->numChildren(); ++i)
                EXPECT_EQ(view->mapGroup()->child(i)->name.rfind("map_link", 0), std::string::npos);
        }
    }
}

// Connector art and stacking: game two's passages lie under the tiles, game three's diagonals
// over them (mirrored where they run the other way); ring and marker on top.
TEST_F(Maps, ConnectorArtAndStacking) {
    shell::MapView* qz = open("qz", "2\n12\n14\n", shell::Value(2));
    ASSERT_NE(qz, nullptr);
    eng::Group* g = qz->mapGroup();
    auto* passage = dynamic_cast<eng::Image*>(find("map_link_12_14"));
    ASSERT_NE(passage, nullptr);
    EXPECT_EQ(passage->path(), "images_qz/map13.jpg");
    EXPECT_DOUBLE_EQ(passage->x, 1408);
    EXPECT_DOUBLE_EQ(passage->y, 1380);
    EXPECT_LT(g->indexOf(passage), g->indexOf(find(cell(12))));
    EXPECT_EQ(dynamic_cast<eng::Image*>(find(cell(12)))->path(), "images_qz/map12.jpg");
    EXPECT_EQ(g->child(0)->name, "map_backdrop");
    EXPECT_DOUBLE_EQ(g->child(0)->width(), 4096);
    EXPECT_EQ(g->child(g->numChildren() - 1)->name, "map_marker");
    EXPECT_EQ(g->child(g->numChildren() - 2)->name, "map_ring");

    shell::MapView* vh = open("vh", "5\n9\n14\n", shell::Value(5));
    ASSERT_NE(vh, nullptr);
    g = vh->mapGroup();
    auto* diag = dynamic_cast<eng::Image*>(find("map_link_9_14"));
    ASSERT_NE(diag, nullptr);
    EXPECT_EQ(diag->path(), "images_vh/map_diagonal.png");
    EXPECT_DOUBLE_EQ(diag->xScale, -1);
    EXPECT_DOUBLE_EQ(find("map_link_7_14")->xScale, 1);
    EXPECT_DOUBLE_EQ(diag->x, 320);
    EXPECT_DOUBLE_EQ(diag->y, 416);
    EXPECT_GT(g->indexOf(diag), g->indexOf(find(cell(51))));
    EXPECT_EQ(dynamic_cast<eng::Image*>(find(cell(9)))->path(), "images_vh/map_9.jpg");
    EXPECT_DOUBLE_EQ(g->child(0)->height(), 1600);
}

// The marker and its ring on the current cell (read as a number; an unknown one falls back to
// the game's first cell), and the map opened with the marker as near the middle as allowed.
TEST_F(Maps, MarkerOnTheCurrentCellAndFirstScroll) {
    struct Case {
        const char* game;
        const char* file;
        shell::Value current;
        int cell;
        double markerX, markerY, mapX, mapY;
    };
    const Case cases[] = {
        {"wx", "3\n", shell::Value(3), 3, 400, 584, 0, 0},
        {"wx", "3\n34\n", shell::Value(34), 34, 560, 24, 0, 296},
        {"wx", "3\n21\n", shell::Value("21"), 21, 400, 248, 0, 72},
        {"wx", "3\n", shell::Value(1), 3, 400, 584, 0, 0},           // a position without a cell
        {"wx", "3\n", shell::Value("kitchen"), 3, 400, 584, 0, 0},
        {"wx", "3\n", shell::Value(), 3, 400, 584, 0, 0},
        {"vh", "5\n51\n", shell::Value(51), 51, 400, -312, 0, 370},  // limited at the top
        {"vh", "5\n", shell::Value(99), 5, 720, 584, 0, 0},
        {"qz", "2\n", shell::Value(2), 2, 896, 1932, -320, -1384},  // a new game two
        {"qz", "2\n", shell::Value(13.5), 2, 896, 1932, -320, -1384},
        {"qz", "", shell::Value(-7), 2, 896, 1932, -320, -1384},    // nothing visited at all
        // 2, 28 and 44 span every column and row: the marker can reach the middle.
        {"qz", "2\n28\n44\n", shell::Value(28), 28, 128, 644, 0, -324},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " current " + c.current.saved());
        shell::MapView* view = open(c.game, c.file, c.current);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->currentCell(), c.cell);
        eng::DisplayObject* marker = find("map_marker");
        eng::DisplayObject* ring = find("map_ring");
        ASSERT_NE(marker, nullptr);
        ASSERT_NE(ring, nullptr);
        EXPECT_DOUBLE_EQ(marker->x, c.markerX);
        EXPECT_DOUBLE_EQ(marker->y, c.markerY);
        EXPECT_DOUBLE_EQ(ring->x, c.markerX - 0.5);
        EXPECT_DOUBLE_EQ(ring->y, c.markerY - 0.5);
        EXPECT_DOUBLE_EQ(view->mapGroup()->x, c.mapX);
        EXPECT_DOUBLE_EQ(view->mapGroup()->y, c.mapY);
    }
}

// One pulse: in from alpha 0 at 200-500 ms, out at 1250-1750 ms, growing from 0.1 to 1 at
// 300-1800 ms, then the next. cleanUp lets game one's cycle run out and stops game two's at once.
TEST_F(Maps, RingPulsesUntilCleanUp) {
    for (const char* game : {"wx", "qz"}) {
        SCOPED_TRACE(game);
        shell::MapView* view = open(game, std::string(game) == "wx" ? "3\n" : "2\n", shell::Value(game[0] == 'w' ? 3 : 2));
        ASSERT_NE(view, nullptr);
        eng::DisplayObject* ring = find("map_ring");
        // The pulse started when the scene was built; find that frame from the scale's start.
        double t0 = engine->now();
        while (ring->xScale == 0.1 && engine->now() < t0 + 2000) engine->step();
        t0 = engine->now() - 300;  // within one frame
        auto at = [&](double ms) {
            while (engine->now() < t0 + ms) engine->step();
        };
        const double frame = eng::Engine::kFrameMs;
        at(1000);
        EXPECT_DOUBLE_EQ(ring->alpha, 1);
        EXPECT_NEAR(ring->xScale, 0.1 + 0.9 * 700 / 1500, 0.9 * 2 * frame / 1500);
        EXPECT_DOUBLE_EQ(ring->yScale, ring->xScale);
        at(1500);
        EXPECT_NEAR(ring->alpha, 1 - 250.0 / 500, 2 * frame / 500);
        // The next cycle: back to alpha 0 at scale 0.1, and growing again.
        at(1800 + 150);
        EXPECT_DOUBLE_EQ(ring->alpha, 0);
        EXPECT_DOUBLE_EQ(ring->xScale, 0.1);
        at(1800 + 1000);
        EXPECT_DOUBLE_EQ(ring->alpha, 1);

        view->cleanUp();
        const double scale = ring->xScale;
        at(3 * 1800 + 1000);
        if (std::string(game) == "wx") {
            EXPECT_DOUBLE_EQ(ring->xScale, 1) << "the running cycle ends";
            EXPECT_DOUBLE_EQ(ring->alpha, 0) << "and no new one starts";
        } else {
            EXPECT_DOUBLE_EQ(ring->xScale, scale) << "the tweens are cancelled";
            EXPECT_DOUBLE_EQ(ring->alpha, 1);
        }
    }
}

// The map follows the finger one to one and stops at its limits; it does not move while busy,
// nor on a new game two, and every drag lets the touch focus go.
TEST_F(Maps, DragScrollsWithinItsLimits) {
    shell::MapView* view = open("wx", "3\n21\n", shell::Value(21));
    ASSERT_NE(view, nullptr);
    eng::Group* map = view->mapGroup();
    ASSERT_DOUBLE_EQ(map->y, 72);
    dragDesign(480, 300, 430, 400);
    EXPECT_NEAR(map->y, 172, 1e-6);
    EXPECT_DOUBLE_EQ(map->x, 0) << "games one and three scroll vertically only";
    dragDesign(480, 100, 480, 600);
    EXPECT_DOUBLE_EQ(map->y, 370);
    dragDesign(480, 600, 480, 50);
    EXPECT_DOUBLE_EQ(map->y, 0);
    EXPECT_EQ(engine->touch().focus(), nullptr);

    sh->state.hold();
    dragDesign(480, 200, 480, 400);
    EXPECT_DOUBLE_EQ(map->y, 0);
    EXPECT_EQ(engine->touch().focus(), nullptr);
    sh->state.release();

    // The lock rising during a drag freezes the map, and the lift still lets the focus go, so
    // later touches (the HUD's close button's) are not kept on the map.
    const eng::Vec2 p1 = sh->scenarch.designToDevice(480, 200), p2 = sh->scenarch.designToDevice(480, 300);
    engine->queueTouch(eng::TouchPhase::Began, p1.x, p1.y);
    engine->step();
    EXPECT_EQ(engine->touch().focus(), map);
    sh->state.hold();
    engine->queueTouch(eng::TouchPhase::Moved, p2.x, p2.y);
    engine->step();
    engine->queueTouch(eng::TouchPhase::Ended, p2.x, p2.y);
    engine->step();
    sh->state.release();
    EXPECT_DOUBLE_EQ(map->y, 0);
    EXPECT_EQ(engine->touch().focus(), nullptr);
    // A touch that began under the lock moves nothing once the lock is gone.
    sh->state.hold();
    engine->queueTouch(eng::TouchPhase::Began, p1.x, p1.y);
    engine->step();
    sh->state.release();
    engine->queueTouch(eng::TouchPhase::Moved, p2.x, p2.y);
    engine->step();
    engine->queueTouch(eng::TouchPhase::Ended, p2.x, p2.y);
    engine->step();
    EXPECT_DOUBLE_EQ(map->y, 0);

    // Game two: 2 and 9 explored give x -576..-512 and y -1384..-1288.
    view = open("qz", "2\n9\n", shell::Value(2));
    ASSERT_NE(view, nullptr);
    map = view->mapGroup();
    EXPECT_DOUBLE_EQ(map->x, -512);
    EXPECT_DOUBLE_EQ(map->y, -1384);
    dragDesign(480, 320, 450, 350);
    EXPECT_NEAR(map->x, -542, 1e-6);
    EXPECT_NEAR(map->y, -1354, 1e-6);
    dragDesign(480, 320, 280, 520);
    EXPECT_DOUBLE_EQ(map->x, -576);
    EXPECT_DOUBLE_EQ(map->y, -1288);
    dragDesign(480, 320, 780, 20);
    EXPECT_DOUBLE_EQ(map->x, -512);
    EXPECT_DOUBLE_EQ(map->y, -1384);

    // A new game two: the lower limits stand above the upper ones, so the map stays put.
    view = open("qz", "2\n", shell::Value(2));
    ASSERT_NE(view, nullptr);
    map = view->mapGroup();
    const shell::MapScrollBounds& b = view->bounds();
    EXPECT_DOUBLE_EQ(b.xLower, -320);
    EXPECT_DOUBLE_EQ(b.xUpper, -512);
    EXPECT_DOUBLE_EQ(b.yLower, -1384);
    EXPECT_DOUBLE_EQ(b.yUpper, -1656);
    dragDesign(480, 320, 200, 100);
    dragDesign(480, 320, 700, 600);
    EXPECT_DOUBLE_EQ(map->x, -320);
    EXPECT_DOUBLE_EQ(map->y, -1384);
}

// Game two's list is sorted when its map opens and its file takes that order at the next write;
// games one and three keep the visiting order.
TEST_F(Maps, GameTwoSortsItsListWhenItsMapOpens) {
    ASSERT_NE(open("qz", "14\n2\n9\n", shell::Value(9)), nullptr);
    EXPECT_EQ(sh->state.qz.unlockedMapLocations, (std::vector<int>{2, 9, 14}));
    EXPECT_EQ(file("qz_maplocations.txt"), "14\n2\n9\n") << "opening the map writes nothing";
    sh->saveMapLocation(20);
    EXPECT_EQ(file("qz_maplocations.txt"), "2\n9\n14\n20\n");

    ASSERT_NE(open("vh", "9\n5\n", shell::Value(9)), nullptr);
    EXPECT_EQ(sh->state.vh.unlockedMapLocations, (std::vector<int>{9, 5}));
    ASSERT_NE(open("wx", "15\n3\n", shell::Value(3)), nullptr);
    EXPECT_EQ(sh->state.wx.unlockedMapLocations, (std::vector<int>{15, 3}));
}

// From a location, the HUD's map button opens the map and its close button goes back.
TEST_F(Maps, HudOpensTheMapAndClosesItToTheReturnScene) {
    sh->registry.add("room", shell::SceneRole::Test, "wx", [](shell::Shell& s) {
        auto scene = std::make_unique<shell::Scene>(s);
        eng::newRect(*scene, 480, 320, 960, 640);
        return scene;
    });
    engine->documents().replace("wx_maplocations.txt", "3\n9\n");
    sh->enterGame("wx");
    sh->changeScene("room");
    settleBusy();
    shell::Hud& hud = *sh->hudModule();
    hud.changeHUDtoGame();
    engine->runFor(1000);
    ASSERT_TRUE(harness->tapName("hud_satchel")) << harness->error();
    engine->runFor(400);
    ASSERT_TRUE(harness->tapName("hud_map")) << harness->error();
    settleBusy();
    engine->runFor(1000);
    EXPECT_EQ(sh->scenarch.currentName(), "wx_map");
    ASSERT_NE(find(cell(9)), nullptr);
    EXPECT_TRUE(find(cell(9))->isVisible);
    EXPECT_EQ(sh->state.wx.returnScene, "room");

    ASSERT_TRUE(harness->tapName("hud_close")) << harness->error();
    settleBusy();
    EXPECT_EQ(sh->scenarch.currentName(), "room");
    EXPECT_EQ(find("map_group"), nullptr);
}

}  // namespace
