// Game three played the way a player would, by its autoplayer, as far as its scenes reach: from
// the collection menu through Start and the story into the bedroom, then the first steps of the
// hint walkthrough through the real hit test, each retiring its own row; and from a game
// standing at the summit, the battle's steps to the ending, the reset and the credits.
#include <string>
#include <vector>

#include "shell/files.h"
#include "shell/hints.h"
#include "tools/walkthrough/vh_walkthrough.h"
#include "vh_scene_fixture.h"

namespace {

using vhtest::VhSceneTest;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

class VhPlayThrough : public VhSceneTest {
protected:
    // The real road in: no game entered yet.
    void SetUp() override {
        engine = makeEngine();
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
    }
    static void expectSparesUntouched(shell::GameState& g) {
        for (int s : {1, 20, 28, 68, 96, 97, 286, 287}) EXPECT_FALSE(g.gameData[s].isTrue()) << s;
    }
};

// From the story through the bedroom's portal, the first half of the kingdom to the first orb
// on the frog's shrine, whose stairs lead to the alchemist's square at music stage 2.
TEST_F(VhPlayThrough, ANewGameGoesFromTheStoryToTheFirstOrbAndUpTheStairs) {
    int expected = hint::readMagicBoxNote;
    walk::Options o;
    o.maxSteps = hint::placeOrb1;
    o.afterStep = [&](const walk::StepDone& d) {
        SCOPED_TRACE("the step of hint " + std::to_string(d.row) + " in " + d.scene);
        ASSERT_EQ(d.row, expected) << "steps out of hint order";
        EXPECT_EQ(d.retired, std::vector<int>{d.row});
        for (int r = 1; r < vh::kHintCount; ++r) ASSERT_EQ(hintOpen(r), r <= d.row ? 0 : 1) << "hint " << r;
        EXPECT_EQ(lines(shell::Files::removedHintsFile("vh"))[static_cast<size_t>(d.row - 1)], "0");
        expectSparesUntouched(gs());
        EXPECT_EQ(sh->state.busy, 0);
        switch (d.row) {
        case hint::readMagicBoxNote:
            EXPECT_TRUE(sh->state.userSettings[shell::slot::vhGameStarted].isTrue());
            EXPECT_EQ(d.scene, "vh_closeup_magicbox");
            EXPECT_TRUE(pageUnlocked("page1"));
            break;
        case hint::setMantelBlocks:
            // Input came back only once the wipe had run: the portal stands open.
            EXPECT_EQ(d.scene, "vh_closeup_mantel");
            EXPECT_EQ(sh->scenarch.currentName(), "vh_intro1");
            EXPECT_TRUE(slotTrue(slot::fireplacePortalOpen));
            EXPECT_EQ(playlist(), std::vector<int>{12});
            break;
        case hint::talkToFrog:
            EXPECT_EQ(d.scene, "vh_shrine1");
            EXPECT_EQ(savedSlot(slot::frogMet), "true");
            EXPECT_EQ(lines(shell::Files::settingsFile)[shell::slot::musicStage - 1], "1");
            EXPECT_EQ(playlist(), std::vector<int>{13});
            EXPECT_TRUE(hudInGameMode());
            break;
        case hint::fillBirdFeeder:
            // The birds landed on the return, and the landing's note came with them.
            EXPECT_EQ(sh->scenarch.currentName(), "vh_birdbalcony");
            EXPECT_TRUE(slotTrue(slot::birdsLanded));
            EXPECT_TRUE(pageUnlocked("page4"));
            break;
        case hint::readFlowerVines: EXPECT_TRUE(pageUnlocked("page2")); break;
        case hint::castSilverIngot:
            EXPECT_EQ(savedSlot(slot::castingReady), "true");
            EXPECT_EQ(savedSlot(slot::furnaceLit), "false");
            break;
        case hint::hangBanner: EXPECT_TRUE(pageUnlocked("page3")); break;
        case hint::placeOrb1:
            EXPECT_EQ(sh->scenarch.currentName(), "vh_shrine1");
            EXPECT_TRUE(slotTrue(slot::shrine1StairsShown));
            break;
        default: break;
        }
        ++expected;
    };
    const walk::Result r = walk::vh::playToCredits(*engine, *sh, *harness, o);
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.rowsCompleted, hint::placeOrb1);
    for (int cell : {2, 3, 4, 5, 6, 7, 9, 14, 15, 19, 20, 21}) EXPECT_TRUE(inCell(cell)) << cell;
    EXPECT_EQ(count(item::hatchet), 1) << "the rope is still to be cut";

    // Up the stairs, as a player: the second music stage.
    tapAt(480, 250);  // the stairs
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "vh_outside_alchemy");
    EXPECT_EQ(lines(shell::Files::settingsFile)[shell::slot::musicStage - 1], "2");
    EXPECT_EQ(playlist(), std::vector<int>{14});
    EXPECT_EQ(mapCell(), 10);

    // Beyond the scenes built so far the autoplayer says so.
    const walk::Result beyond = walk::vh::playToCredits(*engine, *sh, *harness);
    EXPECT_FALSE(beyond.ok);
    EXPECT_NE(beyond.failure.find("hint row 30"), std::string::npos) << beyond.failure;
}

TEST_F(VhPlayThrough, FromTheSummitTheBattlesStepsLeadToTheCredits) {
    // A game standing at the summit, continued from the collection menu.
    sh->enterGame("vh");
    engine->step();
    for (int r = 1; r < hint::crackPowerTubes; ++r) gs().removedHints[static_cast<size_t>(r - 1)] = 0;
    // Every step before the battle done: each flag set but the battle's and the spares.
    for (int s = 1; s <= vh::kSlotCount; ++s) {
        const bool battle = s == slot::leftTubeBroken || s == slot::rightTubeBroken || s == slot::sorceressMet;
        const bool spare = s == 1 || s == 20 || s == 28 || s == 68 || s == 96 || s == 97 || s == 286 || s == 287;
        if (vh::resetValue(s).isBool() && !battle && !spare) gs().gameData[s] = shell::Value(true);
    }
    for (int s : {slot::starsPlaced, slot::pianoRound}) gs().gameData[s] = shell::Value(3);
    gs().inv.push_back(gs().invname(item::magicRing));
    sh->state.userSettings[shell::slot::vhGameStarted] = shell::Value(true);
    sh->state.userSettings[shell::slot::vhResumeScene] = shell::Value("vh_mountain4");
    sh->state.userSettings[shell::slot::musicStage] = shell::Value(4);
    sh->saveGameData();
    sh->saveRemovedHints();
    sh->files.saveInventory();
    sh->saveUserSettings();
    auto run = nextRunAfterWrite(writes());
    run->sh->changeScene("mainmenu");
    run->settle();

    std::vector<int> rows;
    walk::Options o;
    o.afterStep = [&](const walk::StepDone& d) {
        rows.push_back(d.row);
        EXPECT_EQ(d.scene, "vh_mountain4");
        if (d.row != hint::breakSpell) {
            EXPECT_EQ(d.retired, std::vector<int>{d.row});
        }
    };
    const walk::Result r = walk::vh::playToCredits(*run->engine, *run->sh, *run->harness, o);
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(rows, (std::vector<int>{hint::crackPowerTubes, hint::burnPowerBalls, hint::breakSpell}));
    EXPECT_EQ(run->sh->scenarch.currentName(), "vh_credits2");
    scenetest::expectFilesOfAFreshReset(run->engine->documents(), "vh", shell::vh_resetGame);
}

}  // namespace
