// The crystal chamber: the hall endgame1 with its inner door, bars and lights, the chamber
// endgame2 with its plaques and finale, and their close-ups (the light discs, the moon's nook,
// the four plaques).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

namespace slot = qz::slot;
namespace item = qz::item;
namespace hint = qz::hint;
using Slots = std::vector<std::pair<int, shell::Value>>;

constexpr const char* kControls = "closeup_endgame1controls";

// Each test plants save slots, builds a scene with enter(), taps stage coordinates and reads the
// result back from slots, sprites, banner and sound counts. Slots outlive an entry, so a second
// enter() with an empty list rebuilds the scene from what the first one left behind; tests that
// need a fresh start call resetSlots(). Passing false as the third argument leaves the entry's own
// animation running, so that its timing can be checked.
class QzEndgame : public qztest::QzSceneTest {
protected:
    // The base SetUp runs first because the sound and scene registrations build on what it
    // prepares. A test that plays a further sound or leaves for another neighbouring scene needs
    // its name added here.
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_solvedpuzzle", "sfx_crystalglow", "sfx_endgamecontrols", "sfx_tookmoon",
                    "sfx_placeheart_floortile"});
        standIns({"lions"});
    }
    // A tap at a distance from the discs' centre, to the right of it.
    void tapDiscs(double distance) { tapAt(480 + distance, 320); }
    // Both halves of the sun code recorded.
    Slots sunCode() { return {{slot::moonPlaced, true}, {slot::sundialLit, true}}; }
};

// ---- endgame1 --------------------------------------------------------------------------------

TEST_F(QzEndgame, HallExitsLeadWhereTheirGatesAllow) {
    // A row whose target is endgame1 itself, with an empty effect, means that the tap must lead
    // nowhere.
    struct Case {
        Slots slots;
        double x, y;
        const char* target;
        const char* effect;
    };
    // The point 300, 260 opens the controls at first but is dead once the door is open and the
    // bars are raised; 490, 320 then leads on to endgame2. The nook closes in the same way once
    // the moon is taken.
    const std::vector<Case> cases = {
        {{}, 840, 220, "closeup_endgame1nook", "fade"},
        {{{slot::moonTaken, true}, {slot::innerDoorOpened, true}}, 840, 220, "endgame1", ""},
        {{}, 120, 320, "lions", "slideUp"},
        {{}, 300, 260, kControls, "fade"},
        {{{slot::innerDoorOpened, true}, {slot::chamberBarsRaised, true}}, 300, 260, "endgame1", ""},
        {{{slot::innerDoorOpened, true}, {slot::chamberBarsRaised, true}}, 490, 320, "endgame2", "fade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target + std::string(" at ") + std::to_string(c.x));
        // Without the reset, moonTaken from the second row would still be set in the later rows.
        resetSlots();
        enter("endgame1", c.slots);
        EXPECT_EQ(weatherAlpha(), 0);
        tapAt(c.x, c.y);
        EXPECT_EQ(sh->scenarch.currentName(), c.target);
        // The effect is read before settle(), while the transition is still under way.
        EXPECT_EQ(effectUnderWay(), c.effect);
        settle();
    }
}

// With the pry bar in hand the door still gives its own line, 144 while shut and 145 once it is
// open with the bars still down, and not a refusal of the item.
TEST_F(QzEndgame, TheDoorAnswersByItsStateAndTheLightsShowTheDiscs) {
    const struct {
        Slots slots;
        int message;
    } doors[] = {{{}, 144}, {{{slot::moonTaken, true}, {slot::innerDoorOpened, true}}, 145}};
    for (const auto& d : doors) {
        resetSlots();
        enter("endgame1", d.slots);
        give(item::pryBar);
        select(item::pryBar);
        clearBanner();
        tapAt(490, 320);
        step();
        EXPECT_EQ(banner(), row(d.message));
        EXPECT_EQ(sh->scenarch.currentName(), "endgame1");
    }
    // Blue moves 20 degrees a step and red 60, so step 17 stands at 340 and step 5 at 300. The
    // pair 3 and 5 is the setting that raises the bars, but neither half of the sun code is
    // recorded here, so it only turns the lights.
    const struct {
        int blue, red;
    } lights[] = {{9, 0}, {3, 5}, {17, 2}};
    for (const auto& l : lights) {
        // No reset comes between these rows: the open door from the last case above stays in the
        // slots, which keeps the door's reveal from starting.
        enter("endgame1", {{slot::blueDialStep, l.blue}, {slot::redDialStep, l.red}});
        EXPECT_EQ(at("endgame1_bluelight").rotation, l.blue * 20);
        EXPECT_EQ(at("endgame1_redlight").rotation, l.red * 60);
    }
    EXPECT_EQ(sh->state.busy, 0);  // nothing to reveal
}

TEST_F(QzEndgame, TakingTheMoonOpensTheInnerDoorOnTheNextEntryOnce) {
    // Only moonTaken is set, the state in which the player comes back from the nook. The build
    // itself must notice that the door is still shut and open it.
    enter("endgame1", {{slot::moonTaken, true}}, false);
    // The slot is saved as the build starts the reveal, not at its end, so leaving the game
    // halfway through cannot make the door open a second time.
    EXPECT_EQ(savedSlot(slot::innerDoorOpened), "true");
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("endgame1_moon"), 0);
    EXPECT_EQ(alphaOf("endgame1_barshadow"), 0);
    // The two waits bracket the end of the reveal: input is still blocked at 2400 ms and free by
    // 2600 ms.
    stepMs(2400);
    EXPECT_GT(sh->state.busy, 0);
    stepMs(200);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(at("endgame1_innerdoor").y, 610);
    EXPECT_EQ(alphaOf("endgame1_revealglow"), 1);
    EXPECT_EQ(alphaOf("endgame1_doorglow"), 1);
    EXPECT_EQ(alphaOf("endgame1_barshadow"), 1);
    // The scene itself must be back at the origin; a leftover offset would shift everything drawn
    // in the hall.
    EXPECT_EQ(current()->x, 0);
    EXPECT_EQ(current()->y, 0);

    // The second build finds innerDoorOpened already saved and goes straight to the end state: the
    // door is hidden rather than slid away, the glow and the bars' shadow are there at once, and
    // nothing holds the input.
    enter("endgame1", {}, false);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("endgame1_innerdoor"), 0);
    EXPECT_EQ(alphaOf("endgame1_doorglow"), 1);
    EXPECT_EQ(alphaOf("endgame1_barshadow"), 1);
    EXPECT_EQ(alphaOf("endgame1_bars"), 1);
}

TEST_F(QzEndgame, TheBarsRiseOnTheFirstEntryWithTheWholeSunCodeAndTheDiscsSet) {
    // The door is already open in each case here, so a busy count above zero can only come from
    // the bars.
    const Slots doorOpen = {{slot::moonTaken, true}, {slot::innerDoorOpened, true}};
    // Near misses: a half of the code missing, or a disc one step off.
    const struct {
        Slots slots;
    } misses[] = {
        {{{slot::moonPlaced, true}, {slot::sundialLit, false}, {slot::blueDialStep, 3}, {slot::redDialStep, 5}}},
        {{{slot::moonPlaced, false}, {slot::sundialLit, true}, {slot::blueDialStep, 3}, {slot::redDialStep, 5}}},
        {{{slot::moonPlaced, true}, {slot::sundialLit, true}, {slot::blueDialStep, 4}, {slot::redDialStep, 5}}},
        {{{slot::moonPlaced, true}, {slot::sundialLit, true}, {slot::blueDialStep, 3}, {slot::redDialStep, 4}}},
    };
    // Each miss changes one thing from the full solution of both halves recorded, blue 3 and red
    // 5. The reset keeps a half set by one row from completing the next.
    for (const auto& m : misses) {
        resetSlots();
        Slots s = doorOpen;
        s.insert(s.end(), m.slots.begin(), m.slots.end());
        enter("endgame1", s, false);
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_FALSE(slotTrue(slot::chamberBarsRaised));
    }

    resetSlots();
    Slots s = doorOpen;
    s.insert(s.end(), {{slot::moonPlaced, true}, {slot::sundialLit, true}, {slot::blueDialStep, 3},
                       {slot::redDialStep, 5}});
    // Same slots as the misses, now with nothing wrong. Slot, hint and sound are checked before
    // any time passes, since the build settles them at once and only the movement takes time.
    enter("endgame1", s, false);
    EXPECT_EQ(savedSlot(slot::chamberBarsRaised), "true");
    EXPECT_EQ(hintOpen(hint::raiseChamberBars), 0);
    // Sound counts run over the whole test, so a total of 1 also shows that the four misses were
    // silent.
    EXPECT_EQ(plays("sfx_solvedpuzzle"), 1);
    EXPECT_GT(sh->state.busy, 0);
    stepMs(2600);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(at("endgame1_bars").y, 0);
    EXPECT_EQ(alphaOf("endgame1_barshadow"), 0);
    EXPECT_EQ(current()->x, 0);

    // Once chamberBarsRaised is saved the discs no longer matter: the bars are simply hidden, with
    // no second sound and no wait.
    enter("endgame1", {}, false);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("endgame1_bars"), 0);
    EXPECT_EQ(plays("sfx_solvedpuzzle"), 1);
}

// ---- endgame2 --------------------------------------------------------------------------------

TEST_F(QzEndgame, ChamberShowsPlacedStonesAndOpensOnlyEmptyPlaques) {
    // The array order matters, because index i also names the sprite: row 0 goes with
    // endgame2_stone1.
    const struct {
        int slot;
        double x, y;
        const char* closeUp;
    } plaques[] = {{slot::plaqueStone1Placed, 250, 450, "closeup_endgame2stone1"},
                   {slot::plaqueStone2Placed, 380, 460, "closeup_endgame2stone2"},
                   {slot::plaqueStone3Placed, 590, 460, "closeup_endgame2stone3"},
                   {slot::plaqueStone4Placed, 726, 450, "closeup_endgame2stone4"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(plaques[i].closeUp);
        // Clearing the slots each round keeps at most one stone placed. With all four set,
        // entering the chamber would start the finale instead.
        resetSlots();
        enter("endgame2");
        EXPECT_EQ(alphaOf("endgame2_stone" + std::to_string(i + 1)), 0);
        tapAt(plaques[i].x, plaques[i].y);
        EXPECT_EQ(sh->scenarch.currentName(), plaques[i].closeUp);
        EXPECT_EQ(effectUnderWay(), "fade");
        // The same plaque, now filled: its stone shows and its tap area no longer leads to the
        // close-up.
        enter("endgame2", {{plaques[i].slot, true}});
        EXPECT_EQ(alphaOf("endgame2_stone" + std::to_string(i + 1)), 1);
        tapAt(plaques[i].x, plaques[i].y);
        EXPECT_EQ(sh->scenarch.currentName(), "endgame2");
    }
    // The loop ends inside the chamber, so the bottom strip can be tried without another entry.
    tapAt(480, 600);
    EXPECT_EQ(sh->scenarch.currentName(), "endgame1");
    settle();

    enter("endgame2");
    give(item::pryBar);
    select(item::pryBar);
    // The message must be the spot's own line, 146, even though an item is held.
    tapAt(490, 220);
    step();
    EXPECT_EQ(banner(), row(146));
    EXPECT_EQ(weatherAlpha(), 0);
}

TEST_F(QzEndgame, TheFourthStoneStartsTheFinaleWhichEndsInTheEnding) {
    const Slots all = {{slot::plaqueStone1Placed, true},
                       {slot::plaqueStone2Placed, true},
                       {slot::plaqueStone3Placed, true},
                       {slot::plaqueStone4Placed, true}};
    // Entered without settling, because the finale begins with the build and the checks below
    // follow its clock. The waits add up to 900, 1100, 3600, 4600, 5000 and 5600 ms.
    enter("endgame2", all, false);
    EXPECT_GT(sh->state.busy, 0);
    // The glow sound falls between 900 and 1100 ms, so it belongs to the sequence and not to the
    // moment of entry.
    stepMs(900);
    EXPECT_EQ(plays("sfx_crystalglow"), 0);
    stepMs(200);
    EXPECT_EQ(plays("sfx_crystalglow"), 1);
    stepMs(2500);  // 3600 ms
    EXPECT_EQ(alphaOf("endgame2_glow"), 1);
    EXPECT_GT(alphaOf("endgame2_whiteout"), 0);
    stepMs(1000);  // 4600 ms: all white, the shake over, the HUD leaving
    EXPECT_EQ(alphaOf("endgame2_whiteout"), 1);
    EXPECT_EQ(current()->x, 0);
    EXPECT_EQ(current()->y, 0);
    // At 5000 ms the menu button has gone, yet the chamber is still the current scene and input is
    // still held. The change to ending1 comes in the next 600 ms.
    stepMs(400);
    EXPECT_EQ(hud().menuButton->y, hud().menuHiddenY());
    EXPECT_EQ(sh->scenarch.currentName(), "endgame2");
    EXPECT_GT(sh->state.busy, 0);
    stepMs(600);
    EXPECT_EQ(sh->scenarch.currentName(), "ending1");
    // Ending scenes are never the resume scene: a game closed now comes back to the chamber.
    EXPECT_EQ(sh->state.userSettings[shell::slot::qzResumeScene].text(), "endgame2");
}

// ---- closeup_endgame1controls ----------------------------------------------------------------

TEST_F(QzEndgame, TheRingTurnsBothDiscsTheInnerDiscOnlyTheRedAndTheEdgeNothing) {
    // From a start of blue 9 and red 0, a tap at 100 moves red alone to 1, one at 250 moves both
    // to 10 and 1, and one at 320 is outside the discs and moves neither.
    const struct {
        double distance;
        int blue, red;
    } taps[] = {{100, 9, 1}, {250, 10, 1}, {320, 9, 0}};
    for (const auto& t : taps) {
        SCOPED_TRACE(t.distance);
        resetSlots();
        enter(kControls);
        tapDiscs(t.distance);
        EXPECT_EQ(slotNum(slot::blueDialStep), t.blue);
        EXPECT_EQ(slotNum(slot::redDialStep), t.red);
        // The close-up's lights use the same angles as the hall's: blue step 10 gives 200 degrees,
        // red step 1 gives 60.
        EXPECT_EQ(at("closeup_endgame1controls_bluelight").rotation, t.blue * 20);
        EXPECT_EQ(at("closeup_endgame1controls_redlight").rotation, t.red * 60);
    }
    // Three taps but two sounds, so the tap at the edge is silent as well as without effect.
    EXPECT_EQ(plays("sfx_endgamecontrols"), 2);

    // Full turns come back round: 18 ring taps for the blue disc, 6 of either kind for the red.
    resetSlots();
    enter(kControls);
    // Blue goes from 9 past 17 to 0 and on to 9 again. Red turns along on each ring tap, and 18 is
    // three full turns of 6, so it is back at 0 too.
    for (int i = 0; i < 18; ++i) tapDiscs(250);
    EXPECT_EQ(slotNum(slot::blueDialStep), 9);
    EXPECT_EQ(slotNum(slot::redDialStep), 0);
    for (int i = 0; i < 6; ++i) tapDiscs(100);
    EXPECT_EQ(slotNum(slot::redDialStep), 0);
    EXPECT_EQ(savedSlot(slot::blueDialStep), "9");
    // The flash: dimmed at the tap, whole again 200 ms later.
    tapDiscs(250);
    EXPECT_LT(alphaOf("closeup_endgame1controls_bluelight"), 1);
    stepMs(250);
    EXPECT_EQ(alphaOf("closeup_endgame1controls_bluelight"), 1);
}

TEST_F(QzEndgame, TheSunCodeOnTheDiscsLeavesForTheHallOnlyWithBothHalvesRecorded) {
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole code" : "half a code");
        resetSlots();
        // moonPlaced is set in both rounds and sundialLit only in the second, so the disc
        // positions are the same and only the record differs.
        enter(kControls, {{slot::moonPlaced, true}, {slot::sundialLit, whole}});
        // 12 ring taps and 5 disc taps, mixed: blue 9 -> 3, red 0 -> 5.
        for (int i = 0; i < 5; ++i) {
            tapDiscs(250);
            tapDiscs(100);
        }
        for (int i = 0; i < 7; ++i) tapDiscs(250);
        EXPECT_EQ(savedSlot(slot::blueDialStep), "3");
        EXPECT_EQ(savedSlot(slot::redDialStep), "5");
        // The right position alone changes nothing for the player; input is held only when both
        // halves are recorded.
        EXPECT_EQ(sh->state.busy > 0, whole);
        stepMs(900);
        EXPECT_EQ(sh->scenarch.currentName(), kControls);
        EXPECT_FALSE(slotTrue(slot::chamberBarsRaised));  // the hall raises them as it is built
        EXPECT_EQ(hintOpen(hint::raiseChamberBars), 1);
        settle();
        // With half a code the close-up stays open. With the whole one it leaves after more than
        // 900 ms, and entering the hall is what sets chamberBarsRaised.
        EXPECT_EQ(sh->scenarch.currentName(), whole ? "endgame1" : kControls);
        EXPECT_EQ(slotTrue(slot::chamberBarsRaised), whole);
    }
    // The half that was missing recorded later: the hall raises the bars without a visit here.
    enter("endgame1", {{slot::moonTaken, true}, {slot::innerDoorOpened, true}, {slot::sundialLit, true},
                       {slot::moonPlaced, true}});
    EXPECT_TRUE(slotTrue(slot::chamberBarsRaised));
}

// ---- closeup_endgame1nook ---------------------------------------------------------------------

TEST_F(QzEndgame, TheNookGivesTheMoonToAnyHandAndReturnsToTheHallASecondLater) {
    enter("closeup_endgame1nook");
    EXPECT_EQ(alphaOf("closeup_endgame1nook_moon"), 0);
    give(item::pryBar);
    select(item::pryBar);
    clearBanner();
    // The pry bar is in hand, yet the tap takes the moon and leaves the banner empty: there is
    // neither a refusal nor a message for the find.
    tapAt(488, 306);
    EXPECT_TRUE(has(item::goldenMoon));
    EXPECT_EQ(hintOpen(hint::takeMoon), 0);
    EXPECT_EQ(alphaOf("closeup_endgame1nook_moon"), 1);
    EXPECT_EQ(plays("sfx_tookmoon"), 1);
    EXPECT_EQ(savedSlot(slot::moonTaken), "true");
    step();
    EXPECT_EQ(banner(), "");
    EXPECT_GT(sh->state.busy, 0);
    // One step has already run, so the two waits place the return to the hall shortly after 900 ms
    // and no later than just past 1050 ms.
    stepMs(900);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_endgame1nook");
    stepMs(150);
    EXPECT_EQ(sh->scenarch.currentName(), "endgame1");
    settle();
    // The hall's build opened the inner door.
    EXPECT_TRUE(slotTrue(slot::innerDoorOpened));
    EXPECT_EQ(count(item::goldenMoon), 1);
}

// ---- closeup_endgame2stone1..4 ---------------------------------------------------------------

TEST_F(QzEndgame, EachPlaqueTakesOnlyItsOwnHeartStone) {
    // The wrong stone is the next plaque's own, wrapping from 4 back to 1, so it is an item that
    // fits elsewhere in the chamber.
    const struct {
        const char* closeUp;
        int stone, wrong, slot, message;
    } plaques[] = {
        {"closeup_endgame2stone1", item::mysteriousStone1, item::mysteriousStone2, slot::plaqueStone1Placed, 147},
        {"closeup_endgame2stone2", item::mysteriousStone2, item::mysteriousStone3, slot::plaqueStone2Placed, 148},
        {"closeup_endgame2stone3", item::mysteriousStone3, item::mysteriousStone4, slot::plaqueStone3Placed, 149},
        {"closeup_endgame2stone4", item::mysteriousStone4, item::mysteriousStone1, slot::plaqueStone4Placed, 150},
    };
    for (const auto& p : plaques) {
        SCOPED_TRACE(p.closeUp);
        resetSlots();
        enter(p.closeUp);
        const std::string n = p.closeUp;
        EXPECT_EQ(imagePath(n + "_bg"), "images_qz/" + n + "_bg.jpg");
        EXPECT_EQ(alphaOf(n + "_stone"), 0);
        // The refused stone stays in the inventory and is the right one for the next round, so it
        // must not be given twice. In the last round stone 1, used up in the first, is given
        // again.
        for (int it : {p.stone, p.wrong})
            if (!has(it)) give(it);

        // An empty hand on the hollow gets the line shared by the four plaques, 151. The text
        // below it, tapped next, has a line for each plaque.
        select(0);
        tapAt(488, 264);
        step();
        EXPECT_EQ(banner(), row(151));
        select(p.wrong);
        tapAt(490, 470);  // the plaque's own words, whatever is held
        step();
        EXPECT_EQ(banner(), row(p.message));
        select(p.wrong);
        tapAt(488, 264);
        step();
        // The wrong stone gets a stock refusal, is kept, and leaves the slot unset.
        EXPECT_TRUE(isStock(banner())) << banner();
        EXPECT_TRUE(has(p.wrong));
        EXPECT_FALSE(slotTrue(p.slot));

        select(p.stone);
        // The right stone leaves the inventory, appears in the hollow and is saved on the tap
        // itself; only the return to the chamber is delayed, to between 400 and 550 ms.
        tapAt(488, 264);
        EXPECT_FALSE(has(p.stone));
        EXPECT_EQ(alphaOf(n + "_stone"), 1);
        EXPECT_EQ(savedSlot(p.slot), "true");
        EXPECT_GT(sh->state.busy, 0);
        stepMs(400);
        EXPECT_EQ(sh->scenarch.currentName(), p.closeUp);
        stepMs(150);
        EXPECT_EQ(sh->scenarch.currentName(), "endgame2");
        settle();
    }
    // One sound for each of the four plaques, so the empty hand and the wrong stones made none.
    EXPECT_EQ(plays("sfx_placeheart_floortile"), 4);
}

}  // namespace
