// The lion plaza and the urn courtyard of game two, played through the real hit test.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

using namespace qz;

using Slots = std::vector<std::pair<int, shell::Value>>;

// Checks exits, messages and the long timed openings of two scenes, lions and urn. When the slots
// show that a puzzle is solved but its opening has not yet played, building the scene saves the
// opening as done, plays it and holds input until it ends. Tests of those timelines go through
// enterAt, which notes the moment of the build, and then at, which runs to a time counted from
// that moment, so checkpoints must be given in rising order. Slots persist between entries, and
// the tests use this both to show that an opening does not replay and, in loops, as something to
// reset.
class QzLions : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_openground", "sfx_replacetile", "sfx_openfloor", "sfx_breakurn"});
        standIns({"tpath", "endgame1", "rockypath", "deepjungle1", "firepit", "well", "closeup_circuitpuzzle",
                  "closeup_brokenfloor", "closeup_brokenurn"});
    }
    // Enters and runs the clock on to `ms` after the build.
    void enterAt(const std::string& scene, const Slots& slots, double ms) {
        enter(scene, slots, false);
        // By the time enter returns, the clock has moved past the build, so three frame lengths
        // are taken off. Without this the checkpoints would all fall three frames late against the
        // scene's own timeline.
        builtAt_ = engine->now() - 3 * eng::Engine::kFrameMs;
        at(ms);
    }
    // Runs frames until `ms` have passed since the build.
    void at(double ms) { until(builtAt_, ms); }
    // Engine time of the last build made through enterAt. A plain enter does not update it, so at
    // has meaning only after enterAt.
    double builtAt_ = 0;
    // The false locks are written too, so locks turned in an earlier entry are put back when a
    // test moves on to another combination.
    static Slots locks(bool a, bool b, bool c, bool d) {
        return {{slot::lion1Activated, a}, {slot::lion2Activated, b}, {slot::lion3Activated, c}, {slot::lion4Activated, d}};
    }
    static Slots allLocks() { return locks(true, true, true, true); }
};

TEST_F(QzLions, ExitsLeadWhereThePlazaAndCourtyardSayUnderTheirConditions) {
    struct Case {
        const char* scene;
        Slots slots;
        double x, y;
        const char* target;  // "" stays
        const char* effect;
        eng::Vec2 zoom = {};  // the spot's centre for a zoom
    };
    // The opened slot goes with the four locks because the locks alone would make the build start
    // the opening and hold input, and the tap would not get through.
    Slots opened = allLocks();
    opened.push_back({slot::lionPlazaOpened, true});
    // urnFloorBroken marks the floor's opening as already played; with circuitSolved alone the
    // build would start it and hold input.
    const Slots floorOpen = {{slot::urnTilePlaced, true}, {slot::circuitSolved, true}, {slot::urnFloorBroken, true}};
    Slots strapGone = floorOpen;
    strapGone.push_back({slot::strapTaken, true});
    const Case cases[] = {
        {"lions", {}, 480, 640, "tpath", "fade"},
        {"lions", {}, 486, 546, "tpath", "fade"},  // the hidden opening passes the tap to the strip
        {"lions", opened, 486, 546, "endgame1", "slideDown"},
        {"lions", opened, 480, 660, "tpath", "fade"},
        {"lions", {}, 160, 360, "urn", "slideLeft"},
        {"lions", {}, 860, 360, "rockypath", "slideRight"},
        {"lions", {}, 480, 340, "deepjungle1", "fade"},
        {"urn", {}, 100, 170, "firepit", "fade"},
        {"urn", {}, 920, 240, "lions", "slideRight"},
        {"urn", {}, 480, 640, "well", "fade"},
        {"urn", {}, 500, 450, "", ""},  // the floor before the tile: a message
        {"urn", {{slot::urnTilePlaced, true}}, 500, 450, "closeup_circuitpuzzle", "zoomAndFade", {500, 500}},
        {"urn", floorOpen, 500, 450, "closeup_brokenfloor", "zoomAndFade", {500, 500}},
        {"urn", strapGone, 500, 450, "", ""},
        {"urn", {{slot::urnBroken, true}}, 630, 370, "closeup_brokenurn", "zoomAndFade", {600, 340}},
        {"urn", {{slot::urnBroken, true}, {slot::silverLionKeyTaken, true}}, 600, 340, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        // Slots stay set from case to case, so the ones used in the table are cleared first.
        // Otherwise the opened rows would leave the plaza open for the lions rows after them.
        for (int s : {slot::lion1Activated, slot::lion2Activated, slot::lion3Activated, slot::lion4Activated,
                      slot::lionPlazaOpened, slot::urnTilePlaced, slot::circuitSolved, slot::urnFloorBroken,
                      slot::strapTaken, slot::urnBroken, slot::silverLionKeyTaken})
            qzs().gameData[s] = false;
        enter(c.scene, c.slots);
        const Change ch = tapChange(c.x, c.y);
        EXPECT_EQ(ch.to, c.target);
        EXPECT_EQ(ch.effect, c.effect);
        // Only zoom rows carry a centre. The broken urn is tapped at 630,370 but must zoom about
        // 600,340, and a margin of 0.5 is far too small to let the finger's position pass.
        if (ch.effect == "zoomAndFade") {
            // About the spot's centre, not the finger.
            EXPECT_NEAR(ch.zoom.x, c.zoom.x, 0.5);
            EXPECT_NEAR(ch.zoom.y, c.zoom.y, 0.5);
        }
    }
}

TEST_F(QzLions, BothRecordTheirMapCellAndStartTheSeasonsWeather) {
    for (const char* season : {"spr", "win"}) {
        setSeason(season);
        for (auto [scene, cell] : {std::pair{"lions", 17}, std::pair{"urn", 15}}) {
            enter(scene);
            EXPECT_EQ(mapCell(), cell);
            EXPECT_EQ(weather().currentWeather().value_or(""), season);
            EXPECT_EQ(weatherAlpha(), 1);
            EXPECT_EQ(imagePath(std::string(scene) + "_bg"), "images_qz/" + std::string(scene) + "_" + season + "_bg.jpg");
        }
    }
    // The loop ends on the urn in winter, and this check reads that scene. The smashed picture has
    // its seasonal image even though the urn is still whole.
    EXPECT_EQ(imagePath("urn_smashed"), "images_qz/brokenurn_win.jpg");
    enter("lions");
    EXPECT_EQ(imagePath("lions_slab"), "images_qz/lions_win_dropper.png");
}

TEST_F(QzLions, EyesLightForTheTurnedLocksAndEachLionAnswersByItsOwnLock) {
    give(item::ironHammer);
    // No set has all four locks, since that would start the opening and hold the taps below.
    const std::vector<std::vector<bool>> sets = {
        {false, false, false, false}, {true, false, false, false}, {false, true, false, true}, {true, true, true, false}};
    // Tap positions for lions 1 to 4, in the order of their lock slots.
    const double lionX[] = {180, 360, 600, 800};
    for (const auto& lit : sets) {
        enter("lions", locks(lit[0], lit[1], lit[2], lit[3]));
        EXPECT_EQ(sh->state.busy, 0);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(alphaOf("lions_eyes" + std::to_string(i + 1)), lit[static_cast<size_t>(i)] ? 1 : 0);
            // Holding the hammer makes no difference: a lit lion gives row 73 and a dark one row
            // 58, with no stock refusal.
            for (bool holdingHammer : {false, true}) {
                select(holdingHammer ? item::ironHammer : 0);
                clearBanner();
                tapAt(lionX[i], 120);
                EXPECT_EQ(banner(), row(lit[static_cast<size_t>(i)] ? 73 : 58));
            }
            select(0);
        }
        EXPECT_FALSE(slotTrue(slot::lionPlazaOpened));
        EXPECT_EQ(alphaOf("lions_opening"), 0);
    }
    EXPECT_EQ(plays("sfx_openground"), 0);
}

TEST_F(QzLions, AllFourLocksOpenThePlazaOnceHoldingInputFor3900Ms) {
    enterAt("lions", allLocks(), 250);
    // The slot is saved near the start of a show that lasts 3900 ms, so a later build finds the
    // plaza open without depending on the end of the show.
    EXPECT_TRUE(slotTrue(slot::lionPlazaOpened));
    EXPECT_EQ(savedSlot(slot::lionPlazaOpened), "true");
    EXPECT_EQ(plays("sfx_openground"), 1);
    EXPECT_GT(alphaOf("lions_eyes1"), 0);  // lion 1 lighting again
    EXPECT_LT(alphaOf("lions_eyes1"), 1);
    // The eyes start fully lit and dip when their turn comes, so lion 2 still reads 1 here and is
    // below 1 at 450 ms.
    EXPECT_EQ(alphaOf("lions_eyes2"), 1);
    at(450);  // lion 2's turn
    EXPECT_EQ(alphaOf("lions_eyes1"), 1);
    EXPECT_LT(alphaOf("lions_eyes2"), 1);
    at(1520);  // every lion lit again, the shake begun, nothing else yet
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(alphaOf("lions_eyes" + std::to_string(i)), 1);
    // A trace of alpha is allowed because the lasers are just about to come up; by 2000 ms they
    // are half way.
    EXPECT_LT(alphaOf("lions_lasers"), 0.05);
    EXPECT_TRUE(current()->shaking());
    EXPECT_EQ(alphaOf("lions_opening"), 0);
    at(2000);  // shaking, lasers coming up
    EXPECT_NEAR(alphaOf("lions_lasers"), 0.5, 0.05);
    EXPECT_TRUE(current()->shaking());
    at(2950);  // the slab falls from its recess
    EXPECT_EQ(alphaOf("lions_lasers"), 0);
    EXPECT_EQ(alphaOf("lions_opening"), 1);
    EXPECT_EQ(alphaOf("lions_slab"), 1);
    // Full alpha and a y beyond 542 show the slab drawn and already on its way down; it comes to
    // rest at 640.
    EXPECT_GT(obj("lions_slab")->y, 542);
    at(3550);
    EXPECT_EQ(obj("lions_slab")->y, 640);
    EXPECT_EQ(alphaOf("lions_glow1"), 1);
    EXPECT_GT(alphaOf("lions_glow2"), 0);
    at(3850);  // still held
    // One hold is in force. The checks at 3850 and 3950 ms bracket its end, and the tap between
    // them lands where an open plaza would lead to endgame1, so it must be swallowed.
    EXPECT_EQ(sh->state.busy, 1);
    tapAt(486, 546);
    EXPECT_EQ(sh->scenarch.currentName(), "lions");
    at(3950);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_FALSE(current()->shaking());
    // The shake moves the whole scene, so it has to end exactly at the origin or pictures would
    // stay displaced.
    EXPECT_EQ(current()->x, 0);
    EXPECT_EQ(current()->y, 0);
    EXPECT_EQ(alphaOf("lions_glow2"), 0);

    // Later builds show the opening and its glow at once.
    enter("lions", {}, false);
    EXPECT_EQ(alphaOf("lions_opening"), 1);
    EXPECT_EQ(alphaOf("lions_glow1"), 1);
    EXPECT_EQ(alphaOf("lions_slab"), 0);
    settle();
    // Still 1 after the second build, so the opening did not run again.
    EXPECT_EQ(plays("sfx_openground"), 1);
    EXPECT_EQ(current()->busyHolds(), 0);
}

// ---- The urn courtyard ---------------------------------------------------------------------

TEST_F(QzLions, TheFloorTakesOnlyTheStrangeTileAndShowsItAtOnceInAnySeason) {
    give(item::strangeTile);
    give(item::ironHammer);
    enter("urn");
    tapAt(500, 450);
    EXPECT_EQ(banner(), row(78));
    // The hammer has its use on the urn in this same scene, but the floor refuses it and leaves it
    // in the satchel.
    select(item::ironHammer);
    clearBanner();
    tapAt(500, 450);
    EXPECT_TRUE(isStock(banner())) << banner();
    EXPECT_TRUE(has(item::ironHammer));
    EXPECT_FALSE(slotTrue(slot::urnTilePlaced));

    select(item::strangeTile);
    tapAt(500, 450);
    // Placing the tile starts no hold; the checks below find the item spent, the hint retired and
    // the slot saved straight after the tap.
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(hintOpen(hint::placeStrangeTile), 0);
    EXPECT_EQ(plays("sfx_replacetile"), 1);
    EXPECT_FALSE(has(item::strangeTile));
    EXPECT_EQ(sh->state.currentInv, "");
    EXPECT_EQ(alphaOf("urn_tile"), 1);  // autumn, shown all the same
    EXPECT_EQ(savedSlot(slot::urnTilePlaced), "true");
    stepMs(500);
    EXPECT_NEAR(alphaOf("urn_glow"), 0.5, 0.05);  // the pulse starts at once
    EXPECT_EQ(sh->scenarch.currentName(), "urn");
}

TEST_F(QzLions, TheSetTileIsDrawnOnlyInSpringWhileTheGlowBreathesInEverySeason) {
    for (const char* season : {"spr", "sum", "aut", "win"}) {
        SCOPED_TRACE(season);
        setSeason(season);
        enterAt("urn", {{slot::urnTilePlaced, true}}, 1000);
        EXPECT_EQ(alphaOf("urn_tile"), std::string(season) == "spr" ? 1 : 0);
        // Each pass begins on the frame after the last one ended, hence the margin.
        EXPECT_NEAR(alphaOf("urn_glow"), 1, 0.06);
        stepMs(1000);
        EXPECT_NEAR(alphaOf("urn_glow"), 0.5, 0.06);
        stepMs(1000);
        EXPECT_NEAR(alphaOf("urn_glow"), 1, 0.06);
        stepMs(1000);
        EXPECT_NEAR(alphaOf("urn_glow"), 0.5, 0.06);
        EXPECT_EQ(sh->state.busy, 0);
    }
    // cleanUp stops the breathing after the pass under way.
    current()->cleanUp();
    // 2500 ms is longer than one pass, so the pass under way has ended before the first reading. A
    // second later the value must be exactly the same.
    stepMs(2500);
    const double a = alphaOf("urn_glow");
    stepMs(1000);
    EXPECT_EQ(alphaOf("urn_glow"), a);
}

TEST_F(QzLions, TheSolvedCircuitBreaksTheFloorOpenOnceHoldingInputFor5800Ms) {
    const Slots solved = {{slot::urnTilePlaced, true}, {slot::circuitSolved, true}};
    // A solved circuit without urnFloorBroken is the condition that makes the build itself start
    // the break; no tap is needed.
    enterAt("urn", solved, 1000);
    EXPECT_EQ(savedSlot(slot::urnFloorBroken), "true");
    EXPECT_EQ(plays("sfx_openfloor"), 1);
    EXPECT_TRUE(current()->shaking());
    // A breathing glow would stand at 1 after 1000 ms, so a value near 0.5 tells the slower swell
    // from the pulse.
    EXPECT_NEAR(alphaOf("urn_glow"), 0.5, 0.02);  // swelling, not breathing
    EXPECT_EQ(alphaOf("urn_brokenfloor"), 0);
    at(2050);
    EXPECT_FALSE(current()->shaking());
    EXPECT_EQ(current()->x, 0);
    EXPECT_EQ(current()->y, 0);
    EXPECT_EQ(alphaOf("urn_glow"), 0);
    EXPECT_EQ(alphaOf("urn_brokenfloor"), 1);  // autumn, shown all the same
    EXPECT_EQ(alphaOf("urn_sparkles"), 1);
    EXPECT_GT(alphaOf("urn_flash"), 0.9);
    // The flash has gone two seconds after the floor opens, while the sparkles fade late: above
    // 0.8 here and 0 once the hold ends.
    at(4050);
    EXPECT_EQ(alphaOf("urn_flash"), 0);
    EXPECT_GT(alphaOf("urn_sparkles"), 0.8);
    at(5750);
    EXPECT_EQ(sh->state.busy, 1);
    at(5850);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("urn_sparkles"), 0);

    for (const char* season : {"aut", "spr"}) {
        setSeason(season);
        // No slots are passed because the broken floor is remembered from the first entry. Drawn
        // in autumn during the break, it now appears only in spring.
        enter("urn", {}, false);
        EXPECT_EQ(alphaOf("urn_brokenfloor"), std::string(season) == "spr" ? 1 : 0);
        settle();
        stepMs(500);
        EXPECT_EQ(alphaOf("urn_glow"), 0);  // no pulse once the circuit is solved
    }
    EXPECT_EQ(plays("sfx_openfloor"), 1);
}

TEST_F(QzLions, TheHammerSmashesTheUrnAndLeavesOnlyWhenTheFrozenFallIsDown) {
    give(item::strangeTile);
    // With 3 blows the frozen fall is down and the hammer has no work left, so this use takes it
    // away; after 0 or 2 blows it stays in the satchel.
    for (double blows : {0.0, 2.0, 3.0}) {
        SCOPED_TRACE(blows);
        // Each round needs a whole urn and an open hint again, since both outlive the scene entry.
        qzs().gameData[slot::urnBroken] = false;
        qzs().removedHints[hint::breakUrn - 1] = 1;
        if (!has(item::ironHammer)) give(item::ironHammer);
        enter("urn", {{slot::waterfallBlows, blows}});
        clearBanner();
        tapAt(600, 340);
        EXPECT_EQ(banner(), row(103));
        select(item::strangeTile);
        clearBanner();
        tapAt(600, 340);
        EXPECT_TRUE(isStock(banner())) << banner();

        select(item::ironHammer);
        // The tap is 40 off the urn's centre on both axes, yet the zoom must still be about
        // 600,340.
        const Change ch = tapChange(560, 380);
        EXPECT_EQ(ch.to, "closeup_brokenurn");
        EXPECT_EQ(ch.effect, "zoomAndFade");
        EXPECT_NEAR(ch.zoom.x, 600, 0.5);
        EXPECT_NEAR(ch.zoom.y, 340, 0.5);
        EXPECT_EQ(savedSlot(slot::urnBroken), "true");
        EXPECT_EQ(hintOpen(hint::breakUrn), 0);
        EXPECT_EQ(has(item::ironHammer), blows != 3);
        // The selection is cleared even in the rounds where the hammer itself is kept.
        EXPECT_EQ(sh->state.currentInv, "");
    }
    EXPECT_EQ(plays("sfx_breakurn"), 3);
    enter("urn");
    EXPECT_EQ(alphaOf("urn_smashed"), 1);
}

}  // namespace
