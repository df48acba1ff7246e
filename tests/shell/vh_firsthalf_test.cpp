// The first half of game three's kingdom, from the planetarium square to the library: every
// way out of each location with its effect and gate, the map cells, the furnace and its
// casting, the fountain's water kept into its close-up, the balloon's ride, the birds, the
// one-shot reveals and their holds, and runs stopped in the middle of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "shell/files.h"
#include "vh_scene_fixture.h"

namespace {

using vhtest::Slots;
using vhtest::VhSceneTest;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

// Taps spots by their names and reads back where they lead, what was saved and how long a hold
// lasted. tapSpot() returns the change of scene a tap brings, if any, while tapHere() only taps,
// for tests that step the following frames themselves. firstWriteWith() finds the write at which a
// slot became true, so that a run can be stopped right there.
class VhFirstHalf : public VhSceneTest {
protected:
    void SetUp() override {
        VhSceneTest::SetUp();
        // The table of ways leads to these two scenes. Each gets a bare location only if the
        // registry has none under its name, so a registered scene is not replaced.
        for (const char* n : {"vh_chasm", "vh_lakeside"})
            if (!sh->registry.has(n))
                sh->registry.add(n, shell::SceneRole::Location, "vh",
                                 [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
        knowSounds({"sfx_vh_burning_furnace", "sfx_vh_fountain_water", "sfx_vh_furnace_sequence", "sfx_vh_ignitor",
                    "sfx_vh_owl", "sfx_vh_balloon_ascend", "sfx_vh_balloon_descend"});
    }
    // A spot's centre: spots stand in stage points in an unmoved scene.
    eng::Vec2 spot(const std::string& name) {
        // The position is read live, so the point is only good for the moment: the test of the
        // birds uses it every frame to see which of them moves.
        const eng::DisplayObject& o = at(name);
        return {o.x, o.y};
    }
    Change tapSpot(const std::string& name) {
        const eng::Vec2 p = spot(name);
        return tapChange(p.x, p.y);
    }
    void tapHere(const std::string& name) {
        const eng::Vec2 p = spot(name);
        tapAt(p.x, p.y);
    }
    // The fire and the water share this one channel, so the answer is that some loop plays, not
    // which one.
    bool loopPlaying() { return engine->audio().isChannelPlaying(vh::kLoopChannel); }
    // The first write after which the state file holds the slot true (0: none).
    int firstWriteWith(int s) {
        const std::string file = shell::Files::gameDataFile("vh");
        // Writes are counted from 1 here, as nextRunAfterWrite() expects them, which leaves 0 free
        // for "none"; the history itself starts at 0, hence w - 1.
        for (int w = 1; w <= writes(); ++w) {
            const auto& files = kept().history[static_cast<size_t>(w - 1)];
            const auto it = files.find(file);
            // Writes of other files may come before the state file first exists, and those are
            // passed over.
            if (it == files.end()) continue;
            std::istringstream in(it->second);
            std::string line;
            // The state file holds one slot per line, and slot s is on line s counted from 1. Slot
            // 3, for example, is looked for only on the third line.
            for (int n = 1; std::getline(in, line); ++n)
                if (n == s && line == "true") return w;
        }
        return 0;
    }
    // Steps until nothing holds busy and returns the time from this call, not from the tap. A test
    // that has already stepped 500 ms into a hold of 1500 ms gets about 1000. The limit makes a
    // hold that stays on return a large number instead of looping without end.
    double heldFor(double limitMs = 12000) {
        const double t0 = engine->now();
        while (sh->state.busy > 0 && engine->now() - t0 < limitMs) step();
        return engine->now() - t0;
    }
};

// ---- Ways and cells ----------------------------------------------------------------------------

struct Way {
    const char* scene;
    // Progress put in place before the scene is built; an empty list means that scene at its
    // start.
    Slots slots;
    const char* spot;
    const char* to;  // "" when the way is shut
    // The expected transition, which is empty too when the way is shut.
    const char* effect;
};

TEST_F(VhFirstHalf, EveryWayLeadsWhereItShouldByItsEffectOnlyWhileItsGateHolds) {
    // Several spots appear more than once with different slots, which pins their gates. The
    // planetarium's rings lead to the puzzle, then to the second close-up once it is solved, and
    // nowhere once the orb is taken as well.
    const Way ways[] = {
        {"vh_outside_planetarium", {}, "vh_outside_planetarium_door", "vh_closeup_knockers", "fade"},
        {"vh_outside_planetarium", {{slot::planetariumDoorOpen, true}}, "vh_outside_planetarium_door",
         "vh_planetarium", "fade"},
        {"vh_outside_planetarium", {}, "vh_outside_planetarium_left", "vh_garden", "fade"},
        {"vh_outside_planetarium", {}, "vh_outside_planetarium_right", "vh_shrine1", "fade"},
        {"vh_outside_planetarium", {}, "vh_outside_planetarium_lensspot", "vh_closeup_hiddenlens", "zoomAndFade"},
        {"vh_outside_planetarium", {{slot::lensTaken, true}}, "vh_outside_planetarium_lensspot", "", ""},
        {"vh_planetarium", {}, "vh_planetarium_planetrings", "vh_closeup_planetpuzzle", "zoomAndFade"},
        {"vh_planetarium", {{slot::planetPuzzleSolved, true}}, "vh_planetarium_planetrings",
         "vh_closeup_planetpuzzle2", "zoomAndFade"},
        {"vh_planetarium", {{slot::planetPuzzleSolved, true}, {slot::orb1Taken, true}}, "vh_planetarium_planetrings",
         "", ""},
        {"vh_planetarium", {}, "vh_planetarium_scopetop", "vh_closeup_lakescope", "zoomAndFade"},
        {"vh_planetarium", {{slot::star3Taken, true}}, "vh_planetarium_scopestairs", "", ""},
        {"vh_planetarium", {{slot::scalesBalanced, true}}, "vh_planetarium_scales", "", ""},
        {"vh_planetarium", {}, "vh_planetarium_back", "vh_outside_planetarium", "fade"},
        {"vh_garden", {}, "vh_garden_upperleft", "vh_fountain", "fade"},
        {"vh_garden", {}, "vh_garden_flowercase", "vh_closeup_flower", "zoomAndFade"},
        {"vh_garden", {}, "vh_garden_back", "vh_outside_planetarium", "fade"},
        {"vh_outside_blacksmith", {}, "vh_outside_blacksmith_door", "vh_closeup_blacksmithdoorpuzzle", "zoomAndFade"},
        {"vh_outside_blacksmith", {{slot::blacksmithDoorOpen, true}}, "vh_outside_blacksmith_door", "vh_blacksmith",
         "fade"},
        {"vh_outside_blacksmith", {{slot::ladderPlaced, true}}, "vh_outside_blacksmith_tree", "vh_closeup_treeknot",
         "zoomAndFade"},
        {"vh_blacksmith", {}, "vh_blacksmith_ignitor", "vh_closeup_abacus", "zoomAndFade"},
        {"vh_blacksmith", {{slot::kilnOpen, true}}, "vh_blacksmith_kiln", "vh_closeup_kiln", "zoomAndFade"},
        {"vh_blacksmith", {{slot::bannerTaken, true}}, "vh_blacksmith_trunk", "", ""},
        {"vh_blacksmith", {}, "vh_blacksmith_back", "vh_outside_blacksmith", "fade"},
        {"vh_fountain", {}, "vh_fountain_manhole", "vh_closeup_manhole", "fade"},
        {"vh_fountain", {{slot::manholeUnlocked, true}, {slot::manholeOpened, true}}, "vh_fountain_manhole",
         "vh_aqueduct", "fade"},
        {"vh_fountain", {}, "vh_fountain_left", "vh_balloon", "fade"},
        {"vh_fountain", {{slot::pipePuzzleSolved, true}, {slot::waterRunShown, true}}, "vh_fountain_basin",
         "vh_closeup_fountain", "zoomAndFade"},
        {"vh_aqueduct", {}, "vh_aqueduct_pipepanel", "vh_closeup_pipepuzzle", "zoomAndFade"},
        {"vh_aqueduct", {}, "vh_aqueduct_left", "vh_fountain", "fade"},
        {"vh_balloon", {}, "vh_balloon_basket", "vh_closeup_insideballoon", "fade"},
        {"vh_balloon", {}, "vh_balloon_door", "vh_closeup_ballooncontroldoor", "zoomAndFade"},
        {"vh_balloon", {{slot::balloonControlDoorOpen, true}}, "vh_balloon_door", "vh_ballooncontrol", "fade"},
        {"vh_balloon", {}, "vh_balloon_left", "vh_birdbalcony", "fade"},
        {"vh_ballooncontrol", {}, "vh_ballooncontrol_ropepanel", "vh_closeup_ropes", "zoomAndFade"},
        {"vh_ballooncontrol", {{slot::balloonUnlocked, true}}, "vh_ballooncontrol_ropepanel", "", ""},
        {"vh_balloonledge", {{slot::owlMet, true}}, "vh_balloonledge_telescope", "vh_closeup_telescope_broken",
         "zoomAndFade"},
        {"vh_birdbalcony", {}, "vh_birdbalcony_birdfeeder", "vh_closeup_birdfeeder", "zoomAndFade"},
        {"vh_birdbalcony", {}, "vh_birdbalcony_right", "vh_balloon", "fade"},
        {"vh_outside_alchemy", {}, "vh_outside_alchemy_path", "vh_diablo", "fade"},
        {"vh_outside_alchemy", {}, "vh_outside_alchemy_carving", "vh_closeup_jonru", "zoomAndFade"},
        {"vh_outside_alchemy", {{slot::jonruSeen, true}}, "vh_outside_alchemy_carving", "", ""},
        {"vh_outside_alchemy", {}, "vh_outside_alchemy_door", "vh_closeup_alchemydoor", "zoomAndFade"},
        {"vh_outside_alchemy", {}, "vh_outside_alchemy_back", "vh_shrine1", "fade"},
        {"vh_alchemy1", {}, "vh_alchemy1_doorway", "vh_alchemy2", "fade"},
        {"vh_alchemy1", {{slot::redPowderTaken, true}}, "vh_alchemy1_mortar", "", ""},
        {"vh_alchemy2", {}, "vh_alchemy2_window", "vh_closeup_stainedglasswindow", "zoomAndFade"},
        {"vh_diablo", {}, "vh_diablo_chasmpath", "vh_chasm", "fade"},
        {"vh_diablo", {}, "vh_diablo_librarypath", "vh_outside_library", "fade"},
        {"vh_diablo", {{slot::holeDug, true}}, "vh_diablo_ground", "vh_closeup_hole", "zoomAndFade"},
        {"vh_outside_library", {{slot::libraryDoorOpen, true}}, "vh_outside_library_door", "vh_library1", "fade"},
        {"vh_outside_library", {}, "vh_outside_library_lakepath", "vh_lakeside", "fade"},
        {"vh_library1", {{slot::starsPlaced, 2.0}}, "vh_library1_bookcase", "vh_closeup_bookcase", "zoomAndFade"},
        {"vh_library1", {{slot::starsPlaced, 3.0}, {slot::bookcaseMoved, true}}, "vh_library1_bookcase",
         "vh_library2", "fade"},
        {"vh_library1", {{slot::pianoDoorsOpen, true}, {slot::orb2Taken, true}}, "vh_library1_piano", "", ""},
        {"vh_library2", {{slot::pegPuzzle1Solved, true}, {slot::pegPuzzle3Solved, true}}, "vh_library2_pegboard",
         "vh_closeup_pegpuzzle2", "zoomAndFade"},
        {"vh_library2", {{slot::mirrorShattered, true}}, "vh_library2_mirror", "vh_closeup_brokenmirror",
         "zoomAndFade"},
        {"vh_library2", {}, "vh_library2_conchniche", "", ""},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(std::string(w.scene) + " " + w.spot);
        enterWith(w.scene, w.slots);
        // The spot's place is read before the tap, because the scene it belongs to may be gone
        // afterwards, and the point is needed again to check the zoom.
        const eng::Vec2 p = spot(w.spot);
        const Change c = tapChange(p.x, p.y);
        EXPECT_EQ(c.to, w.to);
        EXPECT_EQ(c.effect, w.effect);
        // A zoom has to be centred on the spot that was tapped, to within one point. The way to
        // the tree's knot is the one zoom whose centre is not checked.
        if (c.effect == "zoomAndFade" && std::string(w.to) != "vh_closeup_treeknot") {
            EXPECT_NEAR(c.zoom.x, p.x, 1);
            EXPECT_NEAR(c.zoom.y, p.y, 1);
        }
    }
}

TEST_F(VhFirstHalf, EveryLocationRecordsItsCellAndTheCutSceneNone) {
    const std::pair<const char*, int> cells[] = {
        {"vh_outside_planetarium", 3}, {"vh_planetarium", 2},  {"vh_garden", 9},           {"vh_outside_blacksmith", 15},
        {"vh_blacksmith", 21},         {"vh_fountain", 14},    {"vh_aqueduct", 7},         {"vh_balloon", 20},
        {"vh_ballooncontrol", 27},     {"vh_balloonledge", 26}, {"vh_birdbalcony", 19},    {"vh_outside_alchemy", 10},
        {"vh_alchemy1", 11},           {"vh_alchemy2", 18},    {"vh_diablo", 16},          {"vh_outside_library", 23},
        {"vh_library1", 29},           {"vh_library2", 35}};
    for (const auto& [scene, cell] : cells) {
        enterWith(scene);
        // Two separate records are checked: the cell the map takes as current, and the cell's
        // place among those already visited.
        EXPECT_EQ(mapCell(), cell) << scene;
        EXPECT_TRUE(inCell(cell)) << scene;
        EXPECT_TRUE(current()->blockedExits().empty()) << scene;
    }
    // A copy and not a reference, or the comparison after the cut scene would compare the list
    // with itself.
    const std::vector<int> before = gs().unlockedMapLocations;
    // The false leaves the entry unsettled, so the cut scene is examined while it is still on.
    // Once settled, it would have moved on to a location that records its own cell.
    enterWith("vh_rainbowmachine", {}, false);
    EXPECT_EQ(mapCell(), 35) << "the last location's cell stays current";
    EXPECT_EQ(gs().unlockedMapLocations, before);
    settle();
}

// ---- The furnace --------------------------------------------------------------------------

TEST_F(VhFirstHalf, TheFurnaceAnswersByItsStateAndTheIngotIsRefusedCold) {
    // Cold: the ignitor opens the abacus until it is solved, then wants wood.
    enterWith("vh_blacksmith");
    tapSpot("vh_blacksmith_hopper");
    expectMessage(23);
    enterWith("vh_blacksmith", {{slot::abacusSolved, true}});
    // With the abacus solved but no wood, the ignitor no longer leads anywhere and only says what
    // it needs.
    EXPECT_TRUE(tapSpot("vh_blacksmith_ignitor").to.empty());
    expectMessage(25);
    // The ingot offered to a cold furnace gets the same message 23 as the empty hand, and it must
    // stay in the satchel.
    hold(item::silverIngot);
    tapSpot("vh_blacksmith_hopper");
    expectMessage(23);
    EXPECT_TRUE(has(item::silverIngot));

    // Wood in, abacus unsolved: still the abacus.
    enterWith("vh_blacksmith", {{slot::woodInFurnace, true}});
    EXPECT_EQ(tapSpot("vh_blacksmith_ignitor").to, "vh_closeup_abacus");

    // Wood in and armed: the button blinks until the furnace is lit.
    enterWith("vh_blacksmith", {{slot::woodInFurnace, true}, {slot::abacusSolved, true}});
    stepMs(500);
    // Above 0.5 shows that the blink is under way; the check after the lighting allows at most
    // 0.2, so the two cannot be met by the same still picture.
    EXPECT_GT(alphaOf("vh_blacksmith_ingniterbutton"), 0.5);
    tapSpot("vh_blacksmith_firebox");
    expectMessage(12);
    tapSpot("vh_blacksmith_ignitor");
    expectMessage(18);
    EXPECT_EQ(hintOpen(hint::lightFurnace), 0);
    EXPECT_EQ(savedSlot(slot::furnaceLit), "true");
    EXPECT_TRUE(loopPlaying());
    EXPECT_EQ(alphaOf("vh_blacksmith_log"), 0);
    // Long enough for a blink that was under way at the lighting to run out, so that the button is
    // read at rest.
    stepMs(2000);
    EXPECT_LE(alphaOf("vh_blacksmith_ingniterbutton"), 0.2 + 1e-9) << "the blink ends with the lighting";
    // The firebox answers by state: 12 while the wood waits and 13 once it burns.
    tapSpot("vh_blacksmith_firebox");
    expectMessage(13);

    // Cast: nothing answers any more.
    enterWith("vh_blacksmith", {{slot::woodInFurnace, true}, {slot::abacusSolved, true}, {slot::ingotPlaced, true},
                                {slot::castingReady, true}});
    // Clears what the entry may have left, so that silence can be asked of all three spots in
    // turn.
    clearBanner();
    for (const char* s : {"vh_blacksmith_firebox", "vh_blacksmith_ignitor", "vh_blacksmith_hopper"}) {
        EXPECT_TRUE(tapSpot(s).to.empty()) << s;
        expectMessage(0);
    }
}

// Follows one casting along its timeline. The ingot is on file at the tap, the casting and the
// shut kiln by 2300 ms, and the hold ends at about 6200 ms with the furnace out. Only then does
// the open kiln show what was cast.
TEST_F(VhFirstHalf, TheCastingHoldsSixSecondsAndClosesAnOpenKiln) {
    enterWith("vh_blacksmith", {{slot::woodInFurnace, true}, {slot::abacusSolved, true}, {slot::furnaceLit, true},
                                {slot::kilnOpen, true}});
    hold(item::silverIngot);
    const double t0 = engine->now();
    tapHere("vh_blacksmith_hopper");
    // The tap takes effect as the engine steps, so one frame is run before anything is read.
    step();
    EXPECT_FALSE(has(item::silverIngot));
    EXPECT_EQ(savedSlot(slot::ingotPlaced), "true");
    EXPECT_EQ(hintOpen(hint::castSilverIngot), 0);
    until(t0, 2300);
    EXPECT_EQ(savedSlot(slot::castingReady), "true");
    EXPECT_EQ(savedSlot(slot::kilnOpen), "false");
    EXPECT_EQ(alphaOf("vh_blacksmith_kilnopen"), 0);
    // Tapped in the middle of the hold. If the way back answered, the rest of the casting would
    // play in a scene that is being left.
    tapHere("vh_blacksmith_back");
    EXPECT_EQ(sh->scenarch.currentName(), "vh_blacksmith") << "held";
    // The result is not used: the check counts from t0, before the tap, while heldFor() would
    // count only from here.
    heldFor();
    EXPECT_NEAR(engine->now() - t0, 6200, 50);
    EXPECT_EQ(savedSlot(slot::furnaceLit), "false");
    EXPECT_EQ(alphaOf("vh_blacksmith_green"), 1);
    // The fire's sound fades on after the hold is released, so it gets its own time before the
    // channel is read.
    stepMs(1200);
    EXPECT_FALSE(loopPlaying()) << "the fire's sound faded with it";

    // Opened again, the kiln shows the casting; its door shuts it without reopening it.
    tapHere("vh_blacksmith_kiln");
    step(2);
    // The cast key and the green glow exclude each other: the glow belongs to the shut kiln and
    // the key to the open one.
    EXPECT_EQ(alphaOf("vh_blacksmith_key"), 1);
    EXPECT_EQ(alphaOf("vh_blacksmith_green"), 0);
    tapHere("vh_blacksmith_kilndoor");
    step(2);
    EXPECT_EQ(savedSlot(slot::kilnOpen), "false");
    EXPECT_EQ(sh->scenarch.currentName(), "vh_blacksmith");
}

TEST_F(VhFirstHalf, TheFireBurnsOnIntoTheWorkshopsCloseUpsAndOutByTheWayOut) {
    enterWith("vh_blacksmith", {{slot::furnaceLit, true}, {slot::woodInFurnace, true}, {slot::abacusSolved, true}});
    EXPECT_TRUE(loopPlaying());
    EXPECT_EQ(tapSpot("vh_blacksmith_trunk").shown, "vh_closeup_trunk");
    // The trunk's close-up belongs to the workshop, so the loop must not be cut on the way in or
    // restarted late on the way back.
    EXPECT_TRUE(loopPlaying());
    tapBack();
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "vh_blacksmith");
    EXPECT_TRUE(loopPlaying());
    tapSpot("vh_blacksmith_back");
    // The sound fades instead of stopping dead, so the channel is read only after 1100 ms.
    stepMs(1100);
    EXPECT_FALSE(loopPlaying());
    enter("vh_blacksmith");
    // The furnace is still lit on file, so building the scene again is enough to start the loop.
    EXPECT_TRUE(loopPlaying()) << "started again on the return";
}

// A run stopped during the casting: the next build finishes it, without fire or sound.
TEST_F(VhFirstHalf, AStopDuringTheCastingLeavesTheCastDoneAndTheFireOut) {
    // Two stops are tried: one after the ingot went in, and one after the casting was recorded but
    // before the fire went out. In both, furnaceLit is still true on file when the scene is built.
    for (const Slots& stopped : {Slots{{slot::ingotPlaced, true}, {slot::furnaceLit, true}},
                                 Slots{{slot::ingotPlaced, true}, {slot::furnaceLit, true}, {slot::castingReady, true}}}) {
        enterWith("vh_blacksmith", stopped);
        EXPECT_EQ(savedSlot(slot::castingReady), "true");
        EXPECT_EQ(savedSlot(slot::furnaceLit), "false");
        // The slots have to be put right before the scene decides on its fire and sound; in the
        // other order the stale furnaceLit would start the loop.
        EXPECT_FALSE(loopPlaying());
        EXPECT_EQ(alphaOf("vh_blacksmith_fire"), 0);
        tapHere("vh_blacksmith_kiln");
        step(2);
        EXPECT_EQ(alphaOf("vh_blacksmith_key"), 1) << "the casting waits in the kiln";
    }
}

// ---- The fountain and the aqueduct --------------------------------------------------------

TEST_F(VhFirstHalf, TheFountainsWaterRunsOnIntoItsCloseUp) {
    enterWith("vh_fountain", {{slot::pipePuzzleSolved, true}, {slot::waterRunShown, true},
                              {slot::manholeUnlocked, true}, {slot::manholeOpened, true}});
    EXPECT_TRUE(loopPlaying());
    EXPECT_EQ(tapSpot("vh_fountain_basin").shown, "vh_closeup_fountain");
    // Longer than the 1100 ms after which a faded loop is found silent below, so a fade begun on
    // the way in would have ended by now.
    stepMs(1500);
    EXPECT_TRUE(loopPlaying()) << "no cleanUp on the way in";
    tapBack();
    settle();
    EXPECT_TRUE(loopPlaying());
    tapSpot("vh_fountain_back");
    stepMs(1100);
    EXPECT_FALSE(loopPlaying()) << "any other way out fades it";
}

// The cover's slot is saved when the swing ends, so a stop in the middle leaves it false and the
// swing plays again on the next visit. That differs from the reveals recorded as soon as their
// scene is entered.
TEST_F(VhFirstHalf, TheCoverSwingsOnceAndIsSavedAtItsEnd) {
    restart();
    const double t0 = engine->now();
    enter("vh_fountain", {{slot::manholeUnlocked, true}}, false);
    until(t0, 1000);
    EXPECT_EQ(savedSlot(slot::manholeOpened), "false");
    EXPECT_GT(sh->state.busy, 0);
    settle();
    EXPECT_EQ(savedSlot(slot::manholeOpened), "true");
    enter("vh_outside_planetarium");
    enter("vh_fountain", {}, false);
    // obj() gives null for a name that is not there. An opened cover is left out of the scene
    // altogether, so at() would be no use here.
    EXPECT_EQ(obj("vh_fountain_cover"), nullptr);
}

TEST_F(VhFirstHalf, TheRopeDropsTheWallShakingAndTheWaterCarriesTheKeyAway) {
    enterWith("vh_aqueduct");
    hold(item::hatchet);
    tapHere("vh_aqueduct_wall");
    stepMs(500);
    // At 0.05 a frame it takes more than 20 frames to pass 1, so this also shows that the shaking
    // has been growing since the tap.
    EXPECT_GT(current()->shakeMagnitude(), 1) << "growing by 0.05 a frame";
    EXPECT_TRUE(has(item::hatchet)) << "the log is still to be chopped";
    // Counted from 500 ms after the tap, so the whole drop holds for about 1500 ms.
    EXPECT_NEAR(heldFor(), 1000, 50);
    EXPECT_FALSE(current()->shaking());
    EXPECT_EQ(savedSlot(slot::wallDropped), "true");
    // The second use of the same hatchet, now on the fallen wall, is the one that gives the
    // ladder.
    tapSpot("vh_aqueduct_wall");
    EXPECT_TRUE(has(item::woodenLadder));
    expectMessage(31);

    restart();
    const double t0 = engine->now();
    enter("vh_aqueduct", {{slot::pipePuzzleSolved, true}}, false);
    // The run of water is recorded on entry, before it has been drawn, so it will not be repeated
    // on a later visit.
    EXPECT_EQ(savedSlot(slot::waterRunShown), "true");
    // The key hangs in the water's layer, so it is carried by the water and needs no place of its
    // own among the other objects.
    EXPECT_EQ(at("vh_aqueduct_key").parent(), obj("vh_aqueduct_waterlayer"));
    // The last channel is still almost flat at the start. After the run, all eight must have grown
    // to their full height.
    EXPECT_LT(at("vh_aqueduct_channel8").yScale, 0.02);
    settle();
    EXPECT_NEAR(engine->now() - t0, 3600, 60);
    for (int k = 1; k <= 8; ++k) EXPECT_DOUBLE_EQ(at("vh_aqueduct_channel" + std::to_string(k)).yScale, 1);
    EXPECT_LT(at("vh_aqueduct_key").y, 0) << "over the top edge";
}

// ---- The planetarium --------------------------------------------------------------------------

TEST_F(VhFirstHalf, TheRainbowShakesOnceThenTheCutSceneWipesAndReturns) {
    restart();
    // Taken before the scene is entered, so that the times below include the entry itself.
    const double t0 = engine->now();
    enter("vh_planetarium", {{slot::rainbowMachineOn, true}}, false);
    EXPECT_EQ(savedSlot(slot::rainbowSceneShown), "true");
    until(t0, 1000);
    EXPECT_TRUE(current()->shaking());
    // A tap on the way out in the middle of the hold. Had it been accepted, the scene would have
    // changed before the check at 2450 ms.
    tapHere("vh_planetarium_back");
    until(t0, 1450);
    EXPECT_GT(alphaOf("vh_planetarium_rainbow"), 0.9);
    until(t0, 1600);
    EXPECT_FALSE(current()->shaking());
    until(t0, 2450);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_planetarium") << "no tap for 2.5 s";
    until(t0, 2600);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_rainbowmachine");
    EXPECT_GT(sh->state.busy, 0);
    // The wipe: 600 ms in, 104 steps, then back.
    const double c0 = engine->now();
    while (sh->scenarch.currentName() == "vh_rainbowmachine" && engine->now() - c0 < 8000) step();
    // Reached either by the return or by the 8000 ms bound, so a cut scene that does not end fails
    // here and does not hang the test.
    EXPECT_EQ(sh->scenarch.currentName(), "vh_planetarium");
    settle();
    // rainbowSceneShown was saved on the first entry, so the return finds the rainbow standing and
    // neither shakes nor starts the cut scene again.
    EXPECT_FALSE(current()->shaking());
    EXPECT_EQ(alphaOf("vh_planetarium_rainbow"), 1);
}

TEST_F(VhFirstHalf, TheWipeTakesAHundredAndFourSteps) {
    enterWith("vh_rainbowmachine", {}, false);
    eng::Group* g = dynamic_cast<eng::Group*>(obj("vh_rainbowmachine_masklayer"));
    ASSERT_NE(g, nullptr);
    while (g->maskX == 50) step();
    // Starts at 1 because the loop above has already run the step that first moved the mask off
    // 50.
    int steps = 1;
    // The scene's name is tested first, so that the mask is not read once the cut scene has been
    // replaced. Otherwise the loop ends at the first position beyond 950.
    while (sh->scenarch.currentName() == "vh_rainbowmachine" && g->maskX <= 950) {
        step();
        ++steps;
    }
    EXPECT_EQ(steps, 104);
    EXPECT_NEAR(g->maskX, 955, 0.01);
}

TEST_F(VhFirstHalf, TheCloudTurnsOverPastTheEdge) {
    enterWith("vh_outside_planetarium");
    eng::DisplayObject& cloud = at("vh_outside_planetarium_cloud");
    // Placed by hand where the next frame carries it over the edge, which spares the test the long
    // drift across the stage.
    cloud.x = 1635.9;
    const double up = cloud.yScale;
    step();
    EXPECT_EQ(cloud.x, -780);
    EXPECT_EQ(cloud.yScale, -up);
    // A second passing turns the picture back to its first state, since each one only changes the
    // sign of yScale.
    cloud.x = 1636.5;
    step();
    EXPECT_EQ(cloud.yScale, up);
}

TEST_F(VhFirstHalf, TheBannerHangsOnceWithItsNote) {
    enterWith("vh_outside_planetarium");
    tapSpot("vh_outside_planetarium_pole");
    expectMessage(41);
    hold(item::orangeBanner);
    tapSpot("vh_outside_planetarium_pole");
    EXPECT_FALSE(has(item::orangeBanner));
    EXPECT_EQ(hintOpen(hint::hangBanner), 0);
    // The note comes with the hanging itself, with no further visit needed.
    EXPECT_TRUE(pageUnlocked("page3"));
    clearBanner();
    // With the banner up, another item gets no refusal either: the pole has nothing more to say.
    hold(item::oars);
    tapSpot("vh_outside_planetarium_pole");
    expectMessage(0);
}

// ---- The garden --------------------------------------------------------------------------

TEST_F(VhFirstHalf, TheShieldOpensOnceAndTheTakeStopsTheFloat) {
    restart();
    const double t0 = engine->now();
    enter("vh_garden", {{slot::jeweledFlowerPlaced, true}}, false);
    // Recorded on entry, although the opening still holds for about 1800 ms.
    EXPECT_EQ(savedSlot(slot::flowerShieldOpened), "true");
    settle();
    EXPECT_NEAR(engine->now() - t0, 1800, 50);
    const double y = at("vh_garden_floatgroup").y;
    stepMs(300);
    EXPECT_NE(at("vh_garden_floatgroup").y, y) << "floating";
    tapSpot("vh_garden_flowercase");
    EXPECT_TRUE(has(item::redFlower));
    // The take must end the floating too. A step left running would go on moving a group whose
    // flower is gone.
    EXPECT_EQ(current()->runningSteps(), 0);
    // Leaves and returns so that the garden is built from the saved slots, with neither the flower
    // nor its shield.
    enter("vh_outside_planetarium");
    enter("vh_garden");
    EXPECT_EQ(alphaOf("vh_garden_flower"), 0);
    EXPECT_EQ(alphaOf("vh_garden_flowershield"), 0);
}

// ---- The balloon ----------------------------------------------------------------------------

TEST_F(VhFirstHalf, TheRideGoesUpByRequestAndAlwaysComesDown) {
    enterWith("vh_balloon");
    EXPECT_EQ(sh->state.busy, 0) << "no ride from the fountain";

    restart();
    // Both requests are set to show which one wins. The ride up is taken and its request used up,
    // while the one to come down stays for a later build.
    sh->state.pleaseRaiseBalloon = true;
    sh->state.pleaseLowerBalloon = true;
    const double t0 = engine->now();
    enter("vh_balloon", {}, false);
    EXPECT_FALSE(sh->state.pleaseRaiseBalloon);
    EXPECT_TRUE(sh->state.pleaseLowerBalloon) << "kept for the next build";
    while (sh->scenarch.currentName() == "vh_balloon" && engine->now() - t0 < 8000) {
        // Checked in every frame, because a single frame without a hold would let a tap in during
        // the ride.
        ASSERT_GT(sh->state.busy, 0);
        step();
    }
    EXPECT_NEAR(engine->now() - t0, 3500, 60);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "vh_balloonledge");
    // Withdrawn by hand so that in the loop below only leaving the ledge can ask for the ride
    // down.
    sh->state.pleaseLowerBalloon = false;

    // Either way off the ledge rides down: busy for 3 s, the 2-point settle free.
    for (const char* way : {"vh_balloonledge_right", "vh_balloonledge_back"}) {
        enter("vh_balloonledge");
        tapHere(way);
        step(2);
        while (sh->scenarch.currentName() != "vh_balloon") step();
        // The clock starts at the first frame in which the balloon's scene is current, so the time
        // spent leaving the ledge is not counted.
        const double d0 = engine->now();
        while (sh->state.busy > 0) step();
        EXPECT_GT(engine->now() - d0, 2500);
        // Read when the hold is released. Stage y grows downwards, so the smaller value after 250
        // ms means that the balloon is still rising a little.
        const double restY = at("vh_balloon_balloon").y;
        stepMs(250);
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_LT(at("vh_balloon_balloon").y, restY) << "settling";
        // The request is used up by the ride, or every later visit would begin with another one.
        EXPECT_FALSE(sh->state.pleaseLowerBalloon);
    }
}

TEST_F(VhFirstHalf, TheOwlsBubbleFeatherAndCrystalAndTheLensOnTheLedge) {
    enterWith("vh_balloonledge", {{slot::owlMet, true}});
    tapHere("vh_balloonledge_owl");
    step(10);
    // With an empty hand the owl only shows its bubble and the ledge stays on; the same tap with
    // the feather leads to the owl's close-up.
    EXPECT_TRUE(current()->isShown());
    EXPECT_GT(alphaOf("vh_balloonledge_owlpop"), 0);
    hold(item::feather);
    EXPECT_EQ(tapSpot("vh_balloonledge_owl").shown, "vh_closeup_owl");
    EXPECT_EQ(savedSlot(slot::owlFed), "true");
    EXPECT_FALSE(has(item::feather));

    restart();
    const double t0 = engine->now();
    enter("vh_balloonledge", {{slot::owlMet, true}, {slot::owlFed, true}}, false);
    // The gift is recorded on entry, so a stop during the 1650 ms that follow cannot lose it.
    EXPECT_EQ(savedSlot(slot::crystalGiven), "true");
    settle();
    EXPECT_NEAR(engine->now() - t0, 1650, 60);
    EXPECT_EQ(tapSpot("vh_balloonledge_crystalspot").to, "vh_closeup_crystal");

    enterWith("vh_balloonledge", {{slot::owlMet, true}});
    hold(item::telescopicLens);
    // The tap that fits the lens stays on the ledge. The next one opens vh_closeup_telescope,
    // where without the lens the same spot leads to the broken one.
    EXPECT_TRUE(tapSpot("vh_balloonledge_telescope").to.empty());
    expectMessage(160);
    EXPECT_EQ(savedSlot(slot::lensPlaced), "true");
    EXPECT_EQ(hintOpen(hint::fitLens), 0);
    EXPECT_EQ(tapSpot("vh_balloonledge_telescope").to, "vh_closeup_telescope");
}

// ---- The bird balcony -------------------------------------------------------------------------

TEST_F(VhFirstHalf, TheBirdsLandInTheirOrderThenIdleOneAtATime) {
    restart();
    const double t0 = engine->now();
    enter("vh_birdbalcony", {{slot::birdseedPlaced, true}}, false);
    EXPECT_EQ(savedSlot(slot::birdsLanded), "true");
    // Bird 10 is the fourth to fly (from 2000 ms), bird 7 the fifth (from 2400 ms).
    until(t0, 2810);
    // A bird's own picture shows only from its landing, so bird 10 is visible while bird 7, which
    // set off 400 ms later, is not. That pins both the order and the spacing.
    EXPECT_GT(alphaOf("vh_birdbalcony_bird10"), 0.9);
    EXPECT_EQ(alphaOf("vh_birdbalcony_bird7"), 0);
    until(t0, 4850);
    EXPECT_GT(sh->state.busy, 0);
    // Together with the check at 4920 ms this pins the note to a window of 70 ms, inside the hold
    // and before the last landing.
    EXPECT_FALSE(pageUnlocked("page4"));
    until(t0, 4920);
    EXPECT_TRUE(pageUnlocked("page4"));
    EXPECT_EQ(alphaOf("vh_birdbalcony_bird4"), 0) << "the last is still in flight";
    settle();
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(alphaOf("vh_birdbalcony_bird" + std::to_string(k)), 1) << k;
    // One bird at a time moves.
    std::vector<eng::Vec2> home;
    // The resting places are read once everything has settled. They are what the frames below are
    // compared with.
    for (int k = 1; k <= 12; ++k) home.push_back(spot("vh_birdbalcony_bird" + std::to_string(k)));
    int seen = 0;
    for (int f = 0; f < 600; ++f) {
        step();
        int moving = 0;
        for (int k = 1; k <= 12; ++k) {
            const eng::Vec2 p = spot("vh_birdbalcony_bird" + std::to_string(k));
            const bool off = p.x != home[static_cast<size_t>(k - 1)].x || p.y != home[static_cast<size_t>(k - 1)].y;
            // A bird counts as moving if it is away from its place or its blink picture shows. The
            // condition is a single true or false, so a bird doing both still adds only 1.
            moving += off || alphaOf("vh_birdbalcony_birdblink" + std::to_string(k)) > 0;
        }
        ASSERT_LE(moving, 1);
        seen += moving;
    }
    // Without this the loop would also pass if no bird ever moved.
    EXPECT_GT(seen, 0) << "idling";
}

// ---- The alchemist's square, workshop and plaza ----------------------------------------------

TEST_F(VhFirstHalf, TheWindowRevealsItsSolutionOnceWithPageSeven) {
    restart();
    const double t0 = engine->now();
    enter("vh_alchemy2", {{slot::stainedGlassPlaced, true}}, false);
    // The slot is on file at once but the page is not noted even at 1900 ms, so a stop in between
    // leaves a recorded reveal without its page.
    EXPECT_EQ(savedSlot(slot::windowSolutionShown), "true");
    until(t0, 1900);
    EXPECT_FALSE(pageUnlocked("page7"));
    settle();
    EXPECT_TRUE(pageUnlocked("page7"));
    // Goes elsewhere and back so that the scene is built again. The solution must then be drawn at
    // once, with no hold.
    enter("vh_alchemy1");
    enter("vh_alchemy2", {}, false);
    EXPECT_EQ(alphaOf("vh_alchemy2_solution2"), 1);
    EXPECT_EQ(current()->busyHolds(), 0) << "never replayed";
}

TEST_F(VhFirstHalf, TheVortexOpensInTwoPointNineSecondsAndSpinsOnEveryVisit) {
    enterWith("vh_diablo");
    hold(item::magicRing);
    const double t0 = engine->now();
    tapHere("vh_diablo_vortex");
    step();
    // The ring opens the vortex without being used up.
    EXPECT_TRUE(has(item::magicRing));
    EXPECT_EQ(savedSlot(slot::vortexOpen), "true");
    heldFor();
    EXPECT_NEAR(engine->now() - t0, 2900, 50);
    EXPECT_FALSE(current()->shaking());

    enter("vh_outside_alchemy");
    // The open vortex shows in the neighbouring square too, which must therefore go by the same
    // slot.
    EXPECT_EQ(alphaOf("vh_outside_alchemy_vortex"), 1);
    enter("vh_diablo");
    EXPECT_EQ(alphaOf("vh_diablo_vortex1"), 0);
    EXPECT_EQ(alphaOf("vh_diablo_vortex5"), 1);
    EXPECT_NEAR(alphaOf("vh_diablo_vortex6"), 0.2, 1e-9);
    const double r = at("vh_diablo_vortex6").rotation;
    step(10);
    // Ten frames turn it by 5 degrees, half a degree a frame, on a visit that did not open it.
    EXPECT_NEAR(at("vh_diablo_vortex6").rotation - r, 5, 1e-6);
    tapHere("vh_diablo_vortex");
    step(2);
    // The way home leaves under a white sheet and not by the fades the other ways use, so it is
    // looked for two frames after the tap, before the scene settles.
    EXPECT_TRUE(whiteSheetUnderWay());
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "vh_intro1");
    EXPECT_EQ(hintOpen(hint::travelHome), 0);
}

TEST_F(VhFirstHalf, StoppingSpotsSwallowTapsButLeaveTheWaysBeneathOpen) {
    // The fireflies' patch over the library path, caught or not; the rainbow only while it stands.
    enterWith("vh_diablo", {{slot::firefliesCaught, true}, {slot::rainbowMachineOn, true}});
    // Although the fireflies are caught, their spot still stands in front of the path and swallows
    // the tap.
    EXPECT_TRUE(tapSpot("vh_diablo_fireflies").to.empty());
    EXPECT_TRUE(tapSpot("vh_diablo_rainbow").to.empty());
    expectMessage(99);
    // With the star taken the rainbow no longer stands, so the tap at its place falls through to
    // the path beneath and leads to the library.
    enterWith("vh_diablo", {{slot::rainbowMachineOn, true}, {slot::star3Taken, true}});
    EXPECT_EQ(tapSpot("vh_diablo_rainbow").to, "vh_outside_library");
}

// ---- The library ----------------------------------------------------------------------------

TEST_F(VhFirstHalf, TheLibraryDoorTheBookcaseSlideAndTheConchPanel) {
    enterWith("vh_outside_library");
    EXPECT_TRUE(tapSpot("vh_outside_library_door").to.empty());
    // The first tap only opens the door and records it. It takes a second one to go through.
    EXPECT_EQ(savedSlot(slot::libraryDoorOpen), "true");
    expectMessage(0);
    EXPECT_EQ(tapSpot("vh_outside_library_door").to, "vh_library1");

    restart();
    double t0 = engine->now();
    enter("vh_library1", {{slot::starsPlaced, 3.0}}, false);
    EXPECT_EQ(savedSlot(slot::bookcaseMoved), "true");
    settle();
    EXPECT_NEAR(engine->now() - t0, 2300, 50);
    // The slide is checked by its position here and by its scale on the later visit, where the
    // bookcase has to be drawn in its end pose without any hold.
    EXPECT_EQ(at("vh_library1_bookcasegroup").x, -270);
    enter("vh_outside_library");
    enter("vh_library1", {}, false);
    EXPECT_EQ(at("vh_library1_bookcasegroup").xScale, 1.25);
    EXPECT_EQ(current()->busyHolds(), 0) << "drawn slid at once";

    restart();
    t0 = engine->now();
    enter("vh_library2", {{slot::deskOpened, true}}, false);
    EXPECT_EQ(savedSlot(slot::conchPanelOpen), "true");
    settle();
    EXPECT_NEAR(engine->now() - t0, 1800, 50);
    // The same niche led nowhere in the table of ways, where the panel was still shut.
    EXPECT_EQ(tapSpot("vh_library2_conchniche").to, "vh_closeup_conch");
}

// ---- Stops in the middle of a reveal ----------------------------------------------------------

// The next run after a stop between a step's record and its note, or in the middle of the
// landing or the window reveal, notes the page at its first location.
TEST_F(VhFirstHalf, AStopBeforeANoteLeavesThePageToTheNextRun) {
    struct Case {
        const char* scene;
        Slots slots;
        int item;
        const char* spot;  // tapped (with the item) after the entry; null: the entry is the step
        // The slot whose first true write marks the step as done. The run is cut right after that
        // write, so whatever was written later is lost to the next one.
        int recordSlot;
        const char* page;
    };
    const Case cases[] = {
        {"vh_outside_planetarium", {}, item::orangeBanner, "vh_outside_planetarium_pole", slot::bannerHung, "page3"},
        {"vh_birdbalcony", {{slot::birdseedPlaced, true}}, 0, nullptr, slot::birdsLanded, "page4"},
        {"vh_alchemy2", {{slot::stainedGlassPlaced, true}}, 0, nullptr, slot::windowSolutionShown, "page7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        restart();
        if (c.item) give(c.item);
        // When a spot is to be tapped, the entry has to settle first. When the entry is itself the
        // step, it is left unsettled, and its record is already among the writes.
        enter(c.scene, c.slots, c.spot != nullptr);
        if (c.spot) {
            hold(c.item);
            tapHere(c.spot);
            step(2);
        }
        // The write that records the step, and the run stopped right after it.
        const int k = firstWriteWith(c.recordSlot);
        // A result of 0 means that the step was never recorded, and there would be no point at
        // which to stop the run.
        ASSERT_GT(k, 0);
        auto next = nextRunAfterWrite(k);
        const auto& pages = next->vh().unlockedJournalPages;
        // Slots index gameData by their own number, unlike the hints, which are stored one lower.
        // Step done and page missing is exactly the state the next run has to mend.
        ASSERT_TRUE(next->vh().gameData[c.recordSlot].isTrue());
        ASSERT_EQ(std::count(pages.begin(), pages.end(), c.page), 0);
        // None of the scenes in the table, which shows that the page is made up for by any
        // location and not only by the one that lost it.
        next->sh->changeScene("vh_outside_alchemy");
        next->settle();
        EXPECT_EQ(std::count(pages.begin(), pages.end(), c.page), 1);
    }
}

}  // namespace
