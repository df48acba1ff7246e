// The well, the bottom of its shaft and the secret chamber on a started shell, tapped through
// the real hit test: exits, map cells and weather, what each season and slot draws, the rope
// tied and taken back, the drip loop and its family, the bowl, the secret door's opening, the
// sweeping of the chamber floor and the riser.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "games/qz/state.h"
#include "games/qz/well.h"
#include "qz_scene_fixture.h"

namespace {

namespace slot = qz::slot;
namespace item = qz::item;
namespace hint = qz::hint;
using qz::Weather;

class QzWell : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_climbrope", "sfx_attachrope", "sfx_drip", "sfx_sweepfloor", "sfx_cavedrip"});
        // The neighbours these scenes lead to are stand-ins here.
        standIns({"forkedpath1", "urn", "closeup_snakering", "closeup_secretchambernook", "closeup_dirtyfloor",
                  "closeup_dirtyflooropen"});
        fresh();
    }
};

TEST_F(QzWell, ExitsLeadWhereTheirSlotsAndSeasonsAllow) {
    // As each row makes one visit and one tap, climbs can be 0 or 1; 0 is checked as well, so a
    // refused descent must also be silent.
    struct Case {
        const char* scene;
        const char* season;
        std::vector<int> slots;
        int held;
        double x, y;
        const char* target;  // "": the tap leaves nothing
        const char* effect;
        int climbs;  // plays of "sfx_climbrope"
    };
    // The hanging rope leads down only in summer and autumn, whatever is held. The way to the
    // secret chamber needs both the placed snake and the opened door. On the swept floor the riser
    // decides which close view opens, and the spot is dead once the gold lion key is taken. The
    // exit strip at the bottom wins over the floor at y 530.
    const Case cases[] = {
        {"well", "aut", {slot::wellRopeTied}, 0, 360, 240, "bottom_of_well", "slideDown", 1},
        {"well", "sum", {slot::wellRopeTied}, item::pryBar, 360, 240, "bottom_of_well", "slideDown", 1},
        {"well", "sum", {slot::wellRopeTied}, 0, 360, 450, "bottom_of_well", "slideDown", 1},
        {"well", "spr", {slot::wellRopeTied}, 0, 360, 240, "", "", 0},
        {"well", "win", {slot::wellRopeTied}, 0, 360, 450, "", "", 0},
        {"well", "aut", {}, 0, 360, 240, "", "", 0},
        {"well", "aut", {}, 0, 800, 250, "urn", "fade", 0},
        {"well", "win", {}, 0, 480, 600, "forkedpath1", "fade", 0},
        // The strip lies over the foot of the shaft and leaves first.
        {"well", "aut", {slot::wellRopeTied}, 0, 360, 520, "forkedpath1", "fade", 0},
        {"bottom_of_well", "aut", {}, 0, 100, 300, "well", "slideUp", 1},
        {"bottom_of_well", "aut", {}, 0, 430, 260, "closeup_snakering", "zoomAndFade", 0},
        {"bottom_of_well", "aut", {slot::goldenSnakePlaced, slot::wellDoorOpened}, 0, 430, 200, "closeup_snakering",
         "zoomAndFade", 0},
        {"bottom_of_well", "aut", {slot::goldenSnakePlaced, slot::wellDoorOpened}, 0, 700, 400, "secretchamber",
         "fade", 0},
        {"bottom_of_well", "aut", {}, 0, 700, 400, "", "", 0},
        {"secretchamber", "aut", {}, 0, 840, 220, "closeup_secretchambernook", "fade", 0},
        {"secretchamber", "aut", {slot::chamberNookKeyTaken}, 0, 840, 220, "", "", 0},
        {"secretchamber", "aut", {}, 0, 480, 600, "bottom_of_well", "fade", 0},
        {"secretchamber", "aut", {slot::floorSwept}, 0, 500, 400, "closeup_dirtyfloor", "fade", 0},
        {"secretchamber", "aut", {slot::floorSwept}, item::pryBar, 500, 400, "closeup_dirtyfloor", "fade", 0},
        {"secretchamber", "aut", {slot::floorSwept, slot::chamberRiserRaised}, 0, 500, 400, "closeup_dirtyflooropen",
         "fade", 0},
        {"secretchamber", "aut", {slot::floorSwept, slot::chamberRiserRaised, slot::goldLionKeyTaken}, 0, 500, 400,
         "", "", 0},
        {"secretchamber", "aut", {slot::floorSwept}, 0, 500, 530, "bottom_of_well", "fade", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.season + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        setSeason(c.season);
        enterWith(c.scene, c.slots);
        if (c.held) hold(c.held);
        // Taken after the entry, so that only a sound made by the tap is counted.
        const int climbs = plays("sfx_climbrope");
        const Change ch = tapChange(c.x, c.y);
        EXPECT_EQ(ch.shown, *c.target ? c.target : c.scene);
        EXPECT_EQ(ch.effect, c.effect);
        if (ch.effect == "zoomAndFade") {
            // About the spot's centre, not the finger.
            EXPECT_NEAR(ch.zoom.x, 430, 0.5);
            EXPECT_NEAR(ch.zoom.y, 260, 0.5);
        }
        EXPECT_EQ(plays("sfx_climbrope") - climbs, c.climbs);
    }
}

TEST_F(QzWell, EachSceneRecordsItsCellAndItsWeather) {
    struct Case {
        const char* scene;
        int cell;
        bool outdoor;
    };
    // Only the well is outdoors. The other two scenes must hide the weather layer instead of
    // starting a season.
    const Case cases[] = {{"well", 8, true}, {"bottom_of_well", 4, false}, {"secretchamber", 7, false}};
    for (const char* season : {"spr", "win"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.scene) + " in " + season);
            setSeason(season);
            // The layer starts the other way round, so the entry must change it.
            if (c.outdoor)
                weather().clearWeather();
            else
                weather().startWeather(season);
            enterWith(c.scene, {});
            EXPECT_TRUE(inCell(c.cell));
            EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(0), c.cell);
            // Outdoors the layer was cleared before the entry and has to come back to 1; indoors
            // it was running and has to go to 0.
            EXPECT_EQ(weatherAlpha(), c.outdoor ? 1 : 0);
            if (c.outdoor) {
                EXPECT_EQ(weather().currentWeather().value_or(""), season);
            }
        }
    }
}

TEST_F(QzWell, TheWellDrawsItsSeasonTheRopeAndTheSpringDrip) {
    struct Case {
        const char* season;
        bool tied;
        bool drip;
    };
    // The drip needs both spring and an untied rope. The rope's picture follows the season in each
    // row, and tying shows only in its alpha.
    const Case cases[] = {{"spr", false, true}, {"spr", true, false}, {"sum", false, false},
                          {"aut", true, false}, {"win", false, false}, {"win", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.season) + (c.tied ? " tied" : " untied"));
        setSeason(c.season);
        enterWith("well", c.tied ? std::vector<int>{slot::wellRopeTied} : std::vector<int>{});
        EXPECT_EQ(imagePath("well_bg"), std::string("images_qz/well_") + c.season + "_bg.jpg");
        EXPECT_EQ(imagePath("well_rope"), std::string("images_qz/wellrope_") + c.season + ".jpg");
        EXPECT_EQ(alphaOf("well_rope"), c.tied ? 1 : 0);
        // The drop and its ring are built together or not at all.
        EXPECT_EQ(obj("well_drip") != nullptr, c.drip);
        EXPECT_EQ(obj("well_dripring") != nullptr, c.drip);
    }
}

// What the branch, the shaft and the hanging rope do, by season, rope and what is held.
TEST_F(QzWell, BranchShaftAndHangingRopeAnswerBySeasonRopeAndItem) {
    enum Outcome { Tie = -1, TakeBack = -2, Down = -3, Stock = -4, Nothing = -5 };
    // The three points lie on one vertical line at y 60, 240 and 450, so only the height decides
    // which spot answers.
    constexpr double kBranch[2] = {360, 60}, kShaft[2] = {360, 450}, kHanging[2] = {360, 240};
    struct Case {
        const char* season;
        bool tied;
        int held;
        const double* spot;
        int outcome;  // a message row or an Outcome
    };
    // The branch ties the rope or takes it back, and refuses both in winter. The shaft ties too,
    // but with the rope already tied it acts like the hanging rope: down in summer and autumn, row
    // 25 in spring, row 26 in winter. The hanging rope's spot is silent until a rope is tied.
    const Case cases[] = {
        {"aut", false, 0, kBranch, 22},
        {"win", false, 0, kBranch, 22},
        {"aut", true, 0, kBranch, TakeBack},
        {"spr", true, 0, kBranch, TakeBack},
        {"win", true, 0, kBranch, 23},
        {"aut", false, item::rope, kBranch, Tie},
        {"spr", false, item::rope, kBranch, Tie},
        {"win", false, item::rope, kBranch, 24},
        {"aut", false, item::pryBar, kBranch, Stock},
        {"win", true, item::pryBar, kBranch, Stock},
        {"spr", false, 0, kShaft, 27},
        {"win", false, 0, kShaft, 28},
        {"sum", false, 0, kShaft, 29},
        {"aut", false, 0, kShaft, 29},
        {"sum", false, item::rope, kShaft, Tie},
        {"win", false, item::rope, kShaft, 24},
        {"aut", false, item::pryBar, kShaft, Stock},
        {"spr", true, item::pryBar, kShaft, 25},
        {"win", true, 0, kShaft, 26},
        {"aut", true, item::pryBar, kShaft, Down},
        {"spr", true, 0, kHanging, 25},
        {"win", true, item::pryBar, kHanging, 26},
        {"sum", true, 0, kHanging, Down},
        {"aut", false, 0, kHanging, Nothing},
        {"aut", false, item::pryBar, kHanging, Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.season) + (c.tied ? " tied" : " untied") + " holding " +
                     std::to_string(c.held) + " at y " + std::to_string(c.spot[1]));
        setSeason(c.season);
        enterWith("well", c.tied ? std::vector<int>{slot::wellRopeTied} : std::vector<int>{});
        if (c.held) hold(c.held);
        clearBanner();
        const int attach = plays("sfx_attachrope"), takes = plays("sfx_takeitem");
        const Change ch = tapChange(c.spot[0], c.spot[1]);
        EXPECT_EQ(ch.shown, c.outcome == Down ? "bottom_of_well" : "well");
        // The descent has left the well, so its objects and banner are no longer there to check.
        if (c.outcome == Down) continue;
        switch (c.outcome) {
        case Tie:
            EXPECT_EQ(banner(), "");
            EXPECT_EQ(plays("sfx_attachrope") - attach, 1);
            EXPECT_EQ(hintOpen(hint::tieWellRope), 0);
            EXPECT_FALSE(has(item::rope));
            EXPECT_EQ(alphaOf("well_rope"), 1);
            EXPECT_EQ(savedSlot(slot::wellRopeTied), "true");
            break;
        case TakeBack:
            EXPECT_EQ(banner(), "");
            EXPECT_EQ(plays("sfx_takeitem") - takes, 1);
            EXPECT_EQ(count(item::rope), 1);
            EXPECT_EQ(alphaOf("well_rope"), 0);
            // Taking the rope back writes false into the slot and opens the hint again, the exact
            // reverse of tying, so the player can be guided to it once more.
            EXPECT_EQ(savedSlot(slot::wellRopeTied), "false");
            EXPECT_EQ(hintOpen(hint::tieWellRope), 1);
            break;
        case Stock:
            EXPECT_TRUE(isStock(banner())) << banner();
            break;
        case Nothing:
            EXPECT_EQ(banner(), "");
            break;
        default:
            EXPECT_EQ(banner(), row(c.outcome));
        }
        // Messages, refusals and silence must leave the knot as it was. The sound is compared as a
        // total, which means that this tap added nothing.
        if (c.outcome != Tie && c.outcome != TakeBack) {
            EXPECT_EQ(slotTrue(slot::wellRopeTied), c.tied);
            EXPECT_EQ(plays("sfx_attachrope"), attach);
        }
    }
}

TEST_F(QzWell, TheRopeGoesBackAndForthAndTheHangingRopeFollowsIt) {
    setSeason("sum");
    enterWith("well", {});
    hold(item::rope);
    tapAt(360, 60);
    // Tied in this visit: the hanging rope leads down at once.
    EXPECT_TRUE(slotTrue(slot::wellRopeTied));
    // Empties the hand, since the branch gives the rope back to a bare hand but refuses other
    // items.
    select(0);
    tapAt(360, 60);
    EXPECT_FALSE(slotTrue(slot::wellRopeTied));
    EXPECT_TRUE(has(item::rope));
    clearBanner();
    // The rope is off again, so the hanging spot must fall silent within the same visit, without a
    // rebuild of the scene.
    tapAt(360, 240);
    step(2);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(banner(), "");

    // Tied again: hint 60 retired again (a no-op) and nothing else changes.
    qzs().removedHints[static_cast<size_t>(hint::tieWellRope - 1)] = 1;
    hold(item::rope);
    // Ties at the shaft this time, where the first knot was made at the branch; both spots have to
    // lead to the same state.
    tapAt(360, 450);
    EXPECT_EQ(hintOpen(hint::tieWellRope), 0);
    EXPECT_EQ(count(item::rope), 0);
    EXPECT_EQ(tapChange(360, 240).shown, "bottom_of_well");
}

TEST_F(QzWell, TheSpringDripFallsEveryFewSecondsTyingLeavesItAndLeavingStopsIt) {
    setSeason("spr");
    enterWith("well", {});
    eng::DisplayObject* drop = obj("well_drip");
    eng::DisplayObject* ring = obj("well_dripring");
    ASSERT_TRUE(drop && ring);
    EXPECT_EQ(ring->blendMode, eng::BlendMode::Add);
    // With the anchor at its top edge, a swelling drop stretches downwards and stays attached
    // above.
    EXPECT_EQ(drop->anchorY, 0);

    std::vector<double> drips;  // virtual ms of each drop's sound
    int seen = plays("sfx_drip");
    bool tied = false;
    const double t0 = engine->now();
    // Six gaps of at most 6640 ms come to 39840 ms, which leaves room in 45000 for the wait before
    // the first drop and makes the seven drips asked for below certain enough to assert.
    while (engine->now() - t0 < 45000) {
        // Goes one frame at a time, so the drop is inspected on the very frame its sound is
        // played, when it has landed and is already invisible.
        step();
        if (plays("sfx_drip") != seen) {
            seen = plays("sfx_drip");
            drips.push_back(engine->now());
            EXPECT_EQ(drop->y, 420);
            EXPECT_EQ(drop->alpha, 0);
            EXPECT_GE(drop->x, 320);
            EXPECT_LE(drop->x, 400);
            // The place is drawn anew between 320 and 400, but drop and ring must share it, or the
            // ripple would open beside the drop.
            EXPECT_EQ(drop->x, ring->x);
            EXPECT_EQ(drop->xScale, 2);
        }
        // Ties the rope once, ten seconds in. The gap checks below cover the time before and
        // after, so the loop must run on undisturbed, although a well built with the rope tied has
        // no drip.
        if (!tied && engine->now() - t0 > 10000) {
            hold(item::rope);
            tapAt(360, 60);
            ASSERT_TRUE(slotTrue(slot::wellRopeTied));
            tied = true;
        }
    }
    ASSERT_GE(drips.size(), 7u);
    for (size_t i = 1; i < drips.size(); ++i) {
        // The 20 ms on either side allow for times that can be read only at whole frames.
        EXPECT_GE(drips[i] - drips[i - 1], 4240 - 20) << i;
        EXPECT_LE(drips[i] - drips[i - 1], 6640 + 20) << i;
    }

    // Leaving sets the stop flag: the drop in flight may still land, no new one begins.
    auto* scene = current();
    ASSERT_NE(scene, nullptr);
    // Called directly rather than by leaving, so the drop can still be watched for the 15 seconds
    // that follow.
    scene->cleanUp();
    const int atStop = plays("sfx_drip");
    stepMs(15000);
    EXPECT_LE(plays("sfx_drip") - atStop, 1);
    // A new cycle would first set the drop back to its upper position; anything but 84 shows that
    // none has begun.
    EXPECT_NE(drop->y, 84);

    // The next spring visit, with the rope tied, has no drip.
    enter("well");
    EXPECT_EQ(obj("well_drip"), nullptr);
}

// The loop's other members, built from their values on a plain location.
TEST_F(QzWell, TheDripFamilyStartsEachDropFromItsOwnValues) {
    struct Case {
        // The name selects the location and the settings carry the behaviour; the remaining fields
        // are what a watcher should see. The first drop has its own scale field, because the loop
        // does not rescale a drop on its first run.
        const char* name;
        qz::DripSettings settings;
        double firstXScale;     // of the first drop as created
        double laterXScale;     // of every later drop at its start
        double ringAlpha;       // at the start of a cycle
        double minGap, maxGap;  // between cycle starts
    };
    // Falls at a fixed place, with the ring 4 to the left of the drop. It starts at a tenth of its
    // size in both directions and swells from there.
    qz::DripSettings rocky;
    rocky.fixedX = true;
    rocky.dropX = 264;
    rocky.ringX = 260;
    rocky.dropY = 156;
    rocky.startXScale = 0.1;
    rocky.startYScale = 0.1;
    rocky.swellXScale = 2;
    // Falls at a random place between 200 and 640. Its ring is visible from the start of the
    // cycle, where the other two begin with it at alpha 0.
    qz::DripSettings cave;
    cave.xMin = 200;
    cave.xMax = 640;
    cave.dropY = -20;
    cave.startYScale = 0.1;
    cave.swellXScale = 2;
    cave.fallY = 520;
    cave.fallMs = 800;
    cave.sound = "sfx_cavedrip";
    cave.ringStartAlpha = 1;
    cave.ringFlash = false;
    cave.ringScale = 10;
    cave.spreadDelay = 1440;
    // The cave's first drop keeps the scale 1 it was created with, and later ones start at 2. Its
    // gaps run from 4440 to 6840 ms, 200 more at both ends than the other two.
    const Case cases[] = {
        {"well", qz::DripSettings{}, 2, 2, 0, 4240, 6640},
        {"rocky", rocky, 0.1, 0.1, 0, 4240, 6640},
        {"cave", cave, 1, 2, 1, 4440, 6840},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives outside the builder, because the builder runs during the entry while the loop is
        // questioned long afterwards.
        std::unique_ptr<qz::DripCycle> loop;
        // A value no row expects, so a builder that did not run shows up as a wrong scale.
        double builtXScale = -1;
        location(std::string("drip_") + c.name, Weather::Indoor, [&](qz::QzScene& s) {
            eng::Image* ring = s.addOverlay("ring", "images_qz/dripring.png", 320, c.settings.fallY, false);
            eng::Image* drop = s.addOverlay("drop", "images_qz/drip.png", 320, c.settings.dropY, false);
            drop->anchorY = 0;
            // The name is turned into a string first; comparing the two character pointers would
            // compare addresses and not letters.
            if (std::string(c.name) == "well") drop->xScale = 2;
            loop = std::make_unique<qz::DripCycle>(s, drop, ring, c.settings);
            loop->start();
            // Read after start, to show that starting leaves the first drop's scale as it was
            // created.
            builtXScale = drop->xScale;
        });
        const std::string sound = c.settings.sound;
        enter(std::string("drip_") + c.name, {}, false);
        eng::DisplayObject* drop = obj("drop");
        eng::DisplayObject* ring = obj("ring");
        ASSERT_TRUE(drop && ring);
        EXPECT_EQ(builtXScale, c.firstXScale);
        std::vector<double> starts;
        // Cycles begun up to here are not recorded. Each recorded start therefore belongs to a
        // later drop, which is why laterXScale applies to them without exception.
        int begun = loop->cyclesBegun();
        int drips = plays(sound);
        const double t0 = engine->now();
        while (engine->now() - t0 < 30000) {
            step();
            if (plays(sound) != drips) {
                drips = plays(sound);
                EXPECT_EQ(drop->y, c.settings.fallY);
                EXPECT_EQ(drop->alpha, 0);
            }
            // Everything below describes the first frame of a cycle, so frames without a new one
            // are skipped.
            if (loop->cyclesBegun() == begun) continue;
            begun = loop->cyclesBegun();
            starts.push_back(engine->now());
            EXPECT_EQ(drop->y, c.settings.dropY);
            EXPECT_EQ(drop->alpha, 0);
            EXPECT_EQ(drop->xScale, c.laterXScale);
            EXPECT_EQ(drop->yScale, c.settings.startYScale);
            EXPECT_EQ(ring->alpha, c.ringAlpha);
            EXPECT_EQ(ring->xScale, 0.1);
            EXPECT_EQ(ring->blendMode, eng::BlendMode::Add);
            // A fixed drop and its ring have separate places from the settings; a random one
            // shares a single place with its ring, inside the given range.
            if (c.settings.fixedX) {
                EXPECT_EQ(drop->x, c.settings.dropX);
                EXPECT_EQ(ring->x, c.settings.ringX);
            } else {
                EXPECT_EQ(drop->x, ring->x);
                EXPECT_GE(drop->x, c.settings.xMin);
                EXPECT_LE(drop->x, c.settings.xMax);
            }
        }
        // Even at the longest gap of 6840 ms, four cycles take 27360 ms and fit into the 30000
        // watched.
        ASSERT_GE(starts.size(), 4u);
        for (size_t i = 1; i < starts.size(); ++i) {
            EXPECT_GE(starts[i] - starts[i - 1], c.minGap - 20);
            EXPECT_LE(starts[i] - starts[i - 1], c.maxGap + 20);
        }
        // The scene is left while the loop still exists, and the loop is destroyed after that, as
        // the two work on the same drop and ring.
        goElsewhere();
        loop.reset();
    }
}

TEST_F(QzWell, TheShaftBottomDrawsDoorBowlAndSnakeFromItsSlots) {
    struct Case {
        std::vector<int> slots;
        double door, bowl, snake;
    };
    // The door disappears only when the snake is placed and the door has been opened. The last row
    // has the opened slot without the snake and must still draw a closed door.
    const Case cases[] = {
        {{}, 1, 1, 0},
        {{slot::silverBowlTaken}, 1, 0, 0},
        {{slot::goldenSnakePlaced, slot::wellDoorOpened}, 0, 1, 1},
        {{slot::wellDoorOpened}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots.size());
        enterWith("bottom_of_well", c.slots);
        EXPECT_EQ(imagePath("bottom_of_well_bg"), "images_qz/bottom_of_well_bg.jpg");
        EXPECT_EQ(alphaOf("bottom_of_well_door"), c.door);
        EXPECT_EQ(alphaOf("bottom_of_well_bowl"), c.bowl);
        EXPECT_EQ(alphaOf("bottom_of_well_snake"), c.snake);
        // The open door is simply drawn; the opening is not played again for slots that already
        // record it.
        EXPECT_EQ(sh->state.busy, 0);
    }
}

TEST_F(QzWell, TheBowlIsTakenOnceWhateverIsHeld) {
    for (int held : {0, int(item::pryBar)}) {
        SCOPED_TRACE(held);
        // Each pass enters with no slots set and expects exactly one bowl at the end, so the bowl
        // lies there again for the second hand.
        enterWith("bottom_of_well", {});
        if (held) hold(held);
        clearBanner();
        const int takes = plays("sfx_takeitem");
        tapAt(309, 506);
        EXPECT_EQ(banner(), row(61));
        EXPECT_EQ(plays("sfx_takeitem") - takes, 1);
        EXPECT_EQ(alphaOf("bottom_of_well_bowl"), 0);
        EXPECT_EQ(hintOpen(hint::takeSilverBowl), 0);
        EXPECT_EQ(savedSlot(slot::silverBowlTaken), "true");
        EXPECT_EQ(count(item::silverBowl), 1);
        settle();
        clearBanner();
        // The spot stays quiet after the taking: no message, no sound and no second bowl.
        tapAt(309, 506);
        EXPECT_EQ(banner(), "");
        EXPECT_EQ(count(item::silverBowl), 1);
        EXPECT_EQ(plays("sfx_takeitem") - takes, 1);
    }
}

TEST_F(QzWell, TheClosedDoorAnswersWithItsMessageOrARefusal) {
    enterWith("bottom_of_well", {});
    clearBanner();
    tapAt(700, 400);
    EXPECT_EQ(banner(), row(63));
    hold(item::pryBar);
    clearBanner();
    // The same tap with an item in hand gets a stock refusal in place of the door's own message.
    tapAt(700, 400);
    EXPECT_TRUE(isStock(banner())) << banner();
    EXPECT_EQ(sh->scenarch.currentName(), "bottom_of_well");
}

TEST_F(QzWell, TheSnakeOpensTheDoorOnceWithAShakeThenNotesThePage) {
    // Entered without settling, with the snake in place and the door not yet opened: this is the
    // one combination that starts the opening, and the test watches it from its first frame.
    enterWith("bottom_of_well", {slot::goldenSnakePlaced}, false);
    // Saved before anything moves.
    EXPECT_EQ(savedSlot(slot::wellDoorOpened), "true");
    auto* scene = current();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->revealing());
    EXPECT_TRUE(scene->shaking());
    // Already saved as open but still drawn closed: the slot runs ahead of the picture, so an
    // interrupted opening is not lost.
    EXPECT_EQ(alphaOf("bottom_of_well_door"), 1);
    const int notes = plays("sfx_journalentry");

    // At 2100 ms the door is still moving and the page is locked; by 2250 ms the opening is over
    // and the page is unlocked. The note is tied to the end of the movement and not to the entry.
    stepMs(2100);
    EXPECT_TRUE(scene->revealing());
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_FALSE(pageUnlocked("page7"));
    stepMs(150);
    EXPECT_FALSE(scene->revealing());
    EXPECT_FALSE(scene->shaking());
    // The shake moves the whole scene, so it has to put it back exactly at the origin; any rest
    // would shift the pictures and their tap spots.
    EXPECT_EQ(scene->x, 0);
    EXPECT_EQ(scene->y, 0);
    eng::DisplayObject* door = obj("bottom_of_well_door");
    EXPECT_EQ(door->x, 920);
    EXPECT_EQ(door->y, 310);
    EXPECT_EQ(door->alpha, 0);
    EXPECT_TRUE(pageUnlocked("page7"));
    EXPECT_EQ(plays("sfx_journalentry") - notes, 1);
    // The note holds busy for its own time.
    EXPECT_GT(sh->state.busy, 0);
    settle();

    // Later arrivals draw the open door and play nothing.
    enter("bottom_of_well", {}, false);
    // Checked before settling, since a repeated opening would be running at this moment.
    EXPECT_FALSE(current()->revealing());
    EXPECT_EQ(alphaOf("bottom_of_well_door"), 0);
    settle();
    // The count is still measured from the first arrival, so a second note on the later visit
    // would make it 2.
    EXPECT_EQ(plays("sfx_journalentry") - notes, 1);
    EXPECT_EQ(tapChange(700, 400).shown, "secretchamber");
}

TEST_F(QzWell, TheChamberDrawsKeySandAndRiserFromItsSlots) {
    struct Case {
        std::vector<int> slots;
        double key;
        bool sand;
        double riser, riserY, riserKey;
    };
    // The riser rests hidden at 588 and stands 200 higher, at 388, once raised. Its key picture
    // needs both the raised riser and goldLionKeyTaken; the last row has that slot alone and shows
    // neither. The sand is built until the floor is swept.
    const Case cases[] = {
        {{}, 1, true, 0, 588, 0},
        {{slot::chamberNookKeyTaken, slot::floorSwept}, 0, false, 0, 588, 0},
        {{slot::floorSwept, slot::chamberRiserRaised}, 1, false, 1, 388, 0},
        {{slot::floorSwept, slot::floorTilesSolved, slot::chamberRiserRaised, slot::goldLionKeyTaken}, 1, false, 1,
         388, 1},
        {{slot::goldLionKeyTaken}, 1, true, 0, 588, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots.size());
        enterWith("secretchamber", c.slots);
        EXPECT_EQ(alphaOf("secretchamber_key"), c.key);
        EXPECT_EQ(obj("secretchamber_sand") != nullptr, c.sand);
        if (c.sand) {
            EXPECT_EQ(alphaOf("secretchamber_sand"), 1);
            EXPECT_EQ(alphaOf("secretchamber_dust"), 0);
        }
        EXPECT_EQ(alphaOf("secretchamber_riser"), c.riser);
        EXPECT_EQ(obj("secretchamber_riser")->y, c.riserY);
        EXPECT_EQ(alphaOf("secretchamber_riserkey"), c.riserKey);
        // The fourth row has the tiles solved and the riser raised, so the rise must not start
        // again.
        EXPECT_EQ(sh->state.busy, 0);
    }
}

TEST_F(QzWell, TheSandyFloorTakesOnlyTheBroom) {
    for (int held : {0, int(item::pryBar)}) {
        enterWith("secretchamber", {});
        if (held) hold(held);
        clearBanner();
        tapAt(500, 400);
        if (held) {
            EXPECT_TRUE(isStock(banner())) << banner();
        } else {
            EXPECT_EQ(banner(), row(110));
        }
        // Neither the bare hand's message nor the refusal may sweep the floor or hold input.
        EXPECT_FALSE(slotTrue(slot::floorSwept));
        EXPECT_EQ(sh->state.busy, 0);
    }
}

TEST_F(QzWell, TheBroomSweepsTheSandAwayInADustCloudHoldingBusy) {
    enterWith("secretchamber", {});
    hold(item::broom);
    const int sweeps = plays("sfx_sweepfloor");
    tapAt(500, 400);
    // The tap has already used up two frames by the time it returns, so the start is set back by
    // them and the waits below are counted from the tap itself.
    const double t0 = engine->now() - 2 * eng::Engine::kFrameMs;  // the tap's frames
    EXPECT_EQ(plays("sfx_sweepfloor") - sweeps, 1);
    EXPECT_EQ(hintOpen(hint::sweepFloor), 0);
    EXPECT_FALSE(has(item::broom));
    EXPECT_EQ(savedSlot(slot::floorSwept), "true");
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("secretchamber_sand"), 1);

    // Waits until 1020 ms after the tap: the time already passed is subtracted from 1000 and a
    // small margin is added. The sand is gone by then and the dust is at its thickest.
    stepMs(1000 - (engine->now() - t0) + 20);
    EXPECT_EQ(alphaOf("secretchamber_sand"), 0);
    EXPECT_NEAR(alphaOf("secretchamber_dust"), 1, 0.02);
    // The cloud still holds busy at 3650 ms and has let go by 3750, so the floor cannot be tapped
    // through the dust.
    stepMs(3650 - (engine->now() - t0));
    EXPECT_GT(sh->state.busy, 0);
    stepMs(100);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("secretchamber_dust"), 0);
    // The floor's spot now follows the slot set by the sweeping, without a new entry to the scene.
    EXPECT_EQ(tapChange(500, 400).shown, "closeup_dirtyfloor");
}

TEST_F(QzWell, TheMatchedFloorRaisesTheRiserOnceWithAShake) {
    // The tiles are solved and the riser is not yet raised, which starts the rise on arrival. The
    // entry is left unsettled so that it can be watched.
    enterWith("secretchamber", {slot::floorSwept, slot::floorTilesSolved}, false);
    EXPECT_EQ(savedSlot(slot::chamberRiserRaised), "true");
    auto* scene = current();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->shaking());
    eng::DisplayObject* riser = obj("secretchamber_riser");
    EXPECT_EQ(riser->alpha, 1);
    // The riser is visible at once but still at its lowest point; it is shown first and then
    // moved.
    EXPECT_EQ(riser->y, 588);
    stepMs(2400);
    EXPECT_TRUE(scene->revealing());
    // At 2400 ms it is on its way and has not reached 388; by 2550 ms it stands there and the
    // shake has ended.
    EXPECT_GT(riser->y, 388);
    stepMs(150);
    EXPECT_FALSE(scene->revealing());
    EXPECT_FALSE(scene->shaking());
    EXPECT_EQ(scene->x, 0);
    EXPECT_EQ(scene->y, 0);
    EXPECT_EQ(riser->y, 388);
    // Unlike the opening of the door at the shaft's bottom, no journal note follows, so input is
    // free as soon as the movement ends.
    EXPECT_EQ(sh->state.busy, 0);

    enter("secretchamber", {}, false);
    // The saved slot makes this a plain arrival: the riser is drawn in its upper position and the
    // rise is not played again.
    EXPECT_FALSE(current()->revealing());
    EXPECT_EQ(obj("secretchamber_riser")->y, 388);
    EXPECT_EQ(alphaOf("secretchamber_riser"), 1);
    settle();
    EXPECT_EQ(tapChange(500, 400).shown, "closeup_dirtyflooropen");
}

}  // namespace
