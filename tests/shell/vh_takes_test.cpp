// Game three's take close-ups through the real hit test: every member's take whatever is held,
// once only, and its emptied place on return; the looks before the painting's crate and the
// kiln's casting; the painting's overlay laid anew each visit; the lake's shimmer by the clock;
// the fountain's water sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/engine.h"
#include "vh_closeup_fixture.h"

namespace {

using vhtest::VhCloseUpTest;
using scenetest::Slots;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

class VhTakes : public VhCloseUpTest {};

// One take, described by the state before it, what it records and the one picture that shows it.
struct TakeCase {
    const char* scene;
    Slots before;     // what opens the take
    bool laysFirst;   // the painting: a tap lays the overlay, the next one takes it
    // Four plain ints in a row: the compiler will not notice two of them exchanged in the table.
    // The message is the number of the text row that the banner must show.
    int slot, hint, item, message;
    const char* shows;  // the picture the take changes, and its alpha before, just after, and later
    // The later alpha is the one after entering again, when the picture is built from the saved
    // slot and not changed by the tap.
    double alphaBefore, alphaAfter, alphaLater;
};

// For most rows the picture starts hidden and the take shows it, 0 to 1. The painting and the kiln
// name a picture that the take removes, 1 to 0.
const TakeCase kTakeCases[] = {
    {"vh_closeup_bottle", {}, false, slot::tinctureBottleTaken, hint::takeTinctureBottle, item::emptyTinctureBottle,
     129, "vh_closeup_bottle_bottle", 0, 1, 1},
    {"vh_closeup_bucket", {}, false, slot::waxStampTaken, hint::takeWaxStamp, item::waxStamp, 112,
     "vh_closeup_bucket_stamp", 0, 1, 1},
    {"vh_closeup_chasmnook", {}, false, slot::strangeKeyTaken, hint::takeStrangeKey, item::strangeKey, 151,
     "vh_closeup_chasmnook_key", 0, 1, 1},
    {"vh_closeup_conch", {}, false, slot::conchTaken, hint::takeConch, item::conchShell, 119,
     "vh_closeup_conch_shell", 0, 1, 1},
    {"vh_closeup_crystal", {}, false, slot::crystalTaken, hint::takeBlueCrystal, item::blueCrystal, 96,
     "vh_closeup_crystal_crystal", 0, 1, 1},
    {"vh_closeup_hiddenlens", {}, false, slot::lensTaken, hint::takeLens, item::telescopicLens, 158,
     "vh_closeup_hiddenlens_lens", 0, 1, 1},
    {"vh_closeup_hole", {}, false, slot::flameGem2Taken, hint::takeFlameGem2, item::flameGem2, 110,
     "vh_closeup_hole_flamegem", 0, 1, 1},
    {"vh_closeup_pearl", {}, false, slot::pearlTaken, hint::takePearl, item::largePearl, 55,
     "vh_closeup_pearl_pearl", 0, 1, 1},
    {"vh_closeup_treeknot", {}, false, slot::star1Taken, hint::takeStar1, item::glowingStar1, 40,
     "vh_closeup_treeknot_star", 0, 1, 1},
    {"vh_closeup_treeroots", {}, false, slot::symbolWheelTaken, hint::takeSymbolWheel, item::symbolWheel, 48,
     "vh_closeup_treeroots_symbolwheel", 0, 1, 1},
    {"vh_closeup_lakewater", {}, false, slot::star3Taken, hint::takeStar3, item::glowingStar3, 40,
     "vh_closeup_lakewater_star", 0, 1, 1},
    // The water without the key runs at full strength right after the take, at half later.
    {"vh_closeup_fountain", {}, false, slot::brassKeyTaken, hint::takeBrassKey, item::brassKey, 34,
     "vh_closeup_fountain_waternokey", 0, 1, 0.5},
    {"vh_closeup_intro2painting", {{slot::crateOpened, true}}, true, slot::overlayTaken, hint::takeOverlay,
     item::transparentOverlay, 149, "vh_closeup_intro2painting_overlay1", 1, 0, 0},
    {"vh_closeup_kiln", {{slot::castingReady, true}}, false, slot::castingTaken, hint::takeSilverCasting,
     item::silverCasting, 27, "vh_closeup_kiln_key", 1, 0, 0},
};

// Runs each row through three stages: the take itself, a second tap in the same visit, and taps
// after entering again. The first must change everything once, the others nothing.
TEST_F(VhTakes, EachItemIsTakenOnceWhateverIsHeldAndItsPlaceStaysEmpty) {
    for (const TakeCase& c : kTakeCases) {
        SCOPED_TRACE(c.scene);
        enterWith(c.scene, c.before);
        EXPECT_EQ(alphaOf(c.shows), c.alphaBefore);
        // Something unrelated is held throughout, to show that a take neither needs an empty hand
        // nor treats the held item as being used.
        hold(kStranger);
        if (c.laysFirst) {
            tapAt(480, 320);
            // Long enough for the overlay's fade to finish; a tap before its end would lay the
            // overlay again instead of taking it.
            stepMs(450);
            EXPECT_FALSE(slotTrue(c.slot)) << "the first tap only lays the overlay";
        }
        // The count of plays is read just before the tap, so the checks below measure this take
        // alone.
        const int takes = plays("sfx_takeitem");
        tapAt(480, 320);
        EXPECT_EQ(count(c.item), 1);
        // The satchel in memory and the one on file are checked apart, so a take that was not
        // saved fails here.
        EXPECT_EQ(savedCount(c.item), 1);
        EXPECT_EQ(savedSlot(c.slot), "true");
        EXPECT_EQ(hintOpen(c.hint), 0);
        EXPECT_EQ(banner(), row(c.message));
        EXPECT_EQ(plays("sfx_takeitem"), takes + 1);
        // No time is stepped after the tap, so the picture must change at once and not by a fade.
        EXPECT_EQ(alphaOf(c.shows), c.alphaAfter);
        EXPECT_EQ(sh->state.busy, 0) << "a take holds nothing";
        // The item held was neither used nor refused.
        EXPECT_TRUE(has(kStranger));

        // The take's own banner has to go first, or an empty banner after the next tap would prove
        // nothing.
        clearBanner();
        hold(kStranger);
        tapAt(480, 320);
        EXPECT_EQ(banner(), "") << "a second tap does nothing";
        EXPECT_EQ(plays("sfx_takeitem"), takes + 1);

        // Now the slot alone decides what is shown. For the fountain this is where 1 becomes 0.5.
        enter(c.scene);
        EXPECT_EQ(alphaOf(c.shows), c.alphaLater) << "on return";
        // 0 is the empty hand. Both ways of tapping the emptied place must stay silent.
        for (int held : {0, kStranger}) {
            hold(held);
            tapAt(480, 320);
            EXPECT_EQ(banner(), "");
        }
        // Still one item after a second tap and two more on return.
        EXPECT_EQ(count(c.item), 1);
        EXPECT_EQ(plays("sfx_takeitem"), takes + 1);
    }
}

TEST_F(VhTakes, ThePaintingAndTheKilnShowTheirLookUntilThereIsSomethingToTake) {
    struct Case {
        const char* scene;
        Slots slots;
        int look;  // 0: silent
    };
    // The kiln appears twice because its look belongs to the time before the casting is ready;
    // with the casting taken it has nothing more to say.
    const Case cases[] = {
        {"vh_closeup_intro2painting", {}, 150},
        {"vh_closeup_kiln", {}, 26},
        {"vh_closeup_kiln", {{slot::castingReady, true}, {slot::castingTaken, true}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        enterWith(c.scene, c.slots);
        // The empty hand comes round again after the item, so the look must repeat and must not
        // depend on what was held before.
        for (int held : {0, kStranger, 0}) {
            clearBanner();
            hold(held);
            // Away from the middle, where the other tests tap, so the look has to answer there
            // too.
            tapAt(300, 200);
            expectMessage(c.look);
        }
        // alphaOf gives -1 for a picture that does not exist, as the kiln's key does not in the
        // painting. In the kiln it is 0 both before the casting is ready and after it is taken.
        // The std::string is needed because comparing two char pointers would compare addresses,
        // not text.
        EXPECT_EQ(alphaOf("vh_closeup_kiln_key"), c.scene == std::string("vh_closeup_kiln") ? 0 : -1);
        EXPECT_EQ(plays("sfx_takeitem"), 0);
        EXPECT_EQ(plays("sfx_vh_overlay"), 0);
    }
}

// Follows the overlay through laying, interrupted laying, leaving and taking. The laid state
// belongs to the visit and has no slot, so it is read from the pictures' alphas and the laying
// sound.
TEST_F(VhTakes, ThePaintingsOverlayIsLaidEachVisitAndOnlyAFinishedFadeCounts) {
    enterWith("vh_closeup_intro2painting", {{slot::crateOpened, true}});
    EXPECT_EQ(alphaOf("vh_closeup_intro2painting_nook"), 1);
    tapAt(480, 320);
    // Part of the way through the fade, so the laid overlay is already visible but does not yet
    // count as laid.
    stepMs(200);
    EXPECT_GT(alphaOf("vh_closeup_intro2painting_overlay2"), 0);
    EXPECT_EQ(sh->state.busy, 0) << "laying holds nothing";
    // Again during the fade: the sound again and the fade begun anew; the first fade's end
    // does not count.
    tapAt(480, 320);
    EXPECT_EQ(plays("sfx_vh_overlay"), 2);
    // 450 ms after the first tap, enough for an undisturbed fade, but only 250 ms after the
    // second. If the first fade's end still counted, the next tap would take the overlay.
    stepMs(250);
    tapAt(480, 320);
    EXPECT_FALSE(slotTrue(slot::overlayTaken));
    // The third sound shows that this tap laid the overlay once more.
    EXPECT_EQ(plays("sfx_vh_overlay"), 3);
    // With no tap in between, the fade now runs to its end.
    stepMs(450);
    EXPECT_EQ(alphaOf("vh_closeup_intro2painting_overlay2"), 1);

    // Left once laid: the next visit starts with the overlay in the nook again.
    tapBack();
    settle();
    enter("vh_closeup_intro2painting");
    // The overlay is back in its first place although it had been laid fully before leaving.
    EXPECT_EQ(alphaOf("vh_closeup_intro2painting_overlay1"), 1);
    EXPECT_EQ(alphaOf("vh_closeup_intro2painting_overlay2"), 0);
    tapAt(480, 320);
    EXPECT_FALSE(slotTrue(slot::overlayTaken));
    stepMs(450);
    tapAt(480, 320);
    EXPECT_TRUE(slotTrue(slot::overlayTaken));
    // The take removes the laid picture, while the nook behind stays as it was.
    EXPECT_EQ(alphaOf("vh_closeup_intro2painting_overlay2"), 0);
    EXPECT_EQ(alphaOf("vh_closeup_intro2painting_nook"), 1) << "the empty nook remains";
}

TEST_F(VhTakes, TheLakeShimmersByTheClockAndStopsWhenLeft) {
    // Read before the scene exists, so that the count after leaving shows whether its listener
    // went with it.
    const int before = engine->frameListeners().count();
    enterWith("vh_closeup_lakewater");
    EXPECT_EQ(current()->runningSteps(), 1);
    // Three samples at different moments, so a picture standing still at a fitting position cannot
    // pass.
    for (int i = 0; i < 3; ++i) {
        stepMs(700);
        // Read after the step, so it is the time of the last frame. The tight tolerance holds only
        // if the scene computes from this same clock and does not add up small moves.
        const double t = engine->now();
        const eng::DisplayObject& inner = at("vh_closeup_lakewater_inner");
        const eng::DisplayObject& water = at("vh_closeup_lakewater_water");
        // A sway of 5 either side, so x runs from 563 to 573, once round in about 1885 ms (2 pi
        // times 300). The other values have divisors of their own and so drift against each other.
        EXPECT_NEAR(inner.x, 568 + 5 * std::sin(t / 300), 1e-9);
        EXPECT_NEAR(inner.y, 363 + 5 * std::sin(t / 420), 1e-9);
        EXPECT_NEAR(inner.xScale, 1.1 + 0.02 * std::sin(t / 800), 1e-9);
        EXPECT_NEAR(inner.yScale, 1.1 + 0.02 * std::sin(t / 640), 1e-9);
        // Mirrored on both axes, breathing between 1.15 and 1.25.
        EXPECT_NEAR(water.xScale, -1.2 + 0.05 * std::sin(t / 400), 1e-9);
        EXPECT_NEAR(water.yScale, -1.2 + 0.05 * std::sin(t / 320), 1e-9);
        EXPECT_EQ(water.blendMode, eng::BlendMode::Add);
        EXPECT_EQ(water.alpha, 0.4);
    }
    // The background and the patch sway together.
    EXPECT_EQ(at("vh_closeup_lakewater_bg").parent(), &at("vh_closeup_lakewater_inner"));
    EXPECT_EQ(at("vh_closeup_lakewater_star").parent(), &at("vh_closeup_lakewater_inner"));
    tapBack();
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "elsewhere");
    // Back to the count from before the visit: a listener left behind would go on running for a
    // scene that is gone.
    EXPECT_EQ(engine->frameListeners().count(), before);
}

// Two water sprites share the fountain, one with the key and one without. The take stops the first
// at its current frame and starts the second over it.
TEST_F(VhTakes, TheFountainsKeyStaysBeneathFrozenOnceTaken) {
    enterWith("vh_closeup_fountain");
    // The cast to a reference throws if the picture is not a sprite, which fails the test at once.
    // Both references serve for this visit only.
    auto& withKey = dynamic_cast<eng::Sprite&>(at("vh_closeup_fountain_waterkey"));
    auto& without = dynamic_cast<eng::Sprite&>(at("vh_closeup_fountain_waternokey"));
    EXPECT_TRUE(withKey.isPlaying());
    EXPECT_EQ(withKey.numFrames(), 4);
    EXPECT_EQ(withKey.alpha, 1);
    EXPECT_FALSE(without.isPlaying());
    // Gives the animation time to move on, so the frozen frame need not be the first one.
    stepMs(400);
    tapAt(480, 320);
    // Read directly after the tap. The same frame a second later means that the sprite stopped
    // with the take and did not run on to the end of its loop.
    const int frozenAt = withKey.sheetFrame();
    stepMs(1000);
    EXPECT_FALSE(withKey.isPlaying());
    EXPECT_EQ(withKey.sheetFrame(), frozenAt);
    EXPECT_EQ(withKey.alpha, 1) << "still drawn beneath";
    EXPECT_TRUE(without.isPlaying());

    enter("vh_closeup_fountain");
    // On return the water with the key is hidden altogether, not frozen beneath as it was right
    // after the take.
    EXPECT_EQ(alphaOf("vh_closeup_fountain_waterkey"), 0);
    // Looked up again by name, since the scene has been entered anew and the references above
    // belong to the earlier visit.
    EXPECT_TRUE(dynamic_cast<eng::Sprite&>(at("vh_closeup_fountain_waternokey")).isPlaying());
}

}  // namespace
