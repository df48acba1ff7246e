// The cliff top and foot, the rock face, the gorge at the windmill and the altar room, played
// through the real hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/audio.h"
#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

using namespace qz;
using Slots = std::vector<std::pair<int, shell::Value>>;

// The tests here share one course: restart in a season, enter a scene with chosen slots set, tap
// stage points, let the shell settle, then read back scene, slots, satchel, hints and sounds.
// Expectations sit mostly in tables, so a new rule is usually one more row.
class QzCliffs : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        // GoogleTest calls just this override, so the base fixture's own preparation has to be run
        // explicitly, and first.
        QzSceneTest::SetUp();
        // The tests below compare play counts of these sounds.
        knowSounds({"sfx_climbrope", "sfx_attachrope", "sfx_prycliffnook", "sfx_placebridgelever",
                    "sfx_raisebridge", "sfx_fire"});
        // The exits tested below lead to these scenes, but their content plays no part here:
        // arriving under the right name is enough.
        standIns({"deepjungle2", "winterstatue", "closeup_cliffnook", "closeup_gridpuzzle", "closeup_altar",
                  "closeup_altaropen", "qz_closeup_easteregg"});
    }
};

// Each row enters one scene, taps one point and names where that must lead. Several rows tap the
// same point under different slots, so the state alone decides: 460,380 in building3 opens one
// close-up, the other, or nothing.
TEST_F(QzCliffs, ExitsLeadWhereTheirStateAllows) {
    struct Case {
        const char* scene;
        const char* season;
        Slots slots;
        double x, y;
        const char* target;  // "" : stays
        // Empty when the tap must start no scene change.
        const char* effect;
        // An empty sound means the row makes no check on sounds, not that silence is required.
        const char* sound;
    };
    // The trowel's slot is filled with a number here instead of true. The rows that use it require
    // 3 to count as taken: with the altar tile taken too, the opened altar no longer leads
    // anywhere.
    const shell::Value trowel(3);
    // An exit closes once there is nothing left behind it. The altar needs both its trowel and its
    // tile gone, so the rows with just one of them taken still zoom in. The rope leads down when
    // tied, except in winter, while the way up from the foot is open in winter too.
    const Case cases[] = {
        {"cliff_top", "aut", {}, 480, 600, "deepjungle2", "fade", ""},
        {"cliff_top", "aut", {}, 420, 280, "", "", ""},
        {"cliff_top", "spr", {{slot::cliffRopeTied, true}}, 420, 280, "cliff_bottom", "slideDown", "sfx_climbrope"},
        {"cliff_top", "win", {{slot::cliffRopeTied, true}}, 420, 280, "", "", ""},
        {"cliff_bottom", "win", {}, 780, 250, "cliff_top", "slideUp", "sfx_climbrope"},
        {"cliff_bottom", "aut", {}, 480, 600, "", "", ""},  // no way back along the bottom
        {"cliff_bottom", "aut", {{slot::cliffBricksPried, true}}, 440, 260, "closeup_cliffnook", "zoomAndFade", ""},
        {"cliff_bottom", "aut", {{slot::cliffBricksPried, true}, {slot::copperLionKeyTaken, true}}, 440, 260, "", "",
         ""},
        {"rockface", "aut", {}, 140, 300, "winterstatue", "fade", ""},
        {"rockface", "aut", {}, 510, 200, "windmill", "fade", ""},
        {"rockface", "aut", {}, 480, 600, "deepjungle2", "fade", ""},
        {"rockface", "aut", {{slot::gridPuzzleSolved, true}}, 800, 320, "closeup_gridpuzzle", "zoomAndFade", ""},
        {"rockface", "aut", {{slot::gridPuzzleSolved, true}, {slot::hammerTaken, true}}, 800, 320, "", "", ""},
        {"windmill", "aut", {}, 480, 320, "", "", ""},
        {"windmill", "aut", {{slot::bridgeLeverFitted, true}, {slot::bridgeRaised, true}}, 480, 320, "building3",
         "fade", ""},
        {"windmill", "win", {}, 480, 600, "rockface", "fade", ""},
        {"building3", "aut", {}, 480, 600, "windmill", "fade", ""},
        {"building3", "aut", {}, 270, 450, "qz_closeup_easteregg", "fade", ""},
        {"building3", "aut", {}, 460, 380, "closeup_altar", "zoomAndFade", ""},
        {"building3", "aut", {{slot::altarOpened, true}}, 460, 380, "closeup_altaropen", "zoomAndFade", ""},
        {"building3", "aut", {{slot::altarOpened, true}, {slot::trowelTaken, trowel}}, 460, 380, "closeup_altaropen",
         "zoomAndFade", ""},
        {"building3", "aut", {{slot::altarOpened, true}, {slot::altarTileTaken, true}}, 460, 380,
         "closeup_altaropen", "zoomAndFade", ""},
        {"building3", "aut", {{slot::altarOpened, true}, {slot::trowelTaken, trowel}, {slot::altarTileTaken, true}},
         460, 380, "", "", ""},
        // The last flower burnt but the opening never seen: the altar leads on to it.
        {"building3", "aut", {{slot::altarFireStage, 5}, {slot::altarComplete, true}}, 460, 380,
         "closeup_altaropen", "zoomAndFade", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.season + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        // Each row starts over, so slots set for the row before cannot open or close an exit in
        // this one.
        restart(c.season);
        enter(c.scene, c.slots);
        // The play count keeps running, so the test compares differences. It is read after
        // entering, which keeps sounds made by the scene's own start out of the sum. An empty
        // string begins with the terminating zero, so *c.sound is false for it.
        const int before = *c.sound ? plays(c.sound) : 0;
        tapAt(c.x, c.y);
        // Read straight after the tap, before settle() runs the scene change to its end.
        EXPECT_EQ(effectOf(), c.effect);
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), *c.target ? c.target : c.scene);
        if (*c.sound) {
            EXPECT_EQ(plays(c.sound), before + 1);
        }
    }
}

// Entering a scene stores its cell number as the current map location. All rows run in winter, so
// four backgrounds carry the season in their path, while building3 has one picture without it.
TEST_F(QzCliffs, EachSceneRecordsItsCellAndItsWeather) {
    struct Case {
        const char* scene;
        int cell;
        const char* background;  // for winter
    };
    const Case cases[] = {
        {"cliff_top", 35, "images_qz/clifftop_win_bg.jpg"},
        {"cliff_bottom", 29, "images_qz/cliffbottom_win_bg.jpg"},
        {"rockface", 36, "images_qz/rockface_win_bg.jpg"},
        {"windmill", 41, "images_qz/windmill_win_bg.jpg"},
        {"building3", 43, "images_qz/building3_bg.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        restart("win");
        enter(c.scene);
        // The fallback 0 matches no row, so a slot that holds no number fails the check.
        EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(0), c.cell);
        EXPECT_EQ(imagePath(std::string(c.scene) + "_bg"), c.background);
        EXPECT_EQ(weather().currentWeather().value_or(""), "win");
        // Inside building3 the weather is still winter, but its layer is fully transparent.
        EXPECT_EQ(weatherAlpha(), std::string(c.scene) == "building3" ? 0 : 1);
    }
}

// ---- The cliff top -----------------------------------------------------------------------

TEST_F(QzCliffs, TheRingTiesAndReleasesTheRopeOutsideWinter) {
    struct Case {
        const char* season;
        bool tied;
        // An item number, or 0 for an empty hand.
        int held;
        int message;  // -1: stock refusal, 0: none
        bool tiedAfter;
        const char* sound;
    };
    // An empty hand releases a tied rope and the rope in hand ties it. Winter blocks both, each
    // with its own message: 23 for releasing, 32 for tying. Any other item gets the stock refusal
    // and leaves the rope as it was, tied or not.
    const Case cases[] = {
        {"aut", false, 0, 31, false, ""},
        {"win", false, 0, 31, false, ""},
        {"win", true, 0, 23, true, ""},
        {"sum", true, 0, 0, false, "sfx_takeitem"},
        {"win", false, item::rope, 32, false, ""},
        {"spr", false, item::rope, 0, true, "sfx_attachrope"},
        {"aut", false, item::flints, -1, false, ""},
        {"aut", true, item::flints, -1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.season) + (c.tied ? " tied" : " untied") + " holding " + std::to_string(c.held));
        restart(c.season);
        if (c.held) give(c.held);
        enter("cliff_top", {{slot::cliffRopeTied, c.tied}});
        EXPECT_EQ(alphaOf("cliff_top_rope"), c.tied ? 1 : 0);
        EXPECT_EQ(imagePath("cliff_top_rope"), std::string("images_qz/cliffrope_") + c.season + ".png");
        select(c.held);
        const int before = *c.sound ? plays(c.sound) : 0;
        tapAt(780, 200);
        settle();
        expectMessage(c.message);
        EXPECT_EQ(slotTrue(slot::cliffRopeTied), c.tiedAfter);
        // The file is looked at just in rows where the tap changed the slot, since a refused tap
        // has nothing to store.
        if (c.tied != c.tiedAfter) {
            EXPECT_EQ(savedSlot(slot::cliffRopeTied), c.tiedAfter ? "true" : "false");
        }
        EXPECT_EQ(alphaOf("cliff_top_rope"), c.tiedAfter ? 1 : 0);
        if (*c.sound) {
            EXPECT_EQ(plays(c.sound), before + 1);
        }
        // The rope is in the satchel exactly when it hangs nowhere.
        if (c.held == item::rope || c.tied != c.tiedAfter) {
            // The other rows are left out because the rope may never have been handed out. In the
            // first row it is neither tied nor given, so the satchel holds 0 where this rule would
            // ask for 1.
            EXPECT_EQ(count(item::rope), c.tiedAfter ? 0 : 1);
        }
        // The hint retires on the change from untied to tied. Rows that begin tied got there
        // through the slot alone, so their hint is still open.
        EXPECT_EQ(hintOpen(hint::tieCliffRope), !c.tied && c.tiedAfter ? 0 : 1);
    }
}

// The rope comes loose in both rounds; what differs is whether its hint row retires. Retiring it
// early would drop the hint while the rope is still needed to fetch the key.
TEST_F(QzCliffs, TakingTheRopeBackCountsOnlyOnceTheKeyBelowIsTaken) {
    for (const bool keyTaken : {false, true}) {
        SCOPED_TRACE(keyTaken ? "key taken" : "key still there");
        restart("aut");
        // Hint numbers start at 1 and the array at 0, hence the -1; a 0 in the array marks the row
        // as retired. The key's own slot stays unset, so the outcome hangs on the hint row.
        if (keyTaken) qzs().removedHints[hint::takeCopperLionKey - 1] = 0;
        enter("cliff_top", {{slot::cliffRopeTied, true}});
        tapAt(780, 200);
        settle();
        EXPECT_FALSE(slotTrue(slot::cliffRopeTied));
        EXPECT_EQ(hintOpen(hint::takeCliffRopeBack), keyTaken ? 0 : 1);
    }
}

TEST_F(QzCliffs, TheMistDriftsWrapsWithinItsBandAndStopsWhenTheSceneIsLeft) {
    struct Case {
        const char* scene;
        // The lowest and highest y that each mist image may take after a wrap, both ends included.
        int lowA, highA, lowB, highB;
    };
    const Case cases[] = {{"cliff_top", 360, 400, 380, 420}, {"windmill", 460, 500, 460, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        restart("aut");
        enter(c.scene);
        eng::DisplayObject* a = obj(std::string(c.scene) + "_mistA");
        eng::DisplayObject* b = obj(std::string(c.scene) + "_mistB");
        ASSERT_TRUE(a && b);
        // On the cliff top the mist has its own group; at the windmill it sits inside the bridge's
        // group.
        EXPECT_EQ(a->parent()->name, std::string(c.scene) == "cliff_top" ? "cliff_top_mist" : "windmill_bridge");
        const double ax = a->x, bx = b->x, ay = a->y;
        step(10);
        // Over ten frames image A moves 2 points and B moves 1, so the starting speeds are 0.2 and
        // 0.1 per frame. The height stays fixed until a wrap.
        EXPECT_NEAR(a->x - ax, 2.0, 1e-6);
        EXPECT_NEAR(b->x - bx, 1.0, 1e-6);
        EXPECT_EQ(a->y, ay);

        // A wrap may pick any height in the band and any permitted speed, so it is repeated 20
        // times to test the ranges instead of one lucky value.
        for (int wrap = 0; wrap < 20; ++wrap) {
            // Placed so that one frame is enough: even the slowest speed, 0.1, carries the image
            // from 1279.95 to 1280.05, past 1280.
            a->x = 1279.95;
            b->x = 1279.95;
            step();
            EXPECT_EQ(a->x, -480);
            EXPECT_EQ(b->x, -480);
            EXPECT_TRUE(a->y >= c.lowA && a->y <= c.highA && a->y == static_cast<int>(a->y)) << a->y;
            EXPECT_TRUE(b->y >= c.lowB && b->y <= c.highB) << b->y;
            step();
            // The image stood at exactly -480 a frame ago, so its distance from there is the new
            // speed per frame.
            const double speed = a->x + 480;
            // The speed must be a whole number of tenths from 0.1 to 0.5: 0.3 gives 3 and passes,
            // 0.35 gives 3.5 and fails. The small tolerances absorb floating-point error from
            // adding to -480.
            EXPECT_TRUE(std::abs(speed * 10 - std::round(speed * 10)) < 1e-6 && speed >= 0.1 - 1e-9 &&
                        speed <= 0.5 + 1e-9)
                << speed;
        }

        tapAt(480, 600);  // leave: the old scene drifts no more while it fades out
        // At the permitted speeds, ten more frames of drift would show as 1 to 5 points. The image
        // is read before settle(), while the scene it belongs to is still fading.
        const double left = a->x;
        step(10);
        EXPECT_EQ(a->x, left);
        settle();
    }
}

// ---- The cliff foot ----------------------------------------------------------------------

TEST_F(QzCliffs, TheFootDrawsTileKeyBricksAndRubbleFromTheirSlots) {
    struct Case {
        Slots slots;
        double tile, key, bricks, rubble;
    };
    // Bricks and rubble are two sides of one slot, so exactly one of them shows. Tile and key each
    // follow their own slot, and the key is drawn even while the bricks are in place.
    const Case cases[] = {
        {{}, 1, 1, 1, 0},
        {{{slot::cliffBricksPried, true}}, 1, 1, 0, 1},
        {{{slot::cliffBricksPried, true}, {slot::copperLionKeyTaken, true}, {slot::cliffTileTaken, true}}, 0, 0, 0,
         1},
    };
    for (const Case& c : cases) {
        restart();
        enter("cliff_bottom", c.slots);
        EXPECT_EQ(alphaOf("cliff_bottom_tile"), c.tile);
        EXPECT_EQ(alphaOf("cliff_bottom_key"), c.key);
        EXPECT_EQ(alphaOf("cliff_bottom_bricks"), c.bricks);
        EXPECT_EQ(alphaOf("cliff_bottom_rubble"), c.rubble);
    }
}

TEST_F(QzCliffs, ThePryBarLoosensTheBricksAndStaysUnlessItsLastUse) {
    struct Case {
        int held;
        Slots slots;
        int message;
        // keeps is checked only in rows where the bricks were pried.
        bool pried, keeps;
    };
    // The pry bar has three jobs: the island chest, the jungle slab and these bricks. With just
    // the chest done it stays in the satchel; with chest and slab both done this is its last use
    // and it goes.
    const Case cases[] = {
        {0, {}, 42, false, false},
        {item::flints, {}, -1, false, false},
        {item::pryBar, {{slot::islandChestPried, true}}, 0, true, true},
        {item::pryBar, {{slot::islandChestPried, true}, {slot::jungleSlabPried, true}}, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("holding " + std::to_string(c.held) + " with " + std::to_string(c.slots.size()) + " slots");
        restart("win");
        if (c.held) give(c.held);
        enter("cliff_bottom", c.slots);
        select(c.held);
        const int sounds = plays("sfx_prycliffnook");
        tapAt(440, 260);
        settle();
        expectMessage(c.message);
        EXPECT_EQ(slotTrue(slot::cliffBricksPried), c.pried);
        EXPECT_EQ(alphaOf("cliff_bottom_bricks"), c.pried ? 0 : 1);
        EXPECT_EQ(alphaOf("cliff_bottom_rubble"), c.pried ? 1 : 0);
        EXPECT_EQ(plays("sfx_prycliffnook"), sounds + (c.pried ? 1 : 0));
        EXPECT_EQ(hintOpen(hint::pryCliffBricks), c.pried ? 0 : 1);
        // The same point leads into the nook once the bricks are gone, so the prying tap must not
        // also count as that exit.
        EXPECT_EQ(sh->scenarch.currentName(), "cliff_bottom");
        if (c.pried) {
            EXPECT_EQ(savedSlot(slot::cliffBricksPried), "true");
            EXPECT_EQ(has(item::pryBar), c.keeps);
            // The selected item is kept by name, and the selection must be emptied when the item
            // leaves the satchel.
            EXPECT_EQ(sh->state.currentInv, c.keeps ? qzs().invname(item::pryBar) : "");
        }
    }
}

TEST_F(QzCliffs, BrokenTileTwoIsPickedUpOnce) {
    restart();
    enter("cliff_bottom");
    tapAt(220, 390);
    settle();
    EXPECT_EQ(banner(), row(130));
    EXPECT_EQ(alphaOf("cliff_bottom_tile"), 0);
    EXPECT_EQ(savedSlot(slot::cliffTileTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeCliffTile), 0);
    EXPECT_EQ(count(item::brokenTile2), 1);
    // Without this the first pick-up's text would still stand and the check for an empty banner
    // would fail.
    clearBanner();
    tapAt(220, 390);
    settle();
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(count(item::brokenTile2), 1);
}

// ---- The gorge ---------------------------------------------------------------------------

TEST_F(QzCliffs, TheGorgeDrawsBridgeLeverCapsAndFlowerByStateAndSeason) {
    // The y of pieces 1 to 6 with the bridge up and down. A larger y is lower on screen: pieces 1
    // and 2 rest 400 points below their raised place, piece 3 598, and pieces 4 to 6 600.
    const double raisedY[] = {436, 458, 362, 312, 354, 354}, loweredY[] = {836, 858, 960, 912, 954, 954};
    struct Case {
        const char* season;
        Slots slots;
        // The lever's position is compared only when the lever is visible.
        double leverAlpha, leverX, leverY;
        bool raised;
        eng::Color tint;
        // Compared directly with alphaOf, so a season without caps expects -1, while winter with
        // the bridge down expects caps that exist but are transparent.
        double caps;     // -1: no caps this season
        double flower;   // alpha
    };
    const Slots fitted = {{slot::bridgeLeverFitted, true}};
    const Slots raised = {{slot::bridgeLeverFitted, true}, {slot::bridgeRaised, true}};
    const Case cases[] = {
        {"spr", {}, 0, 884, 420, false, {1, 1, 1, 1}, -1, 0},
        {"sum", fitted, 1, 884, 420, false, {1, 0.87, 0.62, 1}, -1, 1},
        {"sum", {{slot::summerFlowerTaken, true}}, 0, 884, 420, false, {1, 0.87, 0.62, 1}, -1, 0},
        {"aut", raised, 1, 892, 344, true, {1, 0.8, 0.6, 1}, -1, 0},
        {"win", fitted, 1, 884, 420, false, {0.6, 0.8, 1, 1}, 0, 0},
        {"win", raised, 1, 892, 344, true, {0.6, 0.8, 1, 1}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.season) + " with " + std::to_string(c.slots.size()) + " slots");
        restart(c.season);
        enter("windmill", c.slots);
        eng::DisplayObject* lever = obj("windmill_lever");
        EXPECT_EQ(lever->alpha, c.leverAlpha);
        if (c.leverAlpha > 0) {
            EXPECT_EQ(lever->x, c.leverX);
            EXPECT_EQ(lever->y, c.leverY);
        }
        for (int p = 1; p <= 6; ++p) {
            eng::DisplayObject* piece = obj("windmill_piece" + std::to_string(p));
            // The brackets choose the array first and the index follows: piece 1 of a lowered
            // bridge reads loweredY[0], which is 836.
            EXPECT_EQ(piece->y, (c.raised ? raisedY : loweredY)[p - 1]) << p;
            EXPECT_EQ(piece->fill.r, c.tint.r);
            EXPECT_EQ(piece->fill.g, c.tint.g);
            EXPECT_EQ(piece->fill.b, c.tint.b);
        }
        EXPECT_EQ(alphaOf("windmill_snow"), c.caps);
        EXPECT_EQ(alphaOf("windmill_snow2"), c.caps);
        EXPECT_EQ(alphaOf("windmill_flower"), c.flower);
        // The flower takes touches exactly when it can be seen, unlike the broom in the altar
        // room.
        EXPECT_EQ(obj("windmill_flower")->isHitTestable, c.flower == 1);
    }
}

// Two taps on one socket: the first needs the wooden lever in hand, the second works with whatever
// is held. The times further down bracket each stage of the rising bridge from both sides.
TEST_F(QzCliffs, TheLeverIsFittedThenPulledWithAnythingInHand) {
    restart("win");
    give(item::woodenLever);
    give(item::flints);
    enter("windmill");
    const struct {
        int held, message;
    } refusals[] = {{0, 93}, {item::flints, -1}};
    for (const auto& r : refusals) {
        select(r.held);
        tapAt(900, 388);
        expectMessage(r.message);
        // Cleared so that the next refusal is judged by its own message.
        clearBanner();
    }
    EXPECT_FALSE(slotTrue(slot::bridgeLeverFitted));

    // Opened on purpose, so that finding it closed afterwards proves that fitting the lever closes
    // it.
    hud().satchel().raiseInventory();
    settle();
    select(item::woodenLever);
    tapAt(900, 388);
    settle();
    EXPECT_EQ(plays("sfx_placebridgelever"), 1);
    EXPECT_FALSE(has(item::woodenLever));
    EXPECT_FALSE(hud().satchel().isOpen());
    EXPECT_EQ(alphaOf("windmill_lever"), 1);
    EXPECT_EQ(obj("windmill_lever")->x, 884);
    EXPECT_EQ(obj("windmill_lever")->y, 420);
    EXPECT_EQ(savedSlot(slot::bridgeLeverFitted), "true");
    EXPECT_FALSE(slotTrue(slot::bridgeRaised));
    EXPECT_EQ(banner(), "");

    // The flints were refused at this socket before the lever was fitted; now they must not get in
    // the way.
    select(item::flints);
    tapAt(900, 388);
    // All the times below count from the pull, so they do not add up errors from one wait to the
    // next.
    const double t0 = engine->now();
    qz::QzFrame* s = current();
    // The raised state is on file at once, before any piece moves, whereas the hint waits for the
    // end of the sequence.
    EXPECT_EQ(savedSlot(slot::bridgeRaised), "true");
    EXPECT_EQ(plays("sfx_raisebridge"), 1);
    EXPECT_GT(sh->state.busy, 0);
    // A pose on the way: the lever goes from 884,420 through 886,400 to 892,344.
    until(t0, 250);
    EXPECT_EQ(obj("windmill_lever")->x, 886);
    EXPECT_EQ(obj("windmill_lever")->y, 400);
    // The lever has reached its end but the bridge still lies low and still; the shake must begin
    // within the next 100 ms.
    until(t0, 1550);
    EXPECT_FALSE(s->shaking());
    EXPECT_EQ(obj("windmill_lever")->y, 344);
    EXPECT_EQ(obj("windmill_piece1")->y, 836);
    until(t0, 1650);
    EXPECT_TRUE(s->shaking());
    until(t0, 2850);  // the first piece is up
    EXPECT_EQ(obj("windmill_piece1")->y, 436);
    // Piece 6 is still below its final height, so the pieces do not all arrive together.
    EXPECT_GT(obj("windmill_piece6")->y, 354);
    tapAt(480, 600);  // held: no way back while the bridge rises
    // Input is still held at 3950 ms and free at 4050 ms, which pins the end of the sequence, and
    // the retiring of the hint, to that gap.
    until(t0, 3950);
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(hintOpen(hint::raiseBridge), 1);
    until(t0, 4050);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(sh->scenarch.currentName(), "windmill");
    EXPECT_EQ(hintOpen(hint::raiseBridge), 0);
    EXPECT_FALSE(s->shaking());
    // The shake moves the whole scene frame, so it has to end exactly at the origin or the scene
    // would stay shifted.
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->y, 0);
    EXPECT_EQ(obj("windmill_piece6")->y, 354);
    // The snow caps fade in only after the pieces are up: not yet full at 4050 ms, full by 4250
    // ms.
    EXPECT_LT(alphaOf("windmill_snow"), 1);
    until(t0, 4250);
    EXPECT_EQ(alphaOf("windmill_snow"), 1);
    EXPECT_EQ(alphaOf("windmill_snow2"), 1);

    // Up for good: the socket does nothing more.
    tapAt(900, 388);
    settle();
    EXPECT_EQ(plays("sfx_raisebridge"), 1);
    EXPECT_EQ(sh->state.busy, 0);
}

// In autumn the same point must give nothing and leave the slot unset, so the summer half shows
// that the season makes the difference.
TEST_F(QzCliffs, TheOrangeFlowerIsTakenOnlyInSummer) {
    restart("aut");
    enter("windmill");
    tapAt(34, 346);
    settle();
    EXPECT_EQ(banner(), "");
    EXPECT_FALSE(slotTrue(slot::summerFlowerTaken));

    restart("sum");
    enter("windmill");
    tapAt(34, 346);
    settle();
    EXPECT_EQ(banner(), row(140));
    EXPECT_EQ(alphaOf("windmill_flower"), 0);
    EXPECT_EQ(savedSlot(slot::summerFlowerTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeOrangeFlower), 0);
    EXPECT_EQ(count(item::orangeFlower), 1);
    EXPECT_FALSE(obj("windmill_flower")->isHitTestable);
}

// ---- The altar room ----------------------------------------------------------------------

TEST_F(QzCliffs, TheAltarRoomDrawsPanelBroomAndTheFlameOfItsStage) {
    struct Case {
        int stage;
        const char* sequence;  // "" : no flame, no fire
    };
    // Stages 1 and 3 share a sequence, so the colour alone does not tell the stage. Stage 5 is
    // also the one row entered with the altar opened, which is why the panel shows there.
    const Case cases[] = {{0, ""}, {1, "normal"}, {2, "green"}, {3, "normal"}, {4, "blue"}, {5, "purple"}};
    eng::Audio& au = engine->audio();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        restart();
        // Silenced first, so that what plays on this channel afterwards was started by this entry
        // and not left over from the row before.
        au.stop(kAmbientChannel);
        // Taken before entering, because the fire starts with the scene itself and not with a tap.
        const int fires = plays("sfx_fire");
        enter("building3", {{slot::altarFireStage, c.stage}, {slot::altarOpened, c.stage == 5}});
        auto* flame = dynamic_cast<eng::Sprite*>(obj("building3_flame"));
        ASSERT_NE(flame, nullptr);
        // The flame exists at stage 0 too, merely transparent, so its size and place are checked
        // in every row.
        EXPECT_EQ(flame->xScale, 0.4);
        EXPECT_EQ(flame->yScale, 0.4);
        EXPECT_EQ(flame->x, 464);
        EXPECT_EQ(flame->y, 314);
        EXPECT_EQ(flame->anchorY, 1);
        EXPECT_EQ(flame->blendMode, eng::BlendMode::Add);
        EXPECT_EQ(alphaOf("building3_panel"), c.stage == 5 ? 1 : 0);
        if (*c.sequence) {
            EXPECT_EQ(flame->alpha, 1);
            EXPECT_EQ(flame->sequence(), c.sequence);
            EXPECT_TRUE(flame->isPlaying());
            EXPECT_EQ(plays("sfx_fire"), fires + 1);
            EXPECT_TRUE(au.isChannelPlaying(kAmbientChannel));
        } else {
            EXPECT_EQ(flame->alpha, 0);
            EXPECT_EQ(plays("sfx_fire"), fires);
            EXPECT_FALSE(au.isChannelPlaying(kAmbientChannel));
        }
    }
}

TEST_F(QzCliffs, TheFireBurnsOnIntoTheAltarsCloseUpsAndFadesOnTheWayBack) {
    eng::Audio& au = engine->audio();
    restart();
    enter("building3", {{slot::altarFireStage, 2}});
    tapAt(460, 380);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_altar");
    // Going into the close-up must not cut the fire's sound.
    EXPECT_TRUE(au.isChannelPlaying(kAmbientChannel));

    enter("building3", {{slot::altarFireStage, 2}});
    tapAt(480, 600);
    stepMs(500);
    // On the way back to the windmill the fire still sounds 500 ms after the tap and has stopped
    // by 1100 ms, so it fades out rather than breaking off.
    EXPECT_TRUE(au.isChannelPlaying(kAmbientChannel));
    stepMs(600);
    EXPECT_FALSE(au.isChannelPlaying(kAmbientChannel));
}

TEST_F(QzCliffs, TheBroomIsTakenOnceAndItsPlaceStillTakesTouches) {
    restart();
    enter("building3");
    EXPECT_EQ(alphaOf("building3_broom"), 1);
    tapAt(837, 353);
    settle();
    EXPECT_EQ(banner(), row(122));
    EXPECT_EQ(savedSlot(slot::broomTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeBroom), 0);
    EXPECT_EQ(count(item::broom), 1);

    // Entered again without a restart, so the broom's slot is still set from the first visit.
    enter("building3");
    EXPECT_EQ(alphaOf("building3_broom"), 0);
    // The taken broom is transparent but still hit, so the next tap does reach it; the slot is
    // what must prevent a second broom.
    EXPECT_TRUE(obj("building3_broom")->isHitTestable);
    clearBanner();
    tapAt(837, 353);
    settle();
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(count(item::broom), 1);
}

}  // namespace
