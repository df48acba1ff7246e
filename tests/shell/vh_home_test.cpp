// Where game three begins: the bedroom and its fireplace portal, the room next door, the
// arrival shrine with its frog; the home music rule and the music stages; the main menu's
// Continue into game three's world, also from settings a file left damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/files.h"
#include "vh_scene_fixture.h"

namespace {

using vhtest::VhSceneTest;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

// Where the scenes' spots stand (their tables in home.cpp).
constexpr eng::Vec2 kDoor{870, 330}, kCeiling{480, 50}, kMantel{480, 245}, kFireplace{480, 410};
constexpr eng::Vec2 kPainting{480, 192}, kCrate{700, 440}, kMagicBox{250, 470}, kSideEdge{40, 300},
    kSideCeiling{480, 30}, kShelf{480, 78}, kBackStrip{480, 610};
constexpr eng::Vec2 kStairs{480, 250}, kSky{100, 100}, kLeftBelowSky{60, 400}, kPearl{700, 560}, kFrog{760, 480},
    kShrine{480, 455};

class VhHome : public VhSceneTest {
protected:
    void SetUp() override {
        VhSceneTest::SetUp();
        for (const char* n : {"vh_outside_planetarium", "vh_outside_alchemy"})
            sh->registry.add(n, shell::SceneRole::Location, "vh",
                             [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
        for (const char* n : {"vh_closeup_pearl", "vh_closeup_shrine1", "vh_closeup_intro2painting", "vh_closeup_crate"})
            sh->registry.add(n, shell::SceneRole::CloseUp, "vh",
                             [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
        knowSounds({"sfx_vh_open_fireplace", "sfx_vh_frog_gives_pearl", "sfx_vh_open_intro_note"});
    }
    void setStage(double k) { sh->state.userSettings[shell::slot::musicStage] = shell::Value(k); }
    Change tap(eng::Vec2 p) { return tapChange(p.x, p.y); }
};

TEST_F(VhHome, TheBedroomsSpotsAndWays) {
    enterWith("vh_intro1");
    EXPECT_EQ(mapCell(), 5);
    tap(kCeiling);
    expectMessage(140);
    tap(kFireplace);
    expectMessage(139);
    const Change m = tap(kMantel);
    EXPECT_EQ(m.to, "vh_closeup_mantel");
    EXPECT_EQ(m.effect, "zoomAndFade");
    EXPECT_NEAR(m.zoom.x, kMantel.x, 1);
    EXPECT_NEAR(m.zoom.y, kMantel.y, 1);

    enterWith("vh_intro1", vhtest::Slots{{slot::mantelSolved, true}, {slot::fireplacePortalOpen, true}});
    EXPECT_EQ(tap(kMantel).to, "") << "solved: the mantel does nothing";
    const Change d = tap(kDoor);
    EXPECT_EQ(d.to, "vh_intro2");
    EXPECT_EQ(d.effect, "fade");
}

// Solved, the mantel returns to the bedroom, whose opening starts 1000 ms in and locks input
// until the wipe has run (about 2.3 s), shaking harder and harder.
TEST_F(VhHome, TheFireplaceOpensOnceAndLocksInputUntilTheWipeEnds) {
    restart();
    const double t0 = engine->now();
    enter("vh_intro1", asTrue({slot::mantelSolved}), false);
    EXPECT_EQ(savedSlot(slot::fireplacePortalOpen), "true");
    until(t0, 1000 + 60 * eng::Engine::kFrameMs);
    EXPECT_NEAR(current()->shakeMagnitude(), 60 * 0.02, 0.05);
    tapAt(kFireplace.x, kFireplace.y);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_intro1");
    settle();
    EXPECT_NEAR(engine->now() - t0, 1000 + 136 * eng::Engine::kFrameMs, 60);
    EXPECT_FALSE(current()->shaking());
    EXPECT_EQ(alphaOf("vh_intro1_wall"), 1) << "fallen out of its window, not faded";
    EXPECT_GT(at("vh_intro1_wall").y, 590);

    // Again: the portal stands open at once.
    goElsewhere();
    sh->changeScene("vh_intro1");
    settle();
    EXPECT_EQ(alphaOf("vh_intro1_wall"), 0);
    EXPECT_EQ(at("vh_intro1_portal").maskY, 400);
}

// The portal is the first music stage: at stage 1 track 13 follows the home's 12; from stage 2
// on it changes no music. Home plays the stage's track from stage 3 on.
TEST_F(VhHome, ThePortalRaisesTheMusicOnceAndHomePlaysItsRule) {
    struct Case {
        double stage;
        std::vector<int> home, shrine;
        double stageAfter;
    };
    const Case cases[] = {{1, {12}, {13}, 1}, {2, {12}, {12}, 2}, {3, {15}, {15}, 3}, {4, {16}, {16}, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        restart();
        setStage(c.stage);
        enter("vh_intro1", asTrue({slot::mantelSolved, slot::fireplacePortalOpen}));
        EXPECT_EQ(playlist(), c.home);
        tapAt(kFireplace.x, kFireplace.y);
        EXPECT_TRUE(whiteSheetUnderWay());
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), "vh_shrine1");
        EXPECT_EQ(playlist(), c.shrine);
        EXPECT_EQ(stage(), c.stageAfter);
        EXPECT_EQ(mapCell(), 4);
    }
    EXPECT_EQ(lines(shell::Files::settingsFile)[shell::slot::musicStage - 1], "4");
}

// Continue plays the stage's track; the bedroom then keeps to the home rule.
TEST_F(VhHome, ContinueIntoTheBedroomEndsOnTheHomeTrack) {
    const int ends[] = {12, 12, 15, 16};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("stage " + std::to_string(k));
        restart();
        setStage(k);
        sh->state.userSettings[shell::slot::vhGameStarted] = shell::Value(true);
        sh->state.userSettings[shell::slot::vhResumeScene] = shell::Value("vh_intro1");
        sh->changeScene("vh_mainmenu");
        settle();
        stepMs(3000);
        ASSERT_TRUE(harness->tapName("vh_mainmenu_continue")) << harness->error();
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), "vh_intro1");
        EXPECT_EQ(playlist(), std::vector<int>{ends[k - 1]});
    }
}

// Saved names are only looked up: an unknown or close-up resume scene continues in the bedroom,
// and a music stage out of its range or not a number is played as the nearest stage or stage 1.
TEST_F(VhHome, ContinueFromDamagedSettingsGoesOnInTheWorld) {
    sh->state.userSettings[shell::slot::vhGameStarted] = shell::Value(true);
    sh->saveUserSettings();
    struct Case {
        const char* resume;
        const char* stage;
        const char* scene;
        int track;
    };
    const Case cases[] = {{"nowhere", "2", "vh_intro1", 12},
                          {"vh_closeup_frog", "1", "vh_intro1", 12},
                          {"vh_shrine1", "9", "vh_shrine1", 16},
                          {"vh_shrine1", "x", "vh_intro1", 12}};  // damage: the previous version's
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resume) + ", stage " + c.stage);
        auto run = nextRunAfterWrite(writes(), [&c](Files& files) {
            auto lines = eng::splitLines(files[shell::Files::settingsFile]);
            lines[shell::slot::vhResumeScene - 1] = c.resume;
            lines[shell::slot::musicStage - 1] = c.stage;
            std::string text;
            for (const auto& l : lines) text += l + "\n";
            // A stage that is no number is damage: the previous version is loaded instead.
            files[eng::Documents::previousName(shell::Files::settingsFile)] = files[shell::Files::settingsFile];
            files[shell::Files::settingsFile] = text;
        });
        run->sh->changeScene("vh_mainmenu");
        run->settle();
        run->engine->runFor(3000);
        ASSERT_TRUE(run->harness->tapName("vh_mainmenu_continue")) << run->harness->error();
        run->engine->step(2);
        if (std::string(c.scene) == "vh_shrine1") {
            EXPECT_EQ(run->sh->state.currentSongList, std::vector<int>{c.track});
        }
        run->settle();
        EXPECT_EQ(run->sh->scenarch.currentName(), c.scene);
        EXPECT_EQ(run->sh->state.currentSongList, std::vector<int>{c.track});
    }
}

TEST_F(VhHome, TheRoomNextDoorAndItsPainting) {
    enterWith("vh_intro2");
    EXPECT_EQ(mapCell(), 6);
    EXPECT_EQ(playlist(), std::vector<int>{12});
    for (auto [p, row] : {std::pair{kSideEdge, 141}, {kSideCeiling, 142}, {kShelf, 143}}) {
        clearBanner();
        tap(p);
        expectMessage(row);
    }
    for (auto [p, target] : {std::pair{kMagicBox, "vh_closeup_magicbox"}, {kCrate, "vh_closeup_crate"},
                             {kPainting, "vh_closeup_intro2painting"}}) {
        enterWith("vh_intro2");
        const Change c = tap(p);
        EXPECT_EQ(c.to, target);
        EXPECT_EQ(c.effect, "zoomAndFade");
    }
    enterWith("vh_intro2");
    const Change back = tap(kBackStrip);
    EXPECT_EQ(back.to, "vh_intro1");
    EXPECT_EQ(back.effect, "fade");

    // The crate opened, the painting slides off the nook once, 1000 ms in.
    restart();
    const double t0 = engine->now();
    enter("vh_intro2", asTrue({slot::crateOpened}), false);
    EXPECT_EQ(alphaOf("vh_intro2_nook"), 1);
    EXPECT_EQ(alphaOf("vh_intro2_overlay"), 1);
    settle();
    EXPECT_NEAR(engine->now() - t0, 2000, 40);
    EXPECT_EQ(at("vh_intro2_painting").y, 92);
    enter("vh_intro2");
    EXPECT_EQ(alphaOf("vh_intro2_painting"), 0);
    EXPECT_EQ(alphaOf("vh_intro2_nook"), 1);
    EXPECT_EQ(tap(kCrate).to, "") << "opened: the crate does nothing";
}

TEST_F(VhHome, TheShrinesStairsClimbOnceTheOrbRisesAndRaiseTheMusicOnce) {
    enterWith("vh_shrine1");
    EXPECT_EQ(mapCell(), 4);
    tap(kStairs);
    expectMessage(44);
    EXPECT_EQ(tap(kShrine).to, "vh_closeup_shrine1");

    // Placed orb and fed frog on one visit: the rise and the drop play together, each holding
    // input until its own end.
    restart();
    const double t0 = engine->now();
    enter("vh_shrine1", asTrue({slot::shrine1OrbPlaced, slot::frogMet, slot::frogFed}), false);
    EXPECT_EQ(current()->busyHolds(), 2);
    until(t0, 2200);
    EXPECT_EQ(current()->busyHolds(), 1) << "the pearl has landed";
    EXPECT_EQ(at("vh_shrine1_pearl").rotation, 0);
    settle();
    EXPECT_NEAR(engine->now() - t0, 4700, 40);
    EXPECT_EQ(alphaOf("vh_shrine1_step6"), 1);
    EXPECT_EQ(at("vh_shrine1_orb").y, 280);

    setStage(1);
    const Change up = tap(kStairs);
    EXPECT_EQ(up.to, "vh_outside_alchemy");
    EXPECT_EQ(stage(), 2);
    EXPECT_EQ(playlist(), std::vector<int>{14});
    // Home again and back: the stairs change nothing now.
    enter("vh_intro1");
    enter("vh_shrine1");
    EXPECT_EQ(playlist(), std::vector<int>{12});
    EXPECT_EQ(alphaOf("vh_shrine1_step1"), 0) << "later visits draw only the stairs";
    EXPECT_EQ(alphaOf("vh_shrine1_stairs"), 1);
    EXPECT_EQ(tap(kStairs).to, "vh_outside_alchemy");
    EXPECT_EQ(playlist(), std::vector<int>{12});
}

// The rainbow's sky takes the taps over the upper part of the way left; below it the way is
// open, and once the star is taken the sky lets every tap through.
TEST_F(VhHome, UnderTheRainbowTheSkyStopsTheTouchAndPartOfTheWayLeftStaysOpen) {
    enterWith("vh_shrine1", asTrue({slot::rainbowMachineOn}));
    EXPECT_EQ(alphaOf("vh_shrine1_rainbow"), 1);
    EXPECT_EQ(tap(kSky).to, "");
    expectMessage(99);
    EXPECT_EQ(tap(kLeftBelowSky).to, "vh_outside_planetarium");

    enterWith("vh_shrine1", asTrue({slot::rainbowMachineOn, slot::star3Taken}));
    EXPECT_EQ(alphaOf("vh_shrine1_rainbow"), 0);
    const Change c = tap(kSky);
    EXPECT_EQ(c.to, "vh_outside_planetarium");
    EXPECT_EQ(c.effect, "fade");
}

TEST_F(VhHome, TheFrogTalksWantsItsFirefliesAndDropsThePearl) {
    enterWith("vh_shrine1");
    const Change talk = tap(kFrog);
    EXPECT_EQ(talk.to, "vh_closeup_frog");
    EXPECT_EQ(talk.effect, "zoomAndFade");
    EXPECT_FALSE(hudInGameMode());
    EXPECT_TRUE(slotTrue(slot::frogMet));
    EXPECT_EQ(hintOpen(hint::talkToFrog), 0);
    stepMs(1600);
    ASSERT_TRUE(harness->tapName("vh_closeup_frog_continue")) << harness->error();
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "vh_shrine1");
    EXPECT_TRUE(hudInGameMode());

    // Met, not fed: the bubble, never a second one over it.
    tap(kFrog);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_shrine1");
    stepMs(1000);
    const double scale = at("vh_shrine1_frogpop").xScale;
    EXPECT_GT(at("vh_shrine1_frogpop").alpha, 0);
    tap(kFrog);
    step();
    EXPECT_GE(at("vh_shrine1_frogpop").xScale, scale - 0.2) << "not popped again";
    stepMs(2500);
    EXPECT_EQ(alphaOf("vh_shrine1_frogpop"), 0);
    hold(item::oars);
    tap(kFrog);
    expectMessage(-1);
    EXPECT_TRUE(has(item::oars));

    // The fireflies: the fed slot is on file before they leave, the later talk follows.
    hold(item::fireflies);
    const Change fed = tap(kFrog);
    EXPECT_EQ(fed.to, "vh_closeup_frog");
    EXPECT_FALSE(has(item::fireflies));
    EXPECT_EQ(savedSlot(slot::frogFed), "true");
    EXPECT_EQ(hintOpen(hint::feedFrog), 0);
    EXPECT_EQ(dynamic_cast<eng::Text&>(at("vh_closeup_frog_text")).text(), row(54));
    stepMs(1600);
    ASSERT_TRUE(harness->tapName("vh_closeup_frog_continue")) << harness->error();
    for (int i = 0; i < 120 && sh->scenarch.currentName() != "vh_shrine1"; ++i) step();
    settle();
    EXPECT_TRUE(slotTrue(slot::pearlGiven));
    EXPECT_EQ(alphaOf("vh_shrine1_pearl"), 1);
    clearBanner();
    tap(kFrog);
    EXPECT_EQ(banner(), "") << "fed, the frog does nothing";
    EXPECT_EQ(tap(kPearl).to, "vh_closeup_pearl");
}

}  // namespace
