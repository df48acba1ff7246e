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

TEST_F(VhPlayThrough, ANewGameGoesFromTheStoryThroughThePortalToTheFrog) {
    int expected = hint::readMagicBoxNote;
    walk::Options o;
    o.maxSteps = 3;
    o.afterStep = [&](const walk::StepDone& d) {
        SCOPED_TRACE("the step of hint " + std::to_string(d.row) + " in " + d.scene);
        ASSERT_EQ(d.row, expected) << "steps out of hint order";
        EXPECT_EQ(d.retired, std::vector<int>{d.row});
        for (int r = 1; r < vh::kHintCount; ++r) ASSERT_EQ(hintOpen(r), r <= d.row ? 0 : 1) << "hint " << r;
        EXPECT_EQ(lines(shell::Files::removedHintsFile("vh"))[static_cast<size_t>(d.row - 1)], "0");
        expectSparesUntouched(gs());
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
        default:
            EXPECT_EQ(d.scene, "vh_shrine1");
            EXPECT_EQ(sh->scenarch.currentName(), "vh_shrine1");
            EXPECT_EQ(savedSlot(slot::frogMet), "true");
            EXPECT_EQ(lines(shell::Files::settingsFile)[shell::slot::musicStage - 1], "1");
            EXPECT_EQ(playlist(), std::vector<int>{13});
            EXPECT_TRUE(inCell(4));
            EXPECT_EQ(mapCell(), 4);
            EXPECT_TRUE(hudInGameMode());
            break;
        }
        ++expected;
    };
    const walk::Result r = walk::vh::playToCredits(*engine, *sh, *harness, o);
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.rowsCompleted, 3);
    EXPECT_EQ(walk::vh::nextRow(*sh), hint::solveBlacksmithDoor);

    // Beyond the scenes built so far the autoplayer says so.
    const walk::Result beyond = walk::vh::playToCredits(*engine, *sh, *harness);
    EXPECT_FALSE(beyond.ok);
    EXPECT_NE(beyond.failure.find("hint row 4"), std::string::npos) << beyond.failure;
}

TEST_F(VhPlayThrough, FromTheSummitTheBattlesStepsLeadToTheCredits) {
    // A game standing at the summit, continued from the collection menu.
    sh->enterGame("vh");
    engine->step();
    for (int r = 1; r < hint::crackPowerTubes; ++r) gs().removedHints[static_cast<size_t>(r - 1)] = 0;
    for (int s : {slot::magicBoxOpened, slot::mantelSolved, slot::fireplacePortalOpen, slot::frogMet})
        gs().gameData[s] = shell::Value(true);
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
