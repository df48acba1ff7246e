// The quicksand, the square outside the chest building and the chest building of game two,
// played through the real hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

using namespace qz;

using Slots = std::vector<std::pair<int, shell::Value>>;

// Shared by the tests of three scenes, quicksand, outsidebuilding2 and building2. Slots written by
// one entry stay in the game data for the next, so tests that loop over cases reset them by hand,
// while tests that follow one story rely on them being carried over.
class QzQuicksand : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_slingshot"});
        // The six destinations in the exit table that are not among the three scenes played here.
        standIns({"tpath", "closeup_sundial", "closeup_lion3", "closeup_shardwall", "closeup_building2chest",
                  "closeup_unblockme"});
    }
    // Copies the position at the moment of the call. The object must exist, since the lookup gives
    // null for a name the scene did not make and this dereferences it unchecked.
    eng::Vec2 pos(const std::string& n) { return {obj(n)->x, obj(n)->y}; }
};

TEST_F(QzQuicksand, ExitsLeadOnUnderTheirConditions) {
    struct Case {
        const char* scene;
        Slots slots;
        double x, y;
        const char* target;  // "" stays
        int message;         // shown when it stays, 0 none
    };
    // Shared by the cases in which the rocks are up. The same tap at 480, 300 stays with message
    // 92 without it and leads to outsidebuilding2 with it.
    const Slots raised = {{slot::quicksandRocksRaised, true}};
    const Case cases[] = {
        {"quicksand", {}, 480, 640, "tpath", 0},
        {"quicksand", {}, 480, 300, "", 92},
        {"quicksand", raised, 480, 300, "outsidebuilding2", 0},
        {"quicksand", raised, 480, 520, "tpath", 0},  // the strip lies above the crossing
        {"quicksand", {}, 300, 390, "", 0},
        {"quicksand", raised, 300, 390, "closeup_sundial", 0},
        {"outsidebuilding2", {}, 810, 300, "closeup_lion3", 0},
        {"outsidebuilding2", {{slot::lion3Activated, true}, {slot::lion3TileDropped, true}}, 810, 300, "", 0},
        {"outsidebuilding2", {}, 420, 260, "building2", 0},
        {"outsidebuilding2", {}, 480, 640, "quicksand", 0},
        {"building2", {}, 520, 370, "closeup_unblockme", 0},
        {"building2", {{slot::chestSlideSolved, true}}, 520, 370, "closeup_building2chest", 0},
        {"building2", {{slot::chestSlideSolved, true}, {slot::chestEmptied, true}}, 520, 370, "", 0},
        {"building2", {}, 260, 300, "closeup_shardwall", 0},
        {"building2", {{slot::glowingCrystalTaken, true}}, 260, 300, "", 0},
        {"building2", {}, 480, 640, "outsidebuilding2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        // Without this reset an earlier case would leak into a later one: the third raises the
        // rocks, and the fifth expects the tap at 300, 390 to stay because they are down.
        for (int s : {slot::quicksandRocksRaised, slot::lion3Activated, slot::lion3TileDropped, slot::chestSlideSolved,
                      slot::chestEmptied, slot::glowingCrystalTaken})
            qzs().gameData[s] = false;
        enter(c.scene, c.slots);
        clearBanner();
        const Change ch = tapChange(c.x, c.y);
        EXPECT_EQ(ch.to, c.target);
        // A tap that stays has no transition, so the effect is compared only when a target is
        // named.
        if (*c.target) {
            EXPECT_EQ(ch.effect, "fade");
        }
        // Cases that leave carry message 0 as well, so a successful exit must also show no banner.
        EXPECT_EQ(banner(), c.message ? row(c.message) : "");
    }
}

TEST_F(QzQuicksand, EachSceneRecordsItsCellAndWeatherAndItsBackground) {
    struct Case {
        const char* scene;
        int cell;
        bool outdoor;
        const char* background;
    };
    const Case cases[] = {
        {"quicksand", 14, true, "images_qz/quicksand_sum_bg.jpg"},
        {"outsidebuilding2", 19, true, "images_qz/outsidebuilding2_sum_bg.jpg"},
        {"building2", 20, false, "images_qz/building2_bg.jpg"},
    };
    // Summer shows which backgrounds depend on the season: the two outdoor paths contain "sum",
    // the one for building2 does not.
    setSeason("sum");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        enter(c.scene);
        EXPECT_EQ(mapCell(), c.cell);
        EXPECT_EQ(weatherAlpha(), c.outdoor ? 1 : 0);
        // Checked indoors too: in building2 the weather layer has alpha 0, yet the current weather
        // still follows the season.
        EXPECT_EQ(weather().currentWeather().value_or(""), "sum");
        EXPECT_EQ(imagePath(std::string(c.scene) + "_bg"), c.background);
    }
}

// ---- The quicksand -------------------------------------------------------------------------

TEST_F(QzQuicksand, TheTargetTakesTheSlingshotOnlyInSpring) {
    give(item::slingshot);
    give(item::machete);
    // Spring comes last because its shot uses up the one slingshot given above; the other three
    // seasons must each leave it in the satchel for the next round.
    for (const char* season : {"sum", "aut", "win", "spr"}) {
        SCOPED_TRACE(season);
        setSeason(season);
        enter("quicksand");
        select(0);
        clearBanner();
        tapAt(310, 70);
        EXPECT_EQ(banner(), row(91));
        select(item::machete);
        clearBanner();
        tapAt(310, 70);
        EXPECT_TRUE(isStock(banner())) << banner();
        select(item::slingshot);
        clearBanner();
        tapAt(310, 70);
        const bool spring = std::string(season) == "spr";
        // No banner in any season: in spring the shot itself is the answer, and in the others the
        // slingshot is ignored without a word. The checks below tell the two apart by item, slot
        // and input hold.
        EXPECT_EQ(banner(), "");
        EXPECT_EQ(has(item::slingshot), !spring);
        EXPECT_EQ(slotTrue(slot::quicksandRocksRaised), spring);
        EXPECT_EQ(sh->state.busy > 0, spring);
    }
    // Lets the spring shot play out, so that the busy count of 0 expected below is not disturbed
    // by its hold.
    settle();
    // Once the rocks are up the target does nothing in any season.
    for (const char* season : {"spr", "win"}) {
        // No slots are passed on entry; the rocks count as raised because the spring shot above
        // set the slot.
        setSeason(season);
        enter("quicksand");
        clearBanner();
        tapAt(310, 70);
        EXPECT_EQ(banner(), "");
        EXPECT_EQ(sh->state.busy, 0);
    }
    // One play over the whole test: neither the tries in other seasons nor the taps after the shot
    // made the sound.
    EXPECT_EQ(plays("sfx_slingshot"), 1);
}

TEST_F(QzQuicksand, TheShotRaisesTheRocksAndSundialHoldingInputFor5600Ms) {
    setSeason("spr");
    give(item::slingshot);
    enter("quicksand");
    EXPECT_EQ(alphaOf("quicksand_rock1"), 0);
    EXPECT_EQ(pos("quicksand_sundial").y, 660);
    select(item::slingshot);
    const double t0 = engine->now();  // the tap lands in the next frame
    tapAt(310, 70);
    // The slot is saved and the slingshot spent as soon as the tap lands, before the animation.
    // The hint row is different: it stays open until the sequence ends.
    EXPECT_EQ(savedSlot(slot::quicksandRocksRaised), "true");
    EXPECT_FALSE(has(item::slingshot));
    EXPECT_EQ(plays("sfx_slingshot"), 1);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(alphaOf("quicksand_sundial"), 1);

    until(t0, 820);  // drawn back to the bottom right; the bands follow the pouch
    EXPECT_EQ(pos("quicksand_pouch").x, 1200);
    EXPECT_EQ(pos("quicksand_pouch").y, 760);
    EXPECT_EQ(pos("quicksand_slingframe").y, 400);
    // The bands are looked up during the shot and the pointers used only in this block, since both
    // lines are gone from the scene by 2240 ms.
    auto* left = dynamic_cast<eng::Line*>(obj("quicksand_bandL"));
    auto* right = dynamic_cast<eng::Line*>(obj("quicksand_bandR"));
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->points.front().x, 300);
    EXPECT_EQ(left->points.front().y, 150);
    // The band ends sit 30 to either side of the pouch: with the pouch at x 1200 the left one is
    // at 1170 and the right one at 1230.
    EXPECT_EQ(left->points.back().x, 1170);
    EXPECT_EQ(right->points.front().x, 644);
    EXPECT_EQ(right->points.front().y, 130);
    EXPECT_EQ(right->points.back().x, 1230);
    EXPECT_EQ(right->points.back().y, 760);
    EXPECT_EQ(left->strokeWidth, 20);
    EXPECT_EQ(left->alpha, alphaOf("quicksand_pouch"));
    // The pouch covers the band ends.
    EXPECT_EQ(current()->indexOf(obj("quicksand_pouch")), current()->numChildren() - 1);

    until(t0, 1220);
    EXPECT_EQ(pos("quicksand_pouch").x, 480);
    EXPECT_EQ(pos("quicksand_pouch").y, 540);
    until(t0, 1400);
    // The stone comes to rest beside the spot that was tapped, 324 against 310 at the same height,
    // shrunk to a fifth as if far away.
    EXPECT_EQ(pos("quicksand_stone").x, 324);
    EXPECT_EQ(pos("quicksand_stone").y, 70);
    EXPECT_EQ(obj("quicksand_stone")->xScale, 0.2);
    EXPECT_FALSE(current()->shaking());

    until(t0, 2240);  // the bands are gone, the ground shakes, the rocks begin to rise
    EXPECT_EQ(obj("quicksand_bandL"), nullptr);
    EXPECT_EQ(obj("quicksand_bandR"), nullptr);
    EXPECT_EQ(alphaOf("quicksand_slingframe"), 0);
    EXPECT_EQ(alphaOf("quicksand_stone"), 0);
    EXPECT_TRUE(current()->shaking());
    EXPECT_EQ(alphaOf("quicksand_rock1"), 0);
    // The rocks rise staggered: at this moment the first is in place, the second more than half
    // faded in and the third less than half.
    until(t0, 3340);
    EXPECT_EQ(pos("quicksand_rock1").y, 646);
    EXPECT_EQ(alphaOf("quicksand_rock1"), 1);
    EXPECT_GT(alphaOf("quicksand_rock2"), 0.5);
    EXPECT_LT(alphaOf("quicksand_rock3"), 0.5);
    until(t0, 4340);
    EXPECT_EQ(pos("quicksand_rock3").y, 490);
    EXPECT_EQ(pos("quicksand_rock2").y, 548);
    // Larger y is lower on the screen, so the sundial is still on its way up from 660 to 440 when
    // the rocks have arrived.
    EXPECT_GT(pos("quicksand_sundial").y, 440);
    // This sample and the next lie 40 ms either side of 5600, so they bracket the end of the hold
    // without depending on the exact frame. The hint row must be retired in that same window.
    until(t0, 5560);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(hintOpen(hint::shootTarget), 1);
    until(t0, 5640);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(pos("quicksand_sundial").y, 440);
    EXPECT_EQ(hintOpen(hint::shootTarget), 0);
    EXPECT_FALSE(current()->shaking());
    // The shake moves the whole scene group, so it has to end at exactly 0, 0 or everything drawn
    // in the scene would stay displaced.
    EXPECT_EQ(current()->x, 0);
    EXPECT_EQ(current()->y, 0);
}

TEST_F(QzQuicksand, TheRaisedRocksAreDrawnOnlyInSpringWhileTheWayOnStaysOpen) {
    const Slots raised = {{slot::quicksandRocksRaised, true}};
    setSeason("spr");
    enter("quicksand", raised);
    // The same resting places the shot ends on, so a scene built from the saved slot matches one
    // in which the animation has just finished.
    EXPECT_EQ(pos("quicksand_rock1").y, 646);
    EXPECT_EQ(pos("quicksand_rock3").y, 490);
    EXPECT_EQ(pos("quicksand_sundial").y, 440);
    EXPECT_EQ(alphaOf("quicksand_sundial"), 1);
    EXPECT_EQ(alphaOf("quicksand_pouch"), 0);
    EXPECT_EQ(alphaOf("quicksand_block"), 1);
    for (const char* season : {"sum", "aut", "win"}) {
        SCOPED_TRACE(season);
        setSeason(season);
        enter("quicksand", raised);
        // Null, not merely transparent: outside spring these objects are not made at all, yet the
        // sundial's spot below still leads on.
        for (const char* n : {"quicksand_rock1", "quicksand_sundial", "quicksand_block", "quicksand_pouch"})
            EXPECT_EQ(obj(n), nullptr) << n;
        EXPECT_EQ(tapChange(300, 390).to, "closeup_sundial");
    }
}

// ---- Outside the chest building ------------------------------------------------------------

TEST_F(QzQuicksand, TheHangingTileAnswersUntilLionLockThreeThenFallsOnTheNextVisit) {
    give(item::machete);
    setSeason("win");
    enter("outsidebuilding2");
    EXPECT_EQ(imagePath("outsidebuilding2_hangingtile"), "images_qz/shard1_win.jpg");
    // Empty hand and machete get the same message, so what is held makes no difference while the
    // tile hangs.
    for (int held : {0, item::machete}) {
        select(held);
        clearBanner();
        tapAt(277, 82);
        EXPECT_EQ(banner(), row(131));
    }
    EXPECT_EQ(pos("outsidebuilding2_hangingtile").x, 277);
    EXPECT_FALSE(has(item::brokenTile1));

    enter("outsidebuilding2", {{slot::lion3Activated, true}}, false);
    // Entering without settling has already run three frames, so the start of the fall is that far
    // back.
    const double t0 = engine->now() - 3 * eng::Engine::kFrameMs;
    // Saved when the fall starts, not when it ends, so the fall plays on one visit only.
    EXPECT_EQ(savedSlot(slot::lion3TileDropped), "true");
    EXPECT_TRUE(current()->shaking());
    // The hanging and the fallen tile are two objects; they are swapped at once and only the
    // second one moves.
    EXPECT_EQ(alphaOf("outsidebuilding2_hangingtile"), 0);
    EXPECT_EQ(alphaOf("outsidebuilding2_fallentile"), 1);
    // Sampled on whole frames, where one leg hands over to the next.
    until(t0, 1200);
    EXPECT_EQ(pos("outsidebuilding2_fallentile").x, 260);
    EXPECT_EQ(pos("outsidebuilding2_fallentile").y, 70);
    EXPECT_EQ(obj("outsidebuilding2_fallentile")->rotation, 30);
    until(t0, 1600);
    EXPECT_EQ(pos("outsidebuilding2_fallentile").y, 280);
    EXPECT_EQ(obj("outsidebuilding2_fallentile")->rotation, 60);
    until(t0, 1980);
    EXPECT_EQ(sh->state.busy, 1);
    until(t0, 2000);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(pos("outsidebuilding2_fallentile").x, 280);
    EXPECT_EQ(pos("outsidebuilding2_fallentile").y, 450);
    EXPECT_EQ(obj("outsidebuilding2_fallentile")->rotation, 360);
    EXPECT_FALSE(current()->shaking());
    EXPECT_EQ(current()->x, 0);

    // Left lying: the next visit shows it fallen, without a second fall.
    enter("outsidebuilding2", {}, false);
    // Asks the scene for its own holds: with the drop already saved, no fall may start and hold
    // input.
    EXPECT_EQ(current()->busyHolds(), 0);
    EXPECT_EQ(pos("outsidebuilding2_fallentile").y, 450);
    EXPECT_EQ(alphaOf("outsidebuilding2_fallentile"), 1);
    settle();

    select(item::machete);  // taken whatever is held
    tapAt(280, 450);
    EXPECT_TRUE(has(item::brokenTile1));
    EXPECT_EQ(banner(), row(130));
    EXPECT_EQ(savedSlot(slot::ledgeTileTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeLedgeTile), 0);
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(alphaOf("outsidebuilding2_fallentile"), 0);
    clearBanner();
    tapAt(280, 450);
    EXPECT_EQ(banner(), "");

    // With the tile taken, neither object may show: the fallen one is gone and the hanging one
    // must not come back.
    enter("outsidebuilding2");
    EXPECT_EQ(alphaOf("outsidebuilding2_fallentile"), 0);
    EXPECT_EQ(alphaOf("outsidebuilding2_hangingtile"), 0);
    EXPECT_EQ(count(item::brokenTile1), 1);
}

// ---- The chest building --------------------------------------------------------------------

TEST_F(QzQuicksand, TheMacheteIsTakenOnce) {
    enter("building2");
    tapAt(887, 407);
    EXPECT_TRUE(has(item::machete));
    EXPECT_EQ(banner(), row(77));
    EXPECT_EQ(savedSlot(slot::macheteTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeMachete), 0);
    EXPECT_EQ(alphaOf("building2_machete"), 0);
    clearBanner();
    tapAt(887, 407);
    EXPECT_EQ(banner(), "");
    // The first check saw the machete vanish on the tap; this one sees the rebuilt scene hide it
    // from the saved slot.
    enter("building2");
    EXPECT_EQ(alphaOf("building2_machete"), 0);
    EXPECT_EQ(count(item::machete), 1);
    EXPECT_EQ(plays("sfx_takeitem"), 1);
}

TEST_F(QzQuicksand, TheWallAndChestAreDrawnFromTheirSlots) {
    struct Case {
        Slots slots;
        // An empty list means the four tiles are made but all hidden, while a single -1 means they
        // are not made at all, as once the shard wall is open.
        std::vector<int> smallTiles;  // shown; -1: none made
        double recess1, recess2, lid, glow1, glow;
    };
    // The opened wall overrides a placed tile, and taking the crystal swaps recess1 for recess2.
    // Emptying the chest leaves the lid shown but puts out both glows.
    const Case cases[] = {
        {{}, {}, 0, 0, 0, 0, 0},
        {{{slot::wallTile1Placed, true}, {slot::wallTile3Placed, true}}, {1, 3}, 0, 0, 0, 0, 0},
        {{{slot::wallTile1Placed, true}, {slot::shardWallOpened, true}}, {-1}, 1, 0, 0, 0, 0},
        {{{slot::shardWallOpened, true}, {slot::glowingCrystalTaken, true}, {slot::chestSlideSolved, true}},
         {-1}, 0, 1, 1, 1, 0.8},
        {{{slot::chestSlideSolved, true}, {slot::chestEmptied, true}}, {}, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Relies on chestEmptied being numbered below shardWallOpened, with everything between
        // them free to clear. Without the reset the fourth case would leave the wall open, and the
        // fifth, which expects four hidden tiles, would find none.
        for (int s = slot::chestEmptied; s <= slot::shardWallOpened; ++s) qzs().gameData[s] = false;
        for (int s : {slot::glowingCrystalTaken, slot::chestSlideSolved}) qzs().gameData[s] = false;
        enter("building2", c.slots);
        for (int t = 1; t <= 4; ++t) {
            SCOPED_TRACE(t);
            const std::string n = "building2_smalltile" + std::to_string(t);
            // Emptiness is tested first because reading element 0 of an empty vector is undefined.
            if (!c.smallTiles.empty() && c.smallTiles[0] == -1) {
                EXPECT_EQ(obj(n), nullptr);
                continue;
            }
            // For the list 1, 3 this gives alpha 1 for tiles 1 and 3 and alpha 0 for 2 and 4.
            const bool shown = std::find(c.smallTiles.begin(), c.smallTiles.end(), t) != c.smallTiles.end();
            EXPECT_EQ(alphaOf(n), shown ? 1 : 0);
        }
        EXPECT_EQ(alphaOf("building2_recess1"), c.recess1);
        EXPECT_EQ(alphaOf("building2_recess2"), c.recess2);
        EXPECT_EQ(alphaOf("building2_lid"), c.lid);
        EXPECT_EQ(alphaOf("building2_glow1"), c.glow1);
        EXPECT_EQ(alphaOf("building2_glow"), c.glow);
    }
}

}  // namespace
