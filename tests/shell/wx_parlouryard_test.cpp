// The parlour, the yard by the shed and the back yard on a started shell, tapped through the
// real hit test: exits and their gates, map cells, the pictures each state draws, the fireplace
// from the log to the ashes, the globe's opening and the back yard's lightning strike.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/shell/wx_scene_fixture.h"

namespace {

namespace slot = wx::slot;
namespace item = wx::item;

// Taps through the parlour and the two yards and compares scenes, banners, pictures, saved slots,
// items and sounds with what each state should give. Two table tests set slots before entry and
// check exits and pictures on their own. The longer tests follow one chain of events: the
// fireplace from empty to ashes, the globe's opening and the lightning strike. In those, time is
// part of what is tested, as the rooms hold busy while an animation runs, so a wait moved or
// shortened changes what the checks after it mean.
class WxParlourYard : public wxtest::WxSceneTest {
protected:
    void SetUp() override {
        WxSceneTest::SetUp();
        // These are sounds whose plays the tests below count by name.
        knowSounds({"sfx_placelog", "sfx_match", "sfx_douse", "sfx_boxburn", "sfx_drawer", "sfx_bigshow",
                    "sfx_lightning1a"});
    }
};

TEST_F(WxParlourYard, ExitsLeadWhereTheHousePlanSaysWhileTheirGatesHold) {
    struct Case {
        const char* room;
        std::vector<int> slots;
        double x, y;
        const char* target;  // "" : the tap leaves nothing
        const char* effect;
    };
    // An empty target expects both no effect and the same room afterwards. The globe's spot closes
    // once the sealed box is taken, the mantel's once the falcons are solved and the fuse is
    // taken. The last backyard row sets lightningShowSeen together with rodInStump: with the rod
    // alone the entry would start the strike, and its hold on busy would keep the tap from
    // leaving.
    const Case cases[] = {
        {"parlour", {}, 60, 200, "foyer", "slideLeft"},
        {"parlour", {}, 652, 166, "kitchen", "fade"},
        {"parlour", {}, 184, 400, "closeup_globe", "fade"},
        {"parlour", {slot::globeSolved, slot::globeOpened, slot::sealedBoxTaken}, 184, 400, "", ""},
        {"parlour", {}, 400, 70, "closeup_falcons", "fade"},
        // Solved but the fuse still lies in the compartment: the mantel still leads there.
        {"parlour", {slot::thirdFalconPlaced, slot::falconsSolved}, 400, 70, "closeup_falcons", "fade"},
        {"parlour", {slot::falconsSolved, slot::fuseTaken}, 400, 70, "", ""},
        {"parlour", {}, 764, 442, "closeup_chess", "fade"},
        {"parlour", {}, 396, 360, "", ""},
        {"parlour", {slot::logInFireplace, slot::boxBurnt, slot::logBurnt}, 396, 360, "closeup_ashes", "fade"},
        {"outsideshed", {}, 612, 190, "closeup_ear", "fade"},
        {"outsideshed", {}, 480, 600, "backyard", "fade"},
        {"outsideshed", {}, 460, 300, "", ""},
        {"outsideshed", {slot::shedDoorOpen}, 460, 300, "insideshed", "fade"},
        {"backyard", {}, 275, 320, "outsideshed", "fade"},
        {"backyard", {}, 730, 400, "stump", "fade"},
        {"backyard", {}, 480, 600, "kitchen", "fade"},
        {"backyard", {slot::rodInStump, slot::lightningShowSeen}, 480, 600, "kitchen", "fade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        resetSlots();
        enterTrue(c.room, c.slots);
        // With nothing held, a tap cannot turn into the use of an item left selected by an earlier
        // row.
        select(0);
        tapAt(c.x, c.y);
        // The effect has to be read before settle(), which lets the change run to its end; the
        // name is compared once the new room stands.
        EXPECT_EQ(effectUnderWay(), c.effect);
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), *c.target ? c.target : c.room);
    }
}

TEST_F(WxParlourYard, EachRoomRecordsItsCellAsTheCurrentOne) {
    const std::pair<const char*, int> cases[] = {{"parlour", 10}, {"outsideshed", 29}, {"backyard", 23}};
    for (const auto& [room, cell] : cases) {
        SCOPED_TRACE(room);
        enter(room);
        const auto& cells = wxs().unlockedMapLocations;
        // Asks just for presence in the list of unlocked cells; which of them is current is kept
        // in a user setting and checked separately.
        EXPECT_NE(std::find(cells.begin(), cells.end(), cell), cells.end());
        EXPECT_EQ(sh->state.userSettings[shell::slot::wxCurrentMapLocation].numberOr(0), cell);
    }
}

TEST_F(WxParlourYard, ParlourDrawsEachStateFromItsSlots) {
    struct Case {
        const char* state;
        std::vector<int> slots;
        std::vector<const char*> shown;  // every other picture of the list below is at alpha 0
    };
    // The list names all the pictures under test, so a case states the whole look of the room:
    // what it does not list must be at alpha 0. Both smokes are in no case, because a build must
    // not show them.
    const std::vector<std::string> pictures = {
        "parlour_log",        "parlour_fire",        "parlour_falcon",       "parlour_chesspiece",
        "parlour_globe_empty", "parlour_sealedbox",  "parlour_globe_top",    "parlour_burntlog",
        "parlour_weight",     "parlour_dousesmoke",  "parlour_boxsmoke"};
    // Pictures add up or replace each other. The log stays under the fire and under the burnt log,
    // and the weight shows from the moment the box is burnt, even with the fire still going. The
    // globe's top gives way to the sealed box when opened, and the box to the empty globe when
    // taken. The opened cases set globeOpened as well as globeSolved, since solved alone would
    // start the opening.
    const Case cases[] = {
        {"reset", {}, {"parlour_globe_top"}},
        {"laid", {slot::logInFireplace}, {"parlour_log", "parlour_globe_top"}},
        {"burning", {slot::logInFireplace, slot::fireBurning}, {"parlour_log", "parlour_fire", "parlour_globe_top"}},
        {"box burning",
         {slot::logInFireplace, slot::fireBurning, slot::boxBurnt},
         {"parlour_log", "parlour_fire", "parlour_weight", "parlour_globe_top"}},
        {"ashes",
         {slot::logInFireplace, slot::boxBurnt, slot::logBurnt},
         {"parlour_log", "parlour_burntlog", "parlour_weight", "parlour_globe_top"}},
        {"ashes, weight taken",
         {slot::logInFireplace, slot::boxBurnt, slot::logBurnt, slot::weightTaken},
         {"parlour_log", "parlour_burntlog", "parlour_globe_top"}},
        {"falcon and chess piece back",
         {slot::thirdFalconPlaced, slot::chessPieceReplaced},
         {"parlour_falcon", "parlour_chesspiece", "parlour_globe_top"}},
        {"globe opened", {slot::globeSolved, slot::globeOpened}, {"parlour_sealedbox"}},
        {"globe emptied", {slot::globeSolved, slot::globeOpened, slot::sealedBoxTaken}, {"parlour_globe_empty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        resetSlots();
        eng::Group* room = enterTrue("parlour", c.slots);
        // None of these states has an animation waiting, so the entry must leave busy at 0.
        EXPECT_EQ(sh->state.busy, 0);
        for (const std::string& p : pictures) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), p) != c.shown.end();
            EXPECT_EQ(alphaOf(p), shown ? 1 : 0) << p;
        }
        // Alpha alone would not show whether the hidden fire is still running its frames, so its
        // playing state is compared with the slot too.
        auto* fire = dynamic_cast<eng::Sprite*>(room->find("parlour_fire"));
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->isPlaying(), wxs().gameData[slot::fireBurning].isTrue());
        // The opening lifts the box from y 390 to 318, 72 units. A room built after it must put
        // both the box and the empty globe at the raised place, even while one of them is hidden.
        const double boxY = wxs().gameData[slot::globeOpened].isTrue() ? 318 : 390;
        EXPECT_EQ(room->find("parlour_sealedbox")->y, boxY);
        EXPECT_EQ(room->find("parlour_globe_empty")->y, boxY);
    }
}

TEST_F(WxParlourYard, FireplaceFromTheLogToTheAshes) {
    for (int it : {item::woodLog, item::matches, item::sealedWoodenBox, item::goldfishBowl, item::bowlOfWater,
                   item::skeletonKey})
        give(it);
    enter("parlour");
    const double fx = 396, fy = 360;

    // Empty.
    select(0);
    // With no log laid the empty hand gets a row of its own and the matches a stock answer; the
    // log alone changes the state.
    tapAt(fx, fy);
    EXPECT_EQ(banner(), row(57));
    select(item::matches);
    tapAt(fx, fy);
    EXPECT_TRUE(isStock(banner())) << banner();
    select(item::woodLog);
    tapAt(fx, fy);
    EXPECT_EQ(banner(), row(56));
    EXPECT_EQ(savedSlot(slot::logInFireplace), "true");
    EXPECT_FALSE(has(item::woodLog));
    EXPECT_EQ(plays("sfx_placelog"), 1);
    EXPECT_EQ(hintOpen(wx::hint::layLog), 0);
    EXPECT_EQ(alphaOf("parlour_log"), 1);
    settle();

    // Laid: the box is no use on a cold log.
    select(0);
    tapAt(fx, fy);
    EXPECT_EQ(banner(), row(59));
    select(item::sealedWoodenBox);
    tapAt(fx, fy);
    EXPECT_TRUE(isStock(banner())) << banner();
    EXPECT_TRUE(has(item::sealedWoodenBox));
    select(item::matches);
    tapAt(fx, fy);
    EXPECT_EQ(banner(), row(58));
    EXPECT_EQ(savedSlot(slot::fireBurning), "true");
    // Lighting does not use the matches up. They have to survive here because the early douse
    // below puts the fire out and the log is lit once more.
    EXPECT_TRUE(has(item::matches));
    EXPECT_EQ(plays("sfx_match"), 1);
    EXPECT_EQ(hintOpen(wx::hint::lightLog), 0);
    EXPECT_EQ(alphaOf("parlour_fire"), 1);
    settle();

    // Burning: the fire's own answers.
    const std::pair<int, int> answers[] = {
        {0, 89}, {item::goldfishBowl, 91}, {item::matches, 92}, {item::skeletonKey, 87}};
    // Each pair holds the item in hand, 0 for none, and the row expected. None of these taps may
    // change the fire, so the next pair meets the same state.
    for (const auto& [it, r] : answers) {
        SCOPED_TRACE(it);
        select(it);
        tapAt(fx, fy);
        EXPECT_EQ(banner(), row(r));
        settle();
    }
    EXPECT_TRUE(has(item::goldfishBowl));

    // Early douse: the bowl empties in its place and the log can be lit again without the
    // hint being written again.
    const int bowlPlace = placeOf(item::bowlOfWater);
    select(item::bowlOfWater);
    tapAt(fx, fy);
    EXPECT_EQ(banner(), row(60));
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(savedSlot(slot::fireBurning), "false");
    // The empty bowl must stand at the index the full one had, not at the end of the satchel.
    EXPECT_EQ(placeOf(item::emptyBowl), bowlPlace);
    EXPECT_FALSE(has(item::bowlOfWater));
    EXPECT_EQ(plays("sfx_douse"), 1);
    EXPECT_EQ(alphaOf("parlour_fire"), 0);
    EXPECT_GT(alphaOf("parlour_dousesmoke"), 0.9);  // fading from 1
    // Busy is still held after 900 ms and free after 1100 ms, which brackets the smoke's fade of
    // about one second.
    stepMs(900);
    EXPECT_GT(sh->state.busy, 0);
    stepMs(200);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("parlour_dousesmoke"), 0);

    const std::string hintsFile = shell::Files::removedHintsFile("wx");
    // The file is overwritten with a marker, so that any write of the hints would replace it.
    // Finding the marker after the log is lit again shows that the hint, already closed, was not
    // saved a second time.
    engine->documents().replace(hintsFile, "untouched");
    select(item::matches);
    tapAt(fx, fy);
    EXPECT_EQ(banner(), row(58));
    EXPECT_EQ(engine->documents().readText(hintsFile).value_or(""), "untouched");
    settle();

    // The box burns and leaves the weight.
    select(item::sealedWoodenBox);
    tapAt(fx, fy);
    EXPECT_EQ(banner(), row(88));
    EXPECT_EQ(savedSlot(slot::boxBurnt), "true");
    EXPECT_FALSE(has(item::sealedWoodenBox));
    EXPECT_EQ(plays("sfx_boxburn"), 1);
    EXPECT_EQ(hintOpen(wx::hint::burnBox), 0);
    // The weight is there at once at full alpha while the smoke over it still fades. The waits
    // below bracket that fade at about two seconds, between 1900 and 2100 ms.
    EXPECT_EQ(alphaOf("parlour_weight"), 1);
    EXPECT_GT(alphaOf("parlour_boxsmoke"), 0.9);
    stepMs(1900);
    EXPECT_GT(sh->state.busy, 0);
    stepMs(200);
    EXPECT_EQ(sh->state.busy, 0);

    // The burnt box changes the empty hand's answer from row 89 to row 90, while the goldfish bowl
    // still gets row 91.
    select(0);
    tapAt(fx, fy);
    EXPECT_EQ(banner(), row(90));
    select(item::goldfishBowl);
    tapAt(fx, fy);
    EXPECT_EQ(banner(), row(91));

    // Final douse: the bowl of water and the matches are spent.
    hud().satchel().replaceItem(wxs().invname(item::emptyBowl), wxs().invname(item::bowlOfWater));
    settle();
    // The item and the row are those of the early douse. What differs is that the box has burnt:
    // the douse now also sets logBurnt, closes its hint and shows the burnt log, so the fire
    // cannot be lit again.
    select(item::bowlOfWater);
    tapAt(fx, fy);
    EXPECT_EQ(banner(), row(60));
    EXPECT_EQ(savedSlot(slot::fireBurning), "false");
    EXPECT_EQ(savedSlot(slot::logBurnt), "true");
    EXPECT_FALSE(has(item::bowlOfWater));
    EXPECT_FALSE(has(item::matches));
    EXPECT_TRUE(has(item::goldfishBowl));
    EXPECT_EQ(hintOpen(wx::hint::douseFire), 0);
    EXPECT_EQ(alphaOf("parlour_burntlog"), 1);
    EXPECT_EQ(alphaOf("parlour_fire"), 0);
    settle();

    // Ashes: whatever is held, the fireplace opens the ashes.
    select(item::goldfishBowl);
    tapAt(fx, fy);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_ashes");
    // The room is entered anew, so these pictures come from the slots and not from what the douse
    // left on the screen.
    enter("parlour");
    EXPECT_EQ(alphaOf("parlour_burntlog"), 1);
    EXPECT_EQ(alphaOf("parlour_weight"), 1);
}

TEST_F(WxParlourYard, GlobeOpensOnceHoldingBusyThenOffersTheBox) {
    enterTrue("parlour", {slot::globeSolved}, false);
    // Saved while the opening is still under way, so that leaving the program in the middle does
    // not bring it back on the next visit.
    EXPECT_EQ(savedSlot(slot::globeOpened), "true");
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(alphaOf("parlour_sealedbox"), 1);
    // The drawer sound has to fall between 1080 and 1230 ms after the entry; the check for 0 plays
    // catches one that comes too early.
    stepMs(1080);
    EXPECT_EQ(plays("sfx_drawer"), 0);
    stepMs(150);
    EXPECT_EQ(plays("sfx_drawer"), 1);
    eng::Group* room = sh->scenarch.currentScene();
    // About 2730 ms in, the top has turned all the way, but busy is held for some 300 ms longer.
    // That gap is where the attempt to leave is made.
    stepMs(1500);
    EXPECT_EQ(room->find("parlour_globe_top")->rotation, -180);
    select(0);
    tapAt(60, 200);  // leaving during the opening is impossible
    stepMs(300);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(sh->scenarch.currentName(), "parlour");
    stepMs(200);
    EXPECT_EQ(sh->state.busy, 0);
    // The box ends at the height that a later build gives it directly, so the picture does not
    // jump between visits.
    EXPECT_EQ(room->find("parlour_sealedbox")->y, 318);
    EXPECT_EQ(banner(), row(114));

    // The globe spot is closed now: the tap falls through to the box.
    tapAt(194, 318);
    // Still in the parlour: the tap took the box and did not open the globe's close-up.
    EXPECT_EQ(sh->scenarch.currentName(), "parlour");
    EXPECT_TRUE(has(item::sealedWoodenBox));
    EXPECT_EQ(banner(), row(86));
    EXPECT_EQ(savedSlot(slot::sealedBoxTaken), "true");
    EXPECT_EQ(hintOpen(wx::hint::takeSealedBox), 0);
    EXPECT_EQ(alphaOf("parlour_sealedbox"), 0);
    EXPECT_EQ(alphaOf("parlour_globe_empty"), 1);
    settle();
    // The box is gone, so a further tap must not pick it up again.
    tapAt(194, 318);
    EXPECT_EQ(plays("sfx_takeitem"), 1);

    // No second opening.
    const int drawer = plays("sfx_drawer");
    enter("parlour", {}, false);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("parlour_globe_top"), 0);
    EXPECT_EQ(alphaOf("parlour_globe_empty"), 1);
    // 4000 ms is longer than the whole opening of about 3.2 seconds, so a second one would have
    // played its sound by now.
    stepMs(4000);
    EXPECT_EQ(plays("sfx_drawer"), drawer);
}

TEST_F(WxParlourYard, WoodpileGivesOneLogAndTheShedDoorTakesNoItem) {
    for (int it : {item::goldenKey, item::silverKey, item::ironKey, item::rustyKey, item::tuningFork}) give(it);
    enter("outsideshed");
    select(0);
    tapAt(838, 390);
    EXPECT_EQ(banner(), row(21));
    EXPECT_TRUE(has(item::woodLog));
    EXPECT_EQ(savedSlot(slot::logTaken), "true");
    EXPECT_EQ(hintOpen(wx::hint::takeLog), 0);
    EXPECT_EQ(alphaOf("outsideshed_log"), 0);
    settle();
    // The pile gives one log. The second tap must leave the pick-up count at 1, and the fresh
    // entry below must build the room without the log.
    tapAt(838, 390);
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    enter("outsideshed");
    EXPECT_EQ(alphaOf("outsideshed_log"), 0);

    select(0);
    tapAt(460, 300);
    EXPECT_EQ(banner(), row(14));
    EXPECT_EQ(plays("sfx_locked"), 1);
    // Every house key in the list is refused with the same row and exactly one locked sound,
    // counted from just before its own tap.
    for (int key : wx::kHouseKeys) {
        SCOPED_TRACE(key);
        const int locked = plays("sfx_locked");
        select(key);
        tapAt(460, 300);
        EXPECT_EQ(banner(), row(wx::msg::wrongKey));
        EXPECT_EQ(plays("sfx_locked"), locked + 1);
    }
    // The tuning fork is no key: it gets a stock answer without the locked sound and is kept. The
    // door still being at alpha 0 at the end covers all the attempts together.
    const int locked = plays("sfx_locked");
    select(item::tuningFork);
    tapAt(460, 300);
    EXPECT_TRUE(isStock(banner())) << banner();
    EXPECT_EQ(plays("sfx_locked"), locked);
    EXPECT_TRUE(has(item::tuningFork));
    EXPECT_EQ(sh->scenarch.currentName(), "outsideshed");
    EXPECT_EQ(alphaOf("outsideshed_door"), 0);
}

TEST_F(WxParlourYard, BackYardFlickersUntilTheRodStandsThenIsStruckOnce) {
    // Dark: the loop runs on every visit and ends when the room is left.
    enter("backyard");
    stepMs(12000);
    const int thunder = plays("sfx_lightning1a");
    // At least two plays show that the flicker repeats. The same span after leaving allows one
    // more, for a cycle that had already begun; a loop left running would add two or more.
    EXPECT_GE(thunder, 2);
    tapAt(480, 600);
    settle();
    stepMs(12000);
    EXPECT_LE(plays("sfx_lightning1a"), thunder + 1);

    // Strike pending: seen before it plays, busy held until the flash has faded.
    eng::Group* room = enterTrue("backyard", {slot::rodInStump}, false);
    // The show counts as seen before it plays, so a program ended in the middle of it does not
    // strike again at the next visit.
    EXPECT_EQ(savedSlot(slot::lightningShowSeen), "true");
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(alphaOf("backyard_rod"), 1);
    // Brackets the start of the show's sound between 900 and 1050 ms after the entry.
    stepMs(900);
    EXPECT_EQ(plays("sfx_bigshow"), 0);
    stepMs(150);
    EXPECT_EQ(plays("sfx_bigshow"), 1);

    // Watch the bolts blink until the strike, each at its own rate.
    const char* bolts[] = {"backyard_bolt1", "backyard_bolt2", "backyard_bolt3", "backyard_bolt4"};
    // A flip is any change of a bolt's alpha from one frame to the next. The bolts start dark, so
    // last begins at 0 and the first lighting counts as one flip.
    int flips[4] = {0, 0, 0, 0};
    double last[4] = {0, 0, 0, 0};
    // The flash is created at the moment of the strike, so finding it by name ends the watch
    // exactly when the blinking should stop.
    while (!room->find("backyard_flash")) {
        engine->step();
        for (int i = 0; i < 4; ++i) {
            const double a = room->find(bolts[i])->alpha;
            if (a != last[i]) ++flips[i], last[i] = a;
        }
        // Stops the test well past the 21 flips expected of the first bolt, should the strike not
        // come.
        ASSERT_LT(flips[0], 100);
    }
    // About 4200 ms of blinking: 21, 16, 14 and 12 flips.
    EXPECT_NEAR(flips[0], 21, 1);
    // Counts like these come from a fixed interval for each bolt: 4200 / 200 = 21, 4200 / 300 = 14
    // and 4200 / 350 = 12, while 16 whole flips fit about 250 ms (16.8). The tolerance of 1 allows
    // for a flip falling on either side of the strike.
    EXPECT_NEAR(flips[1], 16, 1);
    EXPECT_NEAR(flips[2], 14, 1);
    EXPECT_NEAR(flips[3], 12, 1);
    EXPECT_EQ(alphaOf("backyard_rod"), 0);
    EXPECT_EQ(alphaOf("backyard_rod_white"), 0);
    EXPECT_EQ(alphaOf("backyard_sparkles"), 1);
    EXPECT_EQ(alphaOf("backyard_flash"), 1);
    eng::DisplayObject* flash = room->find("backyard_flash");
    // Children later in the group are drawn over earlier ones, so the last index puts the flash on
    // top.
    EXPECT_EQ(room->indexOf(flash), room->numChildren() - 1);  // over every spot too

    // No bolt blinks again; nothing leaves until the flash has faded.
    select(0);
    // This point leads to the kitchen when the yard is free, so staying in the yard shows that
    // busy refused the tap. The frames after it would also catch a blink timer left running past
    // the strike.
    tapAt(480, 600);
    for (int f = 0; f < 55; ++f) {
        engine->step();
        for (const char* b : bolts) ASSERT_EQ(room->find(b)->alpha, 0) << b << " at frame " << f;
    }
    EXPECT_EQ(sh->scenarch.currentName(), "backyard");
    EXPECT_EQ(sh->state.busy, 1);
    stepMs(150);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(flash->alpha, 0);
    stepMs(1500);
    EXPECT_EQ(alphaOf("backyard_sparkles"), 1);  // they fade 2000 ms after the flash
    // Busy was released with the flash, so the sparkles fade while the player can already act
    // again.
    stepMs(2600);
    EXPECT_EQ(alphaOf("backyard_sparkles"), 0);

    // Quiet: neither show nor lightning.
    const int thunderBefore = plays("sfx_lightning1a");
    // Both the rod and the seen slot are set now, so neither branch may start. 12000 ms gave at
    // least two thunders in the dark yard, which makes an unchanged count a real sign of quiet.
    enter("backyard", {}, false);
    EXPECT_EQ(sh->state.busy, 0);
    stepMs(12000);
    EXPECT_EQ(plays("sfx_lightning1a"), thunderBefore);
    EXPECT_EQ(plays("sfx_bigshow"), 1);
    EXPECT_EQ(alphaOf("backyard_rod"), 0);
}

}  // namespace
