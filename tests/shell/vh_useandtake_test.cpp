// Game three's use-and-take close-ups through the real hit test: the pry bar's two jobs in
// either order, each container's look, refusal, use and take (whatever is held) and its empty
// state on return, the trunk's rattle, and the pedestal's take before its use.
#include <gtest/gtest.h>

#include <string>

#include "vh_closeup_fixture.h"

namespace {

using vhtest::VhCloseUpTest;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

class VhUseAndTake : public VhCloseUpTest {};

// Both jobs set a slot of their own, and the bar goes only when both are set. After the first job
// it is still in the satchel with a saved count of 1, after the second it is gone and the count is
// 0.
TEST_F(VhUseAndTake, ThePryBarLeavesAtItsSecondJobInEitherOrder) {
    for (bool barrelFirst : {true, false}) {
        SCOPED_TRACE(barrelFirst ? "barrel first" : "floorboard first");
        // Each order needs a fresh game: with the slots of the first pass still set, neither job
        // would be left to do.
        restart();
        const char* first = barrelFirst ? "vh_closeup_barrel" : "vh_closeup_floorboard";
        const char* second = barrelFirst ? "vh_closeup_floorboard" : "vh_closeup_barrel";
        enter(first);
        hold(item::pryBar);
        tapAt(480, 320);
        EXPECT_TRUE(has(item::pryBar));
        EXPECT_EQ(savedCount(item::pryBar), 1);
        enter(second);
        hold(item::pryBar);
        tapAt(480, 320);
        EXPECT_TRUE(slotTrue(slot::barrelPried) && slotTrue(slot::floorboardPried));
        EXPECT_FALSE(has(item::pryBar));
        EXPECT_EQ(savedCount(item::pryBar), 0);
    }
}

// One row drives the whole walk through a container. The trunk, for example, answers 35 to an
// empty hand, 36 to the brass key and 37 to the take. A useMessage of 0, as for the barrel, means
// that the use shows no text.
struct ContainerCase {
    const char* scene;
    int look;
    int useItem, useSlot, useHint;
    const char* useSound;
    int useMessage;
    int takeItem, takeSlot, takeHint, takeMessage;
    const char* waiting;  // the item lying open: shown by the use, hidden by the take
    const char* emptied;  // shown by the take ("" none)
};

const ContainerCase kContainers[] = {
    {"vh_closeup_barrel", 107, item::pryBar, slot::barrelPried, hint::pryBarrel, "sfx_vh_pry_barrel", 0, item::shears,
     slot::shearsTaken, hint::takeShears, 108, "vh_closeup_barrel_waiting", ""},
    {"vh_closeup_floorboard", 81, item::pryBar, slot::floorboardPried, hint::pryFloorboard, "sfx_vh_pry_floorboard", 82,
     item::glowingStar2, slot::star2Taken, hint::takeStar2, 40, "", "vh_closeup_floorboard_emptied"},
    {"vh_closeup_trunk", 35, item::brassKey, slot::trunkUnlocked, hint::unlockTrunk, "sfx_vh_open_blacksmith_chest", 36,
     item::orangeBanner, slot::bannerTaken, hint::takeOrangeBanner, 37, "vh_closeup_trunk_waiting", ""},
};

// Every tap lands on the same point, so the answer depends only on the slots already set and on
// the item held.
TEST_F(VhUseAndTake, EachContainerIsOpenedWithItsItemThenEmptiedWhateverIsHeld) {
    for (const ContainerCase& c : kContainers) {
        SCOPED_TRACE(c.scene);
        knowSounds({c.useSound});
        const std::string scene = c.scene;
        enterWith(scene);
        EXPECT_EQ(alphaOf(scene + "_opened"), 0);
        tapAt(480, 320);
        expectMessage(c.look);
        // Cleared between taps, so that the next check reads the answer to its own tap and not a
        // text left standing.
        clearBanner();
        hold(kStranger);
        tapAt(480, 320);
        // -1 stands for the refusal of a wrong item, while 0 stands for no message at all.
        expectMessage(-1);
        EXPECT_FALSE(slotTrue(c.useSlot));
        clearBanner();

        hold(c.useItem);
        // Plays are compared with the count before the tap, so earlier plays of the same sound do
        // not matter.
        const int sounds = plays(c.useSound);
        tapAt(480, 320);
        EXPECT_EQ(savedSlot(c.useSlot), "true");
        EXPECT_EQ(hintOpen(c.useHint), 0);
        EXPECT_EQ(plays(c.useSound), sounds + 1);
        expectMessage(c.useMessage);
        EXPECT_EQ(alphaOf(scene + "_opened"), 1);
        // An empty name ends at its first character, so the lookup is skipped for the floorboard,
        // which has no waiting picture.
        if (*c.waiting) {
            EXPECT_EQ(alphaOf(c.waiting), 1);
        }
        clearBanner();

        // The take ignores the item held, even the one just used (the first pry bar stays).
        hold(has(c.useItem) ? c.useItem : kStranger);
        tapAt(480, 320);
        EXPECT_EQ(count(c.takeItem), 1);
        EXPECT_EQ(savedSlot(c.takeSlot), "true");
        EXPECT_EQ(hintOpen(c.takeHint), 0);
        expectMessage(c.takeMessage);
        if (*c.waiting) {
            EXPECT_EQ(alphaOf(c.waiting), 0);
        }
        if (*c.emptied) {
            EXPECT_EQ(alphaOf(c.emptied), 1);
        }

        // On return: opened and empty, and every tap is ignored.
        enter(scene);
        EXPECT_EQ(alphaOf(scene + "_opened"), 1);
        if (*c.waiting) {
            EXPECT_EQ(alphaOf(c.waiting), 0);
        }
        if (*c.emptied) {
            EXPECT_EQ(alphaOf(c.emptied), 1);
        }
        // 0 is the empty hand. Neither the look text nor the refusal may come back once the
        // container is empty.
        for (int held : {0, kStranger}) {
            clearBanner();
            hold(held);
            tapAt(480, 320);
            expectMessage(0);
        }
        // Still one: the taps after the return gave no second item.
        EXPECT_EQ(count(c.takeItem), 1);
    }
}

TEST_F(VhUseAndTake, TheLockedTrunkRattlesAtEveryEmptyHandedTap) {
    knowSounds({"sfx_vh_trunk_rattle"});
    enterWith("vh_closeup_trunk");
    // Each tap sets the picture back to full and starts a new fade, also during the last one.
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        clearBanner();
        // The waits below are all measured from this tap, so they do not add up: 90, 150 and 200
        // ms after it.
        const double t0 = tapNow(480, 320);
        EXPECT_EQ(plays("sfx_vh_trunk_rattle"), i);
        expectMessage(35);
        EXPECT_EQ(sh->state.busy, 0) << "the rattle holds nothing";
        until(t0, 90);
        EXPECT_EQ(alphaOf("vh_closeup_trunk_locked"), 1);
        until(t0, 150);
        EXPECT_GT(alphaOf("vh_closeup_trunk_locked"), 0);
        EXPECT_LT(alphaOf("vh_closeup_trunk_locked"), 1);
        // The first pass stops at 150 ms, in mid-fade, so the second tap really interrupts a
        // running fade. Waiting for the end in both passes would lose that case.
        if (i == 2) {
            until(t0, 200);
            EXPECT_EQ(alphaOf("vh_closeup_trunk_locked"), 0);
        }
    }
    // The rattle lies under the opened trunk.
    EXPECT_LT(current()->indexOf(&at("vh_closeup_trunk_locked")), current()->indexOf(&at("vh_closeup_trunk_opened")));
}

TEST_F(VhUseAndTake, ThePedestalGivesTheRingFirstThenTakesTheShardAndReturnsToTheCave) {
    enterWith("vh_closeup_pedestal");
    EXPECT_EQ(alphaOf("vh_closeup_pedestal_ring"), 1);
    // The shard is in hand from the first tap on, which shows that the ring goes first even when
    // the use would be possible.
    hold(item::mirrorShard);
    tapAt(480, 320);
    EXPECT_EQ(count(item::magicRing), 1);
    EXPECT_EQ(savedSlot(slot::magicRingTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeMagicRing), 0);
    expectMessage(121);
    EXPECT_EQ(alphaOf("vh_closeup_pedestal_ring"), 0);
    EXPECT_TRUE(has(item::mirrorShard)) << "the shard needs a tap of its own";
    EXPECT_FALSE(slotTrue(slot::mirrorShardPlaced));

    clearBanner();
    hold(0);
    tapAt(480, 320);
    // With the ring gone, an empty hand gets the look text and a wrong item the refusal, as long
    // as the shard is not placed.
    expectMessage(122);
    hold(kStranger);
    tapAt(480, 320);
    expectMessage(-1);

    hold(item::mirrorShard);
    const Return r = tapAndFollow(480, 320);
    EXPECT_EQ(savedSlot(slot::mirrorShardPlaced), "true");
    EXPECT_FALSE(has(item::mirrorShard));
    EXPECT_EQ(hintOpen(hint::placeMirrorShard), 0);
    // The change is only noticed on a frame, so it may be off by one frame; the tiny rest absorbs
    // rounding.
    EXPECT_NEAR(r.afterMs, 1000, eng::Engine::kFrameMs + 1e-6);
    EXPECT_TRUE(r.heldUntilChange);
    EXPECT_EQ(r.effect, "fade");
    EXPECT_EQ(r.shown, "vh_island2");

    enter("vh_closeup_pedestal");
    EXPECT_EQ(alphaOf("vh_closeup_pedestal_shard"), 1);
    // With both slots set the pedestal is done: the tap brings up no text and no second ring.
    tapAt(480, 320);
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(count(item::magicRing), 1);
}

}  // namespace
