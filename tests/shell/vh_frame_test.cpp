// Game three's location and close-up frame on a started shell: small scenes built on VhLocation
// and VhCloseUp, played through the real hit test, and the stops a program may make between
// two writes of one step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vh_scene_fixture.h"

namespace {

using vhtest::VhSceneTest;
using scenetest::Slots;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

// The slots, rows and items below mean nothing to the frame: any would do.
constexpr vh::Spot kLeft{240, 320, 200, 200}, kRight{720, 320, 200, 200}, kMiddle{480, 320, 200, 200};

class VhFrame : public VhSceneTest {
protected:
    // Two spots for the hatchet's two jobs.
    void hatchetJobs() {
        location("jobs", [](vh::VhFrame& s) {
            s.addSpot("log", kLeft, [&s] { s.useStep(6, vh::Use{.item = item::hatchet, .slot = slot::woodChopped}); });
            s.addSpot("rope", kRight, [&s] { s.useStep(30, vh::Use{.item = item::hatchet, .slot = slot::wallDropped}); });
        });
    }
};

TEST_F(VhFrame, AHatchetLeavesAtItsSecondJobInEitherOrder) {
    hatchetJobs();
    for (bool logFirst : {true, false}) {
        SCOPED_TRACE(logFirst ? "log first" : "rope first");
        enterWith("jobs");
        hold(item::hatchet);
        tapAt(logFirst ? kLeft.x : kRight.x, 320);
        EXPECT_TRUE(slotTrue(logFirst ? slot::woodChopped : slot::wallDropped));
        EXPECT_TRUE(has(item::hatchet));
        EXPECT_EQ(savedCount(item::hatchet), 1);
        hold(item::hatchet);
        tapAt(logFirst ? kRight.x : kLeft.x, 320);
        EXPECT_TRUE(slotTrue(slot::woodChopped) && slotTrue(slot::wallDropped));
        EXPECT_FALSE(has(item::hatchet));
        EXPECT_EQ(savedCount(item::hatchet), 0);
    }
}

// Cut short after any write of a take or a use, the next run never finds the item lost: it is
// in the satchel, or the step that hands it over or uses it is still to be done.
TEST_F(VhFrame, AStopBetweenTheWritesOfATakeOrAUseNeverLosesTheItem) {
    location("steps", [](vh::VhFrame& s) {
        s.addSpot("take", kLeft, [&s] {
            s.takeStep(vh::Take{.item = item::sunStatue, .slot = slot::sunStatueTaken, .hint = hint::takeSunStatue});
        });
        s.addSpot("use", kRight, [&s] {
            s.useStep(0, vh::Use{.item = item::sunStatue, .slot = slot::sunStatuePlaced, .hint = hint::placeSunStatue});
        });
    });
    enterWith("steps");
    const int start = writes();
    tapAt(kLeft.x, 320);
    const int taken = writes();
    hold(item::sunStatue);
    const int held = writes();
    tapAt(kRight.x, 320);
    const int used = writes();
    ASSERT_GT(taken, start);
    ASSERT_GT(used, held);
    for (int k = start; k <= used; ++k) {
        if (k > taken && k < held) continue;
        SCOPED_TRACE("stopped after write " + std::to_string(k));
        auto next = nextRunAfterWrite(k);
        const shell::GameState& g = next->vh();
        const bool inSatchel = g.hasItem(g.invname(item::sunStatue));
        EXPECT_TRUE(inSatchel || !g.gameData[slot::sunStatueTaken].isTrue() || g.gameData[slot::sunStatuePlaced].isTrue());
    }
}

// A take stopped between its satchel write and its slot write is done again after the restart:
// the item stays once in the satchel and once in its file.
TEST_F(VhFrame, ATakeDoneAgainAfterAStopBeforeItsSlotWriteHandsTheItemOverOnce) {
    location("take", [](vh::VhFrame& s) {
        s.addSpot("statue", kLeft, [&s] { s.takeStep(vh::Take{.item = item::sunStatue, .slot = slot::sunStatueTaken}); });
    });
    enterWith("take");
    const int start = writes();
    tapAt(kLeft.x, 320);
    int satchelWrite = 0;
    for (int k = start + 1; k <= writes() && !satchelWrite; ++k)
        if (kept().names[static_cast<size_t>(k - 1)] == shell::Files::inventoryFile("vh")) satchelWrite = k;
    ASSERT_GT(satchelWrite, 0);
    // The restart: the files as they stood after the satchel's write, loaded again.
    kept().files = kept().history[static_cast<size_t>(satchelWrite - 1)];
    sh->enterGame("vh");
    ASSERT_FALSE(slotTrue(slot::sunStatueTaken));
    ASSERT_TRUE(has(item::sunStatue));
    enter("take");
    tapAt(kLeft.x, 320);
    EXPECT_TRUE(slotTrue(slot::sunStatueTaken));
    EXPECT_EQ(count(item::sunStatue), 1);
    EXPECT_EQ(savedCount(item::sunStatue), 1);
}

TEST_F(VhFrame, AOneShotRevealPlaysOnceAndLaterVisitsDrawItsEnd) {
    int plays = 0;
    location("revealing", [&plays](vh::VhFrame& s) {
        eng::Image* door = s.addPicture("door", "door.png", kMiddle, !s.slotTrue(slot::paintingSlidUp));
        s.reveal(slot::crateOpened, slot::paintingSlidUp, 300, [&s, &plays, door](vh::Hold h) {
            ++plays;
            s.fadeTo(door, 0, 500, 0, [h]() mutable { h.release(); });
        });
    });
    restart();
    const double t0 = engine->now();
    enter("revealing", asTrue({slot::crateOpened}), false);
    // Saved before anything moves.
    EXPECT_EQ(savedSlot(slot::paintingSlidUp), "true");
    EXPECT_EQ(current()->busyHolds(), 1);
    settle();
    EXPECT_NEAR(engine->now() - t0, 800, 40);
    EXPECT_EQ(plays, 1);

    goElsewhere();
    sh->changeScene("revealing");
    step();
    settle();
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(current()->busyHolds(), 0);
    EXPECT_EQ(alphaOf("revealing_door"), 0);
}

TEST_F(VhFrame, TenVisitsLeaveOneSetOfTheScenesListenersAndTimers) {
    enterWith("vh_shrine1", asTrue({slot::shrine1OrbPlaced, slot::shrine1StairsShown}));
    const int listeners = engine->frameListeners().count(), timers = engine->timers().count();
    EXPECT_EQ(current()->runningSteps(), 2) << "cloud drift and glow spin";
    for (int i = 0; i < 10; ++i) {
        goElsewhere();
        enter("vh_shrine1");
    }
    EXPECT_EQ(engine->frameListeners().count(), listeners);
    EXPECT_EQ(engine->timers().count(), timers);
}

TEST_F(VhFrame, ATapDuringAChangeOrAHoldDoesNothingAndActsOnceInputIsFree) {
    int taps = 0;
    location("counting", [&taps](vh::VhFrame& s) { s.addSpot("spot", kMiddle, [&taps] { ++taps; }); });
    restart();
    sh->changeScene("counting", "fade");
    step(2);
    ASSERT_GT(sh->state.busy, 0);
    tapAt(kMiddle.x, kMiddle.y);
    EXPECT_EQ(taps, 0);
    settle();
    vh::Hold h = current()->hold();
    tapAt(kMiddle.x, kMiddle.y);
    EXPECT_EQ(taps, 0);
    // Released once: a second release cannot take another holder's count.
    sh->state.hold();
    h.release();
    h.release();
    EXPECT_EQ(sh->state.busy, 1);
    sh->state.release();
    tapAt(kMiddle.x, kMiddle.y);
    EXPECT_EQ(taps, 1);
}

TEST_F(VhFrame, AHoldOfAScenesAnimationEndsWhenTheSceneIsLeft) {
    location("held", [](vh::VhFrame& s) { s.hold(); });
    enterWith("held", {}, false);
    settle();
    EXPECT_EQ(sh->state.busy, 1);
    current()->cleanUp();
    EXPECT_EQ(sh->state.busy, 0);
}

// A pending opening test or win never acts for a scene being left, and a pending win takes
// no more taps.
TEST_F(VhFrame, AClueGatedWinRunsOnceAndNeverForASceneBeingLeft) {
    int wins = 0, taps = 0;
    bool passes = false;
    closeUp("vh_closeup_gated", [&](vh::VhFrame& s) {
        s.addSpot("piece", kMiddle, [&s, &taps] {
            ++taps;
            s.checkWin();
        });
        s.setWinTest([&passes] { return passes; }, [&s, &wins] {
            ++wins;
            s.goTo("elsewhere");
        });
    });
    passes = true;
    enterWith("vh_closeup_gated");
    stepMs(300);
    sh->changeScene("elsewhere");
    stepMs(2000);
    EXPECT_EQ(wins, 0);

    enter("vh_closeup_gated");
    const double t0 = engine->now();
    while (wins == 0 && engine->now() - t0 < 2000) step();
    EXPECT_EQ(wins, 1);
    EXPECT_NEAR(engine->now() - t0, 1010, 40);
    settle();

    passes = false;
    enter("vh_closeup_gated");
    stepMs(1100);
    passes = true;
    touchAt(eng::TouchPhase::Began, kMiddle.x, kMiddle.y);
    touchAt(eng::TouchPhase::Ended, kMiddle.x, kMiddle.y);
    EXPECT_TRUE(current()->winPending());
    touchAt(eng::TouchPhase::Began, kMiddle.x, kMiddle.y);
    EXPECT_EQ(taps, 1);
    stepMs(100);
    EXPECT_EQ(wins, 2);
}

// A damaged file never leaves a puzzle unsolvable: a board with any bad piece reads as its
// reset layout, a counter is clamped, an angle kept unless it is no number.
TEST_F(VhFrame, TheCheckedReaderTrustsOnlyAWholeBoard) {
    enterWith("vh_intro1");
    vh::VhFrame& f = *current();
    using V = std::vector<int>;
    const V tilesReset = {4, 2, 9, 14, 11, 13, 8, 16, 7, 15, 12, 5, 1, 6, 3, 10};
    V solved(16);
    for (int i = 0; i < 16; ++i) solved[static_cast<size_t>(i)] = i + 1;
    struct Case {
        const char* what;
        int first;
        int at;
        shell::Value v;
        bool keeps;
    };
    const Case cases[] = {
        {"a tile moved into a free place", slot::blacksmithTilePos1, 0, shell::Value(3), false},
        {"a tile out of range", slot::blacksmithTilePos1, 2, shell::Value(17), false},
        {"a tile half way", slot::blacksmithTilePos1, 2, shell::Value(9.5), false},
        {"a block lit twice over", slot::mantelBlock1, 4, shell::Value(2), false},
        {"a block saved as a flag", slot::mantelBlock1, 4, shell::Value(true), false},
        {"a block lit", slot::mantelBlock1, 4, shell::Value(1), true},
        {"the shells swapped about", slot::shellCell1, 7, shell::Value(2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSlots();
        gs().gameData[c.first + c.at] = c.v;
        const V read = f.readBoard(c.first);
        const vh::Board* b = vh::boardOf(c.first);
        V reset;
        for (int i = 0; i < b->count; ++i) reset.push_back(static_cast<int>(vh::resetValue(c.first + i).numberOr(0)));
        if (c.keeps) {
            EXPECT_NE(read, reset);
            EXPECT_EQ(read[static_cast<size_t>(c.at)], c.v.numberOr(-1));
        } else {
            EXPECT_EQ(read, reset);
        }
    }
    resetSlots();
    for (int i = 0; i < 16; ++i) gs().gameData[slot::blacksmithTilePos1 + i] = shell::Value(solved[static_cast<size_t>(i)]);
    EXPECT_EQ(f.readBoard(slot::blacksmithTilePos1), solved);
    EXPECT_NE(solved, tilesReset);

    for (auto [v, n] : {std::pair{5.0, 3}, {-1.0, 0}, {2.5, 2}}) {
        gs().gameData[slot::starsPlaced] = shell::Value(v);
        EXPECT_EQ(f.readCounter(slot::starsPlaced), n) << v;
    }
    gs().gameData[slot::planetRingAngle2] = shell::Value(-37.25);
    EXPECT_EQ(f.readAngle(slot::planetRingAngle2), -37.25);
    gs().gameData[slot::planetRingAngle2] = shell::Value(false);
    EXPECT_EQ(f.readAngle(slot::planetRingAngle2), 90);
}

// A spot that stops the touch leaves part of each exit beneath it open; the scenes of the
// game keep to it in the states that make their spots stop.
TEST_F(VhFrame, NoExitLiesWhollyUnderASpotThatStopsTheTouch) {
    location("covered", [](vh::VhFrame& s) {
        s.addExit("door", kMiddle, "elsewhere");
        s.addStoppingSpot("curtain", {480, 320, 400, 400}, [] {});
    });
    enterWith("covered");
    EXPECT_EQ(current()->blockedExits(), std::vector<std::string>{"covered_door"});

    for (const std::string& n : sh->registry.names()) {
        if (sh->registry.gameOf(n) != "vh" || sh->registry.roleOf(n) == shell::SceneRole::Test || n == "covered")
            continue;
        for (const Slots& slots : {Slots{}, asTrue({slot::rainbowMachineOn})}) {
            SCOPED_TRACE(n);
            enterWith(n, slots, false);
            if (auto* f = dynamic_cast<vh::VhFrame*>(anyObj(n))) {
                EXPECT_TRUE(f->blockedExits().empty());
            }
            settle();
        }
    }
}

}  // namespace
