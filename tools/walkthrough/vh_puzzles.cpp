#include "tools/walkthrough/vh_puzzles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "games/vh/closeup_pegs.h"
#include "games/vh/closeup_planets.h"
#include "games/vh/state.h"
#include "tools/walkthrough/walker.h"

namespace walk::vh {

namespace {

namespace slot = ::vh::slot;
namespace item = ::vh::item;
namespace hint = ::vh::hint;
namespace pegs = ::vh::pegs;

// A slot's whole number from lo to hi, else `fallback`.
int whole(const shell::GameState& g, int s, int lo, int hi, int fallback) {
    const double v = num(g, s, fallback);
    return std::isfinite(v) && std::floor(v) == v && v >= lo && v <= hi ? static_cast<int>(v) : fallback;
}
// A board as the game reads it: any piece out of its range, or (for a rearrangement) a board
// that is not its reset layout's pieces each once, reads as the reset layout.
std::vector<int> board(const shell::GameState& g, int first, int count, int lo, int hi, bool rearranged = false) {
    std::vector<int> reset, out;
    for (int i = 0; i < count; ++i) reset.push_back(static_cast<int>(::vh::resetValue(first + i).numberOr(0)));
    for (int i = 0; i < count; ++i) {
        const int v = whole(g, first + i, lo, hi, lo - 1);
        if (v < lo) return reset;
        out.push_back(v);
    }
    if (rearranged) {
        std::vector<int> a = out, b = reset;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b) return reset;
    }
    return out;
}
std::string name(const char* scene, const std::string& thing) { return std::string(scene) + "_" + thing; }
std::string numbered(const char* scene, const char* thing, int k) { return name(scene, thing + std::to_string(k)); }

// Taps while the scene stays: a win changes it, and a tap after that would land elsewhere. A
// frame first lets a win that is due fall (10 ms after the move before).
struct Player {
    Hands& h;
    std::string scene;
    int taps = 0;
    bool here() const { return h.scene() == scene; }
    bool stays() {
        h.frame();
        return here();
    }
    void tap(const std::string& spot) {
        if (!stays()) return;
        h.tapSpot(spot);
        ++taps;
    }
    void at(double x, double y) {
        if (!stays()) return;
        h.tapAt(x, y);
        ++taps;
    }
    // A clue-gated board already set: it opens by itself after its opening test.
    void awaitOpening(double ms = 1200) {
        if (taps == 0 && here()) h.wait(ms);
    }
};

// ---- Exchanges ---------------------------------------------------------------------------

// Swaps until each place holds its piece (piece k at place k unless `wantedAt` names it); the
// pieces are named "<thing><k>" and `placeOf` reads where each stands.
void sortBySwaps(Player& p, const char* thing, int count, std::vector<int> (*placeOf)(const shell::GameState&),
                 std::vector<int> (*wantedAt)() = nullptr) {
    for (int place = 1; place <= count && p.here(); ++place) {
        const std::vector<int> at = placeOf(p.h.game());
        const int want = wantedAt ? wantedAt()[static_cast<size_t>(place - 1)] : place;
        if (at[static_cast<size_t>(want - 1)] == place) continue;
        const int there = static_cast<int>(std::find(at.begin(), at.end(), place) - at.begin()) + 1;
        p.tap(numbered(p.scene.c_str(), thing, want));
        p.tap(numbered(p.scene.c_str(), thing, there));
    }
}

std::vector<int> doorTiles(const shell::GameState& g) { return board(g, slot::blacksmithTilePos1, 16, 1, 16, true); }
// The octopus keeps images by cell: turned round, by image.
std::vector<int> octopusTiles(const shell::GameState& g) {
    const std::vector<int> byCell = board(g, slot::octopusCell1, 17, 1, 17, true);
    std::vector<int> cellOf(17);
    for (int c = 1; c <= 17; ++c) cellOf[static_cast<size_t>(byCell[static_cast<size_t>(c - 1)] - 1)] = c;
    return cellOf;
}
std::vector<int> books(const shell::GameState& g) { return board(g, slot::bookPos1, 7, 1, 7, true); }
std::vector<int> bookOrder() { return {7, 1, 2, 3, 4, 5, 6}; }
std::vector<int> bottles(const shell::GameState& g) { return board(g, slot::alchemyBottlePos1, 9, 1, 9, true); }

void tileBoard(Hands& h, const char* scene, std::vector<int> (*placeOf)(const shell::GameState&), int count) {
    Player p{h, scene};
    sortBySwaps(p, "tile", count, placeOf);
    // Whole already: an exchange and back, whose second swap is tested.
    if (p.taps == 0)
        for (int i = 0; i < 2; ++i) {
            p.tap(name(scene, "tile1"));
            p.tap(name(scene, "tile2"));
        }
}

void doorPuzzle(Hands& h) { tileBoard(h, "vh_closeup_blacksmithdoorpuzzle", doorTiles, 16); }
void octopusPuzzle(Hands& h) { tileBoard(h, "vh_closeup_octopus", octopusTiles, 17); }

// Book 7 first, then books 1 to 6 in a row.
void bookShelf(Hands& h) {
    Player p{h, "vh_closeup_books"};
    sortBySwaps(p, "book", 7, books, bookOrder);
    p.awaitOpening();
}

void placeJar(Hands& h) { h.useOnSpot(item::filledJar, "vh_closeup_alchemypuzzle_bottle3"); }
void bottleGrid(Hands& h) {
    Player p{h, "vh_closeup_alchemypuzzle"};
    sortBySwaps(p, "bottle", 9, bottles);
    // Bottle k at position k: bottles 1 and 2 exchanged add up as well.
    if (p.taps == 0) {
        p.tap("vh_closeup_alchemypuzzle_bottle1");
        p.tap("vh_closeup_alchemypuzzle_bottle2");
    }
}
void takeGlass(Hands& h) { h.tapSpot("vh_closeup_alchemypuzzle_glass"); }

// ---- Gems ----------------------------------------------------------------------------------

constexpr std::array<std::array<int, 2>, 8> kGemPairs = {
    {{1, 15}, {2, 10}, {3, 11}, {4, 6}, {5, 12}, {7, 13}, {8, 16}, {9, 14}}};
void gemPairs(Hands& h) {
    Player p{h, "vh_closeup_gems"};
    // As the game reads the board: a matched tile whose partner is face down, or every tile
    // matched, reads as all face down.
    std::vector<int> hidden = board(h.game(), slot::gemTileHidden1, 16, 0, 1);
    bool sound = std::count(hidden.begin(), hidden.end(), 1) > 0;
    for (const auto& pair : kGemPairs)
        sound = sound && hidden[static_cast<size_t>(pair[0] - 1)] == hidden[static_cast<size_t>(pair[1] - 1)];
    if (!sound) hidden.assign(16, 1);
    for (const auto& pair : kGemPairs) {
        if (hidden[static_cast<size_t>(pair[0] - 1)] == 0) continue;
        p.tap(numbered("vh_closeup_gems", "tile", pair[0]));
        p.tap(numbered("vh_closeup_gems", "tile", pair[1]));
    }
}
void takeCompass(Hands& h) { h.tapSpot("vh_closeup_gems_compass"); }

// ---- Peg boards ----------------------------------------------------------------------------

// The walkthrough's presses from each board's start cell.
using Presses = std::vector<pegs::Dir>;
const std::array<Presses, 3> kPegSolutions = {{
    {pegs::Dir::Left, pegs::Dir::Up, pegs::Dir::Right, pegs::Dir::Down, pegs::Dir::Left, pegs::Dir::Up},
    {pegs::Dir::Up, pegs::Dir::Left, pegs::Dir::Down, pegs::Dir::Right, pegs::Dir::Up, pegs::Dir::Right,
     pegs::Dir::Up},
    {pegs::Dir::Right, pegs::Dir::Down, pegs::Dir::Left, pegs::Dir::Down, pegs::Dir::Left, pegs::Dir::Up,
     pegs::Dir::Right},
}};
const char* arrowName(pegs::Dir d) {
    switch (d) {
    case pegs::Dir::Right: return "right";
    case pegs::Dir::Left: return "left";
    case pegs::Dir::Up: return "up";
    case pegs::Dir::Down: return "down";
    }
    return "";
}

// From a ball elsewhere than its start, the fewest presses to the star.
Presses pegPath(const pegs::Board& b, pegs::Cell from) {
    std::map<std::pair<int, int>, std::pair<pegs::Cell, pegs::Dir>> came;
    std::deque<pegs::Cell> queue{from};
    came[{from.col, from.row}] = {from, pegs::Dir::Right};
    while (!queue.empty()) {
        const pegs::Cell c = queue.front();
        queue.pop_front();
        for (pegs::Dir d : pegs::kDirs) {
            const pegs::Roll r = pegs::roll(b, c, d);
            if (r.cells == 0) continue;
            const pegs::Cell to = r.end == pegs::Roll::Fall ? b.start : r.to;
            if (came.count({to.col, to.row})) continue;
            came[{to.col, to.row}] = {c, d};
            if (r.end == pegs::Roll::Win) {
                Presses path;
                for (pegs::Cell at = to; !(at == from);) {
                    const auto& [prev, dir] = came[{at.col, at.row}];
                    path.insert(path.begin(), dir);
                    at = prev;
                }
                return path;
            }
            queue.push_back(to);
        }
    }
    return {};
}

void pegBoards(Hands& h) {
    for (int turn = 0; turn < 3; ++turn) {
        const auto it = std::find_if(pegs::kBoards.begin(), pegs::kBoards.end(),
                                     [&](const pegs::Board& b) { return h.scene() == b.scene; });
        if (it == pegs::kBoards.end()) return;
        const pegs::Board& b = *it;
        pegs::Cell ball{whole(h.game(), b.colSlot, 1, pegs::kCols, b.start.col),
                        whole(h.game(), b.rowSlot, 1, pegs::kRows, b.start.row)};
        if (pegs::contentAt(b, ball) != pegs::Content::Empty) ball = b.start;
        const Presses presses =
            ball == b.start ? kPegSolutions[static_cast<size_t>(it - pegs::kBoards.begin())] : pegPath(b, ball);
        Player p{h, b.scene};
        for (pegs::Dir d : presses) p.tap(name(b.scene, arrowName(d)));
        if (p.here()) return;  // withheld presses: the board stays
    }
}

// ---- Shells and pipes ----------------------------------------------------------------------

constexpr double shellX(int n) { return 250.0 + 234 * ((n - 1) % 3); }
constexpr double shellY(int n) { return 90.0 + 234 * ((n - 1) / 3); }
bool shellsPlaced(const std::vector<int>& cells) { return cells[0] == 2 && cells[5] == 2 && cells[7] == 2; }
// The cells a shell may slide from into the empty one: side and diagonal neighbours.
bool neighbours(int a, int b) {
    const int ra = (a - 1) / 3, ca = (a - 1) % 3, rb = (b - 1) / 3, cb = (b - 1) % 3;
    return a != b && std::abs(ra - rb) <= 1 && std::abs(ca - cb) <= 1;
}
// The cells to slide from, fewest first, to the gold shells on their marks.
std::vector<int> shellPath(const std::vector<int>& start) {
    std::map<std::vector<int>, std::pair<std::vector<int>, int>> came;
    std::deque<std::vector<int>> queue{start};
    came[start] = {start, 0};
    while (!queue.empty()) {
        const std::vector<int> s = queue.front();
        queue.pop_front();
        if (shellsPlaced(s)) {
            std::vector<int> path;
            for (std::vector<int> at = s; at != start; at = came[at].first) path.insert(path.begin(), came[at].second);
            return path;
        }
        const int empty = static_cast<int>(std::find(s.begin(), s.end(), 0) - s.begin()) + 1;
        for (int from = 1; from <= 9; ++from) {
            if (!neighbours(from, empty)) continue;
            std::vector<int> n = s;
            std::swap(n[static_cast<size_t>(from - 1)], n[static_cast<size_t>(empty - 1)]);
            if (came.count(n)) continue;
            came[n] = {s, from};
            queue.push_back(n);
        }
    }
    return {};
}

void shellTray(Hands& h) {
    Player p{h, "vh_closeup_shellpuzzle"};
    const std::vector<int> start = board(h.game(), slot::shellCell1, 9, 0, 2, true);
    std::vector<int> path = shellPath(start);
    // Already placed: any shell beside the empty place slid away and back.
    if (path.empty()) {
        const int empty = static_cast<int>(std::find(start.begin(), start.end(), 0) - start.begin()) + 1;
        const int from = empty == 5 ? 1 : 5;
        path = {from, empty};
    }
    for (int from : path) p.at(shellX(from), shellY(from));
}

void pipeGrid(Hands& h) {
    Player p{h, "vh_closeup_pipepuzzle"};
    const std::vector<int> turns = board(h.game(), slot::pipeTurns1, 19, 0, 3);
    for (int k = 1; k <= 19; ++k)
        for (int t = 0; t < (4 - turns[static_cast<size_t>(k - 1)]) % 4; ++t)
            p.tap(numbered("vh_closeup_pipepuzzle", "pipe", k));
    if (p.taps == 0)
        for (int t = 0; t < 4; ++t) p.tap("vh_closeup_pipepuzzle_pipe1");
}

// ---- Code locks ----------------------------------------------------------------------------

// Beads on the right, by row: one tap per row sends the right number there.
void abacus(Hands& h) {
    Player p{h, "vh_closeup_abacus"};
    constexpr std::array<int, 3> kRight = {3, 2, 1};
    const std::vector<int> sides = board(h.game(), slot::abacusBeadSide1, 12, 0, 1);
    for (int r = 0; r < 3; ++r) {
        int right = 0;
        for (int c = 0; c < 4; ++c) right += sides[static_cast<size_t>(4 * r + c)];
        const int want = kRight[static_cast<size_t>(r)];
        if (right == want) continue;
        // Fewer on the right: the first bead of the wanted run goes, taking those after it;
        // more: the last bead left of the run comes back, bringing those before it.
        const int column = right < want ? 4 - want + 1 : 4 - want;
        p.tap(numbered("vh_closeup_abacus", "bead", 4 * r + column));
    }
    p.awaitOpening();
}

void fitSymbolWheel(Hands& h) { h.useOnSpot(item::symbolWheel, "vh_closeup_alchemydoor_wheel1"); }
void alchemyDoor(Hands& h) {
    Player p{h, "vh_closeup_alchemydoor"};
    const std::vector<int> wheels = board(h.game(), slot::alchemyDoorWheel1, 4, 0, 2);
    for (int k = 1; k <= 4; ++k)
        for (int t = 0; t < (3 - wheels[static_cast<size_t>(k - 1)]) % 3; ++t)
            p.tap(numbered("vh_closeup_alchemydoor", "wheel", k));
    if (p.taps == 0)
        for (int t = 0; t < 3; ++t) p.tap("vh_closeup_alchemydoor_wheel1");
}

void ropes(Hands& h) {
    Player p{h, "vh_closeup_ropes"};
    constexpr std::array<int, 4> kCode = {2, 0, 3, 1};
    const std::vector<int> marks = board(h.game(), slot::ropeMark1, 4, 0, 3);
    for (int k = 1; k <= 4; ++k)
        for (int t = 0; t < (kCode[static_cast<size_t>(k - 1)] - marks[static_cast<size_t>(k - 1)] + 4) % 4; ++t)
            p.tap(numbered("vh_closeup_ropes", "rope", k));
    p.awaitOpening();
}

void turtle(Hands& h) {
    Player p{h, "vh_closeup_turtle"};
    constexpr std::array<int, 6> kCode = {2, 1, 1, 1, 1, 2};
    const std::vector<int> poses = board(h.game(), slot::turtleLimbPos1, 6, 1, 2);
    for (int k = 1; k <= 6; ++k)
        if (poses[static_cast<size_t>(k - 1)] != kCode[static_cast<size_t>(k - 1)])
            p.tap(numbered("vh_closeup_turtle", "limbspot", k));
    p.awaitOpening();
}

// ---- Piano ---------------------------------------------------------------------------------

void fitPianoKey(Hands& h) { h.useOnSpot(item::pianoKey, "vh_closeup_piano_keytap1"); }
void piano(Hands& h) {
    static const std::array<std::vector<int>, 3> kMelodies = {
        {{4, 5, 3, 2, 1}, {2, 5, 5, 4, 1, 3}, {1, 4, 3, 5, 1, 2, 1}}};
    Player p{h, "vh_closeup_piano"};
    const double v = num(h.game(), slot::pianoRound, 0);
    const int round = std::isfinite(v) && std::floor(v) == v && v >= 0 ? static_cast<int>(std::min(v, 3.0)) : 0;
    for (int r = round; r < 3; ++r)
        for (int k : kMelodies[static_cast<size_t>(r)]) p.tap(numbered("vh_closeup_piano", "keytap", k));
    // Stopped after the third melody: the piano finishes by itself.
    p.awaitOpening();
}

// ---- Planet rings --------------------------------------------------------------------------

// Where each ring is stopped, inside its window (ring 1 first), and where it is tapped: ring 3
// (on top) at the centre, each other ring beyond the discs inside it.
constexpr std::array<double, 3> kRingAim = {135, 5, 180};
constexpr std::array<double, 3> kRingTapX = {480 + 250, 480 + 150, 480};
constexpr double kRingY = 320;

void planetRings(Hands& h) {
    Player p{h, "vh_closeup_planetpuzzle"};
    auto angle = [&](int k) {
        const eng::DisplayObject* o = h.object(numbered("vh_closeup_planetpuzzle", "planet", k));
        return o ? o->rotation : 0.0;
    };
    auto stopped = [&](int k) { return num(h.game(), slot::planetRingStopped1 + k - 1, 0) == 1; };
    for (int k : {3, 2, 1}) {
        if (!p.here()) return;
        if (stopped(k) && ::vh::planets::inWindow(k, angle(k))) continue;
        const double x = kRingTapX[static_cast<size_t>(k - 1)];
        if (stopped(k)) p.at(x, kRingY);
        for (int f = 0; f < 800; ++f) {
            const double off =
                std::fabs(::vh::planets::reduced(angle(k) - kRingAim[static_cast<size_t>(k - 1)] + 180) - 180);
            if (off <= 1) break;
            h.frame();
        }
        p.at(x, kRingY);
    }
    // Every ring was already stopped in its window: one started and stopped again tests them.
    if (p.taps == 0) {
        p.at(kRingTapX[2], kRingY);
        p.at(kRingTapX[2], kRingY);
    }
}

// ---- Scales --------------------------------------------------------------------------------

void placeStatue(Hands& h) { h.useOnSpot(item::sunStatue, "vh_closeup_scales_weight1"); }
// Weights 3, 5 and 6 on the left tray, each brought over in exchange for one that does not
// belong there.
void scales(Hands& h) {
    Player p{h, "vh_closeup_scales"};
    auto wanted = [](int w) { return w == 3 || w == 5 || w == 6; };
    for (int turn = 0; turn < 3 && p.here(); ++turn) {
        const std::vector<int> pos = board(h.game(), slot::scaleWeightPos1, 7, 1, 7, true);
        int out = 0, in = 0;
        for (int w = 1; w <= 7; ++w) {
            const bool left = pos[static_cast<size_t>(w - 1)] <= 3;
            if (left && !wanted(w) && !out) out = w;
            if (!left && wanted(w) && !in) in = w;
        }
        if (!out || !in) break;
        p.tap(numbered("vh_closeup_scales", "weight", out));
        p.tap(numbered("vh_closeup_scales", "weight", in));
    }
    // Balanced already: the opening's rebalancing opens it.
    if (p.taps == 0 && p.here()) h.wait(2500);
}

// ---- The table -----------------------------------------------------------------------------

#define DONE(expr) [](const shell::GameState& g) { return static_cast<bool>(expr); }
const Puzzle kPuzzles[] = {
    {hint::solveBlacksmithDoor, "vh_closeup_blacksmithdoorpuzzle", "vh_outside_blacksmith", 0, 0,
     DONE(on(g, slot::blacksmithDoorOpen)), doorPuzzle},
    {hint::setAbacus, "vh_closeup_abacus", "vh_blacksmith", 0, 0, DONE(on(g, slot::abacusSolved)), abacus},
    {hint::placeSunStatue, "vh_closeup_scales", "vh_planetarium", item::sunStatue, hint::takeSunStatue,
     DONE(on(g, slot::sunStatuePlaced)), placeStatue},
    {hint::balanceScales, "vh_closeup_scales", "vh_planetarium", 0, 0, DONE(on(g, slot::scalesBalanced)), scales},
    {hint::solvePipes, "vh_closeup_pipepuzzle", "vh_aqueduct", 0, 0, DONE(on(g, slot::pipePuzzleSolved)), pipeGrid},
    {hint::stopPlanetRings, "vh_closeup_planetpuzzle", "vh_planetarium", 0, 0, DONE(on(g, slot::planetPuzzleSolved)),
     planetRings},
    {hint::fitSymbolWheel, "vh_closeup_alchemydoor", "vh_outside_alchemy", item::symbolWheel, hint::takeSymbolWheel,
     DONE(on(g, slot::symbolWheelPlaced)), fitSymbolWheel},
    {hint::openAlchemyDoor, "vh_closeup_alchemydoor", "vh_outside_alchemy", 0, 0, DONE(on(g, slot::alchemyDoorOpen)),
     alchemyDoor},
    {hint::placeFilledJar, "vh_closeup_alchemypuzzle", "vh_alchemy1", item::filledJar, hint::takeFilledJar,
     DONE(on(g, slot::alchemyJarPlaced)), placeJar},
    {hint::solveBottles, "vh_closeup_alchemypuzzle", "vh_alchemy1", 0, 0, DONE(on(g, slot::alchemyPuzzleSolved)),
     bottleGrid},
    {hint::takeStainedGlass, "vh_closeup_alchemypuzzle", "vh_alchemy1", 0, 0, DONE(on(g, slot::stainedGlassTaken)),
     takeGlass},
    {hint::setRopeSliders, "vh_closeup_ropes", "vh_ballooncontrol", 0, 0, DONE(on(g, slot::balloonUnlocked)), ropes},
    {hint::slideShells, "vh_closeup_shellpuzzle", "vh_island1", 0, 0, DONE(on(g, slot::shellsSolved)), shellTray},
    {hint::fitPianoKey, "vh_closeup_piano", "vh_library1", item::pianoKey, hint::takePianoKey,
     DONE(on(g, slot::pianoKeyPlaced)), fitPianoKey},
    {hint::playPiano, "vh_closeup_piano", "vh_library1", 0, 0, DONE(num(g, slot::pianoRound, 0) >= 3), piano},
    {hint::solvePegBoards, "vh_closeup_pegpuzzle1", "vh_library2", 0, 0, DONE(on(g, slot::pegPuzzle3Solved)),
     pegBoards},
    {hint::solveOctopus, "vh_closeup_octopus", "vh_island1", 0, 0, DONE(on(g, slot::octopusSolved)), octopusPuzzle},
    {hint::orderBooks, "vh_closeup_books", "vh_library1", 0, 0, DONE(on(g, slot::bookCabinetOpen)), bookShelf},
    {hint::matchGems, "vh_closeup_gems", "vh_mountain3", 0, 0, DONE(on(g, slot::gemsSolved)), gemPairs},
    {hint::takeCompass, "vh_closeup_gems", "vh_mountain3", 0, 0, DONE(on(g, slot::compassTaken)), takeCompass},
    {hint::setTurtle, "vh_closeup_turtle", "vh_mountain3", 0, 0, DONE(on(g, slot::turtleSolved)), turtle},
};
#undef DONE

}  // namespace

std::span<const Puzzle> puzzles() { return kPuzzles; }

void play(const Puzzle& p, Hands& h) {
    p.solve(h);
    h.wait(100);
}

const Puzzle* puzzleFor(int row) {
    for (const Puzzle& p : kPuzzles)
        if (p.row == row) return &p;
    return nullptr;
}

std::string sceneOf(const Puzzle& p, const shell::GameState& g) {
    if (p.row != hint::solvePegBoards) return p.scene;
    for (const pegs::Board& b : pegs::kBoards)
        if (!on(g, b.solvedSlot)) return b.scene;
    return p.scene;
}

}  // namespace walk::vh
