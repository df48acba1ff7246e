// The falls: forkedpath2 with its floating box, the approach with the pry bar, the waterfall and
// its ice, the cave and its drain, the ladder shaft with the stick and the shortcut door.
#include <gtest/gtest.h>

#include <algorithm>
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

// Follows the walk from the forked path through the waterfall and the cave to the ladder shaft.
// Tests choose a season before entering, because the build decides from season and saved slots
// which sprites exist and which areas answer a tap. Slots persist from one entry to the next, and
// several tests use this to compare a scene's first build, which plays an event, with a later one,
// which shows only its result. The particle count tells an absent emitter (-1) from one with no
// live particles (0).
class QzFalls : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_openfloatingbox", "sfx_crackwaterfall1", "sfx_crackwaterfall2", "sfx_dropwaterfall",
                    "sfx_waterfall", "sfx_cavedrip", "sfx_cavedrain", "sfx_stickdrop2", "sfx_openladderdoor"});
        // Neighbours built elsewhere.
        standIns({"rockypath", "vista", "closeup_floatingbox", "closeup_woodposts", "closeup_sunkenchest",
                  "closeup_coins", "outsidebuilding1"});
    }
    int particles() {
        eng::Emitter* e = engine->particles().emitter("WaterfallHitEmitter");
        return e ? static_cast<int>(e->particles().size()) : -1;
    }
};

TEST_F(QzFalls, ExitsLeadWhereTheirGatesAllow) {
    // Each row is a scene with the season and slots that open one exit, the point to tap and the
    // scene it must lead to.
    struct Case {
        const char* scene;
        const char* season;
        Slots slots;
        double x, y;
        const char* target;
    };
    // Where a gate matters, the row plants just the state that opens it: three blows for the way
    // into the cave, solved posts and a drained floor for the cave's ladder and chest, an opened
    // door for the shortcut at either end.
    const std::vector<Case> cases = {
        {"forkedpath2", "aut", {}, 100, 170, "outsidebuilding1"},
        {"forkedpath2", "aut", {}, 810, 120, "waterfall_approach"},
        {"forkedpath2", "aut", {}, 480, 600, "rockypath"},
        {"forkedpath2", "spr", {{slot::spoutPlugged, true}, {slot::floatingBoxUnlocked, true}}, 480, 360,
         "closeup_floatingbox"},
        {"waterfall_approach", "sum", {}, 380, 200, "waterfall"},
        {"waterfall_approach", "sum", {{slot::ladderDoorOpened, true}}, 740, 260, "ladder"},
        {"waterfall_approach", "sum", {}, 480, 600, "forkedpath2"},
        {"waterfall", "win", {{slot::waterfallBlows, 3}}, 800, 200, "cave"},
        {"waterfall", "win", {{slot::waterfallBlows, 3}}, 480, 600, "waterfall_approach"},
        {"waterfall", "aut", {}, 480, 600, "waterfall_approach"},
        {"cave", "aut", {}, 880, 260, "closeup_woodposts"},
        {"cave", "aut", {{slot::woodPostsSolved, true}, {slot::caveDrained, true}}, 540, 360, "ladder"},
        {"cave", "aut", {{slot::woodPostsSolved, true}, {slot::caveDrained, true}}, 700, 500, "closeup_sunkenchest"},
        {"cave", "win", {}, 300, 600, "waterfall"},
        {"ladder", "aut", {}, 510, 200, "closeup_coins"},
        {"ladder", "aut", {{slot::ladderDoorOpened, true}}, 300, 340, "waterfall_approach"},
        {"ladder", "aut", {}, 800, 200, "vista"},
        {"ladder", "aut", {}, 480, 600, "cave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " -> " + c.target);
        enterHolding(c.season, c.scene, c.slots);
        expectLeadsTo(c.x, c.y, c.target);
    }
}

TEST_F(QzFalls, GatedSpotsAndTextSpotsAnswerWithTheirMessages) {
    struct Case {
        const char* scene;
        const char* season;
        Slots slots;
        int held;
        double x, y;
        int message;  // 0: the stock refusal
    };
    // The basin at 480, 360 tries its gates in order. Spout not plugged, or a summer or autumn
    // visit, gives 13 even with the right key in hand; plugged in winter gives 59; plugged in
    // spring gives 35 to an empty hand and a stock refusal to the pry bar.
    const std::vector<Case> cases = {
        {"forkedpath2", "aut", {}, 0, 480, 360, 13},
        {"forkedpath2", "sum", {{slot::spoutPlugged, true}}, item::rustyKey, 480, 360, 13},
        {"forkedpath2", "spr", {}, item::rustyKey, 480, 360, 13},
        {"forkedpath2", "win", {{slot::spoutPlugged, true}}, 0, 480, 360, 59},
        {"forkedpath2", "spr", {{slot::spoutPlugged, true}}, 0, 480, 360, 35},
        {"forkedpath2", "spr", {{slot::spoutPlugged, true}}, item::pryBar, 480, 360, 0},
        {"waterfall_approach", "spr", {{slot::waterfallPryBarTaken, true}}, 0, 740, 380, 55},
        {"waterfall", "aut", {}, 0, 800, 200, 57},
        {"waterfall", "aut", {}, 0, 400, 300, 57},
        {"waterfall", "aut", {}, item::ironHammer, 400, 300, 0},
        {"waterfall", "win", {}, 0, 800, 200, 56},
        {"waterfall", "win", {}, 0, 400, 300, 56},
        {"waterfall", "win", {}, item::pryBar, 400, 300, 0},
        {"cave", "aut", {}, 0, 540, 360, 108},
        {"cave", "spr", {}, 0, 300, 600, 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.season + " message " + std::to_string(c.message));
        // The held item is passed along with the scene, 0 standing for an empty hand.
        enterHolding(c.season, c.scene, c.slots, c.held);
        clearBanner();
        tapAt(c.x, c.y);
        step();
        EXPECT_EQ(sh->scenarch.currentName(), c.scene);
        // The table writes 0 for a stock refusal, but expectMessage takes -1 for it, so the value
        // is translated here.
        expectMessage(c.message ? c.message : -1);
    }
    // No refused tap may have had an effect: the rusty key shown at the wrong time did not unlock
    // the box, and the hammer swung in autumn did not count as a blow.
    EXPECT_FALSE(slotTrue(slot::floatingBoxUnlocked));
    EXPECT_EQ(slotNum(slot::waterfallBlows), 0);
}

TEST_F(QzFalls, EveryLocationRecordsItsCellAndShowsOrHidesTheWeather) {
    // The outdoor flag decides the weather layer: alpha 1 at the three open-air places, 0 in the
    // cave and the shaft. The cell is the number stored as the player's place on the map.
    const struct {
        const char* scene;
        int cell;
        bool outdoor;
    } cases[] = {{"forkedpath2", 24, true}, {"waterfall_approach", 27, true}, {"waterfall", 33, true},
                 {"cave", 38, false},       {"ladder", 42, false}};
    setSeason("win");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        enter(c.scene);
        EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(0), c.cell);
        EXPECT_EQ(weatherAlpha(), c.outdoor ? 1 : 0);
        // The kind of weather is checked only where it is visible.
        if (c.outdoor) {
            EXPECT_EQ(weather().currentWeather().value_or(""), "win");
        }
    }
    // The scene is called waterfall_approach, but its picture files are named waterfallapproach,
    // without the first underscore. Building the path from the scene name would miss them.
    setSeason("spr");
    enter("waterfall_approach");
    EXPECT_EQ(imagePath("waterfall_approach_bg"), "images_qz/waterfallapproach_spr_bg.jpg");
}

TEST_F(QzFalls, TheFloatingBoxRisesOnlyInSpringWithTheSpoutPluggedAndOpensToTheRustyKey) {
    // The spout is plugged in all three seasons, so the season alone must keep the water, the
    // block and the closed box hidden.
    for (const char* season : {"sum", "aut", "win"}) {
        setSeason(season);
        enter("forkedpath2", {{slot::spoutPlugged, true}});
        for (const char* o : {"forkedpath2_water", "forkedpath2_block", "forkedpath2_boxclosed"})
            EXPECT_EQ(alphaOf(o), 0) << season << " " << o;
        // Two seconds without movement show that the bobbing loop was not started either; 340 is
        // the box's resting height.
        stepMs(2000);
        EXPECT_EQ(at("forkedpath2_box").y, 340) << season;
    }

    setSeason("spr");
    enter("forkedpath2", {{slot::spoutPlugged, true}});
    EXPECT_EQ(alphaOf("forkedpath2_water"), 1);
    EXPECT_EQ(alphaOf("forkedpath2_block"), 1);
    EXPECT_EQ(alphaOf("forkedpath2_boxclosed"), 1);
    EXPECT_EQ(alphaOf("forkedpath2_boxstone"), 0);
    // Bobbing: up to 324..328 with a tilt of -3..3, then down to 332..340, cycle after cycle.
    eng::DisplayObject& box = at("forkedpath2_box");
    // The start values make a still box fail: with no rise, top stays at 340 and misses the limit
    // of 328. Smaller y is higher on the stage, so the minimum is the highest point.
    double top = 340, bottom = 0, tilt = 0;
    for (int i = 0; i < 12 * 60; ++i) {
        step();
        top = std::min(top, box.y);
        bottom = std::max(bottom, box.y);
        // The absolute value lets a lean to either side count, so -2.5 is measured as 2.5. The
        // check for more than 0 rules out a box that only moves up and down.
        tilt = std::max(tilt, std::abs(box.rotation));
    }
    EXPECT_GE(top, 324);
    EXPECT_LE(top, 328);
    EXPECT_GE(bottom, 332);
    EXPECT_LE(bottom, 340);
    EXPECT_LE(tilt, 3);
    EXPECT_GT(tilt, 0);

    give(item::rustyKey);
    select(item::rustyKey);
    // One tap with the key does it all: the hint closes, the key is used up, the closed box gives
    // way to the one with the stone, and the slot is saved.
    tapAt(480, 360);
    EXPECT_EQ(hintOpen(hint::openFloatingBox), 0);
    EXPECT_EQ(plays("sfx_openfloatingbox"), 1);
    EXPECT_FALSE(has(item::rustyKey));
    EXPECT_EQ(alphaOf("forkedpath2_boxclosed"), 0);
    EXPECT_EQ(alphaOf("forkedpath2_boxstone"), 1);
    EXPECT_EQ(savedSlot(slot::floatingBoxUnlocked), "true");

    // Emptied: the empty box floats on, and the basin answers nothing.
    enter("forkedpath2", {{slot::floatingBoxEmptied, true}}, false);
    EXPECT_NEAR(at("forkedpath2_box").y, 340, 0.1);
    settle();
    EXPECT_EQ(alphaOf("forkedpath2_boxempty"), 1);
    EXPECT_EQ(alphaOf("forkedpath2_boxstone"), 0);
    clearBanner();
    tapAt(480, 360);
    step();
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(sh->scenarch.currentName(), "forkedpath2");
    // After the stone is gone the box has to keep moving, so it must be away from 340 at this
    // moment.
    stepMs(1500);
    EXPECT_NE(at("forkedpath2_box").y, 340);
    // Its clean-up ends the loop: the cycle under way finishes and no other begins.
    current()->cleanUp();
    // The cycle in progress gets 1600 ms to run out. After that, six more seconds must leave y
    // exactly as it was, which a newly started cycle would break.
    stepMs(1600);
    const double restY = at("forkedpath2_box").y;
    stepMs(6000);
    EXPECT_EQ(at("forkedpath2_box").y, restY);
}

TEST_F(QzFalls, ThePryBarIsTakenOnceAndItsAreaNeverReachesThePassage) {
    enter("waterfall_approach");
    clearBanner();
    // The bar's area and the passage overlap at this point, and the bar must win.
    tapAt(650, 364);  // over the passage's left edge
    step();
    EXPECT_EQ(banner(), row(104));
    EXPECT_TRUE(has(item::pryBar));
    EXPECT_EQ(hintOpen(hint::takePryBar), 0);
    EXPECT_EQ(alphaOf("waterfall_approach_prybar"), 0);
    EXPECT_EQ(savedSlot(slot::waterfallPryBarTaken), "true");
    clearBanner();
    // The bar is now invisible, but its area still swallows the tap until the scene is rebuilt:
    // there is no message from the passage, and no second bar.
    tapAt(650, 364);
    step();
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(count(item::pryBar), 1);

    enter("waterfall_approach");
    // On the next build the bar is not created at all, so the same point finally reaches the
    // passage and gives its line, 55.
    EXPECT_EQ(obj("waterfall_approach_prybar"), nullptr);
    tapAt(650, 364);
    step();
    EXPECT_EQ(banner(), row(55));
}

TEST_F(QzFalls, TheOpenPassageIsDrawnOnlyInSpringAndWinter) {
    for (const char* season : {"spr", "sum", "aut", "win"}) {
        setSeason(season);
        // The door is open in each season, so only the picture varies. The exit does not depend on
        // it: in summer the passage leads to the ladder although nothing is drawn there.
        enter("waterfall_approach", {{slot::ladderDoorOpened, true}});
        const bool drawn = std::string(season) == "spr" || std::string(season) == "win";
        EXPECT_EQ(imagePath("waterfall_approach_passage_open"),
                  drawn ? "images_qz/passage_" + std::string(season) + ".jpg" : "<none>");
    }
    setSeason("spr");
    // Spring would draw the picture, so its absence here comes from the closed door alone.
    enter("waterfall_approach", {{slot::ladderDoorOpened, false}});
    EXPECT_EQ(obj("waterfall_approach_passage_open"), nullptr);
}

TEST_F(QzFalls, TheWaterfallRunsWithItsLoopOutsideWinterAndFreezesInWinter) {
    eng::Audio& au = engine->audio();
    setSeason("sum");
    enter("waterfall");
    EXPECT_NE(obj("waterfall_water"), nullptr);
    EXPECT_EQ(obj("waterfall_ice"), nullptr);
    EXPECT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
    EXPECT_EQ(plays("sfx_waterfall"), 1);
    // Leaving by the bottom strip does not cut the loop at once. It is still playing 500 ms after
    // the tap and has stopped by 1200 ms, so the sound has to outlast part of the scene change.
    tapAt(480, 600);
    stepMs(500);
    EXPECT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
    stepMs(700);
    EXPECT_FALSE(au.isChannelPlaying(qz::kAmbientChannel));

    setSeason("win");
    // The stored blow count selects the picture: whole ice at 0, the first crack at 1, the second
    // in its place at 2, and at 3 neither ice nor cracks are visible.
    const struct {
        int blows;
        double frozen, crack1, crack2;
    } builds[] = {{0, 1, 0, 0}, {1, 1, 1, 0}, {2, 1, 0, 1}, {3, 0, 0, 0}};
    for (const auto& b : builds) {
        SCOPED_TRACE(b.blows);
        enter("waterfall", {{slot::waterfallBlows, b.blows}});
        EXPECT_EQ(obj("waterfall_water"), nullptr);
        EXPECT_EQ(alphaOf("waterfall_frozen"), b.frozen);
        EXPECT_EQ(alphaOf("waterfall_crack1"), b.crack1);
        EXPECT_EQ(alphaOf("waterfall_crack2"), b.crack2);
    }
    // The count is still the one from summer, so none of the four winter builds started the loop.
    EXPECT_EQ(plays("sfx_waterfall"), 1);
}

TEST_F(QzFalls, ThreeHammerBlowsBreakTheIceAndTheHammerGoesOnlyAfterTheUrn) {
    // The urn is the other use for the hammer. While it is whole, the hammer must survive the
    // third blow; once it is broken, the hammer has no work left and goes.
    for (bool urnBroken : {false, true}) {
        SCOPED_TRACE(urnBroken ? "urn broken" : "urn whole");
        setSeason("win");
        // The blow count is set back to 0 because the round before left it at 3.
        enter("waterfall", {{slot::waterfallBlows, 0}, {slot::urnBroken, urnBroken}});
        // The first round leaves the hammer in the inventory, so it is given only when it is
        // missing.
        if (!has(item::ironHammer)) give(item::ironHammer);
        select(item::ironHammer);
        // Play calls pile up over the test, so each round measures its own share: three blows,
        // three sounds.
        const int before = static_cast<int>(audio().callsOf("play").size());

        tapAt(400, 300);
        step();
        EXPECT_EQ(slotNum(slot::waterfallBlows), 1);
        EXPECT_EQ(savedSlot(slot::waterfallBlows), "1");
        EXPECT_EQ(alphaOf("waterfall_crack1"), 1);
        // The hammer stays selected after the first two blows, so the player can strike again
        // without picking it up anew.
        EXPECT_EQ(sh->state.currentInv, qzs().invname(item::ironHammer));
        EXPECT_EQ(particles(), 20);
        // The first blow does not hold the input, which lets the second follow right after it.
        EXPECT_EQ(sh->state.busy, 0);

        tapAt(400, 300);
        EXPECT_EQ(slotNum(slot::waterfallBlows), 2);
        EXPECT_EQ(alphaOf("waterfall_crack1"), 0);
        EXPECT_EQ(alphaOf("waterfall_crack2"), 1);
        EXPECT_EQ(sh->state.currentInv, qzs().invname(item::ironHammer));

        tapAt(400, 300);
        EXPECT_EQ(slotNum(slot::waterfallBlows), 3);
        // The third blow clears the selection in both rounds, even when the hammer itself is kept.
        EXPECT_EQ(sh->state.currentInv, "");
        EXPECT_GT(sh->state.busy, 0);
        EXPECT_EQ(has(item::ironHammer), !urnBroken);
        // The slot already says 3, but the hint closes only once the ice has fallen; the same
        // check after settle() finds it gone.
        EXPECT_EQ(hintOpen(hint::breakFrozenFall), 1);
        EXPECT_EQ(static_cast<int>(audio().callsOf("play").size()) - before, 3);
        settle();
        eng::DisplayObject& ice = at("waterfall_ice");
        EXPECT_EQ(ice.x, -148);
        EXPECT_EQ(ice.y, 828);
        EXPECT_EQ(ice.rotation, -20);
        EXPECT_EQ(hintOpen(hint::breakFrozenFall), 0);
        EXPECT_EQ(current()->x, 0);
        EXPECT_EQ(current()->y, 0);

        // The fall's rectangle is dead now; the rest of the stage leads into the cave.
        select(urnBroken ? 0 : item::ironHammer);
        clearBanner();
        // Tapped with the hammer where it still exists, to show that the broken fall ignores even
        // the item that used to work on it.
        tapAt(400, 300);
        step();
        EXPECT_EQ(banner(), "");
        EXPECT_EQ(sh->scenarch.currentName(), "waterfall");
        tapAt(700, 200);
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), "cave");
        // Opens the hint again for the second round, which expects it open until the ice falls.
        // Hint numbers start at 1 and the list at 0, hence the minus one.
        qzs().removedHints[hint::breakFrozenFall - 1] = 1;
    }
}

TEST_F(QzFalls, TheCaveDrainsOnceAfterThePostsAndIsDryAfterwards) {
    enter("cave");
    EXPECT_NE(obj("cave_floodwater"), nullptr);
    EXPECT_NE(obj("cave_drip"), nullptr);
    // The drip falls at a varying place, so the test waits long enough for at least one and checks
    // only the range of its x, 200 to 640.
    stepMs(7000);
    EXPECT_GE(plays("sfx_cavedrip"), 1);
    const double x = at("cave_drip").x;
    EXPECT_GE(x, 200);
    EXPECT_LE(x, 640);

    // The posts are solved but the cave is not yet drained, so this build plays the draining. The
    // slot is saved at once, and the standing water and the drip are replaced by the moving water
    // from the start.
    enter("cave", {{slot::woodPostsSolved, true}}, false);
    EXPECT_EQ(savedSlot(slot::caveDrained), "true");
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(obj("cave_floodwater"), nullptr);
    EXPECT_EQ(obj("cave_drip"), nullptr);
    EXPECT_EQ(plays("sfx_cavedrain"), 1);
    ASSERT_NE(obj("cave_drainwater"), nullptr);
    // Input is still held at 4600 ms and released by 4900 ms.
    stepMs(4600);
    EXPECT_GT(sh->state.busy, 0);
    stepMs(300);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(at("cave_drainwater").y, 600);
    // The scale is the result of floating-point steps, so it is compared with a tolerance of a few
    // units in the last place.
    EXPECT_DOUBLE_EQ(at("cave_drainwater").xScale, 0.01);

    // With the drained flag saved, the next visit has no water to move, no sound and no wait.
    enter("cave", {}, false);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(obj("cave_drainwater"), nullptr);
    EXPECT_EQ(plays("sfx_cavedrain"), 1);
}

TEST_F(QzFalls, TheSunkenChestKeepsItsTapsFromTheBackStripEvenWhenItNoLongerOpens) {
    // Winter is needed because in spring the cave's back strip answers with a message instead of
    // leading to the waterfall.
    setSeason("win");
    enter("cave", {{slot::woodPostsSolved, true}, {slot::caveDrained, true}, {slot::sunkenChestEmptied, true}});
    // The chest lies over the back strip. Its area must stay in place after it is emptied, or a
    // tap on it would throw the player out of the cave; the same height at x 300 does lead out.
    tapAt(700, 540);
    step();
    EXPECT_EQ(sh->scenarch.currentName(), "cave");
    tapAt(300, 540);
    step();
    EXPECT_EQ(sh->scenarch.currentName(), "waterfall");
}

TEST_F(QzFalls, TheStickLodgesWithBothCoinsDropsAtThePanelAndIsTakenOnce) {
    const Slots coins = {{slot::coinSocket1Filled, true}, {slot::coinSocket2Filled, true}};
    // The stage slot counts 1 for lodged, 2 for dropped and 3 for taken. With both coins in their
    // sockets the entry moves it to 1 and saves it while the stick is still falling.
    enter("ladder", coins, false);
    EXPECT_EQ(savedSlot(slot::stickStage), "1");
    EXPECT_GT(sh->state.busy, 0);
    settle();
    EXPECT_EQ(at("ladder_stick").x, 460);
    EXPECT_EQ(at("ladder_stick").y, 90);
    EXPECT_EQ(current()->x, 0);
    // Lodging is not the drop: that sound belongs to the step from 1 to 2.
    EXPECT_EQ(plays("sfx_stickdrop2"), 0);

    // Lodged, it takes no touch.
    tapAt(460, 70);
    EXPECT_EQ(slotNum(slot::stickStage), 1);
    // The same point opens the coin close-up while the sockets are empty. With both filled it
    // shakes the stick loose instead.
    tapAt(510, 200);
    EXPECT_EQ(slotNum(slot::stickStage), 2);
    EXPECT_EQ(plays("sfx_stickdrop2"), 1);
    settle();
    EXPECT_EQ(at("ladder_stick").x, 500);
    EXPECT_EQ(at("ladder_stick").y, 360);
    EXPECT_EQ(at("ladder_stick").rotation, 15);
    // At stage 2 the panel has nothing left to do, and with both coins in it does not open the
    // close-up either.
    tapAt(510, 200);  // nothing more to drop
    EXPECT_EQ(sh->scenarch.currentName(), "ladder");
    EXPECT_EQ(slotNum(slot::stickStage), 2);

    tapAt(500, 360);
    step();
    EXPECT_EQ(banner(), row(112));
    EXPECT_TRUE(has(item::fishingStick));
    EXPECT_EQ(hintOpen(hint::takeFishingStick), 0);
    EXPECT_EQ(savedSlot(slot::stickStage), "3");
    // At stage 3 neither the stick nor its layer is built.
    enter("ladder");
    EXPECT_EQ(obj("ladder_stick"), nullptr);
    EXPECT_EQ(obj("ladder_sticklayer"), nullptr);

    // Built at stage 2 it is touchable at once.
    enter("ladder", {{slot::stickStage, 2}});
    // The stick taken above is still in the inventory. Without clearing it, the check below would
    // pass even if the tap did nothing.
    qzs().inv.clear();
    tapAt(500, 360);
    EXPECT_TRUE(has(item::fishingStick));
}

TEST_F(QzFalls, TheShortcutDoorOpensOnAnyTapAndTheNextTapGoesThrough) {
    enter("ladder");
    give(item::pryBar);
    select(item::pryBar);
    // The held pry bar plays no part: any tap opens the door, saves it and hides the handle at
    // once, while the sliding takes time.
    tapAt(300, 340);
    EXPECT_EQ(savedSlot(slot::ladderDoorOpened), "true");
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("ladder_doorhandle"), 0);
    EXPECT_EQ(plays("sfx_openladderdoor"), 1);
    stepMs(2600);
    // The hint stays open at 2600 ms and closes by the end of the movement, later than the slot,
    // which was saved on the tap.
    EXPECT_EQ(hintOpen(hint::openShortcutDoor), 1);
    settle();
    EXPECT_EQ(hintOpen(hint::openShortcutDoor), 0);
    EXPECT_EQ(at("ladder_door").x, 100);
    EXPECT_EQ(current()->x, 0);
    // Opening does not also lead through; the passage takes a tap of its own.
    EXPECT_EQ(sh->scenarch.currentName(), "ladder");
    tapAt(300, 340);
    EXPECT_EQ(sh->scenarch.currentName(), "waterfall_approach");
    settle();
    enter("ladder");
    // A door opened earlier is left out of the next build instead of being drawn at its open
    // position.
    EXPECT_EQ(obj("ladder_door"), nullptr);
}

}  // namespace
