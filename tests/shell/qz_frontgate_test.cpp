// The front gate area on a started shell, through the real hit test: where each spot leads and
// how, the map cells and weather, the bricked gate, the winter flower, the lion rumble and the
// stone door's drop.
#include <cmath>
#include <set>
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

// Fixture for the closed gate, the scenes on either side of it and the fork it leads to. A test
// enters a scene with the slots it needs, taps a point, and reads back the scene change, banner,
// slots, hints or sounds. Slot values last from one enter() to the next, which the tests that
// enter a scene twice build on; fresh() takes them back to the start.
class QzFrontGate : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        // Each of these seven names is where some tap in the spot table leads, so it has to be
        // known as a scene before the first test runs.
        QzSceneTest::SetUp();
        standIns({"closeup_lion4", "closeup_doorclue", "closeup_flints", "closeup_doorpuzzle", "closeup_snakes",
                  "well", "tree_bottom"});
        fresh();
    }
};

// Rows that tap one point with different slots show which slot opens or shuts the way: 520,270
// leads nowhere at first and to forkedpath1 with frontGateOpened.
TEST_F(QzFrontGate, SpotsLeadWhereTheirGatesAllowByTheirEffects) {
    struct Case {
        const char* scene;
        Slots slots;
        double x, y;
        const char* to;  // "": the tap leads nowhere
        // Compared in every row, so it must be empty wherever the target is empty.
        const char* effect;
        // Centre of the zoom, read only for zoomAndFade. It belongs to the spot and not to the
        // finger: a tap at 58,340 on the flints zooms on 58,364.
        double zx, zy;
    };
    // The taps at x 58 settle an overlap. At y 340 the flints win while they lie there, and the
    // lion answers once they are taken; y 380 then leads nowhere, because it is outside the lion's
    // spot.
    const Case cases[] = {
        {"frontgate", {}, 30, 300, "frontgateleft", "slideLeft", 0, 0},
        {"frontgate", {}, 930, 300, "frontgateright", "slideRight", 0, 0},
        {"frontgate", {}, 520, 270, "", "", 0, 0},
        {"frontgate", {{slot::frontGateOpened, true}}, 520, 270, "forkedpath1", "fade", 0, 0},
        {"frontgate", {}, 480, 600, "", "", 0, 0},
        {"frontgateleft", {}, 150, 200, "closeup_lion4", "zoomAndFade", 150, 200},
        {"frontgateleft", {{slot::lion4Activated, true}, {slot::lion4RumbleShown, true}}, 150, 200, "", "", 0, 0},
        {"frontgateleft", {}, 900, 250, "frontgate", "slideRight", 0, 0},
        {"frontgateleft", {}, 480, 90, "closeup_doorclue", "zoomAndFade", 480, 90},
        {"frontgateleft", {{slot::frontGateOpened, true}}, 480, 90, "", "", 0, 0},
        {"frontgateleft", {}, 58, 364, "closeup_flints", "zoomAndFade", 58, 364},
        // Inside the lion's spot too: only the flints answer.
        {"frontgateleft", {}, 58, 340, "closeup_flints", "zoomAndFade", 58, 364},
        {"frontgateleft", {{slot::flintsTaken, true}}, 58, 340, "closeup_lion4", "zoomAndFade", 150, 200},
        {"frontgateleft", {{slot::flintsTaken, true}}, 58, 380, "", "", 0, 0},
        {"frontgateright", {}, 30, 320, "frontgate", "slideLeft", 0, 0},
        {"frontgateright", {}, 450, 280, "closeup_doorpuzzle", "fade", 0, 0},
        {"frontgateright", {{slot::stoneDoorSolved, true}, {slot::stoneDoorDropped, true}}, 450, 280, "springstatue",
         "fade", 0, 0},
        {"frontgateright", {}, 480, 600, "", "", 0, 0},
        {"forkedpath1", {}, 100, 200, "well", "fade", 0, 0},
        {"forkedpath1", {}, 800, 160, "tree_bottom", "fade", 0, 0},
        {"forkedpath1", {}, 480, 300, "closeup_snakes", "fade", 0, 0},
        {"forkedpath1", {{slot::goldenSnakeTaken, true}}, 480, 300, "", "", 0, 0},
        {"forkedpath1", {}, 480, 600, "frontgate", "fade", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        // Without this, a slot set by one row, such as flintsTaken, would still be set in the rows
        // after it.
        fresh();
        enter(c.scene, c.slots);
        const Change m = tapChange(c.x, c.y);
        EXPECT_EQ(m.to, c.to);
        EXPECT_EQ(m.effect, c.effect);
        if (m.effect == "zoomAndFade") {
            EXPECT_NEAR(m.zoom.x, c.zx, 1e-6);
            EXPECT_NEAR(m.zoom.y, c.zy, 1e-6);
        }
    }
}

TEST_F(QzFrontGate, EachRecordsItsCellAndShowsTheSeasonsWeather) {
    const std::pair<const char*, int> cells[] = {
        {"frontgateleft", 1}, {"frontgate", 2}, {"frontgateright", 3}, {"forkedpath1", 5}};
    for (const char* season : {"spr", "win"}) {
        setSeason(season);
        for (const auto& [scene, cell] : cells) {
            SCOPED_TRACE(std::string(scene) + " " + season);
            enter(scene);
            // An unset value reads as 0, which is none of the expected cells, so a scene that
            // records nothing fails here.
            EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(0), cell);
            const auto& visited = qzs().unlockedMapLocations;
            EXPECT_NE(std::find(visited.begin(), visited.end(), cell), visited.end());
            EXPECT_EQ(weather().currentWeather().value_or(""), season);
            EXPECT_EQ(weatherAlpha(), 1);
        }
    }
}

TEST_F(QzFrontGate, TheGateIsBrickedUntilTheFirstSpringThenShowsEverySeason) {
    for (const char* season : {"aut", "spr", "sum", "win"}) {
        setSeason(season);
        enter("frontgate");
        EXPECT_EQ(imagePath("frontgate_bg"), "images_qz/frontgate_intro_bg.jpg") << season;
        enter("frontgate", {{slot::frontGateOpened, true}});
        EXPECT_EQ(imagePath("frontgate_bg"), std::string("images_qz/frontgate_") + season + "_bg.jpg");
        // Takes frontGateOpened back, so the next season starts bricked up again and the taps
        // after the loop meet a closed gate.
        fresh();
    }

    enter("frontgate");
    tapAt(520, 270);
    EXPECT_EQ(banner(), row(4));
    for (int it : {item::mysteriousStone1, item::blankJournal, item::flints}) {
        clearBanner();
        select(it);
        tapAt(520, 270);
        EXPECT_TRUE(isStock(banner())) << banner();
    }
    // Only "began" while idle counts.
    clearBanner();
    // With an empty hand an accepted tap would show row 4 again, so the empty banner at the end
    // proves that neither the lone Ended touch nor the tap between hold() and release() was taken.
    select(0);
    touchAt(eng::TouchPhase::Ended, 520, 270);
    sh->state.hold();
    tapAt(520, 270);
    sh->state.release();
    EXPECT_EQ(banner(), "");
}

TEST_F(QzFrontGate, TheBlueFlowerGrowsOnlyInWinterAndIsTakenOnce) {
    for (const char* season : {"spr", "sum", "aut"}) {
        setSeason(season);
        enter("frontgateleft");
        // Alpha 0 means the flower is built but unseen, so the scene itself has to turn the tap
        // down outside winter.
        EXPECT_EQ(alphaOf("frontgateleft_flower"), 0) << season;
        tapAt(636, 78);
        EXPECT_EQ(banner(), "") << season;
        EXPECT_FALSE(has(item::blueFlower));
        EXPECT_FALSE(slotTrue(slot::winterFlowerTaken));
    }

    setSeason("win");
    enter("frontgateleft");
    EXPECT_EQ(alphaOf("frontgateleft_flower"), 1);
    select(item::mysteriousStone1);  // whatever is held, the flower is taken
    // Baseline for the sound count: the one take makes it takes + 1, and it must still be that
    // after the second tap and after the scene is built anew.
    const int takes = plays("sfx_takeitem");
    tapAt(636, 78);
    EXPECT_EQ(alphaOf("frontgateleft_flower"), 0);
    EXPECT_EQ(banner(), row(139));
    EXPECT_EQ(plays("sfx_takeitem"), takes + 1);
    EXPECT_EQ(hintOpen(hint::takeBlueFlower), 0);
    EXPECT_EQ(savedSlot(slot::winterFlowerTaken), "true");
    EXPECT_EQ(count(item::blueFlower), 1);
    settle();
    clearBanner();
    tapAt(636, 78);
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(count(item::blueFlower), 1);

    // No slots are passed, so the new build has to read winterFlowerTaken by itself, or the flower
    // could be taken a second time.
    enter("frontgateleft");
    EXPECT_EQ(alphaOf("frontgateleft_flower"), 0);
    tapAt(636, 78);
    EXPECT_EQ(plays("sfx_takeitem"), takes + 1);
}

TEST_F(QzFrontGate, TheFlintsLieThereUntilTaken) {
    enter("frontgateleft");
    EXPECT_NE(obj("frontgateleft_flints"), nullptr);
    enter("frontgateleft", {{slot::flintsTaken, true}});
    // Taken flints are not built at all, unlike the taken flower, so the check is for null and not
    // for alpha.
    EXPECT_EQ(obj("frontgateleft_flints"), nullptr);
}

TEST_F(QzFrontGate, TheGoldKeysRumbleShakesTheWallOnceForASecond) {
    const double t0 = engine->now();
    enter("frontgateleft", {{slot::lion4Activated, true}}, false);
    // Saved on entry, while the wall still shakes, so the rumble counts as shown even if it is cut
    // short.
    EXPECT_EQ(savedSlot(slot::lion4RumbleShown), "true");
    EXPECT_GT(sh->state.busy, 0);
    std::set<double> offsets;
    while (engine->now() < t0 + 950) {
        step();
        // While the new scene comes in, current() may be null or another scene. Those steps add no
        // offsets but must still find the shell busy.
        if (qz::QzFrame* s = current(); s && s->sceneName() == "frontgateleft") {
            offsets.insert(s->x);
            offsets.insert(s->y);
        }
        EXPECT_GT(sh->state.busy, 0);
    }
    // Both axes go into one set and the match is exact: the shake must reach -1, 0 and 1 and go no
    // further.
    EXPECT_EQ(offsets, (std::set<double>{-1, 0, 1}));
    stepMs(100);
    EXPECT_EQ(sh->state.busy, 0);
    qz::QzFrame* s = current();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->shaking());
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->y, 0);
    // No sound and no message go with it.
    EXPECT_EQ(banner(), "");

    // lion4Activated is still set from the first entry; what keeps the wall still now is
    // lion4RumbleShown, which the scene wrote itself.
    enter("frontgateleft", {}, false);
    EXPECT_FALSE(current()->shaking());
    settle();
    EXPECT_EQ(sh->state.busy, 0);
}

TEST_F(QzFrontGate, TheSolvedStoneDoorDropsOnceHoldingEveryTapUntilItIsOut) {
    const double t0 = engine->now();
    enter("frontgateright", {{slot::stoneDoorSolved, true}}, false);
    EXPECT_EQ(hintOpen(hint::solveStoneDoor), 0);
    EXPECT_EQ(savedSlot(slot::stoneDoorDropped), "true");
    // Times count from t0 and are not added up, so overshooting one checkpoint by part of a step
    // does not delay the next: until(1850) after until(1050) runs for about 800 ms.
    auto until = [&](double ms) {
        while (engine->now() < t0 + ms) step();
    };
    until(1050);
    qz::QzFrame* s = current();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->sceneName(), "frontgateright");
    EXPECT_TRUE(s->shaking());
    EXPECT_EQ(s->shakeFactor(), 2);
    until(1850);
    EXPECT_EQ(s->shakeFactor(), 1.75);
    until(2150);
    EXPECT_EQ(s->shakeFactor(), 1.5);
    EXPECT_EQ(obj("frontgateright_stonedoor")->y, 420);
    EXPECT_EQ(alphaOf("frontgateright_doorway"), 1);
    until(3250);
    EXPECT_GT(sh->state.busy, 0);
    // The same point leads to springstatue once the door is out, so it is the busy state that
    // keeps the player here.
    tapAt(450, 280);
    EXPECT_EQ(sh->scenarch.currentName(), "frontgateright");
    until(3350);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_FALSE(s->shaking());
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->y, 0);
    EXPECT_EQ(obj("frontgateright_stonedoor")->y, 720);
    // The light fades on after the hold.
    EXPECT_GT(alphaOf("frontgateright_light"), 0);
    until(5450);
    eng::DisplayObject* light = obj("frontgateright_light");
    EXPECT_EQ(light->alpha, 0);
    EXPECT_EQ(light->xScale, 1.6);
    EXPECT_EQ(light->yScale, 0.2);

    // Afterwards: no door, the doorway in autumn only, and the way to the statue.
    enter("frontgateright", {}, false);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(obj("frontgateright_stonedoor"), nullptr);
    EXPECT_EQ(alphaOf("frontgateright_doorway"), 1);
    setSeason("spr");
    enter("frontgateright");
    // The doorway is unseen in spring, yet the way through it works as it does in autumn.
    EXPECT_EQ(alphaOf("frontgateright_doorway"), 0);
    tapAt(450, 280);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "springstatue");
}

TEST_F(QzFrontGate, AnUnsolvedDoorHasNothingToDrop) {
    enter("frontgateright", {}, false);
    EXPECT_EQ(sh->state.busy, 0);
    // A door that has already dropped gives null here too; it is the open hint that tells this
    // state from the solved one.
    EXPECT_EQ(obj("frontgateright_stonedoor"), nullptr);
    EXPECT_EQ(alphaOf("frontgateright_doorway"), 0);
    EXPECT_EQ(hintOpen(hint::solveStoneDoor), 1);
}

}  // namespace
