// The jungle and the sun-moon temple: the lake shore, the clearing with its slab and door, the
// fork, the overgrown path, the temple square and the sun-moon room, played through the real
// hit test on a started shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/audio.h"
#include "core/display.h"
#include "games/qz/state.h"
#include "qz_scene_fixture.h"
#include "shell/satchel.h"

namespace {

namespace slot = qz::slot;
namespace item = qz::item;
namespace hint = qz::hint;
using Slots = std::vector<std::pair<int, shell::Value>>;

// Shared fixture for these tests. A test enters a scene with some slots set, taps a point and
// reads back the slots, the inventory, the sounds and the objects on view. Slots keep their values
// from one enter to the next within a test, so a case that depends on a value has to set it, while
// a later visit can pass no slots and find what the earlier one left.
class QzJungle : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        // Places the exits lead to. The tests look only at the name arrived at, not at what is
        // inside.
        standIns({"island1", "cliff_top", "rockface", "lions", "closeup_hole", "closeup_puzzle1", "closeup_puzzle2",
                  "closeup_puzzle3", "closeup_puzzle4", "closeup_lion1", "closeup_slingshot"});
        // Each of these sounds is counted through plays() further down.
        knowSounds({"sfx_water", "sfx_steps_reg", "sfx_steps_snow", "sfx_openstoneslab", "sfx_jungledoor",
                    "sfx_machete1", "sfx_machete2", "sfx_machete3", "sfx_dighole", "sfx_placesilverbowl",
                    "sfx_opensun"});
    }

    // An empty effect means the tap did not leave the scene.
    struct Went {
        std::string to, effect;
    };
    // Taps (x, y) in `scene` (entered with the slots, holding `it`) and tells where the player
    // went and by which effect, judged by how the old view moved.
    Went tapFrom(const std::string& scene, const Slots& slots, double x, double y, int it = 0) {
        enter(scene, slots);
        // Zero stands for empty hands, so nothing is given or selected.
        if (it) {
            give(it);
            select(it);
        }
        // Taken before the tap, because afterwards currentView() may be another view and it is the
        // old one whose movement tells the effect.
        eng::Group* old = sh->scenarch.currentView();
        tapAt(x, y);
        // The name has to change within the tap itself; if it is still the same here, the tap
        // counts as staying.
        if (sh->scenarch.currentName() == scene) return {scene, ""};
        // Partway through the change, so that the old view can be caught scaled or moved; it is
        // read before settle() lets the change finish.
        stepMs(600);
        std::string effect = "fade";
        // Scale is tested first, so a view that both grew and moved counts as a zoom. The 1.01
        // leaves room for rounding. A view that did neither keeps the "fade" set above.
        if (old->xScale > 1.01) effect = "zoomAndFade";
        else if (old->x != 0 || old->y != 0) effect = "slide";
        settle();
        return {sh->scenarch.currentName(), effect};
    }
    eng::Group* scene() { return sh->scenarch.currentScene(); }
};

TEST_F(QzJungle, ExitsLeadWhereTheirStateSays) {
    struct Case {
        const char* from;
        Slots slots;
        const char* season;
        double x, y;
        const char* to;
        const char* effect;
    };
    // Both slots are needed: with the jewel placed but the door not yet marked open, entering
    // would start the door's slide instead of finding the way free.
    const Slots doorOpen = {{slot::largeJewelPlaced, true}, {slot::jungleDoorOpened, true}};
    // Several rows tap one point under different states. The lake at (440, 250) is crossed in
    // winter without stones and in spring with lion2Activated, but in summer without it the player
    // stays. The statue at (150, 180) leads to the lion close-up, then to the slingshot, then
    // nowhere once the slingshot is taken.
    const Case cases[] = {
        {"lakeside", {}, "win", 440, 250, "island1", "fade"},
        {"lakeside", {{slot::lion2Activated, true}}, "spr", 440, 250, "island1", "fade"},
        {"lakeside", {}, "sum", 440, 250, "lakeside", ""},
        {"lakeside", {}, "aut", 800, 600, "deepjungle1", "fade"},
        {"deepjungle1", {}, "aut", 200, 170, "lakeside", "fade"},
        {"deepjungle1", {}, "aut", 810, 200, "closeup_jungledoor", "fade"},
        {"deepjungle1", doorOpen, "aut", 810, 200, "forkedpath3", "fade"},
        {"deepjungle1", {}, "aut", 480, 620, "lions", "fade"},
        {"forkedpath3", {}, "aut", 170, 250, "deepjungle2", "fade"},
        {"forkedpath3", {}, "aut", 800, 250, "outside_sunmoon", "fade"},
        {"forkedpath3", {}, "aut", 480, 600, "deepjungle1", "fade"},
        {"deepjungle2", {}, "aut", 200, 170, "cliff_top", "fade"},
        {"deepjungle2", {{slot::vineStage, 4}}, "win", 790, 160, "rockface", "fade"},
        {"deepjungle2", {{slot::vineStage, 4}}, "spr", 790, 160, "rockface", "fade"},
        {"deepjungle2", {{slot::jungleHoleDug, true}}, "spr", 300, 420, "closeup_hole", "zoomAndFade"},
        {"deepjungle2", {}, "aut", 480, 620, "forkedpath3", "fade"},
        {"outside_sunmoon", {}, "aut", 150, 180, "closeup_lion1", "fade"},
        {"outside_sunmoon", {{slot::lion1Activated, true}, {slot::lion1StatueRaised, true}}, "aut", 150, 180,
         "closeup_slingshot", "fade"},
        {"outside_sunmoon",
         {{slot::lion1Activated, true}, {slot::lion1StatueRaised, true}, {slot::slingshotTaken, true}},
         "aut", 150, 180, "outside_sunmoon", ""},
        {"outside_sunmoon", {}, "aut", 740, 240, "sunmoonroom", "fade"},
        {"outside_sunmoon", {}, "aut", 480, 600, "forkedpath3", "fade"},
        {"sunmoonroom", {{slot::sunBeamReflected, true}}, "aut", 200, 200, "closeup_sunmoonnook", "fade"},
        {"sunmoonroom", {{slot::sunBeamReflected, true}, {slot::moonPlaced, true}}, "aut", 200, 200, "sunmoonroom",
         ""},
        {"sunmoonroom", {}, "aut", 480, 600, "outside_sunmoon", "fade"},
    };
    for (const Case& c : cases) {
        // Puts back every slot the table uses, since they carry over between rows: without this,
        // lion2Activated from the second row would let the third row cross the lake in summer. A
        // row that uses another slot needs it added here. vineStage is a number that starts at 1;
        // the others are flags.
        for (int s : {slot::lion2Activated, slot::largeJewelPlaced, slot::jungleDoorOpened, slot::vineStage,
                      slot::jungleHoleDug, slot::lion1Activated, slot::lion1StatueRaised, slot::slingshotTaken,
                      slot::sunBeamReflected, slot::moonPlaced})
            qzs().gameData[s] = s == slot::vineStage ? shell::Value(1) : shell::Value(false);
        // Set before entering, because the scene is built for the season in force at that moment.
        setSeason(c.season);
        const Went w = tapFrom(c.from, c.slots, c.x, c.y);
        EXPECT_EQ(w.to, c.to) << c.from << " (" << c.x << ", " << c.y << ") " << c.season;
        EXPECT_EQ(w.effect, c.effect) << c.from << " -> " << c.to;
    }
}

TEST_F(QzJungle, EachSceneRecordsItsCellAndShowsItsWeather) {
    struct Case {
        const char* scene;
        int cell;
        bool outdoor;
        const char* background;
    };
    // The room has to stay the last row: the size checks after the loop read the background of the
    // scene still on show. Its path carries no season, unlike the outdoor ones.
    const Case cases[] = {
        {"lakeside", 22, true, "images_qz/lakeside_sum_bg.jpg"},
        {"deepjungle1", 23, true, "images_qz/deepjungle1_sum_bg.jpg"},
        {"forkedpath3", 25, true, "images_qz/forkedpath3_sum_bg.jpg"},
        {"deepjungle2", 30, true, "images_qz/deepjungle2_sum_bg.jpg"},
        {"outside_sunmoon", 31, true, "images_qz/outside_sunmoon_sum_bg.jpg"},
        {"sunmoonroom", 37, false, "images_qz/sunmoonroom_bg.jpg"},
    };
    setSeason("sum");
    for (const Case& c : cases) {
        enter(c.scene);
        EXPECT_EQ(settingNumber(shell::slot::qzCurrentMapLocation), c.cell) << c.scene;
        const auto& cells = qzs().unlockedMapLocations;
        // The cell has to be in the unlocked list as well as being the current one.
        EXPECT_NE(std::find(cells.begin(), cells.end(), c.cell), cells.end()) << c.scene;
        EXPECT_EQ(weatherAlpha(), c.outdoor ? 1 : 0) << c.scene;
        // Indoors only the hidden weather layer is checked, not which weather it still holds.
        if (c.outdoor) {
            EXPECT_EQ(weather().currentWeather().value_or(""), "sum") << c.scene;
        }
        EXPECT_EQ(imagePath(std::string(c.scene) + "_bg"), c.background);
    }
    // The temple room is narrower than the other backgrounds.
    EXPECT_EQ(obj("sunmoonroom_bg")->width(), 1136);
    EXPECT_EQ(obj("sunmoonroom_bg")->height(), 726);
}

// ---- The lake shore ------------------------------------------------------------------------

TEST_F(QzJungle, LakeWaterStonesAndLoopFollowSeasonAndStones) {
    struct Case {
        const char* season;
        bool stones;
    };
    // Water and loop depend on the season alone, stones on the slot alone. Winter with stones
    // therefore expects the stones' picture but neither water nor sound.
    for (const Case c : {Case{"spr", false}, Case{"sum", true}, Case{"aut", false}, Case{"win", true}}) {
        setSeason(c.season);
        // Clears what the previous case left playing. Otherwise the loop started in autumn could
        // still be heard in winter and spoil the check for silence.
        engine->audio().stop(qz::kAmbientChannel);
        enter("lakeside", {{slot::lion2Activated, c.stones}});
        const bool winter = std::string(c.season) == "win";
        // The cast gives null both for a missing object and for one that is not a sprite, so
        // winter passes when no animated water is there.
        auto* water = dynamic_cast<eng::Sprite*>(obj("lakeside_water"));
        EXPECT_EQ(water != nullptr, !winter) << c.season;
        if (water) {
            EXPECT_TRUE(water->isPlaying());
            EXPECT_EQ(water->currentSheet().path(), std::string("images_qz/imagesheet_") + c.season + "_lakewater.jpg");
            EXPECT_EQ(water->numFrames(), 5);
        }
        EXPECT_EQ(imagePath("lakeside_stones"),
                  c.stones ? std::string("images_qz/steppingstones_") + c.season + ".png" : "<none>");
        EXPECT_EQ(engine->audio().isChannelPlaying(qz::kAmbientChannel), !winter) << c.season;
    }
}

TEST_F(QzJungle, CrossingTheLakeStopsTheLoopAtOnceWalkingBackFadesIt) {
    eng::Audio& au = engine->audio();
    setSeason("spr");
    enter("lakeside");
    tapAt(440, 250);
    EXPECT_EQ(banner(), row(30));
    EXPECT_EQ(sh->scenarch.currentName(), "lakeside");
    // The checks that the loop stops mean nothing unless it was playing first, so the test ends
    // here if it was not.
    ASSERT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));

    enter("lakeside", {{slot::lion2Activated, true}});
    tapAt(440, 250);
    // A single step is enough for the loop to be gone, which tells a stop at once from the fade
    // checked below.
    step();
    EXPECT_FALSE(au.isChannelPlaying(qz::kAmbientChannel));
    EXPECT_EQ(plays("sfx_steps_reg"), 1);

    enter("lakeside");
    // Read before leaving, as the reference for the fade: after 500 ms the loop still plays but
    // under nine tenths of this level, and by 1100 ms the channel is free.
    const double full = au.getVolume(qz::kAmbientChannel);
    tapAt(800, 600);
    stepMs(500);
    EXPECT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
    EXPECT_LT(au.getVolume(qz::kAmbientChannel), 0.9 * full);
    stepMs(600);
    EXPECT_FALSE(au.isChannelPlaying(qz::kAmbientChannel));

    // Over the ice: the snow steps without stepping stones, the plain ones with them.
    setSeason("win");
    tapFrom("lakeside", {{slot::lion2Activated, false}}, 440, 250);
    EXPECT_EQ(plays("sfx_steps_snow"), 1);
    tapFrom("lakeside", {{slot::lion2Activated, true}}, 440, 250);
    // One from the spring crossing and one from this crossing over the stones in winter; the walk
    // back to the jungle added none.
    EXPECT_EQ(plays("sfx_steps_reg"), 2);
    EXPECT_EQ(plays("sfx_water"), 3);  // the three visits in spring
}

// ---- The jungle clearing -------------------------------------------------------------------

TEST_F(QzJungle, SlabOverlaysAreDrawnAtBuildOnlyInSpring) {
    struct Case {
        const char* season;
        bool pried, taken;
        double open, empty;
    };
    // In spring a pried slab shows the open overlay until the tile is taken, then the empty one
    // instead. In the other seasons neither is drawn on entry, whatever the slots say.
    const Case cases[] = {
        {"spr", false, false, 0, 0}, {"spr", true, false, 1, 0}, {"spr", true, true, 0, 1},
        {"sum", true, false, 0, 0},  {"win", true, true, 0, 0},
    };
    for (const Case& c : cases) {
        setSeason(c.season);
        enter("deepjungle1", {{slot::jungleSlabPried, c.pried}, {slot::strangeTileTaken, c.taken}});
        EXPECT_EQ(alphaOf("deepjungle1_slabopen"), c.open) << c.season << c.pried << c.taken;
        EXPECT_EQ(alphaOf("deepjungle1_slabempty"), c.empty) << c.season << c.pried << c.taken;
    }
}

// Follows one spot through its states: a description with nothing selected, a refusal for the
// wrong item, the pry, the pick-up, and then silence.
TEST_F(QzJungle, PryingTheSlabThenTakingTheTile) {
    setSeason("sum");
    enter("deepjungle1");
    // Baseline, so that the later check counts only the tile's own pick-up sound.
    const int takes = plays("sfx_takeitem");
    give(item::pryBar);
    give(item::flints);
    tapAt(500, 420);
    EXPECT_EQ(banner(), row(72));
    select(item::flints);
    tapAt(500, 420);
    EXPECT_TRUE(isStock(banner()));
    EXPECT_FALSE(slotTrue(slot::jungleSlabPried));

    // Emptied first, so that an empty banner after the pry proves that no message was shown.
    clearBanner();
    select(item::pryBar);
    tapAt(500, 420);
    EXPECT_EQ(hintOpen(hint::prySlab), 0);
    EXPECT_EQ(plays("sfx_openstoneslab"), 1);
    EXPECT_EQ(savedSlot(slot::jungleSlabPried), "true");
    EXPECT_EQ(alphaOf("deepjungle1_slabopen"), 1);  // at once, also in summer
    EXPECT_EQ(banner(), "");                         // no message follows the pry
    // Using the bar also deselects it and leaves the satchel closed, though the bar stays in the
    // inventory.
    EXPECT_EQ(sh->state.currentInv, "");
    EXPECT_FALSE(hud().satchel().isOpen());
    EXPECT_TRUE(has(item::pryBar));  // two more uses to come

    // Next visit in summer: no overlay, yet the tile is there to take.
    enter("deepjungle1");
    EXPECT_EQ(alphaOf("deepjungle1_slabopen"), 0);
    select(item::flints);  // a pick-up takes whatever is held
    tapAt(500, 420);
    EXPECT_EQ(hintOpen(hint::takeStrangeTile), 0);
    EXPECT_EQ(banner(), row(74));
    EXPECT_EQ(alphaOf("deepjungle1_slabopen"), 0);
    // Taking the tile shows the empty slab straight away even in summer, when entering would draw
    // no overlay.
    EXPECT_EQ(alphaOf("deepjungle1_slabempty"), 1);
    EXPECT_EQ(savedSlot(slot::strangeTileTaken), "true");
    EXPECT_EQ(count(item::strangeTile), 1);
    EXPECT_EQ(plays("sfx_takeitem"), takes + 1);

    clearBanner();
    // Still the same visit: the emptied slab gives neither a message nor a second tile.
    tapAt(500, 420);
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(count(item::strangeTile), 1);
}

// The bar has three uses: the slab here, the cliff bricks and the island chest. It goes only when
// the other two are already done, so bricks alone or chest alone keeps it and both together remove
// it.
TEST_F(QzJungle, ThePryBarLeavesAtItsLastUseWhereverThatIs) {
    struct Case {
        bool bricks, chest;
        bool kept;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, true}, Case{false, true, true},
                         Case{true, true, false}}) {
        enter("deepjungle1", {{slot::jungleSlabPried, false},
                              {slot::cliffBricksPried, c.bricks},
                              {slot::islandChestPried, c.chest}});
        // The bar is kept through the first three cases, so it is given only when missing; a
        // second copy would upset the check that it is gone.
        if (!has(item::pryBar)) give(item::pryBar);
        select(item::pryBar);
        tapAt(500, 420);
        EXPECT_TRUE(slotTrue(slot::jungleSlabPried));
        EXPECT_EQ(has(item::pryBar), c.kept) << c.bricks << c.chest;
        const auto saved = savedInventory();
        // The saved inventory has to agree with the live one, or the bar would come back or be
        // lost on loading.
        EXPECT_EQ(std::find(saved.begin(), saved.end(), qzs().invname(item::pryBar)) != saved.end(), c.kept);
    }
}

TEST_F(QzJungle, TheJungleDoorSlidesOpenOnceAfterTheJewelIsSet) {
    enter("deepjungle1", {{slot::largeJewelPlaced, true}}, false);
    // Saved while the door has yet to slide, so the opening counts as done from the moment of
    // entry. The last argument of enter, false, leaves the entry unfinished so that the slide can
    // be watched.
    EXPECT_EQ(savedSlot(slot::jungleDoorOpened), "true");
    EXPECT_EQ(plays("sfx_jungledoor"), 1);
    stepMs(1100);
    ASSERT_EQ(scene()->name, "deepjungle1");
    auto* room = current();
    // Input is held by one hold for as long as the door moves, and it has to be given back at the
    // end.
    EXPECT_EQ(room->busyHolds(), 1);
    EXPECT_TRUE(room->shaking());
    // Gathers the positions over 60 frames, since a single frame could catch the shake at zero.
    std::set<double> offsets;
    for (int i = 0; i < 60; ++i) {
        step();
        offsets.insert(room->x);
        offsets.insert(room->y);
    }
    for (double o : offsets) EXPECT_TRUE(o == 0 || o == 0.5 || o == -0.5) << o;
    // More than one distinct value proves that the view really moved; the loop above would also
    // pass for a room standing still at zero.
    EXPECT_GT(offsets.size(), 1u);
    EXPECT_GT(obj("deepjungle1_door")->x, 806);
    EXPECT_LT(obj("deepjungle1_door")->x, 1006);

    settle();
    EXPECT_EQ(obj("deepjungle1_door")->x, 1006);
    // Gem and door move as one: the gem goes from 818 to 1018, a distance of 200, and stays 12 to
    // the right of the door.
    EXPECT_EQ(obj("deepjungle1_gem")->x, 1018);
    EXPECT_EQ(room->busyHolds(), 0);
    EXPECT_FALSE(room->shaking());
    // The shake has to end at exactly zero, or the room would stay half a unit off.
    EXPECT_EQ(room->x, 0);
    EXPECT_EQ(room->y, 0);

    // Later visits draw it open, play nothing and hold nothing.
    enter("deepjungle1", {}, false);
    // The same wait as on the first visit, when input was being held by now; here busy has to be
    // zero. The slots come from that first visit.
    stepMs(1100);
    EXPECT_EQ(sh->state.busy, 0);
    // An open door is drawn by hiding it and the gem, not by placing them at the end of their
    // slide.
    EXPECT_EQ(alphaOf("deepjungle1_door"), 0);
    EXPECT_EQ(alphaOf("deepjungle1_gem"), 0);
    EXPECT_EQ(plays("sfx_jungledoor"), 1);
    tapAt(810, 200);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "forkedpath3");
}

TEST_F(QzJungle, TheSmallJewelShowsOnlyBetweenSettingAndOpening) {
    enter("deepjungle1");
    EXPECT_EQ(alphaOf("deepjungle1_door"), 1);
    EXPECT_EQ(alphaOf("deepjungle1_gem"), 0);
    enter("deepjungle1", {{slot::largeJewelPlaced, true}}, false);
    EXPECT_EQ(anyObj("deepjungle1_door")->alpha, 1);
    EXPECT_EQ(anyObj("deepjungle1_gem")->alpha, 1);
    // Read before the entry settles, while the gem is still at its starting place.
    EXPECT_EQ(anyObj("deepjungle1_gem")->x, 818);
}

// ---- The fork ------------------------------------------------------------------------------

TEST_F(QzJungle, TheForkOpensTheSeasonPuzzlesInTheirOrderWhateverTheSeason) {
    struct Case {
        bool spring, winter, summer, autumn, lever;
        const char* to;
    };
    // The first unsolved puzzle in the order spring, winter, summer, autumn opens, so with only
    // spring unsolved it is still puzzle 1. Puzzle 4 keeps opening after it is solved until the
    // lever is taken; after that the tap leads nowhere.
    const Case cases[] = {
        {false, false, false, false, false, "closeup_puzzle1"}, {true, false, false, false, false, "closeup_puzzle2"},
        {false, true, true, true, true, "closeup_puzzle1"},     {true, true, false, false, false, "closeup_puzzle3"},
        {true, true, true, false, false, "closeup_puzzle4"},    {true, true, true, true, false, "closeup_puzzle4"},
        {true, true, true, true, true, "forkedpath3"},
    };
    // One season serves all rows, so the spring, winter and autumn puzzles are opened out of their
    // own season too.
    setSeason("sum");
    for (const Case& c : cases) {
        // Each row sets all five slots, so nothing carries over from the row before and no reset
        // is needed.
        const Went w = tapFrom("forkedpath3",
                               {{slot::springPuzzleSolved, c.spring},
                                {slot::winterPuzzleSolved, c.winter},
                                {slot::summerPuzzleSolved, c.summer},
                                {slot::autumnPuzzleSolved, c.autumn},
                                {slot::leverTaken, c.lever}},
                               500, 260);
        EXPECT_EQ(w.to, c.to);
    }
}

// ---- The overgrown path --------------------------------------------------------------------

TEST_F(QzJungle, VinesShowTheirStageInSpringOnly) {
    setSeason("spr");
    for (int stage = 1; stage <= 4; ++stage) {
        enter("deepjungle2", {{slot::vineStage, stage}});
        for (int n = 1; n <= 3; ++n) {
            const std::string v = "deepjungle2_vines" + std::to_string(n);
            // At stages 1 to 3 all three overlays exist and only the one matching the stage is
            // visible, which lets a chop reveal the next one without building the scene again. At
            // stage 4 none is built.
            if (stage == 4)
                EXPECT_EQ(obj(v), nullptr);
            else
                EXPECT_EQ(alphaOf(v), n == stage ? 1 : 0) << stage << " " << n;
        }
    }
    setSeason("sum");
    // Even the uncut stage 1 has no overlay out of spring.
    enter("deepjungle2", {{slot::vineStage, 1}});
    EXPECT_EQ(obj("deepjungle2_vines1"), nullptr);
}

TEST_F(QzJungle, ThreeChopsInSpringClearTheWay) {
    setSeason("spr");
    enter("deepjungle2", {{slot::vineStage, 1}});
    give(item::machete);
    select(item::machete);
    const char* shown[] = {"deepjungle2_vines2", "deepjungle2_vines3"};
    // Chop n plays machete sound n and moves the stage to n + 1; the second chop, for instance,
    // plays sfx_machete2 and saves stage 3.
    for (int chop = 1; chop <= 3; ++chop) {
        // The machete was selected once before the loop, so it has to stay in hand between chops.
        tapAt(790, 160);
        EXPECT_EQ(plays("sfx_machete" + std::to_string(chop)), 1);
        EXPECT_EQ(savedSlot(slot::vineStage), std::to_string(chop + 1));
        for (int n = 1; n <= 3; ++n) {
            const std::string v = "deepjungle2_vines" + std::to_string(n);
            // After the third chop nothing is visible. Testing chop < 3 first also keeps the index
            // inside shown, which has two entries.
            const bool visible = chop < 3 && v == shown[chop - 1];
            EXPECT_EQ(alphaOf(v), visible ? 1 : 0) << chop << " " << v;
        }
        EXPECT_EQ(has(item::machete), chop < 3);
    }
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(sh->scenarch.currentName(), "deepjungle2");
    // The point that took the chops is now the exit to the rock face.
    tapAt(790, 160);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "rockface");
}

TEST_F(QzJungle, UncutVinesOutsideSpringDescribeRefuseAndIgnoreTheMachete) {
    setSeason("aut");
    // No vines are drawn in autumn, yet at stage 2 they still block the way and answer the tap.
    enter("deepjungle2", {{slot::vineStage, 2}});
    give(item::machete);
    give(item::flints);
    tapAt(790, 160);
    EXPECT_EQ(banner(), row(75));
    clearBanner();
    select(item::flints);
    tapAt(790, 160);
    EXPECT_TRUE(isStock(banner()));
    clearBanner();
    select(item::machete);
    tapAt(790, 160);
    // The machete is neither refused nor used: no message, no sound, and the stage stays at 2.
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(qzs().gameData[slot::vineStage].numberOr(0), 2);
    // This is the sound a chop from stage 2 would make in spring.
    EXPECT_EQ(plays("sfx_machete2"), 0);
    EXPECT_TRUE(has(item::machete));
}

TEST_F(QzJungle, TheGroundGivesWayToTheTrowelOnlyInSummer) {
    for (const char* season : {"spr", "aut", "win"}) {
        setSeason(season);
        enter("deepjungle2");
        // Empty hands, the right tool and a wrong one: out of summer the ground ignores all three.
        for (int it : {0, item::trowel, item::flints}) {
            // Items given in one season are still there in the next, so each is given only once.
            if (it && !has(it)) give(it);
            select(it);
            tapAt(300, 420);
            EXPECT_EQ(banner(), "") << season << " " << it;
            EXPECT_EQ(sh->scenarch.currentName(), "deepjungle2");
        }
    }
    EXPECT_FALSE(slotTrue(slot::jungleHoleDug));

    setSeason("sum");
    enter("deepjungle2");
    EXPECT_EQ(alphaOf("deepjungle2_hole"), 0);
    // Flints are still selected from the loop, so the hands are emptied to get the description
    // rather than a refusal.
    select(0);
    tapAt(300, 420);
    EXPECT_EQ(banner(), row(99));
    select(item::flints);
    tapAt(300, 420);
    EXPECT_TRUE(isStock(banner()));
    select(item::trowel);
    tapAt(300, 420);
    EXPECT_EQ(hintOpen(hint::digHole), 0);
    EXPECT_EQ(plays("sfx_dighole"), 1);
    EXPECT_FALSE(has(item::trowel));
    // The hole appears in the same visit, without entering again, and its picture follows the
    // season: hole_sum here, hole_win on the winter visit below.
    EXPECT_EQ(alphaOf("deepjungle2_hole"), 1);
    EXPECT_EQ(imagePath("deepjungle2_hole"), "images_qz/hole_sum.jpg");
    EXPECT_EQ(savedSlot(slot::jungleHoleDug), "true");
    // Digging does not open the close-up by itself; that takes another tap.
    EXPECT_EQ(sh->scenarch.currentName(), "deepjungle2");

    setSeason("win");
    enter("deepjungle2");
    EXPECT_EQ(imagePath("deepjungle2_hole"), "images_qz/hole_win.jpg");
    EXPECT_EQ(alphaOf("deepjungle2_hole"), 1);
}

TEST_F(QzJungle, TheRedFlowerIsTakenInSpringAndKeepsItsSpotAfterwards) {
    setSeason("spr");
    enter("deepjungle2");
    give(item::flints);
    // Holding an unrelated item must not stop the flower from being picked.
    select(item::flints);
    const int takes = plays("sfx_takeitem");
    EXPECT_EQ(alphaOf("deepjungle2_flower"), 1);
    tapAt(76, 330);  // over the left path too
    EXPECT_EQ(hintOpen(hint::takeRedFlower), 0);
    EXPECT_EQ(alphaOf("deepjungle2_flower"), 0);
    EXPECT_EQ(banner(), row(138));
    EXPECT_EQ(savedSlot(slot::springFlowerTaken), "true");
    EXPECT_EQ(count(item::redFlower), 1);
    EXPECT_EQ(plays("sfx_takeitem"), takes + 1);
    // Still hit-testable in this visit: a second touch reaches nothing beneath.
    clearBanner();
    tapAt(76, 330);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "deepjungle2");
    EXPECT_EQ(count(item::redFlower), 1);

    // Taken, or out of spring: the spot belongs to the left path.
    for (const auto& [season, taken] : {std::pair{"spr", true}, std::pair{"sum", false}}) {
        setSeason(season);
        const Went w = tapFrom("deepjungle2", {{slot::springFlowerTaken, taken}}, 76, 330);
        EXPECT_EQ(w.to, "cliff_top") << season;
    }
}

// ---- The temple square ---------------------------------------------------------------------

TEST_F(QzJungle, TheLionStatueRisesOnceInSpring) {
    setSeason("spr");
    enter("outside_sunmoon");
    // Resting height before the lock is opened; the raised statue stands 80 higher, at 222.
    EXPECT_EQ(obj("outside_sunmoon_lion")->y, 302);

    enter("outside_sunmoon", {{slot::lion1Activated, true}}, false);
    EXPECT_EQ(hintOpen(hint::raiseLionStatue), 0);
    // Saved as soon as the scene is entered, before the rise has finished, so the statue counts as
    // raised from then on.
    EXPECT_EQ(savedSlot(slot::lion1StatueRaised), "true");
    qz::QzFrame* square = frameNamed("outside_sunmoon");
    // The frame is looked up by name during an unsettled entry, and the test stops here rather
    // than use a null pointer.
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->busyHolds(), 1);
    EXPECT_TRUE(square->shaking());
    settle();
    EXPECT_EQ(obj("outside_sunmoon_lion")->y, 222);
    EXPECT_EQ(current()->busyHolds(), 0);
    EXPECT_FALSE(current()->shaking());
    EXPECT_EQ(current()->x, 0);
    EXPECT_EQ(current()->y, 0);

    enter("outside_sunmoon", {}, false);
    // Already at full height in the first frames, so a later visit does not play the rise again.
    EXPECT_EQ(anyObj("outside_sunmoon_lion")->y, 222);
    stepMs(1100);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(obj("outside_sunmoon_lion")->y, 222);
}

TEST_F(QzJungle, TheLockOpenedOutOfSpringRaisesTheStatueUnseen) {
    setSeason("aut");
    enter("outside_sunmoon", {{slot::lion1Activated, true}}, false);
    stepMs(1100);
    EXPECT_EQ(sh->state.busy, 0);
    // The statue has no object out of spring, yet entering still marks it as raised and closes its
    // hint, so the tap below reaches the slingshot.
    EXPECT_EQ(obj("outside_sunmoon_lion"), nullptr);
    EXPECT_EQ(hintOpen(hint::raiseLionStatue), 0);
    EXPECT_EQ(savedSlot(slot::lion1StatueRaised), "true");
    tapAt(150, 180);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_slingshot");

    setSeason("spr");
    enter("outside_sunmoon", {}, false);
    stepMs(1100);
    // In the first spring visit after that, nothing is held at a time when a rise would still be
    // running: the statue simply stands raised.
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(obj("outside_sunmoon_lion")->y, 222);
}

// ---- The sun-moon room ---------------------------------------------------------------------

TEST_F(QzJungle, TheRoomDrawsBowlBeamAndNookByStateAndSeason) {
    struct Case {
        const char* season;
        bool bowl, beam, key, moon;
        double bowlAlpha, beamAlpha, summerAlpha;
        const char* nook;  // "" for the closed nook's sprite
    };
    // In summer the beam shows until it is reflected; then the summer picture replaces both beam
    // and bowl. In other seasons only a placed bowl is drawn. The nook's picture depends on summer
    // or not and on its contents, with the moon outranking the key: key and moon in summer give
    // nook3, not nook1.
    const Case cases[] = {
        {"aut", false, false, false, false, 0, 0, 0, ""},
        {"sum", false, false, false, false, 0, 1, 0, ""},
        {"aut", true, false, false, false, 1, 0, 0, ""},
        {"sum", true, true, false, false, 0, 0, 1, "images_qz/sunmoon_nook2.jpg"},
        {"sum", true, true, true, false, 0, 0, 1, "images_qz/sunmoon_nook1.jpg"},
        {"sum", true, true, true, true, 0, 0, 1, "images_qz/sunmoon_nook3.jpg"},
        {"win", true, true, false, false, 1, 0, 0, "images_qz/sunmoon_nook5.jpg"},
        {"spr", true, true, true, false, 1, 0, 0, "images_qz/sunmoon_nook4.jpg"},
        {"aut", true, true, false, true, 1, 0, 0, "images_qz/sunmoon_nook6.jpg"},
    };
    for (const Case& c : cases) {
        setSeason(c.season);
        enter("sunmoonroom", {{slot::silverBowlPlaced, c.bowl},
                              {slot::sunBeamReflected, c.beam},
                              {slot::ironLionKeyTaken, c.key},
                              {slot::moonPlaced, c.moon}});
        const std::string what = std::string(c.season) + (c.bowl ? " bowl" : "") + (c.beam ? " beam" : "");
        EXPECT_EQ(alphaOf("sunmoonroom_bowl"), c.bowlAlpha) << what;
        EXPECT_EQ(alphaOf("sunmoonroom_beam"), c.beamAlpha) << what;
        EXPECT_EQ(alphaOf("sunmoonroom_summer"), c.summerAlpha) << what;
        // An empty string means the nook is closed. It is then an invisible sprite rather than a
        // picture, ready to play the opening.
        if (*c.nook) {
            EXPECT_EQ(imagePath("sunmoonroom_nook"), c.nook) << what;
        } else {
            auto* nook = dynamic_cast<eng::Sprite*>(obj("sunmoonroom_nook"));
            ASSERT_NE(nook, nullptr) << what;
            EXPECT_EQ(nook->alpha, 0);
        }
    }
}

TEST_F(QzJungle, TheBowlSetOutOfSummerLeavesTheNookClosed) {
    setSeason("aut");
    enter("sunmoonroom");
    give(item::silverBowl);
    give(item::flints);
    tapAt(670, 420);
    EXPECT_EQ(banner(), row(157));
    select(item::flints);
    tapAt(670, 420);
    EXPECT_TRUE(isStock(banner()));
    select(item::silverBowl);
    tapAt(670, 420);
    EXPECT_EQ(hintOpen(hint::placeSilverBowl), 0);
    EXPECT_EQ(plays("sfx_placesilverbowl"), 1);
    EXPECT_FALSE(has(item::silverBowl));
    EXPECT_EQ(alphaOf("sunmoonroom_bowl"), 1);
    EXPECT_EQ(savedSlot(slot::silverBowlPlaced), "true");
    // Out of summer there is no beam to reflect, so placing the bowl saves only its own slot and
    // starts nothing.
    EXPECT_EQ(savedSlot(slot::sunBeamReflected), "false");
    EXPECT_EQ(sh->state.busy, 0);
    // The closed nook answers the same whatever is held.
    select(item::flints);
    tapAt(200, 200);
    EXPECT_EQ(banner(), row(158));
    EXPECT_EQ(sh->scenarch.currentName(), "sunmoonroom");

    // The first summer visit opens it 800 ms into the entry and holds input 1800 ms.
    setSeason("sum");
    enter("sunmoonroom", {}, false);  // three frames in
    // Saved on entry, well before the nook is seen to open.
    EXPECT_EQ(savedSlot(slot::sunBeamReflected), "true");
    EXPECT_EQ(anyObj("sunmoonroom_summer")->alpha, 1);
    // Three frames plus 700 ms is still short of the 800 ms start; the next 100 ms pass it.
    stepMs(700);
    EXPECT_EQ(plays("sfx_opensun"), 0);
    stepMs(100);
    EXPECT_EQ(plays("sfx_opensun"), 1);
    auto* nook = dynamic_cast<eng::Sprite*>(obj("sunmoonroom_nook"));
    ASSERT_NE(nook, nullptr);
    EXPECT_EQ(nook->alpha, 1);
    EXPECT_TRUE(nook->isPlaying());
    // Three frames plus 1700 ms is just inside the 1800 ms hold, and the last 100 ms go beyond it.
    stepMs(900);
    EXPECT_EQ(sh->state.busy, 1);
    stepMs(100);
    EXPECT_EQ(sh->state.busy, 0);
    // The animation rests on this frame once input is free, and the nook can then be entered.
    EXPECT_EQ(nook->sheetFrame(), 10);
    tapAt(200, 200);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_sunmoonnook");
}

TEST_F(QzJungle, TheBowlSetInSummerReflectsTheBeamAtOnce) {
    setSeason("sum");
    enter("sunmoonroom");
    give(item::silverBowl);
    select(item::silverBowl);
    tapAt(670, 420);
    EXPECT_EQ(savedSlot(slot::sunBeamReflected), "true");
    EXPECT_EQ(savedSlot(slot::silverBowlPlaced), "true");
    EXPECT_EQ(alphaOf("sunmoonroom_summer"), 1);
    EXPECT_EQ(alphaOf("sunmoonroom_bowl"), 0);
    // Input is held from the tap itself, before the opening is heard.
    EXPECT_EQ(sh->state.busy, 1);
    // Here the opening follows the tap sooner than it follows an entry: the sound comes between
    // 300 and 500 ms, and input returns between 1300 and 1550 ms.
    stepMs(300);
    EXPECT_EQ(plays("sfx_opensun"), 0);
    stepMs(200);
    EXPECT_EQ(plays("sfx_opensun"), 1);
    stepMs(800);  // 1300 ms since the bowl
    EXPECT_EQ(sh->state.busy, 1);
    stepMs(250);
    EXPECT_EQ(sh->state.busy, 0);
    // The pedestal takes nothing more.
    clearBanner();
    tapAt(670, 420);
    EXPECT_EQ(banner(), "");
}

TEST_F(QzJungle, TheWindowTellsOfTheSeasonWhateverIsHeld) {
    give(item::flints);
    // Summer has its own message; spring and winter share the other.
    for (const auto& [season, r] : {std::pair{"sum", 156}, std::pair{"spr", 155}, std::pair{"win", 155}}) {
        setSeason(season);
        enter("sunmoonroom");
        // An item in hand brings the same description as empty hands, not a refusal.
        for (int it : {0, item::flints}) {
            select(it);
            // Cleared each time, so that the message from the previous tap cannot pass for a new
            // one.
            clearBanner();
            tapAt(760, 120);
            EXPECT_EQ(banner(), row(r)) << season << " " << it;
        }
    }
}

}  // namespace
