// Game two's autoplayer: the ways between its 44 locations and into their close-ups, what each
// of the 108 hint rows leaves behind, the row that gives each item, the seasons each step needs
// (changed at the statues, as a player would) and each step as the slots call for it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/display.h"
#include "games/qz/closeup_slidingchest.h"
#include "games/qz/state.h"
#include "tools/walkthrough/walker.h"

namespace walk {

namespace {

namespace slot = qz::slot;
namespace item = qz::item;
namespace hint = qz::hint;

// ---- The state, as the exits' gates and the effects read it ----------------------------------

bool slotOn(const shell::Shell& sh, int s) {
    const auto& d = sh.state.qz.gameData;
    return d.has(s) && d[s].isTrue();
}
double slotNum(const shell::Shell& sh, int s, double fallback = 0) {
    // The fallback serves for a slot that is not there and is handed on to numberOr for one that
    // is. Callers pick it to suit the slot, as 1 for vineStage, or -1 for the dials in
    // chamberBars, where a dial without a value must match no target.
    const auto& d = sh.state.qz.gameData;
    return d.has(s) ? d[s].numberOr(fallback) : fallback;
}
std::string seasonOf(const shell::Shell& sh) {
    // The season is kept with the user settings, not with the game's own slots. Without a text
    // there, or with an empty one, the game counts as being in "aut".
    const shell::Value& v = sh.state.userSettings[shell::slot::season];
    return v.isText() && !v.text().empty() ? v.text() : "aut";
}
bool holdsItem(const shell::Shell& sh, int it) { return sh.state.qz.hasItem(sh.state.qz.invname(it)); }
bool allLionsLit(const shell::Shell& sh) {
    return slotOn(sh, slot::lion1Activated) && slotOn(sh, slot::lion2Activated) && slotOn(sh, slot::lion3Activated) &&
           slotOn(sh, slot::lion4Activated);
}
bool trowelStillThere(const shell::Shell& sh) {
    const shell::Value& v = sh.state.qz.gameData[slot::trowelTaken];
    return v.isBool() && !v.isTrue();
}
// The season puzzle the fork's centre opens, "" when none.
std::string nextPuzzle(const shell::Shell& sh) {
    // The puzzles come up one at a time in this fixed order, so the four gates at the centre of
    // forkedpath3 never hold together: with spring and winter solved and summer not,
    // closeup_puzzle3 is the one that opens.
    if (!slotOn(sh, slot::springPuzzleSolved)) return "closeup_puzzle1";
    if (!slotOn(sh, slot::winterPuzzleSolved)) return "closeup_puzzle2";
    if (!slotOn(sh, slot::summerPuzzleSolved)) return "closeup_puzzle3";
    // The fourth close-up stays open after its puzzle is solved until the lever is gone, because
    // takeLever picks the lever up inside it.
    if (!slotOn(sh, slot::autumnPuzzleSolved) || !slotOn(sh, slot::leverTaken)) return "closeup_puzzle4";
    return "";
}

// What a route may take for granted while it looks for the way a goal needs opened.
struct Assume {
    std::string season;    // "" : as it is
    bool vinesCut = false;
};

// ---- The world -------------------------------------------------------------------------------

using PathGate = bool (*)(const shell::Shell&, const Assume&);

// A tap in `from` that leads to `to` while the gate holds, at a point inside the spot that
// every profile shows. Spots that only open at a first tap (the trapdoor) count as passable.
struct Path {
    const char* from;
    const char* to;
    double x, y;
    // Null for a way that is open in every state; hops tests for that before it calls the gate.
    PathGate gate;
};

constexpr double kBackX = 480, kBackY = 615;

std::string seasonNow(const shell::Shell& sh, const Assume& a) { return a.season.empty() ? seasonOf(sh) : a.season; }

// Wraps an expression in a lambda without captures, which is what lets it turn into the plain
// function pointer PathGate. The expression can use sh and a by name, and SEASON counts on that
// too; the casts to void silence the warning where a gate leaves one unused. Both macros are
// undefined again after the table.
#define G(expr) [](const shell::Shell& sh, const Assume& a) { (void)a; (void)sh; return static_cast<bool>(expr); }
#define SEASON seasonNow(sh, a)
// One row is one direction, so a way there and back takes two rows, and the gates on them can
// differ. Where rows from one scene share a tap point their gates exclude each other: at 450, 280
// in frontgateright the tap opens the door puzzle until stoneDoorSolved is on and leads to
// springstatue after that. Close-ups have no way back here, since hops adds it. A new gate on the
// season or the vines should read them through SEASON and a, or wayTo cannot find what would open
// it.
const Path kPaths[] = {
    {"frontgate", "frontgateleft", 60, 300, nullptr},
    {"frontgate", "frontgateright", 900, 300, nullptr},
    {"frontgate", "forkedpath1", 520, 270, G(slotOn(sh, slot::frontGateOpened))},
    {"frontgateleft", "frontgate", 900, 250, nullptr},
    {"frontgateleft", "closeup_lion4", 150, 150, G(!slotOn(sh, slot::lion4Activated))},
    {"frontgateleft", "closeup_doorclue", 480, 90, G(!slotOn(sh, slot::frontGateOpened))},
    {"frontgateleft", "closeup_flints", 58, 364, G(!slotOn(sh, slot::flintsTaken))},
    {"frontgateright", "frontgate", 60, 320, nullptr},
    {"frontgateright", "springstatue", 450, 280, G(slotOn(sh, slot::stoneDoorSolved))},
    {"frontgateright", "closeup_doorpuzzle", 450, 280, G(!slotOn(sh, slot::stoneDoorSolved))},
    {"springstatue", "frontgateright", kBackX, kBackY, nullptr},
    {"springstatue", "closeup_springstatue", 480, 280, nullptr},
    {"forkedpath1", "well", 100, 200, nullptr},
    {"forkedpath1", "tree_bottom", 800, 160, nullptr},
    {"forkedpath1", "closeup_snakes", 480, 300, G(!slotOn(sh, slot::goldenSnakeTaken))},
    {"forkedpath1", "frontgate", kBackX, kBackY, nullptr},
    {"well", "bottom_of_well", 360, 240, G(slotOn(sh, slot::wellRopeTied) && (SEASON == "aut" || SEASON == "sum"))},
    {"well", "urn", 800, 250, nullptr},
    {"well", "forkedpath1", kBackX, kBackY, nullptr},
    {"bottom_of_well", "closeup_snakering", 430, 260, nullptr},
    {"bottom_of_well", "secretchamber", 660, 330, G(slotOn(sh, slot::goldenSnakePlaced))},
    {"bottom_of_well", "well", 100, 300, nullptr},
    {"secretchamber", "closeup_secretchambernook", 840, 220, G(!slotOn(sh, slot::chamberNookKeyTaken))},
    {"secretchamber", "closeup_dirtyfloor", 500, 400,
     G(slotOn(sh, slot::floorSwept) && !slotOn(sh, slot::chamberRiserRaised))},
    {"secretchamber", "closeup_dirtyflooropen", 500, 400,
     G(slotOn(sh, slot::chamberRiserRaised) && !slotOn(sh, slot::goldLionKeyTaken))},
    {"secretchamber", "bottom_of_well", kBackX, kBackY, nullptr},
    {"tree_bottom", "tpath", 660, 250, nullptr},
    {"tree_bottom", "tree_top", 330, 200, G(SEASON != "win")},
    {"tree_bottom", "forkedpath1", kBackX, kBackY, nullptr},
    {"tree_top", "tree_bottom", kBackX, kBackY, nullptr},
    {"tree_top", "closeup_trapdoor", 410, 340, nullptr},
    {"tpath", "pond", 100, 170, nullptr},
    {"tpath", "quicksand", 900, 250, nullptr},
    {"tpath", "lions", 520, 170, nullptr},
    {"tpath", "closeup_stump", 320, 470, G(!slotOn(sh, slot::stumpSearched))},
    {"tpath", "tree_bottom", kBackX, kBackY, nullptr},
    {"pond", "closeup_pondcode", 740, 150, G(!slotOn(sh, slot::pondCodeSeen))},
    {"pond", "tpath", kBackX, kBackY, nullptr},
    {"quicksand", "closeup_sundial", 300, 390, G(slotOn(sh, slot::quicksandRocksRaised))},
    {"quicksand", "outsidebuilding2", 480, 320, G(slotOn(sh, slot::quicksandRocksRaised))},
    {"quicksand", "tpath", kBackX, kBackY, nullptr},
    {"outsidebuilding2", "closeup_lion3", 810, 300, G(!slotOn(sh, slot::lion3Activated))},
    {"outsidebuilding2", "building2", 420, 260, nullptr},
    {"outsidebuilding2", "quicksand", kBackX, kBackY, nullptr},
    {"building2", "closeup_unblockme", 520, 370, G(!slotOn(sh, slot::chestSlideSolved))},
    {"building2", "closeup_building2chest", 520, 370,
     G(slotOn(sh, slot::chestSlideSolved) && !slotOn(sh, slot::chestEmptied))},
    {"building2", "closeup_shardwall", 260, 300, G(!slotOn(sh, slot::glowingCrystalTaken))},
    {"building2", "outsidebuilding2", kBackX, kBackY, nullptr},
    {"urn", "firepit", 100, 170, nullptr},
    {"urn", "lions", 900, 240, nullptr},
    {"urn", "closeup_circuitpuzzle", 500, 500, G(slotOn(sh, slot::urnTilePlaced) && !slotOn(sh, slot::circuitSolved))},
    {"urn", "closeup_brokenfloor", 500, 500, G(slotOn(sh, slot::circuitSolved) && !slotOn(sh, slot::strapTaken))},
    {"urn", "closeup_brokenurn", 600, 340, G(slotOn(sh, slot::urnBroken) && !slotOn(sh, slot::silverLionKeyTaken))},
    {"urn", "well", kBackX, 625, nullptr},
    {"lions", "tpath", kBackX, kBackY, nullptr},
    {"lions", "endgame1", 486, 546, G(slotOn(sh, slot::lionPlazaOpened) || allLionsLit(sh))},
    {"lions", "urn", 160, 360, nullptr},
    {"lions", "rockypath", 860, 360, nullptr},
    {"lions", "deepjungle1", 480, 340, nullptr},
    {"firepit", "urn", kBackX, kBackY, nullptr},
    {"rockypath", "forkedpath2", 820, 100, nullptr},
    {"rockypath", "lions", kBackX, kBackY, nullptr},
    {"forkedpath2", "outsidebuilding1", 100, 170, nullptr},
    {"forkedpath2", "waterfall_approach", 810, 120, nullptr},
    {"forkedpath2", "closeup_floatingbox", 480, 360,
     G(SEASON == "spr" && slotOn(sh, slot::spoutPlugged) && slotOn(sh, slot::floatingBoxUnlocked) &&
       !slotOn(sh, slot::floatingBoxEmptied))},
    {"forkedpath2", "rockypath", kBackX, kBackY, nullptr},
    {"outsidebuilding1", "closeup_gears", 640, 360, G(!slotOn(sh, slot::gearStrapFitted) && SEASON != "win")},
    // The door sinks on the first build with the strap on.
    {"outsidebuilding1", "building1", 454, 196, G(slotOn(sh, slot::gearStrapFitted))},
    {"outsidebuilding1", "forkedpath2", kBackX, kBackY, nullptr},
    {"building1", "closeup_stoneface", 740, 360, G(!slotOn(sh, slot::largeJewelTaken))},
    {"building1", "closeup_building1carving", 470, 100, nullptr},
    {"building1", "closeup_cauldron", 470, 390, G(slotOn(sh, slot::cauldronLidLocked) && !slotOn(sh, slot::cauldronEmptied))},
    {"building1", "outsidebuilding1", kBackX, kBackY, nullptr},
    {"waterfall_approach", "waterfall", 380, 200, nullptr},
    {"waterfall_approach", "ladder", 800, 380, G(slotOn(sh, slot::ladderDoorOpened))},
    {"waterfall_approach", "forkedpath2", kBackX, kBackY, nullptr},
    {"waterfall", "cave", 800, 200, G(SEASON == "win" && slotNum(sh, slot::waterfallBlows) >= 3)},
    {"waterfall", "waterfall_approach", kBackX, kBackY, nullptr},
    {"cave", "closeup_woodposts", 880, 260, G(!slotOn(sh, slot::woodPostsSolved))},
    {"cave", "ladder", 540, 360, G(slotOn(sh, slot::caveDrained))},
    {"cave", "waterfall", kBackX, kBackY, G(SEASON == "win")},
    {"cave", "closeup_sunkenchest", 700, 500,
     G(slotOn(sh, slot::woodPostsSolved) && !slotOn(sh, slot::glowingCrystalTaken) && !slotOn(sh, slot::sunkenChestEmptied))},
    {"ladder", "closeup_coins", 510, 200, G(!slotOn(sh, slot::coinSocket1Filled) || !slotOn(sh, slot::coinSocket2Filled))},
    {"ladder", "waterfall_approach", 300, 340, G(slotOn(sh, slot::ladderDoorOpened))},
    {"ladder", "vista", 800, 200, nullptr},
    {"ladder", "cave", kBackX, kBackY, nullptr},
    {"vista", "ladder", 830, 510, nullptr},
    {"vista", "closeup_summerstatue", 480, 300, nullptr},
    {"outside_sunmoon", "closeup_lion1", 150, 180, G(!slotOn(sh, slot::lion1Activated))},
    {"outside_sunmoon", "closeup_slingshot", 150, 180,
     G(slotOn(sh, slot::lion1Activated) && !slotOn(sh, slot::slingshotTaken))},
    {"outside_sunmoon", "sunmoonroom", 740, 240, nullptr},
    {"outside_sunmoon", "forkedpath3", kBackX, kBackY, nullptr},
    {"sunmoonroom", "closeup_sunmoonnook", 200, 200, G(slotOn(sh, slot::sunBeamReflected) && !slotOn(sh, slot::moonPlaced))},
    {"sunmoonroom", "outside_sunmoon", kBackX, kBackY, nullptr},
    {"deepjungle1", "lakeside", 200, 170, nullptr},
    {"deepjungle1", "forkedpath3", 810, 240, G(slotOn(sh, slot::largeJewelPlaced))},
    {"deepjungle1", "closeup_jungledoor", 810, 240, G(!slotOn(sh, slot::largeJewelPlaced))},
    {"deepjungle1", "lions", kBackX, kBackY, nullptr},
    {"lakeside", "island1", 440, 280, G(slotOn(sh, slot::lion2Activated) || SEASON == "win")},
    {"lakeside", "deepjungle1", kBackX, kBackY, nullptr},
    {"island1", "island2", 810, 250, nullptr},
    {"island1", "lakeside", kBackX, kBackY, G(slotOn(sh, slot::lion2Activated) || SEASON == "win")},
    {"island1", "closeup_islandchest", 260, 400,
     G(slotOn(sh, slot::islandChestPried) && !(slotOn(sh, slot::spyglassTaken) && slotOn(sh, slot::islandCoinTaken)))},
    {"island1", "closeup_unreadablewall", 540, 320, G(!slotOn(sh, slot::wallCodeRevealed))},
    {"island2", "closeup_lion2", 830, 300, G(!slotOn(sh, slot::lion2Activated))},
    {"island2", "island3", 500, 190, nullptr},
    {"island2", "closeup_island2riser", 710, 490, G(slotOn(sh, slot::islandRiserRaised) && !slotOn(sh, slot::hookTaken))},
    {"island2", "island1", kBackX, kBackY, nullptr},
    {"island3", "island2", kBackX, kBackY, nullptr},
    {"island3", "closeup_fallstatue", 480, 300, nullptr},
    {"forkedpath3", "deepjungle2", 170, 280, nullptr},
    {"forkedpath3", "outside_sunmoon", 800, 280, nullptr},
    {"forkedpath3", "closeup_puzzle1", 500, 260, G(nextPuzzle(sh) == "closeup_puzzle1")},
    {"forkedpath3", "closeup_puzzle2", 500, 260, G(nextPuzzle(sh) == "closeup_puzzle2")},
    {"forkedpath3", "closeup_puzzle3", 500, 260, G(nextPuzzle(sh) == "closeup_puzzle3")},
    {"forkedpath3", "closeup_puzzle4", 500, 260, G(nextPuzzle(sh) == "closeup_puzzle4")},
    {"forkedpath3", "deepjungle1", kBackX, kBackY, nullptr},
    {"deepjungle2", "cliff_top", 200, 150, nullptr},
    {"deepjungle2", "rockface", 790, 160, G(a.vinesCut || slotNum(sh, slot::vineStage, 1) >= 4)},
    {"deepjungle2", "closeup_hole", 300, 470, G(slotOn(sh, slot::jungleHoleDug))},
    {"deepjungle2", "forkedpath3", kBackX, kBackY, nullptr},
    {"closeup_hole", "closeup_buriedbox", 500, 360, G(!slotOn(sh, slot::buriedBoxOpen))},
    {"cliff_top", "cliff_bottom", 420, 280, G(slotOn(sh, slot::cliffRopeTied) && SEASON != "win")},
    {"cliff_top", "deepjungle2", kBackX, kBackY, nullptr},
    {"cliff_bottom", "cliff_top", 780, 250, nullptr},
    {"cliff_bottom", "closeup_cliffnook", 440, 260,
     G(slotOn(sh, slot::cliffBricksPried) && !slotOn(sh, slot::copperLionKeyTaken))},
    {"rockface", "winterstatue", 140, 300, nullptr},
    {"rockface", "windmill", 510, 200, nullptr},
    {"rockface", "closeup_gridpuzzle", 800, 320, G(!slotOn(sh, slot::gridPuzzleSolved) || !slotOn(sh, slot::hammerTaken))},
    {"rockface", "deepjungle2", kBackX, kBackY, nullptr},
    {"winterstatue", "rockface", kBackX, kBackY, nullptr},
    {"winterstatue", "closeup_winterstatue", 480, 300, nullptr},
    {"windmill", "building3", 480, 320, G(slotOn(sh, slot::bridgeRaised))},
    {"windmill", "rockface", kBackX, kBackY, nullptr},
    {"building3", "closeup_altar", 460, 380, G(!slotOn(sh, slot::altarOpened) && !slotOn(sh, slot::altarComplete))},
    {"building3", "closeup_altaropen", 460, 380,
     G(slotOn(sh, slot::altarOpened) ? trowelStillThere(sh) || !slotOn(sh, slot::altarTileTaken)
                                 : slotOn(sh, slot::altarComplete))},
    {"building3", "windmill", kBackX, kBackY, nullptr},
    {"endgame1", "closeup_endgame1nook", 840, 220, G(!slotOn(sh, slot::moonTaken))},
    {"endgame1", "lions", 120, 320, nullptr},
    {"endgame1", "closeup_endgame1controls", 300, 260, G(!slotOn(sh, slot::chamberBarsRaised))},
    {"endgame1", "endgame2", 490, 320, G(slotOn(sh, slot::innerDoorOpened) && slotOn(sh, slot::chamberBarsRaised))},
    {"endgame2", "endgame1", kBackX, kBackY, nullptr},
    {"endgame2", "closeup_endgame2stone1", 250, 450, G(!slotOn(sh, slot::plaqueStone1Placed))},
    {"endgame2", "closeup_endgame2stone2", 380, 460, G(!slotOn(sh, slot::plaqueStone2Placed))},
    {"endgame2", "closeup_endgame2stone3", 590, 460, G(!slotOn(sh, slot::plaqueStone3Placed))},
    {"endgame2", "closeup_endgame2stone4", 726, 450, G(!slotOn(sh, slot::plaqueStone4Placed))},
};
#undef SEASON
#undef G

// ---- The statues -----------------------------------------------------------------------------

struct Statue {
    const char* code;
    const char* location;
    const char* closeUp;
    // stone is an item number and stoneSlot the slot that is on while that stone sits in the
    // statue; placeRow is the hint row that puts it there. They are different numberings, so
    // mixing them up would still compile.
    int stone, stoneSlot, placeRow, changeRow;
};
// The numbers of the stones do not follow the order of the rows: winter has mysteriousStone4 and
// summer mysteriousStone2. finalStones therefore finds a statue by its stone and not by its place
// in this table.
constexpr Statue kStatues[] = {
    {"spr", "springstatue", "closeup_springstatue", item::mysteriousStone1, slot::springStonePlaced,
     hint::placeSpringStone, hint::changeToSpring},
    {"win", "winterstatue", "closeup_winterstatue", item::mysteriousStone4, slot::winterStonePlaced,
     hint::placeWinterStone, hint::changeToWinter},
    {"sum", "vista", "closeup_summerstatue", item::mysteriousStone2, slot::summerStonePlaced,
     hint::placeSummerStone, hint::changeToSummer},
    {"aut", "island3", "closeup_fallstatue", item::mysteriousStone3, slot::autumnStonePlaced,
     hint::placeAutumnStone, hint::changeToAutumn},
};
const Statue& statueOf(const std::string& code) {
    for (const Statue& s : kStatues)
        if (code == s.code) return s;
    return kStatues[0];
}
// Points shared by the four statue close-ups. The socket takes the stone and gives it back in
// finalStones; the button changes the season and is tapped once the stone is in.
constexpr double kSocketX = 480, kSocketY = 240, kButtonX = 480, kButtonY = 408;

// The season the walkthrough is in when it comes to a row.
std::string walkthroughSeason(int row) {
    // The row that changes the season still belongs to the season before it, since it is done in
    // that one: changeToSpring gives "aut" and the row after it "spr". The tests go up through the
    // rows, so their order matters.
    if (row <= hint::changeToSpring) return "aut";
    if (row <= hint::changeToWinter) return "spr";
    if (row <= hint::changeToSummer) return "win";
    // No change row marks this turn, so the comparison is strict: openFloatingBox needs spring
    // itself and already counts as "spr", and the row before it as "sum". The turn to summer at
    // digHole works the same way.
    if (row < hint::openFloatingBox) return "sum";
    if (row <= hint::changeToAutumn) return "spr";
    if (row < hint::digHole) return "aut";
    return "sum";
}

// The seasons in which a row's step can be done at all.
std::vector<std::string> seasonsFor(int row) {
    // A list here has to agree with the season gates in kPaths, and its first entry is what
    // goalFor falls back on when the walkthrough's own season is not among them.
    switch (row) {
    case hint::takeRope:
    case hint::viewFromTree:
    case hint::turnCrank:
    case hint::takeKnotCoin:
    case hint::pryIslandChest:
    case hint::hookFishKey:
    case hint::tieCliffRope:
    case hint::takeCliffTile:
    case hint::pryCliffBricks:
    case hint::takeCopperLionKey:
    case hint::takeCliffRopeBack:
    // Winter is left out. The ways up to tree_top, down to cliff_bottom and into closeup_gears are
    // shut then in kPaths, so takeRope, takeCliffTile or fitStrap could not be reached.
    case hint::fitStrap: return {"spr", "sum", "aut"};
    case hint::solveSpringPuzzle:
    case hint::takeRedFlower:
    case hint::shootTarget:
    case hint::openFloatingBox:
    case hint::douseFirePit: return {"spr"};
    case hint::solveWinterPuzzle:
    case hint::takeBlueFlower:
    case hint::readPondCode:
    case hint::breakFrozenFall: return {"win"};
    case hint::plugSpout:
    case hint::lightFirePit:
    case hint::tieWellRope:
    case hint::placeGoldenSnake:
    case hint::takeSilverBowl:
    case hint::takeRustyKey:
    case hint::sweepFloor:
    case hint::solveFloorTiles:
    // The way down the well is open in these two seasons, and the rows that follow it into
    // bottom_of_well and secretchamber share its limit: takeSilverBowl asked for in spring brings
    // a change of season first.
    case hint::takeGoldLionKey: return {"sum", "aut"};
    case hint::placeSilverBowl:
    case hint::solveSummerPuzzle:
    case hint::takeOrangeFlower:
    case hint::digHole:
    case hint::lightSundial: return {"sum"};
    case hint::takePinkFlower:
    case hint::solveAutumnPuzzle: return {"aut"};
    // Empty means that the row can be done in any season, not that it cannot be done; goalFor
    // skips the season check for it.
    default: return {};
    }
}

// ---- Boards ----------------------------------------------------------------------------------

// The picture grid: 3 rows of 4; a row shifts right, a column down, wrapping. The fewest shifts
// that bring 11, 5, 1, 2 into the middle row; moves 0 to 2 are rows 1 to 3, 3 to 6 columns 1 to 4.
using Grid = std::array<int, 12>;
Grid shifted(Grid g, int move) {
    if (move < 3) {
        const int r = move;
        // The last cell of the row becomes the first and the other three move one to the right: 1
        // 2 3 4 turns into 4 1 2 3.
        std::rotate(g.begin() + 4 * r, g.begin() + 4 * r + 3, g.begin() + 4 * r + 4);
    } else {
        const int c = move - 3;
        // Copied from the bottom up, with the lowest cell kept aside, since it is overwritten
        // first. A column 1, 2, 3 from the top becomes 3, 1, 2.
        const int bottom = g[static_cast<size_t>(8 + c)];
        g[static_cast<size_t>(8 + c)] = g[static_cast<size_t>(4 + c)];
        g[static_cast<size_t>(4 + c)] = g[static_cast<size_t>(c)];
        g[static_cast<size_t>(c)] = bottom;
    }
    return g;
}
bool gridOpens(const Grid& g) { return g[4] == 11 && g[5] == 5 && g[6] == 1 && g[7] == 2; }
uint64_t keyOf(const Grid& g) {
    uint64_t k = 0;
    // Four bits for a cell make 48 for the twelve, so grids whose values lie between 0 and 15 get
    // different keys. First cells 11 and 5 give 11 * 16 + 5 = 181 so far.
    for (int v : g) k = k * 16 + static_cast<uint64_t>(v & 15);
    return k;
}
std::vector<int> gridSolution(const Grid& start) {
    // An open grid gives no moves, and so does one for which none are found, so the caller cannot
    // tell the two apart by the answer.
    if (gridOpens(start)) return {};
    // The autoplayer's own grids lie within six shifts of the code; the bound only keeps a
    // damaged grid from taking all memory.
    std::unordered_map<uint64_t, std::pair<uint64_t, int>> parent;
    std::deque<Grid> open{start};
    parent[keyOf(start)] = {keyOf(start), -1};
    while (!open.empty() && parent.size() < 500000) {
        // Taking from the front and adding at the back goes through the grids in order of
        // distance, so the first open one found has the fewest shifts.
        const Grid g = open.front();
        open.pop_front();
        for (int m = 0; m < 7; ++m) {
            const Grid n = shifted(g, m);
            const uint64_t k = keyOf(n);
            // A grid met before was reached in as few shifts or fewer, so its entry must stay as
            // it is.
            if (parent.count(k)) continue;
            parent[k] = {keyOf(g), m};
            if (gridOpens(n)) {
                std::vector<int> moves;
                for (uint64_t at = k; at != keyOf(start); at = parent[at].first) moves.push_back(parent[at].second);
                std::reverse(moves.begin(), moves.end());
                return moves;
            }
            open.push_back(n);
        }
    }
    return {};
}

constexpr std::array<int, 24> kCircuitSolved = {3, 0, 3, 2, 0, 2, 0, 2, 0, 1, 3, 3, 0, 1, 3, 2, 1, 1, 1, 2, 0, 3, 1, 1};
// Straight tiles also fit half a turn on.
bool straightTile(int n) { return n == 9 || n == 18 || n == 19; }
eng::Vec2 circuitTile(int n) {
    const int row = n <= 7 ? 1 : n <= 14 ? 2 : n <= 19 ? 3 : 4;
    // The two shorter rows start in the second column. Tile 15 gets column 15 - 13 = 2 in row 3,
    // and so the point 96 + 128 = 224, 90 + 256 = 346.
    const int col = n <= 7 ? n : n <= 14 ? n - 7 : n <= 19 ? n - 13 : n - 18;
    return {96.0 + 128 * (col - 1), 90.0 + 128 * (row - 1)};
}

// ---- The player ------------------------------------------------------------------------------

class QzWalker : public Walker {
public:
    QzWalker(eng::Engine& e, shell::Shell& s, eng::Harness& h, const Options& o) : Walker(e, s, h, o, "qz") {}

protected:
    int lastRow() const override { return qz::kHintCount; }
    std::string gistOf(int row) const override {
        const qz::HintStep* h = qz::hintStep(row);
        return h ? std::string(h->gist) : "?";
    }

    // Walking uses assume_, which stays at its defaults, so the gates are read against the real
    // state. What-if searches call hops with an assumption of their own.
    std::vector<Hop> hopsFrom(const std::string& from) override { return hops(from, assume_); }


    std::vector<Hop> hops(const std::string& from, const Assume& a) const {
        std::vector<Hop> out;
        for (const Path& e : kPaths)
            if (from == e.from && (!e.gate || e.gate(sh_, a))) out.push_back({e.to, e.x, e.y});
        // Every close-up goes back to the last location by the HUD's back button.
        if (sh_.registry.roleOf(from) == shell::SceneRole::CloseUp) {
            // The back way leads to the location stored at this moment, even when a search came to
            // the close-up from another one. The test against from keeps a scene from leading to
            // itself, and the hop is given no tap point because the HUD's button is meant.
            const shell::Value& v = sh_.state.userSettings[shell::slot::qzResumeScene];
            if (v.isText() && !v.text().empty() && v.text() != from) out.push_back({v.text()});
        }
        return out;
    }

    // No route: the row's season, or the vines cut, may open one.
    std::optional<Goal> wayTo(const std::string& to) override {
        // The assumptions are tried in turn: the season of the next row, the vines cut in the
        // present season, then both. The first that makes the place reachable decides what is
        // done, so the vines are not cut where a change of season is enough.
        const std::string wanted = walkthroughSeason(nextRow());
        for (const Assume& a : {Assume{wanted, false}, Assume{"", true}, Assume{wanted, true}}) {
            // A season already in force would change nothing: the first assumption would be the
            // state as it is, and the third would equal the second.
            if (!a.season.empty() && a.season == season()) continue;
            if (!reachable(scene(), to, a)) continue;
            // When both are needed the season comes first; on a later call it is in force, and the
            // vines alone are left to deal with. Row 0 says that the change completes no hint row.
            if (!a.season.empty()) return seasonGoal(a.season, 0);
            return cutVines();
        }
        return std::nullopt;
    }

    // Reads from the saved slots whether what a row leaves behind is there. The answer has to hold
    // once the row is done, also after later steps undo part of it, and that is why some rows test
    // more than their own slot.
    Effect effectOf(int row) const override {
        const shell::Shell& s = sh_;
        auto o = [&s](int n) { return slotOn(s, n); };
        // With the bars up finalStones takes the stones out of the statues again. Without this the
        // four rows that placed them would count as undone and be asked for once more.
        const bool barsUp = o(slot::chamberBarsRaised);
        const std::string now = seasonOf(s);
        switch (row) {
        case hint::takeFlints: return doneIf(o(slot::flintsTaken));
        case hint::viewWallClue: return Effect::None;
        // Two slots: the puzzle solved and the door dropped. Between the two the row is still
        // open, and stepOf then goes to frontgateright instead of to the puzzle.
        case hint::solveStoneDoor: return doneIf(o(slot::stoneDoorSolved) && o(slot::stoneDoorDropped));
        case hint::placeSpringStone: return doneIf(o(slot::springStonePlaced) || barsUp);
        // Tested by frontGateOpened and not by the season itself, which later rows change again.
        case hint::changeToSpring: return doneIf(o(slot::frontGateOpened));
        case hint::takeRope: return doneIf(o(slot::ropeTaken));
        case hint::takeStonePlug: return doneIf(o(slot::stumpSearched));
        case hint::takePryBar: return doneIf(o(slot::waterfallPryBarTaken));
        case hint::prySlab: return doneIf(o(slot::jungleSlabPried));
        case hint::takeStrangeTile: return doneIf(o(slot::strangeTileTaken));
        case hint::placeStrangeTile: return doneIf(o(slot::urnTilePlaced));
        case hint::solveCircuit: return doneIf(o(slot::circuitSolved));
        case hint::takeStrap: return doneIf(o(slot::strapTaken));
        case hint::fitStrap: return doneIf(o(slot::gearStrapFitted));
        case hint::viewCarving: return Effect::None;
        case hint::takeLargeJewel: return doneIf(o(slot::largeJewelTaken));
        case hint::placeLargeJewel: return doneIf(o(slot::largeJewelPlaced));
        case hint::solveSpringPuzzle: return doneIf(o(slot::springPuzzleSolved));
        case hint::takeRedFlower: return doneIf(o(slot::springFlowerTaken));
        // The rope is taken down again after the copper key, so a rope that came back counts as
        // having been tied.
        case hint::tieCliffRope: return doneIf(o(slot::cliffRopeTied) || ropeBackFromCliff());
        case hint::takeCliffTile: return doneIf(o(slot::cliffTileTaken));
        case hint::pryCliffBricks: return doneIf(o(slot::cliffBricksPried));
        case hint::takeCopperLionKey: return doneIf(o(slot::copperLionKeyTaken));
        case hint::takeCliffRopeBack: return doneIf(ropeBackFromCliff());
        case hint::raiseLionStatue: return doneIf(o(slot::lion1StatueRaised));
        case hint::takeSlingshot: return doneIf(o(slot::slingshotTaken));
        case hint::shootTarget: return doneIf(o(slot::quicksandRocksRaised));
        case hint::takeMachete: return doneIf(o(slot::macheteTaken));
        case hint::solveChest: return doneIf(o(slot::chestSlideSolved));
        case hint::takeWinterStone: return doneIf(o(slot::chestEmptied));
        case hint::placeWinterStone: return doneIf(o(slot::winterStonePlaced) || barsUp);
        case hint::changeToWinter:
            // Being in winter with the stone in place is enough for now, and winterPuzzleSolved
            // keeps the row done after the season has moved on. Without it the change to summer
            // would reopen this row. The rows for summer and autumn follow the same pattern.
            return doneIf((o(slot::winterStonePlaced) && now == "win") || o(slot::winterPuzzleSolved));
        case hint::solveWinterPuzzle: return doneIf(o(slot::winterPuzzleSolved));
        case hint::takeBlueFlower: return doneIf(o(slot::winterFlowerTaken));
        case hint::readPondCode: return doneIf(o(slot::pondCodeSeen));
        case hint::solveGrid: return doneIf(o(slot::gridPuzzleSolved));
        case hint::takeHammer: return doneIf(o(slot::hammerTaken));
        case hint::breakUrn: return doneIf(o(slot::urnBroken));
        case hint::takeSilverLionKey: return doneIf(o(slot::silverLionKeyTaken));
        case hint::turnSilverLionKey: return doneIf(o(slot::lion2Activated));
        case hint::takeHook: return doneIf(o(slot::hookTaken));
        case hint::hangHook: return doneIf(o(slot::chainHookFitted));
        case hint::pullChain: return doneIf(o(slot::cauldronLidLocked));
        case hint::takeSummerStone: return doneIf(o(slot::cauldronEmptied));
        case hint::breakFrozenFall: return doneIf(slotNum(s, slot::waterfallBlows) >= 3);
        case hint::solveWoodPosts: return doneIf(o(slot::woodPostsSolved));
        case hint::takeSunkenTile: return doneIf(o(slot::sunkenChestEmptied));
        case hint::placeSummerStone: return doneIf(o(slot::summerStonePlaced) || barsUp);
        case hint::changeToSummer:
            return doneIf((o(slot::summerStonePlaced) && now == "sum") || o(slot::summerPuzzleSolved));
        case hint::openShortcutDoor: return doneIf(o(slot::ladderDoorOpened));
        case hint::plugSpout: return doneIf(o(slot::spoutPlugged));
        case hint::lightFirePit: return doneIf(o(slot::firepitBurnt));
        case hint::pryIslandChest: return doneIf(o(slot::islandChestPried));
        case hint::takeSpyglass: return doneIf(o(slot::spyglassTaken));
        case hint::takeIslandCoin: return doneIf(o(slot::islandCoinTaken));
        case hint::viewFromIsland: return doneIf(o(slot::towerCodeHalf1Seen));
        case hint::viewFromTree: return doneIf(o(slot::towerCodeHalf2Seen));
        case hint::solveSnakeRings: return doneIf(o(slot::snakeRingsSolved));
        case hint::takeGoldenSnake: return doneIf(o(slot::goldenSnakeTaken));
        case hint::tieWellRope: return doneIf(o(slot::wellRopeTied));
        case hint::placeGoldenSnake: return doneIf(o(slot::goldenSnakePlaced));
        case hint::takeSilverBowl: return doneIf(o(slot::silverBowlTaken));
        case hint::takeRustyKey: return doneIf(o(slot::chamberNookKeyTaken));
        case hint::placeSilverBowl: return doneIf(o(slot::silverBowlPlaced));
        case hint::takeIronLionKey: return doneIf(o(slot::ironLionKeyTaken));
        case hint::turnIronLionKey: return doneIf(o(slot::lion3Activated));
        case hint::takeLedgeTile: return doneIf(o(slot::ledgeTileTaken));
        case hint::solveSummerPuzzle: return doneIf(o(slot::summerPuzzleSolved));
        case hint::takeOrangeFlower: return doneIf(o(slot::summerFlowerTaken));
        case hint::openFloatingBox: return doneIf(o(slot::floatingBoxUnlocked));
        case hint::takeAutumnStone: return doneIf(o(slot::floatingBoxEmptied));
        case hint::douseFirePit: return doneIf(o(slot::firepitBurnt) && !o(slot::firepitBurning));
        case hint::takeCharcoal: return doneIf(o(slot::charcoalTaken));
        case hint::rubWall: return doneIf(o(slot::wallCodeRevealed));
        case hint::placeAutumnStone: return doneIf(o(slot::autumnStonePlaced) || barsUp);
        case hint::changeToAutumn:
            // Taking the flower or solving the puzzle also proves that autumn was there, so either
            // one keeps the row done when the season turns to summer for digHole.
            return doneIf((o(slot::autumnStonePlaced) && now == "aut") || o(slot::autumnFlowerTaken) ||
                          o(slot::autumnPuzzleSolved));
        case hint::takePinkFlower: return doneIf(o(slot::autumnFlowerTaken));
        case hint::solveAutumnPuzzle: return doneIf(o(slot::autumnPuzzleSolved));
        case hint::takeLever: return doneIf(o(slot::leverTaken));
        case hint::raiseBridge: return doneIf(o(slot::bridgeRaised));
        // altarFireStage counts the altar's steps up, so each row tests for its stage or a later
        // one: at 3 the fire is lit and red and orange are in, while blue and pink are still to
        // come.
        case hint::lightAltar: return doneIf(slotNum(s, slot::altarFireStage) >= 1);
        case hint::addRedFlower: return doneIf(slotNum(s, slot::altarFireStage) >= 2);
        case hint::addOrangeFlower: return doneIf(slotNum(s, slot::altarFireStage) >= 3);
        case hint::addBlueFlower: return doneIf(slotNum(s, slot::altarFireStage) >= 4);
        case hint::addPinkFlower: return doneIf(slotNum(s, slot::altarFireStage) >= 5 || o(slot::altarComplete));
        case hint::takeTrowel: return doneIf(!trowelStillThere(s));
        case hint::takeAltarTile: return doneIf(o(slot::altarTileTaken));
        case hint::takeBroom: return doneIf(o(slot::broomTaken));
        case hint::sweepFloor: return doneIf(o(slot::floorSwept));
        case hint::solveFloorTiles: return doneIf(o(slot::floorTilesSolved));
        case hint::takeGoldLionKey: return doneIf(o(slot::goldLionKeyTaken));
        case hint::turnGoldLionKey: return doneIf(o(slot::lion4Activated));
        case hint::takeMoon: return doneIf(o(slot::moonTaken));
        case hint::placeMoon: return doneIf(o(slot::moonPlaced));
        case hint::digHole: return doneIf(o(slot::jungleHoleDug));
        case hint::solveBuriedBox: return doneIf(o(slot::buriedBoxOpen));
        case hint::takeCrank: return doneIf(o(slot::crankTaken));
        case hint::turnCrank: return doneIf(o(slot::treeKnotOpen));
        case hint::takeKnotCoin: return doneIf(o(slot::knotCoinTaken));
        case hint::placeCoins: return doneIf(o(slot::coinSocket1Filled) && o(slot::coinSocket2Filled));
        case hint::takeFishingStick: return doneIf(slotNum(s, slot::stickStage) >= 3);
        case hint::hookFishKey: return doneIf(o(slot::fishKeyHooked));
        case hint::takeFishKey: return doneIf(o(slot::fishKeyTaken));
        case hint::turnFishKey: return doneIf(o(slot::shardWallOpened));
        case hint::takeGlowingCrystal: return doneIf(o(slot::glowingCrystalTaken));
        case hint::lightSundial: return doneIf(o(slot::sundialLit));
        case hint::raiseChamberBars: return doneIf(barsUp);
        default: return Effect::None;
        }
    }

    int producer(int it) const override {
        // Leads from a missing item to the row that yields it, so that a step can be put off until
        // the item is there. The numbers in the item names are not an order of play: brokenTile1
        // comes from the ledge, brokenTile3 from the sunken chest.
        switch (it) {
        case item::mysteriousStone2: return hint::takeSummerStone;
        case item::mysteriousStone3: return hint::takeAutumnStone;
        case item::mysteriousStone4: return hint::takeWinterStone;
        case item::copperLionKey: return hint::takeCopperLionKey;
        case item::silverLionKey: return hint::takeSilverLionKey;
        case item::ironLionKey: return hint::takeIronLionKey;
        case item::goldLionKey: return hint::takeGoldLionKey;
        case item::redFlower: return hint::takeRedFlower;
        case item::blueFlower: return hint::takeBlueFlower;
        case item::pinkFlower: return hint::takePinkFlower;
        case item::orangeFlower: return hint::takeOrangeFlower;
        case item::brokenTile1: return hint::takeLedgeTile;
        case item::brokenTile2: return hint::takeCliffTile;
        case item::brokenTile3: return hint::takeSunkenTile;
        case item::brokenTile4: return hint::takeAltarTile;
        case item::pryBar: return hint::takePryBar;
        case item::strangeTile: return hint::takeStrangeTile;
        case item::leatherStrap: return hint::takeStrap;
        case item::fishingStick: return hint::takeFishingStick;
        case item::fishKey: return hint::takeFishKey;
        case item::machete: return hint::takeMachete;
        case item::stonePlug: return hint::takeStonePlug;
        // The rope has two sources. Once the copper key is taken the rope is at the cliff, so it
        // is fetched from there; before that it comes from tree_top.
        case item::rope: return slotOn(sh_, slot::copperLionKeyTaken) ? hint::takeCliffRopeBack : hint::takeRope;
        case item::brassCoin1: return hint::takeIslandCoin;
        case item::brassCoin2: return hint::takeKnotCoin;
        case item::slingshot: return hint::takeSlingshot;
        case item::largeJewel: return hint::takeLargeJewel;
        case item::flints: return hint::takeFlints;
        case item::trowel: return hint::takeTrowel;
        case item::ironHammer: return hint::takeHammer;
        case item::woodenLever: return hint::takeLever;
        case item::goldenSnake: return hint::takeGoldenSnake;
        case item::oldCrank: return hint::takeCrank;
        case item::metalHook: return hint::takeHook;
        case item::spyglass: return hint::takeSpyglass;
        case item::silverBowl: return hint::takeSilverBowl;
        case item::rustyKey: return hint::takeRustyKey;
        case item::charcoal: return hint::takeCharcoal;
        case item::broom: return hint::takeBroom;
        case item::glowingCrystal: return hint::takeGlowingCrystal;
        case item::goldenMoon: return hint::takeMoon;
        default: return 0;
        }
    }

    // The step of a row, in a season it can be done in.
    Goal goalFor(int row) override {
        // stepOf may answer with a step for another row that has to come first, so from here on
        // g.row counts and not the row asked for.
        Goal g = stepOf(row);
        // Steps with row 0 are means to an end and pass without a season check, as do those of the
        // last row.
        if (g.row > 0 && g.row < lastRow()) {
            const std::vector<std::string> can = seasonsFor(g.row);
            if (!can.empty() && std::find(can.begin(), can.end(), season()) == can.end()) {
                const std::string w = walkthroughSeason(g.row);
                // The walkthrough's season is taken if the row allows it, else the first allowed
                // one. With summer and autumn allowed, "aut" is kept as it is, while "spr" gives
                // "sum".
                return seasonGoal(std::find(can.begin(), can.end(), w) != can.end() ? w : can.front(), 0);
            }
        }
        return g;
    }

private:
    bool ropeBackFromCliff() const {
        // The key must be out first, or a rope in hand that was not yet tied at the cliff would
        // pass as one brought back. After it the rope may be in the inventory or already tied at
        // the well.
        return slotOn(sh_, slot::copperLionKeyTaken) && !slotOn(sh_, slot::cliffRopeTied) &&
               (holdsItem(sh_, item::rope) || slotOn(sh_, slot::wellRopeTied));
    }

    bool reachable(const std::string& from, const std::string& to, const Assume& a) const {
        // A plain breadth-first search over hops that takes no step in the game. Gates are tested
        // against the state as it is now plus the assumption, so a way that would open along the
        // route does not count.
        std::deque<std::string> queue{from};
        std::set<std::string> seen{from};
        while (!queue.empty()) {
            const std::string here = queue.front();
            queue.pop_front();
            if (here == to) return true;
            // insert tells whether the scene is new, so each one enters the queue once and the
            // loops in the map cannot keep the search going.
            for (const Hop& h : hops(here, a))
                if (seen.insert(h.to).second) queue.push_back(h.to);
        }
        return false;
    }

    // The season changed at its statue: its stone placed first, then the button.
    Goal seasonGoal(const std::string& code, int row) {
        const Statue& st = statueOf(code);
        // Without the stone in its statue the button is of no use yet, so the row that places it
        // is taken up first; goalFor applies that row's own needs in turn.
        if (!slotOn(sh_, st.stoneSlot)) return goalFor(st.placeRow);
        // row is the hint row when the change is a step of the walkthrough and 0 when it serves
        // another step, as from goalFor or wayTo.
        return goal(row, st.closeUp, [this] { tap(kButtonX, kButtonY); });
    }

    // The vines in front of the rock face, cut in spring with the machete.
    Goal cutVines() {
        if (season() != "spr") return seasonGoal("spr", 0);
        // The cutting stops at stage 4, where the gate to rockface opens. The limit of four uses
        // keeps a cut that has no effect from repeating for ever, and stages reached in an earlier
        // visit are not cut again.
        return needing(item::machete, goal(0, "deepjungle2", [this] {
                           for (int k = 0; k < 4 && slotNum(sh_, slot::vineStage, 1) < 4; ++k)
                               useOn(item::machete, 790, 160);
                       }));
    }

    // ---- Boards --------------------------------------------------------------------------
    void doorStones() {
        // 1 marks a stone that has to be turned over, row by row from the top left. The loop
        // compares it with the slots from doorStone1 on, where a value other than 1 counts as 0.
        static constexpr int kDoor[16] = {0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0};
        // Four stones to a row, 140 apart: stone 6 is in column 2 of row 1, counted from 0, at 270
        // + 280 = 550, 110 + 140 = 250.
        auto stone = [](int i) { return eng::Vec2{270.0 + 140 * (i % 4), 110.0 + 140 * (i / 4)}; };
        int taps = 0;
        // The scene is asked for before every stone, since the puzzle may close itself at the last
        // turn and a further tap would land in another scene.
        for (int i = 0; i < 16 && scene() == "closeup_doorpuzzle"; ++i)
            if ((slotNum(sh_, slot::doorStone1 + i) == 1 ? 1 : 0) != kDoor[i]) {
                tap(stone(i).x, stone(i).y);
                ++taps;
            }
        // Already at the pattern: a stone turned over and back tests it again.
        if (taps == 0 && scene() == "closeup_doorpuzzle")
            for (int k = 0; k < 2; ++k) tap(stone(1).x, stone(1).y);
        settle();
    }

    void circuit() {
        int taps = 0;
        for (int n = 1; n <= 24 && scene() == "closeup_circuitpuzzle"; ++n) {
            const int q = static_cast<int>(slotNum(sh_, slot::circuitTile1 + n - 1)) % 4;
            // Tiles turn one way, so the difference is taken round the circle. From 3 to 1 it is
            // (1 - 3 + 8) % 4 = 2 taps; the 8 keeps the value from going negative.
            int turns = (kCircuitSolved[static_cast<size_t>(n - 1)] - q + 8) % 4;
            // A straight tile is right in two positions, so the nearer one is used: 3 turns become
            // 1, and 2 become 0.
            if (straightTile(n)) turns = std::min(turns, (turns + 2) % 4);
            for (int t = 0; t < turns; ++t, ++taps) tap(circuitTile(n).x, circuitTile(n).y);
        }
        // Solved on entry, or a whole turn of one tile brings the test round again.
        if (taps == 0)
            for (int t = 0; t < 4 && scene() == "closeup_circuitpuzzle"; ++t) tap(circuitTile(1).x, circuitTile(1).y);
        settle();
    }

    void chest() {
        namespace chest = qz::chest;
        chest::Positions pos{};
        for (int i = 0; i < chest::kBlockCount; ++i) {
            const double saved = slotNum(sh_, chest::kBlocks[static_cast<size_t>(i)].slot, chest::kStart[static_cast<size_t>(i)]);
            pos[static_cast<size_t>(i)] = std::clamp(static_cast<int>(saved), 0, chest::maxPosition(i));
        }
        const std::vector<chest::Move> path = chest::shortestSolution(pos);
        // No moves can mean a solved board or one without a way, and solved tells them apart.
        if (path.empty() && !chest::solved(pos)) fail("the chest's board has no way to the lock");
        // The gold piece at the lock already (a run cut short before the lock was saved open): a
        // drag that leaves it where it is tests the board again.
        if (path.empty()) {
            eng::DisplayObject* gold =
                sh_.scenarch.currentScene()->find("closeup_unblockme_block" + std::to_string(chest::kGold + 1));
            // fail has to leave the function, here and in the other boards: the lines after it use
            // the pointer without a further test.
            if (!gold) fail("no gold piece");
            drag(gold->x + 48, gold->y + 48, gold->x + 48, gold->y + 48);
            settle();
            return;
        }
        for (const chest::Move& m : path) {
            if (scene() != "closeup_unblockme") return;
            const bool v = chest::kBlocks[static_cast<size_t>(m.block)].vertical;
            // The distance has a sign: from cell 3 to cell 1 it is two cells back, up or to the
            // left.
            const double by = chest::kCell * (m.to - m.from);
            // A block's picture is placed by its top-left corner; hold it by its first cell.
            eng::DisplayObject* o =
                sh_.scenarch.currentScene()->find("closeup_unblockme_block" + std::to_string(m.block + 1));
            if (!o) fail("no block " + std::to_string(m.block + 1));
            // Read from the picture at every move, because a block may be moved more than once on
            // the way and its picture goes with it.
            const double gx = o->x + 48, gy = o->y + 48;
            drag(gx, gy, gx + (v ? 0 : by), gy + (v ? by : 0));
            settle();
        }
        settle();
    }

    // Cells count from 1 in three rows of four. Cell 6 is the second in the second row, at 242 +
    // 176 = 418, 112 + 160 = 272.
    static double swapCellX(int c) { return 242 + 176 * ((c - 1) % 4); }
    static double swapCellY(int c) { return 112 + 160 * ((c - 1) / 4); }
    // Finds where a piece lies from its picture. 0 means that it is gone or not exactly on a cell,
    // as while it moves.
    int cellOfPiece(int puzzle, int n) {
        eng::DisplayObject* o = sh_.scenarch.currentScene()->find("closeup_puzzle" + std::to_string(puzzle) +
                                                                  "_piece" + std::to_string(n));
        if (!o) return 0;
        for (int c = 1; c <= 12; ++c)
            if (o->x == swapCellX(c) && o->y == swapCellY(c)) return c;
        return 0;
    }
    // Piece n belongs on cell n; a tap on a cell then on the cell that holds its piece swaps them.
    void swaps(int puzzle) {
        const std::string name = "closeup_puzzle" + std::to_string(puzzle);
        int swapped = 0;
        // Fills the cells from 1 up. A swap brings the right piece to cell c and sends the other
        // to a later cell, so what is done stays done and twelve cells take at most eleven swaps.
        for (int c = 1; c <= 12 && scene() == name; ++c) {
            const int from = cellOfPiece(puzzle, c);
            if (from == 0) break;  // solved: the pieces are flying apart
            if (from == c) continue;
            tap(swapCellX(c), swapCellY(c));
            tap(swapCellX(from), swapCellY(from));
            ++swapped;
        }
        // Every piece in place already but the puzzle not saved solved: two pieces swapped and
        // back test the board again.
        if (swapped == 0 && cellOfPiece(puzzle, 1) == 1)
            for (int k = 0; k < 2; ++k) {
                tap(swapCellX(1), swapCellY(1));
                tap(swapCellX(2), swapCellY(2));
            }
        settle();
    }

    void grid() {
        Grid cells{};
        for (int i = 0; i < 12; ++i) cells[static_cast<size_t>(i)] = static_cast<int>(slotNum(sh_, slot::gridCell1 + i));
        // Worked out once before the first tap. Nothing comes back for a grid that is open or has
        // no way found, and both then get the taps on row 1 below, four of which bring that row
        // back to where it was.
        const std::vector<int> moves = gridSolution(cells);
        // The buttons for rows are at x 854 and those for columns at y 542. Move 1 taps 854, 252
        // and move 5 taps 550, 542.
        static constexpr double kRowY[3] = {98, 252, 404}, kColumnX[4] = {260, 404, 550, 698};
        for (int m : moves) {
            // The slot is tested as well as the scene, because the close-up can still be open with
            // the grid solved: the hammer is taken in it.
            if (scene() != "closeup_gridpuzzle" || slotOn(sh_, slot::gridPuzzleSolved)) break;
            if (m < 3)
                tap(854, kRowY[m]);
            else
                tap(kColumnX[m - 3], 542);
        }
        // At the code already: the opening check of the next visit, or a row round, tests it.
        if (moves.empty() && !slotOn(sh_, slot::gridPuzzleSolved))
            for (int k = 0; k < 4 && !slotOn(sh_, slot::gridPuzzleSolved); ++k) tap(854, kRowY[0]);
        settle();
    }

    void woodPosts() {
        static constexpr double kTarget[4] = {198, 386, 104, 292}, kSpotX[4] = {284, 416, 546, 678};
        for (int k = 0; k < 4 && scene() == "closeup_woodposts"; ++k) {
            eng::DisplayObject* post =
                sh_.scenarch.currentScene()->find("closeup_woodposts_post" + std::to_string(k + 1));
            if (!post) fail("no wood post " + std::to_string(k + 1));
            double y = post->y;
            int taps = 0;
            // Counts the taps ahead without making them: a tap lifts a post by 94, and from the
            // top it drops back to 480. From 292 to 386 this takes four taps, over 198, 104 and
            // 480. The limit of 10 ends the loop for a height that is not one of 480, 386, 292,
            // 198 and 104.
            while (y != kTarget[k] && taps < 10) {
                y -= 94;
                if (y < 52) y = 480;
                ++taps;
            }
            if (y != kTarget[k]) fail("wood post " + std::to_string(k + 1) + " never reaches its mark");
            // The last post at its mark already: a whole round of five tests the board again.
            if (k == 3 && taps == 0 && !on(slot::woodPostsSolved)) taps = 5;
            for (int t = 0; t < taps && scene() == "closeup_woodposts"; ++t) tap(kSpotX[k], 330);
        }
        settle();
    }

    void snakeRings() {
        // A tap turns ring 1 by 2 places and the others by 3, out of 12. Ring 1 at 4 gets to 10 in
        // three taps: 6, 8, 10.
        static constexpr int kStep[4] = {2, 3, 3, 3}, kTarget[4] = {10, 6, 3, 9};
        static constexpr double kInside[4] = {270, 210, 150, 50};
        int taps = 0;
        for (int k = 0; k < 4 && scene() == "closeup_snakes" && !slotOn(sh_, slot::snakeRingsSolved); ++k) {
            const int v = static_cast<int>(slotNum(sh_, slot::snakeRing1 + k)) % 12;
            int t = 0;
            while ((v + t * kStep[k]) % 12 != kTarget[k] && t < 12) ++t;
            // Steps of 3 pass through four places, so a ring 2 at 1 would go 1, 4, 7, 10 and miss
            // 6. Twelve taps without a match prove that.
            if (t == 12) fail("snake ring " + std::to_string(k + 1) + " never reaches its mark");
            for (int i = 0; i < t; ++i, ++taps) tap(480 + kInside[k], 320);
        }
        // The rings stand right but the slot is off: four taps of 3 places take ring 4 once round,
        // and the loop ends sooner if the slot comes on.
        if (taps == 0 && !slotOn(sh_, slot::snakeRingsSolved))
            for (int i = 0; i < 4 && !slotOn(sh_, slot::snakeRingsSolved); ++i) tap(480 + kInside[3], 320);
        settle();
    }

    void floorTiles() {
        // 1 means that the dirt on the tile has to show, 0 that it has to be gone.
        static constexpr int kTarget[12] = {0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0};
        static constexpr double kSpot[12][2] = {{270, 138}, {498, 138}, {724, 138}, {158, 254},
                                                {384, 254}, {612, 254}, {840, 254}, {270, 372},
                                                {498, 372}, {724, 372}, {384, 486}, {612, 486}};
        for (int n = 1; n <= 12 && scene() == "closeup_dirtyfloor"; ++n) {
            eng::DisplayObject* d = sh_.scenarch.currentScene()->find("closeup_dirtyfloor_dirt" + std::to_string(n));
            if (!d) fail("no dirt tile " + std::to_string(n));
            // A picture that is not fully opaque counts as gone. Tiles that are right already are
            // not tapped, since a tap would turn them.
            if ((d->alpha >= 1 ? 1 : 0) != kTarget[n - 1]) tap(kSpot[n - 1][0], kSpot[n - 1][1]);
        }
        settle();
    }

    void boxDials() {
        static constexpr int kTarget[6] = {2, 1, 0, 1, 2, 0};
        static constexpr double kCentre[6][2] = {{488, 142}, {724, 198}, {720, 422}, {488, 486}, {266, 426}, {246, 198}};
        int taps = 0;
        for (int k = 0; k < 6 && scene() == "closeup_buriedbox"; ++k) {
            // Adding 3 after the first modulo brings a negative value into 0 to 2 as well: -1
            // becomes 2.
            const int s = ((static_cast<int>(slotNum(sh_, slot::boxDial1 + k)) % 3) + 3) % 3;
            // A dial goes forward through three places, so from 1 to 0 takes (0 - 1 + 3) % 3 = 2
            // taps.
            for (int t = (kTarget[k] - s + 3) % 3; t > 0 && scene() == "closeup_buriedbox"; --t, ++taps)
                tap(kCentre[k][0], kCentre[k][1]);
        }
        // At the code already: a dial turned round once tests it again.
        for (int t = 0; taps == 0 && t < 3 && scene() == "closeup_buriedbox"; ++t) tap(kCentre[0][0], kCentre[0][1]);
        settle();
    }

    void sunCode() {
        // Blue 3 and red 5: the ring turns both lights, the disc the red one.
        const int blue = static_cast<int>(slotNum(sh_, slot::blueDialStep));
        const int red = static_cast<int>(slotNum(sh_, slot::redDialStep));
        // The ring is the one control that moves blue, so blue alone decides how often it is
        // tapped, modulo 18: from 10 to 3 it goes on round, 11 taps.
        const int ring = ((3 - blue) % 18 + 18) % 18;
        // Red has moved along with the ring by then, so the disc makes up what is left, modulo 6.
        // Blue 1 and red 2 give two taps of the ring, red stands at 4, and one tap of the disc
        // brings it to 5.
        const int disc = ((5 - red - ring) % 6 + 6) % 6;
        for (int i = 0; i < ring && scene() == "closeup_endgame1controls"; ++i) tap(480 + 250, 320);
        // At the code already: the disc turned round once tests it again.
        const int turns = ring == 0 && disc == 0 ? 6 : disc;
        for (int i = 0; i < turns && scene() == "closeup_endgame1controls"; ++i) tap(480, 320);
        settle();
    }

    // ---- The steps -----------------------------------------------------------------------
    Goal lionLock(int row, const char* closeUp, int key) {
        return needing(key, useStep(row, closeUp, key, 440, 446));
    }

    Goal stepOf(int row) {
        // Gives the next thing to do for a row, which may belong to an earlier one. needing and
        // needingRow name what must be there first, and the goal inside them is the step itself. A
        // goal with row 0 is a partial step: it moves the state on while the row stays open, so
        // that the row can be asked for again. Coordinates must fall inside the spot that the
        // scene shows in that state.
        switch (row) {
        case hint::takeFlints: return spotStep(row, "closeup_flints", "closeup_flints_flints");
        case hint::viewWallClue: return arrive(row, "closeup_doorclue");
        case hint::solveStoneDoor:
            // Solved but not yet dropped: the puzzle's close-up can no longer be entered, since
            // its gate closed, so the walker goes to the scene of the door instead.
            if (slotOn(sh_, slot::stoneDoorSolved)) return arrive(row, "frontgateright");
            return needingRow(hint::viewWallClue, goal(row, "closeup_doorpuzzle", [this] { doorStones(); }));
        case hint::placeSpringStone:
            return needingRow(hint::solveStoneDoor,
                              needing(item::mysteriousStone1, useStep(row, "closeup_springstatue",
                                                                      item::mysteriousStone1, kSocketX, kSocketY)));
        case hint::changeToSpring: return seasonGoal("spr", row);
        case hint::takeRope: return spotStep(row, "tree_top", "tree_top_rope");
        case hint::takeStonePlug: return spotStep(row, "closeup_stump", "closeup_stump_plug");
        case hint::takePryBar: return spotStep(row, "waterfall_approach", "waterfall_approach_prybar");
        case hint::prySlab: return needing(item::pryBar, useStep(row, "deepjungle1", item::pryBar, 500, 430));
        case hint::takeStrangeTile: return needingRow(hint::prySlab, tapStep(row, "deepjungle1", 500, 430));
        case hint::placeStrangeTile:
            return needing(item::strangeTile, useStep(row, "urn", item::strangeTile, 500, 450));
        case hint::solveCircuit:
            return needingRow(hint::placeStrangeTile, goal(row, "closeup_circuitpuzzle", [this] { circuit(); }));
        case hint::takeStrap: return spotStep(row, "closeup_brokenfloor", "closeup_brokenfloor_strap");
        case hint::fitStrap: return needing(item::leatherStrap, useStep(row, "closeup_gears", item::leatherStrap, 460, 300));
        case hint::viewCarving: return arrive(row, "closeup_building1carving");
        case hint::takeLargeJewel: return spotStep(row, "closeup_stoneface", "closeup_stoneface_jewel");
        case hint::placeLargeJewel:
            return needing(item::largeJewel, useStep(row, "closeup_jungledoor", item::largeJewel, 512, 242));
        case hint::solveSpringPuzzle: return goal(row, "closeup_puzzle1", [this] { swaps(1); });
        case hint::takeRedFlower: return spotStep(row, "deepjungle2", "deepjungle2_flower");
        case hint::tieCliffRope: return needing(item::rope, useStep(row, "cliff_top", item::rope, 780, 200));
        case hint::takeCliffTile: return tapStep(row, "cliff_bottom", 220, 390);
        case hint::pryCliffBricks: return needing(item::pryBar, useStep(row, "cliff_bottom", item::pryBar, 440, 260));
        case hint::takeCopperLionKey: return spotStep(row, "closeup_cliffnook", "closeup_cliffnook_key");
        case hint::takeCliffRopeBack: return tapStep(row, "cliff_top", 780, 200);
        case hint::raiseLionStatue:
            // The lion is active but its statue is not up yet, and effectOf waits for
            // lion1StatueRaised. closeup_lion1 is shut by then, so the walker goes to
            // outside_sunmoon.
            if (slotOn(sh_, slot::lion1Activated)) return arrive(row, "outside_sunmoon");
            return lionLock(row, "closeup_lion1", item::copperLionKey);
        case hint::takeSlingshot: return spotStep(row, "closeup_slingshot", "closeup_slingshot_slingshot");
        case hint::shootTarget: return needing(item::slingshot, useStep(row, "quicksand", item::slingshot, 310, 70));
        case hint::takeMachete: return spotStep(row, "building2", "building2_machete");
        case hint::solveChest: return goal(row, "closeup_unblockme", [this] { chest(); });
        case hint::takeWinterStone: return spotStep(row, "closeup_building2chest", "closeup_building2chest_stone");
        case hint::placeWinterStone:
            return needing(item::mysteriousStone4,
                           useStep(row, "closeup_winterstatue", item::mysteriousStone4, kSocketX, kSocketY));
        case hint::changeToWinter: return seasonGoal("win", row);
        case hint::solveWinterPuzzle: return goal(row, "closeup_puzzle2", [this] { swaps(2); });
        case hint::takeBlueFlower: return spotStep(row, "frontgateleft", "frontgateleft_flower");
        case hint::readPondCode: return arrive(row, "closeup_pondcode");
        case hint::solveGrid: return goal(row, "closeup_gridpuzzle", [this] { grid(); });
        case hint::takeHammer:
            return needingRow(hint::solveGrid, spotStep(row, "closeup_gridpuzzle", "closeup_gridpuzzle_hammerspot"));
        case hint::breakUrn: return needing(item::ironHammer, useStep(row, "urn", item::ironHammer, 600, 340));
        case hint::takeSilverLionKey: return spotStep(row, "closeup_brokenurn", "closeup_brokenurn_key");
        case hint::turnSilverLionKey: return lionLock(row, "closeup_lion2", item::silverLionKey);
        case hint::takeHook: return spotStep(row, "closeup_island2riser", "closeup_island2riser_hook");
        case hint::hangHook: return needing(item::metalHook, useStep(row, "building1", item::metalHook, 200, 120));
        // Hook and chain are worked at one point of building1: with the hook in hand the tap hangs
        // it, and with a free hand it pulls.
        case hint::pullChain: return needingRow(hint::hangHook, tapStep(row, "building1", 200, 120));
        case hint::takeSummerStone: return spotStep(row, "closeup_cauldron", "closeup_cauldron_stone");
        case hint::breakFrozenFall:
            return needing(item::ironHammer, goal(row, "waterfall", [this] {
                               // Counts on from the blows already saved, so a run cut short after
                               // one needs two more, and gives up after three tries.
                               for (int k = 0; k < 3 && slotNum(sh_, slot::waterfallBlows) < 3; ++k) {
                                   // Chosen again for every blow, so that it does not matter
                                   // whether the hammer stayed in hand after the last one.
                                   choose(item::ironHammer);
                                   tapAt(400, 360);
                                   step(2);
                                   settle();
                               }
                               // A hammer still in hand would be used on whatever the next step
                               // taps, so it is put away.
                               if (!sh_.state.currentInv.empty()) handFree();
                           }));
        case hint::solveWoodPosts: return goal(row, "closeup_woodposts", [this] { woodPosts(); });
        case hint::takeSunkenTile: return spotStep(row, "closeup_sunkenchest", "closeup_sunkenchest_tile");
        case hint::placeSummerStone:
            return needing(item::mysteriousStone2,
                           useStep(row, "closeup_summerstatue", item::mysteriousStone2, kSocketX, kSocketY));
        case hint::changeToSummer: return seasonGoal("sum", row);
        case hint::openShortcutDoor: return tapStep(row, "ladder", 300, 340);
        case hint::plugSpout: return needing(item::stonePlug, useStep(row, "rockypath", item::stonePlug, 250, 120));
        case hint::lightFirePit: return needing(item::flints, useStep(row, "firepit", item::flints, 480, 400));
        case hint::pryIslandChest: return needing(item::pryBar, useStep(row, "island1", item::pryBar, 260, 400));
        case hint::takeSpyglass: return spotStep(row, "closeup_islandchest", "closeup_islandchest_spyglass");
        case hint::takeIslandCoin: return spotStep(row, "closeup_islandchest", "closeup_islandchest_coin");
        case hint::viewFromIsland: return needing(item::spyglass, useStep(row, "island2", item::spyglass, 100, 280));
        case hint::viewFromTree: return needing(item::spyglass, useStep(row, "tree_top", item::spyglass, 640, 290));
        case hint::solveSnakeRings:
            return needingRow(hint::viewFromTree, goal(row, "closeup_snakes", [this] { snakeRings(); }));
        case hint::takeGoldenSnake: return needingRow(hint::solveSnakeRings, tapStep(row, "closeup_snakes", 480, 320));
        case hint::tieWellRope: return needing(item::rope, useStep(row, "well", item::rope, 360, 60));
        case hint::placeGoldenSnake:
            return needing(item::goldenSnake, useStep(row, "closeup_snakering", item::goldenSnake, 502, 303));
        case hint::takeSilverBowl: return spotStep(row, "bottom_of_well", "bottom_of_well_bowl");
        case hint::takeRustyKey: return spotStep(row, "closeup_secretchambernook", "closeup_secretchambernook_key");
        case hint::placeSilverBowl:
            return needing(item::silverBowl, useStep(row, "sunmoonroom", item::silverBowl, 670, 480));
        case hint::takeIronLionKey: return tapStep(row, "closeup_sunmoonnook", 480, 320);
        case hint::turnIronLionKey: return lionLock(row, "closeup_lion3", item::ironLionKey);
        case hint::takeLedgeTile: return tapStep(row, "outsidebuilding2", 280, 440);
        case hint::solveSummerPuzzle: return goal(row, "closeup_puzzle3", [this] { swaps(3); });
        case hint::takeOrangeFlower: return spotStep(row, "windmill", "windmill_flower");
        case hint::openFloatingBox:
            // The key is used at forkedpath2, and the spout has to be plugged before; the gate of
            // closeup_floatingbox asks for the same slot, so takeAutumnStone depends on it too.
            return needingRow(hint::plugSpout,
                              needing(item::rustyKey, useStep(row, "forkedpath2", item::rustyKey, 480, 360)));
        case hint::takeAutumnStone: return tapStep(row, "closeup_floatingbox", 500, 320);
        // Dousing asks for a pit that has burnt, so lighting comes first, and takeCharcoal in turn
        // asks for the dousing. The two rows lie in different seasons, summer or autumn for the
        // fire and spring for the dousing, which goalFor sees to.
        case hint::douseFirePit: return needingRow(hint::lightFirePit, tapStep(row, "firepit", 820, 140));
        case hint::takeCharcoal: return needingRow(hint::douseFirePit, tapStep(row, "firepit", 480, 400));
        case hint::rubWall:
            return needing(item::charcoal, useStep(row, "closeup_unreadablewall", item::charcoal, 480, 162));
        case hint::placeAutumnStone:
            return needing(item::mysteriousStone3,
                           useStep(row, "closeup_fallstatue", item::mysteriousStone3, kSocketX, kSocketY));
        case hint::changeToAutumn: return seasonGoal("aut", row);
        case hint::takePinkFlower: return spotStep(row, "firepit", "firepit_flower");
        case hint::solveAutumnPuzzle: return goal(row, "closeup_puzzle4", [this] { swaps(4); });
        case hint::takeLever: return needingRow(hint::solveAutumnPuzzle, tapStep(row, "closeup_puzzle4", 492, 402));
        case hint::raiseBridge:
            // Two uses of one point: the lever is fitted first, with row 0 because the bridge is
            // not up yet, and the tap after that raises it. turnCrank is built the same way around
            // crankFitted.
            if (!slotOn(sh_, slot::bridgeLeverFitted))
                return needing(item::woodenLever, useStep(0, "windmill", item::woodenLever, 900, 388));
            return tapStep(row, "windmill", 900, 388);
        case hint::lightAltar: return needing(item::flints, useStep(row, "closeup_altar", item::flints, 512, 250));
        case hint::addRedFlower:
            return needing(item::redFlower, useStep(row, "closeup_altar", item::redFlower, 512, 250));
        case hint::addOrangeFlower:
            return needing(item::orangeFlower, useStep(row, "closeup_altar", item::orangeFlower, 512, 250));
        case hint::addBlueFlower:
            return needing(item::blueFlower, useStep(row, "closeup_altar", item::blueFlower, 512, 250));
        case hint::addPinkFlower:
            return needing(item::pinkFlower, useStep(row, "closeup_altar", item::pinkFlower, 512, 250));
        case hint::takeTrowel: return spotStep(row, "closeup_altaropen", "closeup_altaropen_trowel");
        case hint::takeAltarTile: return spotStep(row, "closeup_altaropen", "closeup_altaropen_tile");
        case hint::takeBroom: return spotStep(row, "building3", "building3_broom");
        case hint::sweepFloor: return needing(item::broom, useStep(row, "secretchamber", item::broom, 500, 400));
        case hint::solveFloorTiles: return goal(row, "closeup_dirtyfloor", [this] { floorTiles(); });
        case hint::takeGoldLionKey: return spotStep(row, "closeup_dirtyflooropen", "closeup_dirtyflooropen_key");
        case hint::turnGoldLionKey: return lionLock(row, "closeup_lion4", item::goldLionKey);
        case hint::takeMoon: return spotStep(row, "closeup_endgame1nook", "closeup_endgame1nook_moon");
        case hint::placeMoon:
            return needing(item::goldenMoon, useStep(row, "closeup_sunmoonnook", item::goldenMoon, 480, 320));
        case hint::digHole: return needing(item::trowel, useStep(row, "deepjungle2", item::trowel, 300, 420));
        case hint::solveBuriedBox:
            return needingRow(hint::digHole, goal(row, "closeup_buriedbox", [this] { boxDials(); }));
        case hint::takeCrank: return needingRow(hint::solveBuriedBox, tapStep(row, "closeup_hole", 500, 360));
        case hint::turnCrank:
            if (!slotOn(sh_, slot::crankFitted))
                return needing(item::oldCrank, useStep(0, "closeup_trapdoor", item::oldCrank, 340, 460));
            return tapStep(row, "closeup_trapdoor", 340, 460);
        case hint::takeKnotCoin: return needingRow(hint::turnCrank, tapStep(row, "closeup_trapdoor", 530, 230));
        case hint::placeCoins: {
            // Either coin fits either socket; the second one in finishes the panel.
            const bool left = slotOn(sh_, slot::coinSocket1Filled), right = slotOn(sh_, slot::coinSocket2Filled);
            int coin = holdsItem(sh_, item::brassCoin1) ? item::brassCoin1 : item::brassCoin2;
            if (!holdsItem(sh_, coin)) {
                // Neither coin is held. If the island one was taken it is in a socket already, so
                // the other is still to be fetched; else the island one is.
                coin = slotOn(sh_, slot::islandCoinTaken) ? item::brassCoin2 : item::brassCoin1;
                // The empty goal is not meant to be played: without the coin, the way to get it is
                // what comes back.
                return needing(coin, Goal{});
            }
            // Takes the first empty socket, 1 at 314, 156 and 2 at 716, 320. With both empty this
            // coin does not finish the row, so the goal has row 0; with one filled it carries the
            // row itself.
            return useStep(left || right ? row : 0, "closeup_coins", coin, left ? 716 : 314, left ? 320 : 156);
        }
        case hint::takeFishingStick:
            // At stage 0 with the coins in place the stick cannot be reached for yet, so the
            // walker first goes to the ladder with row 0.
            if (slotNum(sh_, slot::stickStage) < 1) return needingRow(hint::placeCoins, arrive(0, "ladder"));
            return goal(row, "ladder", [this] {
                if (slotNum(sh_, slot::stickStage) < 2) tap(510, 200);
                tapSpot("ladder_stick");
            });
        case hint::hookFishKey: return needing(item::fishingStick, useStep(row, "pond", item::fishingStick, 320, 360));
        case hint::takeFishKey: return needingRow(hint::hookFishKey, spotStep(row, "pond", "pond_keyonstick"));
        case hint::turnFishKey: return shardWall(row);
        case hint::takeGlowingCrystal: return spotStep(row, "closeup_shardwall", "closeup_shardwall_crystal");
        case hint::lightSundial:
            // The crystal is in but the dial is not lit: there is nothing left to use, so going to
            // the close-up is the whole step.
            if (slotOn(sh_, slot::crystalInSundial)) return arrive(row, "closeup_sundial");
            return needing(item::glowingCrystal, useStep(row, "closeup_sundial", item::glowingCrystal, 480, 320));
        case hint::raiseChamberBars:
            // The outer need has the first say: the moon, then the sundial, then the bars.
            // Arguments are built before the call, so the inner goals are made even when the moon
            // is what is missing, and building a goal must not act on the game.
            return needingRow(hint::placeMoon, needingRow(hint::lightSundial, chamberBars(row)));
        default: return finalStones();
        }
    }

    Goal shardWall(int row) {
        static constexpr std::array<std::pair<int, int>, 4> kTiles = {{{item::brokenTile1, slot::wallTile1Placed},
                                                                       {item::brokenTile2, slot::wallTile2Placed},
                                                                       {item::brokenTile3, slot::wallTile3Placed},
                                                                       {item::brokenTile4, slot::wallTile4Placed}}};
        // The first tile not yet in the wall is the next step, with row 0, since the row is done
        // by the key. Five steps are thus needed from an empty wall, four tiles and the key, all
        // at one point.
        for (const auto& [tile, placed] : kTiles)
            if (!slotOn(sh_, placed)) return needing(tile, useStep(0, "closeup_shardwall", tile, 480, 320));
        return needing(item::fishKey, useStep(row, "closeup_shardwall", item::fishKey, 480, 320));
    }

    // The discs set to the sun code; the bars rise in the hall on its next build.
    Goal chamberBars(int row) {
        if (slotNum(sh_, slot::blueDialStep, -1) == 3 && slotNum(sh_, slot::redDialStep, -1) == 5)
            return arrive(row, "endgame1");
        return goal(row, "closeup_endgame1controls", [this] { sunCode(); });
    }

    // The four heart stones back from their statues and into the crystal chamber's plaques; the
    // last one starts the finale, which hands over to the ending.
    Goal finalStones() {
        static constexpr int kPlaque[4] = {slot::plaqueStone1Placed, slot::plaqueStone2Placed,
                                           slot::plaqueStone3Placed, slot::plaqueStone4Placed};
        // First pass: the stones are gathered before one is placed. Each must be in its plaque or
        // in hand, and the first that is neither is fetched from its statue by a tap on the
        // socket, one stone a call.
        for (int n = 0; n < 4; ++n) {
            const int stone = qz::kHeartStones[static_cast<size_t>(n)];
            if (slotOn(sh_, kPlaque[n]) || holdsItem(sh_, stone)) continue;
            for (const Statue& st : kStatues)
                if (st.stone == stone && slotOn(sh_, st.stoneSlot))
                    return tapStep(0, st.closeUp, kSocketX, kSocketY);
            fail("heart stone " + std::to_string(n + 1) + " is neither held, nor in its statue, nor in its plaque");
        }
        int missing = 0;
        for (int n = 0; n < 4; ++n) missing += slotOn(sh_, kPlaque[n]) ? 0 : 1;
        for (int n = 0; n < 4; ++n) {
            if (slotOn(sh_, kPlaque[n])) continue;
            const int stone = qz::kHeartStones[static_cast<size_t>(n)];
            const std::string closeUp = "closeup_endgame2stone" + std::to_string(n + 1);
            // While more than one plaque is empty a stone goes in with row 0. The last one carries
            // the last row and waits for the ending in the same step, because placing it starts
            // the finale: with 2 missing, this call places one and the next finds 1 missing.
            if (missing > 1) return useStep(0, closeUp, stone, 488, 264);
            return goal(lastRow(), closeUp, [this, stone] {
                useOn(stone, 488, 264);
                toEnding();
            });
        }
        // Every stone in: the chamber plays its finale whenever it is entered.
        return goal(lastRow(), "endgame2", [this] { toEnding(); });
    }

    void toEnding() {
        settle();
        if (!runUntil([this] { return scene() == "ending1"; }, 15000)) fail("the crystal chamber's finale does not lead to the ending");
        leftForEnding();
    }

    // Stays as it is made, season empty and vines uncut, so that hopsFrom walks by the real state;
    // wayTo makes its own.
    Assume assume_;
};

}  // namespace

// The one way in from outside: QzWalker itself sits in the unnamed namespace, so callers handle it
// as a Walker and own it through the returned pointer.
std::unique_ptr<Walker> makeQzWalker(eng::Engine& engine, shell::Shell& shell, eng::Harness& harness,
                                     const Options& options) {
    return std::make_unique<QzWalker>(engine, shell, harness, options);
}

}  // namespace walk
