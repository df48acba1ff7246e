// Game three's autoplayer over the kingdom's second half, from games standing where the first
// half's steps are done (those whose scenes lie on its side taken as done): the lake and the
// island, the bell tower's climb, and from the bell chamber over the mountains and the summit
// to the credits, every step through the real hit test retiring its own row.
#include <string>
#include <vector>

#include <algorithm>

#include "shell/files.h"
#include "shell/hints.h"
#include "tools/walkthrough/vh_walkthrough.h"
#include "vh_scene_fixture.h"

namespace {

using vhtest::VhSceneTest;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

// The steps of the second half's rows before `from` that leave a slot.
constexpr int kDoneBefore[][2] = {
    {hint::lookThroughTelescope, slot::telescopeSeen},
    {hint::takeSymbolWheel, slot::symbolWheelTaken}, {hint::placeOars, slot::oarsInBoat},
    {hint::slideShells, slot::shellsSolved},         {hint::takePianoKey, slot::pianoKeyTaken},
    {hint::placeOrb2, slot::shrine2OrbPlaced},       {hint::placeOrb2, slot::chasmStepsShown},
    {hint::talkToSquirrel, slot::squirrelMet},       {hint::takeFeather, slot::featherTaken},
    {hint::takeStar3, slot::star3Taken},             {hint::fitSmallGear, slot::gearsFixed},
    {hint::fitSmallGear, slot::belltowerGateShown},  {hint::viewCarving, slot::jonruSeen},
    {hint::setBelltowerLights, slot::belltowerDoorOpen}, {hint::takeCandle, slot::candleTaken},
    {hint::lightCandle, slot::candleLit},            {hint::takeBucket, slot::bucketTaken},
    {hint::hangBucket, slot::bucketHung},            {hint::takeWaxStamp, slot::waxStampTaken},
    {hint::blowConch, slot::islandRisen},            {hint::solveOctopus, slot::octopusSolved},
    {hint::solveOctopus, slot::caveDoorsOpen},       {hint::takeMagicRing, slot::magicRingTaken},
    {hint::placeMirrorShard, slot::mirrorShardPlaced}, {hint::viewCaveWall, slot::caveWallSeen},
};

class VhLaterPlay : public VhSceneTest {
protected:
    void SetUp() override {
        engine = makeEngine();
        sh = std::make_unique<shell::Shell>(*engine);
        harness = std::make_unique<eng::Harness>(*engine);
        sh->startUp();
        settle();
    }

    // A game continued from the collection menu in `scene`, every row before `from` done and
    // the rows of `elsewhere` too, holding `items`.
    std::unique_ptr<NextRun> standingAt(const char* scene, int from, const std::vector<int>& elsewhere,
                                        const std::vector<int>& items) {
        sh->enterGame("vh");
        engine->step();
        for (int r = 1; r < from; ++r) gs().removedHints[static_cast<size_t>(r - 1)] = 0;
        for (int r : elsewhere) gs().removedHints[static_cast<size_t>(r - 1)] = 0;
        for (auto [row, s] : kDoneBefore)
            if (row < from || std::find(elsewhere.begin(), elsewhere.end(), row) != elsewhere.end())
                gs().gameData[s] = shell::Value(true);
        for (int s : {slot::magicBoxOpened, slot::mantelSolved, slot::fireplacePortalOpen, slot::frogMet})
            gs().gameData[s] = shell::Value(true);
        for (int it : items) gs().inv.push_back(gs().invname(it));
        return continuedAt(scene, 3);
    }

    // Plays `steps` steps (all, when negative), each retiring its own row, in hint order.
    std::vector<int> play(NextRun& run, int steps, walk::Result& r) {
        std::vector<int> rows;
        walk::Options o;
        o.maxSteps = steps;
        o.afterStep = [&](const walk::StepDone& d) {
            rows.push_back(d.row);
            if (d.row != hint::breakSpell) {
                EXPECT_EQ(d.retired, std::vector<int>{d.row}) << "the step of row " << d.row << " in " << d.scene;
            }
        };
        r = walk::vh::playToCredits(*run.engine, *run.sh, *run.harness, o);
        return rows;
    }
};

TEST_F(VhLaterPlay, TheOarsTheBoatAndTheShellPanel) {
    auto run = standingAt("vh_lakeside", hint::placeOars, {}, {item::oars});
    walk::Result r;
    const auto rows = play(*run, 4, r);
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(rows, (std::vector<int>{hint::placeOars, hint::rowToIsland, hint::slideShells, hint::takePianoKey}));
    EXPECT_TRUE(run->vh().hasItem(run->vh().invname(item::pianoKey)));
}

TEST_F(VhLaterPlay, TheGearTheDoorTheCandleAndTheBucket) {
    auto run = standingAt("vh_outside_belltower", hint::fitSmallGear, {hint::viewCarving},
                          {item::smallGear, item::magicRing});
    walk::Result r;
    const auto rows = play(*run, 7, r);
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(rows, (std::vector<int>{hint::fitSmallGear, hint::setBelltowerLights, hint::takeCandle, hint::lightCandle,
                                      hint::takeBucket, hint::hangBucket, hint::takeWaxStamp}));
    const auto& g = run->vh();
    EXPECT_TRUE(g.hasItem(g.invname(item::litWhiteCandle)));
    EXPECT_TRUE(g.hasItem(g.invname(item::waxStamp)));
}

TEST_F(VhLaterPlay, TheConchTheRingTheShardAndTheCaveWall) {
    auto run = standingAt("vh_island1", hint::blowConch, {hint::takeMirrorShard}, {item::conchShell, item::mirrorShard});
    walk::Result r;
    const auto rows = play(*run, 5, r);
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(rows, (std::vector<int>{hint::blowConch, hint::solveOctopus, hint::takeMagicRing, hint::placeMirrorShard,
                                      hint::viewCaveWall}));
    EXPECT_TRUE(run->vh().gameData[slot::caveWallSeen].isTrue());
}

// From the bell chamber to the credits; the steps whose scenes lie on the first half's side
// (the hole, the ivy, the books, the vortex, the crate, the painting) taken as done, with
// what they hand out.
TEST_F(VhLaterPlay, FromTheBellChamberOverTheMountainsToTheCredits) {
    const std::vector<int> elsewhere = {hint::digHole, hint::takeFlameGem2, hint::cutIvy, hint::orderBooks,
                                        hint::takeFlameGem1, hint::openVortex, hint::travelHome, hint::openCrate,
                                        hint::openCrateToo, hint::takeOverlay};
    auto run = standingAt("vh_belltower2", hint::ringBells, elsewhere,
                          {item::magicRing, item::pryBar, item::flameGem1, item::flameGem2, item::transparentOverlay});
    walk::Result r;
    const auto rows = play(*run, -1, r);
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_TRUE(r.finished);
    std::vector<int> expected;
    for (int row = hint::ringBells; row <= hint::breakSpell; ++row)
        if (std::find(elsewhere.begin(), elsewhere.end(), row) == elsewhere.end()) expected.push_back(row);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(run->sh->scenarch.currentName(), "vh_credits2");
    scenetest::expectFilesOfAFreshReset(run->engine->documents(), "vh", shell::vh_resetGame);
}

}  // namespace
