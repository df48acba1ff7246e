// The study wing of game one on a started shell: the corner of the hall, the secret passage
// and the study, entered from fixture states and tapped through the real hit test. Exits with
// their targets, effect and gates; map cells; the fuse box and handle, the scales, the study's
// doors, and how each room draws the states it was entered with.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/shell/wx_scene_fixture.h"

namespace {

using Slots = std::vector<std::pair<int, shell::Value>>;

class WxStudy : public wxtest::WxSceneTest {
protected:
    // The base SetUp has to run first, as it starts the shell that the sounds are added to. The
    // names are those whose plays the tests count, and others that the rooms may play on the way.
    void SetUp() override {
        WxSceneTest::SetUp();
        knowSounds({"sfx_halldoor", "sfx_trunk", "sfx_electricity", "sfx_bolt_turn", "sfx_panelopen", "sfx_wrench",
                    "sfx_birddoor", "sfx_study_door", "sfx_jeweldrop"});
    }
};

TEST_F(WxStudy, ExitsLeadWhereThePlanSaysWithAFadeAndTheirGates) {
    using namespace wx::slot;
    struct Case {
        const char* room;
        Slots slots;
        double x, y;
        const char* target;  // "" : the tap stays in the room
    };
    // Gated exits come in pairs, the same point tapped with and without its slot. Two spots in the
    // study change their target instead: 580, 192 leads to the safe or, once that is open, to its
    // inside, and 861, 373 leads to the poster until the secret door is open.
    const Case cases[] = {
        {"aroundcorner", {}, 930, 300, "upstairshall"},
        {"aroundcorner", {}, 480, 600, "upstairshall"},
        {"aroundcorner", {}, 618, 420, ""},
        {"aroundcorner", {{gargoyleJewelPlaced, true}}, 618, 420, "closeup_nook"},
        {"aroundcorner", {}, 428, 320, ""},
        {"aroundcorner", {{studyDoorOpen, true}}, 428, 320, "study"},
        {"secretpassage", {}, 86, 342, ""},
        {"secretpassage", {{studySecretDoorOpen, true}}, 86, 342, "study"},
        {"secretpassage", {}, 862, 290, "bathroom"},
        {"secretpassage", {}, 480, 600, ""},  // no back strip
        {"study", {}, 6, 320, ""},            // the first tap only opens the hall door
        {"study", {{studyDoorOpen, true}}, 6, 320, "aroundcorner"},
        {"study", {}, 580, 192, ""},
        {"study", {{weightOnScales, true}}, 580, 192, "closeup_safe"},
        {"study", {{weightOnScales, true}, {wallSafeOpen, true}}, 580, 192, "closeup_insidesafe"},
        {"study", {}, 861, 373, "closeup_poster"},
        {"study", {{studySecretDoorOpen, true}}, 861, 373, "secretpassage"},
        {"study", {{studySecretDoorOpen, true}}, 868, 70, ""},  // the doorway top holds the door's taps
        {"study", {}, 868, 70, ""},
        {"study", {}, 330, 110, "wx_closeup_easteregg"},
        {"study", {{weightOnScales, true}, {studySecretDoorOpen, true}}, 330, 110, "wx_closeup_easteregg"},
        {"study", {}, 480, 600, ""},  // no back strip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " at " + std::to_string(int(c.x)) + "," + std::to_string(int(c.y)));
        // Returns null when the scene entered is not a WxScene, and the assertion then ends the
        // test before any tap. Every case starts from reset slots, so their order does not matter.
        ASSERT_NE(enterAtReset(c.room, c.slots), nullptr);
        tapAt(c.x, c.y);
        // A tap without a target may still do something in the room, so the shell is settled
        // before checking that the room is unchanged and nothing is left holding busy.
        if (!*c.target) {
            settle();
            EXPECT_EQ(sh->scenarch.currentName(), c.room);
            EXPECT_EQ(sh->state.busy, 0);
            continue;
        }
        // Looks in the middle of the change: the new room is partly transparent while the old one
        // stays at x 0 and fully opaque. A slide would have moved the old room, and a plain cut
        // would show no halfway alpha.
        stepMs(600);
        const eng::Group* in = sh->scenarch.nextView();
        const eng::Group* out = sh->scenarch.currentView();
        ASSERT_NE(in, nullptr);
        EXPECT_GT(in->alpha, 0.05);
        EXPECT_LT(in->alpha, 0.95);
        EXPECT_EQ(out->x, 0);
        EXPECT_EQ(out->alpha, 1);
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), c.target);
    }
}

TEST_F(WxStudy, EachRoomRecordsItsCell) {
    const std::pair<const char*, int> cases[] = {{"aroundcorner", 28}, {"secretpassage", 33}, {"study", 34}};
    // Bound once before the loop, this reference still sees every cell added later because it
    // names the live list.
    const auto& cells = wxs().unlockedMapLocations;
    for (const auto& [room, cell] : cases) {
        SCOPED_TRACE(room);
        enterAtReset(room);
        EXPECT_NE(std::find(cells.begin(), cells.end(), cell), cells.end());
        EXPECT_EQ(sh->state.userSettings[shell::slot::wxCurrentMapLocation].numberOr(0), cell);
    }
}

TEST_F(WxStudy, RoomsDrawTheStatesTheyAreEnteredWith) {
    using namespace wx::slot;
    enterAtReset("secretpassage");
    EXPECT_EQ(obj("secretpassage_fusebox")->alpha, 1);
    EXPECT_EQ(obj("passage_fuse")->alpha, 0);
    EXPECT_EQ(obj("passage_handle")->rotation, 0);
    EXPECT_EQ(obj("passage_door")->y, 306);
    // An open secret door stands 216 points higher, at 90 instead of 306, with the handle turned
    // to 60. The handle test below must end at these same values, so a door that has moved and one
    // drawn on entry agree.
    enterAtReset("secretpassage", {{fuseBoxOpen, true}, {fuseFitted, true}, {studySecretDoorOpen, true}});
    EXPECT_EQ(obj("secretpassage_fusebox")->alpha, 0);
    EXPECT_EQ(obj("passage_fuse")->alpha, 1);
    EXPECT_EQ(obj("passage_handle")->rotation, 60);
    EXPECT_EQ(obj("passage_door")->y, 90);

    enterAtReset("study");
    EXPECT_EQ(obj("study_painting")->alpha, 1);
    EXPECT_EQ(obj("study_beam")->rotation, 20);
    EXPECT_EQ(obj("study_rightpan")->y, 424);
    EXPECT_EQ(obj("study_leftpan")->alpha, 1);
    EXPECT_EQ(obj("study_weightpan")->alpha, 0);
    EXPECT_EQ(obj("study_key")->alpha, 1);
    EXPECT_EQ(obj("study_halldoor")->alpha, 0);
    EXPECT_EQ(obj("study_secretdoor")->alpha, 1);
    EXPECT_EQ(obj("study_safe")->alpha, 0);
    // With the weight on, the beam is level and both pans stand at 402, where the right one hung
    // at 424 under a beam turned by 20. The left pan's empty picture gives way to the one with the
    // weight, and the painting is gone.
    enterAtReset("study", {{weightOnScales, true},
                           {deskGoldenKeyTaken, true},
                           {studyDoorOpen, true},
                           {studySecretDoorOpen, true},
                           {wallSafeOpen, true}});
    EXPECT_EQ(obj("study_painting")->alpha, 0);
    EXPECT_EQ(obj("study_beam")->rotation, 0);
    EXPECT_EQ(obj("study_rightpan")->x, 710);
    EXPECT_EQ(obj("study_rightpan")->y, 402);
    EXPECT_EQ(obj("study_weightpan")->x, 596);
    EXPECT_EQ(obj("study_weightpan")->y, 402);
    EXPECT_EQ(obj("study_leftpan")->alpha, 0);
    EXPECT_EQ(obj("study_weightpan")->alpha, 1);
    EXPECT_EQ(obj("study_key")->alpha, 0);
    EXPECT_EQ(obj("study_halldoor")->alpha, 1);
    EXPECT_EQ(obj("study_secretdoor")->alpha, 0);
    EXPECT_EQ(obj("study_safe")->alpha, 1);

    enterAtReset("aroundcorner");
    EXPECT_EQ(obj("corner_panel")->alpha, 1);
    EXPECT_EQ(obj("corner_knob")->alpha, 0);
    EXPECT_EQ(obj("aroundcorner_statue")->alpha, 0);
    // The knob is at alpha 0 in both states for different reasons: at reset the panel is still in
    // place, and here the panel is gone but the knob has been taken.
    enterAtReset("aroundcorner", {{gargoyleJewelPlaced, true}, {silverKnobTaken, true}, {studyDoorOpen, true}});
    EXPECT_EQ(obj("corner_panel")->alpha, 0);
    EXPECT_EQ(obj("corner_knob")->alpha, 0);
    EXPECT_EQ(obj("corner_icepick")->alpha, 1);
    EXPECT_EQ(obj("aroundcorner_statue")->alpha, 1);
    EXPECT_EQ(obj("aroundcorner_studydoor")->alpha, 1);
}

TEST_F(WxStudy, TheFuseBoxOpensForAnythingThenTakesOnlyTheFuse) {
    give(wx::item::goldenKey);
    give(wx::item::fuse);
    enterAtReset("secretpassage");
    // The first tap only opens the box, so the selected key neither matters nor gets a stock
    // answer. The same key on the open box does get one.
    select(wx::item::goldenKey);
    tapAt(512, 210);
    EXPECT_TRUE(slotTrue(wx::slot::fuseBoxOpen));
    EXPECT_EQ(banner(), row(67));
    EXPECT_EQ(plays("sfx_trunk"), 1);
    select(0);
    tapAt(512, 210);
    EXPECT_EQ(banner(), row(68));
    select(wx::item::goldenKey);
    tapAt(512, 210);
    EXPECT_TRUE(isStock(banner()));
    EXPECT_FALSE(slotTrue(wx::slot::fuseFitted));
    // The handle will not move without the fuse.
    tapAt(285, 148);
    EXPECT_EQ(banner(), row(70));
    EXPECT_EQ(sh->state.busy, 0);
    select(wx::item::fuse);
    tapAt(512, 210);
    EXPECT_TRUE(slotTrue(wx::slot::fuseFitted));
    EXPECT_EQ(banner(), row(69));
    EXPECT_EQ(obj("passage_fuse")->alpha, 1);
    EXPECT_FALSE(has(wx::item::fuse));
    EXPECT_EQ(plays("sfx_electricity"), 1);
    // Hint rows count from 1 and the list from 0, hence the - 1. An entry of 0 means the hint is
    // retired.
    EXPECT_EQ(wxs().removedHints[wx::hint::fitFuse - 1], 0);
}

TEST_F(WxStudy, TheHandleRaisesAndLowersTheDoorHoldingBusyAndRetiresItsHintOnce) {
    using namespace wx::slot;
    enterAtReset("secretpassage", {{fuseBoxOpen, true}, {fuseFitted, true}});
    const int hintRow = wx::hint::raiseHandle;
    const std::string hintsFile = shell::Files::removedHintsFile("wx");
    // Raises, lowers and raises again. The hint is retired by the first pull, and the later passes
    // check that the hints file keeps the same lines.
    for (int pass = 0; pass < 3; ++pass) {
        const bool raise = pass != 1;
        SCOPED_TRACE(pass);
        const auto hintsBefore = engine->documents().readLines(hintsFile);
        tapAt(285, 148);
        EXPECT_EQ(slotTrue(studySecretDoorOpen), raise);
        EXPECT_EQ(sh->state.busy, 1);
        EXPECT_EQ(wxs().removedHints[hintRow - 1], 0);
        if (pass > 0) {
            EXPECT_EQ(engine->documents().readLines(hintsFile), hintsBefore);
        }
        // A tap accepted here would turn the door round and flip its slot back. The sounds tell
        // the same story at the end: six taps on the handle, but three plays of each.
        tapAt(285, 148);  // ignored while the door moves
        EXPECT_EQ(slotTrue(studySecretDoorOpen), raise);
        // Brackets the length of the movement: busy is still held after this wait and released
        // within the next 200 ms. A change to the door's timing has to be matched here.
        stepMs(1750);  // the two taps took four frames
        EXPECT_EQ(sh->state.busy, 1);
        stepMs(200);
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(obj("passage_handle")->rotation, raise ? 60 : 0);
        EXPECT_EQ(obj("passage_door")->y, raise ? 90 : 306);
    }
    EXPECT_EQ(plays("sfx_bolt_turn"), 3);
    EXPECT_EQ(plays("sfx_panelopen"), 3);
}

TEST_F(WxStudy, TheWeightLevelsTheScalesAndSlidesThePaintingOff) {
    give(wx::item::goldenKey);
    give(wx::item::fiveOunceWeight);
    enterAtReset("study");
    // Three taps on the same pan: nothing selected gives a hint of its own, a wrong item gives a
    // stock answer, and only the weight is accepted and used up.
    tapAt(648, 408);
    EXPECT_EQ(banner(), row(85));
    select(wx::item::goldenKey);
    tapAt(648, 408);
    EXPECT_TRUE(isStock(banner()));
    select(wx::item::fiveOunceWeight);
    tapAt(648, 408);
    EXPECT_TRUE(slotTrue(wx::slot::weightOnScales));
    EXPECT_FALSE(has(wx::item::fiveOunceWeight));
    EXPECT_EQ(wxs().removedHints[wx::hint::weightOnScales - 1], 0);
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(obj("study_weightpan")->alpha, 1);
    // This point leads to the safe once the weight is on, and the slot is already true. Only the
    // busy hold keeps the tap from leaving the study, which the scene name checked below confirms.
    tapAt(580, 192);  // nothing acts during the weighing
    stepMs(2850);  // the two taps took four frames
    EXPECT_EQ(sh->state.busy, 1);
    EXPECT_EQ(sh->scenarch.currentName(), "study");
    stepMs(200);
    EXPECT_EQ(sh->state.busy, 0);
    // The painting ends lowered at 488, while the beam and pan reach the values the room draws
    // when entered with the weight already on.
    EXPECT_EQ(obj("study_painting")->y, 488);
    EXPECT_EQ(obj("study_beam")->rotation, 0);
    EXPECT_EQ(obj("study_rightpan")->y, 402);
    EXPECT_EQ(plays("sfx_birddoor"), 1);
    tapAt(580, 192);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_safe");
}

TEST_F(WxStudy, TheKeyIsTakenOnceAndTheHallDoorOpensFromInside) {
    enterAtReset("study");
    tapAt(452, 456);
    EXPECT_TRUE(has(wx::item::goldenKey));
    EXPECT_TRUE(slotTrue(wx::slot::deskGoldenKeyTaken));
    EXPECT_EQ(banner(), row(84));
    EXPECT_EQ(wxs().removedHints[wx::hint::takeGoldenKey - 1], 0);
    // The key is gone from the desk, so a second tap must not take it again; the count of take
    // sounds stays at 1.
    tapAt(452, 456);
    EXPECT_EQ(plays("sfx_takeitem"), 1);

    // From inside, the first tap only opens the door and the player stays in the study. Leaving
    // takes another tap, as the exit table above has it.
    tapAt(6, 320);
    EXPECT_TRUE(slotTrue(wx::slot::studyDoorOpen));
    EXPECT_EQ(obj("study_halldoor")->alpha, 1);
    EXPECT_EQ(plays("sfx_halldoor"), 1);
    EXPECT_EQ(wxs().removedHints[wx::hint::openStudyDoor - 1], 0);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "study");
}

TEST_F(WxStudy, TheCornerDoorIsShutFromOutsideAndTheJewelRaisesThePanel) {
    give(wx::item::goldenKey);
    give(wx::item::jewel);
    enterAtReset("aroundcorner");
    // Two taps in quick succession both meet the shut door, but its sound may play just once.
    tapAt(428, 320);
    tapAt(428, 320);
    EXPECT_EQ(banner(), row(17));
    EXPECT_EQ(plays("sfx_study_door"), 1);  // throttled
    select(wx::item::goldenKey);
    tapAt(428, 320);
    EXPECT_TRUE(isStock(banner()));
    select(0);
    tapAt(656, 276);
    EXPECT_EQ(banner(), row(72));
    select(wx::item::jewel);
    tapAt(656, 276);
    EXPECT_TRUE(slotTrue(wx::slot::gargoyleJewelPlaced));
    EXPECT_FALSE(has(wx::item::jewel));
    EXPECT_EQ(sh->state.busy, 1);
    // The panel takes about two seconds: busy is still held after 1950 ms and free 100 ms later.
    // Message, panel height and knob are checked only then, when the movement is over.
    stepMs(1950);
    EXPECT_EQ(sh->state.busy, 1);
    stepMs(100);
    EXPECT_EQ(sh->state.busy, 0);
    EXPECT_EQ(banner(), row(73));
    EXPECT_EQ(obj("corner_panel")->y, 288);
    EXPECT_EQ(obj("corner_knob")->alpha, 1);
}

}  // namespace
