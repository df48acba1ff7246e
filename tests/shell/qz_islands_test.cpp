// The island in the lake: the shore with its stone chest and wall, the middle with the riser,
// the stepping stones' rise and the spyglass spot, played through the real hit test.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/audio.h"
#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

using namespace qz;
using Slots = std::vector<std::pair<int, shell::Value>>;

// Fixture for the shore, island1, and the middle, island2. Its tests drive both scenes by season,
// slots and held item, then read where a tap leads, what it says and what it saves. The longest
// one follows the rise that lion2Activated sets off on the next entry to the middle, by the clock
// from the scene change to the end of the cut. islandRiserRaised marks the rise as played, so
// tests that want only its end state set both slots.
class QzIslands : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_water", "sfx_steps_reg", "sfx_steps_snow", "sfx_openisland1chest", "sfx_spyglass"});
        standIns({"lakeside", "island3", "closeup_lion2", "closeup_spyglass1", "closeup_island2riser",
                  "closeup_islandchest", "closeup_unreadablewall"});
    }
    // An object of the scene on screen or of the one coming in.
    eng::DisplayObject* find(const std::string& name) {
        // The scene on screen is asked first, so where both hold an object of the same name, the
        // one already showing is returned.
        if (eng::DisplayObject* o = obj(name)) return o;
        eng::Group* n = sh->scenarch.nextView();
        // With no scene on its way in there is no next view, and the answer is null just as for an
        // unknown name.
        return n ? n->find(name) : nullptr;
    }
    // Null also when the object found is not a QzFrame, so callers check the result before using
    // it.
    qz::QzFrame* scene(const std::string& name) { return dynamic_cast<qz::QzFrame*>(find(name)); }
};

TEST_F(QzIslands, ExitsLeadWhereTheirStateAllows) {
    struct Case {
        const char* scene;
        const char* season;
        Slots slots;
        int held;
        double x, y;
        const char* target;  // "" : stays
        const char* effect;
        const char* sound;
    };
    // The shore's strip at 480,600 depends on season and lion: shut in autumn and spring without
    // lion2Activated, open in winter even without it. The steps sound like snow only in winter
    // before the lion is activated. The chest keeps its close-up until both the spyglass and the
    // coin are taken, and the riser answers in winter while it is raised and still has its hook.
    const Case cases[] = {
        {"island1", "aut", {}, 0, 810, 250, "island2", "fade", ""},
        {"island1", "aut", {}, 0, 480, 600, "", "", ""},
        {"island1", "spr", {}, 0, 480, 600, "", "", ""},
        {"island1", "sum", {{slot::lion2Activated, true}}, 0, 480, 600, "lakeside", "fade", "sfx_steps_reg"},
        {"island1", "win", {}, 0, 480, 600, "lakeside", "fade", "sfx_steps_snow"},
        {"island1", "win", {{slot::lion2Activated, true}}, 0, 480, 600, "lakeside", "fade", "sfx_steps_reg"},
        {"island1", "aut", {}, 0, 540, 320, "closeup_unreadablewall", "zoomAndFade", ""},
        {"island1", "aut", {{slot::wallCodeRevealed, true}}, 0, 540, 320, "", "", ""},
        {"island1", "aut", {{slot::islandChestPried, true}}, 0, 260, 400, "closeup_islandchest", "zoomAndFade", ""},
        {"island1", "aut", {{slot::islandChestPried, true}, {slot::spyglassTaken, true}}, 0, 260, 400,
         "closeup_islandchest", "zoomAndFade", ""},
        {"island1", "aut",
         {{slot::islandChestPried, true}, {slot::spyglassTaken, true}, {slot::islandCoinTaken, true}}, 0, 260, 400,
         "", "", ""},
        {"island2", "aut", {}, 0, 830, 300, "closeup_lion2", "fade", ""},
        {"island2", "aut", {{slot::lion2Activated, true}, {slot::islandRiserRaised, true}}, 0, 830, 300, "", "", ""},
        {"island2", "win", {}, 0, 500, 190, "island3", "fade", ""},
        {"island2", "aut", {}, 0, 480, 600, "island1", "fade", ""},
        {"island2", "aut", {}, item::spyglass, 100, 280, "closeup_spyglass1", "fade", "sfx_spyglass"},
        // The riser spot lies over the strip: what it does not take leads back to the shore.
        {"island2", "aut", {}, 0, 710, 540, "island1", "fade", ""},
        {"island2", "win", {{slot::lion2Activated, true}, {slot::islandRiserRaised, true}}, 0, 710, 540,
         "closeup_island2riser", "fade", ""},
        {"island2", "win",
         {{slot::lion2Activated, true}, {slot::islandRiserRaised, true}, {slot::hookTaken, true}}, 0, 710, 540,
         "island1", "fade", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.season + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        restart(c.season);
        if (c.held) give(c.held);
        enter(c.scene, c.slots);
        select(c.held);
        // An empty sound name means the row expects none, so no count is asked for and none is
        // compared.
        const int before = *c.sound ? plays(c.sound) : 0;
        tapAt(c.x, c.y);
        // Read before settle(), while the change is still running; afterwards only the scene it
        // ended in can be checked.
        EXPECT_EQ(effectOf(), c.effect);
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), *c.target ? c.target : c.scene);
        if (*c.sound) {
            EXPECT_EQ(plays(c.sound), before + 1);
        }
        // The spyglass goes on to its view and stays in the satchel.
        if (c.held) {
            EXPECT_TRUE(has(c.held));
        }
    }
}

TEST_F(QzIslands, BothRecordTheirCellAndStartTheSeasonsWeather) {
    const std::pair<const char*, int> cases[] = {{"island1", 28}, {"island2", 34}};
    for (const char* season : {"spr", "win"}) {
        for (const auto& [scene, cell] : cases) {
            SCOPED_TRACE(std::string(scene) + " " + season);
            restart(season);
            enter(scene);
            EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(0), cell);
            EXPECT_EQ(weather().currentWeather().value_or(""), season);
            EXPECT_EQ(weatherAlpha(), 1);
            const std::string stem = scene;
            EXPECT_EQ(imagePath(stem + "_bg"), "images_qz/" + stem + "_" + season + "_bg.jpg");
        }
    }
}

TEST_F(QzIslands, TheShoreHearsWaterOutsideWinterUntilThePlayerLeavesIt) {
    eng::Audio& au = engine->audio();
    // Winter goes first, so the check for no plays comes before any season that starts the water.
    restart("win");
    enter("island1");
    EXPECT_FALSE(au.isChannelPlaying(kAmbientChannel));
    EXPECT_EQ(plays("sfx_water"), 0);

    restart("sum");
    enter("island1");
    ASSERT_TRUE(au.isChannelPlaying(kAmbientChannel));
    tapAt(540, 320);  // into the wall's close-up: the water plays on
    settle();
    EXPECT_TRUE(au.isChannelPlaying(kAmbientChannel));

    enter("island1");
    // Still playing after 500 ms and silent after 1100, which brackets the fade of one second.
    tapAt(810, 250);  // on to the middle: faded over a second
    stepMs(500);
    EXPECT_TRUE(au.isChannelPlaying(kAmbientChannel));
    stepMs(600);
    EXPECT_FALSE(au.isChannelPlaying(kAmbientChannel));

    // The slot opens the strip in summer; the tap needs it to lead back at all.
    enter("island1", {{slot::lion2Activated, true}});
    tapAt(480, 600);  // back to the shore with steps: stopped at once
    // A single step is enough here, whereas the way to the middle still had water after 500 ms.
    step();
    EXPECT_FALSE(au.isChannelPlaying(kAmbientChannel));
}

TEST_F(QzIslands, TheChestOpensToThePryBarOnlyOutsideWinter) {
    struct Case {
        const char* season;
        int held;
        int message;  // -1: a stock refusal, 0: no banner
        bool opens;
    };
    // The bare hand gets its own message in winter, 52, and outside it, 51. The pry bar is refused
    // in winter and opens the chest in spring; the flints show that another item is refused even
    // when the chest could be opened.
    const Case cases[] = {
        {"win", 0, 52, false},  {"aut", 0, 51, false},           {"win", item::pryBar, -1, false},
        {"spr", item::pryBar, 0, true}, {"aut", item::flints, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.season) + " holding " + std::to_string(c.held));
        restart(c.season);
        if (c.held) give(c.held);
        enter("island1");
        if (c.held) {
            // The bar is raised beforehand so that the last check can tell whether prying the
            // chest closed it.
            hud().satchel().raiseInventory();
            settle();
        }
        select(c.held);
        const int sounds = plays("sfx_openisland1chest");
        tapAt(260, 400);
        settle();
        if (c.message > 0) {
            EXPECT_EQ(banner(), row(c.message));
        } else if (c.message < 0) {
            EXPECT_TRUE(isStock(banner())) << banner();
        } else {
            EXPECT_EQ(banner(), "");
        }
        EXPECT_EQ(slotTrue(slot::islandChestPried), c.opens);
        EXPECT_EQ(alphaOf("island1_chestopen"), c.opens ? 1 : 0);
        EXPECT_EQ(plays("sfx_openisland1chest"), sounds + (c.opens ? 1 : 0));
        // The hint stays open after each failed try and closes only with the chest pried.
        EXPECT_EQ(hintOpen(hint::pryIslandChest), c.opens ? 0 : 1);
        EXPECT_EQ(sh->scenarch.currentName(), "island1");
        if (c.opens) {
            EXPECT_EQ(savedSlot(slot::islandChestPried), "true");
            EXPECT_EQ(imagePath("island1_chestopen"), std::string("images_qz/island1_") + c.season + "_open.jpg");
            // Other uses remain: the bar stays open on the pry bar, still selected.
            EXPECT_TRUE(has(item::pryBar));
            EXPECT_EQ(sh->state.currentInv, qzs().invname(item::pryBar));
            EXPECT_TRUE(hud().satchel().isOpen());
        }
    }
}

// The pry bar has three uses, each with its slot. Two are marked done before the entry, so the
// chest is the last one, and the bar leaves both the satchel and the hand. In the test above, with
// the other two still to do, it stays.
TEST_F(QzIslands, ThePryBarGoesWithWhicheverUseComesLast) {
    restart("aut");
    give(item::pryBar);
    enter("island1", {{slot::cliffBricksPried, true}, {slot::jungleSlabPried, true}});
    select(item::pryBar);
    tapAt(260, 400);
    settle();
    EXPECT_TRUE(slotTrue(slot::islandChestPried));
    EXPECT_FALSE(has(item::pryBar));
    EXPECT_EQ(sh->state.currentInv, "");
}

TEST_F(QzIslands, TheMiddleDrawsTheRiserAndHookFromTheirSlots) {
    struct Case {
        const char* season;
        Slots slots;
        // Here 0 is a mark for a missing riser and not a height; the riser itself stands at 600
        // when down and at 490 when raised.
        double riserY;  // 0: no riser in this season
        double hookAlpha, hookY;
        double shadowAlpha;  // -1: no shadow
    };
    // Both slots together give the state after the rise. With lion2Activated alone, entering would
    // play the rise instead.
    const Slots opened = {{slot::lion2Activated, true}, {slot::islandRiserRaised, true}};
    const Slots emptied = {{slot::lion2Activated, true}, {slot::islandRiserRaised, true}, {slot::hookTaken, true}};
    // Riser and hook move by the same 110: 600 to 490 and 636 to 526. Without a riser, as in
    // summer, the hook still ends at 526, and once taken it keeps that height but is unseen.
    const Case cases[] = {
        {"win", {}, 600, 0, 636, 0},
        {"aut", {}, 0, 0, 636, -1},
        {"win", opened, 490, 1, 526, 1},
        {"sum", opened, 0, 1, 526, -1},
        {"win", emptied, 490, 0, 526, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.season) + " with " + std::to_string(c.slots.size()) + " slots");
        restart(c.season);
        enter("island2", c.slots);
        EXPECT_FALSE(current()->shaking());
        eng::DisplayObject* riser = obj("island2_riser");
        EXPECT_EQ(riser != nullptr, c.riserY != 0);
        if (riser) {
            EXPECT_EQ(riser->y, c.riserY);
        }
        EXPECT_EQ(alphaOf("island2_hook"), c.hookAlpha);
        EXPECT_EQ(obj("island2_hook")->y, c.hookY);
        // A missing object reads as -1, so this tells a shadow that is not built from one that is
        // merely unseen at 0.
        EXPECT_EQ(alphaOf("island2_shadow"), c.shadowAlpha);
        // These three belong to the cut of the frozen lake and must stay unseen whenever the rise
        // is not playing.
        for (const char* cut : {"island2_lake", "island2_cracks", "island2_stones"}) EXPECT_EQ(alphaOf(cut), 0) << cut;
    }
}

TEST_F(QzIslands, TheRisePlaysOnceAfterTheLionLockAndHoldsBusyToItsEnd) {
    for (const char* season : {"win", "aut"}) {
        SCOPED_TRACE(season);
        const bool winter = std::string(season) == "win";
        restart(season);
        // The player has to be in another scene first, so that the change below builds island2
        // anew with the slot already set.
        goElsewhere();
        qzs().gameData[slot::lion2Activated] = true;
        // Changed directly and not through enter(), so the clock can be read right after the
        // change and the rise followed from its start.
        sh->changeScene("island2");
        const double t0 = engine->now();
        // Saved at the build, before anything moves.
        EXPECT_EQ(savedSlot(slot::islandRiserRaised), "true");
        // island2 may still be the scene coming in at this point, which is why it is looked up
        // through scene() and not current().
        qz::QzFrame* s = scene("island2");
        ASSERT_NE(s, nullptr);
        // Just before the rise starts at 500 ms: the hook is already visible, but still low and at
        // rest.
        until(t0, 450);
        EXPECT_FALSE(s->shaking());
        EXPECT_EQ(find("island2_hook")->y, 636);
        EXPECT_EQ(find("island2_hook")->alpha, 1);

        const double rise = t0 + 500;  // times below count from the start of the rise
        until(rise, 1050);
        EXPECT_EQ(find("island2_hook")->y, 526);
        if (winter) {
            EXPECT_EQ(find("island2_riser")->y, 490);
            EXPECT_EQ(find("island2_shadow")->alpha, 1);
        } else {
            // Outside winter the rise plays without a riser; the hook, the shaking and the cut run
            // to the same times.
            EXPECT_EQ(find("island2_riser"), nullptr);
        }
        EXPECT_TRUE(s->shaking());
        until(rise, 2250);  // the frozen lake
        EXPECT_EQ(alphaOf("island2_lake"), 1);
        // The winter picture is expected in the autumn pass as well, since the cut shows the
        // frozen lake in either season.
        EXPECT_EQ(imagePath("island2_stones"), "images_qz/steppingstones_win.png");
        until(rise, 2950);  // the cracks
        EXPECT_EQ(alphaOf("island2_cracks"), 1);
        until(rise, 3650);  // the stones on their way up, still shaking
        EXPECT_TRUE(s->shaking());
        EXPECT_GT(alphaOf("island2_stones"), 0);
        until(rise, 3850);  // the stones are through
        EXPECT_EQ(obj("island2_stones")->y, 528);
        EXPECT_EQ(alphaOf("island2_cracks"), 0);
        // The shaking held at 3650 and has to be over now, with the scene back at its exact place
        // and not left a little off.
        EXPECT_FALSE(s->shaking());
        EXPECT_EQ(s->x, 0);
        EXPECT_EQ(s->y, 0);
        until(rise, 5700);  // the cut still fading back to the island
        EXPECT_GT(sh->state.busy, 0);
        // When idle this point leads back to the shore, so staying on island2 shows that taps are
        // held until the cut has faded out.
        tapAt(480, 600);
        EXPECT_EQ(sh->scenarch.currentName(), "island2");
        until(rise, 5900);
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(alphaOf("island2_lake"), 0);
        EXPECT_EQ(alphaOf("island2_stones"), 0);

        // Not played again: the end state at once, nothing held.
        enter("island2");
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_FALSE(current()->shaking());
        EXPECT_EQ(obj("island2_hook")->y, 526);
    }
}

TEST_F(QzIslands, TheSpotsAnswerWhatIsHeld) {
    struct Case {
        double x, y;
        int held;
        int message;  // -1: a stock refusal
    };
    // The two spots treat a held item differently. At 100,280 the flints are refused, while at
    // 240,220 message 82 comes whether the hand is empty or not.
    const Case cases[] = {
        {100, 280, 0, 83},
        {100, 280, item::flints, -1},
        {240, 220, 0, 82},
        {240, 220, item::flints, 82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " holding " + std::to_string(c.held));
        restart();
        if (c.held) give(c.held);
        enter("island2");
        select(c.held);
        tapAt(c.x, c.y);
        if (c.message > 0)
            EXPECT_EQ(banner(), row(c.message));
        else
            EXPECT_TRUE(isStock(banner())) << banner();
        EXPECT_EQ(sh->scenarch.currentName(), "island2");
    }
}

TEST_F(QzIslands, TheSpyglassLeavesSilentlyOnceBothHalvesAreSeen) {
    const Slots both = {{slot::towerCodeHalf1Seen, true}, {slot::towerCodeHalf2Seen, true}};
    restart();
    give(item::spyglass);
    // One half seen is not enough: entering leaves the spyglass in the satchel and the slot unset.
    enter("island2", {{slot::towerCodeHalf1Seen, true}});
    EXPECT_TRUE(has(item::spyglass));
    EXPECT_FALSE(slotTrue(slot::spyglassRetired));

    // The same entry with the second half seen takes the spyglass while the scene is built,
    // without a tap and without a banner.
    enter("island2", both);
    EXPECT_FALSE(has(item::spyglass));
    EXPECT_EQ(savedSlot(slot::spyglassRetired), "true");
    EXPECT_EQ(banner(), "");

    // Already retired (at the tree top, say): nothing more is taken.
    restart();
    give(item::spyglass);
    Slots retired = both;
    retired.emplace_back(slot::spyglassRetired, true);
    enter("island2", retired);
    // The slot decides, not the satchel: with spyglassRetired already set, a spyglass that is
    // still there is left alone.
    EXPECT_TRUE(has(item::spyglass));
}

}  // namespace
