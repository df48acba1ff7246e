// The ways of the kingdom's second half, from the lake to the lava field: where each spot leads
// under which slots, by which effect, and whether the loop on channel 3 goes on or fades; the
// looks and refusals of its spots; the music stages of the chasm's steps and the city gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vh_location_fixture.h"

namespace {

using vhtest::VhLocationTest;
namespace slot = vh::slot;
namespace item = vh::item;

// Says what a row of the ways table expects of the loop once the tap has been dealt with. Kept and
// Faded are both checked. NoLoop switches the check off, so such a row says nothing about channel
// 3 either way.
enum Loop { NoLoop, Kept, Faded };

// One tap and its expected outcome: enter the scene with the listed slots true, tap the spot,
// compare the change. With no slots on, the lakeside tree roots lead to their close-up; with
// symbolWheelTaken on, the same tap leads nowhere.
struct WayCase {
    const char* scene;
    std::vector<int> on;  // slots set true
    const char* spot;
    // A row that stays also has an empty effect, since both fields are compared for every row.
    const char* to;  // "" the tap stays
    const char* effect;
    // Rows whose tap stays can carry Kept too: a tap that changes nothing must leave the loop
    // running.
    Loop loop;
};

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class VhWays : public VhLocationTest {};

// Plays each row from a fresh entry into its scene, so a row depends on its own slot list and not
// on where the tap before it led.
TEST_F(VhWays, EverySpotLeadsWhereItsSlotsSay) {
    // A spot usually has one row for each state that changes its answer, so a new state needs a
    // new row. The fire control shows the pattern: with no gem or one gem placed it opens
    // vh_closeup_firecontrol, with both it opens vh_closeup_firecontrol2, and with dragonFrozen
    // added the tap stays.
    const WayCase cases[] = {
        {"vh_lakeside", {}, "vh_lakeside_treeroots", "vh_closeup_treeroots", "zoomAndFade", Kept},
        {"vh_lakeside", {slot::symbolWheelTaken}, "vh_lakeside_treeroots", "", "", Kept},
        {"vh_lakeside", {slot::oarsInBoat}, "vh_lakeside_boatspot", "vh_island1", "fade", Kept},
        {"vh_lakeside", {slot::oarsInBoat}, "vh_lakeside_island", "vh_island1", "fade", Kept},
        {"vh_lakeside", {slot::rainbowMachineOn}, "vh_lakeside_lakewater", "vh_closeup_lakewater", "zoomAndFade",
         Kept},
        {"vh_lakeside", {slot::rainbowMachineOn, slot::star3Taken}, "vh_lakeside_lakewater", "", "", Kept},
        {"vh_lakeside", {}, "vh_lakeside_back", "vh_outside_library", "fade", Faded},
        {"vh_island1", {}, "vh_island1_shellpanel", "vh_closeup_shellpuzzle", "zoomAndFade", Faded},
        {"vh_island1", {slot::shellsSolved}, "vh_island1_shellpanel", "vh_closeup_shellpuzzle2", "zoomAndFade",
         Faded},
        {"vh_island1", {slot::shellsSolved, slot::pianoKeyTaken}, "vh_island1_shellpanel", "", "", Kept},
        {"vh_island1", {slot::islandRisen}, "vh_island1_cavespot", "vh_closeup_octopus", "zoomAndFade", Faded},
        {"vh_island1", {slot::islandRisen, slot::octopusSolved, slot::caveDoorsOpen}, "vh_island1_cavespot",
         "vh_island2", "fade", Faded},
        {"vh_island1", {}, "vh_island1_boat", "vh_lakeside", "fade", Kept},
        {"vh_island1", {}, "vh_island1_back", "vh_lakeside", "fade", Kept},
        {"vh_island2", {}, "vh_island2_cavewall", "vh_closeup_cavewall", "zoomAndFade", NoLoop},
        {"vh_island2", {slot::caveWallSeen}, "vh_island2_cavewall", "", "", NoLoop},
        {"vh_island2", {}, "vh_island2_pedestal", "vh_closeup_pedestal", "zoomAndFade", NoLoop},
        {"vh_island2", {slot::mirrorShardPlaced}, "vh_island2_pedestal", "", "", NoLoop},
        {"vh_island2", {}, "vh_island2_back", "vh_island1", "fade", NoLoop},
        {"vh_chasm", {}, "vh_chasm_shrine", "vh_closeup_shrine2", "zoomAndFade", NoLoop},
        {"vh_chasm", {slot::shrine2OrbPlaced, slot::chasmStepsShown}, "vh_chasm_shrine", "", "", NoLoop},
        {"vh_chasm", {slot::shrine2OrbPlaced, slot::chasmStepsShown}, "vh_chasm_steps", "vh_outside_belltower", "fade",
         NoLoop},
        {"vh_chasm", {}, "vh_chasm_nook", "vh_closeup_chasmnook", "zoomAndFade", NoLoop},
        {"vh_chasm", {slot::strangeKeyTaken}, "vh_chasm_nook", "", "", NoLoop},
        {"vh_chasm", {}, "vh_chasm_back", "vh_diablo", "fade", NoLoop},
        {"vh_outside_belltower", {}, "vh_outside_belltower_gears", "vh_closeup_gears", "zoomAndFade", NoLoop},
        {"vh_outside_belltower", {slot::gearsFixed, slot::belltowerGateShown}, "vh_outside_belltower_gears", "", "",
         NoLoop},
        {"vh_outside_belltower", {slot::gearsFixed, slot::belltowerGateShown}, "vh_outside_belltower_gate",
         "vh_belltower1", "fade", NoLoop},
        {"vh_outside_belltower", {}, "vh_outside_belltower_back", "vh_chasm", "fade", NoLoop},
        {"vh_belltower1", {}, "vh_belltower1_barrel", "vh_closeup_barrel", "zoomAndFade", NoLoop},
        {"vh_belltower1", {slot::shearsTaken}, "vh_belltower1_barrel", "", "", NoLoop},
        {"vh_belltower1", {}, "vh_belltower1_doorspot", "vh_closeup_belltowerdoor", "zoomAndFade", NoLoop},
        {"vh_belltower1", {slot::belltowerDoorOpen}, "vh_belltower1_doorspot", "vh_belltower2", "fade", NoLoop},
        {"vh_belltower1", {}, "vh_belltower1_blueprints", "vh_closeup_blueprints", "zoomAndFade", NoLoop},
        {"vh_belltower1", {slot::compassCircleDrawn}, "vh_belltower1_blueprints", "", "", NoLoop},
        {"vh_belltower1", {}, "vh_belltower1_back", "vh_outside_belltower", "fade", NoLoop},
        {"vh_belltower2", {}, "vh_belltower2_stairs", "vh_belltower1", "fade", NoLoop},
        {"vh_belltower2", {}, "vh_belltower2_back", "vh_belltower1", "fade", NoLoop},
        {"vh_belltower2", {slot::bellsSolved}, "vh_belltower2_cubby", "vh_closeup_belltower2nook", "zoomAndFade",
         NoLoop},
        {"vh_belltower2", {slot::bellsSolved, slot::orb3Taken}, "vh_belltower2_cubby", "", "", NoLoop},
        {"vh_squirreltree", {slot::bucketHung}, "vh_squirreltree_hook", "vh_closeup_bucket", "zoomAndFade", NoLoop},
        {"vh_squirreltree", {slot::bucketHung, slot::waxStampTaken}, "vh_squirreltree_hook", "", "", NoLoop},
        {"vh_squirreltree", {}, "vh_squirreltree_squirrel", "vh_closeup_squirrel", "zoomAndFade", NoLoop},
        {"vh_squirreltree", {slot::squirrelMet, slot::squirrelFed, slot::bottleGiven}, "vh_squirreltree_squirrel",
         "vh_closeup_bottle", "zoomAndFade", NoLoop},
        {"vh_squirreltree",
         {slot::squirrelMet, slot::squirrelFed, slot::bottleGiven, slot::tinctureBottleTaken},
         "vh_squirreltree_squirrel", "", "", NoLoop},
        {"vh_squirreltree", {}, "vh_squirreltree_wayon", "vh_cityedge", "fade", NoLoop},
        {"vh_squirreltree", {}, "vh_squirreltree_back", "vh_outside_belltower", "fade", NoLoop},
        {"vh_cityedge", {}, "vh_cityedge_shrine", "vh_closeup_shrine3", "zoomAndFade", Faded},
        {"vh_cityedge", {slot::shrine3OrbPlaced, slot::cityGateShown}, "vh_cityedge_shrine", "", "", Kept},
        {"vh_cityedge", {slot::shrine3OrbPlaced, slot::cityGateShown}, "vh_cityedge_gate", "vh_mountain1", "fade",
         Faded},
        {"vh_cityedge", {}, "vh_cityedge_back", "vh_squirreltree", "fade", Faded},
        {"vh_mountain1", {}, "vh_mountain1_pathon", "vh_mountain2", "fade", NoLoop},
        {"vh_mountain1", {}, "vh_mountain1_ringclue", "vh_closeup_ringclue", "zoomAndFade", NoLoop},
        {"vh_mountain1", {}, "vh_mountain1_back", "vh_cityedge", "fade", NoLoop},
        {"vh_mountain2", {}, "vh_mountain2_firecontrolspot", "vh_closeup_firecontrol", "zoomAndFade", NoLoop},
        {"vh_mountain2", {slot::flameGem1Placed}, "vh_mountain2_firecontrolspot", "vh_closeup_firecontrol",
         "zoomAndFade", NoLoop},
        {"vh_mountain2", {slot::flameGem1Placed, slot::flameGem2Placed}, "vh_mountain2_firecontrolspot",
         "vh_closeup_firecontrol2", "zoomAndFade", NoLoop},
        {"vh_mountain2", {slot::flameGem1Placed, slot::flameGem2Placed, slot::dragonFrozen},
         "vh_mountain2_firecontrolspot", "", "", NoLoop},
        {"vh_mountain2", {slot::dragonFrozen}, "vh_mountain2_pass", "vh_mountain3", "fade", NoLoop},
        {"vh_mountain2", {}, "vh_mountain2_back", "vh_mountain1", "fade", NoLoop},
        {"vh_mountain3", {}, "vh_mountain3_turtle", "vh_closeup_turtle", "zoomAndFade", Faded},
        {"vh_mountain3", {slot::turtleSolved, slot::lavaStepsRaised}, "vh_mountain3_turtle", "", "", Kept},
        {"vh_mountain3", {}, "vh_mountain3_gemsspot", "vh_closeup_gems", "zoomAndFade", Faded},
        {"vh_mountain3", {slot::compassTaken}, "vh_mountain3_gemsspot", "", "", Kept},
        {"vh_mountain3", {slot::turtleSolved, slot::lavaStepsRaised}, "vh_mountain3_pathup", "vh_mountain4", "fade",
         Kept},
        {"vh_mountain3", {}, "vh_mountain3_hidden", "vh_closeup_easteregg", "fade", Faded},
        {"vh_mountain3", {}, "vh_mountain3_back", "vh_mountain2", "fade", Faded},
    };
    // The checks in this loop are EXPECTs, so a row with a wrong answer is reported and the rows
    // after it still run.
    for (const WayCase& c : cases) {
        // The trace names scene and spot but not the slots, so rows that differ only in their
        // slots share a label; the expected and actual values in the failure tell them apart.
        SCOPED_TRACE(std::string(c.scene) + " " + c.spot);
        enterWith(c.scene, asTrue(c.on));
        // The spot's place is read before the tap, because the tap may leave the scene the spot
        // belongs to.
        const eng::Vec2 p = spot(c.spot);
        const Change ch = tapSpotChange(c.spot);
        // Staying rows go through the same two comparisons, with "" for both target and effect.
        EXPECT_EQ(ch.to, c.to);
        EXPECT_EQ(ch.effect, c.effect);
        // Only a zoom has a point to check. The condition reads the effect that really happened;
        // if that differs from the row's, the comparison above has already failed.
        if (ch.effect == "zoomAndFade") {
            // The zoom has to aim at the tapped spot, to within one design point on each axis.
            EXPECT_NEAR(ch.zoom.x, p.x, 1);
            EXPECT_NEAR(ch.zoom.y, p.y, 1);
        }
        if (c.loop != NoLoop) {
            // One comparison serves both values: Kept wants true, Faded wants false.
            EXPECT_EQ(loopKeptAfterChange(), c.loop == Kept);
        }
    }
}

// One tap that must not change the scene and must answer with a message, either a look of the spot
// or a refusal of the held item.
struct LookCase {
    const char* scene;
    std::vector<int> on;
    eng::Vec2 at;  // a design point (several spots lie over one another)
    int held;      // 0: an empty hand, -1: an item the spot does not want
    // The -1 is handed to expectMessage as it stands, in place of a message number.
    int message;   // -1: a stock refusal
};

TEST_F(VhWays, LooksAndRefusals) {
    // Many points appear twice, once with an empty hand and once with an unwanted item. At the
    // lakeside, 560,495 gives message 84 to the empty hand and a stock refusal to the item. At
    // 300,300 in vh_mountain2 both rows expect 172.
    const LookCase cases[] = {
        {"vh_lakeside", {}, {560, 495}, 0, 84},
        {"vh_lakeside", {}, {650, 290}, 0, 85},
        {"vh_lakeside", {}, {560, 495}, -1, -1},
        {"vh_island1", {}, {560, 330}, 0, 87},  // where the cave will be: the conch spot beneath
        {"vh_island1", {}, {560, 360}, -1, -1},
        {"vh_chasm", {}, {700, 400}, 0, 92},
        {"vh_outside_belltower", {}, {480, 345}, 0, 136},
        {"vh_outside_belltower", {}, {880, 510}, 0, 78},
        {"vh_outside_belltower", {}, {790, 280}, 0, 130},
        {"vh_outside_belltower", {}, {790, 280}, -1, -1},
        {"vh_belltower2", {}, {480, 470}, 0, 123},
        {"vh_squirreltree", {}, {300, 260}, 0, 111},
        {"vh_squirreltree", {}, {300, 260}, -1, -1},
        {"vh_squirreltree", {slot::squirrelMet}, {700, 320}, -1, -1},
        {"vh_cityedge", {}, {480, 300}, 0, 125},
        {"vh_cityedge", {}, {140, 270}, 0, 114},
        {"vh_cityedge", {}, {140, 270}, -1, -1},
        {"vh_mountain1", {}, {700, 400}, 0, 131},
        {"vh_mountain1", {}, {700, 400}, -1, -1},
        {"vh_mountain2", {}, {300, 300}, 0, 172},
        {"vh_mountain2", {}, {300, 300}, -1, 172},  // a look whatever is held
        {"vh_mountain3", {}, {480, 300}, 0, 152},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        enterWith(c.scene, asTrue(c.on));
        // Turns the row's -1 into the stranger item; 0 passes through as the empty hand.
        hold(c.held < 0 ? kStranger : c.held);
        const Change ch = tapChange(c.at.x, c.at.y);
        // Neither a look nor a refusal may lead anywhere, whatever the message.
        EXPECT_EQ(ch.to, "");
        expectMessage(c.message);
        // The message alone would not show that the item was used up, so the inventory is asked as
        // well.
        if (c.held < 0) {
            EXPECT_TRUE(has(kStranger)) << "a refused item stays";
        }
    }
}

// The chasm's steps raise the music to stage 3 and the city gate to 4, each only from below;
// the stage is read as the number its text says.
TEST_F(VhWays, TheCrossingsRaiseTheMusicOnlyFromBelow) {
    struct Case {
        const char* scene;
        std::vector<int> on;
        const char* spot;
        // A Value and not a number, because the rows start from both kinds: "2" and "4" as text, 3
        // and 4 as numbers.
        shell::Value stageBefore;
        double stageAfter;
        // An empty list stands for the {12} that the loop below starts before the tap.
        std::vector<int> music;  // {} untouched
    };
    // The steps are tried from below, at and above their stage: from "2" they go to 3 and start
    // {15}, from 3 nothing changes, and from 4 the stage must not drop back to 3. The gate is
    // tried from 3, which gives 4 and {16}, and from the text "4", which must count as already
    // there.
    const Case cases[] = {
        {"vh_chasm", {slot::shrine2OrbPlaced, slot::chasmStepsShown}, "vh_chasm_steps", shell::Value("2"), 3, {15}},
        {"vh_chasm", {slot::shrine2OrbPlaced, slot::chasmStepsShown}, "vh_chasm_steps", shell::Value(3), 3, {}},
        {"vh_chasm", {slot::shrine2OrbPlaced, slot::chasmStepsShown}, "vh_chasm_steps", shell::Value(4), 4, {}},
        {"vh_cityedge", {slot::shrine3OrbPlaced, slot::cityGateShown}, "vh_cityedge_gate", shell::Value(3), 4, {16}},
        {"vh_cityedge", {slot::shrine3OrbPlaced, slot::cityGateShown}, "vh_cityedge_gate", shell::Value("4"), 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " from stage " + std::to_string(c.stageBefore.numberOr(0)));
        enterWith(c.scene, asTrue(c.on));
        // Set after the scene is entered and before the tap, so the crossing meets exactly the
        // row's stage.
        sh->state.userSettings[shell::slot::musicStage] = c.stageBefore;
        // Neither crossing plays 12, so finding it afterwards proves the playlist was left alone,
        // and finding 15 or 16 proves it was replaced.
        sh->playMusic({12});
        settle();
        tapSpotChange(c.spot);
        EXPECT_EQ(stage(), c.stageAfter);
        // Starting the same list anew would also pass here; what is compared is the content of the
        // playlist.
        EXPECT_EQ(playlist(), c.music.empty() ? std::vector<int>{12} : c.music);
    }
    // Slot n is read from line n of the settings file, while the list of lines counts from 0,
    // hence the minus one. The check comes after the loop, where both gate rows have ended at
    // stage 4.
    EXPECT_EQ(lines(shell::Files::settingsFile)[shell::slot::musicStage - 1], "4");
}

}  // namespace
