// The upper floor of game one on a started shell: the hall and the four rooms off it, entered
// from fixture states and tapped through the real hit test. Exits with their targets, effect,
// gates and sounds; map cells; the hall doors, the attic lock, the piggy bank, the fish bowl,
// the bathroom bolt and panel, and the attic's lightning.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/shell/wx_scene_fixture.h"

namespace {

using Slots = std::vector<std::pair<int, shell::Value>>;

// Tests enter rooms with enterAtReset, which starts from the reset slots plus the ones listed, so
// a room's state is complete in the call. Items given beforehand stay in the satchel across such
// entries.
class WxUpper : public wxtest::WxSceneTest {
protected:
    void SetUp() override {
        WxSceneTest::SetUp();
        knowSounds({"sfx_halldoor", "sfx_stairs2", "sfx_piggycoin", "sfx_piggybankbreak", "sfx_wrench",
                    "sfx_bolt_turn", "sfx_panelopen", "sfx_ominous", "sfx_lightning1a"});
    }
};

TEST_F(WxUpper, ExitsLeadWhereThePlanSaysWithAFadeAndTheirGates) {
    using namespace wx::slot;
    struct Case {
        const char* room;
        Slots slots;
        double x, y;
        const char* target;  // "" : the tap stays in the room
        const char* sound;   // played before the change, "" for none
    };
    // Many spots appear twice with different slots, to show the gate both open and shut. The piggy
    // bank at (898, 270) leads to its close-up while the token is there and nowhere once it is
    // taken. Others differ in height: with the panel open, y 300 enters the passage, but y 520 in
    // the same column already belongs to the back strip.
    const Case cases[] = {
        {"upstairshall", {{masterBedroomDoorOpen, true}}, 844, 351, "bedroom1", ""},
        {"upstairshall", {{pinkBedroomDoorOpen, true}}, 608, 305, "bedroom2", ""},
        {"upstairshall", {{bathroomDoorOpen, true}}, 352, 278, "bathroom", ""},
        {"upstairshall", {{atticDoorUnlocked, true}}, 193, 285, "attic", "sfx_stairs2"},
        {"upstairshall", {}, 193, 285, "", ""},
        {"upstairshall", {}, 480, 240, "aroundcorner", ""},
        {"upstairshall", {}, 240, 566, "foyer", "sfx_stairs2"},
        {"upstairshall", {}, 700, 600, "", ""},  // no back strip in the hall
        {"bedroom1", {}, 480, 600, "upstairshall", ""},
        {"bedroom1", {{butterflyTaken, true}}, 404, 190, "closeup_drawing", ""},
        {"bedroom1", {}, 224, 134, "closeup_butterfly", ""},
        {"bedroom1", {{butterflyTaken, true}}, 224, 134, "", ""},
        {"bedroom1", {{piggyBankBroken, true}}, 898, 270, "closeup_piggybank", ""},
        {"bedroom1", {{piggyBankBroken, true}, {brassTokenTaken, true}}, 898, 270, "", ""},
        {"bedroom1", {}, 600, 270, "", ""},
        {"bedroom2", {}, 480, 600, "upstairshall", ""},
        {"bedroom2", {}, 560, 450, "closeup_underbed", ""},
        {"bedroom2", {{chessPieceTaken, true}}, 560, 450, "closeup_underbed", ""},
        {"bedroom2", {}, 560, 560, "upstairshall", ""},  // the strip covers the spot's lower part
        {"bathroom", {}, 480, 600, "upstairshall", ""},
        {"bathroom", {}, 720, 420, "closeup_tub", ""},
        {"bathroom", {}, 282, 300, "", ""},
        {"bathroom", {{wrenchOnBolt, true}, {bathroomPanelOpen, true}}, 282, 300, "secretpassage", ""},
        {"bathroom", {{wrenchOnBolt, true}, {bathroomPanelOpen, true}}, 282, 520, "upstairshall", ""},
        {"attic", {}, 480, 600, "upstairshall", "sfx_stairs2"},
        {"attic", {}, 572, 408, "closeup_trunklock", ""},
        {"attic", {{trunkOpen, true}}, 572, 408, "closeup_insidetrunk", ""},
        {"attic", {}, 120, 320, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " at " + std::to_string(int(c.x)) + "," + std::to_string(int(c.y)));
        // A room that fails to load ends the whole test here, since the taps that follow would act
        // on some other scene.
        ASSERT_NE(enterAtReset(c.room, c.slots), nullptr);
        // The play counts run on through all cases, and several cases share the stairs sound, so
        // each one compares with the count from before its own tap.
        const int before = *c.sound ? plays(c.sound) : 0;
        tapAt(c.x, c.y);
        if (!*c.target) {
            // Settling first gives a wrongly started change time to finish, so the name check
            // would catch it. The hold count must be back at zero as well.
            settle();
            EXPECT_EQ(sh->scenarch.currentName(), c.room);
            EXPECT_EQ(sh->state.busy, 0);
            continue;
        }
        if (*c.sound) {
            EXPECT_EQ(plays(c.sound), before + 1);
        }
        // A fade: the incoming view fades in on top while the room itself stays put.
        stepMs(600);
        const eng::Group* in = sh->scenarch.nextView();
        const eng::Group* out = sh->scenarch.currentView();
        EXPECT_GT(in->alpha, 0.05);
        EXPECT_LT(in->alpha, 0.95);
        EXPECT_EQ(in->x, 0);
        EXPECT_EQ(in->y, 0);
        EXPECT_EQ(out->x, 0);
        EXPECT_EQ(out->xScale, 1);
        EXPECT_EQ(out->alpha, 1);
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), c.target);
    }
}

TEST_F(WxUpper, EachRoomRecordsItsCellsAndTheHallLeavesTwentyOneCurrent) {
    // Order matters in these lists: the last cell is the one expected to be current. The hall
    // unlocks 15 and 21 and must end on 21.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"upstairshall", {15, 21}}, {"bedroom1", {16}}, {"bedroom2", {22}}, {"bathroom", {27}}, {"attic", {26}}};
    // A reference, not a copy, so every pass of the loop sees the cells the newest room has added.
    const auto& cells = wxs().unlockedMapLocations;
    for (const auto& [room, expected] : cases) {
        SCOPED_TRACE(room);
        enterAtReset(room);
        for (int cell : expected) EXPECT_NE(std::find(cells.begin(), cells.end(), cell), cells.end()) << cell;
        // A missing setting reads as 0, which is none of the expected cells, so it fails rather
        // than passing by accident.
        EXPECT_EQ(sh->state.userSettings[shell::slot::wxCurrentMapLocation].numberOr(0), expected.back());
    }
}

TEST_F(WxUpper, AShutHallDoorOpensOnTheFirstTapAndEntersOnLaterOnes) {
    struct Door {
        const char* overlay;
        int slot;
        double x, y;
        const char* room;
    };
    const Door doors[] = {{"upstairshall_bedroom1_door", wx::slot::masterBedroomDoorOpen, 844, 351, "bedroom1"},
                          {"upstairshall_bedroom2_door", wx::slot::pinkBedroomDoorOpen, 608, 305, "bedroom2"},
                          {"upstairshall_bathroom_door", wx::slot::bathroomDoorOpen, 352, 278, "bathroom"}};
    give(wx::item::matches);
    for (const Door& d : doors) {
        for (bool withItem : {false, true}) {
            SCOPED_TRACE(std::string(d.room) + (withItem ? " with an item" : " empty-handed"));
            // Entering at reset inside the inner loop shuts the door again, so the pass with an
            // item starts from the same state as the empty-handed one.
            enterAtReset("upstairshall");
            EXPECT_EQ(alphaOf(d.overlay), 0);
            select(withItem ? wx::item::matches : 0);
            const int creaks = plays("sfx_halldoor");
            tapAt(d.x, d.y);
            settle();
            // The settled scene is still the hall: the first tap opens the door and must not also
            // walk through it, whether or not an item is selected.
            EXPECT_EQ(sh->scenarch.currentName(), "upstairshall");
            EXPECT_EQ(alphaOf(d.overlay), 1);
            EXPECT_EQ(plays("sfx_halldoor"), creaks + 1);
            EXPECT_EQ(savedSlot(d.slot), "true");
            // Drawn open on the next visit, and the same spot now enters the room.
            wxs().gameData[d.slot] = true;
            // A plain changeScene is used for the return trip because enterAtReset would shut the
            // door again.
            sh->changeScene("elsewhere");
            settle();
            sh->changeScene("upstairshall");
            settle();
            EXPECT_EQ(alphaOf(d.overlay), 1);
            tapAt(d.x, d.y);
            settle();
            EXPECT_EQ(sh->scenarch.currentName(), d.room);
            // The creak belongs to opening. Walking through a door that is already open must not
            // add one.
            EXPECT_EQ(plays("sfx_halldoor"), creaks + 1);
        }
    }
}

TEST_F(WxUpper, TheAtticDoorTakesOnlyTheSilverKey) {
    // All the keys are held at once, so each try differs from the others in the selection alone.
    for (int k : {wx::item::goldenKey, wx::item::ironKey, wx::item::rustyKey, wx::item::woodenMallet,
                  wx::item::silverKey})
        give(k);
    enterAtReset("upstairshall");
    struct Try {
        int item;
        int message;  // 0: a stock refusal
        bool locked;
    };
    // The locked sound goes with the empty hand and the three wrong keys. The mallet isn't a key,
    // so it gets a stock refusal without that sound.
    const Try tries[] = {{0, 14, true},
                         {wx::item::goldenKey, wx::msg::wrongKey, true},
                         {wx::item::ironKey, wx::msg::wrongKey, true},
                         {wx::item::rustyKey, wx::msg::wrongKey, true},
                         {wx::item::woodenMallet, 0, false}};
    for (const Try& t : tries) {
        SCOPED_TRACE(t.item);
        const int locked = plays("sfx_locked");
        select(t.item);
        tapAt(193, 285);
        if (t.message) {
            EXPECT_EQ(banner(), row(t.message));
        } else {
            EXPECT_TRUE(isStock(banner())) << banner();
        }
        EXPECT_EQ(plays("sfx_locked"), locked + (t.locked ? 1 : 0));
        EXPECT_EQ(alphaOf("upstairshall_attic_door"), 0);
        settle();
    }
    // Checked once after the whole loop: none of the refused tries may have left the door
    // unlocked.
    EXPECT_FALSE(wxs().gameData[wx::slot::atticDoorUnlocked].isTrue());

    // The right key opens the door and leaves the player in the hall, like the first tap on the
    // other hall doors. Going up takes the second tap below.
    select(wx::item::silverKey);
    tapAt(193, 285);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "upstairshall");
    EXPECT_EQ(banner(), row(41));
    EXPECT_EQ(alphaOf("upstairshall_attic_door"), 1);
    EXPECT_EQ(savedSlot(wx::slot::atticDoorUnlocked), "true");
    // Hint numbers start at 1 and the array at 0, hence the minus one. A hint that has been dealt
    // with reads 0.
    EXPECT_EQ(wxs().removedHints[wx::hint::openAtticDoor - 1], 0);
    EXPECT_EQ(plays("sfx_halldoor"), 1);
    EXPECT_FALSE(has(wx::item::silverKey));
    EXPECT_EQ(sh->state.currentInv, "");

    const int stairs = plays("sfx_stairs2");
    tapAt(193, 285);
    // Counted before settle, because the stairs are heard as the change starts and not on arrival
    // in the attic.
    EXPECT_EQ(plays("sfx_stairs2"), stairs + 1);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "attic");
}

TEST_F(WxUpper, ThePiggyBankJinglesBreaksUnderTheMalletAndReopensUntilEmptied) {
    give(wx::item::woodenMallet);
    give(wx::item::matches);
    enterAtReset("bedroom1");
    EXPECT_EQ(alphaOf("bedroom1_piggybank"), 0);
    // Each of the three taps must add a jingle, even in quick succession. The odd tiles in the
    // bathroom differ: they answer each tap but limit their sound.
    for (int i = 1; i <= 3; ++i) {  // no throttle here
        tapAt(898, 270);
        EXPECT_EQ(banner(), row(63));
        EXPECT_EQ(plays("sfx_piggycoin"), i);
    }
    select(wx::item::matches);
    tapAt(898, 270);
    EXPECT_TRUE(isStock(banner())) << banner();
    EXPECT_EQ(sh->scenarch.currentName(), "bedroom1");
    settle();

    select(wx::item::woodenMallet);
    tapAt(898, 270);
    // Picture, sound, save, hint and the used-up mallet are all checked before settle, while the
    // close-up is yet to come. The break is complete even if the change to the close-up is cut
    // short.
    EXPECT_EQ(alphaOf("bedroom1_piggybank"), 1);
    EXPECT_EQ(plays("sfx_piggybankbreak"), 1);
    EXPECT_EQ(savedSlot(wx::slot::piggyBankBroken), "true");
    EXPECT_EQ(wxs().removedHints[wx::hint::breakPiggyBank - 1], 0);
    EXPECT_FALSE(has(wx::item::woodenMallet));
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_piggybank");

    // Back without the token: the broken bank, drawn broken, reopens the close-up whatever is held.
    sh->changeScene("bedroom1");
    settle();
    EXPECT_EQ(alphaOf("bedroom1_piggybank"), 1);
    select(wx::item::matches);
    tapAt(898, 270);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_piggybank");
    EXPECT_EQ(plays("sfx_piggycoin"), 3);
}

TEST_F(WxUpper, TheFishBowlIsTakenOnceAndTheRoomDrawsWhatIsLeft) {
    give(wx::item::matches);
    enterAtReset("bedroom2");
    EXPECT_EQ(alphaOf("bedroom2_fishbowl"), 1);
    EXPECT_EQ(alphaOf("chesspiece"), 1);
    select(wx::item::matches);  // the selection plays no part in the take
    tapAt(897, 299);
    EXPECT_EQ(alphaOf("bedroom2_fishbowl"), 0);
    EXPECT_EQ(banner(), row(65));
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(savedSlot(wx::slot::fishBowlTaken), "true");
    EXPECT_EQ(wxs().removedHints[wx::hint::takeFishBowl - 1], 0);
    EXPECT_TRUE(has(wx::item::goldfishBowl));
    settle();
    // The spot is tapped again where the bowl stood. The sound count and the name count below both
    // stay at one, so an empty shelf can't hand out a second bowl.
    tapAt(897, 299);
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(std::count(wxs().inv.begin(), wxs().inv.end(), wxs().invname(wx::item::goldfishBowl)), 1);

    // The second entry starts with both things taken, which proves the room draws from the slots
    // and not from what happened on the last visit.
    enterAtReset("bedroom2", {{wx::slot::fishBowlTaken, true}, {wx::slot::chessPieceTaken, true}});
    EXPECT_EQ(alphaOf("bedroom2_fishbowl"), 0);
    EXPECT_EQ(alphaOf("chesspiece"), 0);
}

TEST_F(WxUpper, TheBoltTakesTheWrenchThenTurnsThePanelAsideHoldingInput) {
    give(wx::item::wrench);
    give(wx::item::matches);
    enterAtReset("bathroom");
    // The bare bolt and the bolt with the wrench are two pictures of which one shows at a time;
    // setting the wrench swaps them.
    EXPECT_EQ(alphaOf("panel"), 1);
    EXPECT_EQ(alphaOf("bolt_bare"), 1);
    EXPECT_EQ(alphaOf("bolt_wrench"), 0);
    tapAt(492, 256);
    EXPECT_EQ(banner(), row(39));
    select(wx::item::matches);
    tapAt(492, 256);
    EXPECT_TRUE(isStock(banner())) << banner();
    settle();

    select(wx::item::wrench);
    tapAt(492, 256);
    EXPECT_EQ(banner(), row(16));
    EXPECT_EQ(alphaOf("bolt_bare"), 0);
    EXPECT_EQ(alphaOf("bolt_wrench"), 1);
    EXPECT_EQ(plays("sfx_wrench"), 1);
    EXPECT_EQ(savedSlot(wx::slot::wrenchOnBolt), "true");
    EXPECT_EQ(wxs().removedHints[wx::hint::setWrench - 1], 0);
    EXPECT_FALSE(has(wx::item::wrench));
    // Setting the wrench takes no hold, in contrast to the turn below.
    EXPECT_EQ(sh->state.busy, 0);
    settle();

    // The next tap turns it, with an item selected or not.
    select(wx::item::matches);
    tapAt(492, 256);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(plays("sfx_bolt_turn"), 1);
    // The open panel is saved as the turn starts, not when it ends, so a game closed during the
    // animation comes back with the passage open.
    EXPECT_EQ(savedSlot(wx::slot::bathroomPanelOpen), "true");
    EXPECT_EQ(wxs().removedHints[wx::hint::turnBolt - 1], 0);
    stepMs(550);
    EXPECT_EQ(plays("sfx_panelopen"), 1);
    // This point is on the back strip and would lead to the hall if the tap got through. The scene
    // name below shows that it didn't.
    tapAt(480, 600);  // no tap acts while the bolt turns
    // 550 + 1300 = 1850 ms into the turn the hold is still on, with the wrench already at its
    // final -40 degrees and the panel not yet gone. The next 200 ms must end it, so the hold lasts
    // roughly two seconds.
    stepMs(1300);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(sh->scenarch.currentName(), "bathroom");
    eng::DisplayObject* wrench = sh->scenarch.currentScene()->find("bolt_wrench");
    eng::DisplayObject* panel = sh->scenarch.currentScene()->find("panel");
    EXPECT_EQ(wrench->rotation, -40);
    EXPECT_GT(panel->alpha, 0);
    stepMs(200);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(banner(), row(40));
    // The panel stays at x 0: it goes by fading, not by sliding. The fade gets another 350 ms
    // before its alpha has to be zero.
    EXPECT_EQ(panel->x, 0);
    stepMs(350);
    EXPECT_EQ(panel->alpha, 0);
    // A bolt that has been turned doesn't turn again. The sound count stays at one and row 40 is
    // on the banner.
    tapAt(492, 256);
    EXPECT_EQ(plays("sfx_bolt_turn"), 1);
    EXPECT_EQ(banner(), row(40));

    // On re-entry the wrench is drawn turned and the panel is gone.
    enterAtReset("bathroom", {{wx::slot::wrenchOnBolt, true}, {wx::slot::bathroomPanelOpen, true}});
    EXPECT_EQ(alphaOf("bolt_bare"), 0);
    EXPECT_EQ(alphaOf("bolt_wrench"), 1);
    EXPECT_EQ(sh->scenarch.currentScene()->find("bolt_wrench")->rotation, -40);
    EXPECT_EQ(alphaOf("panel"), 0);
}

TEST_F(WxUpper, ABathroomTornDownMidTurnGivesItsHoldBack) {
    // The wrench is already on the bolt, so the first tap starts the turn.
    enterAtReset("bathroom", {{wx::slot::wrenchOnBolt, true}});
    tapAt(492, 256);
    stepMs(1000);
    ASSERT_EQ(sh->state.busy, 1);
    // The scene is removed directly, halfway through the hold. If the turn's own timer were the
    // one thing giving the hold back, busy would stay at 1 and the shell would ignore taps from
    // then on.
    sh->scenarch.currentScene()->removeSelf();
    EXPECT_EQ(sh->state.busy, 0);
    stepMs(2000);  // the turn's tweens and timer died with the room
    // The time stepped over goes past the moment the turn would have ended. A value of -1 here
    // would mean the hold had been given back twice.
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(plays("sfx_panelopen"), 1);
}

TEST_F(WxUpper, TheOddTilesAnswerEveryTapButTheirSoundIsThrottled) {
    give(wx::item::wrench);
    enterAtReset("bathroom");
    select(wx::item::wrench);
    // The same spot leads to the passage once the panel is open. With the panel in place, even the
    // wrench, which belongs to the bolt, is refused here, and without the ominous sound.
    tapAt(282, 300);
    EXPECT_TRUE(isStock(banner())) << banner();
    EXPECT_EQ(plays("sfx_ominous"), 0);
    settle();
    select(0);
    // Ten taps in a row each bring up row 15, but together they make one sound. After a pause of
    // 1200 ms the next tap is heard again.
    for (int i = 0; i < 10; ++i) {
        tapAt(282, 300);
        EXPECT_EQ(banner(), row(15));
    }
    EXPECT_EQ(plays("sfx_ominous"), 1);
    stepMs(1200);
    tapAt(282, 300);
    EXPECT_EQ(plays("sfx_ominous"), 2);
    EXPECT_EQ(sh->scenarch.currentName(), "bathroom");
}

TEST_F(WxUpper, AtticThunderEndsWhenTheAtticIsLeft) {
    enterAtReset("attic");
    EXPECT_EQ(alphaOf("attic_trunk"), 0);
    eng::DisplayObject* layer = sh->scenarch.currentScene()->find("attic_lightning");
    EXPECT_EQ(layer->width(), 1440);
    EXPECT_EQ(layer->height(), 726);
    tapAt(920, 320);
    EXPECT_EQ(banner(), row(109));
    // Twelve seconds is long enough for at least two claps, so the same span after leaving is a
    // fair test of silence.
    stepMs(12000);
    const int thunder = plays("sfx_lightning1a");
    EXPECT_GE(thunder, 2);
    tapAt(480, 600);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "upstairshall");
    stepMs(12000);
    // An equal count means the thunder's timer ended with the attic. One that lived on would keep
    // sounding in the hall.
    EXPECT_EQ(plays("sfx_lightning1a"), thunder);

    enterAtReset("attic", {{wx::slot::trunkOpen, true}});
    EXPECT_EQ(alphaOf("attic_trunk"), 1);
}

}  // namespace
