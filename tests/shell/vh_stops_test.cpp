// A program stopped between two writes of one step, its files kept: the next run goes on from
// them without anything lost. The frog's fireflies are never gone without the frog counted as
// fed, and a page whose step is on file is noted by the next location built.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/files.h"
#include "vh_scene_fixture.h"

namespace {

using vhtest::VhSceneTest;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

class VhStops : public VhSceneTest {
protected:
    void SetUp() override {
        VhSceneTest::SetUp();
        sh->registry.add("vh_closeup_pearl", shell::SceneRole::CloseUp, "vh",
                         [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
        sh->state.userSettings[shell::slot::vhGameStarted] = shell::Value(true);
        sh->saveUserSettings();
    }
    // The next run, continued from the game menu as a player would.
    std::unique_ptr<NextRun> continueAfterWrite(int k) {
        auto run = nextRunAfterWrite(k);
        run->sh->changeScene("vh_mainmenu");
        run->settle();
        run->engine->runFor(3000);
        EXPECT_TRUE(run->harness->tapName("vh_mainmenu_continue")) << run->harness->error();
        run->engine->step(2);
        run->settle();
        return run;
    }
    static bool holds(shell::GameState& g, int it) { return g.hasItem(g.invname(it)); }
    static bool noted(shell::GameState& g, const std::string& key) {
        return std::find(g.unlockedJournalPages.begin(), g.unlockedJournalPages.end(), key) !=
               g.unlockedJournalPages.end();
    }
};

TEST_F(VhStops, StoppedBetweenTheGiftAndTheFrogsTalkTheFrogIsFedAndThePearlDue) {
    enterWith("vh_shrine1", asTrue({slot::frogMet}));
    hold(item::fireflies);
    const int before = writes();
    tapAt(760, 480);
    settle();
    ASSERT_EQ(sh->scenarch.currentName(), "vh_closeup_frog");
    const int after = writes();
    const auto& names = kept().names;
    // The last write of the gift itself: the satchel without the fireflies.
    int gift = before;
    for (int k = before; k < after; ++k)
        if (names[static_cast<size_t>(k)] == shell::Files::inventoryFile("vh")) gift = k + 1;
    ASSERT_GT(gift, before);
    for (int k = before; k <= after; ++k) {
        SCOPED_TRACE("stopped after write " + std::to_string(k));
        auto run = nextRunAfterWrite(k);
        shell::GameState& g = run->vh();
        EXPECT_TRUE(holds(g, item::fireflies) || g.gameData[slot::frogFed].isTrue());
    }

    auto run = continueAfterWrite(gift);
    shell::GameState& g = run->vh();
    EXPECT_EQ(run->sh->scenarch.currentName(), "vh_shrine1");
    EXPECT_FALSE(holds(g, item::fireflies));
    EXPECT_TRUE(g.gameData[slot::frogFed].isTrue());
    EXPECT_TRUE(g.gameData[slot::pearlGiven].isTrue()) << "the pearl dropped on the way in";
    EXPECT_EQ(g.removedHints[hint::feedFrog - 1], 0);
    EXPECT_EQ(run->sh->scenarch.currentScene()->find("vh_shrine1_pearl")->alpha, 1);
}

// A use stopped after its slot went on file and before the satchel lost the item: the next
// location's build takes the item away (and only it), as the use would have.
TEST_F(VhStops, AUseStoppedBeforeItsItemLeftLosesItAtTheNextBuild) {
    struct Case {
        const char* scene;
        std::vector<std::pair<int, shell::Value>> slots;
        const char* spot;
        int used, slotNumber;
        const char* value;
    };
    const Case cases[] = {
        {"vh_lakeside", {}, "vh_lakeside_boatspot", item::oars, slot::oarsInBoat, "true"},
        {"vh_shrine1", {{slot::frogMet, true}}, "vh_shrine1_frog", item::fireflies, slot::frogFed, "true"},
        {"vh_closeup_shrine2", {}, "vh_closeup_shrine2_hotspot", item::mysticalOrb2, slot::shrine2OrbPlaced, "true"},
        // The hatchet's second job.
        {"vh_outside_blacksmith", {{slot::wallDropped, true}}, "vh_outside_blacksmith_log", item::hatchet,
         slot::woodChopped, "true"},
        // The last star: any one of those held stands for the one placed.
        {"vh_closeup_bookcase",
         {{slot::starsPlaced, 2}, {slot::star1Taken, true}, {slot::star2Taken, true}, {slot::star3Taken, true}},
         "vh_closeup_bookcase_hotspot", item::glowingStar3, slot::starsPlaced, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        enterWith(c.scene, c.slots);
        give(item::conchShell);
        hold(c.used);
        const int before = writes();
        const eng::DisplayObject& spot = at(c.spot);
        tapAt(spot.x, spot.y);
        settle();
        const int k = writeSaving(c.slotNumber, before, c.value);
        ASSERT_GT(k, 0);
        auto run = nextRunAfterWrite(k);
        ASSERT_TRUE(holds(run->vh(), c.used)) << "stopped before the item left";
        run->sh->changeScene("vh_belltower1");
        run->settle();
        EXPECT_FALSE(holds(run->vh(), c.used));
        EXPECT_TRUE(holds(run->vh(), item::conchShell));
        const auto saved = eng::splitLines(run->engine->documents().readText(shell::Files::inventoryFile("vh")).value_or(""));
        EXPECT_EQ(std::count(saved.begin(), saved.end(), run->vh().invname(c.used)), 0);
    }
}

TEST_F(VhStops, StoppedBetweenTheMagicBoxAndItsNoteTheNextLocationNotesThePage) {
    enterWith("vh_intro2");
    tapAt(250, 470);
    settle();
    ASSERT_EQ(sh->scenarch.currentName(), "vh_closeup_magicbox");
    const int before = writes();
    tapAt(480, 320);
    settle();
    const auto& names = kept().names;
    int box = 0;
    for (int k = before; k < writes(); ++k)
        if (names[static_cast<size_t>(k)] == shell::Files::gameDataFile("vh")) box = k + 1;
    ASSERT_GT(box, before);
    ASSERT_LT(box, writes());

    auto run = nextRunAfterWrite(box);
    EXPECT_TRUE(run->vh().gameData[slot::magicBoxOpened].isTrue());
    EXPECT_FALSE(noted(run->vh(), "page1"));
    run = continueAfterWrite(box);
    EXPECT_EQ(run->sh->scenarch.currentName(), "vh_intro2");
    EXPECT_TRUE(noted(run->vh(), "page1"));
    EXPECT_EQ(run->vh().removedHints[hint::readMagicBoxNote - 1], 0);
}

}  // namespace
