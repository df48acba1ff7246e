// The foot of the tree, its platform, the T-junction and the pond on a started shell, tapped
// through the real hit test: exits, map cells and weather, what each season and slot draws, the
// rope, the trapdoor, the spyglass spot and its retirement, and the fishing of the fish key.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "core/particles.h"
#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

namespace slot = qz::slot;
namespace item = qz::item;
namespace hint = qz::hint;

class QzTreePond : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_climbtree", "sfx_spyglass", "sfx_opentrapdoor", "sfx_retrievefishkey"});
        // The neighbours these scenes lead to are stand-ins here.
        standIns({"forkedpath1", "quicksand", "lions", "closeup_stump", "closeup_spyglass2", "closeup_trapdoor",
                  "closeup_pondcode"});
        fresh();
    }

    // Asks the engine's particle system and not the scene, so the answer still holds after the
    // pond has been left.
    bool emitting() { return engine->particles().isEmitting("FishKeyEmitter"); }
};

TEST_F(QzTreePond, ExitsLeadWhereTheirSlotsAndSeasonsAllow) {
    // One row is one visit and one tap. The zoom point is read only for "zoomAndFade", so the
    // other rows leave it at 0.
    struct Case {
        const char* scene;
        const char* season;
        std::vector<int> slots;
        int held;
        double x, y;
        const char* target;  // "": the tap leaves nothing
        const char* effect;
        const char* sound;  // played by the tap, "" when none is checked
        double zoomX = 0, zoomY = 0;
    };
    // Rows that share a point show what decides the exit: the trunk is closed in winter, the
    // platform's far view needs the spyglass in hand, and the trapdoor's first tap plays its sound
    // without leaving. The pond tapped at (800, 100) still zooms about (740, 150), the spot's
    // centre and not the finger.
    const Case cases[] = {
        {"tree_bottom", "aut", {}, 0, 660, 250, "tpath", "fade", ""},
        {"tree_bottom", "spr", {}, 0, 330, 200, "tree_top", "slideUp", "sfx_climbtree"},
        {"tree_bottom", "sum", {}, item::pryBar, 330, 200, "tree_top", "slideUp", "sfx_climbtree"},
        {"tree_bottom", "win", {}, 0, 330, 200, "", "", ""},
        {"tree_bottom", "win", {}, 0, 480, 600, "forkedpath1", "fade", ""},
        {"tree_top", "aut", {}, 0, 480, 600, "tree_bottom", "slideDown", "sfx_climbtree"},
        {"tree_top", "win", {}, item::spyglass, 640, 290, "closeup_spyglass2", "fade", "sfx_spyglass"},
        {"tree_top", "aut", {}, 0, 640, 290, "", "", ""},
        {"tree_top", "aut", {}, 0, 410, 340, "", "", "sfx_opentrapdoor"},
        {"tree_top", "aut", {slot::treeTrapdoorOpened}, 0, 410, 340, "closeup_trapdoor", "fade", ""},
        {"tpath", "aut", {}, 0, 20, 170, "pond", "fade", ""},
        {"tpath", "aut", {}, 0, 900, 250, "quicksand", "fade", ""},
        {"tpath", "aut", {}, 0, 520, 170, "lions", "fade", ""},
        {"tpath", "aut", {}, 0, 320, 440, "closeup_stump", "zoomAndFade", "", 320, 470},
        {"tpath", "aut", {slot::stumpSearched}, 0, 320, 440, "", "", ""},
        {"tpath", "aut", {}, 0, 320, 540, "tree_bottom", "fade", ""},
        {"pond", "aut", {}, 0, 740, 150, "closeup_pondcode", "zoomAndFade", "", 740, 150},
        {"pond", "win", {}, 0, 800, 100, "closeup_pondcode", "zoomAndFade", "", 740, 150},
        {"pond", "win", {slot::pondCodeSeen}, 0, 740, 150, "", "", ""},
        {"pond", "win", {}, 0, 480, 600, "tpath", "fade", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.season + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        // The season is set before the entry, because the scene picks its pictures while it is
        // built.
        setSeason(c.season);
        enterWith(c.scene, c.slots);
        if (c.held) hold(c.held);
        // The play counts run on through the whole table, so each row compares against its own
        // starting count. An empty sound name skips the check.
        const int before = *c.sound ? plays(c.sound) : 0;
        const Change ch = tapChange(c.x, c.y);
        // An empty target means that the tap must leave the player in the same scene, and then the
        // effect is empty too.
        EXPECT_EQ(ch.shown, *c.target ? c.target : c.scene);
        EXPECT_EQ(ch.effect, c.effect);
        if (ch.effect == "zoomAndFade") {
            EXPECT_NEAR(ch.zoom.x, c.zoomX, 0.5);
            EXPECT_NEAR(ch.zoom.y, c.zoomY, 0.5);
        }
        if (*c.sound) {
            EXPECT_EQ(plays(c.sound) - before, 1);
        }
    }
}

TEST_F(QzTreePond, EachSceneRecordsItsCellAndStartsTheSeasonsWeather) {
    // Each scene has a cell of its own, so a location left over from the scene before would fail
    // the check.
    const std::pair<const char*, int> cases[] = {{"tree_bottom", 9}, {"tree_top", 10}, {"pond", 11}, {"tpath", 12}};
    for (const char* season : {"sum", "win"}) {
        for (const auto& [scene, cell] : cases) {
            SCOPED_TRACE(std::string(scene) + " in " + season);
            setSeason(season);
            // Clears what the previous pass started. Without it a scene that starts no weather
            // would still find the right season running.
            weather().clearWeather();
            enterWith(scene, {});
            const auto& cells = qzs().unlockedMapLocations;
            EXPECT_NE(std::find(cells.begin(), cells.end(), cell), cells.end());
            // The fallback 0 matches none of the cells, so an unset location fails.
            EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(0), cell);
            EXPECT_EQ(weatherAlpha(), 1);
            EXPECT_EQ(weather().currentWeather().value_or(""), season);
        }
    }
}

// Two ways of not showing an object are told apart: built with alpha 0, because a tap in this
// visit may reveal it, or not built at all, which the table writes as -1.
TEST_F(QzTreePond, ScenesDrawTheirSeasonAndSlots) {
    struct Case {
        const char* scene;
        const char* season;
        std::vector<int> slots;
        std::vector<std::pair<const char*, std::string>> paths;  // object, picture
        std::vector<std::pair<const char*, double>> alphas;      // object, alpha (-1: absent)
    };
    // The trapdoor picture is chosen by season even while it is hidden. The glint is built only
    // with open water and a key that is not yet hooked, so winter and the hooked rows expect it to
    // be absent; the water itself is missing only in winter.
    const Case cases[] = {
        {"tree_bottom", "spr", {}, {{"tree_bottom_bg", "images_qz/tree_bottom_spr_bg.jpg"}}, {}},
        {"tpath", "win", {}, {{"tpath_bg", "images_qz/tpath_win_bg.jpg"}}, {}},
        {"tree_top",
         "sum",
         {},
         {{"tree_top_bg", "images_qz/treetop_sum_bg.jpg"}, {"tree_top_trapdoor", "images_qz/trapdoor_sum.jpg"}},
         {{"tree_top_rope", 1}, {"tree_top_trapdoor", 0}}},
        {"tree_top",
         "win",
         {slot::ropeTaken, slot::treeTrapdoorOpened},
         {{"tree_top_trapdoor", "images_qz/trapdoor_win.jpg"}},
         {{"tree_top_rope", -1}, {"tree_top_trapdoor", 1}}},
        {"pond",
         "aut",
         {},
         {{"pond_bg", "images_qz/pond_aut_bg.jpg"}},
         {{"pond_water", 1}, {"pond_glint", 1}, {"pond_keyonstick", 0}, {"pond_stick", 0}}},
        {"pond",
         "spr",
         {slot::fishKeyHooked},
         {},
         {{"pond_water", 1}, {"pond_glint", -1}, {"pond_keyonstick", 1}, {"pond_stick", 0}}},
        {"pond",
         "win",
         {},
         {{"pond_bg", "images_qz/pond_win_bg.jpg"}},
         {{"pond_water", -1}, {"pond_glint", -1}, {"pond_keyonstick", 0}}},
        {"pond", "win", {slot::fishKeyHooked}, {}, {{"pond_glint", -1}, {"pond_keyonstick", 1}}},
        {"pond",
         "sum",
         {slot::fishKeyHooked, slot::fishKeyTaken},
         {},
         {{"pond_glint", -1}, {"pond_keyonstick", 0}, {"pond_stick", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.season + " with " + std::to_string(c.slots.size()));
        setSeason(c.season);
        enterWith(c.scene, c.slots);
        // Only the objects named in a row are checked, so an empty list leaves that side open.
        for (const auto& [name, path] : c.paths) {
            EXPECT_EQ(imagePath(name), path) << name;
        }
        for (const auto& [name, alpha] : c.alphas) {
            EXPECT_EQ(alphaOf(name), alpha) << name;
        }
    }
}

TEST_F(QzTreePond, ThePondWaterLoopsItsFiveFramesBehindTheMask) {
    setSeason("spr");
    enterWith("pond", {});
    // obj returns a general display object; the sheet, sequence and frame count belong to the
    // sprite. A null result covers both a missing object and one of another type, and the
    // assertion stops the test before it is used.
    auto* water = dynamic_cast<eng::Sprite*>(obj("pond_water"));
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->currentSheet().path(), "images_qz/imagesheet_spr_pondwater.jpg");
    EXPECT_TRUE(water->isPlaying());
    EXPECT_EQ(water->sequence(), "normal");
    EXPECT_EQ(water->numFrames(), 5);
    // The origin of one later frame pins the layout of the sheet, which the frame count alone
    // would not.
    EXPECT_EQ(water->currentSheet().frame(3).x, 1);
    EXPECT_EQ(water->currentSheet().frame(3).y, 389);
    ASSERT_NE(water->parent(), nullptr);
    // The mask belongs to the parent that holds the water, not to the sprite, so it stays in place
    // while the frames change.
    ASSERT_NE(water->parent()->mask(), nullptr);
    EXPECT_EQ(water->parent()->mask()->path, "images_qz/pondwater_mask.jpg");
    // Still running long after the build.
    stepMs(5000);
    EXPECT_TRUE(water->isPlaying());
}

TEST_F(QzTreePond, TheTrunkIsIcedOverInWinterWhateverIsHeld) {
    // The cast makes both entries plain ints, so the braced list has a single type to loop over.
    for (int held : {0, int(item::pryBar)}) {
        setSeason("win");
        enterWith("tree_bottom", {});
        if (held) hold(held);
        // Removes the message of the pass before, which is the same row and would hide a tap that
        // says nothing.
        clearBanner();
        tapAt(330, 200);
        EXPECT_EQ(banner(), row(21));
    }
}

TEST_F(QzTreePond, TheRopeIsTakenFromThePlatformOnlyOnce) {
    setSeason("aut");
    enterWith("tree_top", {});
    clearBanner();
    const int takes = plays("sfx_takeitem");
    tapAt(740, 404);
    EXPECT_EQ(banner(), row(86));
    EXPECT_EQ(plays("sfx_takeitem") - takes, 1);
    // In the visit that takes the rope the object stays and is only made invisible; a later build
    // leaves it out, as the end of this test shows.
    EXPECT_EQ(alphaOf("tree_top_rope"), 0);
    EXPECT_EQ(hintOpen(hint::takeRope), 0);
    EXPECT_EQ(savedSlot(slot::ropeTaken), "true");
    EXPECT_EQ(count(item::rope), 1);
    settle();
    clearBanner();
    // The spot must go quiet after the rope is gone: no message and no second rope.
    tapAt(740, 404);
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(count(item::rope), 1);

    // Tied at the well and come back: the platform holds no rope.
    qzs().inv.pop_back();
    enter("tree_top");
    EXPECT_EQ(obj("tree_top_rope"), nullptr);
    tapAt(740, 404);
    EXPECT_EQ(count(item::rope), 0);
}

TEST_F(QzTreePond, TheFirstTapOpensTheTrapdoorTheSecondLeadsIn) {
    setSeason("spr");
    enterWith("tree_top", {});
    tapAt(410, 340);
    EXPECT_EQ(alphaOf("tree_top_trapdoor"), 1);
    EXPECT_EQ(savedSlot(slot::treeTrapdoorOpened), "true");
    // Two more steps give a scene change the chance to start. Busy at 0 shows that the opening tap
    // began none, and also that the trapdoor can be tapped again at once.
    step(2);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(sh->scenarch.currentName(), "tree_top");
    // Same point, second tap: the slot is now set, so the tap goes through.
    EXPECT_EQ(tapChange(410, 340).shown, "closeup_trapdoor");
}

TEST_F(QzTreePond, TheSpyglassSpotAndTheTextSpotAnswer) {
    struct Case {
        double x, y;
        int held;
        int message;  // 0: a stock refusal
    };
    // The first spot looks at the hand: empty gives row 87, a wrong item one of the stock
    // refusals. The second gives row 82 whatever is held, even the spyglass.
    const Case cases[] = {
        {640, 290, 0, 87},
        {640, 290, item::pryBar, 0},
        {520, 120, 0, 82},
        {520, 120, item::spyglass, 82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " holding " + std::to_string(c.held));
        enterWith("tree_top", {});
        if (c.held) hold(c.held);
        clearBanner();
        tapAt(c.x, c.y);
        if (c.message) {
            EXPECT_EQ(banner(), row(c.message));
        } else {
            // Any refusal from the stock will do, so the test asks whether the banner is one of
            // them and prints it on failure.
            EXPECT_TRUE(isStock(banner())) << banner();
        }
        EXPECT_EQ(sh->scenarch.currentName(), "tree_top");
    }
}

TEST_F(QzTreePond, TheSpyglassLeavesOnTheFirstBuildWithBothHalvesSeen) {
    struct Case {
        std::vector<int> slots;
        bool kept;
    };
    // One half alone is not enough. In the last row the retirement was already recorded, so the
    // build leaves a spyglass found in the inventory alone: the removal happens once and is not
    // repeated on later visits.
    const Case cases[] = {
        {{}, true},
        {{slot::towerCodeHalf1Seen}, true},
        {{slot::towerCodeHalf2Seen}, true},
        {{slot::towerCodeHalf1Seen, slot::towerCodeHalf2Seen}, false},
        {{slot::towerCodeHalf1Seen, slot::towerCodeHalf2Seen, slot::spyglassRetired}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots.size());
        // Starts each row anew, so that no half seen or retirement recorded in an earlier row
        // carries over.
        fresh();
        give(item::spyglass);
        std::vector<std::pair<int, shell::Value>> v;
        for (int s : c.slots) v.emplace_back(s, shell::Value(true));
        clearBanner();
        enter("tree_top", v);
        EXPECT_EQ(has(item::spyglass), c.kept);
        // Holds for two rows for different reasons: with two slots the build sets the retirement
        // itself, with three it was passed in.
        EXPECT_EQ(slotTrue(slot::spyglassRetired), c.slots.size() >= 2);
        if (!c.kept) {
            EXPECT_EQ(savedSlot(slot::spyglassRetired), "true");
            // The spyglass goes without a message.
            EXPECT_EQ(banner(), "");
        }
    }
}

TEST_F(QzTreePond, TheFishingSpotAndTheIceAnswerBySeasonAndItem) {
    // Negative values cannot clash with message rows, so a single number can hold either kind of
    // outcome.
    enum { Stock = -1, Hook = -2, Nothing = -3 };
    struct Case {
        const char* season;
        std::vector<int> slots;
        int held;
        double x, y;
        int outcome;  // a message row or one of the above
    };
    // At (300, 360) the season comes before the item: in winter even the fishing stick gets the
    // ice message. The point (440, 470) answers in winter and is silent in autumn. Once the key is
    // taken, the fishing spot is silent too.
    const Case cases[] = {
        {"aut", {}, 0, 300, 360, 69},
        {"spr", {}, item::pryBar, 300, 360, Stock},
        {"sum", {}, item::fishingStick, 300, 360, Hook},
        {"win", {}, 0, 300, 360, 66},
        {"win", {}, item::fishingStick, 300, 360, 66},
        {"win", {}, item::pryBar, 440, 470, 66},
        {"aut", {}, item::pryBar, 440, 470, Nothing},
        {"aut", {}, 0, 440, 470, Nothing},
        {"aut", {slot::fishKeyHooked, slot::fishKeyTaken}, 0, 300, 360, Nothing},
        {"aut", {slot::fishKeyHooked, slot::fishKeyTaken}, item::fishingStick, 300, 360, Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.season) + " at " + std::to_string(c.x) + "," + std::to_string(c.y) +
                     " holding " + std::to_string(c.held));
        setSeason(c.season);
        enterWith("pond", c.slots);
        if (c.held) hold(c.held);
        clearBanner();
        tapAt(c.x, c.y);
        EXPECT_EQ(sh->state.busy, 0);
        // Hooked is expected either because this tap did it or because the row began with it; both
        // rows that pass slots include fishKeyHooked.
        EXPECT_EQ(slotTrue(slot::fishKeyHooked), c.outcome == Hook || !c.slots.empty());
        if (c.outcome == Hook) {
            EXPECT_EQ(banner(), row(70));
        } else if (c.outcome == Stock) {
            EXPECT_TRUE(isStock(banner())) << banner();
        } else if (c.outcome == Nothing) {
            EXPECT_EQ(banner(), "");
        } else {
            EXPECT_EQ(banner(), row(c.outcome));
        }
    }
}

TEST_F(QzTreePond, TheStickHooksTheKeyAndASecondTapTakesIt) {
    setSeason("sum");
    enterWith("pond", {});
    EXPECT_TRUE(emitting());
    hold(item::fishingStick);
    // Counts from before the first tap, so the take sound checked after the second tap also shows
    // that the hooking tap played none.
    const int hooks = plays("sfx_retrievefishkey"), takes = plays("sfx_takeitem");
    // Where the hanging key will be, under the fishing spot: the hooking tap must not take it.
    tapAt(400, 380);
    EXPECT_EQ(plays("sfx_retrievefishkey") - hooks, 1);
    EXPECT_EQ(hintOpen(hint::hookFishKey), 0);
    EXPECT_FALSE(has(item::fishingStick));
    EXPECT_EQ(banner(), row(70));
    // The glint and the particles mark a key still in the water, so both must stop at the hooking
    // tap and not at the taking.
    EXPECT_EQ(alphaOf("pond_glint"), 0);
    EXPECT_FALSE(emitting());
    EXPECT_EQ(savedSlot(slot::fishKeyHooked), "true");
    EXPECT_FALSE(slotTrue(slot::fishKeyTaken));
    // Input stays free while the key fades in, which is what lets a quick second tap take it
    // during the fade.
    EXPECT_EQ(sh->state.busy, 0);
    stepMs(500);
    EXPECT_EQ(alphaOf("pond_keyonstick"), 1);

    // The second tap reaches the key through the spot above it, whatever is held.
    hold(item::pryBar);
    // The same point as before, now with another item in hand. The key has to be found ahead of
    // the fishing spot, which would otherwise answer with a refusal for the pry bar.
    tapAt(400, 380);
    EXPECT_EQ(plays("sfx_takeitem") - takes, 1);
    EXPECT_EQ(hintOpen(hint::takeFishKey), 0);
    EXPECT_EQ(banner(), row(71));
    EXPECT_EQ(count(item::fishKey), 1);
    EXPECT_EQ(savedSlot(slot::fishKeyTaken), "true");
    EXPECT_EQ(alphaOf("pond_keyonstick"), 0);
    // The key vanishes at once and the bare stick takes its place almost fully visible, then sinks
    // to y 600 while fading, all within 620 ms and without holding busy.
    EXPECT_GT(alphaOf("pond_stick"), 0.9);
    stepMs(620);
    EXPECT_EQ(obj("pond_stick")->y, 600);
    EXPECT_EQ(alphaOf("pond_stick"), 0);
    EXPECT_EQ(sh->state.busy, 0);

    clearBanner();
    // With hooked and taken both set, neither the key nor the fishing spot under the finger
    // answers.
    tapAt(400, 380);
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(count(item::fishKey), 1);
}

TEST_F(QzTreePond, AKeyTakenWhileItFadesInStaysHidden) {
    setSeason("aut");
    enterWith("pond", {});
    hold(item::fishingStick);
    tapAt(300, 360);
    // Three frames into the fade-in, which needs up to 500 ms, the key is tapped.
    step(3);
    tapAt(440, 380);
    EXPECT_TRUE(slotTrue(slot::fishKeyTaken));
    // Waits longer than the whole fade. If the fade-in were left running after the key is taken,
    // it would end by showing a key that is already in the inventory.
    stepMs(600);
    EXPECT_EQ(alphaOf("pond_keyonstick"), 0);
}

TEST_F(QzTreePond, AHookedKeyWaitsOnItsStickThroughTheSeasonsWithoutSparkles) {
    setSeason("win");
    enterWith("pond", {slot::fishKeyHooked});
    EXPECT_FALSE(emitting());
    EXPECT_EQ(obj("pond_glint"), nullptr);
    // In winter the hooked key can still be taken: row 71 shows that the key answered and not the
    // ice.
    tapAt(440, 380);
    EXPECT_EQ(count(item::fishKey), 1);
    EXPECT_EQ(banner(), row(71));

    setSeason("spr");
    enterWith("pond", {slot::fishKeyHooked});
    // In spring the water is open again, but the hooked key alone keeps the particles off.
    EXPECT_FALSE(emitting());
}

TEST_F(QzTreePond, LeavingThePondStopsTheSparkles) {
    setSeason("spr");
    enterWith("pond", {});
    EXPECT_TRUE(emitting());
    EXPECT_EQ(tapChange(480, 600).shown, "tpath");
    // The particles belong to the engine, so the scene has to stop them on its way out; otherwise
    // they would go on over the next scene.
    EXPECT_FALSE(emitting());
}

}  // namespace
