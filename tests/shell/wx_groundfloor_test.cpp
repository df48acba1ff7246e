// Game one's ground floor and basement on a started shell, entered from fixture states and
// tapped through the real hit test: where every exit leads (with which effect and sound, and
// under which gate), the cells the rooms record, the overlays drawn from the slots, and the
// doors, rug, matches, freezer and drawer as they change the state.
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "tests/shell/stopped_writes.h"
#include "tests/shell/wx_scene_fixture.h"

namespace {

namespace slot = wx::slot;
namespace item = wx::item;

// Enters five rooms of the house from prepared states, taps them at screen positions and compares
// what follows: the scene reached, the banner, the overlay alphas, the slots in memory and on
// disk, the items held and the sounds played. The table tests start every row from a fresh entry,
// so rows can be moved or added freely. The puzzle tests walk one object through its stages, and
// there the order of taps and selections matters, since a step relies on the state the step before
// has left. The last test works without this fixture and runs two programs one after the other
// over the same folder.
class WxGroundFloor : public wxtest::WxSceneTest {
protected:
    void SetUp() override {
        WxSceneTest::SetUp();
        // Each name listed has its plays counted by some test below; sfx_locked and sfx_takeitem
        // are counted as well but are not registered here. A new test that counts a further sound
        // may need its name added.
        knowSounds({"sfx_knock", "sfx_frontdoor", "sfx_stairs2", "sfx_inv_close", "sfx_halldoor", "sfx_fridgeopen",
                    "sfx_fridgeclose", "sfx_icepick", "sfx_tokenslot", "sfx_drawer", "sfx_ancient",
                    "sfx_lightning1a"});
    }

    // The effect of the change in flight, read from the views half-way through it.
    std::string effectInFlight() {
        // Must be called while a change is running, and it moves the clock on by 500 ms, so
        // whatever a test wants to see at the moment of the tap has to be checked before it.
        stepMs(500);
        eng::Group& fx = *sh->scenarch.effectView();
        // The effect view is looked at first, so that a fade through a colour is not reported as a
        // plain fade. Its first child's fill is printed by component: a white cover gives
        // "fadetocolor 1,1,1", the text the row for the ending expects.
        if (fx.numChildren() > 0) {
            const eng::Color c = fx.child(0)->fill;
            std::ostringstream s;
            s << "fadetocolor " << c.r << "," << c.g << "," << c.b;
            return s.str();
        }
        const eng::Group& n = *sh->scenarch.nextView();
        // The incoming room's own position and alpha name the effect. At x = -400 it still stands
        // left of its place, which is slideLeft; at x = 400 it is slideRight; in place but half
        // transparent it is a fade. The margin of 1 keeps a rounding remainder from passing for a
        // slide, and a view in place at full alpha gives "?", which matches no row.
        if (n.numChildren() == 0) return "none";
        if (n.x < -1) return "slideLeft";
        if (n.x > 1) return "slideRight";
        if (n.alpha < 1) return "fade";
        return "?";
    }
};

TEST_F(WxGroundFloor, ExitsLeadWhereTheHousePlanSaysUnderTheirGates) {
    struct Case {
        const char* room;
        std::vector<int> slots;
        double x, y;
        const char* target;  // "" stays
        const char* effect;
        const char* sound;
    };
    // The slots are the ones true at entry. An empty target means that the tap must not leave,
    // though it may still change the room, as the first tap on the kitchen's back door does. An
    // empty sound means that no sound is checked, not that silence is expected. The drawer rows
    // show a gate that opens and shuts again: fitted knob alone stays, open drawer leads to the
    // close-up, key taken stays. With the drawer open, (260, 530) still leads to the parlour, so
    // the drawer's spot must not reach that far down.
    const Case cases[] = {
        {"frontofhouse", {slot::frontDoorOpen}, 414, 236, "foyer", "fade", ""},
        {"frontofhouse", {}, 414, 236, "", "", ""},
        {"frontofhouse", {slot::skeletonKeyTaken}, 414, 236, "", "", ""},
        {"frontofhouse", {}, 738, 372, "closeup_loosebrick", "fade", ""},
        {"frontofhouse", {slot::looseBrickRemoved}, 738, 372, "closeup_loosebrick", "fade", ""},
        {"frontofhouse", {slot::looseBrickRemoved, slot::skeletonKeyTaken}, 738, 372, "", "", ""},
        {"foyer", {}, 20, 363, "diningroom", "slideLeft", ""},
        {"foyer", {}, 900, 363, "parlour", "slideRight", ""},
        {"foyer", {}, 662, 444, "closeup_keyhole", "fade", ""},
        {"foyer", {}, 526, 150, "upstairshall", "fade", "sfx_stairs2"},
        {"foyer", {}, 734, 70, "closeup_painting", "fade", ""},
        {"foyer", {}, 338, 488, "", "", ""},
        {"foyer", {slot::foyerRugFlipped}, 338, 488, "closeup_grate", "fade", ""},
        {"foyer", {}, 208, 244, "", "", ""},
        {"foyer", {slot::basementDoorOpen}, 208, 244, "basement", "fade", "sfx_stairs2"},
        {"diningroom", {}, 950, 250, "foyer", "slideRight", ""},
        {"diningroom", {}, 570, 350, "closeup_gumball", "fade", ""},
        {"diningroom", {}, 750, 150, "closeup_clock", "fade", ""},
        {"diningroom", {slot::clockSolved}, 750, 150, "closeup_cuckoo", "fade", ""},
        {"kitchen", {}, 480, 600, "parlour", "fade", ""},
        {"kitchen", {}, 502, 410, "closeup_alphabet", "fade", ""},
        {"kitchen", {}, 850, 400, "", "", ""},
        {"kitchen", {slot::kitchenBackDoorOpen}, 850, 400, "backyard", "fade", ""},
        {"kitchen", {slot::drawerKnobFitted}, 260, 420, "", "", ""},
        {"kitchen", {slot::drawerKnobFitted, slot::kitchenDrawerOpen}, 260, 420, "closeup_drawer", "fade", ""},
        {"kitchen", {slot::drawerKnobFitted, slot::kitchenDrawerOpen}, 260, 530, "parlour", "fade", ""},
        {"kitchen", {slot::drawerKnobFitted, slot::kitchenDrawerOpen, slot::drawerRustyKeyTaken}, 260, 420, "", "", ""},
        {"basement", {}, 800, 363, "foyer", "fade", "sfx_stairs2"},
        {"basement", {}, 220, 240, "closeup_basementdoor", "fade", ""},
        {"basement", {slot::finalDoorOpen}, 220, 240, "ending", "fadetocolor 1,1,1", "sfx_ancient"},
    };
    for (const Case& c : cases) {
        std::ostringstream label;
        label << c.room << " at (" << c.x << ", " << c.y << ") with " << c.slots.size() << " slots set";
        SCOPED_TRACE(label.str());
        enterAtReset(c.room, asTrue(c.slots));
        // The count is taken after the entry, so sounds from earlier rows or from building the
        // room do not disturb the comparison with sounded + 1.
        const int sounded = *c.sound ? plays(c.sound) : 0;
        tapAt(c.x, c.y);
        // Busy at 0 straight after the tap shows that no change was even started; the name alone
        // could not tell a refused tap from one whose effect is still to come. The row ends here
        // because there is no effect to read.
        if (!*c.target) {
            EXPECT_EQ(sh->state.busy, 0);
            EXPECT_EQ(sh->scenarch.currentName(), c.room);
            continue;
        }
        // The scene name is the target's as soon as the tap is handled, before the effect has run.
        // The effect is read next, half-way through, and settle() at the end finishes the change
        // so that the next row does not begin inside it.
        EXPECT_EQ(sh->scenarch.currentName(), c.target);
        EXPECT_EQ(effectInFlight(), c.effect);
        // Compared after the 500 ms step, so a sound that starts a little late still counts, while
        // one played twice fails.
        if (*c.sound) {
            EXPECT_EQ(plays(c.sound), sounded + 1);
        }
        settle();
    }
}

TEST_F(WxGroundFloor, EachRoomRecordsItsCellOnEveryVisit) {
    const std::pair<const char*, int> cells[] = {
        {"frontofhouse", 3}, {"foyer", 9}, {"diningroom", 8}, {"kitchen", 17}, {"basement", 14}};
    // The rounds go over all rooms instead of entering one room twice in a row. On the second
    // round the current cell has to move back from another room's, and the count of exactly 1
    // would catch a cell added to the list again.
    for (int visit = 0; visit < 2; ++visit)
        for (const auto& [room, cell] : cells) {
            SCOPED_TRACE(room);
            enterAtReset(room);
            // A missing setting reads as 0, which is no room's cell, so a room that records
            // nothing fails here.
            EXPECT_EQ(sh->state.userSettings[shell::slot::wxCurrentMapLocation].numberOr(0), cell);
            const auto& seen = wxs().unlockedMapLocations;
            EXPECT_EQ(std::count(seen.begin(), seen.end(), cell), 1);
        }
}

TEST_F(WxGroundFloor, FrontOfHouseFlickersWithThunderFromTheStart) {
    enterAtReset("frontofhouse");
    stepMs(5800);  // one whole cycle at most
    EXPECT_GE(plays("sfx_lightning1a"), 1);
    for (const char* room : {"foyer", "diningroom", "kitchen", "basement"}) {
        enterAtReset(room);
        // Thunder may still be due from the front of the house when the next room is entered. A
        // cycle lasts at most 5800 ms, so 12000 ms would hold two whole ones (11600 ms): a loop
        // that went on running would add at least two plays, and the limit of one tells the two
        // apart.
        const int before = plays("sfx_lightning1a");
        stepMs(12000);
        EXPECT_LE(plays("sfx_lightning1a"), before + 1) << room;  // the cycle in flight at most
    }
}

TEST_F(WxGroundFloor, OverlaysAreDrawnFromTheSlotsAtBuild) {
    struct Case {
        const char* room;
        std::vector<int> slots;
        std::map<std::string, double> alphas;
    };
    // The ice pictures depend on three slots together. Chipped behind a shut freezer shows
    // neither; open and chipped shows chipaway1; open, chipped and with the wrench taken shows
    // chipaway2 in its place; open but unchipped shows neither again. The overlays not named in a
    // row are not checked there.
    const Case cases[] = {
        {"frontofhouse", {}, {{"frontofhouse_frontdoor", 0}, {"frontofhouse_loosebrick", 1}}},
        {"frontofhouse",
         {slot::frontDoorOpen, slot::looseBrickRemoved},
         {{"frontofhouse_frontdoor", 1}, {"frontofhouse_loosebrick", 0}}},
        {"foyer", {}, {{"foyer_rug", 0}, {"foyer_basementdoor", 0}}},
        {"foyer", {slot::foyerRugFlipped, slot::basementDoorOpen}, {{"foyer_rug", 1}, {"foyer_basementdoor", 1}}},
        {"diningroom", {}, {{"diningroom_matches", 1}}},
        {"diningroom", {slot::matchesTaken}, {{"diningroom_matches", 0}}},
        {"kitchen",
         {slot::iceChipped, slot::drawerKnobFitted},
         {{"freezeropen", 0}, {"chipaway1", 0}, {"chipaway2", 0}, {"knobon", 1}, {"draweropen", 0},
          {"kitchen_backdoor", 0}}},
        {"kitchen",
         {slot::freezerOpen, slot::iceChipped, slot::kitchenDrawerOpen, slot::kitchenBackDoorOpen},
         {{"freezeropen", 1}, {"chipaway1", 1}, {"chipaway2", 0}, {"draweropen", 1}, {"kitchen_backdoor", 1}}},
        {"kitchen",
         {slot::freezerOpen, slot::iceChipped, slot::wrenchTaken},
         {{"freezeropen", 1}, {"chipaway1", 0}, {"chipaway2", 1}}},
        {"kitchen", {slot::freezerOpen}, {{"freezeropen", 1}, {"chipaway1", 0}, {"chipaway2", 0}}},
        {"basement", {}, {{"finaldoor_open", 0}}},
        {"basement", {slot::finalDoorOpen}, {{"finaldoor_open", 1}}},
    };
    // No tap comes between the entry and the comparison, so the alphas are those the build itself
    // set, not the result of an animation or a use.
    for (const Case& c : cases) {
        enterAtReset(c.room, asTrue(c.slots));
        for (const auto& [name, alpha] : c.alphas) {
            EXPECT_EQ(alphaOf(name), alpha) << c.room << " " << name;
        }
    }
}

TEST_F(WxGroundFloor, FrontDoorKnocksUntilTheSkeletonKeyOpensIt) {
    give(item::skeletonKey);
    give(item::blankJournal);
    // Before the key is found, whatever is held knocks; the knock is throttled, the row is not.
    enterAtReset("frontofhouse");
    // The key is in the satchel and selected, yet the door still knocks: it goes by the
    // skeletonKeyTaken slot, which is unset in this entry, and not by what is held.
    select(item::skeletonKey);
    // All five taps have to fall within the throttle's time. The row is expected after each of
    // them, while the sound count stays at 1 until the wait of 1250 ms below has passed.
    for (int i = 0; i < 5; ++i) {
        tapAt(414, 236);
        EXPECT_EQ(banner(), row(5));
    }
    EXPECT_EQ(plays("sfx_knock"), 1);
    stepMs(1250);
    tapAt(414, 236);
    EXPECT_EQ(plays("sfx_knock"), 2);
    EXPECT_FALSE(wxs().gameData[slot::frontDoorOpen].isTrue());

    // Key found: the journal is refused, nothing held knocks, the key opens without entering.
    enterAtReset("frontofhouse", asTrue({slot::looseBrickRemoved, slot::skeletonKeyTaken}));
    select(item::blankJournal);
    tapAt(414, 236);
    EXPECT_TRUE(isStock(banner())) << banner();
    select(0);
    tapAt(414, 236);
    EXPECT_EQ(banner(), row(5));
    // The one tap with the key does everything at once: it shows the open door, saves the slot,
    // closes the hint, plays the sound and takes the key. The name check at the end makes sure it
    // does not go through the door as well.
    select(item::skeletonKey);
    tapAt(414, 236);
    EXPECT_EQ(banner(), row(8));
    EXPECT_EQ(alphaOf("frontofhouse_frontdoor"), 1);
    EXPECT_EQ(savedSlot(slot::frontDoorOpen), "true");
    EXPECT_FALSE(hintOpen(wx::hint::openFrontDoor));
    EXPECT_EQ(plays("sfx_frontdoor"), 1);
    EXPECT_FALSE(has(item::skeletonKey));
    EXPECT_EQ(sh->scenarch.currentName(), "frontofhouse");
    // The key has gone by now, so this tap depends on the open slot alone.
    tapAt(414, 236);
    EXPECT_EQ(sh->scenarch.currentName(), "foyer");
}

TEST_F(WxGroundFloor, FoyerRugFlipsOnceAndTheBasementDoorTakesOnlyTheIronKey) {
    enterAtReset("foyer");
    // Flipping the rug and using what lies under it take two taps. The same point leads to
    // closeup_grate when the slot is already set at entry, so the name check below guards against
    // one tap doing both.
    tapAt(338, 488);
    EXPECT_EQ(alphaOf("foyer_rug"), 1);
    EXPECT_EQ(savedSlot(slot::foyerRugFlipped), "true");
    EXPECT_FALSE(hintOpen(wx::hint::liftRug));
    EXPECT_EQ(plays("sfx_inv_close"), 1);
    EXPECT_EQ(sh->scenarch.currentName(), "foyer");

    // The items are given before the second entry, so the door is tried in a freshly built room.
    // The three carry the three kinds of answer: a key that does not fit, a thing that is no key,
    // and the key that opens.
    for (int k : {item::rustyKey, item::woodLog, item::ironKey}) give(k);
    enterAtReset("foyer");
    tapAt(208, 244);
    // With nothing held the door gives its own row; a wrong key gives the shared wrong-key row.
    // Both play the locked sound, hence the running count of 1 and then 2.
    EXPECT_EQ(banner(), row(14));
    EXPECT_EQ(plays("sfx_locked"), 1);
    select(item::rustyKey);
    tapAt(208, 244);
    EXPECT_EQ(banner(), row(wx::msg::wrongKey));
    EXPECT_EQ(plays("sfx_locked"), 2);
    select(item::woodLog);
    tapAt(208, 244);
    EXPECT_TRUE(isStock(banner())) << banner();
    // Checked before the iron key is tried, so that an earlier refusal which had opened the door
    // by mistake cannot hide behind the success that follows.
    EXPECT_FALSE(wxs().gameData[slot::basementDoorOpen].isTrue());
    select(item::ironKey);
    tapAt(208, 244);
    EXPECT_EQ(banner(), row(101));
    EXPECT_EQ(alphaOf("foyer_basementdoor"), 1);
    EXPECT_EQ(savedSlot(slot::basementDoorOpen), "true");
    EXPECT_FALSE(hintOpen(wx::hint::openBasementDoor));
    EXPECT_EQ(plays("sfx_halldoor"), 1);
    EXPECT_FALSE(has(item::ironKey));
    // The use takes just the key that fitted; the rusty one stays in the satchel.
    EXPECT_TRUE(has(item::rustyKey));
    EXPECT_EQ(sh->scenarch.currentName(), "foyer");
}

TEST_F(WxGroundFloor, MatchesAreTakenOnce) {
    enterAtReset("diningroom");
    tapAt(407, 491);
    EXPECT_EQ(banner(), row(48));
    EXPECT_EQ(alphaOf("diningroom_matches"), 0);
    EXPECT_EQ(savedSlot(slot::matchesTaken), "true");
    EXPECT_FALSE(hintOpen(wx::hint::takeMatches));
    EXPECT_TRUE(has(item::matches));
    // The second tap falls on the emptied spot. Counting the name in the list matters here,
    // because has() would be just as true with the matches in it twice.
    tapAt(407, 491);
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(std::count(wxs().inv.begin(), wxs().inv.end(), wxs().invname(item::matches)), 1);
}

TEST_F(WxGroundFloor, FreezerOpensChipsYieldsTheWrenchAndClosesWithoutReachingTheBackDoor) {
    give(item::icePick);
    give(item::woodLog);
    enterAtReset("kitchen");
    // The same point answers by stage: it opens the shut freezer, reports the ice, lets the pick
    // chip it, gives the wrench and at last gives nothing. Each stage needs the slot the one
    // before has set, so these taps cannot be reordered.
    tapAt(486, 232);
    EXPECT_EQ(alphaOf("freezeropen"), 1);
    EXPECT_EQ(savedSlot(slot::freezerOpen), "true");
    EXPECT_EQ(plays("sfx_fridgeopen"), 1);
    tapAt(486, 232);
    EXPECT_EQ(banner(), row(97));
    select(item::woodLog);
    tapAt(486, 232);
    EXPECT_TRUE(isStock(banner())) << banner();
    select(item::icePick);
    tapAt(486, 232);
    EXPECT_EQ(banner(), row(98));
    EXPECT_EQ(alphaOf("chipaway1"), 1);
    EXPECT_EQ(savedSlot(slot::iceChipped), "true");
    EXPECT_FALSE(hintOpen(wx::hint::chipIce));
    EXPECT_EQ(plays("sfx_icepick"), 1);
    EXPECT_FALSE(has(item::icePick));
    // The wrench comes out whatever is held.
    select(item::woodLog);
    tapAt(486, 232);
    EXPECT_EQ(banner(), row(99));
    EXPECT_EQ(alphaOf("chipaway1"), 0);
    EXPECT_EQ(alphaOf("chipaway2"), 1);
    EXPECT_EQ(savedSlot(slot::wrenchTaken), "true");
    EXPECT_FALSE(hintOpen(wx::hint::takeWrench));
    EXPECT_TRUE(has(item::wrench));
    // Nothing is left to take, so the pick-up sound must stay at one play.
    tapAt(486, 232);
    EXPECT_EQ(plays("sfx_takeitem"), 1);

    // The door spot lies over the shut back door: closing takes the whole tap.
    tapAt(760, 232);
    EXPECT_EQ(plays("sfx_fridgeclose"), 1);
    // All the freezer's pictures go with the door, though the chipped and taken slots stay set;
    // the reopening at the end relies on them to show the emptied ice.
    for (const char* n : {"freezeropen", "chipaway1", "chipaway2"}) EXPECT_EQ(alphaOf(n), 0) << n;
    EXPECT_NE(savedSlot(slot::freezerOpen), "true");
    // The slot and the silent hall door are two separate signs that the tap ended at the freezer
    // and did not also reach the door beneath it.
    EXPECT_FALSE(wxs().gameData[slot::kitchenBackDoorOpen].isTrue());
    EXPECT_EQ(plays("sfx_halldoor"), 0);
    // Shut, the door spot lets the tap through to the back door.
    tapAt(760, 232);
    // The same point as before now opens the back door. The fridge sound staying at 1 shows that
    // the shut freezer did not answer too.
    EXPECT_EQ(savedSlot(slot::kitchenBackDoorOpen), "true");
    EXPECT_EQ(plays("sfx_fridgeclose"), 1);
    // Reopened: the emptied ice only.
    tapAt(486, 232);
    EXPECT_EQ(alphaOf("chipaway1"), 0);
    EXPECT_EQ(alphaOf("chipaway2"), 1);
}

TEST_F(WxGroundFloor, DrawerTakesTheKnobThenOpens) {
    give(item::silverKnob);
    enterAtReset("kitchen");
    // The drawer needs three stages at one point: the knob fitted, the drawer pulled open, the
    // close-up entered. Without the knob in hand the tap gives row 94 and changes nothing that the
    // next steps rely on.
    tapAt(260, 420);
    EXPECT_EQ(banner(), row(94));
    select(item::silverKnob);
    tapAt(260, 420);
    EXPECT_EQ(banner(), row(95));
    EXPECT_EQ(alphaOf("knobon"), 1);
    EXPECT_EQ(savedSlot(slot::drawerKnobFitted), "true");
    EXPECT_FALSE(hintOpen(wx::hint::fitKnob));
    EXPECT_EQ(plays("sfx_tokenslot"), 1);
    EXPECT_FALSE(has(item::silverKnob));
    tapAt(260, 420);
    EXPECT_EQ(alphaOf("draweropen"), 1);
    EXPECT_EQ(savedSlot(slot::kitchenDrawerOpen), "true");
    EXPECT_EQ(plays("sfx_drawer"), 1);
    EXPECT_EQ(sh->scenarch.currentName(), "kitchen");
    // The name was still the kitchen after the tap that opened the drawer; only with the drawer
    // already open does a tap lead into it.
    tapAt(260, 420);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_drawer");
}

TEST_F(WxGroundFloor, KitchenBackDoorOpensOnTheFirstTapAndLeadsOnTheNext) {
    enterAtReset("kitchen");
    // Nothing is given or selected beforehand: this door asks for no key, and its first tap opens
    // without leaving.
    tapAt(850, 400);
    EXPECT_EQ(alphaOf("kitchen_backdoor"), 1);
    EXPECT_EQ(savedSlot(slot::kitchenBackDoorOpen), "true");
    EXPECT_EQ(plays("sfx_halldoor"), 1);
    EXPECT_EQ(sh->scenarch.currentName(), "kitchen");
    tapAt(850, 400);
    EXPECT_EQ(sh->scenarch.currentName(), "backyard");
}

// The iron key's use saves the open door before the key leaves: stopped between the two writes
// (a failing write, or a kill inside it) and started again, the key is still held until the
// next room's build takes it, as the use would have.
TEST(WxWriteOrder, AUseStoppedBeforeItsItemLeftIsFinishedByTheNextRoom) {
    // The folder has a fixed name and is emptied before each round as well as at the end. A failed
    // assertion returns early and skips the last removal, and the files it leaves must not become
    // the start of a later run.
    const std::string folder = (std::filesystem::temp_directory_path() / "wx_write_order").string();
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed in the second write" : "the second write failing");
        std::filesystem::remove_all(folder);
        {
            // The inner block ends the first program before the second one opens the same folder,
            // so what the second knows comes from the files.
            ProgramOn p(folder, "wx", true);
            p.sh->hudModule()->satchel().updateInventory(item::ironKey);
            p.go("foyer");
            p.sh->state.currentInv = p.sh->state.wx.invname(item::ironKey);
            // Armed only after the key is stored and the foyer entered. Armed sooner, the stop
            // would meet one of those writes and not the two of the use.
            p.disk->arm(kill);
            eng::Harness h(*p.engine);
            ASSERT_TRUE(taps::tapDesign(h, *p.sh, 208, 244)) << h.error();
            p.engine->step(2);
            // Guards the rest of the test: if the tap had missed, the key would still be held for
            // the wrong reason.
            ASSERT_TRUE(p.sh->state.wx.gameData[slot::basementDoorOpen].isTrue()) << "the use did not run";
        }
        ProgramOn again(folder, "wx", false);
        const shell::GameState& g = again.sh->state.wx;
        // This is the half-finished state read back from disk: the door open and the key still
        // there. Both must hold first, or the key's absence after the next room would prove
        // nothing.
        ASSERT_TRUE(g.hasItem(g.invname(item::ironKey))) << "stopped before the key left";
        ASSERT_TRUE(g.gameData[slot::basementDoorOpen].isTrue());
        again.go("diningroom");
        // g refers to the live state, so it shows the change go() has made. The file is checked
        // too, since a key removed in memory alone would return at the next start.
        EXPECT_FALSE(g.hasItem(g.invname(item::ironKey)));
        EXPECT_FALSE(again.fileHolds(g.invname(item::ironKey)));
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
