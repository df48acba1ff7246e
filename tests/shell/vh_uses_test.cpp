// Game three's item-use close-ups through the real hit test: every member's look text, refusal
// and use (the item gone from the satchel by the time its slot is on file), the way back after
// its hold, and the done state; the gear train, the gem panel and its loop sound, the manhole's
// casting and the pearl's run down its track.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/engine.h"
#include "vh_closeup_fixture.h"

namespace {

using vhtest::VhCloseUpTest;
using scenetest::Slots;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

class VhUses : public VhCloseUpTest {};

struct UseCase {
    const char* scene;
    int item, slot, hint, look;
    const char* location;  // "": it stays open
    double backMs;         // from the tap to the change
    const char* effect;
    int message;           // after the use, 0 for none
    bool answersWhenDone;  // no gate: a later empty-handed tap still reads the look text
    const char* result;    // "" for none
    double resultLater;    // its alpha on a later visit
};

const UseCase kUseCases[] = {
    {"vh_closeup_birdfeeder", item::birdseed, slot::birdseedPlaced, hint::fillBirdFeeder, 14, "vh_birdbalcony", 1000,
     "fade", 0, false, "vh_closeup_birdfeeder_result", 0},
    {"vh_closeup_flower", item::jeweledFlower, slot::jeweledFlowerPlaced, hint::placeJeweledFlower, 58, "vh_garden",
     1000, "fade", 0, true, "vh_closeup_flower_result", 1},
    {"vh_closeup_stainedglasswindow", item::stainedGlass, slot::stainedGlassPlaced, hint::placeStainedGlass, 72,
     "vh_alchemy2", 1000, "fade", 0, false, "vh_closeup_stainedglasswindow_result", 0},
    {"vh_closeup_shrine1", item::mysticalOrb1, slot::shrine1OrbPlaced, hint::placeOrb1, 45, "vh_shrine1", 1500,
     "fade", 46, false, "vh_closeup_shrine1_orb1", 0},
    {"vh_closeup_shrine2", item::mysticalOrb2, slot::shrine2OrbPlaced, hint::placeOrb2, 45, "vh_chasm", 1500, "fade",
     0, false, "vh_closeup_shrine2_orb1", 0},
    {"vh_closeup_shrine3", item::mysticalOrb3, slot::shrine3OrbPlaced, hint::placeOrb3, 45, "vh_cityedge", 1500,
     "fade", 46, false, "vh_closeup_shrine3_orb1", 0},
    {"vh_closeup_gears", item::smallGear, slot::gearsFixed, hint::fitSmallGear, 105, "vh_outside_belltower", 1000,
     "fade", 0, false, "vh_closeup_gears_result", 1},
    {"vh_closeup_rainbowcontrols", item::blueCrystal, slot::rainbowMachineOn, hint::fitBlueCrystal, 97,
     "vh_planetarium", 800, "fade", 0, false, "vh_closeup_rainbowcontrols_result", 1},
    {"vh_closeup_manhole", item::silverCasting, slot::manholeUnlocked, hint::unlockManhole, 28, "vh_fountain", 1800,
     "fade", 0, false, "vh_closeup_manhole_result", 0},
    // The run ends 100 ms after the button starts to move at 3700 ms.
    {"vh_closeup_ballooncontroldoor", item::largePearl, slot::balloonControlDoorOpen, hint::rollPearl, 56,
     "vh_balloon", 3800, "fade", 0, true, "", 0},
    {"vh_closeup_ivy", item::shears, slot::ivyCut, hint::cutIvy, 109, "", 0, "", 0, false, "vh_closeup_ivy_result", 1},
    {"vh_closeup_telescope_broken", item::telescopicLens, slot::lensPlaced, hint::fitLens, 159,
     "vh_closeup_telescope", 0, "", 0, false, "", 0},
};

TEST_F(VhUses, EachItemIsUsedOnceAndTheCloseUpGoesBackAfterItsHold) {
    for (const UseCase& c : kUseCases) {
        SCOPED_TRACE(c.scene);
        enterWith(c.scene);
        if (*c.result) {
            EXPECT_EQ(alphaOf(c.result), 0);
        }
        tapAt(480, 320);
        expectMessage(c.look);
        clearBanner();
        hold(kStranger);
        tapAt(480, 320);
        expectMessage(-1);
        EXPECT_TRUE(has(kStranger));
        EXPECT_FALSE(slotTrue(c.slot));
        EXPECT_EQ(hintOpen(c.hint), 1);
        clearBanner();

        hold(c.item);
        const double t0 = tapNow(480, 320);
        // In the same tap: the slot on file and the item gone from the satchel and its file.
        EXPECT_EQ(savedSlot(c.slot), "true");
        EXPECT_FALSE(has(c.item));
        EXPECT_EQ(savedCount(c.item), 0);
        EXPECT_EQ(hintOpen(c.hint), 0);
        expectMessage(c.message);
        if (*c.result && sh->scenarch.currentName() == c.scene) {
            EXPECT_EQ(alphaOf(c.result), 1);
        }

        if (!*c.location) {
            stepMs(3000);
            settle();
            EXPECT_EQ(sh->scenarch.currentName(), c.scene) << "it stays open";
        } else {
            const Return r = follow(c.scene, t0);
            EXPECT_NEAR(r.afterMs, c.backMs, eng::Engine::kFrameMs + 1e-6);
            if (c.backMs > 0) {
                EXPECT_TRUE(r.heldUntilChange);
                EXPECT_EQ(r.effect, c.effect);
            }
            EXPECT_EQ(r.shown, c.location);
        }

        // Done: the spot ignores taps, unless it has no gate.
        enter(c.scene);
        if (*c.result) {
            EXPECT_EQ(alphaOf(c.result), c.resultLater);
        }
        clearBanner();
        hold(0);
        tapAt(480, 320);
        expectMessage(c.answersWhenDone ? c.look : 0);
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(sh->scenarch.currentName(), c.scene);
    }
}

TEST_F(VhUses, DuringAHeldUseNeitherTheSpotNorTheBackButtonActs) {
    enterWith("vh_closeup_birdfeeder");
    for (int i = 0; i < 120 && hud().backBtn->alpha != 1; ++i) step();
    hold(item::birdseed);
    tapAt(480, 320);
    stepMs(500);
    hold(0);
    tapAt(480, 320);
    EXPECT_EQ(banner(), "");
    EXPECT_TRUE(harness->tapName("hud_back"));
    EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_birdfeeder");
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "vh_birdbalcony");
}

TEST_F(VhUses, TheIvyNotesItsPageAndTheShrinesGlowIn) {
    enterWith("vh_closeup_ivy");
    hold(item::shears);
    tapAt(480, 320);
    EXPECT_TRUE(pageUnlocked("page8"));
    EXPECT_GT(sh->state.busy, 0) << "the note flies under its hold";
    settle();

    enterWith("vh_closeup_shrine2");
    hold(item::mysticalOrb2);
    tapAt(480, 320);
    EXPECT_EQ(alphaOf("vh_closeup_shrine2_orb1"), 1);
    EXPECT_LT(alphaOf("vh_closeup_shrine2_orb2"), 0.1) << "fading in over 500 ms";
    stepMs(250);
    EXPECT_GT(alphaOf("vh_closeup_shrine2_orb2"), 0.3);
    EXPECT_LT(alphaOf("vh_closeup_shrine2_orb2"), 0.7);
    stepMs(300);
    EXPECT_EQ(alphaOf("vh_closeup_shrine2_orb2"), 1);
}

TEST_F(VhUses, TheGearTrainTurnsOnlyOnceTheGearIsIn) {
    const int listeners = engine->frameListeners().count();
    enterWith("vh_closeup_gears");
    EXPECT_EQ(current()->runningSteps(), 0) << "nothing turns on build";
    tapBack();
    settle();
    EXPECT_EQ(engine->frameListeners().count(), listeners);

    enter("vh_closeup_gears");
    hold(item::smallGear);
    tapAt(480, 320);
    const char* train[6] = {"goldgear1", "goldgear2", "goldgear3", "result", "goldgear4", "goldgear5"};
    std::vector<double> before;
    for (const char* g : train) before.push_back(at(std::string("vh_closeup_gears_") + g).rotation);
    step(10);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(at(std::string("vh_closeup_gears_") + train[i]).rotation - before[static_cast<size_t>(i)],
                    i % 2 == 0 ? 5 : -5, 1e-9)
            << train[i];
    settle();
    EXPECT_EQ(engine->frameListeners().count(), listeners);
}

TEST_F(VhUses, TheGemPanelSpinsWithItsLoopUntilTheCloseUpIsLeft) {
    enterWith("vh_closeup_rainbowcontrols");
    auto* panel = dynamic_cast<eng::Sprite*>(obj("vh_closeup_rainbowcontrols_gempanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sequence(), "normal");
    EXPECT_TRUE(panel->isPlaying());
    EXPECT_EQ(panel->numFrames(), 38);
    EXPECT_TRUE(loopPlaying());
    // Left without the crystal: the loop fades out over a second.
    tapBack();
    stepMs(500);
    EXPECT_TRUE(loopPlaying());
    stepMs(600);
    EXPECT_FALSE(loopPlaying());

    enter("vh_closeup_rainbowcontrols");
    EXPECT_TRUE(loopPlaying());
    hold(item::blueCrystal);
    tapAt(480, 320);
    EXPECT_EQ(dynamic_cast<eng::Sprite&>(at("vh_closeup_rainbowcontrols_gempanel")).sequence(), "fast");
    settle();
    stepMs(1100);
    EXPECT_FALSE(loopPlaying());
}

TEST_F(VhUses, TheCastingTurnsInTheLockAndTheManholeSoundsAsItGoes) {
    knowSounds({"sfx_vh_open_manhole2"});
    enterWith("vh_closeup_manhole");
    hold(item::silverCasting);
    const double t0 = tapNow(480, 320);
    until(t0, 200);
    EXPECT_NEAR(at("vh_closeup_manhole_result").rotation, 0, 1e-9);
    until(t0, 1000);
    EXPECT_GT(at("vh_closeup_manhole_result").rotation, 15);
    until(t0, 1750);
    EXPECT_EQ(at("vh_closeup_manhole_result").rotation, 45);
    EXPECT_EQ(plays("sfx_vh_open_manhole2"), 0);
    until(t0, 1800);
    EXPECT_EQ(plays("sfx_vh_open_manhole2"), 1);
}

// The legs overlap: each must take the pearl over from where the one before has brought it,
// so the pearl never jumps, and the run ends on the button.
TEST_F(VhUses, ThePearlRunsDownTheTrackWithoutAJumpAndPressesTheButton) {
    enterWith("vh_closeup_ballooncontroldoor");
    hold(item::largePearl);
    tapAt(480, 320);
    eng::DisplayObject* pearl = obj("vh_closeup_ballooncontroldoor_pearl");
    ASSERT_NE(pearl, nullptr);
    EXPECT_NE(pearl->parent()->mask(), nullptr) << "seen only inside the track";
    eng::DisplayObject* button = obj("vh_closeup_ballooncontroldoor_btn");
    double lastX = pearl->x, lastY = pearl->y, worst = 0;
    while (sh->scenarch.currentName() == "vh_closeup_ballooncontroldoor") {
        step();
        worst = std::max(worst, std::hypot(pearl->x - lastX, pearl->y - lastY));
        lastX = pearl->x;
        lastY = pearl->y;
    }
    EXPECT_LT(worst, 40) << "the largest step of one frame";
    EXPECT_EQ(pearl->x, 600);
    EXPECT_EQ(pearl->y, 560);
    EXPECT_EQ(button->x, 635);
}

// The pearl leaves the satchel at the use, so the door is on file from then on: a stop at any
// moment of the run leaves it open for the next run.
TEST_F(VhUses, AStopDuringThePearlsRunLeavesTheDoorOpen) {
    enterWith("vh_closeup_ballooncontroldoor");
    hold(item::largePearl);
    tapAt(480, 320);
    stepMs(2000);
    ASSERT_EQ(sh->scenarch.currentName(), "vh_closeup_ballooncontroldoor");
    auto next = nextRunAfterWrite(writes());
    const shell::GameState& g = next->vh();
    EXPECT_TRUE(g.gameData[slot::balloonControlDoorOpen].isTrue());
    EXPECT_FALSE(g.hasItem(g.invname(item::largePearl)));
}

}  // namespace
