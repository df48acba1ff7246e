// The fire pit and the rocky path on a started shell, played through the real hit test: their
// exits and loops, what each season and slot draws, the fire lit, doused and turned to charcoal,
// the pump in every season, the pink flower, the spout plugged and the trough drained.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/particles.h"
#include "games/qz/state.h"
#include "qz_scene_fixture.h"

namespace {

namespace slot = qz::slot;
namespace item = qz::item;
namespace hint = qz::hint;
using Slots = std::vector<std::pair<int, shell::Value>>;

// Plays the pit and the path on one shell per test, without restarting between table rows. Slots,
// items and sound counts therefore carry over from row to row, and the helpers below clear what
// would blur the next one.
class FirePitTest : public qztest::QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        knowSounds({"sfx_fire", "sfx_flints", "sfx_raisepumphandle", "sfx_lowerpumphandle", "sfx_fillfirepit",
                    "sfx_dousefire", "sfx_waterspout", "sfx_plugspout", "sfx_drip"});
        standIns({"urn", "lions", "forkedpath2"});
    }

    // Frames until busy is 0 again, in ms.
    double heldMs() {
        // The cap of 3000 frames keeps a hold that never ends from hanging the test; the time
        // returned is then far too long for the callers' checks. The result is in whole frames,
        // which is why callers allow a tolerance of two.
        int frames = 0;
        while (sh->state.busy > 0 && frames < 3000) {
            step();
            ++frames;
        }
        return frames * eng::Engine::kFrameMs;
    }
    bool smoking() { return engine->particles().isEmitting("SmokeEmitter"); }
    bool loopPlaying() { return engine->audio().isChannelPlaying(qz::kAmbientChannel); }
    // A missing object gives -999, which is none of the angles expected here, so it cannot pass
    // for a handle at rest at 0.
    double rotationOf(const std::string& name) { return obj(name) ? obj(name)->rotation : -999; }
    // The pit entered from its reset state plus the given slots.
    void enterPit(const char* season, const Slots& slots = {}) {
        // The old scene is cleaned up first, and the three pit slots are cleared before entry so
        // that the given slots are laid over a known state. Other slots, such as
        // autumnFlowerTaken, keep their value from earlier rows.
        leaveAsExitsDo();
        setSeason(season);
        for (int s : {slot::firepitBurning, slot::firepitBurnt, slot::charcoalTaken}) qzs().gameData[s] = false;
        enter("firepit", slots);
    }
    void enterFresh(const std::string& scene, const Slots& slots = {}) {
        leaveAsExitsDo();
        enter(scene, slots);
    }
    // The scene on screen cleaned up and its loop gone, as its exits leave it.
    void leaveAsExitsDo() {
        // There may be no scene yet, hence the null check. Stopping the loop as well means that a
        // loop heard after the next entry belongs to that entry.
        if (qz::QzFrame* f = current()) f->cleanUp();
        engine->audio().stop(qz::kAmbientChannel);
    }
};

// A burning pit counts as burnt too: lighting sets both slots, and dousing clears the first alone,
// which leaves the state of kBurnt.
const Slots kBurning = {{slot::firepitBurning, true}, {slot::firepitBurnt, true}};
const Slots kBurnt = {{slot::firepitBurnt, true}};

TEST_F(FirePitTest, ExitsFadeToTheirNeighboursAndFadeTheLoopOut) {
    struct Case {
        const char* scene;
        const char* season;
        Slots slots;
        double x, y;
        const char* target;
    };
    // Each row needs a scene with a loop to fade. The pit has one while its fire burns, the path
    // in spring while the spout is open.
    const Case cases[] = {
        {"firepit", "sum", kBurning, 975, 430, "urn"},
        {"firepit", "sum", kBurning, 480, 620, "urn"},
        {"rockypath", "spr", {}, 820, 100, "forkedpath2"},
        {"rockypath", "spr", {}, 480, 620, "lions"},
        {"rockypath", "spr", {}, 20, 320, "lions"},
    };
    for (const Case& c : cases) {
        setSeason(c.season);
        enter(c.scene, c.slots);
        ASSERT_TRUE(loopPlaying()) << c.scene;
        tapAt(c.x, c.y);
        EXPECT_EQ(effectUnderWay(), "fade") << c.scene << " " << c.x;
        stepMs(500);
        EXPECT_TRUE(loopPlaying()) << "fading, not cut: " << c.scene;
        settle();
        // The loop's fade may outlast the scene change, so it is given another 600 ms before
        // silence is expected.
        stepMs(600);
        EXPECT_EQ(sh->scenarch.currentName(), c.target) << c.scene << " " << c.x;
        EXPECT_FALSE(loopPlaying()) << c.scene << " " << c.x;
    }
    // Leaving the burning pit stops its smoke with it.
    EXPECT_FALSE(smoking());
}

TEST_F(FirePitTest, EachBuildRecordsItsCellAndStartsTheSeasonsWeather) {
    for (const char* season : {"spr", "sum", "aut", "win"}) {
        setSeason(season);
        // The number beside each scene is the map cell that entering it must record. It is kept in
        // the user settings, not in the game data with the puzzle slots.
        for (auto [scene, cell] : {std::pair{"firepit", 21}, std::pair{"rockypath", 18}}) {
            enter(scene);
            // For the pit in spring this is images_qz/firepit_spr_bg.jpg.
            EXPECT_EQ(imagePath(std::string(scene) + "_bg"), std::string("images_qz/") + scene + "_" + season + "_bg.jpg");
            EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(-1), cell);
            EXPECT_EQ(weather().currentWeather().value_or(""), season);
            EXPECT_EQ(weatherAlpha(), 1);
        }
    }
}

TEST_F(FirePitTest, ThePitDrawsItsFireLogsPumpAndFlowerFromSlotsAndSeason) {
    struct Case {
        const char* season;
        Slots slots;
        double burntLog, fire, logTaken, pump, flower;
        bool burning;
    };
    // The handle and the top of the pump share one column, since both are hidden in winter. The
    // flower needs autumn and an unset autumnFlowerTaken. Taken charcoal is drawn in addition to
    // the burnt log, so the last row expects both at 1.
    const Case cases[] = {
        {"aut", {}, 0, 0, 0, 1, 1, false},
        {"aut", {{slot::autumnFlowerTaken, true}}, 0, 0, 0, 1, 0, false},
        {"sum", {}, 0, 0, 0, 1, 0, false},
        {"win", kBurning, 1, 1, 0, 0, 0, true},  // a fire lit in autumn burns on through the winter
        {"spr", kBurnt, 1, 0, 0, 1, 0, false},
        {"sum", {{slot::firepitBurnt, true}, {slot::charcoalTaken, true}}, 1, 0, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        enterPit(c.season, c.slots);
        stepMs(450);  // the flames rise over 400 ms
        // The pointer difference is the row's index in the table, which tells apart rows of the
        // same season in a failure message.
        const std::string what = std::string(c.season) + " case " + std::to_string(&c - cases);
        EXPECT_EQ(alphaOf("firepit_burntlog"), c.burntLog) << what;
        EXPECT_EQ(alphaOf("firepit_fire"), c.fire) << what;
        EXPECT_EQ(alphaOf("firepit_logtaken"), c.logTaken) << what;
        EXPECT_EQ(alphaOf("firepit_pumphandle"), c.pump) << what;
        EXPECT_EQ(alphaOf("firepit_pumptop"), c.pump) << what;
        EXPECT_EQ(alphaOf("firepit_flower"), c.flower) << what;
        EXPECT_EQ(smoking(), c.burning) << what;
        EXPECT_EQ(loopPlaying(), c.burning) << what;
        // The fire sprite exists in an unlit pit too, stopped and squashed to a tenth of its
        // height, which is where the flames start to rise from when it is lit.
        auto* fire = dynamic_cast<eng::Sprite*>(obj("firepit_fire"));
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->isPlaying(), c.burning) << what;
        EXPECT_EQ(fire->yScale, c.burning ? 1 : 0.1) << what;
    }
}

TEST_F(FirePitTest, TheLogsAnswerEachSeasonStateAndItem) {
    struct Case {
        const char* season;
        Slots slots;
        int held;
        int message;  // -1: a stock refusal
    };
    // The season is judged before the pit's past: in winter the flints get row 97 whether the logs
    // are fresh or burnt. While the fire burns, even the flints are met with a stock refusal.
    const Case cases[] = {
        {"aut", {}, 0, 6},
        {"spr", {}, item::flints, 96},
        {"win", {}, item::flints, 97},
        {"aut", {}, item::rope, -1},
        {"sum", kBurning, 0, 8},
        {"sum", kBurning, item::flints, -1},
        {"win", kBurnt, item::flints, 97},
    };
    give(item::flints);
    give(item::rope);
    for (const Case& c : cases) {
        enterPit(c.season, c.slots);
        select(c.held);
        tapAt(480, 440);
        const std::string what = std::string(c.season) + " case " + std::to_string(&c - cases);
        if (c.message < 0)
            EXPECT_TRUE(isStock(banner())) << what << ": " << banner();
        else
            EXPECT_EQ(banner(), row(c.message)) << what;
        clearBanner();
        // No row may change the pit, so the slot must still say what the row put in. Of the slot
        // lists used here, kBurning is the one that sets it.
        EXPECT_EQ(slotTrue(slot::firepitBurning), c.slots == kBurning) << what;
        EXPECT_FALSE(slotTrue(slot::charcoalTaken)) << what;
    }
    // Checked once after the table: none of the refusals, including those given to the flints
    // themselves, may strike them.
    EXPECT_EQ(plays("sfx_flints"), 0);
}

TEST_F(FirePitTest, TheFlintsLightThePitInSummerAndAutumnAndStay) {
    for (const char* season : {"sum", "aut"}) {
        setSeason(season);
        // Hint n is kept at index n - 1. The first season's lighting closes the hint, so it is
        // opened again by hand for the second; otherwise the check below would pass without the
        // tap doing anything.
        qzs().removedHints[hint::lightFirePit - 1] = 1;
        // Given only when missing, because the flints survive the first season and a second set
        // would break the count of 1 below.
        if (!has(item::flints)) give(item::flints);
        enterPit(season, kBurnt);  // a doused pit lights again
        const int flints = plays("sfx_flints"), fires = plays("sfx_fire");
        select(item::flints);
        tapAt(480, 440);
        EXPECT_EQ(hintOpen(hint::lightFirePit), 0) << season;
        EXPECT_EQ(plays("sfx_flints"), flints + 1) << season;
        EXPECT_EQ(plays("sfx_fire"), fires + 1) << season;
        EXPECT_TRUE(loopPlaying()) << season;
        EXPECT_TRUE(smoking()) << season;
        EXPECT_EQ(savedSlot(slot::firepitBurning), "true") << season;
        EXPECT_EQ(savedSlot(slot::firepitBurnt), "true") << season;
        EXPECT_EQ(banner(), "") << season;
        // Lighting puts the flints out of the hand but not out of the satchel: nothing is
        // selected, yet one is still owned.
        EXPECT_EQ(sh->state.currentInv, "") << season;
        EXPECT_EQ(count(item::flints), 1) << season;
        EXPECT_EQ(sh->state.busy, 0) << season;
        stepMs(450);
        EXPECT_EQ(alphaOf("firepit_fire"), 1) << season;
        EXPECT_EQ(obj("firepit_fire")->yScale, 1) << season;
    }
}

TEST_F(FirePitTest, TheCharcoalIsTakenOnceAndTheFlintsGoOnlyIfTheAltarBurns) {
    // Stage 0 means the flints are still needed to light the altar, so they stay. At stage 1 it
    // already burns, the charcoal was their last purpose, and they go together with it.
    for (double altar : {0.0, 1.0}) {
        qzs().gameData[slot::altarFireStage] = altar;
        qzs().removedHints[hint::takeCharcoal - 1] = 1;
        if (!has(item::flints)) give(item::flints);
        // The logs are burnt but no longer burning, and nothing is held; in that state a tap takes
        // the charcoal.
        enterPit("sum", kBurnt);
        tapAt(480, 440);
        EXPECT_EQ(hintOpen(hint::takeCharcoal), 0);
        EXPECT_EQ(alphaOf("firepit_logtaken"), 1);
        EXPECT_EQ(banner(), row(9));
        EXPECT_EQ(savedSlot(slot::charcoalTaken), "true");
        EXPECT_EQ(count(item::charcoal), 1);
        EXPECT_EQ(has(item::flints), altar == 0) << altar;
        clearBanner();

        // From now on neither the logs nor the pump react.
        const int raises = plays("sfx_raisepumphandle"), takes = plays("sfx_takeitem");
        tapAt(480, 440);
        tapAt(820, 140);
        EXPECT_EQ(banner(), "");
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(plays("sfx_raisepumphandle"), raises);
        EXPECT_EQ(plays("sfx_takeitem"), takes);
        EXPECT_EQ(count(item::charcoal), 1);
        settle();
        // The charcoal is removed so that the second pass can again expect exactly one. The slot
        // needs no such care, because enterPit() clears it.
        hud().satchel().removeItem(qzs().invname(item::charcoal));
        settle();
    }
}

TEST_F(FirePitTest, ThePumpIsDryInSummerAndAutumnAndGoneInWinter) {
    for (const char* season : {"sum", "aut"}) {
        enterPit(season, kBurning);
        const int lowers = plays("sfx_lowerpumphandle");
        tapAt(820, 140);
        EXPECT_EQ(sh->state.busy, 1);
        // The count runs on over both seasons, and the comparison adds 1 in autumn: one raise is
        // expected after summer, two after autumn.
        EXPECT_EQ(plays("sfx_raisepumphandle"), 1 + (std::string(season) == "aut"));
        // With the tap's two frames this stops two frames short of 1000 ms, when the handle is
        // almost fully up and nothing has been said. The six frames after the angle check carry
        // the time past that mark, where the message appears and the handle starts down.
        stepMs(1000 - 4 * eng::Engine::kFrameMs);  // the tap itself takes two frames
        EXPECT_NEAR(rotationOf("firepit_pumphandle"), -60, 0.5);
        EXPECT_EQ(banner(), "");
        stepMs(6 * eng::Engine::kFrameMs);
        EXPECT_EQ(banner(), row(10));
        EXPECT_EQ(plays("sfx_lowerpumphandle"), lowers + 1);
        // Raising and lowering take about 1000 ms each, so roughly one second of the hold is left
        // here.
        const double rest = heldMs();
        EXPECT_NEAR(rest, 1000 - 2 * eng::Engine::kFrameMs, 2 * eng::Engine::kFrameMs) << season;
        EXPECT_EQ(rotationOf("firepit_pumphandle"), 0);
        // A dry pump must leave the fire as it was; the dousing belongs to spring alone.
        EXPECT_TRUE(slotTrue(slot::firepitBurning));
        EXPECT_TRUE(smoking());
        clearBanner();
    }
    // The pump is hidden in winter and must not react to a tap where it stands in the other
    // seasons, even over a burning fire.
    enterPit("win", kBurning);
    const int raises = plays("sfx_raisepumphandle");
    tapAt(820, 140);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(plays("sfx_raisepumphandle"), raises);
    EXPECT_TRUE(smoking());
}

TEST_F(FirePitTest, SpringWaterDousesABurningFireAndOnlyFlowsIntoAnUnlitPit) {
    enterPit("spr", kBurning);
    ASSERT_TRUE(loopPlaying());
    tapAt(820, 140);
    // The hold is counted from the tap, whose own frames have already passed when heldMs() starts
    // counting; the tolerance covers them.
    EXPECT_NEAR(heldMs(), 5600, 2 * eng::Engine::kFrameMs);
    EXPECT_EQ(plays("sfx_fillfirepit"), 1);
    EXPECT_EQ(plays("sfx_dousefire"), 1);
    EXPECT_EQ(hintOpen(hint::douseFirePit), 0);
    // The slot is saved as false and firepitBurnt stays set, so the doused pit can give its
    // charcoal or be lit again.
    EXPECT_EQ(savedSlot(slot::firepitBurning), "false");
    EXPECT_TRUE(slotTrue(slot::firepitBurnt));
    EXPECT_FALSE(smoking());
    EXPECT_FALSE(loopPlaying());
    EXPECT_EQ(alphaOf("firepit_fire"), 0);
    // The smoke of the dousing ends fully transparent and stretched to twice its height, so alpha
    // alone shows that it has run its course.
    EXPECT_EQ(alphaOf("firepit_dousesmoke"), 0);
    EXPECT_EQ(obj("firepit_dousesmoke")->yScale, 2);
    EXPECT_EQ(banner(), "");  // a dousing says nothing

    // The unlit pit only fills and drains again; its hold lasts 5600 ms from the tap.
    const int lowers = plays("sfx_lowerpumphandle");
    tapAt(820, 140);
    // The message is due at 3600 ms. This stops at 3550, with the last slide still showing and the
    // water 14 above its resting 480, and the next 100 ms cross the mark.
    stepMs(3600 - 50);
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(alphaOf("firepit_waterslide4"), 1);
    EXPECT_NEAR(obj("firepit_water")->y, 466, 1);
    stepMs(100);
    EXPECT_EQ(banner(), row(7));
    EXPECT_EQ(plays("sfx_lowerpumphandle"), lowers + 1);
    // 3550 + 100 ms have been stepped since the tap, so 1950 of the 5600 remain.
    EXPECT_NEAR(heldMs(), 5600 - 3650, 2 * eng::Engine::kFrameMs);
    // The water and the pump must be back at their starting values, because the same objects serve
    // the next pumping within this visit.
    EXPECT_EQ(obj("firepit_water")->y, 480);
    EXPECT_EQ(obj("firepit_water")->alpha, 0);
    EXPECT_EQ(rotationOf("firepit_pumphandle"), 0);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(alphaOf("firepit_waterslide" + std::to_string(i)), 0);
    // Still the one dousing from the first half: water running into an unlit pit makes no such
    // sound.
    EXPECT_EQ(plays("sfx_dousefire"), 1);
}

TEST_F(FirePitTest, ThePinkFlowerGrowsOnlyInAutumnUntilItIsPicked) {
    for (const char* season : {"spr", "sum", "win"}) {
        setSeason(season);
        enter("firepit");
        // In these seasons the flower is not drawn, and a tap on its place must not give it away.
        tapAt(60, 234);
        EXPECT_EQ(banner(), "") << season;
        EXPECT_FALSE(has(item::pinkFlower)) << season;
    }
    setSeason("aut");
    enter("firepit");
    give(item::rope);
    select(item::rope);  // whatever is held
    tapAt(60, 234);
    EXPECT_EQ(hintOpen(hint::takePinkFlower), 0);
    EXPECT_EQ(alphaOf("firepit_flower"), 0);
    EXPECT_EQ(banner(), row(141));
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(savedSlot(slot::autumnFlowerTaken), "true");
    EXPECT_EQ(count(item::pinkFlower), 1);
    clearBanner();
    settle();
    // The first repeat falls in the same visit and the second after a rebuild, so both the live
    // object and the saved slot must keep the flower from being picked twice.
    tapAt(60, 234);
    enter("firepit");
    EXPECT_EQ(alphaOf("firepit_flower"), 0);
    tapAt(60, 234);
    // The count covers the whole test, so it also confirms that the taps in the other three
    // seasons took nothing.
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(count(item::pinkFlower), 1);
}

TEST_F(FirePitTest, TheRockyPathDrawsItsWaterBySeasonAndPlug) {
    struct Case {
        const char* season;
        bool plugged;
        bool gush, trough, plugShown, plugExists, loop;
    };
    // An open spout gushes in spring, drips into a filled trough in summer and gives nothing in
    // autumn. Outside winter the plug object exists even when the spout is open, only transparent,
    // so that plugging can reveal it. In winter it is not built, whatever the slot says.
    const Case cases[] = {
        {"spr", false, true, false, false, true, true},   {"spr", true, false, false, true, true, false},
        {"sum", false, false, true, false, true, false},  {"sum", true, false, false, true, true, false},
        {"aut", false, false, false, false, true, false}, {"win", false, false, false, false, false, false},
        {"win", true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        setSeason(c.season);
        // The previous loop is stopped on the way in. Without that, the sound of the open spout in
        // spring would still be heard in the plugged row after it.
        enterFresh("rockypath", {{slot::spoutPlugged, c.plugged}});
        const std::string what = std::string(c.season) + (c.plugged ? " plugged" : " open");
        auto* gush = dynamic_cast<eng::Sprite*>(obj("rockypath_gush"));
        EXPECT_EQ(gush != nullptr, c.gush) << what;
        if (gush) {
            EXPECT_TRUE(gush->isPlaying()) << what;
        }
        EXPECT_EQ(obj("rockypath_troughwater") != nullptr, c.trough) << what;
        EXPECT_EQ(obj("rockypath_drip") != nullptr, c.trough) << what;
        EXPECT_EQ(obj("rockypath_plug") != nullptr, c.plugExists) << what;
        if (c.plugExists) {
            EXPECT_EQ(alphaOf("rockypath_plug"), c.plugShown ? 1 : 0) << what;
        }
        EXPECT_EQ(loopPlaying(), c.loop) << what;
    }
}

TEST_F(FirePitTest, TheTroughAndTheSpoutAnswerBySeasonPlugAndItem) {
    struct Case {
        const char* season;
        bool plugged;
        int held;
        int trough, spout;  // message rows; -1 a stock refusal
    };
    // In winter a bare hand gets the same two answers with or without the plug in place. The held
    // plug is refused by the spout in spring and winter, each with its own row, and a plugged
    // spout answers row 14 even to the rope.
    const Case cases[] = {
        {"spr", false, 0, 16, 16},
        {"sum", false, 0, 20, 17},
        {"aut", false, 0, 20, 17},
        {"win", false, 0, 11, 15},
        {"win", true, 0, 11, 15},
        {"spr", false, item::stonePlug, -1, 19},
        {"win", false, item::stonePlug, -1, 18},
        {"sum", false, item::rope, -1, -1},
        {"sum", true, item::rope, -1, 14},
        {"spr", true, 0, 0, 14},  // 0: the trough opens its close-up
    };
    give(item::rope);
    for (const Case& c : cases) {
        setSeason(c.season);
        // Each spot gets its own fresh entry, so the answer of the trough, or the close-up it
        // opens, cannot affect the tap on the spout.
        for (auto [x, y, expect] : {std::tuple{320.0, 440.0, c.trough}, std::tuple{250.0, 120.0, c.spout}}) {
            // A row with a plugged spout takes the plug away, so it is handed back before the next
            // entry whenever it is missing.
            if (!has(item::stonePlug)) give(item::stonePlug);
            enterFresh("rockypath", {{slot::spoutPlugged, c.plugged}});
            select(c.held);
            tapAt(x, y);
            const std::string what = std::string(c.season) + " case " + std::to_string(&c - cases) + " at " +
                                     std::to_string(static_cast<int>(x));
            if (expect == 0) {
                EXPECT_EQ(effectUnderWay(), "fade") << what;
                settle();
                EXPECT_EQ(sh->scenarch.currentName(), "closeup_trough") << what;
                // The close-up has replaced the path, so the banner and slot checks below do not
                // apply to this tap.
                continue;
            }
            if (expect < 0)
                EXPECT_TRUE(isStock(banner())) << what << ": " << banner();
            else
                EXPECT_EQ(banner(), row(expect)) << what;
            clearBanner();
            EXPECT_EQ(slotTrue(slot::spoutPlugged), c.plugged) << what;
            // A plugged spout used the plug: a build finds none held.
            EXPECT_EQ(has(item::stonePlug), !c.plugged) << what;
        }
    }
    // No row is a valid plugging, although the plug is held in two of them; summer and autumn have
    // tests of their own below.
    EXPECT_EQ(plays("sfx_plugspout"), 0);
}

TEST_F(FirePitTest, PluggingInSummerStopsTheDripAndDrainsTheTrough) {
    setSeason("sum");
    give(item::stonePlug);
    enter("rockypath");
    stepMs(6700);  // the longest drip cycle
    // Counted after a full drip cycle and before the plugging, so the check at the end compares
    // with a drip that was really running.
    const int drips = plays("sfx_drip");
    EXPECT_GE(drips, 1);
    select(item::stonePlug);
    tapAt(250, 120);
    EXPECT_EQ(hintOpen(hint::plugSpout), 0);
    EXPECT_EQ(plays("sfx_plugspout"), 1);
    EXPECT_FALSE(has(item::stonePlug));
    EXPECT_EQ(alphaOf("rockypath_plug"), 1);
    EXPECT_EQ(savedSlot(slot::spoutPlugged), "true");
    EXPECT_EQ(alphaOf("rockypath_drip"), 0);
    EXPECT_EQ(alphaOf("rockypath_dripring"), 0);
    // Draining the trough holds the input for 3000 ms, and the water's level is read once that is
    // over.
    EXPECT_NEAR(heldMs(), 3000, 2 * eng::Engine::kFrameMs);
    EXPECT_EQ(obj("rockypath_troughwater")->y, 500);
    // Longer than two of the longest cycles, 2 * 6700 = 13400 ms, so a drip timer left running
    // would be heard.
    stepMs(14000);
    EXPECT_EQ(plays("sfx_drip"), drips);
    EXPECT_EQ(alphaOf("rockypath_drip"), 0);
}

TEST_F(FirePitTest, PluggingInAutumnNeedsNoDrain) {
    setSeason("aut");
    give(item::stonePlug);
    enter("rockypath");
    select(item::stonePlug);
    tapAt(250, 120);
    // In autumn the trough holds no water, so there is nothing to drain and the player is free at
    // once.
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(savedSlot(slot::spoutPlugged), "true");
    EXPECT_EQ(alphaOf("rockypath_plug"), 1);
    EXPECT_FALSE(has(item::stonePlug));
    // The second tap, now with an empty hand, shows that the spout counts as plugged within the
    // same visit, without a rebuild.
    tapAt(250, 120);
    EXPECT_EQ(banner(), row(14));
}

}  // namespace
