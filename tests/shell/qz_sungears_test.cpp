// The sundial, the sun-moon nook, the gears and the jungle door's jewel setting, played through
// the real hit test on a started shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/audio.h"
#include "core/display.h"
#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

namespace slot = qz::slot;
namespace item = qz::item;
namespace hint = qz::hint;

class QzSunGears : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        standIns({"outsidebuilding1", "sunmoonroom_standin"});
        knowSounds({"sfx_placecrystal_moon", "sfx_solvedrecipe_strap", "sfx_doorgem", "sfx_gears"});
    }
    // A close-up opened as from its location: the back button leads to `resume`.
    void open(const std::string& closeUp, const std::vector<std::pair<int, shell::Value>>& slots = {},
              bool settleAfter = true, const std::string& resume = "outsidebuilding1") {
        enter(closeUp, slots, settleAfter);
        sh->state.userSettings[shell::slot::qzResumeScene] = shell::Value(resume);
    }
    int journalNotes() { return plays("sfx_journalentry"); }
};

TEST_F(QzSunGears, EachCloseUpHidesTheWeatherOverItsBackground) {
    struct Case {
        const char* scene;
        const char* season;
        const char* background;
    };
    const Case cases[] = {
        {"closeup_sundial", "win", "images_qz/closeup_sundial_win_bg.jpg"},
        {"closeup_sundial", "sum", "images_qz/closeup_sundial_sum_bg.jpg"},
        {"closeup_sunmoonnook", "sum", "images_qz/closeup_sunmoonnook_bg.jpg"},
        {"closeup_gears", "aut", "images_qz/closeup_gears_bg.jpg"},
        {"closeup_jungledoor", "spr", "images_qz/closeup_jungledoor_bg.jpg"},
    };
    for (const Case& c : cases) {
        setSeason(c.season);
        weather().startWeather(c.season);
        open(c.scene);
        EXPECT_EQ(imagePath(std::string(c.scene) + "_bg"), c.background);
        EXPECT_EQ(weatherAlpha(), 0) << c.scene;
    }
}

// ---- The sundial ---------------------------------------------------------------------------

TEST_F(QzSunGears, TheDialDrawsItsCrystalAndLightBySeason) {
    struct Case {
        const char* season;
        bool crystal, lit;
        const char* crystalPath;
        double crystalAlpha, lightAlpha;
    };
    const Case cases[] = {
        {"aut", false, false, "images_qz/crystalin_aut.jpg", 0, 0},
        {"aut", true, false, "images_qz/crystalin_aut.jpg", 1, 0},
        {"win", true, true, "images_qz/crystalin_win.jpg", 1, 0},
        {"sum", false, false, "images_qz/closeup_sundial_sum_bg2.jpg", 0, 0},
        {"sum", true, true, "images_qz/closeup_sundial_sum_bg2.jpg", 1, 1},
    };
    for (const Case& c : cases) {
        setSeason(c.season);
        open("closeup_sundial", {{slot::crystalInSundial, c.crystal}, {slot::sundialLit, c.lit}});
        EXPECT_EQ(imagePath("closeup_sundial_crystal"), c.crystalPath);
        EXPECT_EQ(alphaOf("closeup_sundial_crystal"), c.crystalAlpha) << c.season << c.crystal;
        EXPECT_EQ(alphaOf("closeup_sundial_light"), c.lightAlpha) << c.season << c.lit;
    }
    // Lit before: nothing plays and nothing is held.
    EXPECT_EQ(journalNotes(), 0);
    EXPECT_EQ(sh->state.busy, 0);
}

TEST_F(QzSunGears, TheCrystalSetOutOfSummerWaitsForTheSummerSun) {
    setSeason("aut");
    open("closeup_sundial");
    give(item::flints);
    tapAt(480, 320);
    EXPECT_EQ(banner(), row(152));
    hold(item::flints);
    tapAt(480, 320);
    EXPECT_TRUE(isStock(banner()));
    hold(item::glowingCrystal);
    tapAt(480, 320);
    EXPECT_EQ(plays("sfx_placecrystal_moon"), 1);
    EXPECT_FALSE(has(item::glowingCrystal));
    EXPECT_EQ(alphaOf("closeup_sundial_crystal"), 1);
    EXPECT_EQ(savedSlot(slot::crystalInSundial), "true");
    EXPECT_EQ(sh->state.busy, 0);
    stepMs(2000);
    EXPECT_FALSE(slotTrue(slot::sundialLit));
    EXPECT_EQ(journalNotes(), 0);
    // Placed, the dial only describes itself, whatever is held.
    for (int it : {0, item::flints}) {
        hold(it);
        clearBanner();
        tapAt(480, 320);
        EXPECT_EQ(banner(), row(153));
    }

    // The first summer visit casts the light with no tap: 500 ms, then a 1000 ms fade.
    setSeason("sum");
    open("closeup_sundial", {}, false);
    EXPECT_EQ(sh->state.busy, 1);  // the dial's own hold (entered with no effect)
    stepMs(400);
    EXPECT_EQ(anyObj("closeup_sundial_light")->alpha, 0);
    stepMs(900);
    EXPECT_GT(anyObj("closeup_sundial_light")->alpha, 0);
    EXPECT_FALSE(slotTrue(slot::sundialLit));
    EXPECT_EQ(sh->state.busy, 1);
    stepMs(300);
    EXPECT_EQ(anyObj("closeup_sundial_light")->alpha, 1);
    EXPECT_EQ(savedSlot(slot::sundialLit), "true");
    EXPECT_EQ(hintOpen(hint::lightSundial), 0);
    EXPECT_TRUE(pageUnlocked("page6"));
    EXPECT_EQ(journalNotes(), 1);
    settle();
    tapAt(480, 320);
    EXPECT_EQ(banner(), row(154));

    // Lit: a later summer visit plays nothing.
    open("closeup_sundial", {}, false);
    stepMs(2000);
    EXPECT_EQ(journalNotes(), 1);
    EXPECT_EQ(sh->state.busy, 0);
}

TEST_F(QzSunGears, TheCrystalSetInSummerLightsTheDialAndReplaysTheNote) {
    setSeason("sum");
    qzs().unlockedJournalPages.push_back("page6");  // the nook's half is noted already
    open("closeup_sundial");
    hold(item::glowingCrystal);
    tapAt(480, 320);
    EXPECT_EQ(alphaOf("closeup_sundial_crystal"), 1);
    EXPECT_EQ(sh->state.busy, 1);
    stepMs(1600);
    EXPECT_EQ(alphaOf("closeup_sundial_light"), 1);
    EXPECT_EQ(savedSlot(slot::sundialLit), "true");
    EXPECT_EQ(journalNotes(), 1);
    EXPECT_EQ(std::count(qzs().unlockedJournalPages.begin(), qzs().unlockedJournalPages.end(), "page6"), 1);
    settle();
    EXPECT_EQ(sh->state.busy, 0);
}

// ---- The sun-moon nook ---------------------------------------------------------------------

TEST_F(QzSunGears, TheNookGivesItsKeyWhateverIsHeld) {
    open("closeup_sunmoonnook");
    EXPECT_EQ(alphaOf("closeup_sunmoonnook_key"), 1);
    EXPECT_EQ(alphaOf("closeup_sunmoonnook_moon"), 0);
    hold(item::goldenMoon);  // the moon fits only once the key is out
    tapAt(480, 320);
    EXPECT_EQ(hintOpen(hint::takeIronLionKey), 0);
    EXPECT_EQ(banner(), row(136));
    EXPECT_EQ(alphaOf("closeup_sunmoonnook_key"), 0);
    EXPECT_EQ(savedSlot(slot::ironLionKeyTaken), "true");
    EXPECT_EQ(count(item::ironLionKey), 1);
    EXPECT_TRUE(has(item::goldenMoon));
    EXPECT_FALSE(slotTrue(slot::moonPlaced));

    open("closeup_sunmoonnook");
    EXPECT_EQ(alphaOf("closeup_sunmoonnook_key"), 0);
}

TEST_F(QzSunGears, TapsAreSortedByTheirDistanceFromTheNooksCentre) {
    struct Case {
        double x, y;
        int it;
        int row;  // 0: nothing at all
        bool stock;
    };
    const Case cases[] = {
        {480, 320, 0, 142, false},           {480 + 176, 320, 0, 142, false},
        {480, 320 - 176, item::flints, 0, true}, {480 + 184, 320, item::flints, 143, false},
        {480, 320 + 300, 0, 143, false},     {480 - 200, 320 - 220, item::flints, 143, false},
        {480 + 324, 320, item::flints, 0, false}, {40, 40, 0, 0, false},
    };
    give(item::flints);
    open("closeup_sunmoonnook", {{slot::ironLionKeyTaken, true}});
    for (const Case& c : cases) {
        hold(c.it);
        clearBanner();
        tapAt(c.x, c.y);
        if (c.stock)
            EXPECT_TRUE(isStock(banner())) << c.x << ", " << c.y;
        else
            EXPECT_EQ(banner(), c.row ? row(c.row) : "") << c.x << ", " << c.y;
    }
}

TEST_F(QzSunGears, TheGoldenMoonSetsTheFirstHalfOfTheSunCode) {
    qzs().unlockedJournalPages.push_back("page6");  // the sundial's half is noted already
    open("closeup_sunmoonnook", {{slot::ironLionKeyTaken, true}});
    hold(item::goldenMoon);
    tapAt(480, 320);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(hintOpen(hint::placeMoon), 0);
    EXPECT_EQ(plays("sfx_placecrystal_moon"), 1);
    EXPECT_FALSE(has(item::goldenMoon));
    EXPECT_EQ(alphaOf("closeup_sunmoonnook_moon"), 1);
    EXPECT_EQ(savedSlot(slot::moonPlaced), "true");
    stepMs(450);
    EXPECT_EQ(alphaOf("closeup_sunmoonnook_light"), 0);
    EXPECT_EQ(journalNotes(), 0);
    stepMs(1100);
    EXPECT_EQ(alphaOf("closeup_sunmoonnook_light"), 1);
    EXPECT_EQ(journalNotes(), 1);  // replayed
    EXPECT_EQ(std::count(qzs().unlockedJournalPages.begin(), qzs().unlockedJournalPages.end(), "page6"), 1);
    settle();

    // Set: nothing answers any more, not even with a refusal.
    give(item::flints);
    for (double x : {480.0, 480.0 + 250}) {
        hold(item::flints);
        clearBanner();
        tapAt(x, 320);
        EXPECT_EQ(banner(), "");
    }
    EXPECT_EQ(sh->state.busy, 0);
}

// ---- The gears -----------------------------------------------------------------------------

TEST_F(QzSunGears, TheFirstGearAlwaysTurnsTheSecondOnlyWithTheStrap) {
    open("closeup_gears");
    const double r1 = obj("closeup_gears_gear1")->rotation;
    step(10);
    EXPECT_DOUBLE_EQ(obj("closeup_gears_gear1")->rotation - r1, 5);
    EXPECT_DOUBLE_EQ(obj("closeup_gears_shadow1")->rotation - r1, 5);
    EXPECT_EQ(obj("closeup_gears_gear2")->rotation, 0);
    EXPECT_EQ(alphaOf("closeup_gears_strap"), 0);

    open("closeup_gears", {{slot::gearStrapFitted, true}});
    const double r2 = obj("closeup_gears_gear2")->rotation;
    std::set<double> xs, ys;
    for (int i = 0; i < 30; ++i) {
        step();
        xs.insert(obj("closeup_gears_strap")->x);
        ys.insert(obj("closeup_gears_strap")->y);
    }
    EXPECT_DOUBLE_EQ(obj("closeup_gears_gear2")->rotation - r2, 30);
    EXPECT_DOUBLE_EQ(obj("closeup_gears_shadow2")->rotation - r2, 30);
    EXPECT_EQ(alphaOf("closeup_gears_strap"), 1);
    for (double x : xs) EXPECT_TRUE(x >= 527 && x <= 529) << x;
    for (double y : ys) EXPECT_TRUE(y >= 291 && y <= 293) << y;
    EXPECT_GT(xs.size() + ys.size(), 2u);
    // A fitted strap takes no more taps.
    hold(0);
    tapAt(460, 300);
    EXPECT_EQ(banner(), "");
}

TEST_F(QzSunGears, FittingTheStrapLeavesForTheBuildingWithTheLoopStopped) {
    eng::Audio& au = engine->audio();
    give(item::flints);
    open("closeup_gears");
    sh->playSFX("sfx_gears", -1);  // the building's loop plays on into its close-up
    tapAt(460, 300);
    EXPECT_EQ(banner(), row(41));
    hold(item::flints);
    tapAt(460, 300);
    EXPECT_TRUE(isStock(banner()));
    hold(item::leatherStrap);
    tapAt(460, 300);
    EXPECT_EQ(hintOpen(hint::fitStrap), 0);
    EXPECT_EQ(plays("sfx_solvedrecipe_strap"), 1);
    EXPECT_FALSE(has(item::leatherStrap));
    EXPECT_EQ(alphaOf("closeup_gears_strap"), 1);
    EXPECT_EQ(savedSlot(slot::gearStrapFitted), "true");
    EXPECT_EQ(sh->state.busy, 1);
    auto* gears = current();
    const double r2 = obj("closeup_gears_gear2")->rotation;
    step(30);
    EXPECT_TRUE(gears->shaking());
    EXPECT_GT(obj("closeup_gears_gear2")->rotation, r2);  // turning in this visit already
    EXPECT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
    stepMs(1000 - 500);
    EXPECT_EQ(sh->scenarch.currentName(), "outsidebuilding1");
    EXPECT_FALSE(au.isChannelPlaying(qz::kAmbientChannel));
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "outsidebuilding1");
}

TEST_F(QzSunGears, LeavingByTheBackButtonStopsTheGearsButNotTheLoop) {
    eng::Audio& au = engine->audio();
    open("closeup_gears");
    sh->playSFX("sfx_gears", -1);
    eng::DisplayObject* gear = obj("closeup_gears_gear1");
    tapBack();
    const double r = gear->rotation;
    step(10);  // the close-up still fades out
    EXPECT_EQ(gear->rotation, r);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "outsidebuilding1");
    EXPECT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
}

// ---- The jungle door -----------------------------------------------------------------------

TEST_F(QzSunGears, TheJewelSetsTheDoorOffAndLeavesForTheClearing) {
    give(item::flints);
    open("closeup_jungledoor", {}, true, "deepjungle1");
    eng::DisplayObject* gem = obj("closeup_jungledoor_gem");
    EXPECT_EQ(gem->alpha, 0);
    EXPECT_TRUE(gem->isHitTestable);
    tapAt(300, 500);  // off the setting
    EXPECT_EQ(banner(), "");
    tapAt(512, 242);
    EXPECT_EQ(banner(), row(105));
    hold(item::flints);
    tapAt(512, 242);
    EXPECT_TRUE(isStock(banner()));
    hold(item::largeJewel);
    tapAt(512, 242);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(hintOpen(hint::placeLargeJewel), 0);
    EXPECT_EQ(plays("sfx_doorgem"), 1);
    EXPECT_FALSE(has(item::largeJewel));
    EXPECT_EQ(gem->alpha, 1);
    EXPECT_EQ(savedSlot(slot::largeJewelPlaced), "true");
    auto* door = current();
    std::set<double> offsets;
    for (int i = 0; i < 30; ++i) {
        step();
        offsets.insert(door->x);
    }
    EXPECT_GT(offsets.size(), 1u);
    stepMs(600);
    // The clearing is built and plays its door slide.
    EXPECT_EQ(sh->scenarch.currentName(), "deepjungle1");
    settle();
    EXPECT_TRUE(slotTrue(slot::jungleDoorOpened));
    EXPECT_EQ(obj("deepjungle1_door")->x, 1006);
}

}  // namespace
