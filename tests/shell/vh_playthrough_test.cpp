// Game three played from a new game to its credits the way a player would, by its autoplayer:
// the collection menu, Start and the story, then every step of the hint walkthrough in order
// through the real hit test, each retiring its own rows and the current hint moving on; the
// summit, the ending, the reset and the credits, after which every file of game three holds what
// a fresh reset writes. On every device profile; with the program restarted after every step,
// the saved files alone carrying the game; and from a play left in a close-up, the game menu or
// the journal.
#include <map>
#include <memory>
#include <ostream>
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

// The rows one step retires: the crate's two rows name the same step.
std::vector<int> ownRows(int row) {
    if (row == hint::openCrate) return {hint::openCrate, hint::openCrateToo};
    return {row};
}

void expectFreshFiles(eng::Documents& docs) { scenetest::expectFilesOfAFreshReset(docs, "vh", shell::vh_resetGame); }

class VhPlayThrough : public VhSceneTest {
protected:
    // The real road in: no game entered yet.
    void SetUp() override {
        engine = makeEngine();
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
    }
    void expectSparesUntouched() {
        for (int s : {1, 20, 28, 68, 96, 97, 286, 287}) EXPECT_FALSE(gs().gameData[s].isTrue()) << s;
    }
    walk::Result play(const walk::Options& o = {}) { return walk::vh::playToCredits(*engine, *sh, *harness, o); }

    // A program of its own on a copy of `files`, started up at the front end.
    struct Run {
        std::unique_ptr<eng::Engine> engine;
        std::unique_ptr<shell::Shell> sh;
        std::unique_ptr<eng::Harness> harness;
        eng::MemoryDocuments* docs = nullptr;
        walk::Result play(const walk::Options& o = {}) { return walk::vh::playToCredits(*engine, *sh, *harness, o); }
        void stop() {
            harness.reset();
            sh.reset();
            engine.reset();
        }
    };
    static Run start(const std::map<std::string, std::string>& files) {
        Run run;
        eng::EngineConfig cfg;
        cfg.audio = std::make_unique<eng::RecordingAudioDevice>();
        auto docs = std::make_unique<eng::MemoryDocuments>();
        docs->files = files;
        run.docs = docs.get();
        cfg.documents = std::move(docs);
        run.engine = std::make_unique<eng::Engine>(std::move(cfg));
        run.sh = std::make_unique<shell::Shell>(*run.engine);
        run.harness = std::make_unique<eng::Harness>(*run.engine);
        run.sh->startUp();
        return run;
    }

    // What the steps that hand on to later ones leave behind.
    void expectStepLeft(const walk::StepDone& d) {
        switch (d.row) {
        case hint::readMagicBoxNote:
            EXPECT_TRUE(sh->state.userSettings[shell::slot::vhGameStarted].isTrue());
            EXPECT_EQ(d.scene, "vh_closeup_magicbox");
            EXPECT_TRUE(pageUnlocked("page1"));
            break;
        case hint::setMantelBlocks:
            // Input came back only once the wipe had run: the portal stands open.
            EXPECT_EQ(sh->scenarch.currentName(), "vh_intro1");
            EXPECT_TRUE(slotTrue(slot::fireplacePortalOpen));
            EXPECT_EQ(playlist(), std::vector<int>{12});
            break;
        case hint::talkToFrog:
            EXPECT_EQ(savedSlot(slot::frogMet), "true");
            EXPECT_EQ(lines(shell::Files::settingsFile)[shell::slot::musicStage - 1], "1");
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
            for (int cell : {2, 3, 4, 5, 6, 7, 9, 14, 15, 19, 20, 21}) EXPECT_TRUE(inCell(cell)) << cell;
            break;
        case hint::feedFrog: EXPECT_TRUE(slotTrue(slot::pearlGiven)); break;
        case hint::takePianoKey: EXPECT_EQ(count(item::pianoKey), 1); break;
        case hint::placeOrb2: EXPECT_TRUE(slotTrue(slot::chasmStepsShown)); break;
        case hint::talkToSquirrel: EXPECT_EQ(stage(), 3) << "up the chasm's steps"; break;
        case hint::lightCandle:
            EXPECT_EQ(count(item::litWhiteCandle), 1);
            EXPECT_EQ(count(item::whiteCandle), 0);
            break;
        case hint::viewCaveWall: EXPECT_EQ(savedSlot(slot::caveWallSeen), "true"); break;
        case hint::takeAcorns: EXPECT_EQ(stage(), 4) << "through the city gate"; break;
        case hint::fillTinctureBottle:
            EXPECT_EQ(count(item::fullTinctureBottle), 1);
            EXPECT_EQ(count(item::emptyTinctureBottle), 0);
            break;
        case hint::travelHome: EXPECT_EQ(sh->scenarch.currentName(), "vh_intro1"); break;
        case hint::breakSpell: EXPECT_EQ(sh->scenarch.currentName(), "vh_ending"); break;
        default: break;
        }
    }

    // Every step in hint order, each retiring its own rows and moving the current hint on.
    walk::Options inOrder(int& expected) {
        walk::Options o;
        o.afterStep = [this, &expected](const walk::StepDone& d) {
            SCOPED_TRACE("the step of hint " + std::to_string(d.row) + " in " + d.scene);
            ASSERT_EQ(d.row, expected) << "steps out of hint order";
            const std::vector<int> own = ownRows(d.row);
            expected = own.back() + 1;
            EXPECT_EQ(sh->state.busy, 0);
            expectStepLeft(d);
            if (d.row == hint::breakSpell) return;
            EXPECT_EQ(d.retired, own);
            for (int r = 1; r < vh::kHintCount; ++r) ASSERT_EQ(hintOpen(r), r < expected ? 0 : 1) << "hint " << r;
            EXPECT_EQ(gs().currentHint, expected);
            EXPECT_EQ(lines(shell::Files::removedHintsFile("vh"))[static_cast<size_t>(own.back() - 1)], "0");
            expectSparesUntouched();
        };
        return o;
    }
};

class VhPlayThroughOn : public VhPlayThrough, public ::testing::WithParamInterface<const char*> {
protected:
    VhPlayThroughOn() { eng::DeviceProfile::byName(GetParam(), device); }
};

TEST_P(VhPlayThroughOn, FromANewGameToTheCreditsByTheHintWalkthrough) {
    int expected = hint::readMagicBoxNote;
    const walk::Result r = play(inOrder(expected));
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(expected, vh::kHintCount + 1);
    EXPECT_EQ(r.rowsCompleted, vh::kHintCount - 1);  // the crate's two rows are one step
    EXPECT_EQ(sh->scenarch.currentName(), "vh_credits2");
    for (int row = 1; row < vh::kHintCount; ++row) EXPECT_EQ(hintOpen(row), 1) << "the reset reopens hint " << row;
    expectFreshFiles(engine->documents());
}

INSTANTIATE_TEST_SUITE_P(Devices, VhPlayThroughOn, ::testing::Values("desktop", "phone", "tablet"));

// A program stopped after every step and started again on its files (the autoplayer's own
// state gone with it) goes on from the collection menu to the end.
TEST_F(VhPlayThrough, TheSavedFilesAloneCarryTheGameOverARestartAfterEveryStep) {
    Run run = start({});
    std::vector<int> rows;
    walk::Options o;
    o.maxSteps = 1;
    o.afterStep = [&](const walk::StepDone& d) { rows.push_back(d.row); };
    for (int restarts = 0; restarts < 2 * vh::kHintCount; ++restarts) {
        // The ending's continue resets the game: the spell's step plays on to the credits.
        o.maxSteps = !rows.empty() && rows.back() == hint::burnPowerBalls ? -1 : 1;
        const walk::Result r = run.play(o);
        ASSERT_TRUE(r.ok) << r.failure << " after " << restarts << " restarts";
        if (r.finished) break;
        const auto files = run.docs->files;
        run.stop();
        run = start(files);
    }
    std::vector<int> expected;
    for (int row = 1; row <= vh::kHintCount; ++row)
        if (row != hint::openCrateToo) expected.push_back(row);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(run.sh->scenarch.currentName(), "vh_credits2");
    expectFreshFiles(*run.docs);
}

// The moments whose saves were mended: a step that saves before it has finished (the casting, the
// pearl's run, the piano's finish, the fill, the candle, each creature's give), the steps
// whose note or hint comes later than their first save, a step of two uses (the fire control's
// gems) stopped between them, a use that swaps its item (the kit for the fireflies), and the
// ending's reset, whose files a stop leaves part new and part ended.
struct Moment {
    const char* what;
    int row;
};
const Moment kMoments[] = {
    {"casting", hint::castSilverIngot},     {"pearlrun", hint::rollPearl},
    {"pianofinish", hint::playPiano},       {"fill", hint::fillTinctureBottle},
    {"candle", hint::lightCandle},          {"froggive", hint::feedFrog},
    {"owlgive", hint::feedOwl},             {"squirrelgive", hint::feedSquirrel},
    {"boxnote", hint::readMagicBoxNote},    {"birdsnote", hint::fillBirdFeeder},
    {"vinesnote", hint::readFlowerVines},   {"bannernote", hint::hangBanner},
    {"windownote", hint::placeStainedGlass}, {"balloonhint", hint::flyBalloon},
    {"telescopenote", hint::lookThroughTelescope}, {"boathint", hint::rowToIsland},
    {"carvingnote", hint::viewCarving},     {"cavewallnote", hint::viewCaveWall},
    {"ivynote", hint::cutIvy},              {"vortexhint", hint::travelHome},
    {"firegems", hint::placeFlameGems},     {"fireflies", hint::catchFireflies},
    {"endingreset", hint::breakSpell},
};

void PrintTo(const Moment& m, std::ostream* os) { *os << m.what; }

class VhStoppedInside : public VhPlayThrough, public ::testing::WithParamInterface<Moment> {};

// A play stopped after any write from the end of the step before to the end of the moment's
// own, its files kept: a restarted program plays on from them to the credits and the reset.
TEST_P(VhStoppedInside, AnyWriteOfTheMomentAndARestartPlaysOnToTheCredits) {
    const Moment m = GetParam();
    int last = 0, from = -1, to = -1;
    walk::Options o;
    o.afterStep = [&](const walk::StepDone& d) {
        if (d.row == m.row) {
            from = last;
            to = writes();
        }
        last = writes();
    };
    ASSERT_TRUE(play(o).finished);
    if (m.row == hint::breakSpell) {
        // The last step's writes run on through the ending's reset to the credits.
        from = last;
        to = writes();
    }
    ASSERT_LT(from, to) << "the step wrote nothing";
    for (int k = from + 1; k <= to; ++k) {
        SCOPED_TRACE("stopped after write " + std::to_string(k) + " (" + kept().names[static_cast<size_t>(k - 1)] +
                     ")");
        Run run = start(kept().history[static_cast<size_t>(k - 1)]);
        const walk::Result r = run.play();
        ASSERT_TRUE(r.ok) << r.failure;
        EXPECT_TRUE(r.finished);
        expectFreshFiles(*run.docs);
        run.stop();
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, VhStoppedInside, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<Moment>& i) { return std::string(i.param.what); });

// Stopped after a step and left where a player might leave it, the play goes on from there.
TEST_F(VhPlayThrough, TakesUpAPlayLeftInACloseUpTheGameMenuOrTheJournal) {
    walk::Options o;
    o.maxSteps = 1;  // the box opened: still in its close-up
    walk::Result r = play(o);
    ASSERT_TRUE(r.ok) << r.failure;
    ASSERT_EQ(sh->scenarch.currentName(), "vh_closeup_magicbox");

    o.maxSteps = 40;
    r = play(o);
    ASSERT_TRUE(r.ok) << r.failure;
    settle();
    ASSERT_TRUE(harness->tapName("hud_menu")) << harness->error();
    settle();
    ASSERT_EQ(sh->scenarch.currentName(), "vh_mainmenu");

    o.maxSteps = 40;
    r = play(o);
    ASSERT_TRUE(r.ok) << r.failure;
    settle();
    stepMs(600);
    if (!hud().satchel().isOpen()) {
        ASSERT_TRUE(harness->tapName("hud_satchel")) << harness->error();
    }
    stepMs(600);
    ASSERT_TRUE(harness->tapName("inv_item_" + std::to_string(item::blankJournal))) << harness->error();
    step(2);
    settle();
    ASSERT_EQ(sh->registry.roleOf(sh->scenarch.currentName()), shell::SceneRole::Journal) << sh->scenarch.currentName();

    r = play();
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(sh->scenarch.currentName(), "vh_credits2");
    expectFreshFiles(engine->documents());
}

// Stopped in the owl's talk after the feather went, before the crystal fell, the play comes back
// at the balloon: the way to the crystal is the basket, the handle and the ledge, whose build
// drops it.
TEST_F(VhPlayThrough, ACrystalTheOwlStillOwesIsFetchedByWayOfTheLedge) {
    Run run = start({});
    walk::Options o;
    o.maxSteps = 1;
    while (walk::nextRow("vh", *run.sh) < hint::takeBlueCrystal) {
        const walk::Result r = run.play(o);
        ASSERT_TRUE(r.ok && !r.finished) << r.failure;
    }
    shell::ShellState& st = run.sh->state;
    ASSERT_TRUE(st.game("vh").gameData[slot::owlFed].isTrue());
    st.game("vh").gameData[slot::crystalGiven] = shell::Value(false);
    st.userSettings[st.settingsBase("vh") + shell::slot::resume] = shell::Value("vh_balloon");
    run.sh->saveGameData();
    run.sh->files.saveUserSettings();
    const auto files = run.docs->files;
    run.stop();

    run = start(files);
    std::vector<std::string> scenes;
    o.maxSteps = 1;
    o.afterStep = [&](const walk::StepDone& d) { scenes.push_back(d.scene); };
    const walk::Result r = run.play(o);
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(scenes, std::vector<std::string>{"vh_closeup_crystal"});
    EXPECT_TRUE(run.sh->state.game("vh").gameData[slot::crystalTaken].isTrue());
}

}  // namespace
