// The wall safe on a started shell: sliders dragged through the real hit test follow the
// finger between their stops and pick the numbers shown; with both halves of the note found the
// combination lights the lamp, takes the note out of the satchel and opens the safe, also from
// the entry test on a later visit.
#include <string>
#include <utility>
#include <vector>

#include "games/wx/closeup_safe.h"
#include "tests/shell/wx_scene_fixture.h"

namespace {

using wxtest::WxSceneTest;
namespace slot = wx::slot;
namespace item = wx::item;

constexpr const char* kScene = "closeup_safe";
// Centre x of each slider, 218 points apart. Sliders are numbered from 1 and this array from 0, so
// slider n uses entry n - 1.
constexpr double kSliderX[3] = {270, 488, 706};

class WxSafe : public WxSceneTest {
protected:
    void SetUp() override {
        WxSceneTest::SetUp();
        knowSounds({"sfx_butterfly"});
        if (!sh->registry.has("closeup_insidesafe")) standIns({"closeup_insidesafe"});
        resetSlots();
    }
    std::string name(const char* part, int n) { return std::string(kScene) + "_" + part + std::to_string(n); }
    double sliderY(int n) { return obj(name("slider", n))->y; }
    // The two digits slider n shows.
    std::string shown(int n) {
        // Frames count from 1 while digits count from 0, so frame 5 reads as "4". An object that
        // is not a sprite reads as "?", which matches none of the expected strings.
        auto digit = [&](const char* part) {
            auto* s = dynamic_cast<eng::Sprite*>(obj(name(part, n)));
            return s ? std::to_string(s->frame() - 1) : std::string("?");
        };
        return digit("tens") + digit("units");
    }
    // Grabs slider n 12 points below its centre and moves it so that its centre would stand at y.
    void slide(int n, double y) {
        // The finger lands 12 points off centre, and the same 12 are added to the end point, so
        // the slider reaches y only if the drag keeps the grab offset. From rest at 470, slide(1,
        // 380) goes down at 482, passes 437 and lifts at 392. A slider that jumped to the finger
        // would end at 392 instead.
        const double x = kSliderX[n - 1], from = sliderY(n) + 12;
        touchAt(eng::TouchPhase::Began, x, from);
        touchAt(eng::TouchPhase::Moved, x, (from + y + 12) / 2);
        touchAt(eng::TouchPhase::Moved, x, y + 12);
        touchAt(eng::TouchPhase::Ended, x, y + 12);
    }
    void bothHalvesFound() {
        wxs().gameData[slot::paperOneTaken] = true;
        wxs().gameData[slot::paperTwoTaken] = true;
        give(item::combination);
    }
};

TEST_F(WxSafe, SlidersStandAndReadFromTheirSlots) {
    enter(kScene);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(sliderY(n), 470) << n;
        EXPECT_EQ(shown(n), "00") << n;
    }
    EXPECT_EQ(alphaOf("closeup_safe_lamp"), 0);
    // The numbers are not evenly spaced over the positions, so they are spelled out here. The
    // resting height is regular: position 5 stands at 470 - 20 * 4 = 390 and position 11 at the
    // upper stop, 270.
    const std::pair<int, const char*> positions[] = {{2, "15"}, {5, "42"}, {8, "77"}, {10, "92"}, {11, "99"}};
    for (auto [p, reads] : positions) {
        enter(kScene, {{slot::safeSlider2, p}});
        EXPECT_EQ(sliderY(2), 470 - 20 * (p - 1)) << p;
        EXPECT_EQ(shown(2), reads) << p;
    }
}

TEST_F(WxSafe, DraggedSliderFollowsTheFingerBetweenItsStops) {
    enter(kScene);
    struct Case {
        double y;
        double standsAt;
        int position;
        const char* reads;
    };
    // A dragged slider stays where it is dropped, without snapping, and its position is 1 plus the
    // whole 20-point steps above 470. So 450 gives 1 + 1 = 2, 451 is still 1, 271 gives 1 + 9 = 10
    // and 270 gives 11. The last two cases overshoot the stops and are held at 270 and 470.
    const Case cases[] = {
        {380, 380, 5, "42"}, {400, 400, 4, "34"}, {440, 440, 2, "15"}, {450, 450, 2, "15"},
        {451, 451, 1, "00"}, {290, 290, 10, "92"}, {271, 271, 10, "92"}, {270, 270, 11, "99"},
        {150, 270, 11, "99"}, {620, 470, 1, "00"},
    };
    // All drags happen in one visit, each starting where the one before ended, so the order of the
    // cases decides where the finger goes down.
    for (const Case& c : cases) {
        slide(1, c.y);
        EXPECT_DOUBLE_EQ(sliderY(1), c.standsAt) << c.y;
        EXPECT_EQ(slotNum(slot::safeSlider1), c.position) << c.y;
        EXPECT_EQ(shown(1), c.reads) << c.y;
        EXPECT_EQ(engine->touch().focus(0), nullptr);
    }
    // The others never move; the file follows at cleanUp, not on every move.
    EXPECT_EQ(sliderY(2), 470);
    EXPECT_EQ(savedSlot(slot::safeSlider1), "1");
}

TEST_F(WxSafe, CombinationWithBothHalvesOpensTheSafe) {
    bothHalvesFound();
    give(item::matches);
    enter(kScene);
    // These drops give positions 5, 4 and 2, which read 42, 34 and 15. The safe must stay shut
    // until the third is in place.
    slide(1, 380);
    slide(2, 400);
    EXPECT_FALSE(slotTrue(slot::wallSafeOpen));
    slide(3, 440);
    EXPECT_TRUE(slotTrue(slot::wallSafeOpen));
    EXPECT_EQ(savedSlot(slot::wallSafeOpen), "true");
    EXPECT_EQ(hintOpen(wx::hint::openSafe), 0);
    EXPECT_EQ(alphaOf("closeup_safe_lamp"), 1);
    EXPECT_EQ(plays("sfx_butterfly"), 1);
    EXPECT_FALSE(has(item::combination));
    EXPECT_TRUE(has(item::matches));
    const auto saved = savedInventory();
    EXPECT_EQ(std::count(saved.begin(), saved.end(), wxs().invname(item::combination)), 0);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), wxs().invname(item::matches)), 1);

    EXPECT_EQ(sh->state.busy, 1);
    // Were this drag accepted, slider 3 would stand at position 9. The slot saved as "2" at the
    // end of the test shows that it left no trace there either.
    slide(3, 300);  // held: nothing moves
    EXPECT_EQ(sliderY(3), 440);
    stepMs(400);
    step();
    EXPECT_EQ(effectUnderWay(), "fade");
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_insidesafe");
    EXPECT_EQ(savedSlot(slot::safeSlider3), "2");
}

TEST_F(WxSafe, EachHeldPieceOfTheNoteLeavesTheSatchel) {
    // Whichever of the halves and the joined note the satchel holds.
    const std::vector<std::vector<int>> held = {{item::combination}, {item::paperOne, item::paperTwo}, {}};
    for (const auto& items : held) {
        resetSlots();
        // The satchel is cut down to the journal on each pass, because items from the pass before
        // would otherwise stay. In the last pass no piece is held at all, and the safe still opens
        // from the slots alone.
        wxs().inv = {wxs().invname(item::blankJournal)};
        for (int it : items) give(it);
        enter(kScene, {{slot::paperOneTaken, true}, {slot::paperTwoTaken, true}, {slot::safeSlider1, 5},
                       {slot::safeSlider2, 4}, {slot::safeSlider3, 2}});
        // The sliders are already right on entry, so no drag triggers the opening. It comes from a
        // delayed test, which this wait outlasts.
        stepMs(1100);
        EXPECT_TRUE(slotTrue(slot::wallSafeOpen));
        for (int it : {item::paperOne, item::paperTwo, item::combination}) EXPECT_FALSE(has(it)) << it;
        EXPECT_TRUE(has(item::blankJournal));
        EXPECT_EQ(savedInventory(), std::vector<std::string>{wxs().invname(item::blankJournal)});
        settle();
    }
}

TEST_F(WxSafe, NearMissAndAMissingHalfOpenNothing) {
    const std::vector<std::pair<int, shell::Value>> oneHalf = {{slot::paperOneTaken, true}};
    {
        SCOPED_TRACE("slider 3 just below position 2");
        bothHalvesFound();
        enter(kScene);
        slide(1, 380);
        slide(2, 400);
        slide(3, 451);
        stepMs(1500);
        EXPECT_FALSE(slotTrue(slot::wallSafeOpen));
        EXPECT_EQ(sh->scenarch.currentName(), kScene);
    }
    {
        SCOPED_TRACE("one half found; the second found later opens on entry");
        // The block above marked both halves as found, so the slots must be reset before just one
        // is set.
        resetSlots();
        enter(kScene, oneHalf);
        slide(1, 380);
        slide(2, 400);
        slide(3, 440);
        EXPECT_EQ(shown(1) + shown(2) + shown(3), "423415");
        stepMs(1500);
        EXPECT_FALSE(slotTrue(slot::wallSafeOpen));
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(plays("sfx_butterfly"), 0);
        EXPECT_EQ(banner(), "");
        // Left by the back button: the positions are saved and drawn again.
        for (int i = 0; i < 120 && hud().backBtn->alpha != 1; ++i) step();
        ASSERT_TRUE(harness->tapName("hud_back")) << harness->error();
        settle();
        EXPECT_EQ(savedSlot(slot::safeSlider1), "5");
        EXPECT_EQ(savedSlot(slot::safeSlider3), "2");

        wxs().gameData[slot::paperTwoTaken] = true;
        enter(kScene, {}, false);
        // Slider 1 was dropped at 380 but comes back at 390, the resting height of position 5: the
        // slot keeps the position, not the exact height.
        EXPECT_EQ(sliderY(1), 390);
        stepMs(900);
        EXPECT_FALSE(slotTrue(slot::wallSafeOpen));
        stepMs(200);
        EXPECT_TRUE(slotTrue(slot::wallSafeOpen));
        settle();
        EXPECT_EQ(sh->scenarch.currentName(), "closeup_insidesafe");
    }
}

TEST_F(WxSafe, EntryTestNeverActsOnceTheCloseUpIsLeft) {
    enter(kScene, {{slot::paperOneTaken, true}, {slot::paperTwoTaken, true}, {slot::safeSlider1, 5},
                   {slot::safeSlider2, 4}, {slot::safeSlider3, 2}},
          false);
    // Leaves while the entry test is still pending; the 1500 ms after the scene change then run
    // past the moment it would have acted.
    stepMs(100);
    sh->changeScene("elsewhere", "fade");  // even without cleanUp
    stepMs(1500);
    settle();
    EXPECT_FALSE(slotTrue(slot::wallSafeOpen));
    EXPECT_EQ(plays("sfx_butterfly"), 0);
    EXPECT_EQ(sh->scenarch.currentName(), "elsewhere");
}

}  // namespace
