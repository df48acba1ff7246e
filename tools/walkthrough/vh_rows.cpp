/*
 * Describes part of the kingdom as tables for the autoplayer: the ways between scenes with the
 * slot conditions that open them, the ways back out of close-ups, and a step for each hint row
 * listed. The walkthrough merges the ways with those of other tables, walks to a step's scene,
 * fetches what the step uses, then calls its act with a set of hands. The helper functions between
 * the tables are acts that several rows share or that take more than a single tap. Nothing here
 * keeps progress of its own: what is still to do is read from the slots and from the scene shown,
 * so a run stopped halfway can go on.
 */
#include "tools/walkthrough/vh_rows.h"

#include <algorithm>
#include <array>
#include <string>

#include "games/vh/state.h"

namespace walk::vh {

namespace {

namespace slot = ::vh::slot;
namespace item = ::vh::item;
namespace hint = ::vh::hint;

// Wraps a condition on the state g as a lambda. It captures nothing, so it converts to the plain
// function pointer a table entry holds, and the condition can use just g and constants. Commas
// must stay inside parentheses, as in on(g, slot::x), or the macro sees two arguments.
#define G(expr) [](const shell::GameState& g) { return static_cast<bool>(expr); }

// A way is tapped either at a named spot, with 0, 0 for the point, or at a design point with no
// name. Where one spot leads to different scenes by progress, the conditions must not overlap. The
// island's cave spot opens the octopus close-up while islandRisen is set and octopusSolved is not,
// and vh_island2 once both are. The squirrel's spot has a gap: between squirrelMet and squirrelFed
// it leads nowhere, and the acorns are used on it then. A close-up's condition turns false when
// its work is done, so no route is planned through it again.
const Exit kExits[] = {
    {"vh_lakeside", "vh_outside_library", 0, 0, nullptr, "vh_lakeside_back"},
    {"vh_lakeside", "vh_closeup_treeroots", 0, 0, G(!on(g, slot::symbolWheelTaken)), "vh_lakeside_treeroots"},
    {"vh_lakeside", "vh_island1", 0, 0, G(on(g, slot::oarsInBoat)), "vh_lakeside_boatspot"},
    {"vh_lakeside", "vh_closeup_lakewater", 0, 0, G(on(g, slot::rainbowMachineOn) && !on(g, slot::star3Taken)),
     "vh_lakeside_lakewater"},
    {"vh_island1", "vh_lakeside", 0, 0, nullptr, "vh_island1_boat"},
    {"vh_island1", "vh_closeup_shellpuzzle", 0, 0, G(!on(g, slot::shellsSolved)), "vh_island1_shellpanel"},
    {"vh_island1", "vh_closeup_shellpuzzle2", 0, 0, G(on(g, slot::shellsSolved) && !on(g, slot::pianoKeyTaken)),
     "vh_island1_shellpanel"},
    {"vh_island1", "vh_closeup_octopus", 0, 0, G(on(g, slot::islandRisen) && !on(g, slot::octopusSolved)),
     "vh_island1_cavespot"},
    {"vh_island1", "vh_island2", 0, 0, G(on(g, slot::islandRisen) && on(g, slot::octopusSolved)),
     "vh_island1_cavespot"},
    {"vh_island2", "vh_island1", 0, 0, nullptr, "vh_island2_back"},
    {"vh_island2", "vh_closeup_cavewall", 0, 0, G(!on(g, slot::caveWallSeen)), "vh_island2_cavewall"},
    {"vh_island2", "vh_closeup_pedestal", 0, 0, G(!on(g, slot::mirrorShardPlaced)), "vh_island2_pedestal"},
    {"vh_chasm", "vh_diablo", 0, 0, nullptr, "vh_chasm_back"},
    {"vh_chasm", "vh_outside_belltower", 0, 0, G(on(g, slot::shrine2OrbPlaced)), "vh_chasm_steps"},
    {"vh_chasm", "vh_closeup_shrine2", 0, 0, G(!on(g, slot::shrine2OrbPlaced)), "vh_chasm_shrine"},
    {"vh_chasm", "vh_closeup_chasmnook", 0, 0, G(!on(g, slot::strangeKeyTaken)), "vh_chasm_nook"},
    {"vh_outside_belltower", "vh_chasm", 0, 0, nullptr, "vh_outside_belltower_back"},
    // Below the fern drip, which stops the touch over the upper part of the way.
    {"vh_outside_belltower", "vh_squirreltree", 830, 450, nullptr},
    {"vh_outside_belltower", "vh_closeup_gears", 0, 0, G(!on(g, slot::gearsFixed)), "vh_outside_belltower_gears"},
    {"vh_outside_belltower", "vh_belltower1", 0, 0, G(on(g, slot::gearsFixed)), "vh_outside_belltower_gate"},
    {"vh_belltower1", "vh_outside_belltower", 0, 0, nullptr, "vh_belltower1_back"},
    {"vh_belltower1", "vh_closeup_barrel", 0, 0, G(!on(g, slot::shearsTaken)), "vh_belltower1_barrel"},
    {"vh_belltower1", "vh_closeup_belltowerdoor", 0, 0, G(!on(g, slot::belltowerDoorOpen)), "vh_belltower1_doorspot"},
    {"vh_belltower1", "vh_belltower2", 0, 0, G(on(g, slot::belltowerDoorOpen)), "vh_belltower1_doorspot"},
    {"vh_belltower1", "vh_closeup_blueprints", 0, 0, G(!on(g, slot::compassCircleDrawn)), "vh_belltower1_blueprints"},
    {"vh_belltower2", "vh_belltower1", 0, 0, nullptr, "vh_belltower2_stairs"},
    {"vh_belltower2", "vh_closeup_belltower2nook", 0, 0, G(on(g, slot::bellsSolved) && !on(g, slot::orb3Taken)),
     "vh_belltower2_cubby"},
    {"vh_squirreltree", "vh_outside_belltower", 0, 0, nullptr, "vh_squirreltree_back"},
    {"vh_squirreltree", "vh_cityedge", 0, 0, nullptr, "vh_squirreltree_wayon"},
    {"vh_squirreltree", "vh_closeup_bucket", 0, 0, G(on(g, slot::bucketHung) && !on(g, slot::waxStampTaken)),
     "vh_squirreltree_hook"},
    {"vh_squirreltree", "vh_closeup_squirrel", 0, 0, G(!on(g, slot::squirrelMet)), "vh_squirreltree_squirrel"},
    {"vh_squirreltree", "vh_closeup_bottle", 0, 0,
     G(on(g, slot::squirrelFed) && !on(g, slot::tinctureBottleTaken)),  // the bottle drops on the way back
     "vh_squirreltree_squirrel"},
    {"vh_cityedge", "vh_squirreltree", 0, 0, nullptr, "vh_cityedge_back"},
    {"vh_cityedge", "vh_mountain1", 0, 0, G(on(g, slot::shrine3OrbPlaced)), "vh_cityedge_gate"},
    {"vh_cityedge", "vh_closeup_shrine3", 0, 0, G(!on(g, slot::shrine3OrbPlaced)), "vh_cityedge_shrine"},
    {"vh_mountain1", "vh_cityedge", 0, 0, nullptr, "vh_mountain1_back"},
    {"vh_mountain1", "vh_mountain2", 0, 0, nullptr, "vh_mountain1_pathon"},
    {"vh_mountain1", "vh_closeup_ringclue", 0, 0, nullptr, "vh_mountain1_ringclue"},
    {"vh_mountain2", "vh_mountain1", 0, 0, nullptr, "vh_mountain2_back"},
    {"vh_mountain2", "vh_mountain3", 0, 0, G(on(g, slot::dragonFrozen)), "vh_mountain2_pass"},
    {"vh_mountain2", "vh_closeup_firecontrol", 0, 0,
     G(!(on(g, slot::flameGem1Placed) && on(g, slot::flameGem2Placed))), "vh_mountain2_firecontrolspot"},
    {"vh_mountain2", "vh_closeup_firecontrol2", 0, 0,
     G(on(g, slot::flameGem1Placed) && on(g, slot::flameGem2Placed) && !on(g, slot::dragonFrozen)),
     "vh_mountain2_firecontrolspot"},
    {"vh_mountain3", "vh_mountain2", 0, 0, nullptr, "vh_mountain3_back"},
    {"vh_mountain3", "vh_mountain4", 0, 0, G(on(g, slot::turtleSolved)), "vh_mountain3_pathup"},
    {"vh_mountain3", "vh_closeup_turtle", 0, 0, G(!on(g, slot::turtleSolved)), "vh_mountain3_turtle"},
    {"vh_mountain3", "vh_closeup_gems", 0, 0, G(!on(g, slot::compassTaken)), "vh_mountain3_gemsspot"},
};

// Out of the close-ups these scenes open: the back button to the last location shown, or a
// talk's continue.
const std::map<std::string, Way> kWays = {
    {"vh_closeup_treeroots", {"vh_lakeside", ""}},
    {"vh_closeup_lakewater", {"vh_lakeside", ""}},
    {"vh_closeup_shellpuzzle", {"vh_island1", ""}},
    {"vh_closeup_shellpuzzle2", {"vh_island1", ""}},
    {"vh_closeup_octopus", {"vh_island1", ""}},
    {"vh_closeup_cavewall", {"vh_island2", ""}},
    {"vh_closeup_pedestal", {"vh_island2", ""}},
    {"vh_closeup_shrine2", {"vh_chasm", ""}},
    {"vh_closeup_chasmnook", {"vh_chasm", ""}},
    {"vh_closeup_gears", {"vh_outside_belltower", ""}},
    {"vh_closeup_barrel", {"vh_belltower1", ""}},
    {"vh_closeup_belltowerdoor", {"vh_belltower1", ""}},
    {"vh_closeup_blueprints", {"vh_belltower1", ""}},
    {"vh_closeup_belltower2nook", {"vh_belltower2", ""}},
    {"vh_closeup_bucket", {"vh_squirreltree", ""}},
    {"vh_closeup_squirrel", {"vh_squirreltree", "vh_closeup_squirrel_continue"}},
    {"vh_closeup_bottle", {"vh_squirreltree", ""}},
    {"vh_closeup_shrine3", {"vh_cityedge", ""}},
    {"vh_closeup_ringclue", {"vh_mountain1", ""}},
    {"vh_closeup_firecontrol", {"vh_mountain2", ""}},
    {"vh_closeup_firecontrol2", {"vh_mountain2", ""}},
    {"vh_closeup_turtle", {"vh_mountain3", ""}},
    {"vh_closeup_gems", {"vh_mountain3", ""}},
};

// ---- Steps ----------------------------------------------------------------------------------

void tapHotspot(Hands& h) { h.tapSpot(h.scene() + "_hotspot"); }
// For the close-ups that name their spot _take instead of _hotspot: the piano key's and the third
// orb's. The name is built from the scene shown at the moment of the call, so the close-up must
// already be open.
void tapTake(Hands& h) { h.tapSpot(h.scene() + "_take"); }

// A use on the close-up's one hotspot of the item its row names.
template <int Item>
void useOnHotspot(Hands& h) {
    // The item is a template argument because an act receives nothing but the hands; each instance
    // is then a plain function that fits the table. It has to be the same item as in the row's
    // item column, which is what the walkthrough fetches beforehand.
    h.useOnSpot(Item, h.scene() + "_hotspot");
}

// An object that is missing counts as dark, just like one at alpha 0, so a caller cannot tell a
// wrong name from an unlit cell.
bool lit(Hands& h, const std::string& name) {
    const eng::DisplayObject* o = h.object(name);
    return o && o->alpha > 0;
}

// The door lights to the carving's pattern; a board already right opens a second in.
void belltowerLights(Hands& h) {
    // Cell numbers count from 1, as in the object names. From a board with 2 and 4 lit, the loop
    // leaves 2 alone, turns 4 off and turns 5, 7, 8 and 9 on: five taps.
    constexpr std::array<int, 5> kLit = {2, 5, 7, 8, 9};
    int taps = 0;
    // The scene is checked before each cell because the tap that completes the pattern can open
    // the door and leave the close-up, and the cells are then no longer there to tap.
    for (int k = 1; k <= 9 && h.scene() == "vh_closeup_belltowerdoor"; ++k) {
        const std::string cell = "vh_closeup_belltowerdoor_cell" + std::to_string(k);
        const bool wanted = std::find(kLit.begin(), kLit.end(), k) != kLit.end();
        // A tap flips a cell, so one that is already right must be passed over. This is also what
        // lets the solution start from a half-set board.
        if (lit(h, cell) == wanted) continue;
        h.tapSpot(cell);
        ++taps;
    }
    // With no tap made, nothing has given the board time to open by itself; 1200 ms covers that
    // second with 200 ms to spare.
    if (taps == 0) h.wait(1200);
}

// Each bell once the one before has settled: a bell still swinging takes no press.
void ringBells(Hands& h) {
    // Bells 3 and 1 sound twice, so the order matters and not just the set. Each call plays the
    // tune from its first note.
    for (int b : {2, 3, 1, 4, 3, 1}) {
        h.tapSpot("vh_belltower2_bell" + std::to_string(b) + "spot");
        // Read before the wait, so a solved tune ends at once and no further bell is pressed.
        if (on(h.game(), slot::bellsSolved)) break;
        // When the sixth bell solves it, five of these waits have passed, 7.5 seconds in all.
        h.wait(1500);
    }
}

// Each gem has its own slot, so a run stopped after one gem places just the other. The table row
// names the same two slots as itemUsed and item2Used, which keeps the walkthrough from fetching a
// gem that is already in.
void placeFlameGems(Hands& h) {
    if (!on(h.game(), slot::flameGem1Placed)) h.useOnSpot(item::flameGem1, "vh_closeup_firecontrol_hotspot");
    // The scene is asked again because the first gem's use may have changed it, and the spot named
    // here belongs to this close-up.
    if (!on(h.game(), slot::flameGem2Placed) && h.scene() == "vh_closeup_firecontrol")
        h.useOnSpot(item::flameGem2, "vh_closeup_firecontrol_hotspot");
}

// Same form as G, for what a step leaves behind. The answer must come from the slots alone, since
// it is asked from whatever scene is shown.
#define DONE(expr) [](const shell::GameState& g) { return static_cast<bool>(expr); }
// The body sees only h and constants; a capture would stop it converting to the act pointer.
#define ACT(body) [](Hands& h) { body; }

// The trailing columns are positional: item2, its source row, after, itemUsed, item2Used. A row
// that needs just after must therefore write 0, 0 first. Items and after link the rows into
// chains: takeShovel waits for growFerns, which needs the full bottle from fillTinctureBottle,
// which needs the empty one from takeTinctureBottle, which waits for feedSquirrel. A null done
// means the step cannot be seen as done from the slots, as with rowToIsland; a null act means
// arriving is enough, as with viewCaveWall.
const Step kRows[] = {
    {hint::takeSymbolWheel, "vh_closeup_treeroots", 0, 0, DONE(on(g, slot::symbolWheelTaken)), tapHotspot},
    {hint::placeOars, "vh_lakeside", item::oars, hint::takeOars, DONE(on(g, slot::oarsInBoat)), ACT(h.useOnSpot(item::oars, "vh_lakeside_boatspot"))},
    {hint::rowToIsland, "vh_lakeside", 0, 0, nullptr, ACT(h.tapSpot("vh_lakeside_boatspot")), 0, 0, hint::placeOars},
    {hint::takePianoKey, "vh_closeup_shellpuzzle2", 0, 0, DONE(on(g, slot::pianoKeyTaken)), tapTake, 0, 0, hint::slideShells},
    {hint::placeOrb2, "vh_closeup_shrine2", item::mysticalOrb2, hint::takeOrb2, DONE(on(g, slot::shrine2OrbPlaced)), useOnHotspot<item::mysticalOrb2>},
    {hint::talkToSquirrel, "vh_closeup_squirrel", 0, 0, DONE(on(g, slot::squirrelMet)), nullptr},
    {hint::takeFeather, "vh_cityedge", 0, 0, DONE(on(g, slot::featherTaken)), ACT(h.tapSpot("vh_cityedge_featherspot"))},
    {hint::takeStar3, "vh_closeup_lakewater", 0, 0, DONE(on(g, slot::star3Taken)), tapHotspot},
    {hint::fitSmallGear, "vh_closeup_gears", item::smallGear, hint::takeSmallGear, DONE(on(g, slot::gearsFixed)), useOnHotspot<item::smallGear>},
    {hint::setBelltowerLights, "vh_closeup_belltowerdoor", 0, 0, DONE(on(g, slot::belltowerDoorOpen)), belltowerLights, 0, 0, hint::viewCarving},
    {hint::takeCandle, "vh_belltower2", 0, 0, DONE(on(g, slot::candleTaken)), ACT(h.tapSpot("vh_belltower2_candlespot"))},
    {hint::lightCandle, "vh_cityedge", item::whiteCandle, hint::takeCandle, DONE(on(g, slot::candleLit)), ACT(h.useOnSpot(item::whiteCandle, "vh_cityedge_torch"))},
    {hint::takeBucket, "vh_belltower1", 0, 0, DONE(on(g, slot::bucketTaken)), ACT(h.tapSpot("vh_belltower1_bucketspot"))},
    {hint::hangBucket, "vh_squirreltree", item::woodenBucket, hint::takeBucket, DONE(on(g, slot::bucketHung)), ACT(h.useOnSpot(item::woodenBucket, "vh_squirreltree_hook"))},
    {hint::takeWaxStamp, "vh_closeup_bucket", 0, 0, DONE(on(g, slot::waxStampTaken)), tapHotspot, 0, 0, hint::hangBucket},
    {hint::blowConch, "vh_island1", item::conchShell, hint::takeConch, DONE(on(g, slot::islandRisen)), ACT(h.useOnSpot(item::conchShell, "vh_island1_conch"))},
    {hint::takeMagicRing, "vh_closeup_pedestal", 0, 0, DONE(on(g, slot::magicRingTaken)), tapHotspot},
    {hint::placeMirrorShard, "vh_closeup_pedestal", item::mirrorShard, hint::takeMirrorShard, DONE(on(g, slot::mirrorShardPlaced)), useOnHotspot<item::mirrorShard>, 0, 0, hint::takeMagicRing},
    {hint::viewCaveWall, "vh_closeup_cavewall", 0, 0, DONE(on(g, slot::caveWallSeen)), nullptr, 0, 0, hint::placeMirrorShard},
    {hint::ringBells, "vh_belltower2", 0, 0, DONE(on(g, slot::bellsSolved)), ringBells, 0, 0, hint::viewCaveWall},
    {hint::takeOrb3, "vh_closeup_belltower2nook", 0, 0, DONE(on(g, slot::orb3Taken)), tapTake, 0, 0, hint::ringBells},
    {hint::placeOrb3, "vh_closeup_shrine3", item::mysticalOrb3, hint::takeOrb3, DONE(on(g, slot::shrine3OrbPlaced)), useOnHotspot<item::mysticalOrb3>},
    {hint::takeAcorns, "vh_mountain2", 0, 0, DONE(on(g, slot::acornsTaken)), ACT(h.tapSpot("vh_mountain2_acornsspot"))},
    {hint::feedSquirrel, "vh_squirreltree", item::acorns, hint::takeAcorns, DONE(on(g, slot::squirrelFed)), ACT(h.useOnSpot(item::acorns, "vh_squirreltree_squirrel")), 0, 0, hint::talkToSquirrel},
    {hint::takeTinctureBottle, "vh_closeup_bottle", 0, 0, DONE(on(g, slot::tinctureBottleTaken)), tapHotspot, 0, 0, hint::feedSquirrel},
    {hint::fillTinctureBottle, "vh_outside_belltower", item::emptyTinctureBottle, hint::takeTinctureBottle, DONE(on(g, slot::tinctureFilled)), ACT(h.useOnSpot(item::emptyTinctureBottle, "vh_outside_belltower_drip"))},
    {hint::growFerns, "vh_mountain1", item::fullTinctureBottle, hint::fillTinctureBottle, DONE(on(g, slot::fernsGrown)), ACT(h.useOnSpot(item::fullTinctureBottle, "vh_mountain1_ferns"))},
    {hint::takeShovel, "vh_mountain1", 0, 0, DONE(on(g, slot::shovelTaken)), ACT(h.tapSpot("vh_mountain1_ferns")), 0, 0, hint::growFerns},
    {hint::pryBarrel, "vh_closeup_barrel", item::pryBar, hint::takePryBar, DONE(on(g, slot::barrelPried)), useOnHotspot<item::pryBar>},
    {hint::takeShears, "vh_closeup_barrel", 0, 0, DONE(on(g, slot::shearsTaken)), tapHotspot, 0, 0, hint::pryBarrel},
    {hint::placeFlameGems, "vh_closeup_firecontrol", item::flameGem1, hint::takeFlameGem1, DONE(on(g, slot::flameGem1Placed) && on(g, slot::flameGem2Placed)), placeFlameGems, item::flameGem2, hint::takeFlameGem2, 0, slot::flameGem1Placed, slot::flameGem2Placed},
    {hint::freezeDragon, "vh_closeup_firecontrol2", 0, 0, DONE(on(g, slot::dragonFrozen)), tapHotspot, 0, 0, hint::placeFlameGems},
    {hint::viewRingClue, "vh_closeup_ringclue", 0, 0, nullptr, nullptr},
    {hint::takeStrangeKey, "vh_closeup_chasmnook", 0, 0, DONE(on(g, slot::strangeKeyTaken)), tapHotspot},
    {hint::layOverlay, "vh_closeup_blueprints", item::transparentOverlay, hint::takeOverlay, DONE(on(g, slot::overlayPlaced)), useOnHotspot<item::transparentOverlay>},
    {hint::drawCompassCircle, "vh_closeup_blueprints", item::draftingCompass, hint::takeCompass, DONE(on(g, slot::compassCircleDrawn)), useOnHotspot<item::draftingCompass>, 0, 0, hint::layOverlay},
};

#undef ACT
#undef DONE
#undef G

}  // namespace

// A view of the static table, not a copy; it stays valid as long as the program runs.
std::span<const Step> laterRows() { return kRows; }

// The first entry with the row wins, so a second one for the same row would never be found.
// Callers may keep the pointer: the walkthrough's goals hold a reference to the step until they
// are played, which works because the table is static.
const Step* laterRowFor(int row) {
    // Taken by reference so that the address returned is the table entry's own and not that of a
    // loop copy.
    for (const Step& r : kRows)
        if (r.row == row) return &r;
    // The walkthrough asks the first half's table before this one, and on null goes on to its own
    // list of rows.
    return nullptr;
}

// The walkthrough copies these once into its joint list; the conditions are function pointers, so
// they still follow the state afterwards.
std::span<const Exit> laterExits() { return kExits; }
// They are merged by map insert, which keeps an entry already present: a close-up also listed in
// an earlier table keeps that table's way out.
const std::map<std::string, Way>& laterWays() { return kWays; }

}  // namespace walk::vh
