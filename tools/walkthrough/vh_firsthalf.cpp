/*
 * Holds the walkthrough's route data for one stretch of the game: which scenes lead to which, how
 * each close-up is left, and what to do at each hint row. Exits and steps read the game state
 * through small captureless functions, so the tables hold no state of their own. A step names a
 * scene and the exits say how that scene is reached, so the two tables must agree on scene names
 * and on the flags that open and close the ways. Steps act through Hands, and the change they
 * cause in the game state is what marks them done.
 */
#include "tools/walkthrough/vh_firsthalf.h"

#include <algorithm>
#include <iterator>

#include "games/vh/state.h"

namespace walk::vh {

namespace {

namespace slot = ::vh::slot;
namespace item = ::vh::item;
namespace hint = ::vh::hint;

// Turns an expression over g into a captureless lambda, so the expression must use that exact
// parameter name and can refer only to g, constants and functions at namespace scope. Commas are
// fine as long as they sit inside inner parentheses, as in on(g, slot::x). The cast lets the
// expression have whatever type converts to bool.
#define G(expr) [](const shell::GameState& g) { return static_cast<bool>(expr); }
// The two bookcase exits of vh_library1 split on this count: with 2 stars the tap leads to the
// close-up, with 3 it leads to vh_library2. Their tests, below 3 and at least 3, cover every count
// between them, so exactly one is open at a time. The step that places the stars uses the same
// limit of 3.
int stars(const shell::GameState& g) { return static_cast<int>(num(g, slot::starsPlaced, 0)); }

// A row gives the scene left, the scene entered, the condition and the spot to tap; a null
// condition means the row sets no demand on the state. Several rows may share a scene and a spot,
// and then their conditions must exclude one another, so that at most one applies. The pegboard
// shows it: with pegPuzzle1Solved and pegPuzzle2Solved set and pegPuzzle3Solved clear, the rows
// for puzzles 1, 2 and 4 fail and only vh_closeup_pegpuzzle3 is open. Once smallGearTaken is set
// after all three, the board leads nowhere, as a finished close-up has nothing left to visit.
const Exit kExits[] = {
    // The arrival shrine's ways on.
    {"vh_shrine1", "vh_outside_planetarium", 0, 0, nullptr, "vh_shrine1_left"},
    {"vh_shrine1", "vh_outside_alchemy", 0, 0, G(on(g, slot::shrine1OrbPlaced)), "vh_shrine1_stairsspot"},
    {"vh_shrine1", "vh_closeup_shrine1", 0, 0, G(!on(g, slot::shrine1OrbPlaced)), "vh_shrine1_shrine"},
    {"vh_shrine1", "vh_closeup_pearl", 0, 0, G(on(g, slot::pearlGiven) && !on(g, slot::pearlTaken)),
     "vh_shrine1_pearlspot"},
    // The planetarium square and the planetarium.
    {"vh_outside_planetarium", "vh_closeup_knockers", 0, 0, G(!on(g, slot::planetariumDoorOpen)),
     "vh_outside_planetarium_door"},
    {"vh_outside_planetarium", "vh_planetarium", 0, 0, G(on(g, slot::planetariumDoorOpen)),
     "vh_outside_planetarium_door"},
    {"vh_outside_planetarium", "vh_garden", 0, 0, nullptr, "vh_outside_planetarium_left"},
    {"vh_outside_planetarium", "vh_shrine1", 0, 0, nullptr, "vh_outside_planetarium_right"},
    {"vh_outside_planetarium", "vh_closeup_hiddenlens", 0, 0, G(!on(g, slot::lensTaken)),
     "vh_outside_planetarium_lensspot"},
    {"vh_planetarium", "vh_closeup_rainbowcontrols", 0, 0, G(!on(g, slot::rainbowMachineOn)),
     "vh_planetarium_rainbowcontrols"},
    {"vh_planetarium", "vh_closeup_scales", 0, 0, G(!on(g, slot::scalesBalanced)), "vh_planetarium_scales"},
    {"vh_planetarium", "vh_closeup_planetpuzzle", 0, 0, G(!on(g, slot::planetPuzzleSolved)),
     "vh_planetarium_planetrings"},
    {"vh_planetarium", "vh_closeup_planetpuzzle2", 0, 0,
     G(on(g, slot::planetPuzzleSolved) && !on(g, slot::orb1Taken)), "vh_planetarium_planetrings"},
    {"vh_planetarium", "vh_closeup_spaceposter", 0, 0, G(!on(g, slot::ingotTaken)), "vh_planetarium_spaceposter"},
    {"vh_planetarium", "vh_closeup_lakescope", 0, 0, G(!on(g, slot::star3Taken)), "vh_planetarium_scopestairs"},
    {"vh_planetarium", "vh_outside_planetarium", 0, 0, nullptr, "vh_planetarium_back"},
    // The garden and the blacksmith.
    {"vh_garden", "vh_fountain", 0, 0, nullptr, "vh_garden_upperleft"},
    {"vh_garden", "vh_outside_blacksmith", 0, 0, nullptr, "vh_garden_uppermiddle"},
    {"vh_garden", "vh_closeup_flower", 0, 0, G(!on(g, slot::jeweledFlowerPlaced)), "vh_garden_flowercase"},
    {"vh_garden", "vh_outside_planetarium", 0, 0, nullptr, "vh_garden_back"},
    {"vh_outside_blacksmith", "vh_closeup_treeknot", 0, 0, G(on(g, slot::ladderPlaced) && !on(g, slot::star1Taken)),
     "vh_outside_blacksmith_tree"},
    {"vh_outside_blacksmith", "vh_closeup_blacksmithdoorpuzzle", 0, 0, G(!on(g, slot::blacksmithDoorOpen)),
     "vh_outside_blacksmith_door"},
    {"vh_outside_blacksmith", "vh_blacksmith", 0, 0, G(on(g, slot::blacksmithDoorOpen)), "vh_outside_blacksmith_door"},
    {"vh_outside_blacksmith", "vh_garden", 0, 0, nullptr, "vh_outside_blacksmith_back"},
    {"vh_blacksmith", "vh_closeup_abacus", 0, 0, G(!on(g, slot::abacusSolved) && !on(g, slot::ingotPlaced)),
     "vh_blacksmith_ignitor"},
    {"vh_blacksmith", "vh_closeup_kiln", 0, 0, G(on(g, slot::kilnOpen)), "vh_blacksmith_kiln"},
    {"vh_blacksmith", "vh_closeup_trunk", 0, 0, G(!on(g, slot::bannerTaken)), "vh_blacksmith_trunk"},
    {"vh_blacksmith", "vh_outside_blacksmith", 0, 0, nullptr, "vh_blacksmith_back"},
    // The waterworks.
    {"vh_fountain", "vh_balloon", 0, 0, nullptr, "vh_fountain_left"},
    {"vh_fountain", "vh_closeup_manhole", 0, 0, G(!on(g, slot::manholeUnlocked)), "vh_fountain_manhole"},
    {"vh_fountain", "vh_aqueduct", 0, 0, G(on(g, slot::manholeUnlocked)), "vh_fountain_manhole"},
    {"vh_fountain", "vh_closeup_fountain", 0, 0, G(on(g, slot::pipePuzzleSolved) && !on(g, slot::brassKeyTaken)),
     "vh_fountain_basin"},
    {"vh_fountain", "vh_garden", 0, 0, nullptr, "vh_fountain_back"},
    {"vh_aqueduct", "vh_fountain", 0, 0, nullptr, "vh_aqueduct_left"},
    {"vh_aqueduct", "vh_closeup_pipepuzzle", 0, 0, G(!on(g, slot::pipePuzzleSolved)), "vh_aqueduct_pipepanel"},
    // The balloon and the bird balcony.
    {"vh_balloon", "vh_birdbalcony", 0, 0, nullptr, "vh_balloon_left"},
    {"vh_balloon", "vh_closeup_insideballoon", 0, 0, nullptr, "vh_balloon_basket"},
    // Once unlocked, the handle lifts the balloon and the ride ends on the ledge.
    {"vh_closeup_insideballoon", "vh_balloonledge", 0, 0, G(on(g, slot::balloonUnlocked)),
     "vh_closeup_insideballoon_handle"},
    {"vh_balloon", "vh_closeup_ballooncontroldoor", 0, 0, G(!on(g, slot::balloonControlDoorOpen)), "vh_balloon_door"},
    {"vh_balloon", "vh_ballooncontrol", 0, 0, G(on(g, slot::balloonControlDoorOpen)), "vh_balloon_door"},
    {"vh_balloon", "vh_fountain", 0, 0, nullptr, "vh_balloon_back"},
    {"vh_ballooncontrol", "vh_closeup_ropes", 0, 0, G(!on(g, slot::balloonUnlocked)), "vh_ballooncontrol_ropepanel"},
    {"vh_ballooncontrol", "vh_balloon", 0, 0, nullptr, "vh_ballooncontrol_back"},
    {"vh_balloonledge", "vh_balloon", 0, 0, nullptr, "vh_balloonledge_back"},
    {"vh_balloonledge", "vh_closeup_owl", 0, 0, G(!on(g, slot::owlMet)), "vh_balloonledge_owl"},
    {"vh_balloonledge", "vh_closeup_telescope_broken", 0, 0,
     G(!on(g, slot::lensPlaced) && !on(g, slot::telescopeSeen)), "vh_balloonledge_telescope"},
    {"vh_balloonledge", "vh_closeup_telescope", 0, 0, G(on(g, slot::lensPlaced) && !on(g, slot::telescopeSeen)),
     "vh_balloonledge_telescope"},
    // A crystal the fed owl still owes (a stop before the drop) falls at the ledge's next build.
    {"vh_balloonledge", "vh_closeup_crystal", 0, 0,
     G((on(g, slot::crystalGiven) || on(g, slot::owlFed)) && !on(g, slot::crystalTaken)),
     "vh_balloonledge_crystalspot"},
    {"vh_birdbalcony", "vh_balloon", 0, 0, nullptr, "vh_birdbalcony_right"},
    {"vh_birdbalcony", "vh_closeup_birdfeeder", 0, 0, G(!on(g, slot::birdseedPlaced)), "vh_birdbalcony_birdfeeder"},
    // The alchemist's square, the workshop and the portal plaza.
    {"vh_outside_alchemy", "vh_diablo", 0, 0, nullptr, "vh_outside_alchemy_path"},
    {"vh_outside_alchemy", "vh_closeup_jonru", 0, 0, G(!on(g, slot::jonruSeen)), "vh_outside_alchemy_carving"},
    {"vh_outside_alchemy", "vh_closeup_alchemydoor", 0, 0, G(!on(g, slot::alchemyDoorOpen)),
     "vh_outside_alchemy_door"},
    {"vh_outside_alchemy", "vh_alchemy1", 0, 0, G(on(g, slot::alchemyDoorOpen)), "vh_outside_alchemy_door"},
    {"vh_outside_alchemy", "vh_shrine1", 0, 0, nullptr, "vh_outside_alchemy_back"},
    {"vh_alchemy1", "vh_closeup_alchemypuzzle", 0, 0, G(!on(g, slot::stainedGlassTaken)), "vh_alchemy1_jarshelf"},
    {"vh_alchemy1", "vh_closeup_colormachine", 0, 0, G(!on(g, slot::filledJarTaken)), "vh_alchemy1_colormachine"},
    {"vh_alchemy1", "vh_alchemy2", 0, 0, nullptr, "vh_alchemy1_doorway"},
    {"vh_alchemy1", "vh_closeup_mortar", 0, 0, G(!on(g, slot::redPowderTaken)), "vh_alchemy1_mortar"},
    {"vh_alchemy1", "vh_outside_alchemy", 0, 0, nullptr, "vh_alchemy1_back"},
    {"vh_alchemy2", "vh_closeup_floorboard", 0, 0, G(!on(g, slot::star2Taken)), "vh_alchemy2_floorboard"},
    {"vh_alchemy2", "vh_closeup_stainedglasswindow", 0, 0, G(!on(g, slot::stainedGlassPlaced)), "vh_alchemy2_window"},
    {"vh_alchemy2", "vh_alchemy1", 0, 0, nullptr, "vh_alchemy2_back"},
    {"vh_diablo", "vh_chasm", 0, 0, nullptr, "vh_diablo_chasmpath"},
    {"vh_diablo", "vh_outside_library", 0, 0, nullptr, "vh_diablo_librarypath"},
    {"vh_diablo", "vh_closeup_hole", 0, 0, G(on(g, slot::holeDug)), "vh_diablo_ground"},
    {"vh_diablo", "vh_intro1", 0, 0, G(on(g, slot::vortexOpen)), "vh_diablo_vortex"},
    {"vh_diablo", "vh_outside_alchemy", 0, 0, nullptr, "vh_diablo_back"},
    // The library: its closed door opens at the first tap, and the second goes in.
    {"vh_outside_library", "vh_closeup_ivy", 0, 0, G(!on(g, slot::ivyCut)), "vh_outside_library_ivy"},
    {"vh_outside_library", "vh_library1", 0, 0, nullptr, "vh_outside_library_door"},
    {"vh_outside_library", "vh_lakeside", 0, 0, nullptr, "vh_outside_library_lakepath"},
    {"vh_outside_library", "vh_diablo", 0, 0, nullptr, "vh_outside_library_back"},
    {"vh_library1", "vh_closeup_bookcase", 0, 0, G(stars(g) < 3), "vh_library1_bookcase"},
    {"vh_library1", "vh_library2", 0, 0, G(stars(g) >= 3), "vh_library1_bookcase"},
    {"vh_library1", "vh_closeup_piano", 0, 0, G(!on(g, slot::pianoDoorsOpen)), "vh_library1_piano"},
    {"vh_library1", "vh_closeup_piano2", 0, 0, G(on(g, slot::pianoDoorsOpen) && !on(g, slot::orb2Taken)),
     "vh_library1_piano"},
    {"vh_library1", "vh_closeup_books", 0, 0, G(!on(g, slot::bookCabinetOpen)), "vh_library1_bookcabinet"},
    {"vh_library1", "vh_outside_library", 0, 0, nullptr, "vh_library1_back"},
    {"vh_library2", "vh_closeup_pegpuzzle1", 0, 0, G(!on(g, slot::pegPuzzle1Solved)), "vh_library2_pegboard"},
    {"vh_library2", "vh_closeup_pegpuzzle2", 0, 0, G(on(g, slot::pegPuzzle1Solved) && !on(g, slot::pegPuzzle2Solved)),
     "vh_library2_pegboard"},
    {"vh_library2", "vh_closeup_pegpuzzle3", 0, 0,
     G(on(g, slot::pegPuzzle1Solved) && on(g, slot::pegPuzzle2Solved) && !on(g, slot::pegPuzzle3Solved)),
     "vh_library2_pegboard"},
    {"vh_library2", "vh_closeup_pegpuzzle4", 0, 0,
     G(on(g, slot::pegPuzzle1Solved) && on(g, slot::pegPuzzle2Solved) && on(g, slot::pegPuzzle3Solved) &&
       !on(g, slot::smallGearTaken)),
     "vh_library2_pegboard"},
    {"vh_library2", "vh_closeup_desk", 0, 0, G(!on(g, slot::deskOpened)), "vh_library2_desk"},
    {"vh_library2", "vh_closeup_conch", 0, 0, G(on(g, slot::conchPanelOpen) && !on(g, slot::conchTaken)),
     "vh_library2_conchniche"},
    {"vh_library2", "vh_closeup_mirror", 0, 0, G(!on(g, slot::mirrorShattered)), "vh_library2_mirror"},
    {"vh_library2", "vh_closeup_brokenmirror", 0, 0, G(on(g, slot::mirrorShattered)), "vh_library2_mirror"},
    {"vh_library2", "vh_library1", 0, 0, nullptr, "vh_library2_back"},
};
#undef G

// Each close-up goes back to the location it was opened from; a talk by its continue.
std::map<std::string, Way> closeUpWays() {
    // The location on the right is the same scene that the exit into the close-up starts from, so
    // a new close-up in kExits needs a matching pair here, or an entry below if it is a talk.
    // vh_closeup_insideballoon goes back to vh_balloon like the others, but it also has an exit of
    // its own in kExits, to vh_balloonledge once the balloon is unlocked.
    const std::pair<const char*, const char*> back[] = {
        {"vh_closeup_shrine1", "vh_shrine1"},
        {"vh_closeup_pearl", "vh_shrine1"},
        {"vh_closeup_knockers", "vh_outside_planetarium"},
        {"vh_closeup_hiddenlens", "vh_outside_planetarium"},
        {"vh_closeup_rainbowcontrols", "vh_planetarium"},
        {"vh_closeup_scales", "vh_planetarium"},
        {"vh_closeup_planetpuzzle", "vh_planetarium"},
        {"vh_closeup_planetpuzzle2", "vh_planetarium"},
        {"vh_closeup_spaceposter", "vh_planetarium"},
        {"vh_closeup_lakescope", "vh_planetarium"},
        {"vh_closeup_flower", "vh_garden"},
        {"vh_closeup_treeknot", "vh_outside_blacksmith"},
        {"vh_closeup_blacksmithdoorpuzzle", "vh_outside_blacksmith"},
        {"vh_closeup_abacus", "vh_blacksmith"},
        {"vh_closeup_kiln", "vh_blacksmith"},
        {"vh_closeup_trunk", "vh_blacksmith"},
        {"vh_closeup_manhole", "vh_fountain"},
        {"vh_closeup_fountain", "vh_fountain"},
        {"vh_closeup_pipepuzzle", "vh_aqueduct"},
        {"vh_closeup_insideballoon", "vh_balloon"},
        {"vh_closeup_ballooncontroldoor", "vh_balloon"},
        {"vh_closeup_ropes", "vh_ballooncontrol"},
        {"vh_closeup_telescope_broken", "vh_balloonledge"},
        {"vh_closeup_telescope", "vh_balloonledge"},
        {"vh_closeup_crystal", "vh_balloonledge"},
        {"vh_closeup_birdfeeder", "vh_birdbalcony"},
        {"vh_closeup_jonru", "vh_outside_alchemy"},
        {"vh_closeup_alchemydoor", "vh_outside_alchemy"},
        {"vh_closeup_alchemypuzzle", "vh_alchemy1"},
        {"vh_closeup_colormachine", "vh_alchemy1"},
        {"vh_closeup_mortar", "vh_alchemy1"},
        {"vh_closeup_floorboard", "vh_alchemy2"},
        {"vh_closeup_stainedglasswindow", "vh_alchemy2"},
        {"vh_closeup_hole", "vh_diablo"},
        {"vh_closeup_ivy", "vh_outside_library"},
        {"vh_closeup_bookcase", "vh_library1"},
        {"vh_closeup_piano", "vh_library1"},
        {"vh_closeup_piano2", "vh_library1"},
        {"vh_closeup_books", "vh_library1"},
        {"vh_closeup_pegpuzzle1", "vh_library2"},
        {"vh_closeup_pegpuzzle2", "vh_library2"},
        {"vh_closeup_pegpuzzle3", "vh_library2"},
        {"vh_closeup_pegpuzzle4", "vh_library2"},
        {"vh_closeup_desk", "vh_library2"},
        {"vh_closeup_conch", "vh_library2"},
        {"vh_closeup_brokenmirror", "vh_library2"},
    };
    // Keyed by std::string, so lookups compare the text of a scene name and not the address of a
    // literal.
    std::map<std::string, Way> ways;
    // These close-ups name no button of their own in the second field; only the two talks below
    // do. A scene listed twice would silently keep the later location, since the assignment
    // overwrites.
    for (const auto& [closeUp, location] : back) ways[closeUp] = {location, ""};
    // The owl's talk and the mirror's are left through a button in the scene, so the button's name
    // goes with the location. It must stay the talk's name plus _continue, because continueTalk
    // builds the same name by that rule.
    ways["vh_closeup_owl"] = {"vh_balloonledge", "vh_closeup_owl_continue"};
    // The intact mirror is a talk, while vh_closeup_brokenmirror is an ordinary close-up in the
    // list above. Both lead back to vh_library2, where mirrorShattered decides which of them the
    // mirror opens.
    ways["vh_closeup_mirror"] = {"vh_library2", "vh_closeup_mirror_continue"};
    // Returned by value; firstHalfWays keeps the one lasting copy, so this function need not be
    // called again.
    return ways;
}

// ---- The steps ----------------------------------------------------------------------------

bool paged(const shell::GameState& g, const char* key) {
    // Bound by reference, so the list of pages is not copied at each check; these checks may run
    // often while a step waits to be done.
    const auto& p = g.unlockedJournalPages;
    // A plain search in which the order of unlocking does not matter. Reading the vines is done
    // once page2 is listed, and hanging the banner needs page3 listed as well as bannerHung set,
    // so a banner that hangs before its page arrives still counts as unfinished.
    return std::find(p.begin(), p.end(), key) != p.end();
}

// A talk's continue, once its button is almost in.
void continueTalk(Hands& h, const std::string& talk) {
    // Works for any talk that names its button this way: vh_closeup_owl gives
    // vh_closeup_owl_continue. The caller must already be in the talk's scene, or the button will
    // not be found and the whole wait below is spent.
    const std::string button = talk + "_continue";
    // The limit keeps a button that never appears from holding the walk for ever: after 600 frames
    // the loop ends by itself. If the button is in at the first look, no frame is run at all.
    for (int i = 0; i < 600; ++i) {
        // Looked up again on each turn, because running a frame may create, replace or remove the
        // object. A pointer kept from before h.frame() could be stale, so it must not be moved out
        // of the loop.
        const eng::DisplayObject* b = h.object(button);
        // A null button and a faint one are treated alike, as not ready yet. At alpha 0.85 another
        // frame runs; at 0.92 the loop stops. Testing for a little under full also avoids waiting
        // on an exact floating-point 1.0.
        if (b && b->alpha >= 0.9) break;
        // Time moves on only through this call, so without it the fade would never advance and
        // every turn would see the same alpha.
        h.frame();
    }
    // Reached both when the button is ready and when the frames have run out, so after a timeout
    // the tap is still tried. Nothing is reported to the caller; whether the talk moved on shows
    // only in the scene or the game state.
    h.tapSpot(button);
}

// The knockers' sequence: left, left, right, left, left, right, right.
void knock(Hands& h) {
    // The order of the list is the answer, so it must not be sorted or shortened. Each word
    // completes a spot name, the first being vh_closeup_knockers_left. The scene is checked before
    // every knock, because the close-up may give way to another scene, and the knocks left over
    // would then name spots that are not there.
    for (const char* side : {"left", "left", "right", "left", "left", "right", "right"})
        if (h.scene() == "vh_closeup_knockers") h.tapSpot(std::string("vh_closeup_knockers_") + side);
}

// The mirror's three pages, each continued once its button is in; the last shatters the glass.
void talkToMirror(Hands& h) {
    // Both tests are needed: the count stops after the third page, and the scene test stops sooner
    // if the talk has already closed. Without the latter, continueTalk would wait out its 600
    // frames for a button in a scene that is gone.
    for (int page = 1; page <= 3 && h.scene() == "vh_closeup_mirror"; ++page) {
        // All three pages use the same button name, so the name cannot tell one page from the
        // next; only the fade between them can.
        continueTalk(h, "vh_closeup_mirror");
        // Without this pause the next turn could find the old button still above 0.9 alpha, take
        // it for the new page's and spend a page's turn on a tap that does nothing.
        h.wait(600);  // the pressed button fades out before the next page's comes in
    }
}

// Each star held goes onto the shelf; the third sends the close-up back.
void placeStars(Hands& h) {
    // A star not in hand is skipped, so the function can be called with only some of them and
    // again later with the rest. Holding only the first and third makes two placements, and the
    // step stays undone until starsPlaced reaches 3. The scene test comes first because the
    // close-up is left after the last placement, when no shelf spot remains to use an item on.
    for (int star : {item::glowingStar1, item::glowingStar2, item::glowingStar3})
        if (h.scene() == "vh_closeup_bookcase" && holds(h.game(), star)) h.useOnSpot(star, "vh_closeup_bookcase_hotspot");
}

// The kiln opens at one tap and shows its close-up at the next.
void takeCasting(Hands& h) {
    // Skipped when the kiln is already open, as after a walk that stopped between the two taps. An
    // extra tap here would enter the close-up early and leave the next line tapping a spot of the
    // scene just left.
    if (!on(h.game(), slot::kilnOpen)) h.tapSpot("vh_blacksmith_kiln");
    // With kilnOpen set, this is the same tap as the kiln's row in kExits, which leads to
    // vh_closeup_kiln. The step itself starts in vh_blacksmith and not in the close-up, since that
    // exit stays shut until the kiln has been opened.
    h.tapSpot("vh_blacksmith_kiln");
    // Takes the casting inside the close-up. The function ends there, and the way back to
    // vh_blacksmith is the one listed for vh_closeup_kiln.
    h.tapSpot("vh_closeup_kiln_hotspot");
}

// The test for a finished step, with the same rules for g as the exits' conditions. It should
// describe a lasting result: lighting the furnace counts as done when furnaceLit or ingotPlaced is
// set, so a game that has moved on to the ingot does not send the walk back to the ignitor.
#define DONE(expr) [](const shell::GameState& g) { return static_cast<bool>(expr); }
// The lambda captures nothing, so the spot must be a literal or another constant, not a local
// variable.
#define TAP(spot) [](Hands& h) { h.tapSpot(spot); }
// Uses the item on a spot in the current scene, so the step's scene and its spot must belong
// together. The item is named twice in a row, once as what the step needs and once here, and both
// must be the same.
#define USE(it, spot) [](Hands& h) { h.useOnSpot(it, spot); }
// A row gives the hint, the scene to be in, the item needed, the hint that yields that item, the
// test for done and the act. Item and source are both 0 or both set: filling the bird feeder needs
// item::birdseed, which hint::takeBirdseed yields in vh_blacksmith. Either function may be null.
// flyBalloon and travelHome have no test in the game state, and talkToOwl, lookThroughTelescope
// and viewCarving have no act beyond their scene, so callers must check before calling. Finishing
// a step can also shut the way to its scene, as manholeUnlocked does for vh_closeup_manhole.
const Step kSteps[] = {
    {hint::takeBirdseed, "vh_blacksmith", 0, 0, DONE(on(g, slot::birdseedTaken)), TAP("vh_blacksmith_sack")},
    {hint::fillBirdFeeder, "vh_closeup_birdfeeder", item::birdseed, hint::takeBirdseed,
     DONE(on(g, slot::birdseedPlaced)), USE(item::birdseed, "vh_closeup_birdfeeder_hotspot")},
    {hint::takeHatchet, "vh_birdbalcony", 0, 0, DONE(on(g, slot::hatchetTaken)), TAP("vh_birdbalcony_hatchet")},
    {hint::chopLog, "vh_outside_blacksmith", item::hatchet, hint::takeHatchet, DONE(on(g, slot::woodChopped)),
     USE(item::hatchet, "vh_outside_blacksmith_log")},
    {hint::takeChoppedWood, "vh_outside_blacksmith", 0, 0, DONE(on(g, slot::choppedWoodTaken)),
     TAP("vh_outside_blacksmith_log")},
    {hint::fillFirebox, "vh_blacksmith", item::choppedWood, hint::takeChoppedWood, DONE(on(g, slot::woodInFurnace)),
     USE(item::choppedWood, "vh_blacksmith_firebox")},
    {hint::lightFurnace, "vh_blacksmith", 0, 0, DONE(on(g, slot::furnaceLit) || on(g, slot::ingotPlaced)),
     TAP("vh_blacksmith_ignitor")},
    {hint::readFlowerVines, "vh_fountain", 0, 0, DONE(paged(g, "page2")), TAP("vh_fountain_vines")},
    {hint::knockPlanetariumDoor, "vh_closeup_knockers", 0, 0, DONE(on(g, slot::planetariumDoorOpen)), knock},
    {hint::takeSunStatue, "vh_fountain", 0, 0, DONE(on(g, slot::sunStatueTaken)), TAP("vh_fountain_sunstatue")},
    {hint::takeSilverIngot, "vh_closeup_spaceposter", 0, 0, DONE(on(g, slot::ingotTaken)),
     TAP("vh_closeup_spaceposter_take")},
    {hint::castSilverIngot, "vh_blacksmith", item::silverIngot, hint::takeSilverIngot, DONE(on(g, slot::ingotPlaced)),
     USE(item::silverIngot, "vh_blacksmith_hopper")},
    {hint::takeSilverCasting, "vh_blacksmith", 0, 0, DONE(on(g, slot::castingTaken)), takeCasting},
    {hint::unlockManhole, "vh_closeup_manhole", item::silverCasting, hint::takeSilverCasting,
     DONE(on(g, slot::manholeUnlocked)), USE(item::silverCasting, "vh_closeup_manhole_hotspot")},
    {hint::takeBrassKey, "vh_closeup_fountain", 0, 0, DONE(on(g, slot::brassKeyTaken)),
     TAP("vh_closeup_fountain_hotspot")},
    {hint::unlockTrunk, "vh_closeup_trunk", item::brassKey, hint::takeBrassKey, DONE(on(g, slot::trunkUnlocked)),
     USE(item::brassKey, "vh_closeup_trunk_hotspot")},
    {hint::takeOrangeBanner, "vh_closeup_trunk", 0, 0, DONE(on(g, slot::bannerTaken)), TAP("vh_closeup_trunk_hotspot")},
    {hint::hangBanner, "vh_outside_planetarium", item::orangeBanner, hint::takeOrangeBanner,
     DONE(on(g, slot::bannerHung) && paged(g, "page3")), USE(item::orangeBanner, "vh_outside_planetarium_pole")},
    {hint::takeOrb1, "vh_closeup_planetpuzzle2", 0, 0, DONE(on(g, slot::orb1Taken)),
     TAP("vh_closeup_planetpuzzle2_take")},
    {hint::placeOrb1, "vh_closeup_shrine1", item::mysticalOrb1, hint::takeOrb1, DONE(on(g, slot::shrine1OrbPlaced)),
     USE(item::mysticalOrb1, "vh_closeup_shrine1_hotspot")},
    // Later in the game, in the same locations.
    {hint::takeInsectKit, "vh_alchemy2", 0, 0, DONE(on(g, slot::bugKitTaken)), TAP("vh_alchemy2_bugkit")},
    {hint::catchFireflies, "vh_diablo", item::insectKit, hint::takeInsectKit, DONE(on(g, slot::firefliesCaught)),
     USE(item::insectKit, "vh_diablo_fireflies")},
    {hint::takeJeweledFlower, "vh_ballooncontrol", 0, 0, DONE(on(g, slot::jeweledFlowerTaken)),
     TAP("vh_ballooncontrol_flower")},
    {hint::takeRedFlower, "vh_garden", 0, 0, DONE(on(g, slot::redFlowerTaken)), TAP("vh_garden_flowercase")},
    {hint::fitLens, "vh_balloonledge", item::telescopicLens, hint::takeLens, DONE(on(g, slot::lensPlaced)),
     USE(item::telescopicLens, "vh_balloonledge_telescope")},
    {hint::takeOars, "vh_library1", 0, 0, DONE(on(g, slot::oarsTaken)), TAP("vh_library1_oars")},
    {hint::feedOwl, "vh_balloonledge", item::feather, hint::takeFeather, DONE(on(g, slot::owlFed)),
     [](Hands& h) {
         // The feather is used on the owl in the ledge scene itself, since the exit into
         // vh_closeup_owl is open only until owlMet is set.
         h.useOnSpot(item::feather, "vh_balloonledge_owl");
         // Feeding may bring up the talk, which has to be continued or the walk would be left
         // standing in it. The scene test keeps the call from waiting 600 frames for a button when
         // no talk came up.
         if (h.scene() == "vh_closeup_owl") continueTalk(h, "vh_closeup_owl");
     }},
    {hint::cutAqueductRope, "vh_aqueduct", item::hatchet, hint::takeHatchet, DONE(on(g, slot::wallDropped)),
     USE(item::hatchet, "vh_aqueduct_wall")},
    {hint::takeLadder, "vh_aqueduct", 0, 0, DONE(on(g, slot::ladderTaken)), TAP("vh_aqueduct_wall")},
    {hint::placeLadder, "vh_outside_blacksmith", item::woodenLadder, hint::takeLadder, DONE(on(g, slot::ladderPlaced)),
     USE(item::woodenLadder, "vh_outside_blacksmith_tree")},
    {hint::takePryBar, "vh_balloonledge", 0, 0, DONE(on(g, slot::pryBarTaken)), TAP("vh_balloonledge_prybar")},
    {hint::takeMirrorShard, "vh_library2", 0, 0, DONE(on(g, slot::mirrorShardTaken)), TAP("vh_library2_shard")},
    {hint::digHole, "vh_diablo", item::shovel, hint::takeShovel, DONE(on(g, slot::holeDug)),
     USE(item::shovel, "vh_diablo_ground")},
    {hint::takeFlameGem1, "vh_library1", 0, 0, DONE(on(g, slot::flameGem1Taken)), TAP("vh_library1_bookcabinet")},
    {hint::openVortex, "vh_diablo", item::magicRing, hint::takeMagicRing, DONE(on(g, slot::vortexOpen)),
     USE(item::magicRing, "vh_diablo_vortex")},
    {hint::feedFrog, "vh_shrine1", item::fireflies, hint::catchFireflies, DONE(on(g, slot::frogFed)),
     [](Hands& h) {
         // Used straight from vh_shrine1; no close-up has to be opened first.
         h.useOnSpot(item::fireflies, "vh_shrine1_frog");
         // The frog's talk is entered only from here and is not among the close-up ways, so this
         // act has to close it itself.
         if (h.scene() == "vh_closeup_frog") continueTalk(h, "vh_closeup_frog");
     }},
    {hint::takePearl, "vh_closeup_pearl", 0, 0, DONE(on(g, slot::pearlTaken)), TAP("vh_closeup_pearl_hotspot")},
    {hint::rollPearl, "vh_closeup_ballooncontroldoor", item::largePearl, hint::takePearl,
     DONE(on(g, slot::balloonControlDoorOpen)), USE(item::largePearl, "vh_closeup_ballooncontroldoor_hotspot")},
    {hint::placeJeweledFlower, "vh_closeup_flower", item::jeweledFlower, hint::takeJeweledFlower,
     DONE(on(g, slot::jeweledFlowerPlaced)), USE(item::jeweledFlower, "vh_closeup_flower_hotspot")},
    {hint::grindRedFlower, "vh_closeup_mortar", item::redFlower, hint::takeRedFlower, DONE(on(g, slot::redFlowerGround)),
     USE(item::redFlower, "vh_closeup_mortar_bowl")},
    {hint::takeRedPowder, "vh_closeup_mortar", 0, 0, DONE(on(g, slot::redPowderTaken)),
     TAP("vh_closeup_mortar_powderspot")},
    {hint::loadRedPowder, "vh_closeup_colormachine", item::redPowder, hint::takeRedPowder,
     DONE(on(g, slot::powderLoaded)), USE(item::redPowder, "vh_closeup_colormachine_hoppercolumn")},
    // The handle's turn holds nothing; the fill starts at its end.
    {hint::pullColourHandle, "vh_closeup_colormachine", 0, 0, DONE(on(g, slot::jarFilled)),
     [](Hands& h) {
         // Needs the powder loaded by the earlier step; the jar is then taken from the same
         // close-up by the next one.
         h.tapSpot("vh_closeup_colormachine_handlespot");
         // Gives the turn time to end before the step is judged. Without it, jarFilled could be
         // read while the handle is still moving, and the step would look as if it had failed.
         h.wait(400);
     }},
    {hint::takeFilledJar, "vh_closeup_colormachine", 0, 0, DONE(on(g, slot::filledJarTaken)),
     TAP("vh_closeup_colormachine_jarspot")},
    {hint::placeStainedGlass, "vh_closeup_stainedglasswindow", item::stainedGlass, hint::takeStainedGlass,
     DONE(on(g, slot::stainedGlassPlaced)), USE(item::stainedGlass, "vh_closeup_stainedglasswindow_hotspot")},
    {hint::flyBalloon, "vh_closeup_insideballoon", 0, 0, nullptr,
     TAP("vh_closeup_insideballoon_handle")},
    {hint::talkToOwl, "vh_closeup_owl", 0, 0, DONE(on(g, slot::owlMet)), nullptr},
    {hint::takeLens, "vh_closeup_hiddenlens", 0, 0, DONE(on(g, slot::lensTaken)), TAP("vh_closeup_hiddenlens_hotspot")},
    {hint::lookThroughTelescope, "vh_closeup_telescope", 0, 0, DONE(on(g, slot::telescopeSeen)), nullptr},
    {hint::takeOrb2, "vh_closeup_piano2", 0, 0, DONE(on(g, slot::orb2Taken)), TAP("vh_closeup_piano2_take")},
    {hint::takeBlueCrystal, "vh_closeup_crystal", 0, 0, DONE(on(g, slot::crystalTaken)),
     TAP("vh_closeup_crystal_hotspot")},
    {hint::fitBlueCrystal, "vh_closeup_rainbowcontrols", item::blueCrystal, hint::takeBlueCrystal,
     DONE(on(g, slot::rainbowMachineOn)), USE(item::blueCrystal, "vh_closeup_rainbowcontrols_hotspot")},
    {hint::takeStar1, "vh_closeup_treeknot", 0, 0, DONE(on(g, slot::star1Taken)), TAP("vh_closeup_treeknot_hotspot")},
    {hint::pryFloorboard, "vh_closeup_floorboard", item::pryBar, hint::takePryBar, DONE(on(g, slot::floorboardPried)),
     USE(item::pryBar, "vh_closeup_floorboard_hotspot")},
    {hint::takeStar2, "vh_closeup_floorboard", 0, 0, DONE(on(g, slot::star2Taken)), TAP("vh_closeup_floorboard_hotspot")},
    // The stars come before it in the walkthrough, and those already on the shelf are spent.
    {hint::placeStars, "vh_closeup_bookcase", 0, 0, DONE(num(g, slot::starsPlaced, 0) >= 3), placeStars},
    {hint::talkToMirror, "vh_closeup_mirror", 0, 0, DONE(on(g, slot::mirrorShattered)), talkToMirror},
    {hint::takeSmallGear, "vh_closeup_pegpuzzle4", 0, 0, DONE(on(g, slot::smallGearTaken)),
     TAP("vh_closeup_pegpuzzle4_take")},
    {hint::viewCarving, "vh_closeup_jonru", 0, 0, DONE(on(g, slot::jonruSeen)), nullptr},
    {hint::dripWax, "vh_closeup_desk", item::litWhiteCandle, hint::lightCandle, DONE(on(g, slot::deskWaxDripped)),
     USE(item::litWhiteCandle, "vh_closeup_desk_hotspot")},
    {hint::pressWaxStamp, "vh_closeup_desk", item::waxStamp, hint::takeWaxStamp, DONE(on(g, slot::deskOpened)),
     USE(item::waxStamp, "vh_closeup_desk_hotspot")},
    {hint::takeConch, "vh_closeup_conch", 0, 0, DONE(on(g, slot::conchTaken)), TAP("vh_closeup_conch_hotspot")},
    {hint::takeFlameGem2, "vh_closeup_hole", 0, 0, DONE(on(g, slot::flameGem2Taken)), TAP("vh_closeup_hole_hotspot")},
    {hint::cutIvy, "vh_closeup_ivy", item::shears, hint::takeShears, DONE(on(g, slot::ivyCut)),
     USE(item::shears, "vh_closeup_ivy_hotspot")},
    {hint::travelHome, "vh_diablo", 0, 0, nullptr, TAP("vh_diablo_vortex")},
};
#undef DONE
#undef TAP
#undef USE

}  // namespace

// A view of the static table, not a copy: it stays valid for the whole run, costs nothing to pass
// around and keeps the rows in the order written above.
std::span<const Exit> firstHalfExits() { return kExits; }

// The map is shared by all callers and is const, so a caller that wants changes must copy it.
const std::map<std::string, Way>& firstHalfWays() {
    // Built at the first call and kept until the program ends, so references and iterators into it
    // stay valid. The language makes this first initialization happen once even if several threads
    // arrive together.
    static const std::map<std::string, Way> ways = closeUpWays();
    return ways;
}

// Finds a step by its hint row, not by its position in the table, so rows can be reordered without
// changing the result.
const Step* firstHalfStepFor(int row) {
    // A linear search that stops at the first match; a second step with the same row would never
    // be reached.
    const auto it = std::find_if(std::begin(kSteps), std::end(kSteps), [row](const Step& s) { return s.row == row; });
    // The pointer refers into the static table, so it does not expire and must not be freed. Null
    // means the row has no step here, and callers must allow for it even when following a source
    // hint: hint::takeFeather is named as the source for feeding the owl but has no row in this
    // table.
    return it == std::end(kSteps) ? nullptr : &*it;
}

}  // namespace walk::vh
