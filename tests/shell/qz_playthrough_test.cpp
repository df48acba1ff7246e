// Game two played from a new game to its credits the way a player would: the collection menu,
// the title, Start and the story, then every step of the hint walkthrough in order by taps,
// drags and satchel selections through the real hit test, each step retiring its own hint row;
// the seasons changed at the statues, the crystal chamber, the endings, the reset and the
// credits. At the end every file of game two holds what a fresh reset writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/documents.h"
#include "core/engine.h"
#include "games/qz/closeup_slidingchest.h"
#include "games/qz/frame.h"
#include "games/qz/state.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hints.h"
#include "shell/hud.h"
#include "shell/satchel.h"
#include "scene_fixture.h"
#include "shell/shell.h"
#include "screen_taps.h"

namespace {

namespace hint = qz::hint;
namespace item = qz::item;
namespace slot = qz::slot;

// The ways between locations a player walks: the spot tapped and where it leads.
struct Way {
    const char* from;
    const char* spot;
    const char* to;
};
const std::vector<Way>& ways() {
    static const std::vector<Way> table = {
        {"frontgate", "frontgate_left", "frontgateleft"},
        {"frontgate", "frontgate_right", "frontgateright"},
        {"frontgate", "frontgate_gate", "forkedpath1"},
        {"frontgateleft", "frontgateleft_frontgate", "frontgate"},
        {"frontgateright", "frontgateright_frontgate", "frontgate"},
        {"frontgateright", "frontgateright_door", "springstatue"},
        {"springstatue", "back", "frontgateright"},
        {"forkedpath1", "forkedpath1_well", "well"},
        {"forkedpath1", "forkedpath1_tree", "tree_bottom"},
        {"forkedpath1", "back", "frontgate"},
        {"well", "well_urn", "urn"},
        {"well", "back", "forkedpath1"},
        {"urn", "urn_firepit", "firepit"},
        {"urn", "urn_lions", "lions"},
        {"urn", "back", "well"},
        {"lions", "back", "tpath"},
        {"lions", "lions_urn", "urn"},
        {"lions", "lions_rockypath", "rockypath"},
        {"lions", "lions_deepjungle1", "deepjungle1"},
        {"tree_bottom", "tree_bottom_tpath", "tpath"},
        {"tree_bottom", "back", "forkedpath1"},
        {"tree_bottom", "tree_bottom_trunk", "tree_top"},
        {"tree_top", "back", "tree_bottom"},
        {"tpath", "tpath_pond", "pond"},
        {"tpath", "tpath_quicksand", "quicksand"},
        {"tpath", "tpath_lions", "lions"},
        {"tpath", "back", "tree_bottom"},
        {"pond", "back", "tpath"},
        {"quicksand", "back", "tpath"},
        {"quicksand", "quicksand_crossing", "outsidebuilding2"},
        {"outsidebuilding2", "outsidebuilding2_door", "building2"},
        {"outsidebuilding2", "back", "quicksand"},
        {"building2", "back", "outsidebuilding2"},
        {"deepjungle1", "deepjungle1_left", "lakeside"},
        {"deepjungle1", "back", "lions"},
        {"forkedpath3", "forkedpath3_left", "deepjungle2"},
        {"forkedpath3", "forkedpath3_right", "outside_sunmoon"},
        {"forkedpath3", "back", "deepjungle1"},
        {"deepjungle2", "deepjungle2_left", "cliff_top"},
        {"deepjungle2", "back", "forkedpath3"},
        {"outside_sunmoon", "outside_sunmoon_door", "sunmoonroom"},
        {"outside_sunmoon", "back", "forkedpath3"},
        {"sunmoonroom", "back", "outside_sunmoon"},
        {"rockface", "rockface_left", "winterstatue"},
        {"rockface", "rockface_ahead", "windmill"},
        {"rockface", "back", "deepjungle2"},
        {"winterstatue", "back", "rockface"},
        {"windmill", "back", "rockface"},
        {"windmill", "windmill_crossing", "building3"},
        {"building3", "back", "windmill"},
        {"cliff_top", "back", "deepjungle2"},
        {"cliff_bottom", "cliff_bottom_rope", "cliff_top"},
        {"lakeside", "back", "deepjungle1"},
        {"island1", "island1_path", "island2"},
        {"island2", "island2_wayup", "island3"},
        {"island2", "back", "island1"},
        {"island3", "back", "island2"},
        {"forkedpath2", "forkedpath2_left", "outsidebuilding1"},
        {"forkedpath2", "forkedpath2_right", "waterfall_approach"},
        {"forkedpath2", "back", "rockypath"},
        {"waterfall_approach", "waterfall_approach_waterfall", "waterfall"},
        {"waterfall_approach", "back", "forkedpath2"},
        {"waterfall", "back", "waterfall_approach"},
        {"ladder", "ladder_right", "vista"},
        {"ladder", "back", "cave"},
        {"vista", "back", "ladder"},
        {"vista", "vista_ladder", "ladder"},
        {"outsidebuilding1", "outsidebuilding1_doorspot", "building1"},
        {"outsidebuilding1", "back", "forkedpath2"},
        {"building1", "back", "outsidebuilding1"},
        {"endgame1", "endgame1_wayback", "lions"},
        {"rockypath", "rockypath_forkedpath2", "forkedpath2"},
        {"rockypath", "back", "lions"},
        {"lakeside", "lakeside_lake", "island1"},
        {"island1", "island1_back", "lakeside"},
        {"deepjungle1", "deepjungle1_door_spot", "forkedpath3"},
        {"cliff_top", "cliff_top_down", "cliff_bottom"},
        {"deepjungle2", "deepjungle2_vines", "rockface"},
        {"cave", "cave_passage", "ladder"},
        {"firepit", "back", "urn"},
        {"endgame2", "back", "endgame1"},
        {"well", "well_hangingrope", "bottom_of_well"},
        {"bottom_of_well", "bottom_of_well_rope", "well"},
        {"bottom_of_well", "bottom_of_well_secretdoor", "secretchamber"},
        {"secretchamber", "back", "bottom_of_well"},
        {"ladder", "ladder_doorspot", "waterfall_approach"},
        {"waterfall_approach", "waterfall_approach_passage", "ladder"},
    };
    return table;
}

// The fewest drags that bring the chest's gold piece to its lock, one block any distance per
// drag, by a breadth-first search over the board's free runs.
struct ChestMove {
    int block, from, to;
};
std::vector<ChestMove> chestSolution(const qz::chest::Positions& start) {
    namespace chest = qz::chest;
    std::map<chest::Positions, std::pair<chest::Positions, ChestMove>> parent;
    std::deque<chest::Positions> open{start};
    parent[start] = {start, {-1, 0, 0}};
    while (!open.empty()) {
        const chest::Positions p = open.front();
        open.pop_front();
        if (chest::solved(p)) {
            std::vector<ChestMove> path;
            for (chest::Positions at = p; at != start; at = parent[at].first) path.push_back(parent[at].second);
            std::reverse(path.begin(), path.end());
            return path;
        }
        const chest::Grid g = chest::buildGrid(p);
        for (int i = 0; i < chest::kBlockCount; ++i) {
            const chest::Run run = chest::freeRun(g, i, p[static_cast<size_t>(i)]);
            for (int d = -run.before; d <= run.after; ++d) {
                if (d == 0) continue;
                chest::Positions q = p;
                q[static_cast<size_t>(i)] += d;
                if (parent.count(q)) continue;
                parent[q] = {p, {i, p[static_cast<size_t>(i)], q[static_cast<size_t>(i)]}};
                open.push_back(q);
            }
        }
    }
    return {};
}

class QzPlayThrough : public ::testing::Test {
protected:
    // The real road in: no game entered yet.
    void SetUp() override {
        engine = eng::makeHeadlessEngine();
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
    }
    void TearDown() override {
        harness.reset();
        sh.reset();
        engine.reset();
    }

    void settle() {
        for (int i = 0; i < 3000 && sh->state.busy > 0; ++i) engine->step();
    }
    void step(int frames = 1) { engine->step(frames); }
    void stepMs(double ms) {
        for (double t = 0; t < ms; t += eng::Engine::kFrameMs) engine->step();
    }
    void tapAt(double x, double y) { taps::tapDesign(*harness, *sh, x, y); }
    shell::Hud& hud() { return *sh->hudModule(); }
    shell::GameState& qzs() { return sh->state.qz; }
    bool has(int it) { return qzs().hasItem(qzs().invname(it)); }
    int hintOpen(int r) { return qzs().removedHints[static_cast<size_t>(r - 1)]; }
    std::vector<std::string> lines(const std::string& n) {
        return engine->documents().readLines(n).value_or(std::vector<std::string>{});
    }

    // The first failure ends the play, since every later step depends on it.
    struct Stopped {};
    void bail() {
        if (HasFailure()) throw Stopped{};
    }

    std::string scene() { return sh->scenarch.currentName(); }
    bool runUntil(const std::function<bool()>& pred, double ms = 60000) {
        const double until = engine->now() + ms;
        while (!pred()) {
            if (engine->now() > until) return false;
            engine->step();
        }
        return true;
    }
    eng::DisplayObject* onStage(const std::string& name) { return engine->stage().find(name); }
    bool shownFully(const std::string& name) {
        eng::DisplayObject* o = onStage(name);
        return o && o->alpha >= 1;
    }
    std::string under(double x, double y) {
        const eng::Vec2 p = sh->scenarch.designToDevice(x, y);
        std::string out;
        for (eng::DisplayObject* o : engine->touch().hitTest(p.x, p.y)) out += (out.empty() ? "" : " ") + o->name;
        return out;
    }
    // Where a named object of the scene stands, in design points.
    // (Hotspots are invisible, so this does not ask that the object shows.)
    eng::Vec2 at(const std::string& name) {
        eng::Group* g = sh->scenarch.currentScene();
        eng::DisplayObject* o = g ? g->find(name) : nullptr;
        EXPECT_NE(o, nullptr) << name << " in " << scene();
        if (!o) return {};
        const eng::Rect b = o->localBounds();
        const eng::Vec2 p = o->worldMatrix().apply({b.x + b.w / 2, b.y + b.h / 2});
        return g->contentToLocal(p.x, p.y);
    }

    void tap(double x, double y) {
        bail();
        settle();
        // The satchel's bar takes a moment to slide away after it is put down.
        if (y > 480) stepMs(400);
        tapAt(x, y);
        step(2);
        settle();
    }
    void tap(const std::string& spot) {
        bail();
        settle();
        const eng::Vec2 p = at(spot);
        bail();
        tap(p.x, p.y);
    }
    void go(double x, double y, const std::string& target) {
        bail();
        const std::string from = scene();
        tap(x, y);
        ASSERT_EQ(scene(), target) << "tap at " << x << "," << y << " in " << from << ", busy " << sh->state.busy
                                   << ", selected '" << sh->state.currentInv << "', under the finger: " << under(x, y);
    }
    void go(const std::string& spot, const std::string& target) {
        bail();
        settle();
        const eng::Vec2 p = at(spot);
        bail();
        go(p.x, p.y, target);
    }
    void back(const std::string& room) {
        bail();
        settle();
        ASSERT_TRUE(runUntil([&] { return shownFully("hud_back"); }, 5000)) << "in " << scene();
        ASSERT_TRUE(harness->tapName("hud_back")) << harness->error();
        step(2);
        settle();
        ASSERT_EQ(scene(), room);
    }
    // Closes the satchel, which a pick-up leaves open over the bottom of the scene.
    void putAway() {
        bail();
        settle();
        if (!hud().satchel().isOpen()) return;
        ASSERT_TRUE(harness->tapName("hud_satchel")) << harness->error();
        stepMs(600);
        ASSERT_FALSE(hud().satchel().isOpen());
    }
    // Walks the shortest road of known ways to a location.
    void travel(const std::string& target) {
        bail();
        if (scene() == target) return;
        std::map<std::string, std::pair<std::string, const Way*>> came;
        std::deque<std::string> open{scene()};
        came[scene()] = {"", nullptr};
        while (!open.empty() && !came.count(target)) {
            const std::string s = open.front();
            open.pop_front();
            for (const Way& w : ways())
                if (s == w.from && !came.count(w.to)) {
                    came[w.to] = {s, &w};
                    open.push_back(w.to);
                }
        }
        ASSERT_TRUE(came.count(target)) << "no known way from " << scene() << " to " << target;
        std::vector<const Way*> road;
        for (std::string s = target; came[s].second; s = came[s].first) road.push_back(came[s].second);
        std::reverse(road.begin(), road.end());
        for (const Way* w : road) {
            putAway();
            if (std::string(w->spot) == "back")
                go(qz::kStripX, 640, w->to);
            else
                go(w->spot, w->to);
        }
    }
    void choose(int row) {
        bail();
        settle();
        shell::Satchel& bar = hud().satchel();
        if (sh->state.currentInv == qzs().invname(row)) return;  // a tap would put it down
        stepMs(500);
        if (!bar.isOpen()) {
            ASSERT_TRUE(harness->tapName("hud_satchel")) << harness->error();
            stepMs(600);
        }
        ASSERT_TRUE(bar.isOpen());
        shell::InvItem* icon = bar.iconFor(row);
        ASSERT_NE(icon, nullptr) << "item " << row << " is not in the satchel";
        // Pages one way until the bar stops turning, then the other.
        bool right = true;
        for (int turns = 0; turns < 20 && !icon->visibleOnStage(); ++turns) {
            const int page = bar.pageCounter();
            // A hidden arrow takes no tap: the page stays and the next turn goes the other way.
            (void)harness->tapName(right ? "inv_right" : "inv_left");
            stepMs(400);
            if (bar.pageCounter() == page) right = !right;
        }
        ASSERT_TRUE(harness->tapName("inv_item_" + std::to_string(row))) << harness->error();
        step(2);
        ASSERT_EQ(sh->state.currentInv, qzs().invname(row));
    }
    void useOn(int row, double x, double y) {
        bail();
        choose(row);
        tapAt(x, y);
        step(2);
        settle();
    }
    void useOn(int row, const std::string& spot) {
        bail();
        const eng::Vec2 p = at(spot);
        bail();
        useOn(row, p.x, p.y);
    }
    // Drags between design points through the real hit test.
    void drag(double x1, double y1, double x2, double y2) {
        bail();
        settle();
        taps::dragDesign(*harness, *sh, x1, y1, x2, y2);
        step(2);
    }
    // Runs out a reveal or an animation a step started.
    void settleLong(double ms = 8000) {
        stepMs(ms);
        settle();
    }

    // The step of hint row h is done: rows 1 to h retired, every later row still open.
    void done(int h) {
        bail();
        settle();
        for (int r = 1; r <= qz::kHintCount; ++r)
            ASSERT_EQ(hintOpen(r), r <= h ? 0 : 1) << "after the step of hint " << h << ", hint " << r << " in "
                                                   << scene();
        EXPECT_EQ(lines(shell::Files::removedHintsFile("qz"))[static_cast<size_t>(h - 1)], "0");
    }

    std::string seasonNow() { return qz::seasonOf(*sh); }

    // A season puzzle's board: piece n belongs on cell n; a tap on a cell then on the cell that
    // holds its piece swaps the two.
    static double cellX(int c) { return 242 + 176 * ((c - 1) % 4); }
    static double cellY(int c) { return 112 + 160 * ((c - 1) / 4); }
    int cellOfPiece(int puzzle, int n) {
        eng::DisplayObject* o = sh->scenarch.currentScene()->find("closeup_puzzle" + std::to_string(puzzle) +
                                                                  "_piece" + std::to_string(n));
        if (!o) return 0;
        for (int c = 1; c <= 12; ++c)
            if (o->x == cellX(c) && o->y == cellY(c)) return c;
        return 0;
    }
    void solveSwaps(int puzzle) {
        const std::string name = "closeup_puzzle" + std::to_string(puzzle);
        for (int c = 1; c <= 12 && scene() == name; ++c) {
            const int from = cellOfPiece(puzzle, c);
            if (from == 0) break;  // solved: the pieces are flying apart
            if (from == c) continue;
            tap(cellX(c), cellY(c));
            tap(cellX(from), cellY(from));
        }
        settleLong(3000);
    }

    void play();

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<eng::Harness> harness;
};

TEST_F(QzPlayThrough, FromANewGameToTheCreditsByTheHintWalkthrough) {
    try {
        play();
    } catch (const Stopped&) {
    }
}

void QzPlayThrough::play() {
    // ---- The collection menu, the title, Start and the story ----------------------------
    ASSERT_TRUE(runUntil([&] { return scene() == "mainmenu" && sh->state.busy == 0; }, 30000));
    ASSERT_TRUE(runUntil([&] { return shownFully("qz_button"); }, 5000));
    ASSERT_TRUE(harness->tapName("qz_button")) << harness->error();
    ASSERT_TRUE(runUntil([&] { return scene() == "qz_title" && sh->state.busy == 0; }));
    stepMs(1000);
    tapAt(480, 320);
    ASSERT_TRUE(runUntil([&] { return scene() == "qz_mainmenu" && sh->state.busy == 0; }));
    stepMs(3000);
    ASSERT_TRUE(harness->tapName("qz_start")) << harness->error();
    ASSERT_TRUE(runUntil(
        [&] {
            if (scene() == "frontgate" && sh->state.busy == 0) return true;
            if (sh->state.busy == 0 && shownFully("story_continue")) {
                EXPECT_TRUE(harness->tapName("story_continue")) << harness->error();
            }
            return false;
        },
        180000));
    EXPECT_EQ(qzs().currentHint, 1);
    EXPECT_EQ(seasonNow(), "aut");
    ASSERT_TRUE(has(item::mysteriousStone1));

    // ---- The front gate, the stone door, spring ---------------------------------------------
    go("frontgate_left", "frontgateleft");
    go(58, 364, "closeup_flints");
    tap("closeup_flints_flints");
    done(hint::takeFlints);
    back("frontgateleft");
    go("frontgateleft_doorclue", "closeup_doorclue");
    done(hint::viewWallClue);
    back("frontgateleft");
    travel("frontgateright");
    go("frontgateright_door", "closeup_doorpuzzle");
    {
        static constexpr int kDoor[16] = {0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0};
        for (int i = 0; i < 16; ++i)
            if (kDoor[i]) tap(270 + 140 * (i % 4), 110 + 140 * (i / 4));
    }
    settleLong();
    ASSERT_EQ(scene(), "frontgateright");
    done(hint::solveStoneDoor);
    travel("springstatue");
    go("springstatue_statue", "closeup_springstatue");
    useOn(item::mysteriousStone1, "closeup_springstatue_socket");
    done(hint::placeSpringStone);
    go("closeup_springstatue_button", "springstatue");
    settleLong();
    EXPECT_EQ(seasonNow(), "spr");
    done(hint::changeToSpring);


    // ---- The rope, the plug, the pry bar, the strange tile, the circuit ----------------------
    travel("tree_top");
    tap("tree_top_rope");
    done(hint::takeRope);
    travel("tpath");
    go("tpath_stump", "closeup_stump");
    tap("closeup_stump_plug");
    done(hint::takeStonePlug);
    back("tpath");
    travel("waterfall_approach");
    tap("waterfall_approach_prybar");
    done(hint::takePryBar);
    travel("deepjungle1");
    useOn(item::pryBar, 500, 430);
    done(hint::prySlab);
    tap(500, 430);
    done(hint::takeStrangeTile);
    travel("urn");
    useOn(item::strangeTile, 500, 450);
    done(hint::placeStrangeTile);
    go(500, 450, "closeup_circuitpuzzle");
    {
        static constexpr int kStart[24] = {0, 1, 0, 1, 4, 3, 2, 2, 1, 0, 3, 2, 3, 0, 2, 3, 1, 1, 2, 0, 1, 1, 3, 4};
        static constexpr int kSolved[24] = {3, 0, 3, 2, 0, 2, 0, 2, 0, 1, 3, 3, 0, 1, 3, 2, 1, 1, 1, 2, 0, 3, 1, 1};
        auto tileAt = [](int n) {
            const int row = n <= 7 ? 1 : n <= 14 ? 2 : n <= 19 ? 3 : 4;
            const int col = n <= 7 ? n : n <= 14 ? n - 7 : n <= 19 ? n - 13 : n - 18;
            return eng::Vec2{96.0 + 128 * (col - 1), 90.0 + 128 * (row - 1)};
        };
        for (int n = 1; n <= 24 && scene() == "closeup_circuitpuzzle"; ++n)
            for (int t = (kSolved[n - 1] - kStart[n - 1] + 8) % 4; t > 0; --t) tap(tileAt(n).x, tileAt(n).y);
    }
    settleLong(3000);
    ASSERT_EQ(scene(), "urn");
    done(hint::solveCircuit);
    go(500, 450, "closeup_brokenfloor");
    tap("closeup_brokenfloor_strap");
    done(hint::takeStrap);
    back("urn");

    // ---- The gears, the chain room, the jewel, the jungle door, season puzzle 1 --------------
    travel("outsidebuilding1");
    go("outsidebuilding1_gears", "closeup_gears");
    useOn(item::leatherStrap, 460, 300);
    settleLong();
    ASSERT_EQ(scene(), "outsidebuilding1");
    done(hint::fitStrap);
    go("outsidebuilding1_doorspot", "building1");
    go("building1_carving", "closeup_building1carving");
    done(hint::viewCarving);
    back("building1");
    go("building1_stoneface", "closeup_stoneface");
    tap("closeup_stoneface_jewel");
    done(hint::takeLargeJewel);
    back("building1");
    travel("deepjungle1");
    go("deepjungle1_door_spot", "closeup_jungledoor");
    useOn(item::largeJewel, "closeup_jungledoor_gem");
    settleLong();
    ASSERT_EQ(scene(), "deepjungle1");
    done(hint::placeLargeJewel);
    go("deepjungle1_door_spot", "forkedpath3");
    go("forkedpath3_centre", "closeup_puzzle1");
    solveSwaps(1);
    done(hint::solveSpringPuzzle);
    back("forkedpath3");
    travel("deepjungle2");
    tap("deepjungle2_flower");
    done(hint::takeRedFlower);

    // ---- The cliff ---------------------------------------------------------------------------
    travel("cliff_top");
    useOn(item::rope, "cliff_top_ring");
    done(hint::tieCliffRope);
    go("cliff_top_down", "cliff_bottom");
    tap("cliff_bottom_tilespot");
    done(hint::takeCliffTile);
    useOn(item::pryBar, "cliff_bottom_nook");
    done(hint::pryCliffBricks);
    go("cliff_bottom_nook", "closeup_cliffnook");
    tap("closeup_cliffnook_key");
    done(hint::takeCopperLionKey);
    back("cliff_bottom");
    go("cliff_bottom_rope", "cliff_top");
    tap("cliff_top_ring");
    done(hint::takeCliffRopeBack);


    // ---- Lion lock 1, the slingshot, the quicksand, the chest, the fourth stone --------------
    travel("outside_sunmoon");
    go("outside_sunmoon_statue", "closeup_lion1");
    useOn(item::copperLionKey, "closeup_lion1_keyhole");
    settleLong();
    ASSERT_EQ(scene(), "outside_sunmoon");
    done(hint::raiseLionStatue);
    go("outside_sunmoon_statue", "closeup_slingshot");
    tap("closeup_slingshot_slingshot");
    done(hint::takeSlingshot);
    back("outside_sunmoon");
    travel("quicksand");
    useOn(item::slingshot, "quicksand_target");
    settleLong();
    done(hint::shootTarget);
    travel("building2");
    tap("building2_machete");
    done(hint::takeMachete);
    go("building2_chest", "closeup_unblockme");
    {
        namespace chest = qz::chest;
        const std::vector<ChestMove> path = chestSolution(chest::kStart);
        ASSERT_FALSE(path.empty());
        for (const ChestMove& m : path) {
            ASSERT_EQ(scene(), "closeup_unblockme");
            eng::DisplayObject* b = sh->scenarch.currentScene()->find("unblockme_block" + std::to_string(m.block + 1));
            ASSERT_NE(b, nullptr);
            const bool v = chest::kBlocks[static_cast<size_t>(m.block)].vertical;
            const double by = chest::kCell * (m.to - m.from);
            drag(b->x + 48, b->y + 48, b->x + 48 + (v ? 0 : by), b->y + 48 + (v ? by : 0));
        }
    }
    settleLong(3000);
    ASSERT_EQ(scene(), "building2");
    done(hint::solveChest);
    go("building2_chest", "closeup_building2chest");
    tap("closeup_building2chest_stone");
    done(hint::takeWinterStone);
    back("building2");

    // ---- The vines, the winter statue, winter ----------------------------------------------
    travel("deepjungle2");
    for (int chop = 0; chop < 3; ++chop) useOn(item::machete, "deepjungle2_vines");
    EXPECT_FALSE(has(item::machete));
    travel("winterstatue");
    go("winterstatue_statue", "closeup_winterstatue");
    useOn(item::mysteriousStone4, "closeup_winterstatue_socket");
    done(hint::placeWinterStone);
    go("closeup_winterstatue_button", "winterstatue");
    settleLong();
    EXPECT_EQ(seasonNow(), "win");
    done(hint::changeToWinter);


    // ---- Winter: season puzzle 2, the blue flower, the pond code, the grid, the hammer -------
    travel("forkedpath3");
    go("forkedpath3_centre", "closeup_puzzle2");
    solveSwaps(2);
    done(hint::solveWinterPuzzle);
    back("forkedpath3");
    travel("frontgateleft");
    tap("frontgateleft_flower");
    done(hint::takeBlueFlower);
    travel("pond");
    go("pond_codestone", "closeup_pondcode");
    done(hint::readPondCode);
    back("pond");
    travel("rockface");
    go("rockface_grid", "closeup_gridpuzzle");
    {
        auto row = [&](int r) { tap(854, r == 1 ? 98 : r == 2 ? 252 : 404); };
        auto column = [&](int c) { tap(c == 1 ? 260 : c == 2 ? 404 : c == 3 ? 550 : 698, 542); };
        row(1);
        column(2);
        column(3);
        row(1);
        column(4);
        row(2);
    }
    settleLong(5000);
    ASSERT_EQ(scene(), "closeup_gridpuzzle");
    done(hint::solveGrid);
    tap("closeup_gridpuzzle_hammerspot");
    done(hint::takeHammer);
    back("rockface");

    // ---- The urn, lion lock 2, the hook, the chain, the second stone -------------------------
    travel("urn");
    useOn(item::ironHammer, "urn_urn");
    settleLong(3000);
    ASSERT_EQ(scene(), "closeup_brokenurn");
    done(hint::breakUrn);
    tap("closeup_brokenurn_key");
    done(hint::takeSilverLionKey);
    back("urn");
    travel("island2");
    go("island2_lion", "closeup_lion2");
    useOn(item::silverLionKey, "closeup_lion2_keyhole");
    settleLong();
    ASSERT_EQ(scene(), "island2");
    done(hint::turnSilverLionKey);
    go("island2_riser_spot", "closeup_island2riser");
    tap("closeup_island2riser_hook");
    done(hint::takeHook);
    back("island2");
    travel("building1");
    useOn(item::metalHook, "building1_chainspot");
    done(hint::hangHook);
    tap("building1_chainspot");
    settleLong(5000);
    done(hint::pullChain);
    go("building1_cauldron", "closeup_cauldron");
    tap("closeup_cauldron_stone");
    done(hint::takeSummerStone);
    back("building1");

    // ---- The frozen waterfall, the cave, the summer statue -----------------------------------
    travel("waterfall");
    for (int blow = 0; blow < 3; ++blow) useOn(item::ironHammer, "waterfall_fall");
    settleLong();
    done(hint::breakFrozenFall);
    go(800, 200, "cave");
    go("cave_woodposts", "closeup_woodposts");
    {
        auto post = [&](int k, int taps) {
            for (int i = 0; i < taps; ++i) tap(k == 1 ? 284 : k == 2 ? 416 : k == 3 ? 546 : 678, 330);
        };
        post(1, 4);
        post(2, 2);
        post(4, 3);
    }
    settleLong(3000);
    ASSERT_EQ(scene(), "cave");
    done(hint::solveWoodPosts);
    go("cave_sunkenchest", "closeup_sunkenchest");
    tap("closeup_sunkenchest_tile");
    done(hint::takeSunkenTile);
    back("cave");
    travel("vista");
    go("vista_statue", "closeup_summerstatue");
    useOn(item::mysteriousStone2, "closeup_summerstatue_socket");
    done(hint::placeSummerStone);
    go("closeup_summerstatue_button", "vista");
    settleLong();
    EXPECT_EQ(seasonNow(), "sum");
    done(hint::changeToSummer);


    // ---- Summer: the shortcut, the spout, the fire, the island chest, the spyglass ---------
    travel("ladder");
    tap("ladder_doorspot");
    settleLong();
    done(hint::openShortcutDoor);
    travel("rockypath");
    useOn(item::stonePlug, "rockypath_spout");
    done(hint::plugSpout);
    travel("firepit");
    useOn(item::flints, 480, 400);
    done(hint::lightFirePit);
    travel("island1");
    useOn(item::pryBar, "island1_chest");
    done(hint::pryIslandChest);
    go("island1_chest", "closeup_islandchest");
    tap("closeup_islandchest_spyglass");
    done(hint::takeSpyglass);
    tap("closeup_islandchest_coin");
    done(hint::takeIslandCoin);
    back("island1");
    travel("island2");
    useOn(item::spyglass, "island2_spyglass");
    settleLong(3000);
    ASSERT_EQ(scene(), "closeup_spyglass1");
    done(hint::viewFromIsland);
    back("island2");
    travel("tree_top");
    useOn(item::spyglass, "tree_top_spyglass");
    settleLong(3000);
    ASSERT_EQ(scene(), "closeup_spyglass2");
    done(hint::viewFromTree);
    back("tree_top");
    EXPECT_FALSE(has(item::spyglass));

    // ---- The snake rings, the well, the secret chamber, the sun-moon room, lion lock 3 ------
    travel("forkedpath1");
    go("forkedpath1_snakes", "closeup_snakes");
    {
        const double inside[4] = {270, 210, 150, 50};
        const int turns[4] = {5, 2, 1, 3};
        for (int k = 0; k < 4; ++k)
            for (int t = 0; t < turns[k]; ++t) tap(480 + inside[k], 320);
    }
    settleLong(4000);
    done(hint::solveSnakeRings);
    tap(480, 320);
    done(hint::takeGoldenSnake);
    back("forkedpath1");
    travel("well");
    useOn(item::rope, "well_branch");
    done(hint::tieWellRope);
    go("well_hangingrope", "bottom_of_well");
    go("bottom_of_well_socket", "closeup_snakering");
    useOn(item::goldenSnake, "closeup_snakering_socket");
    settleLong();
    ASSERT_EQ(scene(), "bottom_of_well");
    done(hint::placeGoldenSnake);
    tap("bottom_of_well_bowl");
    done(hint::takeSilverBowl);
    go("bottom_of_well_secretdoor", "secretchamber");
    go("secretchamber_nook", "closeup_secretchambernook");
    tap("closeup_secretchambernook_key");
    done(hint::takeRustyKey);
    back("secretchamber");
    travel("sunmoonroom");
    useOn(item::silverBowl, "sunmoonroom_pedestal");
    settleLong();
    done(hint::placeSilverBowl);
    go("sunmoonroom_nook_spot", "closeup_sunmoonnook");
    tap(480, 320);
    done(hint::takeIronLionKey);
    back("sunmoonroom");
    travel("outsidebuilding2");
    go("outsidebuilding2_lion", "closeup_lion3");
    useOn(item::ironLionKey, "closeup_lion3_keyhole");
    settleLong();
    ASSERT_EQ(scene(), "outsidebuilding2");
    done(hint::turnIronLionKey);
    tap(280, 440);
    done(hint::takeLedgeTile);

    // ---- Season puzzle 3, the orange flower ------------------------------------------------
    travel("forkedpath3");
    go("forkedpath3_centre", "closeup_puzzle3");
    solveSwaps(3);
    done(hint::solveSummerPuzzle);
    back("forkedpath3");
    travel("windmill");
    tap("windmill_flower");
    done(hint::takeOrangeFlower);


    // ---- Spring again: the floating box, the fire doused, the charcoal, the wall ----------
    travel("springstatue");
    go("springstatue_statue", "closeup_springstatue");
    go("closeup_springstatue_button", "springstatue");
    settleLong();
    EXPECT_EQ(seasonNow(), "spr");
    done(hint::takeOrangeFlower);  // a second spring retires nothing
    travel("forkedpath2");
    useOn(item::rustyKey, "forkedpath2_basin");
    done(hint::openFloatingBox);
    go("forkedpath2_basin", "closeup_floatingbox");
    tap("closeup_floatingbox_stone");
    done(hint::takeAutumnStone);
    back("forkedpath2");
    travel("firepit");
    tap("firepit_pump");
    settleLong();
    done(hint::douseFirePit);
    tap(480, 400);
    done(hint::takeCharcoal);
    travel("island1");
    go("island1_wall", "closeup_unreadablewall");
    useOn(item::charcoal, "closeup_unreadablewall_rubbing");
    settleLong();
    done(hint::rubWall);
    back("island1");

    // ---- The autumn statue, autumn: the pink flower, season puzzle 4, the lever, the bridge --
    travel("island3");
    go("island3_statue", "closeup_fallstatue");
    useOn(item::mysteriousStone3, "closeup_fallstatue_socket");
    done(hint::placeAutumnStone);
    go("closeup_fallstatue_button", "island3");
    settleLong();
    EXPECT_EQ(seasonNow(), "aut");
    done(hint::changeToAutumn);
    travel("firepit");
    tap("firepit_flower");
    done(hint::takePinkFlower);
    travel("forkedpath3");
    go("forkedpath3_centre", "closeup_puzzle4");
    solveSwaps(4);
    done(hint::solveAutumnPuzzle);
    tap("closeup_puzzle4_lever");
    done(hint::takeLever);
    back("forkedpath3");
    travel("windmill");
    useOn(item::woodenLever, "windmill_socket");
    tap("windmill_socket");
    settleLong();
    done(hint::raiseBridge);

    // ---- The altar, the broom, the chamber floor, lion lock 4 ------------------------------
    go("windmill_crossing", "building3");
    go("building3_altar", "closeup_altar");
    useOn(item::flints, "closeup_altar_bowl");
    done(hint::lightAltar);
    useOn(item::redFlower, "closeup_altar_bowl");
    done(hint::addRedFlower);
    useOn(item::orangeFlower, "closeup_altar_bowl");
    done(hint::addOrangeFlower);
    useOn(item::blueFlower, "closeup_altar_bowl");
    done(hint::addBlueFlower);
    useOn(item::pinkFlower, "closeup_altar_bowl");
    settleLong();
    ASSERT_EQ(scene(), "closeup_altaropen");
    done(hint::addPinkFlower);
    tap("closeup_altaropen_trowel");
    done(hint::takeTrowel);
    tap("closeup_altaropen_tile");
    done(hint::takeAltarTile);
    back("building3");
    tap("building3_broom");
    done(hint::takeBroom);
    travel("secretchamber");
    useOn(item::broom, "secretchamber_floor");
    done(hint::sweepFloor);
    go("secretchamber_floor", "closeup_dirtyfloor");
    {
        const double spot[12][2] = {{270, 138}, {498, 138}, {724, 138}, {158, 254}, {384, 254}, {612, 254},
                                    {840, 254}, {270, 372}, {498, 372}, {724, 372}, {384, 486}, {612, 486}};
        for (int n : {2, 3, 4, 7, 8, 9, 11}) tap(spot[n - 1][0], spot[n - 1][1]);
    }
    settleLong(3000);
    ASSERT_EQ(scene(), "secretchamber");
    done(hint::solveFloorTiles);
    go("secretchamber_floor", "closeup_dirtyflooropen");
    tap("closeup_dirtyflooropen_key");
    done(hint::takeGoldLionKey);
    back("secretchamber");
    travel("frontgateleft");
    go("frontgateleft_lion", "closeup_lion4");
    useOn(item::goldLionKey, "closeup_lion4_keyhole");
    settleLong();
    ASSERT_EQ(scene(), "frontgateleft");
    done(hint::turnGoldLionKey);


    // ---- The crystal chamber's hall: the moon, the controls; the moon into the sun-moon nook
    travel("lions");
    settleLong();
    go("lions_opening", "endgame1");
    go("endgame1_nook", "closeup_endgame1nook");
    tap("closeup_endgame1nook_moon");
    settleLong();
    ASSERT_EQ(scene(), "endgame1");
    done(hint::takeMoon);
    settleLong();
    go("endgame1_controls", "closeup_endgame1controls");
    {
        // Blue 3 and red 5, read off the lights: the ring turns both, the disc the red one.
        eng::Group* g = sh->scenarch.currentScene();
        const auto steps = [&](const char* light, double by) {
            return static_cast<int>(std::lround(g->find(light)->rotation / by));
        };
        const int ring = ((3 - steps("closeup_endgame1controls_bluelight", 20)) % 18 + 18) % 18;
        const int disc = ((5 - steps("closeup_endgame1controls_redlight", 60) - ring) % 6 + 6) % 6;
        for (int i = 0; i < ring; ++i) tap(480 + 250, 320);
        for (int i = 0; i < disc; ++i) tap(480, 320);
    }
    back("endgame1");
    go("endgame1_wayback", "lions");
    travel("sunmoonroom");
    go("sunmoonroom_nook_spot", "closeup_sunmoonnook");
    useOn(item::goldenMoon, 480, 320);
    settleLong();
    done(hint::placeMoon);
    back("sunmoonroom");

    // ---- Summer again: the hole, the buried box, the crank, the coins, the fishing stick ---
    travel("vista");
    go("vista_statue", "closeup_summerstatue");
    go("closeup_summerstatue_button", "vista");
    settleLong();
    EXPECT_EQ(seasonNow(), "sum");
    travel("deepjungle2");
    useOn(item::trowel, 300, 420);
    done(hint::digHole);
    go(300, 420, "closeup_hole");
    go(500, 360, "closeup_buriedbox");
    {
        const double c[6][2] = {{488, 142}, {724, 198}, {720, 422}, {488, 486}, {266, 426}, {246, 198}};
        for (int k : {1, 1, 2, 4, 5, 5}) tap(c[k - 1][0], c[k - 1][1]);
    }
    settleLong(3000);
    ASSERT_EQ(scene(), "closeup_hole");
    done(hint::solveBuriedBox);
    tap(500, 360);
    done(hint::takeCrank);
    back("deepjungle2");
    travel("tree_top");
    tap("tree_top_trapdoorspot");
    go("tree_top_trapdoorspot", "closeup_trapdoor");
    useOn(item::oldCrank, "closeup_trapdoor_crankspot");
    tap("closeup_trapdoor_crankspot");
    settleLong();
    done(hint::turnCrank);
    tap("closeup_trapdoor_coin");
    done(hint::takeKnotCoin);
    back("tree_top");
    travel("ladder");
    go("ladder_coinpanel", "closeup_coins");
    useOn(item::brassCoin1, "closeup_coins_left");
    useOn(item::brassCoin2, "closeup_coins_right");
    settleLong();
    ASSERT_EQ(scene(), "ladder");
    done(hint::placeCoins);
    tap("ladder_coinpanel");
    settleLong(3000);
    tap("ladder_stick");
    done(hint::takeFishingStick);

    // ---- The fish key, the shard wall, the crystal, the sundial, the bars -----------------
    travel("pond");
    useOn(item::fishingStick, "pond_fishingspot");
    settleLong();
    done(hint::hookFishKey);
    tap("pond_keyonstick");
    done(hint::takeFishKey);
    travel("building2");
    go("building2_shardwall", "closeup_shardwall");
    for (int tile : {item::brokenTile1, item::brokenTile2, item::brokenTile3, item::brokenTile4})
        useOn(tile, 480, 320);
    useOn(item::fishKey, 480, 320);
    settleLong();
    done(hint::turnFishKey);
    tap("closeup_shardwall_crystal");
    done(hint::takeGlowingCrystal);
    back("building2");
    travel("quicksand");
    go("quicksand_sundialspot", "closeup_sundial");
    useOn(item::glowingCrystal, "closeup_sundial_dial");
    settleLong();
    done(hint::lightSundial);
    back("quicksand");
    travel("lions");
    go("lions_opening", "endgame1");
    settleLong();
    done(hint::raiseChamberBars);

    // ---- The four stones back from their statues and into the plaques --------------------
    const struct {
        const char* location;
        const char* closeUp;
        int stone;
    } statues[] = {
        {"winterstatue", "closeup_winterstatue", item::mysteriousStone4},
        {"vista", "closeup_summerstatue", item::mysteriousStone2},
        {"island3", "closeup_fallstatue", item::mysteriousStone3},
        {"springstatue", "closeup_springstatue", item::mysteriousStone1},
    };
    go("endgame1_wayback", "lions");
    for (const auto& st : statues) {
        travel(st.location);
        go(std::string(st.location) + "_statue", st.closeUp);
        tap(std::string(st.closeUp) + "_socket");
        ASSERT_TRUE(has(st.stone)) << st.closeUp;
        back(st.location);
    }
    travel("lions");
    go("lions_opening", "endgame1");
    go("endgame1_door", "endgame2");
    for (int n = 1; n <= 4; ++n) {
        go("endgame2_plaque" + std::to_string(n), "closeup_endgame2stone" + std::to_string(n));
        useOn(qz::kHeartStones[static_cast<size_t>(n - 1)], "closeup_endgame2stone" + std::to_string(n) + "_stone");
        settleLong(3000);
        // The last stone starts the crystal's finale, which leads on to the first ending.
        ASSERT_EQ(scene(), n < 4 ? "endgame2" : "ending1");
    }
    EXPECT_EQ(hintOpen(hint::placeFourStones), 1);

    // ---- The endings, the reset, the credits -----------------------------------------------
    for (int page = 1; page <= 3; ++page) {
        const std::string button = "ending" + std::to_string(page) + "_continue";
        ASSERT_TRUE(runUntil([&] {
            eng::DisplayObject* b = onStage(button);
            return sh->state.busy == 0 && b && b->alpha > 0.8;
        })) << button;
        ASSERT_TRUE(harness->tapName(button)) << harness->error();
        step(2);
    }
    ASSERT_TRUE(runUntil([&] { return scene() == "qz_credits2" && sh->state.busy == 0; }));

    // ---- Every file of game two as a fresh reset writes it --------------------------------
    scenetest::expectFilesOfAFreshReset(engine->documents(), "qz", shell::qz_resetGame);
}

}  // namespace
