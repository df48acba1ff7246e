// Game one's device close-ups on a started shell, tapped through the real hit test: every take
// gives its item once, every lock answers nothing, the wrong item and the wrong key as its own,
// each mechanism runs from its reset state with input held for exactly its animation, and each
// visit draws the stage the slots describe.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/documents.h"
#include "core/transition.h"
#include "wx_scene_fixture.h"

namespace {

using wxtest::WxSceneTest;
namespace slot = wx::slot;
namespace item = wx::item;
namespace hint = wx::hint;
using Slots = std::vector<std::pair<int, shell::Value>>;

// Every test in this file runs on this fixture. Tests without a table use the state left by
// SetUp(); table tests call fresh() again for each row, so slots and satchel contents from one row
// cannot decide the next.
class WxDevices : public WxSceneTest {
protected:
    // The order matters: the base set-up first, then the sound names the tests count, then
    // fresh(), so a single test begins just as a table row does.
    void SetUp() override {
        WxSceneTest::SetUp();
        knowSounds({"sfx_tuningfork", "sfx_magnet1", "sfx_magnet2", "sfx_tokenslot", "sfx_inv_open",
                    "sfx_notokendial", "sfx_tokendial", "sfx_jeweldrop", "sfx_trunk", "sfx_cuckoo",
                    "sfx_dragbrick"});
        fresh();
    }
    // Puts the item in the satchel and selects it.
    void hold(int it) {
        // Giving comes before selecting, because the selection refers to an item that should
        // already be in the satchel. Each call adds the item, so a test that uses an item up must
        // call this again.
        give(it);
        select(it);
    }
    // A tap that must change nothing: no file written, no banner, no sound.
    void expectInert(double x, double y) {
        // Settling first keeps the check honest: a tap made while input is held does nothing
        // anyway, and an animation ending late could add a sound or a message of its own.
        settle();
        // A message left from an earlier step would otherwise fail the empty banner check.
        hud().clearText();
        // Writes and plays are sampled just before the tap and compared afterwards, so the helper
        // can be used at any point in a test. The sound count covers every play call, whatever the
        // sound's name.
        const int writes = docs().writes;
        const size_t calls = audio().callsOf("play").size();
        tapAt(x, y);
        EXPECT_EQ(banner(), "");
        EXPECT_EQ(docs().writes, writes);
        EXPECT_EQ(audio().callsOf("play").size(), calls);
        // Catches a tap that shows nothing yet still starts an animation that holds input.
        EXPECT_EQ(sh->state.busy, 0);
    }
    // A missing object gives (-1, -1) instead of a null dereference, so an exact position check
    // reports a mismatch and the test goes on.
    eng::Vec2 posOf(const std::string& name) {
        eng::DisplayObject* o = obj(name);
        return o ? eng::Vec2{o->x, o->y} : eng::Vec2{-1, -1};
    }
};

// ---- Takes -----------------------------------------------------------------------------------

struct TakeCase {
    // One pick-up: the scene to enter, the object to watch, the point to tap and what the take
    // must change.
    const char* scene;
    Slots slots;  // the state in which the pick-up lies there
    const char* object;
    double x, y;
    // The hint number counts from one, the message is the banner's row number, and the slot and
    // the item are checked both in memory and in the saved file.
    int takenSlot, hint, message, item;
};

// Each row goes through a whole life of a pick-up: drawn, taken by one tap, silent on a second
// tap, then still gone and silent after the scene is entered again.
TEST_F(WxDevices, EachTakeGivesItsItemOnceWithHintMessageAndSlot) {
    const TakeCase cases[] = {
        {"closeup_grate", {{slot::magnetLowered, true}}, "closeup_grate_fork", 616, 348, slot::tuningForkTaken,
         hint::takeTuningFork, 25, item::tuningFork},
        {"closeup_chess", {{slot::chessPieceReplaced, true}}, "closeup_chess_key", 608, 360,
         slot::chessSilverKeyTaken, hint::takeSilverKey, 51, item::silverKey},
        {"closeup_gumball", {{slot::gumballTokenInserted, true}, {slot::gumballCrankTurned, true}},
         "closeup_gumball_jewel", 480, 456, slot::gumballJewelTaken, hint::takeJewel, 47, item::jewel},
        {"closeup_keyhole", {{slot::stairStepOpen, true}}, "closeup_keyhole_rod", 492, 288, slot::ornateRodTaken,
         hint::takeOrnateRod, 62, item::ornateRod},
        {"closeup_cuckoo", {{slot::cuckooRevealed, true}}, "closeup_cuckoo_stopper", 290, 350, slot::stopperTaken,
         hint::takeStopper, 83, item::drainStopper},
        {"closeup_loosebrick", {{slot::looseBrickRemoved, true}}, "closeup_loosebrick_key", 300, 200,
         slot::skeletonKeyTaken, hint::takeSkeletonKey, 7, item::skeletonKey},
        {"closeup_painting", {}, "closeup_painting_note", 158, 156, slot::paperOneTaken, hint::takePaperOne, 19,
         item::paperOne},
    };
    for (const TakeCase& c : cases) {
        SCOPED_TRACE(c.object);
        fresh();
        enter(c.scene, c.slots);
        EXPECT_EQ(alphaOf(c.object), 1);
        // Sampled in each row and compared by difference, so the check does not depend on whether
        // fresh() clears the record of sounds.
        const int sounds = plays("sfx_takeitem");

        select(item::blankJournal);  // a take works whatever is selected
        tapAt(c.x, c.y);
        // A take has no animation that holds input; the item is gone from the scene as soon as the
        // tap returns.
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(alphaOf(c.object), 0);
        EXPECT_EQ(banner(), row(c.message));
        EXPECT_EQ(plays("sfx_takeitem"), sounds + 1);
        EXPECT_EQ(hintOpen(c.hint), 0);
        // The file has one line for each hint, so hint number n sits at index n - 1; a closed hint
        // reads "0".
        EXPECT_EQ(lines(shell::Files::removedHintsFile("wx"))[static_cast<size_t>(c.hint - 1)], "0");
        EXPECT_TRUE(slotTrue(c.takenSlot));
        EXPECT_EQ(savedSlot(c.takenSlot), "true");
        EXPECT_EQ(count(c.item), 1);
        EXPECT_EQ(savedCount(c.item), 1);
        // A take also clears the selection, here the journal selected before the tap.
        EXPECT_EQ(sh->state.currentInv, "");

        // Taken: the place is inert, and the next visit does not draw the item.
        expectInert(c.x, c.y);
        // The silent second tap could still have added a copy in memory, so the count is checked
        // again.
        EXPECT_EQ(count(c.item), 1);
        // No slots are passed this time: the scene has to hide the item from the state the take
        // itself left behind.
        enter(c.scene);
        EXPECT_EQ(alphaOf(c.object), 0);
        expectInert(c.x, c.y);
    }
}

// Covers the other side of the takes: the pick-up's slot and the size of the satchel must stay as
// they were, and the banner must carry the answer of whatever lies under the tap, or nothing.
TEST_F(WxDevices, PickUpsWaitForTheirDeviceAndNearMissesTakeNothing) {
    struct Case {
        const char* scene;
        Slots slots;
        double x, y;
        int takenSlot;
        int row;  // what the spot beneath says (0: nothing)
    };
    // The near misses keep the x of the take point and move 42 to 44 units down. The fork, for
    // example, is taken at (616, 348) above and missed here at (616, 392).
    const Case cases[] = {
        // Before the magnet: the fork is down there, the grate describes it.
        {"closeup_grate", {}, 600, 335, slot::tuningForkTaken, 23},
        // Fetched up: just below the fork's outline, clear of the grate.
        {"closeup_grate", {{slot::magnetLowered, true}}, 616, 392, slot::tuningForkTaken, 0},
        // The key in the closed drawer is the board's spot.
        {"closeup_chess", {}, 532, 314, slot::chessSilverKeyTaken, 49},
        {"closeup_chess", {{slot::chessPieceReplaced, true}}, 608, 402, slot::chessSilverKeyTaken, 0},
        // The jewel among the gumballs cannot be taken, with or without the token in.
        {"closeup_gumball", {}, 496, 268, slot::gumballJewelTaken, 0},
        {"closeup_gumball", {{slot::gumballTokenInserted, true}}, 496, 268, slot::gumballJewelTaken, 0},
        {"closeup_gumball", {{slot::gumballTokenInserted, true}, {slot::gumballCrankTurned, true}}, 480, 500,
         slot::gumballJewelTaken, 0},
        // The rod under the shut step: the step's keyhole answers.
        {"closeup_keyhole", {}, 492, 288, slot::ornateRodTaken, 20},
        {"closeup_cuckoo", {{slot::cuckooRevealed, true}}, 290, 392, slot::stopperTaken, 0},
    };
    for (const Case& c : cases) {
        // Scenes repeat in this table, so the trace needs the coordinates to tell which row
        // failed.
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        fresh();
        enter(c.scene, c.slots);
        // Rows that expect silence compare with an empty banner, so any message from entering the
        // scene must go first.
        hud().clearText();
        const size_t items = wxs().inv.size();
        tapAt(c.x, c.y);
        EXPECT_FALSE(slotTrue(c.takenSlot));
        EXPECT_EQ(wxs().inv.size(), items);
        EXPECT_EQ(banner(), c.row ? row(c.row) : "");
    }
}

// ---- Locks -----------------------------------------------------------------------------------

TEST_F(WxDevices, LocksAnswerNothingTheWrongItemAndTheWrongKeyAsTheirOwn) {
    // Row means one exact message; Stock means that any reply accepted by isStock() will do, since
    // the exact wording is not fixed here.
    enum class Says { Row, Stock };
    struct Case {
        const char* scene;
        double x, y;
        int held;  // 0: nothing selected
        Says says;
        int row;
        bool locked;  // "sfx_locked" plays
        // The slot that the right item would set; it has to stay false after every row.
        int stateSlot;
    };
    // Only the keyhole treats some wrong keys specially: silver, iron and rusty give row 4 with
    // the locked sound, while the skeleton key gets a stock reply like the log. At the ear even
    // the golden key is just a wrong item.
    const Case cases[] = {
        {"closeup_ear", 700, 200, 0, Says::Row, 42, false, slot::shedDoorOpen},
        {"closeup_ear", 700, 200, item::woodLog, Says::Stock, 0, false, slot::shedDoorOpen},
        {"closeup_ear", 700, 200, item::goldenKey, Says::Stock, 0, false, slot::shedDoorOpen},
        {"closeup_grate", 492, 268, 0, Says::Row, 23, false, slot::magnetLowered},
        {"closeup_grate", 492, 268, item::tuningFork, Says::Stock, 0, false, slot::magnetLowered},
        // The grate's screws are flavour spots.
        {"closeup_grate", 136, 296, 0, Says::Row, 18, false, slot::magnetLowered},
        {"closeup_grate", 136, 296, item::magnetOnAString, Says::Stock, 0, false, slot::magnetLowered},
        {"closeup_chess", 300, 100, 0, Says::Row, 49, false, slot::chessPieceReplaced},
        {"closeup_chess", 300, 100, item::silverKey, Says::Stock, 0, false, slot::chessPieceReplaced},
        {"closeup_gumball", 482, 64, 0, Says::Row, 44, false, slot::gumballTokenInserted},
        {"closeup_gumball", 482, 64, item::jewel, Says::Stock, 0, false, slot::gumballTokenInserted},
        {"closeup_keyhole", 800, 150, 0, Says::Row, 20, false, slot::stairStepOpen},
        {"closeup_keyhole", 800, 150, item::silverKey, Says::Row, 4, true, slot::stairStepOpen},
        {"closeup_keyhole", 800, 150, item::ironKey, Says::Row, 4, true, slot::stairStepOpen},
        {"closeup_keyhole", 800, 150, item::rustyKey, Says::Row, 4, true, slot::stairStepOpen},
        {"closeup_keyhole", 800, 150, item::skeletonKey, Says::Stock, 0, false, slot::stairStepOpen},
        {"closeup_keyhole", 800, 150, item::woodLog, Says::Stock, 0, false, slot::stairStepOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " holding " + std::to_string(c.held));
        fresh();
        enter(c.scene);
        // The item is given after entering, and only when the row names one; with 0 the tap is
        // made with nothing selected.
        if (c.held) hold(c.held);
        const int locked = plays("sfx_locked");
        tapAt(c.x, c.y);
        if (c.says == Says::Row)
            EXPECT_EQ(banner(), row(c.row));
        else
            EXPECT_TRUE(isStock(banner())) << banner();
        EXPECT_EQ(plays("sfx_locked"), locked + (c.locked ? 1 : 0));
        EXPECT_FALSE(slotTrue(c.stateSlot));
        EXPECT_EQ(sh->state.busy, 0);
        // A refused item must not be used up. With 0 there is no item to count.
        if (c.held) {
            EXPECT_EQ(count(c.held), 1);
        }
    }
}

// ---- The ear plaque --------------------------------------------------------------------------

TEST_F(WxDevices, EarTheForkOpensTheShedAfterItsToneAndThePlaqueStaysLit) {
    // The test follows one tap through three stages: the state changes at once, the tone holds
    // input, and only at its end do the lit plaque and the message appear.
    enter("closeup_ear");
    EXPECT_EQ(alphaOf("closeup_ear_lit"), 0);
    hold(item::tuningFork);
    tapAt(700, 200);
    // Slot, hint and satchel are already settled and saved while the tone is still playing, so
    // only the drawing and the message depend on the animation finishing.
    EXPECT_TRUE(slotTrue(slot::shedDoorOpen));
    EXPECT_EQ(savedSlot(slot::shedDoorOpen), "true");
    EXPECT_EQ(hintOpen(hint::openShed), 0);
    EXPECT_FALSE(has(item::tuningFork));
    EXPECT_EQ(savedCount(item::tuningFork), 0);
    EXPECT_EQ(plays("sfx_tuningfork"), 1);
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("closeup_ear_lit"), 0);

    hud().clearText();
    tapAt(700, 200);  // held: nothing
    EXPECT_EQ(banner(), "");
    // The two steps bracket the end of the tone: input is still held after 2300 ms and free 120 ms
    // later. The plaque is checked on both sides, so lighting it early would fail.
    stepMs(2300);
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("closeup_ear_lit"), 0);
    stepMs(120);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("closeup_ear_lit"), 1);
    EXPECT_EQ(banner(), row(43));

    expectInert(700, 200);
    // The second visit gets no slots, so the plaque must be lit from the slot saved by the first.
    enter("closeup_ear");
    EXPECT_EQ(alphaOf("closeup_ear_lit"), 1);
    expectInert(700, 200);
    // With the shed shut a wrong item gets a stock reply here, so silence has to be shown with an
    // item selected too.
    select(item::blankJournal);
    expectInert(700, 200);
}

// ---- The floor grate -------------------------------------------------------------------------

TEST_F(WxDevices, GrateTheMagnetFetchesTheForkUpWhileInputIsHeld) {
    // Runs the whole descent and return on one clock, checking just before and just after each
    // event, so a changed duration in the scene needs the steps below changed as well.
    enter("closeup_grate");
    EXPECT_EQ(alphaOf("closeup_grate_fork"), 0);
    EXPECT_EQ(alphaOf("closeup_grate_shine"), 0);
    hold(item::magnetOnAString);
    // Inside the grate's box were it not turned 20 degrees: a near miss.
    tapAt(627, 128);
    // The point that missed is at (627, 128) and the one that hits at (667, 183); a hit test that
    // ignored the turn would already lower the magnet at the first.
    EXPECT_FALSE(slotTrue(slot::magnetLowered));
    EXPECT_TRUE(has(item::magnetOnAString));
    // Inside the turned grate near that corner.
    tapAt(667, 183);
    EXPECT_TRUE(slotTrue(slot::magnetLowered));
    EXPECT_EQ(savedSlot(slot::magnetLowered), "true");
    EXPECT_EQ(hintOpen(hint::lowerMagnet), 0);
    EXPECT_FALSE(has(item::magnetOnAString));
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("closeup_grate_magnet"), 1);

    // During the descent a tap over the fork reaches nothing.
    tapAt(600, 335);
    EXPECT_FALSE(slotTrue(slot::tuningForkTaken));
    // Timings from the tap that lowered the magnet; each tap takes two frames.
    stepMs(1380);
    // The steps alone are not the whole clock, because taps use frames too. Here 1380 ms plus the
    // tap frames must still fall short of the arrival at 1500 ms, so adding or removing a tap
    // above shifts every later check.
    EXPECT_EQ(plays("sfx_magnet1"), 0);
    stepMs(150);  // arrived at 1500 ms
    EXPECT_EQ(plays("sfx_magnet1"), 1);
    EXPECT_EQ(alphaOf("closeup_grate_shine"), 1);
    const eng::Vec2 down = posOf("closeup_grate_magnet");
    EXPECT_EQ(down.x, 488);
    EXPECT_EQ(down.y, 130);
    EXPECT_DOUBLE_EQ(obj("closeup_grate_magnet")->xScale, 0.6);
    // The steps so far give 1530 ms, and this makes 1880 ms: short of the second sound, due at
    // 2000 ms. The next 100 ms reach 1980 ms, and the tap frames carry the clock past 2000 ms.
    stepMs(350);
    EXPECT_EQ(plays("sfx_magnet2"), 0);
    stepMs(100);  // 500 ms after the arrival
    EXPECT_EQ(plays("sfx_magnet2"), 1);
    stepMs(200);  // the fork has faded in, 500 + 200 ms after the arrival
    EXPECT_EQ(alphaOf("closeup_grate_fork"), 1);
    stepMs(500);  // just short of 1500 + 100 + 1200 ms
    // At 2680 ms plus tap frames the magnet is still rising, since the return begins 100 ms after
    // the arrival and takes 1200 ms, ending at 2800 ms. Input stays held until then, although the
    // fork is already visible.
    EXPECT_GT(sh->state.busy, 0);
    stepMs(120);
    EXPECT_EQ(sh->state.busy, 0);
    // The magnet ends where an untouched grate draws it, at (514, -306).
    const eng::Vec2 up = posOf("closeup_grate_magnet");
    EXPECT_EQ(up.x, 514);
    EXPECT_EQ(up.y, -306);

    // The grate now passes the tap over the fork on to it.
    tapAt(600, 335);
    // The same point gave the grate's own row 23 before the magnet was lowered; now the tap has to
    // go through to the fork.
    EXPECT_TRUE(slotTrue(slot::tuningForkTaken));
    EXPECT_TRUE(has(item::tuningFork));
    EXPECT_EQ(banner(), row(25));
    // And the grate says nothing more.
    expectInert(492, 268);
}

// Calls the clean-up while the scene stays current, so that anything it fails to cancel would
// still run and show up in the checks two seconds later.
TEST_F(WxDevices, GrateCleanUpCancelsTheReturnAndTheForkWithoutLockingInput) {
    enter("closeup_grate");
    hold(item::magnetOnAString);
    tapAt(492, 268);
    stepMs(1600);  // at the bottom: the return and the fork's fade are under way
    // The cast gives null if the current scene is of another type, and the assertion then ends the
    // test before the pointer is used.
    auto* scene = dynamic_cast<shell::Scene*>(sh->scenarch.currentScene());
    ASSERT_NE(scene, nullptr);
    scene->cleanUp();
    // Counted after the clean-up, so the later comparison shows that the cancelled tweens have not
    // been started again by something still pending.
    const int running = engine->transitions().count();
    stepMs(2000);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("closeup_grate_fork"), 0);
    // Had the return gone on, the magnet would have reached y -306 well within the 2000 ms.
    EXPECT_NE(posOf("closeup_grate_magnet").y, -306);
    EXPECT_LE(engine->transitions().count(), running);
    EXPECT_EQ(plays("sfx_magnet2"), 1);  // the timer is not one of the two tweens
}

// Found by the random player: a clean-up that did not leave (its change refused) disowned every
// later descent too, so a magnet lowered again (a state file that lost the slot) never gave
// input back.
TEST_F(WxDevices, GrateADescentAfterACleanUpStillGivesInputBack) {
    // Plays two descents in one visit, the first cut short, to show that the clean-up gives up
    // only the descent it interrupts.
    enter("closeup_grate");
    hold(item::magnetOnAString);
    tapAt(492, 268);
    stepMs(500);  // on its way down
    auto* scene = dynamic_cast<shell::Scene*>(sh->scenarch.currentScene());
    ASSERT_NE(scene, nullptr);
    scene->cleanUp();
    // The clean-up itself must release input, without waiting for the descent to end.
    EXPECT_EQ(sh->state.busy, 0);
    // Longer than a full run of 2800 ms, so anything left from the first descent has fired before
    // the second begins.
    stepMs(3000);
    // Setting the slot in memory puts the grate back to its unlowered state without leaving the
    // scene. The magnet has to be held again because the first tap used it up.
    wxs().gameData[slot::magnetLowered] = false;
    hold(item::magnetOnAString);
    tapAt(492, 268);
    // Exactly one, not just more than zero: a hold left over from the first descent would make it
    // two, and input would stay locked after the second.
    EXPECT_EQ(sh->state.busy, 1);
    stepMs(3000);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("closeup_grate_fork"), 1);
}

// ---- The chessboard --------------------------------------------------------------------------

TEST_F(WxDevices, ChessThePieceSlidesTheDrawerOutSilentlyWithTheKey) {
    enter("closeup_chess");
    EXPECT_EQ(alphaOf("closeup_chess_block"), 1);
    hold(item::chessPiece);
    // Clears anything shown so far, so the empty banner below proves that placing the piece is
    // silent in words.
    hud().clearText();
    tapAt(300, 100);
    EXPECT_EQ(banner(), "");  // no message for the drawer
    EXPECT_EQ(alphaOf("closeup_chess_block"), 0);
    // As with the shed, the state is saved at the tap, and the slide that follows is only drawing.
    EXPECT_TRUE(slotTrue(slot::chessPieceReplaced));
    EXPECT_EQ(savedSlot(slot::chessPieceReplaced), "true");
    EXPECT_EQ(hintOpen(hint::placeChessPiece), 0);
    EXPECT_FALSE(has(item::chessPiece));
    EXPECT_EQ(plays("sfx_tokenslot"), 1);
    EXPECT_EQ(plays("sfx_inv_open"), 1);
    EXPECT_EQ(alphaOf("closeup_chess_key"), 1);
    EXPECT_GT(sh->state.busy, 0);

    tapAt(608, 360);  // the key on its way: held
    EXPECT_FALSE(slotTrue(slot::chessSilverKeyTaken));
    stepMs(700);
    // The slide's end is bracketed between the two steps, 700 ms and 820 ms, plus the frames of
    // the held tap.
    EXPECT_GT(sh->state.busy, 0);
    stepMs(120);
    EXPECT_EQ(sh->state.busy, 0);
    // Drawer and key move together: the drawer goes from (538, 338) to (614, 384) and the key from
    // (532, 314) to (608, 360), both by 76 across and 46 down.
    EXPECT_EQ(posOf("closeup_chess_drawer").x, 614);
    EXPECT_EQ(posOf("closeup_chess_drawer").y, 384);
    EXPECT_EQ(posOf("closeup_chess_key").x, 608);
    EXPECT_EQ(posOf("closeup_chess_key").y, 360);

    // The board has nothing more to say, with or without an item.
    expectInert(300, 100);
    select(item::blankJournal);
    expectInert(300, 100);
}

// ---- The gumball machine ---------------------------------------------------------------------

TEST_F(WxDevices, GumballTokenThenCrankDropsTheJewelAndOtherwiseTheCrankWiggles) {
    // Walks the machine through its whole order in one visit: crank without token, token, crank
    // with token, crank again, and the take at the end.
    enter("closeup_gumball");
    // No token: every tap wiggles, whatever is selected, holding input for 400 ms.
    select(item::blankJournal);
    tapAt(482, 182);
    EXPECT_EQ(plays("sfx_notokendial"), 1);
    EXPECT_GT(sh->state.busy, 0);
    // The journal is selected, yet the crank does not answer it as a wrong item; it only wiggles.
    EXPECT_FALSE(isStock(banner()));
    tapAt(482, 182);  // held
    EXPECT_EQ(plays("sfx_notokendial"), 1);
    stepMs(150);
    // Measured in mid-wiggle. After 400 ms in all the rotation must be back at exactly 0, so
    // repeated wiggles cannot add up to a tilt.
    EXPECT_GT(obj("closeup_gumball_crank")->rotation, 0);
    stepMs(250);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(obj("closeup_gumball_crank")->rotation, 0);
    EXPECT_FALSE(slotTrue(slot::gumballCrankTurned));

    // The token into the slot.
    hold(item::brassToken);
    tapAt(482, 64);
    EXPECT_EQ(alphaOf("closeup_gumball_token"), 1);
    EXPECT_EQ(banner(), row(45));
    EXPECT_TRUE(slotTrue(slot::gumballTokenInserted));
    EXPECT_EQ(savedSlot(slot::gumballTokenInserted), "true");
    EXPECT_EQ(hintOpen(hint::insertToken), 0);
    EXPECT_FALSE(has(item::brassToken));
    EXPECT_EQ(plays("sfx_tokenslot"), 1);
    expectInert(482, 64);  // the slot is full now

    // One tap turns the crank fully and drops the jewel 2000 ms later.
    tapAt(482, 182);
    // The crank's slot is saved at the tap, two seconds before the jewel lands.
    EXPECT_TRUE(slotTrue(slot::gumballCrankTurned));
    EXPECT_EQ(savedSlot(slot::gumballCrankTurned), "true");
    EXPECT_EQ(plays("sfx_tokendial"), 1);
    EXPECT_GT(sh->state.busy, 0);
    stepMs(1900);
    EXPECT_GT(sh->state.busy, 0);
    // At 1900 ms the jewel must not yet be at its resting height, and its sound belongs to the
    // landing, not to the turn.
    EXPECT_NE(posOf("closeup_gumball_jewel").y, 456);
    EXPECT_EQ(plays("sfx_jeweldrop"), 0);
    stepMs(120);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(posOf("closeup_gumball_jewel").x, 480);
    EXPECT_EQ(posOf("closeup_gumball_jewel").y, 456);
    EXPECT_EQ(obj("closeup_gumball_jewel")->rotation, 0);
    // After the full turn the crank reads 0 again, the same rest position that a wiggle returns
    // to.
    EXPECT_EQ(obj("closeup_gumball_crank")->rotation, 0);
    EXPECT_EQ(banner(), row(46));
    EXPECT_EQ(plays("sfx_jeweldrop"), 1);

    // After the drop the crank only wiggles.
    tapAt(482, 182);
    // The second wiggle of the test, with the turning sound still at one play: the spent token
    // does not buy another turn.
    EXPECT_EQ(plays("sfx_notokendial"), 2);
    EXPECT_EQ(plays("sfx_tokendial"), 1);
    // The wiggle holds input for 400 ms, so without this the tap on the jewel would be swallowed.
    settle();
    tapAt(480, 456);
    EXPECT_TRUE(has(item::jewel));
}

TEST_F(WxDevices, GumballDrawsJewelAndTokenFromTheSlots) {
    struct Case {
        Slots slots;
        double jewelX, jewelY, jewelRot, jewelAlpha, tokenAlpha;
    };
    // The four rows are the stages in order. The token shows only between being inserted and the
    // crank being turned, and a taken jewel is hidden but still placed at the bottom, (480, 456).
    const Case cases[] = {
        {{}, 496, 268, -20, 1, 0},
        {{{slot::gumballTokenInserted, true}}, 496, 268, -20, 1, 1},
        {{{slot::gumballTokenInserted, true}, {slot::gumballCrankTurned, true}}, 480, 456, 0, 1, 0},
        {{{slot::gumballTokenInserted, true}, {slot::gumballCrankTurned, true}, {slot::gumballJewelTaken, true}},
         480, 456, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The slot count runs from 0 to 3, one for each stage, so it is enough to name the row.
        SCOPED_TRACE(c.slots.size());
        fresh();
        enter("closeup_gumball", c.slots);
        EXPECT_EQ(posOf("closeup_gumball_jewel").x, c.jewelX);
        EXPECT_EQ(posOf("closeup_gumball_jewel").y, c.jewelY);
        EXPECT_EQ(obj("closeup_gumball_jewel")->rotation, c.jewelRot);
        EXPECT_EQ(alphaOf("closeup_gumball_jewel"), c.jewelAlpha);
        EXPECT_EQ(alphaOf("closeup_gumball_token"), c.tokenAlpha);
    }
}

// ---- The keyhole -----------------------------------------------------------------------------

TEST_F(WxDevices, KeyholeTheGoldenKeyOpensTheStepAndATapOnTheRodTakesItToo) {
    struct Case {
        double x, y;
        bool onRod;
    };
    // The key works anywhere on the step, but the second case taps the rod's own place: that
    // single tap opens the step and takes the rod as well.
    for (const Case c : {Case{800, 150, false}, Case{492, 288, true}}) {
        SCOPED_TRACE(c.onRod);
        fresh();
        enter("closeup_keyhole");
        EXPECT_EQ(alphaOf("closeup_keyhole_open"), 0);
        hold(item::goldenKey);
        const int trunk = plays("sfx_trunk");
        tapAt(c.x, c.y);
        EXPECT_TRUE(slotTrue(slot::stairStepOpen));
        EXPECT_EQ(savedSlot(slot::stairStepOpen), "true");
        EXPECT_EQ(hintOpen(hint::openStairStep), 0);
        EXPECT_FALSE(has(item::goldenKey));
        EXPECT_EQ(plays("sfx_trunk"), trunk + 1);
        EXPECT_EQ(alphaOf("closeup_keyhole_open"), 1);
        EXPECT_EQ(slotTrue(slot::ornateRodTaken), c.onRod);
        EXPECT_EQ(has(item::ornateRod), c.onRod);
        EXPECT_EQ(alphaOf("closeup_keyhole_rod"), c.onRod ? 0 : 1);
        // When the rod is taken by the same tap, its message 62 is the one left showing, in place
        // of 61 for the opened step.
        EXPECT_EQ(banner(), row(c.onRod ? 62 : 61));
        // The open step has nothing more to say.
        expectInert(800, 150);
        enter("closeup_keyhole");
        EXPECT_EQ(alphaOf("closeup_keyhole_open"), 1);
        EXPECT_EQ(alphaOf("closeup_keyhole_rod"), c.onRod ? 0 : 1);
    }
}

// ---- The cuckoo clock ------------------------------------------------------------------------

TEST_F(WxDevices, CuckooDoorsOpenOnTheFirstVisitOnlyWhileInputIsHeld) {
    // With false as the last argument the opening is still running when enter() returns, which the
    // checks below need.
    enter("closeup_cuckoo", {}, false);
    // The slot is set and saved on entry, before either door has opened, so a visit cut short
    // still counts as the first.
    EXPECT_TRUE(slotTrue(slot::cuckooRevealed));
    EXPECT_EQ(savedSlot(slot::cuckooRevealed), "true");
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_EQ(alphaOf("closeup_cuckoo_block1"), 1);
    EXPECT_EQ(alphaOf("closeup_cuckoo_block2"), 1);
    tapAt(290, 350);  // the stopper during the opening
    EXPECT_FALSE(slotTrue(slot::stopperTaken));
    // The doors open one after the other: by 1250 ms the first is gone and the cuckoo has sounded
    // while the second is still shut, and 400 ms later the second is gone and input is free.
    stepMs(1250);
    EXPECT_EQ(alphaOf("closeup_cuckoo_block1"), 0);
    EXPECT_EQ(plays("sfx_cuckoo"), 1);
    EXPECT_EQ(alphaOf("closeup_cuckoo_block2"), 1);
    EXPECT_GT(sh->state.busy, 0);
    stepMs(400);
    EXPECT_EQ(alphaOf("closeup_cuckoo_block2"), 0);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(banner(), row(112));
    EXPECT_EQ(alphaOf("closeup_cuckoo_stopper"), 1);

    // Later visits: open at once, nothing held, the stopper drawn until taken.
    hud().clearText();
    enter("closeup_cuckoo", {}, false);
    // Checked before settling, so doors that played their opening again would be caught still
    // shut.
    EXPECT_EQ(alphaOf("closeup_cuckoo_block1"), 0);
    EXPECT_EQ(alphaOf("closeup_cuckoo_block2"), 0);
    // Gives a late message or a second cuckoo time to appear before both are ruled out.
    settle();
    EXPECT_EQ(banner(), "");
    EXPECT_EQ(plays("sfx_cuckoo"), 1);
    EXPECT_EQ(alphaOf("closeup_cuckoo_stopper"), 1);
}

// ---- The painting ----------------------------------------------------------------------------

TEST_F(WxDevices, PaintingScrapFoundSecondBecomesTheCombinationInPlace) {
    wxs().gameData[slot::paperTwoTaken] = true;
    give(item::paperTwo);
    // The log goes in after the scrap, so the scrap is not the last item; a combination added at
    // the end would then land in a different place and fail.
    give(item::woodLog);
    const int place = placeOf(item::paperTwo);
    const size_t items = wxs().inv.size();
    enter("closeup_painting");
    select(item::woodLog);
    tapAt(158, 156);
    EXPECT_TRUE(slotTrue(slot::paperOneTaken));
    // The size stays the same because the combination replaces the scrap already held, and the new
    // scrap never enters the satchel as an item of its own.
    EXPECT_EQ(wxs().inv.size(), items);
    EXPECT_FALSE(has(item::paperTwo));
    EXPECT_FALSE(has(item::paperOne));
    EXPECT_EQ(placeOf(item::combination), place);
    // Compares the whole list, so the file must match memory in order as well as in content.
    EXPECT_EQ(savedInventory(), wxs().inv);
}

TEST_F(WxDevices, PaintingScrapClaimsItsAreaAndTheClueAnswersElsewhere) {
    // Two areas share the painting: (700, 400) belongs to the clue, with row 104 or a stock reply,
    // and (158, 156) to the scrap.
    enter("closeup_painting");
    tapAt(700, 400);
    EXPECT_EQ(banner(), row(104));
    select(item::woodLog);
    tapAt(700, 400);
    EXPECT_TRUE(isStock(banner()));
    select(0);
    tapAt(158, 156);
    EXPECT_EQ(banner(), row(19));
    // After the take the scrap's area still answers nothing at all.
    expectInert(158, 156);
    // An item tried on the clue gets a stock reply, so silence here shows that the tap does not
    // fall through the empty scrap area.
    select(item::blankJournal);
    expectInert(158, 156);
}

// ---- The loose brick -------------------------------------------------------------------------

TEST_F(WxDevices, LooseBrickFirstTapPullsTheBrickKeepingTheSelectionThenTheKey) {
    // Both taps land on the same point, (300, 200); what the second one does depends only on the
    // slot set by the first.
    give(item::woodLog);
    enter("closeup_loosebrick");
    EXPECT_EQ(alphaOf("closeup_loosebrick_brick"), 1);
    EXPECT_EQ(alphaOf("closeup_loosebrick_key"), 0);
    select(item::woodLog);
    tapAt(300, 200);
    EXPECT_EQ(alphaOf("closeup_loosebrick_brick"), 0);
    EXPECT_EQ(alphaOf("closeup_loosebrick_key"), 1);
    EXPECT_EQ(banner(), row(6));
    EXPECT_EQ(plays("sfx_dragbrick"), 1);
    EXPECT_TRUE(slotTrue(slot::looseBrickRemoved));
    EXPECT_EQ(savedSlot(slot::looseBrickRemoved), "true");
    EXPECT_EQ(hintOpen(hint::removeLooseBrick), 0);
    EXPECT_FALSE(slotTrue(slot::skeletonKeyTaken));
    // Pulling the brick is not a take, so the log stays selected; the next tap is one, and clears
    // the selection.
    EXPECT_EQ(sh->state.currentInv, wxs().invname(item::woodLog));
    EXPECT_FALSE(has(item::skeletonKey));

    tapAt(300, 200);
    EXPECT_TRUE(has(item::skeletonKey));
    EXPECT_EQ(sh->state.currentInv, "");
    EXPECT_EQ(banner(), row(7));
}

// ---- States drawn on entry -------------------------------------------------------------------

TEST_F(WxDevices, EachVisitDrawsTheStageTheSlotsDescribe) {
    // One object in one state, with the alpha and position it must have right after entering.
    struct Case {
        const char* scene;
        Slots slots;
        const char* object;
        double alpha, x, y;
    };
    // Hidden objects have their positions checked too. The chess key, for example, waits at (532,
    // 314) in the closed drawer, and is placed there again, hidden, once it has been taken.
    const Case cases[] = {
        {"closeup_ear", {{slot::shedDoorOpen, true}}, "closeup_ear_lit", 1, 328, 446},
        {"closeup_grate", {}, "closeup_grate_shine", 0, 485, 254},
        {"closeup_grate", {{slot::magnetLowered, true}}, "closeup_grate_shine", 1, 485, 254},
        {"closeup_grate", {}, "closeup_grate_magnet", 0, 514, -306},
        {"closeup_grate", {{slot::magnetLowered, true}, {slot::tuningForkTaken, true}}, "closeup_grate_fork", 0, 616,
         348},
        {"closeup_chess", {}, "closeup_chess_drawer", 1, 538, 338},
        {"closeup_chess", {}, "closeup_chess_key", 0, 532, 314},
        {"closeup_chess", {{slot::chessPieceReplaced, true}}, "closeup_chess_drawer", 1, 614, 384},
        {"closeup_chess", {{slot::chessPieceReplaced, true}}, "closeup_chess_block", 0, 190, 152},
        {"closeup_chess", {{slot::chessPieceReplaced, true}, {slot::chessSilverKeyTaken, true}}, "closeup_chess_key",
         0, 532, 314},
        {"closeup_keyhole", {}, "closeup_keyhole_rod", 0, 492, 288},
        {"closeup_keyhole", {{slot::stairStepOpen, true}, {slot::ornateRodTaken, true}}, "closeup_keyhole_open", 1,
         480, 162},
        {"closeup_loosebrick", {{slot::looseBrickRemoved, true}}, "closeup_loosebrick_brick", 0, 539, 335},
        {"closeup_loosebrick", {{slot::looseBrickRemoved, true}, {slot::skeletonKeyTaken, true}},
         "closeup_loosebrick_key", 0, 510, 255},
        {"closeup_painting", {{slot::paperOneTaken, true}}, "closeup_painting_note", 0, 158, 156},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " with " + std::to_string(c.slots.size()) + " slots");
        fresh();
        enter(c.scene, c.slots);
        // An assertion, because a missing object would make the checks below report misleading
        // values; it ends the whole test at that row.
        ASSERT_NE(obj(c.object), nullptr);
        EXPECT_EQ(alphaOf(c.object), c.alpha);
        EXPECT_EQ(posOf(c.object).x, c.x);
        EXPECT_EQ(posOf(c.object).y, c.y);
    }
}

// Asks only the registry, without entering any scene. A new device close-up is covered here only
// once its name is added to the list.
TEST_F(WxDevices, EveryDeviceIsACloseUpLeftByTheBackButton) {
    for (const char* s : {"closeup_ear", "closeup_grate", "closeup_chess", "closeup_gumball", "closeup_keyhole",
                          "closeup_cuckoo", "closeup_painting", "closeup_loosebrick"}) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(sh->registry.has(s));
        EXPECT_EQ(sh->registry.roleOf(s), shell::SceneRole::CloseUp);
    }
}

}  // namespace
