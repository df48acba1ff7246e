// The stone door, the dirty floor, the hole with its buried box and the wood posts, played from
// their reset boards through the real hit test.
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

// The helpers count stones, tiles, dials and posts from 1, as the picture and slot names do.
// Stones, tiles and posts settle after each tap, because a tap made during a running fade or move
// would be ignored; a test that wants to look inside the move calls tapAt itself.
class QzToggles : public QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_grottopuzzle", "sfx_grottodooropens", "sfx_placeheart_floortile", "sfx_dirtyflooropen",
                    "sfx_openfloatingbox", "sfx_woodpost"});
        standIns({"frontgateright", "secretchamber", "cave", "deepjungle2"});
    }
    // Stone (r, c) of the door.
    void tapStone(int r, int c) {
        // Columns and rows lie 140 apart, starting at (270, 110). Stone (2, 2) is tapped at (410,
        // 250) and is number 6, since four stones make a row: (2 - 1) * 4 + 2.
        tapAt(270 + 140 * (c - 1), 110 + 140 * (r - 1));
        settle();
    }
    void tapFloor(int n) {
        // Tiles are numbered row by row, with 3, 4, 3 and 2 in a row, so tile 8 begins the third
        // row and tile 11 the last.
        const double spot[12][2] = {{270, 138}, {498, 138}, {724, 138}, {158, 254}, {384, 254}, {612, 254},
                                    {840, 254}, {270, 372}, {498, 372}, {724, 372}, {384, 486}, {612, 486}};
        tapAt(spot[n - 1][0], spot[n - 1][1]);
        settle();
    }
    void tapDial(int k) {
        const double c[6][2] = {{488, 142}, {724, 198}, {720, 422}, {488, 486}, {266, 426}, {246, 198}};
        tapAt(c[k - 1][0], c[k - 1][1]);
        // Steps instead of settling, so that the state straight after a tap can be checked, and
        // the last tap's results can be read before the scene changes.
        step();
    }
    void tapPost(int k) {
        const double x[4] = {284, 416, 546, 678};
        // One height serves for each tap, wherever the post itself stands at that moment.
        tapAt(x[k - 1], 330);
        settle();
    }
    double postY(int k) { return obj("closeup_woodposts_post" + std::to_string(k))->y; }
    // Hint numbers start at 1 and the list at 0. An entry of 0 means the hint is retired, which is
    // how the door knows that the clue was seen.
    void viewClue() { qzs().removedHints[hint::viewWallClue - 1] = 0; }
};

// The door's code: row by row, the stones pressed in.
const std::vector<std::pair<int, int>> kDoorCode = {{1, 2}, {1, 3}, {2, 1}, {2, 4}, {3, 2}, {3, 4}, {4, 1}, {4, 3}};

TEST_F(QzToggles, DoorStonesToggleOncePerFadeAndAreSavedBeforeItEnds) {
    enter("closeup_doorpuzzle", {}, false);
    EXPECT_GT(sh->state.busy, 0);  // the opening check
    // Stone (1, 1) is tapped while the opening check holds busy, so the tap must be lost: no sound
    // is played even after settling.
    tapAt(270, 110);
    settle();
    EXPECT_EQ(plays("sfx_grottopuzzle"), 0);

    select(item::spyglass);  // a held item changes nothing
    tapAt(410, 250);         // stone (2, 2)
    step(2);
    // doorStone1 + 5 is stone 6. Two steps after the tap the fade is still running, yet the new
    // value is already saved.
    EXPECT_EQ(savedSlot(slot::doorStone1 + 5), "1");
    // This tap falls into the fade and must not toggle the stone back, so one sound and a pressed
    // stone remain.
    tapAt(410, 250);
    settle();
    EXPECT_EQ(alphaOf("closeup_doorpuzzle_stone6"), 1);
    EXPECT_EQ(plays("sfx_grottopuzzle"), 1);
    tapStone(2, 2);
    EXPECT_EQ(alphaOf("closeup_doorpuzzle_stone6"), 0);
    // The fallback of -1 tells a stored 0 from a slot that holds no number.
    EXPECT_EQ(qzs().gameData[slot::doorStone6].numberOr(-1), 0);

    enter("closeup_doorpuzzle", {{slot::doorStone16, shell::Value(1)}});
    EXPECT_EQ(alphaOf("closeup_doorpuzzle_stone16"), 1);
}

TEST_F(QzToggles, TheDoorCodeOpensOnlyWithTheClueSeenAndThenOnTheNextVisit) {
    enter("closeup_doorpuzzle");
    for (const auto& [r, c] : kDoorCode) tapStone(r, c);
    // The right pattern, but the clue is unseen: the lock just comes free.
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(plays("sfx_grottodooropens"), 0);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_doorpuzzle");

    viewClue();
    // No slots are passed and no stone is tapped: the pattern left from the first visit is enough
    // for the opening check, now that the clue is seen. The solved slot follows the sound,
    // somewhere in the second 1000 ms.
    enter("closeup_doorpuzzle", {}, false);
    stepMs(1000);
    EXPECT_EQ(plays("sfx_grottodooropens"), 1);
    EXPECT_FALSE(slotTrue(slot::stoneDoorSolved));
    stepMs(1000);
    EXPECT_TRUE(slotTrue(slot::stoneDoorSolved));
    EXPECT_EQ(savedSlot(slot::stoneDoorSolved), "true");
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "frontgateright");
}

TEST_F(QzToggles, TheLastDoorStoneOpensAfterItsFadeAndANearMissDoesNot) {
    viewClue();
    enter("closeup_doorpuzzle");
    for (size_t i = 0; i + 1 < kDoorCode.size(); ++i) tapStone(kDoorCode[i].first, kDoorCode[i].second);
    // Eight stones are now pressed, as many as the code has, so the door must compare places and
    // not count.
    tapStone(1, 1);  // one wrong stone in place of the last
    EXPECT_EQ(plays("sfx_grottodooropens"), 0);
    tapStone(1, 1);
    // Tapped without tapStone, which would settle past the moment under test. The check comes
    // after the stone's fade: silent at 350 ms, open by 450 ms.
    tapAt(270 + 140 * 2, 110 + 140 * 3);  // (4, 3)
    stepMs(350);
    EXPECT_EQ(plays("sfx_grottodooropens"), 0);
    stepMs(100);
    EXPECT_EQ(plays("sfx_grottodooropens"), 1);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "frontgateright");
    EXPECT_EQ(sh->state.busy, 0);
}

TEST_F(QzToggles, TheFloorPatternOpensAtOnceAndSavesBeforeTheShake) {
    const std::vector<int> dirt = {2, 3, 4, 7, 8, 9, 11};
    enter("closeup_dirtyfloor", {}, false);
    EXPECT_GT(sh->state.busy, 0);
    settle();
    select(item::spyglass);
    // Six of the seven tiles; tile 12 then stands in for tile 11, so the number of tiles is right
    // and the pattern is not.
    for (size_t i = 0; i + 1 < dirt.size(); ++i) tapFloor(dirt[i]);
    tapFloor(12);  // a near miss
    EXPECT_EQ(plays("sfx_dirtyflooropen"), 0);
    EXPECT_EQ(savedSlot(slot::floorTile12), "1");
    tapFloor(12);
    EXPECT_EQ(alphaOf("closeup_dirtyfloor_dirt12"), 0);

    tapAt(384, 486);  // tile 11
    step();
    EXPECT_EQ(alphaOf("closeup_dirtyfloor_dirt11"), 1);
    EXPECT_TRUE(slotTrue(slot::floorTilesSolved));
    EXPECT_EQ(savedSlot(slot::floorTilesSolved), "true");
    EXPECT_EQ(plays("sfx_dirtyflooropen"), 1);
    // The hint is still open one step after the solving tap, while the slot is already saved; it
    // is retired during the next 1000 ms.
    EXPECT_EQ(hintOpen(hint::solveFloorTiles), 1);
    EXPECT_GT(sh->state.busy, 0);
    stepMs(1000);
    EXPECT_EQ(hintOpen(hint::solveFloorTiles), 0);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "secretchamber");
    // Six tiles of the pattern, tile 12 on and off again, and tile 11 make 6 + 2 + 1 = 9 sounds.
    EXPECT_EQ(plays("sfx_placeheart_floortile"), 9);
}

TEST_F(QzToggles, ASavedFloorPatternOpensOnArrival) {
    std::vector<std::pair<int, shell::Value>> slots;
    // The tile slots are consecutive, so tile n is floorTile1 + n - 1.
    for (int n : {2, 3, 4, 7, 8, 9, 11}) slots.emplace_back(slot::floorTile1 + n - 1, shell::Value(1));
    enter("closeup_dirtyfloor", slots, false);
    stepMs(1000);
    EXPECT_TRUE(slotTrue(slot::floorTilesSolved));
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "secretchamber");
}

TEST_F(QzToggles, TheBoxCodeSendsThePlayerBackToTheHoleWhereTheCrankIsTakenOnce) {
    enter("closeup_hole");
    EXPECT_EQ(alphaOf("closeup_hole_box"), 0);
    EXPECT_EQ(alphaOf("closeup_hole_crank"), 0);
    tapAt(500, 360);
    settle();
    ASSERT_EQ(sh->scenarch.currentName(), "closeup_buriedbox");

    // Taps from the start: 2, 1, 0, 1, 2, 0; the dials never hold input.
    tapDial(1);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("closeup_buriedbox_dial1_1"), 1);
    EXPECT_EQ(alphaOf("closeup_buriedbox_dial1_0"), 0);
    EXPECT_EQ(savedSlot(slot::boxDial1), "1");
    tapDial(1);
    tapDial(2);
    tapDial(4);
    tapDial(5);
    // Five taps leave dial 5 at 1, one short of its 2. Dials 3 and 6 are not touched, as their
    // part of the code is 0.
    EXPECT_EQ(plays("sfx_openfloatingbox"), 0);
    tapDial(5);
    EXPECT_EQ(plays("sfx_openfloatingbox"), 1);
    EXPECT_TRUE(slotTrue(slot::buriedBoxOpen));
    EXPECT_EQ(hintOpen(hint::solveBuriedBox), 0);
    EXPECT_EQ(plays("sfx_click"), 6);
    settle();
    ASSERT_EQ(sh->scenarch.currentName(), "closeup_hole");
    EXPECT_EQ(alphaOf("closeup_hole_box"), 1);
    EXPECT_EQ(alphaOf("closeup_hole_crank"), 1);

    select(item::spyglass);
    // The same point that led to the box now takes the crank, because the box is open.
    tapAt(500, 360);
    EXPECT_EQ(alphaOf("closeup_hole_crank"), 0);
    EXPECT_EQ(banner(), row(106));
    EXPECT_EQ(count(item::oldCrank), 1);
    EXPECT_TRUE(slotTrue(slot::crankTaken));
    EXPECT_EQ(hintOpen(hint::takeCrank), 0);
    settle();
    // With the crank gone the spot does nothing more: it gives no second crank and does not lead
    // back to the box.
    tapAt(500, 360);
    EXPECT_EQ(count(item::oldCrank), 1);
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_hole");
}

TEST_F(QzToggles, BoxDialsWrapTheLidTalksAndTheBackButtonSkipsTheHole) {
    enter("closeup_buriedbox", {{slot::boxDial3, shell::Value(2)}});
    // As if opened through deepjungle2 and its hole.
    sh->state.userSettings[shell::slot::qzResumeScene] = shell::Value("deepjungle2");
    EXPECT_EQ(alphaOf("closeup_buriedbox_dial3_2"), 1);
    // A dial shows 0, 1 or 2, so one tap on 2 brings it round to 0.
    tapDial(3);
    EXPECT_EQ(alphaOf("closeup_buriedbox_dial3_0"), 1);
    EXPECT_EQ(savedSlot(slot::boxDial3), "0");
    select(item::spyglass);
    tapAt(488, 310);
    EXPECT_EQ(banner(), row(84));
    tapBack();
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "deepjungle2");
}

TEST_F(QzToggles, PostsRiseByStepsDropFromTheTopAndReturnAfterFiveTaps) {
    enter("closeup_woodposts");
    EXPECT_EQ(postY(1), 104);
    tapAt(284, 330);
    stepMs(250);
    EXPECT_GT(sh->state.busy, 0);  // the drop takes 400 ms
    settle();
    // The top is 104 and the bottom 480, with 94 between steps: 480, 386, 292, 198, 104. The slot
    // keeps half the height, so 480 is saved as 240 and 104 as 52.
    EXPECT_EQ(postY(1), 480);
    EXPECT_EQ(savedSlot(slot::woodPost1HalfY), "240");
    tapAt(284, 330);
    stepMs(217);
    EXPECT_EQ(sh->state.busy, 0);  // a rise takes 200 ms
    EXPECT_EQ(postY(1), 386);
    for (int i = 0; i < 3; ++i) tapPost(1);
    EXPECT_EQ(postY(1), 104);
    EXPECT_EQ(savedSlot(slot::woodPost1HalfY), "52");
    EXPECT_EQ(plays("sfx_woodpost"), 5);
}

TEST_F(QzToggles, PostsAtTheChainRoomCodeDrainTheCave) {
    enter("closeup_woodposts");
    select(item::spyglass);
    // Four taps take post 1 from the top to 480, 386, 292 and 198; post 3 is left alone. Post 4
    // stops at 386, one rise short of its place.
    for (int i = 0; i < 4; ++i) tapPost(1);
    for (int i = 0; i < 2; ++i) tapPost(2);
    for (int i = 0; i < 2; ++i) tapPost(4);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_woodposts");
    EXPECT_FALSE(slotTrue(slot::woodPostsSolved));
    tapAt(678, 330);
    stepMs(217);
    EXPECT_TRUE(slotTrue(slot::woodPostsSolved));
    EXPECT_EQ(savedSlot(slot::woodPostsSolved), "true");
    EXPECT_EQ(hintOpen(hint::solveWoodPosts), 0);
    // The third tap brings post 4 to 292, saved as 146. The posts are judged when the 200 ms rise
    // ends, before the scene changes.
    EXPECT_EQ(savedSlot(slot::woodPost4HalfY), "146");
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "cave");
}

}  // namespace
