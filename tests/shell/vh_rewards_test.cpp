// Game three's reward close-ups through the real hit test: each cover's one-time reveal under its
// hold and the take after it whatever is held; the poster that waits for the scales; the planet
// and shell panels drawn from the saved rings and board; the floating orb; the lever once.
#include <gtest/gtest.h>

#include <algorithm>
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

// Runs each reward close-up twice over, once for its opening and take and once as a later visit,
// so that both the animated path and the state rebuilt from saved slots are checked. Every test
// starts from restart(), enters a scene built afresh and drives it with taps at stage points.
// Times are measured from an instant taken before the build or at the tap, with frame-sized
// tolerances because the engine advances in whole steps. Slots link the two visits: the first
// visit's flags decide what the second builds.
constexpr double kFrameMs = eng::Engine::kFrameMs;

class VhRewards : public VhCloseUpTest {
protected:
    // Enters from elsewhere with the slots set: the moment the build ran.
    double enterAt(const std::string& scene, const Slots& slots = {}) {
        // Leaving first makes changeScene build the scene even when it is the one already shown.
        // The slots must be written before that build, because the scene reads them then, and the
        // clock is read just before it so that holds are timed from the build itself.
        goElsewhere();
        for (const auto& [n, v] : slots) gs().gameData[n] = v;
        const double t0 = engine->now();
        sh->changeScene(scene);
        return t0;
    }
    // False both for an object that was never built and for one that is built but not visible, so
    // a reward may be hidden either way.
    bool seen(const std::string& name) {
        const eng::DisplayObject* o = obj(name);
        return o && o->visibleOnStage();
    }
};

// One row of the shared reveal-and-take test. The shown slot is set by the build and the taken
// slot by the tap.
struct RewardCase {
    const char* scene;
    Slots before;
    int shown, taken, item, hint, message;
    double holdMs;        // from the build to the end of the opening
    const char* cover;    // where the opening ends it: x, y (NaN for the one that does not move)
    double awayX, awayY;
    // The value -1 is what alphaOf gives for an absent object, so 0 here means built but
    // transparent.
    double coverLater;    // its alpha on a later visit (-1: not built)
    const char* reward;
};

// NaN compares unequal even to itself, so the test must ask std::isnan before comparing. It also
// leaves 0 and negative numbers free as real positions, such as the poster's y of -300.
constexpr double kStill = NAN;

// The space poster has to stay last: after the loop the test expects to be standing in that scene
// before it enters the peg panel again.
const RewardCase kRewards[] = {
    {"vh_closeup_pegpuzzle4", {}, slot::pegPanelOpen, slot::smallGearTaken, item::smallGear, hint::takeSmallGear, 104,
     1600, "vh_closeup_pegpuzzle4_panel", 780, kStill, 1, "vh_closeup_pegpuzzle4_gear"},
    {"vh_closeup_piano2", {}, slot::pianoDoorsOpen, slot::orb2Taken, item::mysticalOrb2, hint::takeOrb2, 91, 3000,
     "vh_closeup_piano2_rightdoor", 1140, kStill, 0, "vh_closeup_piano2_orb"},
    {"vh_closeup_planetpuzzle2", {}, slot::planetPanelOpen, slot::orb1Taken, item::mysticalOrb1, hint::takeOrb1, 43,
     1950, "vh_closeup_planetpuzzle2_panelgroup", 1200, kStill, -1, "vh_closeup_planetpuzzle2_orb"},
    {"vh_closeup_shellpuzzle2", {}, slot::shellPanelOpen, slot::pianoKeyTaken, item::pianoKey, hint::takePianoKey, 88,
     1950, "vh_closeup_shellpuzzle2_panelgroup", kStill, 920, -1, "vh_closeup_shellpuzzle2_key"},
    {"vh_closeup_spaceposter", {{slot::scalesBalanced, true}}, slot::posterRaised, slot::ingotTaken,
     item::silverIngot, hint::takeSilverIngot, 22, 3700, "vh_closeup_spaceposter_poster", kStill, -300, 0,
     "vh_closeup_spaceposter_ingot"},
};

TEST_F(VhRewards, EachCoverOpensOnceUnderItsHoldAndTheRewardIsThenTakenWhateverIsHeld) {
    for (const RewardCase& c : kRewards) {
        SCOPED_TRACE(c.scene);
        restart();
        hold(kStranger);
        const double t0 = enterAt(c.scene, c.before);
        // No step runs between the build and this check, so the flag has to be saved by the build
        // itself. A run stopped in mid-opening then finds the cover already open next time.
        EXPECT_EQ(savedSlot(c.shown), "true") << "saved before anything moves";
        // A tap during the opening does nothing.
        until(t0, c.holdMs / 2);
        // Halfway through the hold, for the poster 1850 ms of 3700. The hold is still timed from
        // t0 below, so this tap must not shorten or extend it either.
        tapAt(480, 320);
        EXPECT_FALSE(has(c.item));
        EXPECT_NEAR(releasedAfter(t0), c.holdMs, 2 * kFrameMs);
        eng::DisplayObject& cover = at(c.cover);
        if (!std::isnan(c.awayX)) {
            EXPECT_EQ(cover.x, c.awayX);
        }
        if (!std::isnan(c.awayY)) {
            EXPECT_EQ(cover.y, c.awayY);
        }
        EXPECT_TRUE(seen(c.reward));

        tapAt(480, 320);
        EXPECT_EQ(count(c.item), 1);
        EXPECT_EQ(savedSlot(c.taken), "true");
        EXPECT_EQ(hintOpen(c.hint), 0);
        expectMessage(c.message);
        EXPECT_FALSE(seen(c.reward));
        // The held item is neither needed nor used up by the take.
        EXPECT_TRUE(has(kStranger));

        // Later: the cover open or gone at once, nothing held, every tap ignored.
        clearBanner();
        // No slots are passed, so this visit depends on what the first one left behind.
        const double t1 = enterAt(c.scene);
        EXPECT_LT(releasedAfter(t1), 3 * kFrameMs);
        EXPECT_EQ(alphaOf(c.cover), c.coverLater);
        EXPECT_FALSE(seen(c.reward));
        tapAt(480, 320);
        expectMessage(0);
        // Still one, so the ignored tap has not granted the item a second time.
        EXPECT_EQ(count(c.item), 1);
    }
    // The peg panel is drawn in its open place on later visits.
    EXPECT_EQ(sh->scenarch.currentName(), "vh_closeup_spaceposter");
    // The peg panel's alpha is 1 whether open or closed, so the loop's alpha check cannot tell
    // them apart and its x has to be read.
    enter("vh_closeup_pegpuzzle4");
    EXPECT_EQ(at("vh_closeup_pegpuzzle4_panel").x, 780);
}

TEST_F(VhRewards, TheBellCubbysOrbWaitsWithoutACover) {
    restart();
    hold(kStranger);
    const double t0 = enterAt("vh_closeup_belltower2nook");
    // A release within three frames means there is no opening to wait for, so the orb can be
    // tapped at once.
    EXPECT_LT(releasedAfter(t0), 3 * kFrameMs);
    tapAt(480, 320);
    EXPECT_EQ(count(item::mysticalOrb3), 1);
    EXPECT_EQ(savedSlot(slot::orb3Taken), "true");
    EXPECT_EQ(hintOpen(hint::takeOrb3), 0);
    expectMessage(124);
    enter("vh_closeup_belltower2nook");
    EXPECT_FALSE(seen("vh_closeup_belltower2nook_orb"));
    EXPECT_EQ(current()->runningSteps(), 0);
}

TEST_F(VhRewards, ThePosterBeforeTheScalesIsOnlyToLookAt) {
    restart();
    const double t0 = enterAt("vh_closeup_spaceposter");
    EXPECT_LT(releasedAfter(t0), 3 * kFrameMs);
    for (int held : {0, kStranger}) {
        // Clearing the banner on each pass keeps the first pass's message from satisfying the
        // second.
        clearBanner();
        hold(held);
        tapAt(480, 320);
        expectMessage(21);
    }
    // Longer than the poster's 3700 ms opening, so one wrongly started by the entry would have
    // finished and shown itself here.
    stepMs(4000);
    EXPECT_FALSE(slotTrue(slot::posterRaised));
    EXPECT_EQ(at("vh_closeup_spaceposter_poster").y, 320);
    EXPECT_EQ(alphaOf("vh_closeup_spaceposter_ingot"), 0);
    EXPECT_FALSE(has(item::silverIngot));
}

TEST_F(VhRewards, ThePlanetPanelShowsTheRingsAtTheirSavedAngles) {
    restart();
    // A negative fraction and an angle past a full turn show that the saved values are used as
    // they are, not rounded or wrapped: 400 stays 400 rather than 40.
    const double angles[3] = {33, -120.5, 400};
    enterAt("vh_closeup_planetpuzzle2", {{slot::planetRingAngle1, angles[0]},
                                         {slot::planetRingAngle2, angles[1]},
                                         {slot::planetRingAngle3, angles[2]}});
    step();
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        for (const char* kind : {"planet", "shadow"}) {
            eng::DisplayObject& ring = at("vh_closeup_planetpuzzle2_" + std::string(kind) + std::to_string(i));
            EXPECT_EQ(ring.rotation, angles[i - 1]);
            // Being children of the panel's group, the rings move away with it when it opens.
            EXPECT_EQ(ring.parent(), &at("vh_closeup_planetpuzzle2_panelgroup"));
        }
    }
    settle();
}

TEST_F(VhRewards, TheShellPanelShowsTheShellsOfTheSavedBoard) {
    restart();
    // The reset layout's pieces, each once, in another order.
    std::vector<int> board;
    for (int i = 0; i < 9; ++i) board.push_back(static_cast<int>(vh::resetValue(slot::shellCell1 + i).numberOr(-1)));
    // Reversing and then rotating by two only permutes the pieces, so the board stays valid while
    // differing from the reset order: cell 1 receives the piece of reset cell 7.
    std::reverse(board.begin(), board.end());
    std::rotate(board.begin(), board.begin() + 2, board.end());
    Slots slots;
    for (int i = 0; i < 9; ++i) slots.emplace_back(slot::shellCell1 + i, board[static_cast<size_t>(i)]);
    enterAt("vh_closeup_shellpuzzle2", slots);
    step();
    EXPECT_EQ(alphaOf("vh_closeup_shellpuzzle2_key"), 0) << "shown only by the opening";
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i + 1);
        const std::string name = "vh_closeup_shellpuzzle2_shell" + std::to_string(i + 1);
        const int piece = board[static_cast<size_t>(i)];
        if (piece == 0) {
            // Piece 0 is the empty place, for which no object is built at all.
            EXPECT_EQ(obj(name), nullptr);
            continue;
        }
        EXPECT_EQ(imagePath(name), piece == 1 ? "images_vh/vh_silvershell.png" : "images_vh/vh_goldshell.png");
        // Placed on the stage as the board has it, within the panel's group about the centre.
        const eng::DisplayObject& s = at(name);
        // Positions in the group are relative to the stage centre (480, 320). For i = 5, column 2
        // and row 1, the stage point is (719, 325), so the shell's own x is 239 and y is 5.
        EXPECT_EQ(s.x + 480, 251 + 234 * (i % 3));
        EXPECT_EQ(s.y + 320, 91 + 234 * (i / 3));
    }
    settle();
}

TEST_F(VhRewards, TheOrbBobsUntilTakenAndLeavesNothingRunning) {
    // Counted before either pass, so a listener left behind by taking the orb or by walking away
    // shows up in the comparison at the end of each.
    const int listeners = engine->frameListeners().count();
    for (bool take : {true, false}) {
        SCOPED_TRACE(take ? "taken" : "left");
        restart();
        enterAt("vh_closeup_belltower2nook");
        settle();
        eng::DisplayObject& orb = at("vh_closeup_belltower2nook_orbgroup");
        eng::DisplayObject& glow = at("vh_closeup_belltower2nook_orbglow");
        auto& sparks = dynamic_cast<eng::Sprite&>(at("vh_closeup_belltower2nook_orbparticles"));
        EXPECT_TRUE(sparks.isPlaying());
        EXPECT_EQ(sparks.blendMode, eng::BlendMode::Add);
        EXPECT_EQ(sparks.xScale, 1.3);
        const double restY = orb.y, turn = glow.rotation;
        double lowest = restY;
        for (int f = 0; f < 120; ++f) {
            step();
            // y grows downward, so the lowest point of the bob is the largest y.
            lowest = std::max(lowest, orb.y);
        }
        EXPECT_NEAR(orb.y, restY, 1e-6) << "one bob every 120 frames";
        EXPECT_NEAR(lowest - restY, 7.6, 0.1);
        // The glow turns steadily by -0.1 degrees a frame and, unlike the bob, does not come back.
        EXPECT_NEAR(glow.rotation - turn, -12, 1e-6);
        if (take) {
            tapAt(480, 320);
            EXPECT_FALSE(seen("vh_closeup_belltower2nook_orb"));
            // Taking the orb leaves the scene open, so its animation has to stop by itself; in the
            // other pass leaving the scene must end it.
            EXPECT_EQ(current()->runningSteps(), 0);
        } else {
            tapBack();
            settle();
        }
        EXPECT_EQ(engine->frameListeners().count(), listeners);
    }
}

TEST_F(VhRewards, TheFireControlOpensOnceAndItsLeverFreezesTheDragonOnce) {
    knowSounds({"sfx_vh_freeze_dragon_control"});
    restart();
    double t0 = enterAt("vh_closeup_firecontrol2");
    EXPECT_EQ(savedSlot(slot::fireControlOpen), "true");
    EXPECT_NEAR(releasedAfter(t0), 2000, 2 * kFrameMs);
    EXPECT_EQ(at("vh_closeup_firecontrol2_panel").x, 1500);

    // A visit after the panel opened: the panel gone, the lever upright.
    enter("vh_closeup_firecontrol2");
    EXPECT_EQ(alphaOf("vh_closeup_firecontrol2_panel"), 0);
    EXPECT_EQ(at("vh_closeup_firecontrol2_lever").rotation, 0);
    hold(kStranger);
    // From here the clock starts at the tap, so the 1400 and 1500 ms below are times of the
    // lever's action, not of the visit.
    t0 = tapNow(480, 320);
    EXPECT_EQ(savedSlot(slot::dragonFrozen), "true");
    EXPECT_EQ(hintOpen(hint::freezeDragon), 0);
    until(t0, 1400);
    EXPECT_EQ(banner(), "") << "the message comes with the frost";
    // The banner was still empty at 1400 ms, so the message is pinned to the last 100 ms or so of
    // the hold.
    EXPECT_NEAR(releasedAfter(t0), 1500, kFrameMs + 1e-6);
    expectMessage(137);
    EXPECT_EQ(at("vh_closeup_firecontrol2_lever").rotation, -45);
    EXPECT_EQ(alphaOf("vh_closeup_firecontrol2_cold"), 1);
    clearBanner();
    tapAt(480, 320);
    expectMessage(0);
    // One play over both taps: the second neither repeats the sound nor brings the message back.
    EXPECT_EQ(plays("sfx_vh_freeze_dragon_control"), 1);
}

}  // namespace
