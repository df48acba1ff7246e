// The lion locks, the shard wall, the coin panel and the tree knot, worked with their items
// through the real hit test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

using qztest::QzSceneTest;
namespace slot = qz::slot;
namespace hint = qz::hint;
namespace item = qz::item;

// Works puzzle close-ups by selecting an inventory item, tapping a point on the stage and reading
// back picture alpha, banner text, slots, hints and sound counts. A test enters a scene, often
// with preset slots, acts, steps the clock, and in several cases enters again to show that the
// picture is rebuilt from the slots. Slots, items, hints and sound counts outlive a scene entry,
// so the looping tests reset them or compare with an earlier count. The tap helper clears the
// banner first, so an empty banner afterwards means that this tap said nothing.
class QzLionLocks : public QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_lionkey1", "sfx_lionkey2", "sfx_lionkey3_4", "sfx_placeheart_floortile", "sfx_placefishkey",
                    "sfx_solvedpuzzle", "sfx_placehook_coin", "sfx_stickdrop1", "sfx_placecrank", "sfx_turncrank"});
        // The close-ups that leave on their own go to these scenes: the first four are the lock
        // locations in kLocks, and the ladder follows the completed coin panel.
        standIns({"outside_sunmoon", "island2", "outsidebuilding2", "frontgateleft", "ladder"});
    }
    void tap(double x, double y) {
        clearBanner();
        tapAt(x, y);
    }
};

// message is the banner row for an empty-handed tap, otherKey is a key that this lock must refuse
// and leave in the satchel, and location is where the close-up returns after its own key has
// turned.
struct Lock {
    const char* scene;
    const char* location;
    int message, key, otherKey;
    const char* sound;
    int hint;  // 0: none retired here
    int slot;
};
// Wrong keys are paired crosswise, copper with silver and iron with gold, so the key refused at
// one lock is the right one at its partner.
const Lock kLocks[] = {
    {"closeup_lion1", "outside_sunmoon", 37, item::copperLionKey, item::silverLionKey, "sfx_lionkey1", 0,
     slot::lion1Activated},
    {"closeup_lion2", "island2", 132, item::silverLionKey, item::copperLionKey, "sfx_lionkey2",
     hint::turnSilverLionKey, slot::lion2Activated},
    {"closeup_lion3", "outsidebuilding2", 133, item::ironLionKey, item::goldLionKey, "sfx_lionkey3_4",
     hint::turnIronLionKey, slot::lion3Activated},
    {"closeup_lion4", "frontgateleft", 134, item::goldLionKey, item::ironLionKey, "sfx_lionkey3_4",
     hint::turnGoldLionKey, slot::lion4Activated},
};

TEST_F(QzLionLocks, EachLockTakesOnlyItsOwnKeyTurnsItShakesAndReturns) {
    for (const Lock& l : kLocks) {
        SCOPED_TRACE(l.scene);
        setSeason("spr");
        // A key may be left over from a refusal or already spent, so it is given only when
        // missing. Round two, for example, still has the silver key that lock 1 refused and gets
        // back the copper key that lock 1 used up.
        for (int k : {l.key, l.otherKey})
            if (!has(k)) give(k);
        const std::string s = l.scene;
        // The key is never drawn on arrival, whatever the slot says.
        enter(s, {{l.slot, shell::Value(true)}});
        EXPECT_EQ(alphaOf(s + "_key"), 0);
        // The slot is cleared in place, without a new build, so that the taps below meet a lock
        // that has not been turned.
        qzs().gameData[l.slot] = shell::Value(false);
        EXPECT_EQ(imagePath(s + "_bg"), "images_qz/" + s + "_bg.jpg");
        EXPECT_EQ(weatherAlpha(), 0);
        auto* tint = obj("seasonTintFill");
        ASSERT_NE(tint, nullptr);
        EXPECT_DOUBLE_EQ(tint->alpha, 0.2);
        EXPECT_DOUBLE_EQ(tint->fill.r, 0.2);
        EXPECT_DOUBLE_EQ(tint->fill.g, 1);

        tap(440, 446);
        EXPECT_EQ(banner(), row(l.message));
        select(l.otherKey);
        tap(440, 446);
        EXPECT_TRUE(isStock(banner())) << banner();
        EXPECT_TRUE(has(l.otherKey));
        EXPECT_FALSE(slotTrue(l.slot));

        // Locks 3 and 4 share one sound, so the check is against the count before this tap; a
        // fixed count of 1 would fail at lock 4.
        const int played = plays(l.sound);
        select(l.key);
        tap(440, 446);
        // The lasting results are in place at the tap itself: key gone, slot saved, hint retired.
        // The turn and the return still lie ahead, with input held.
        EXPECT_GT(sh->state.busy, 0);
        EXPECT_FALSE(has(l.key));
        EXPECT_EQ(alphaOf(s + "_key"), 1);
        EXPECT_TRUE(slotTrue(l.slot));
        EXPECT_EQ(savedSlot(l.slot), "true");
        EXPECT_EQ(plays(l.sound), played + 1);
        if (l.hint) {
            EXPECT_EQ(hintOpen(l.hint), 0);
        }
        // After 1517 ms the key has finished its quarter turn but the close-up is still up; the
        // further second and settle cover the return to the location.
        stepMs(1517);
        EXPECT_EQ(obj(s + "_key")->rotation, 90);
        EXPECT_EQ(sh->scenarch.currentName(), s);
        stepMs(1000);
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), l.location);
        EXPECT_EQ(sh->state.busy, 0);
    }
    // Turning all four locks leaves this hint open, so none of the keys may retire it.
    EXPECT_EQ(hintOpen(hint::raiseLionStatue), 1);
}

TEST_F(QzLionLocks, ShardTilesGoInAnyOrderAndTheFishKeyWaitsForAllFour) {
    const std::string w = "closeup_shardwall";
    for (int t : {item::brokenTile1, item::brokenTile2, item::brokenTile3, item::brokenTile4, item::fishKey}) give(t);
    enter(w);
    tap(150, 550);
    EXPECT_EQ(banner(), row(129));
    select(item::spyglass);
    tap(150, 550);
    EXPECT_TRUE(isStock(banner()));
    for (int t : {item::brokenTile3, item::brokenTile1}) {
        select(t);
        tap(150, 550);
        EXPECT_EQ(banner(), "");
        EXPECT_FALSE(has(t));
        EXPECT_EQ(sh->state.busy, 0);
    }
    EXPECT_TRUE(slotTrue(slot::wallTile3Placed));
    EXPECT_EQ(savedSlot(slot::wallTile1Placed), "true");

    enter(w);
    // The new build has to read the tiles from their slots: 3 and 1 were placed, so the row reads
    // 1, 0, 1, 0.
    const std::vector<double> shown = {alphaOf(w + "_tile1"), alphaOf(w + "_tile2"), alphaOf(w + "_tile3"),
                                       alphaOf(w + "_tile4")};
    EXPECT_EQ(shown, (std::vector<double>{1, 0, 1, 0}));
    select(item::fishKey);
    tap(150, 550);
    // With two of four tiles in, the fish key is neither used nor refused with a stock line. It
    // stays selected and in the satchel, and the wall stays shut.
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(sh->state.currentInv, qzs().invname(item::fishKey));
    EXPECT_TRUE(has(item::fishKey));
    EXPECT_FALSE(slotTrue(slot::shardWallOpened));
    // One play for each of the two tiles, so the ignored fish key added none.
    EXPECT_EQ(plays("sfx_placeheart_floortile"), 2);
}

TEST_F(QzLionLocks, TheFullWallOpensForTheFishKeyAndFreesTheCrystal) {
    const std::string w = "closeup_shardwall";
    give(item::fishKey);
    give(item::brokenTile4);
    // Three tiles come from slots and the fourth from a tap, so the wall becomes full during the
    // same visit in which the fish key is used.
    enter(w, {{slot::wallTile1Placed, shell::Value(true)},
              {slot::wallTile2Placed, shell::Value(true)},
              {slot::wallTile3Placed, shell::Value(true)}});
    select(item::brokenTile4);
    tap(150, 550);
    select(item::fishKey);
    tap(150, 550);
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_FALSE(has(item::fishKey));
    EXPECT_EQ(hintOpen(hint::turnFishKey), 0);
    EXPECT_TRUE(slotTrue(slot::shardWallOpened));
    EXPECT_EQ(alphaOf(w + "_fishkey"), 1);
    EXPECT_EQ(alphaOf(w + "_recess"), 1);
    EXPECT_EQ(alphaOf(w + "_crystal"), 1);
    EXPECT_EQ(plays("sfx_placefishkey"), 1);
    EXPECT_EQ(plays("sfx_solvedpuzzle"), 1);
    // The two steps bracket the length of the opening: input is still held at 2450 ms and free at
    // 2517 ms.
    stepMs(2450);
    EXPECT_GT(sh->state.busy, 0);
    stepMs(67);
    EXPECT_EQ(sh->state.busy, 0);
    // Final heights, with y growing downwards: tiles 1 and 2 leave upwards to negative values,
    // while tiles 3 and 4 and the fish key drop past 700.
    const std::pair<const char*, double> out[] = {
        {"_tile1", -100}, {"_tile2", -104}, {"_tile3", 804}, {"_tile4", 784}, {"_fishkey", 712}};
    for (const auto& [n, y] : out) EXPECT_EQ(obj(w + n)->y, y) << n;
    EXPECT_EQ(sh->scenarch.currentName(), w);

    // Coming back: only the recess and the crystal.
    enter(w);
    for (const char* n : {"_tile1", "_tile2", "_tile3", "_tile4", "_fishkey"}) EXPECT_EQ(alphaOf(w + n), 0) << n;
    EXPECT_EQ(alphaOf(w + "_crystal"), 1);
    tap(490, 401);
    EXPECT_EQ(banner(), row(109));
    EXPECT_EQ(alphaOf(w + "_crystal"), 0);
    EXPECT_TRUE(slotTrue(slot::glowingCrystalTaken));
    EXPECT_EQ(hintOpen(hint::takeGlowingCrystal), 0);
    EXPECT_EQ(count(item::glowingCrystal), 1);
    settle();
    // With the crystal gone, the same point falls back to the wall's own message, and the count
    // stays at 1.
    tap(490, 401);
    EXPECT_EQ(banner(), row(129));
    EXPECT_EQ(count(item::glowingCrystal), 1);
}

// The wall itself refuses a held spyglass, but the crystal's spot ignores what is held, gives the
// crystal and clears the selection.
TEST_F(QzLionLocks, TheCrystalIsTakenAlsoWithAnItemHeld) {
    enter("closeup_shardwall", {{slot::shardWallOpened, shell::Value(true)}});
    select(item::spyglass);
    tap(490, 401);
    EXPECT_EQ(banner(), row(109));
    EXPECT_TRUE(has(item::glowingCrystal));
    EXPECT_EQ(sh->state.currentInv, "");
}

TEST_F(QzLionLocks, EitherCoinFitsEitherSocketAndTheSecondCompletesThePanel) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        // Slots survive from the first round, so both sockets are emptied here and the hint is
        // reopened at the end of the loop. Otherwise round two would begin with a full panel and a
        // hint already retired.
        qzs().gameData[slot::coinSocket1Filled] = shell::Value(false);
        qzs().gameData[slot::coinSocket2Filled] = shell::Value(false);
        give(item::brassCoin1);
        give(item::brassCoin2);
        enter("closeup_coins");
        select(reversed ? item::brassCoin2 : item::brassCoin1);
        tap(314, 156);
        EXPECT_EQ(alphaOf("closeup_coins_left"), 1);
        EXPECT_TRUE(slotTrue(slot::coinSocket1Filled));
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(count(reversed ? item::brassCoin2 : item::brassCoin1), 0);

        enter("closeup_coins");
        EXPECT_EQ(alphaOf("closeup_coins_left"), 1);
        EXPECT_EQ(alphaOf("closeup_coins_right"), 0);
        select(reversed ? item::brassCoin1 : item::brassCoin2);
        tap(716, 320);
        EXPECT_EQ(hintOpen(hint::placeCoins), 0);
        EXPECT_GT(sh->state.busy, 0);
        // This sound comes once per completed panel, while sfx_placehook_coin comes once per coin:
        // two rounds of two coins make the 4 checked after the loop.
        EXPECT_EQ(plays("sfx_stickdrop1"), reversed ? 2 : 1);
        // The finished panel stays in view for at least 950 ms before it gives way to the ladder.
        stepMs(950);
        EXPECT_EQ(sh->scenarch.currentName(), "closeup_coins");
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), "ladder");
        qzs().removedHints[hint::placeCoins - 1] = 1;
    }
    EXPECT_EQ(plays("sfx_placehook_coin"), 4);
}

TEST_F(QzLionLocks, SocketsSwallowEveryTapAndThePanelTalksBesideThem) {
    give(item::brassCoin2);
    enter("closeup_coins", {{slot::coinSocket1Filled, shell::Value(true)}});
    select(item::brassCoin2);
    tap(314, 156);  // the filled socket: nothing at all
    EXPECT_EQ(banner(), "");
    EXPECT_TRUE(has(item::brassCoin2));
    tap(480, 520);
    EXPECT_EQ(banner(), row(107));
    select(item::spyglass);
    tap(716, 320);
    EXPECT_TRUE(isStock(banner()));
    // Selecting 0 empties the hand, so the same empty socket now answers with the panel's row
    // instead of a refusal.
    select(0);
    tap(716, 320);
    EXPECT_EQ(banner(), row(107));
    EXPECT_FALSE(slotTrue(slot::coinSocket2Filled));
}

// The crank has two slots because it works in two steps: the first tap uses up the crank and sets
// crankFitted, the second sets treeKnotOpen and needs no particular item.
TEST_F(QzLionLocks, TheCrankIsFittedThenTurnedWithWhateverIsHeldAndTheCoinTakenOnce) {
    const std::string k = "closeup_trapdoor";
    give(item::oldCrank);
    setSeason("win");
    enter(k);
    EXPECT_EQ(imagePath(k + "_bg"), "images_qz/closeup_trapdoor_win_bg.jpg");
    EXPECT_EQ(alphaOf(k + "_crank"), 0);
    EXPECT_EQ(alphaOf(k + "_coin"), 0);
    tap(530, 230);
    EXPECT_EQ(banner(), row(88));
    select(item::spyglass);
    tap(530, 230);
    EXPECT_TRUE(isStock(banner()));
    tap(340, 460);
    EXPECT_TRUE(isStock(banner()));
    select(0);
    tap(340, 460);
    EXPECT_EQ(banner(), row(89));

    select(item::oldCrank);
    tap(340, 460);
    EXPECT_FALSE(has(item::oldCrank));
    EXPECT_EQ(alphaOf(k + "_crank"), 1);
    EXPECT_EQ(alphaOf(k + "_crankshadow"), 1);
    EXPECT_TRUE(slotTrue(slot::crankFitted));
    EXPECT_FALSE(slotTrue(slot::treeKnotOpen));
    EXPECT_EQ(sh->state.busy, 0);

    // The spyglass was refused at this spot before the crank was fitted. Now it turns the crank
    // and stays selected, since turning uses nothing up.
    select(item::spyglass);
    tap(340, 460);
    EXPECT_TRUE(slotTrue(slot::treeKnotOpen));
    EXPECT_EQ(savedSlot(slot::treeKnotOpen), "true");
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(alphaOf(k + "_coin"), 1);
    EXPECT_EQ(sh->state.currentInv, qzs().invname(item::spyglass));
    // The slot is saved at the tap, but the hint is retired when the turn ends: still open at 2950
    // ms, closed 67 ms later together with the hold.
    stepMs(2950);
    EXPECT_EQ(hintOpen(hint::turnCrank), 1);
    stepMs(67);
    EXPECT_EQ(hintOpen(hint::turnCrank), 0);
    EXPECT_EQ(sh->state.busy, 0);
    // 740 degrees is two full turns plus 20; the angle is kept whole and not wrapped to 20.
    EXPECT_EQ(obj(k + "_crank")->rotation, 740);
    EXPECT_EQ(obj(k + "_top")->x, 528);
    EXPECT_EQ(obj(k + "_top")->y, 160);
    EXPECT_EQ(obj(k + "_bottom")->x, 488);
    EXPECT_EQ(obj(k + "_bottom")->y, 320);
    EXPECT_EQ(plays("sfx_turncrank"), 1);
    // The knot is already open, so another tap on the crank must not start the turn again.
    tap(340, 460);
    EXPECT_EQ(plays("sfx_turncrank"), 1);

    tap(530, 230);
    EXPECT_EQ(banner(), row(90));
    EXPECT_EQ(alphaOf(k + "_coin"), 0);
    EXPECT_TRUE(slotTrue(slot::knotCoinTaken));
    EXPECT_EQ(hintOpen(hint::takeKnotCoin), 0);
    EXPECT_EQ(count(item::brassCoin2), 1);
    settle();
    tap(530, 230);
    EXPECT_EQ(count(item::brassCoin2), 1);

    enter(k);
    // Once taken, the coin is not built at all, hence a null object where the first visit had one
    // at alpha 0. The two halves stand open at once, with no hold.
    EXPECT_EQ(obj(k + "_coin"), nullptr);
    EXPECT_EQ(obj(k + "_top")->y, 160);
    EXPECT_EQ(obj(k + "_bottom")->y, 320);
    EXPECT_EQ(alphaOf(k + "_crank"), 1);
    EXPECT_EQ(sh->state.busy, 0);
}

}  // namespace
