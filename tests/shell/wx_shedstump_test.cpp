// The shed, the stump and the chamber under it on a started shell, tapped through the real
// hit test: exits, map cells, the pictures each state draws, the shed's pick-ups and cabinet,
// the two halves of the paper, and the rod that sends the player to the back yard's show.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/shell/wx_scene_fixture.h"

namespace {

namespace slot = wx::slot;
namespace item = wx::item;

class WxShedStump : public wxtest::WxSceneTest {
protected:
    // The base SetUp starts the shell, so it runs before the sounds are added. These are the ones
    // the tests below count through plays, beyond those that the shared fixture already knows.
    void SetUp() override {
        WxSceneTest::SetUp();
        knowSounds({"sfx_trunk", "sfx_wrench", "sfx_rungs", "sfx_bigshow"});
    }
};

TEST_F(WxShedStump, ExitsLeadWhereTheHousePlanSaysWhileTheirGatesHold) {
    struct Case {
        const char* room;
        // Slots listed here are set to true by enterTrue; the rest keep the reset values given
        // just before each case.
        std::vector<int> slots;
        double x, y;
        const char* target;  // "" : the tap leaves nothing
        const char* effect;
        int rungs;  // plays of "sfx_rungs" the tap makes
    };
    // The hole at 484, 344 leads down only when the rod is in the stump and the show has been
    // seen, while the strip at 480, 600 leads back in either state. The runes close-up opens
    // whether or not they are solved.
    const Case cases[] = {
        {"insideshed", {}, 36, 320, "outsideshed", "fade", 0},
        {"stump", {}, 480, 600, "backyard", "fade", 0},
        {"stump", {slot::rodInStump, slot::lightningShowSeen}, 480, 600, "backyard", "fade", 0},
        {"stump", {}, 484, 344, "", "", 0},
        {"stump", {slot::rodInStump, slot::lightningShowSeen}, 484, 344, "insidestump", "slideDown", 1},
        {"insidestump", {}, 112, 232, "stump", "slideUp", 1},
        {"insidestump", {}, 426, 396, "closeup_runes", "fade", 0},
        {"insidestump", {slot::runesSolved}, 426, 396, "closeup_runes", "fade", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        resetSlots();
        enterTrue(c.room, c.slots);
        // With nothing selected the tap counts as a plain one, so an item left selected by an
        // earlier case cannot change its answer.
        select(0);
        // Play counts run on through the whole test, so each case compares with the count taken
        // just before its own tap.
        const int before = plays("sfx_rungs");
        tapAt(c.x, c.y);
        EXPECT_EQ(effectUnderWay(), c.effect);
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), *c.target ? c.target : c.room);
        EXPECT_EQ(plays("sfx_rungs") - before, c.rungs);
    }
}

TEST_F(WxShedStump, EachRoomRecordsItsCellAsTheCurrentOne) {
    const std::pair<const char*, int> cases[] = {{"insideshed", 35}, {"stump", 30}, {"insidestump", 24}};
    for (const auto& [room, cell] : cases) {
        SCOPED_TRACE(room);
        enter(room);
        // A reference to the live list, not a copy, so it holds what entering the room has just
        // recorded.
        const auto& cells = wxs().unlockedMapLocations;
        EXPECT_NE(std::find(cells.begin(), cells.end(), cell), cells.end());
        EXPECT_EQ(sh->state.userSettings[shell::slot::wxCurrentMapLocation].numberOr(0), cell);
    }
}

TEST_F(WxShedStump, RoomsDrawEachStateFromTheirSlots) {
    struct Case {
        const char* room;
        std::vector<int> slots;
        std::vector<const char*> shown;  // every other picture of the room's list is at alpha 0
    };
    // Lists the pictures checked in each room, so that a case names just the visible ones and the
    // others are required to be at alpha 0. A picture missing from this list is not checked at
    // all.
    const std::map<std::string, std::vector<std::string>> pictures = {
        {"insideshed", {"insideshed_mallet", "insideshed_falcon", "insideshed_cabinet", "insideshed_paper"}},
        {"stump", {"stump_open", "stump_rod"}},
    };
    // The paper shows only while the cabinet is open and the paper has not been taken. At the
    // stump, once the show has been seen the open stump is drawn and the rod picture is not,
    // although the rod's slot is still true.
    const Case cases[] = {
        {"insideshed", {}, {"insideshed_mallet", "insideshed_falcon"}},
        {"insideshed", {slot::malletTaken}, {"insideshed_falcon"}},
        {"insideshed", {slot::carvedFalconTaken, slot::shedCabinetOpen},
         {"insideshed_mallet", "insideshed_cabinet", "insideshed_paper"}},
        {"insideshed", {slot::malletTaken, slot::carvedFalconTaken, slot::shedCabinetOpen, slot::paperTwoTaken},
         {"insideshed_cabinet"}},
        {"stump", {}, {}},
        {"stump", {slot::rodInStump, slot::lightningShowSeen}, {"stump_open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " with " + std::to_string(c.slots.size()) + " slots");
        resetSlots();
        enterTrue(c.room, c.slots);
        for (const std::string& p : pictures.at(c.room)) {
            const bool want = std::find(c.shown.begin(), c.shown.end(), p) != c.shown.end();
            EXPECT_EQ(alphaOf(p), want ? 1 : 0) << p;
        }
    }
}

TEST_F(WxShedStump, BenchPickUpsAreTakenWithAnythingSelectedThenAnswerShavings) {
    // The hint and message fields hold row numbers, while it and takenSlot are indices into the
    // items and the slots.
    struct Case {
        double x, y;
        int it, takenSlot, hint, message;
        const char* picture;
    };
    const Case cases[] = {
        {618, 366, item::woodenMallet, slot::malletTaken, 16, 52, "insideshed_mallet"},
        {828, 424, item::carvedFalcon, slot::carvedFalconTaken, 27, 75, "insideshed_falcon"},
    };
    for (bool withItem : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.picture) + (withItem ? " with an item" : " with none"));
            resetSlots();
            // Resetting the slots does not empty the satchel, so on the second round the item
            // taken in the first is still there. It has to go, or the check that the tap adds it
            // would prove nothing.
            if (has(c.it)) hud().satchel().removeItem(wxs().invname(c.it));
            give(item::goldenKey);
            enter("insideshed");
            select(withItem ? item::goldenKey : 0);
            const int takes = plays("sfx_takeitem");
            tapAt(c.x, c.y);
            EXPECT_EQ(banner(), row(c.message));
            EXPECT_EQ(plays("sfx_takeitem") - takes, 1);
            EXPECT_TRUE(has(c.it));
            EXPECT_EQ(alphaOf(c.picture), 0);
            EXPECT_EQ(savedSlot(c.takenSlot), "true");
            EXPECT_EQ(hintOpen(c.hint), 0);
            settle();
            stepMs(4000);
            // The second tap repeats the first with the same selection. Both places now give row
            // 53, with no further take sound and no second copy in the satchel.
            select(withItem ? item::goldenKey : 0);
            tapAt(c.x, c.y);
            EXPECT_EQ(banner(), row(53));
            EXPECT_EQ(plays("sfx_takeitem") - takes, 1);
            EXPECT_EQ(std::count(wxs().inv.begin(), wxs().inv.end(), wxs().invname(c.it)), 1);
        }
    }
}

TEST_F(WxShedStump, LockedCabinetAnswersEachItemAndTheRustyKeyOpensIt) {
    give(item::goldenKey);
    give(item::silverKey);
    give(item::ironKey);
    give(item::woodenMallet);
    give(item::rustyKey);
    enter("insideshed");
    const int locked = plays("sfx_locked");
    select(0);
    tapAt(860, 216);
    EXPECT_EQ(banner(), row(55));
    EXPECT_EQ(plays("sfx_locked") - locked, 1);
    // Starts at 1 for the tap with nothing selected. Each wrong key then raises it before
    // comparing, so the three keys expect 2, 3 and 4 locked sounds in all.
    int expectLocked = 1;
    for (int key : {item::goldenKey, item::silverKey, item::ironKey}) {
        SCOPED_TRACE(key);
        stepMs(4000);
        select(key);
        tapAt(860, 216);
        EXPECT_EQ(banner(), row(wx::msg::wrongKey));
        EXPECT_EQ(plays("sfx_locked") - locked, ++expectLocked);
        EXPECT_TRUE(has(key));
    }
    stepMs(4000);
    select(item::woodenMallet);
    tapAt(860, 216);
    // The mallet is not a key, so it gets one of the stock answers instead of the wrong-key
    // message, and like the wrong keys it stays in the satchel.
    EXPECT_TRUE(isStock(banner())) << banner();
    EXPECT_TRUE(has(item::woodenMallet));
    EXPECT_FALSE(wxs().gameData[slot::shedCabinetOpen].isTrue());

    stepMs(4000);
    select(item::rustyKey);
    tapAt(860, 216);
    EXPECT_EQ(banner(), row(54));
    EXPECT_EQ(plays("sfx_trunk"), 1);
    EXPECT_FALSE(has(item::rustyKey));
    EXPECT_EQ(alphaOf("insideshed_cabinet"), 1);
    // Opening the cabinet only uncovers the paper. It stays at alpha 1 until a second tap on the
    // same spot takes it.
    EXPECT_EQ(alphaOf("insideshed_paper"), 1);
    EXPECT_EQ(savedSlot(slot::shedCabinetOpen), "true");
    EXPECT_EQ(hintOpen(62), 0);

    // The paper is taken next, whatever is selected.
    settle();
    stepMs(4000);
    select(item::goldenKey);
    tapAt(860, 216);
    EXPECT_EQ(banner(), row(113));
    EXPECT_EQ(alphaOf("insideshed_paper"), 0);
    EXPECT_EQ(savedSlot(slot::paperTwoTaken), "true");
    EXPECT_EQ(hintOpen(63), 0);
    EXPECT_TRUE(has(item::paperTwo));

    // Emptied: nothing more happens there.
    settle();
    stepMs(4000);
    // A copy of the satchel, so the comparison after the tap sees an item added, lost or moved.
    const auto inv = wxs().inv;
    const int takes = plays("sfx_takeitem");
    select(0);
    tapAt(860, 216);
    EXPECT_EQ(wxs().inv, inv);
    EXPECT_EQ(plays("sfx_takeitem"), takes);
}

TEST_F(WxShedStump, SecondHalfOfThePaperJoinsTheFirstInItsPlaceOrIsAddedAtTheEnd) {
    for (bool firstHeld : {false, true}) {
        SCOPED_TRACE(firstHeld ? "first half held" : "first half not found yet");
        resetSlots();
        // Walks a copy of the names, because removeItem changes the list that is being emptied.
        for (const auto& nm : std::vector<std::string>(wxs().inv)) hud().satchel().removeItem(nm);
        settle();
        give(item::goldenKey);
        if (firstHeld) {
            give(item::paperOne);
            wxs().gameData[slot::paperOneTaken] = true;
        }
        give(item::woodenMallet);
        // Places count from 0. With the first half held the satchel is key, paper, mallet, so this
        // is 1 and the joined note must take that place. Without it the satchel is key, mallet,
        // and the new half goes to place 2. Both ways end with three items.
        const int firstPlace = placeOf(item::paperOne);
        enterTrue("insideshed", {slot::shedCabinetOpen});
        select(0);
        tapAt(860, 216);
        settle();
        if (firstHeld) {
            EXPECT_FALSE(has(item::paperOne));
            EXPECT_FALSE(has(item::paperTwo));
            EXPECT_EQ(placeOf(item::combination), firstPlace);
            EXPECT_EQ(wxs().inv.size(), 3u);
        } else {
            EXPECT_FALSE(has(item::combination));
            EXPECT_EQ(placeOf(item::paperTwo), 2);
            EXPECT_EQ(wxs().inv.size(), 3u);
        }
        // The inventory file must hold the same names in the same order as the satchel in memory,
        // so a join that reached only one of them is caught.
        EXPECT_EQ(lines(shell::Files::inventoryFile("wx")), wxs().inv);
    }
}

TEST_F(WxShedStump, RodHoldsBusyThenTheBackYardFadesInAndPlaysItsShowOnce) {
    give(item::ornateRod);
    enter("stump");
    select(0);
    // With nothing selected the stump only answers with a message; the rod has to be selected, not
    // merely carried, before it goes in.
    tapAt(484, 344);
    EXPECT_EQ(banner(), row(71));
    stepMs(4000);
    select(item::woodenMallet);
    give(item::woodenMallet);
    select(item::woodenMallet);
    tapAt(484, 344);
    EXPECT_TRUE(isStock(banner())) << banner();
    EXPECT_FALSE(wxs().gameData[slot::rodInStump].isTrue());

    stepMs(4000);
    select(item::ornateRod);
    tapAt(484, 344);
    EXPECT_EQ(alphaOf("stump_rod"), 1);
    EXPECT_EQ(plays("sfx_wrench"), 1);
    EXPECT_FALSE(has(item::ornateRod));
    EXPECT_EQ(savedSlot(slot::rodInStump), "true");
    EXPECT_EQ(hintOpen(37), 0);
    EXPECT_GT(sh->state.busy, 0);
    // The rod stays in view for a while before the scene changes. At 200 ms the stump is still
    // current and busy is held, and by 350 ms in all the fade has begun.
    stepMs(200);
    EXPECT_EQ(sh->scenarch.currentName(), "stump");
    EXPECT_GT(sh->state.busy, 0);
    stepMs(150);
    EXPECT_EQ(effectUnderWay(), "fade");
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "backyard");
    EXPECT_EQ(savedSlot(slot::lightningShowSeen), "true");
    // Eight seconds give the show time to finish, after which busy must be back at 0. A hold left
    // over would leave the shell ignoring taps.
    stepMs(8000);
    settle();
    EXPECT_EQ(plays("sfx_bigshow"), 1);
    EXPECT_EQ(sh->state.busy, 0);

    // Back at the stump it stands open and leads down.
    enter("stump");
    EXPECT_EQ(alphaOf("stump_open"), 1);
    EXPECT_EQ(alphaOf("stump_rod"), 0);
    select(0);
    tapAt(484, 344);
    EXPECT_EQ(effectUnderWay(), "slideDown");
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "insidestump");
    // A second visit with the show's slot already true: the count must still be 1 after the same
    // eight seconds.
    enter("backyard");
    stepMs(8000);
    EXPECT_EQ(plays("sfx_bigshow"), 1);
}

}  // namespace
