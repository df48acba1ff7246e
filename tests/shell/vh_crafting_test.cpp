// Game three's crafting close-ups through the real hit test, each device from fixture slots
// through its stages and holds: the mortar, the colour machine, the desk, the blueprints'
// compass circle, the bookcase's stars in any order over several visits, the crate under its
// clutter, the balloon's basket and the fire control's two gems in either order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/engine.h"
#include "shell/files.h"
#include "vh_closeup_fixture.h"

namespace {

using vhtest::VhCloseUpTest;
using scenetest::Slots;
namespace slot = vh::slot;
namespace item = vh::item;
namespace hint = vh::hint;

// One engine frame is the tolerance of the timed checks, since the clock is only looked at frame
// by frame: a hold of 4700 ms may be seen to end up to one frame off. The added 1e-6 absorbs
// floating-point rounding.
constexpr double kFrameMs = eng::Engine::kFrameMs;

// Adds two searches over the record of file writes, where names[k] is the file written by write k
// and history[k] maps file names to their text at that point. Indices here start at 0, while
// nextRunAfterWrite() takes a count of writes, so a caller passes k + 1 to stop a run just after
// write k.
class VhCrafting : public VhCloseUpTest {
protected:
    // The first write of `file` after write `from` whose text holds `text`, or -1.
    int firstWriteHolding(const std::string& file, const std::string& text, int from = 0) {
        for (int k = from; k < writes(); ++k) {
            // The name is tested before the text for two reasons: at() throws if the map lacks the
            // file, and text left by an earlier write must not be credited to a write of some
            // other file.
            if (kept().names[static_cast<size_t>(k)] != file) continue;
            if (kept().history[static_cast<size_t>(k)].at(file).find(text) != std::string::npos) return k;
        }
        // Index 0 is a valid hit, so absence needs a negative value. Callers must rule it out
        // before comparing or indexing with the result.
        return -1;
    }
    // Counts the writes of one file from index `from` on. Callers read writes() just before the
    // action under test, and `from` must not exceed the number of writes, or the iterator would
    // start past the end.
    int writesOf(const std::string& file, int from) {
        return static_cast<int>(std::count(kept().names.begin() + from, kept().names.end(), file));
    }
};

TEST_F(VhCrafting, TheMortarGrindsTheFlowerUnderItsHoldAndGivesThePowder) {
    enterWith("vh_closeup_mortar");
    tapAt(480, 380);
    expectMessage(60);
    hold(kStranger);
    tapAt(480, 380);
    expectMessage(-1);
    // Cleared so that the empty banner checked at the end of this visit speaks for the grinding
    // alone and not for the refusal just shown.
    clearBanner();
    hold(item::redFlower);
    // tapNow() gives the time the later checks count from. The slot, the satchel and the hint are
    // read before the hold is waited out, which shows that the progress is recorded at the start
    // of the grinding and not at its end.
    const double t0 = tapNow(480, 380);
    EXPECT_EQ(savedSlot(slot::redFlowerGround), "true");
    EXPECT_FALSE(has(item::redFlower));
    // hintOpen() is 0 once a hint is retired and 1 while it is still open.
    EXPECT_EQ(hintOpen(hint::grindRedFlower), 0);
    EXPECT_NEAR(releasedAfter(t0), 4700, kFrameMs + 1e-6);
    EXPECT_EQ(alphaOf("vh_closeup_mortar_powder"), 1);
    EXPECT_EQ(at("vh_closeup_mortar_pestle").rotation, 0) << "back at rest";
    EXPECT_EQ(banner(), "");

    // Ground but not taken: the powder waits; its spot takes it, the bowl then does nothing.
    enter("vh_closeup_mortar");
    EXPECT_EQ(alphaOf("vh_closeup_mortar_powder"), 1);
    hold(kStranger);
    // The hand holds an item of no use here, yet the powder is taken: the taking does not depend
    // on what is held.
    tapAt(480, 390);
    EXPECT_EQ(count(item::redPowder), 1);
    EXPECT_EQ(savedSlot(slot::redPowderTaken), "true");
    EXPECT_EQ(hintOpen(hint::takeRedPowder), 0);
    expectMessage(61);
    EXPECT_EQ(alphaOf("vh_closeup_mortar_powder"), 0);
    clearBanner();
    // With the powder gone, the same stranger that was refused with -1 at the start now gets no
    // answer at all, just like the empty hand.
    for (int held : {0, kStranger}) {
        hold(held);
        tapAt(480, 380);
        expectMessage(0);
    }
}

TEST_F(VhCrafting, TheColourMachineIsLoadedPulledAndEmptiedInTurn) {
    knowSounds({"sfx_vh_locked_color_machine"});
    enterWith("vh_closeup_colormachine");
    constexpr double hopperX = 180, hopperY = 280, middleX = 480, middleY = 190, rightX = 780, rightY = 280,
                     handleX = 650, handleY = 420, jarX = 480, jarY = 500;
    const std::string handle = "vh_closeup_colormachine_handle";
    for (int held : {0, kStranger}) {
        hold(held);
        tapAt(middleX, middleY);
        expectMessage(64);
        tapAt(rightX, rightY);
        expectMessage(65);
    }
    hold(0);
    tapAt(jarX, jarY);
    expectMessage(66);
    // The handle before the powder: the jerk, its sound and its message.
    double t0 = tapNow(handleX, handleY);
    EXPECT_EQ(plays("sfx_vh_locked_color_machine"), 1);
    expectMessage(67);
    // The jerk is sampled at its far end and again at rest. The angles are compared exactly, so a
    // change to its timing shows up here as well as a change to its size.
    until(t0, 100);
    EXPECT_EQ(at(handle).rotation, -5);
    until(t0, 200);
    EXPECT_EQ(at(handle).rotation, 0);
    // A refused pull must leave no trace on file, or the jar could be filled without powder.
    EXPECT_FALSE(slotTrue(slot::jarFilled));

    tapAt(hopperX, hopperY);
    expectMessage(62);
    hold(item::redPowder);
    // As with the mortar, the slot, item and hint are settled at the tap, and only then comes the
    // 2300 ms of the pouring.
    t0 = tapNow(hopperX, hopperY);
    EXPECT_EQ(savedSlot(slot::powderLoaded), "true");
    EXPECT_FALSE(has(item::redPowder));
    EXPECT_EQ(hintOpen(hint::loadRedPowder), 0);
    EXPECT_NEAR(releasedAfter(t0), 2300, kFrameMs + 1e-6);
    EXPECT_EQ(at("vh_closeup_colormachine_redfill").yScale, 1);
    for (int held : {0, kStranger}) {
        hold(held);
        tapAt(hopperX, hopperY);
        expectMessage(63);
    }

    // The pull: the turn holds nothing, the fill holds busy to 3600 ms from the tap.
    hold(0);
    clearBanner();
    t0 = tapNow(handleX, handleY);
    EXPECT_EQ(hintOpen(hint::pullColourHandle), 0);
    EXPECT_EQ(sh->state.busy, 0);
    // Busy is 0 here, so no hold keeps this second tap out. The handle itself has to know that it
    // has been pulled.
    tapAt(handleX, handleY);  // once only
    // By 300 ms the handle has reached the end of its turn and the filled jar is already on file,
    // long before the fill has been drawn to its end at 3600 ms.
    until(t0, 300);
    EXPECT_EQ(at(handle).rotation, -40);
    EXPECT_EQ(savedSlot(slot::jarFilled), "true");
    EXPECT_NEAR(releasedAfter(t0), 3600, kFrameMs + 1e-6);
    EXPECT_EQ(alphaOf("vh_closeup_colormachine_spigotstream"), 0);
    // Expected bar of one colour, with `bottom` as its lower edge in stage points, y growing
    // downwards. The bars must stack without gaps: red spans 540 up to 515, where orange begins;
    // orange is 50 high and ends at 465; green ends at 440, where blue begins.
    struct Bar {
        const char* colour;
        double r, g, b, height, bottom;
    };
    // From the jar's bottom up, 25 points a unit; no yellow.
    const Bar bars[] = {{"red", 1, 0, 0, 25, 540}, {"orange", 1, 0.6, 0, 50, 515}, {"green", 0.4, 1, 0, 25, 465},
                        {"blue", 0, 0.4, 1, 25, 440}};
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.colour);
        // The cast to a reference throws if the object is no rectangle, so a changed kind of shape
        // fails the test instead of being misread.
        auto& bar = dynamic_cast<eng::RectShape&>(at(std::string("vh_closeup_colormachine_") + b.colour));
        EXPECT_EQ(bar.alpha, 1);
        EXPECT_EQ(bar.width(), 200);
        EXPECT_EQ(bar.height(), b.height);
        // A bar's y is its centre, so half the height is added to reach the lower edge. For red
        // that is 527.5 + 12.5 = 540.
        EXPECT_NEAR(bar.y + b.height / 2, b.bottom, 1e-9);
        EXPECT_EQ(bar.fill.r, b.r);
        EXPECT_EQ(bar.fill.g, b.g);
        EXPECT_EQ(bar.fill.b, b.b);
    }
    stepMs(400);
    EXPECT_EQ(at(handle).rotation, 0) << "swung back";
    tapAt(handleX, handleY);
    stepMs(400);
    EXPECT_EQ(at(handle).rotation, 0) << "pulled once only";
    EXPECT_EQ(banner(), "");

    // The jar: into the satchel first, then the slot on file.
    hold(kStranger);
    // Taken just before the tap, so that the search below sees only the writes the taking causes.
    // If the slot went on file first, a stop between the two writes would leave the jar neither in
    // the machine nor in the satchel.
    const int from = writes();
    tapAt(jarX, jarY);
    EXPECT_EQ(count(item::filledJar), 1);
    EXPECT_EQ(hintOpen(hint::takeFilledJar), 0);
    expectMessage(68);
    EXPECT_EQ(alphaOf("vh_closeup_colormachine_bottle"), 0);
    EXPECT_EQ(alphaOf("vh_closeup_colormachine_red"), 0);
    const int satchel = firstWriteHolding(shell::Files::inventoryFile("vh"), gs().invname(item::filledJar), from);
    // The slot's write is expected to be the very last one. The file name is checked below, so a
    // later write of another file would be noticed.
    const int slotWrite = writes() - 1;
    // This has to be an assertion that ends the test: a result of -1 would pass the comparison of
    // the order below, since -1 is less than any index.
    ASSERT_GE(satchel, 0);
    EXPECT_EQ(kept().names[static_cast<size_t>(slotWrite)], shell::Files::gameDataFile("vh"));
    EXPECT_LT(satchel, slotWrite);
    clearBanner();
    tapAt(jarX, jarY);
    expectMessage(0);
}

TEST_F(VhCrafting, TheDeskTakesWaxThenTheStampAndReturnsToTheLibrary) {
    enterWith("vh_closeup_desk");
    tapAt(480, 320);
    expectMessage(116);
    // The stamp before the wax is refused like any other item.
    hold(item::waxStamp);
    tapAt(480, 320);
    expectMessage(-1);
    EXPECT_TRUE(has(item::waxStamp));
    hold(item::litWhiteCandle);
    tapAt(480, 320);
    expectMessage(117);
    EXPECT_EQ(savedSlot(slot::deskWaxDripped), "true");
    EXPECT_EQ(hintOpen(hint::dripWax), 0);
    EXPECT_EQ(alphaOf("vh_closeup_desk_white1"), 1);
    // The empty hand is tried at each stage because its message shows the progress: 116 before the
    // wax and 118 after it.
    hold(0);
    tapAt(480, 320);
    expectMessage(118);
    clearBanner();
    hold(item::waxStamp);
    const Return r = tapAndFollow(480, 320);
    EXPECT_EQ(savedSlot(slot::deskOpened), "true");
    EXPECT_EQ(hintOpen(hint::pressWaxStamp), 0);
    EXPECT_FALSE(has(item::waxStamp));
    EXPECT_NEAR(r.afterMs, 1000, kFrameMs + 1e-6);
    // The hold has to last right up to the change of scene, so that no tap can get in during the
    // second between the stamp and the way back.
    EXPECT_TRUE(r.heldUntilChange);
    EXPECT_EQ(r.effect, "fade");
    EXPECT_EQ(r.shown, "vh_library2");

    // The desk is built again with its last slot on file, and must then stay silent instead of
    // asking for the wax.
    enter("vh_closeup_desk");
    tapAt(480, 320);
    expectMessage(0);
}

TEST_F(VhCrafting, TheCompassDrawsItsCircleWithTheChalkUprightAndNotesThePage) {
    enterWith("vh_closeup_blueprints");
    tapAt(480, 320);
    expectMessage(147);
    // The compass before the overlay is refused.
    hold(item::draftingCompass);
    tapAt(480, 320);
    expectMessage(-1);
    clearBanner();
    hold(item::transparentOverlay);
    tapAt(480, 320);
    expectMessage(0);
    EXPECT_EQ(alphaOf("vh_closeup_blueprints_overlay"), 1);
    EXPECT_EQ(savedSlot(slot::overlayPlaced), "true");
    EXPECT_EQ(hintOpen(hint::layOverlay), 0);
    hold(0);
    tapAt(480, 320);
    expectMessage(148);
    clearBanner();

    hold(item::draftingCompass);
    const double t0 = tapNow(480, 320);
    EXPECT_EQ(savedSlot(slot::compassCircleDrawn), "true");
    EXPECT_EQ(hintOpen(hint::drawCompassCircle), 0);
    eng::DisplayObject& arm = at("vh_closeup_blueprints_arm");
    eng::DisplayObject& chalk = at("vh_closeup_blueprints_chalk");
    eng::DisplayObject& first = at("vh_closeup_blueprints_wipe1");
    eng::DisplayObject& second = at("vh_closeup_blueprints_wipe2");
    until(t0, 1000);
    EXPECT_EQ(chalk.y, -260) << "raised to the circle's radius";
    EXPECT_EQ(chalk.alpha, 1);
    double worstTilt = 0;
    // The loop ends when the circle's hold is released. The 4100 ms bound is there so that a hold
    // that stays on ends in a failed check below and not in an endless loop.
    while (current()->busyHolds() > 0 && engine->now() < t0 + 4100) {
        step();
        // The chalk rides on the arm, so its angle on the stage is the sum of both rotations: with
        // the arm at 180 the chalk must be at -180. The largest deviation of all frames is kept,
        // so one tilted frame is enough to fail.
        worstTilt = std::max(worstTilt, std::abs(chalk.rotation + arm.rotation));
        // Picks the frame nearest to 2500 ms. The arm turns from 1000 to 4000 ms, so that is 1500
        // of 3000 ms and half of 360 degrees.
        if (std::abs(engine->now() - (t0 + 2500)) < kFrameMs / 2) {
            EXPECT_NEAR(arm.rotation, 180, 1e-6) << "half way round";
            // Each wipe uncovers one half of the circle: the first has ended its turn at 180 just
            // as the second appears, still at 0.
            EXPECT_EQ(first.rotation, 180);
            // Written with 820.0 to get 1.025; the integer division 820 / 800 would give 1.
            EXPECT_NEAR(first.xScale, 820.0 / 800, 1e-9);
            EXPECT_EQ(second.alpha, 1);
            EXPECT_EQ(second.rotation, 0);
        }
    }
    EXPECT_EQ(worstTilt, 0) << "the chalk stays upright all the way round";
    EXPECT_NEAR(engine->now() - t0, 4000, kFrameMs + 1e-6) << "the circle's own hold";
    EXPECT_EQ(arm.rotation, 360);
    EXPECT_EQ(second.rotation, 180);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(alphaOf("vh_closeup_blueprints_glow" + std::to_string(i)), 1) << i;
    EXPECT_TRUE(pageUnlocked("page10"));
    EXPECT_EQ(current()->runningSteps(), 0);
    settle();

    enter("vh_closeup_blueprints");
    // On a later visit the finished circle is there as soon as the scene is built, in the same
    // pose in which the animation ended.
    EXPECT_EQ(at("vh_closeup_blueprints_wipe1").rotation, 180);
    EXPECT_NEAR(at("vh_closeup_blueprints_wipe1").xScale, 820.0 / 800, 1e-9);
    EXPECT_EQ(at("vh_closeup_blueprints_wipe2").rotation, 180);
    EXPECT_EQ(alphaOf("vh_closeup_blueprints_glow6"), 1);
    tapAt(480, 320);
    expectMessage(0);
}

TEST_F(VhCrafting, TheBookcaseTakesTheStarsInAnyOrderOverSeveralVisits) {
    restart();
    const int order[3] = {item::glowingStar3, item::glowingStar1, item::glowingStar2};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        enter("vh_closeup_bookcase");
        // Picture k stands for a count of k stars and not for star k, and only one shows at a
        // time. After glowingStar3 is placed first, the second visit shows picture 1; the third
        // shows picture 2 alone.
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(alphaOf("vh_closeup_bookcase_star" + std::to_string(k)), k == i ? 1 : 0) << "star" << k;
        clearBanner();
        tapAt(480, 320);
        expectMessage(100);
        hold(kStranger);
        tapAt(480, 320);
        expectMessage(-1);
        clearBanner();
        hold(order[i]);
        if (i < 2) {
            tapAt(480, 320);
            expectMessage(103);
            // The slot holds a count, saved as text: "1" after the first star and "2" after the
            // second, whichever stars they were.
            EXPECT_EQ(savedSlot(slot::starsPlaced), std::to_string(i + 1));
            EXPECT_FALSE(has(order[i]));
            EXPECT_EQ(alphaOf("vh_closeup_bookcase_star" + std::to_string(i + 1)), 1);
            EXPECT_EQ(hintOpen(hint::placeStars), 1);
            // Leaving after each star makes the next turn of the loop build the scene anew, so the
            // count has to survive between visits.
            tapBack();
            settle();
            continue;
        }
        const double t0 = tapNow(480, 320);
        // The last star's hint goes with its count, before the delay.
        EXPECT_EQ(hintOpen(hint::placeStars), 0);
        EXPECT_EQ(savedSlot(slot::starsPlaced), "3");
        EXPECT_EQ(alphaOf("vh_closeup_bookcase_star3"), 1);
        expectMessage(0);
        const Return r = follow("vh_closeup_bookcase", t0);
        EXPECT_NEAR(r.afterMs, 1000, kFrameMs + 1e-6);
        EXPECT_TRUE(r.heldUntilChange);
        EXPECT_EQ(r.effect, "fade");
        EXPECT_EQ(r.shown, "vh_library1");
    }
}

// Stopped during the delays that follow their last step, the next run finds the bookcase's and
// the fire control's hints already retired.
TEST_F(VhCrafting, AStopDuringTheLastDelayLeavesItsHintRetired) {
    // The slots of each case put the scene one step from its end, so that a single use of the item
    // starts the final delay.
    struct Case {
        const char* scene;
        Slots slots;
        int item, hint;
    };
    const Case cases[] = {
        {"vh_closeup_bookcase", {{slot::starsPlaced, 2}}, item::glowingStar2, hint::placeStars},
        {"vh_closeup_firecontrol", {{slot::flameGem1Placed, true}}, item::flameGem2, hint::placeFlameGems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        enterWith(c.scene, c.slots);
        hold(c.item);
        tapAt(480, 320);
        stepMs(200);
        // Proves that the stop falls inside the delay. The delays last 1000 ms for the bookcase
        // and 500 ms for the fire control, so at 200 ms neither scene may have changed.
        ASSERT_EQ(sh->scenarch.currentName(), c.scene);
        {
            // Gone before this run goes on: objects are made in the newest engine.
            auto next = nextRunAfterWrite(writes());
            // Hints are numbered from 1 while the list starts at 0, hence the minus one. An entry
            // of 0 means retired.
            EXPECT_EQ(next->vh().removedHints[static_cast<size_t>(c.hint - 1)], 0);
        }
        settle();
    }
}

// The ivy's and the circle's notes cut short by a stop: their slots are on file, so the next
// location built notes the page.
TEST_F(VhCrafting, APageWhoseNoteAStopCutShortIsNotedByTheNextLocation) {
    struct Case {
        const char* scene;
        Slots slots;
        int item;
        const char* page;
    };
    const Case cases[] = {
        {"vh_closeup_ivy", {}, item::shears, "page8"},
        {"vh_closeup_blueprints", {{slot::overlayPlaced, true}}, item::draftingCompass, "page10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        enterWith(c.scene, c.slots);
        hold(c.item);
        const int before = writes();
        tapAt(480, 320);
        // The last write of the game data: the use's slot, before any note.
        int used = 0;
        // Keeps the last match and turns its index into a count. If the game data was written at
        // index 7, `used` is 8, and the next run starts from the files as they stood after that
        // write.
        for (int k = before; k < writes(); ++k)
            if (kept().names[static_cast<size_t>(k)] == shell::Files::gameDataFile("vh")) used = k + 1;
        ASSERT_GT(used, before);
        {
            auto next = nextRunAfterWrite(used);
            // A reference to the live list, so the second count below sees what the change of
            // scene added.
            const auto& pages = next->vh().unlockedJournalPages;
            EXPECT_EQ(std::count(pages.begin(), pages.end(), c.page), 0);
            next->sh->changeScene("vh_intro1");
            next->settle();
            // Exactly one entry is wanted, so a page that is noted twice fails as well as one that
            // is missed.
            EXPECT_EQ(std::count(pages.begin(), pages.end(), c.page), 1);
        }
        settle();
    }
}

TEST_F(VhCrafting, TheCratesClutterIsLaidAfreshAndDraggedWithinItsBounds) {
    enterWith("vh_closeup_crate");
    eng::Group& clutter = dynamic_cast<eng::Group&>(at("vh_closeup_crate_clutter"));
    ASSERT_EQ(clutter.numChildren(), 35);
    // The order of the pile does not simply follow the piece numbers: item 3 lies third from the
    // front. The last child, at index 34, is the frontmost.
    EXPECT_EQ(clutter.child(32)->name, "vh_closeup_crate_item3");
    EXPECT_EQ(clutter.child(33)->name, "vh_closeup_crate_item32");
    EXPECT_EQ(clutter.child(34)->name, "vh_closeup_crate_item35");

    // Piece 20 is dragged to the window's top right corner, beyond its bounds: it stops with its
    // whole picture inside them.
    eng::DisplayObject& piece = at("vh_closeup_crate_item20");
    // The size is read before the drag, while the piece is at rest, since the bounds checked below
    // rest on its plain size.
    const double w = piece.width(), h = piece.height();
    dragAt(728, 322, 1055, -40);
    EXPECT_EQ(plays("sfx_click"), 1);
    // The bounds apply to the picture's edges, so the centre stops half a width inside 940 and
    // half a height below -30. A piece 100 wide would stop at x = 890.
    EXPECT_NEAR(piece.x, 940 - w / 2, 1e-6);
    EXPECT_NEAR(piece.y, -30 + h / 2, 1e-6);
    EXPECT_EQ(clutter.child(34), &piece) << "lifted to the front";
    stepMs(100);
    EXPECT_EQ(piece.xScale, 1);
    EXPECT_EQ(piece.rotation, 0);

    tapBack();
    settle();
    // Neither the dragged position nor the new front piece outlives the visit: the pile is back in
    // its starting places and order.
    enter("vh_closeup_crate");
    EXPECT_EQ(at("vh_closeup_crate_item20").x, 728);
    EXPECT_EQ(at("vh_closeup_crate_item20").y, 322);
    EXPECT_EQ(dynamic_cast<eng::Group&>(at("vh_closeup_crate_clutter")).child(34)->name, "vh_closeup_crate_item35");
}

TEST_F(VhCrafting, TheKeyholeAnswersOnlyWhereNoPieceCoversIt) {
    enterWith("vh_closeup_crate");
    eng::Group& clutter = dynamic_cast<eng::Group&>(at("vh_closeup_crate_clutter"));
    // Asks the engine's own hit test at the keyhole, with the design point turned into device
    // coordinates first, and returns the first hit that is a direct child of the pile. Other hits,
    // such as the keyhole's own spot, have another parent and are passed over.
    auto pieceOnKeyhole = [&]() -> eng::DisplayObject* {
        const eng::Vec2 p = sh->scenarch.designToDevice(480, 320);
        for (eng::DisplayObject* o : engine->touch().hitTest(p.x, p.y))
            if (o->parent() == &clutter) return o;
        return nullptr;
    };
    eng::DisplayObject* cover = pieceOnKeyhole();
    ASSERT_NE(cover, nullptr) << "the starting layout covers the keyhole";
    hold(item::strangeKey);
    tapAt(480, 320);
    EXPECT_EQ(plays("sfx_click"), 1) << "the piece is lifted";
    EXPECT_EQ(clutter.child(34), cover);
    EXPECT_FALSE(slotTrue(slot::crateOpened));
    EXPECT_TRUE(has(item::strangeKey));
    EXPECT_EQ(banner(), "") << "the touch never reaches the keyhole";
    settle();

    // Cleared by dragging each covering piece away.
    for (int i = 0; i < 35 && (cover = pieceOnKeyhole()); ++i) dragAt(480, 320, 900, 600);
    ASSERT_EQ(pieceOnKeyhole(), nullptr);
    settle();
    hold(0);
    tapAt(480, 320);
    expectMessage(145);

    hold(item::strangeKey);
    const int from = writes();
    const Return r = tapAndFollow(480, 320);
    EXPECT_EQ(writesOf(shell::Files::removedHintsFile("vh"), from), 1) << "both hints with one save";
    EXPECT_EQ(hintOpen(hint::openCrate), 0);
    EXPECT_EQ(hintOpen(hint::openCrateToo), 0);
    EXPECT_EQ(savedSlot(slot::crateOpened), "true");
    EXPECT_FALSE(has(item::strangeKey));
    EXPECT_NEAR(r.afterMs, 3300, kFrameMs + 1e-6);
    EXPECT_TRUE(r.heldUntilChange);
    EXPECT_EQ(r.effect, "fade");
    EXPECT_EQ(r.shown, "vh_intro2");
}

// Pieces strictly between 200 and 800 go to the nearer side, one at 480 to 800.
TEST_F(VhCrafting, TheCratesSweepMovesOnlyTheMiddlePieces) {
    enterWith("vh_closeup_crate");
    struct Place {
        const char* piece;
        double x, after;
    };
    // The cases sit on the limits. At 480 a piece is as near to one side as to the other and goes
    // right, at 479 it goes left, exactly 200 or 800 counts as outside the middle, and 89 and 878
    // stay where they are.
    const Place places[] = {{"vh_closeup_crate_item1", 480, 800}, {"vh_closeup_crate_item2", 200, 200},
                            {"vh_closeup_crate_item3", 800, 800}, {"vh_closeup_crate_item4", 479, 200},
                            {"vh_closeup_crate_item30", 89, 89},  {"vh_closeup_crate_item33", 878, 878}};
    for (const Place& p : places) at(p.piece).x = p.x;
    // Nothing over the keyhole for this case.
    for (const char* n : {"vh_closeup_crate_item5", "vh_closeup_crate_item25", "vh_closeup_crate_item13",
                          "vh_closeup_crate_item21", "vh_closeup_crate_item23"})
        at(n).x = 100;
    hold(item::strangeKey);
    const double t0 = tapNow(480, 320);
    // If a piece still lay over the keyhole, it would catch the tap and the sweep would not begin,
    // so there is no point in going on.
    ASSERT_TRUE(slotTrue(slot::crateOpened));
    until(t0, 1000);
    for (const Place& p : places) EXPECT_EQ(at(p.piece).x, p.after) << p.piece;
    until(t0, 1100);
    EXPECT_EQ(alphaOf("vh_closeup_crate_key"), 1);
    EXPECT_EQ(alphaOf("vh_closeup_crate_block"), 1);
    // Ten milliseconds before the 3300 ms at which the crate's scene changes, so the key is read
    // near the end of its turn and before its scene is gone.
    until(t0, 3290);
    EXPECT_GT(at("vh_closeup_crate_key").rotation, 300);
    settle();
}

TEST_F(VhCrafting, TheBasketsHandleAndLightAnswerForThemselves) {
    knowSounds({"sfx_vh_locked_balloon_handle"});
    enterWith("vh_closeup_insideballoon");
    // The light blinks while the balloon is locked.
    stepMs(300);
    EXPECT_GT(alphaOf("vh_closeup_insideballoon_redlight"), 0.3);
    tapAt(200, 520);
    expectMessage(79);
    for (int held : {0, kStranger}) {
        clearBanner();
        hold(held);
        tapAt(720, 190);
        expectMessage(77);
        clearBanner();
        // The resting height is read afresh each time, so the jerk is checked as 5 points up from
        // it and back, wherever the handle stands.
        const double y = at("vh_closeup_insideballoon_shifter").y;
        const double t0 = tapNow(480, 420);
        expectMessage(76);
        until(t0, 100);
        EXPECT_EQ(at("vh_closeup_insideballoon_shifter").y, y - 5);
        until(t0, 200);
        EXPECT_EQ(at("vh_closeup_insideballoon_shifter").y, y);
    }
    EXPECT_EQ(plays("sfx_vh_locked_balloon_handle"), 2);
    EXPECT_FALSE(sh->state.pleaseRaiseBalloon);

    // Unlocked: the light's other answer, and the handle sends the balloon up whatever is held.
    for (bool hintStillOpen : {true, false}) {
        SCOPED_TRACE(hintStillOpen ? "hint open" : "hint retired");
        enterWith("vh_closeup_insideballoon", {{slot::balloonUnlocked, true}});
        // Reset so that the check at the end of the pass can only be met by this pass's pull of
        // the handle.
        sh->state.pleaseRaiseBalloon = false;
        if (!hintStillOpen) gs().removedHints[hint::flyBalloon - 1] = 0;
        EXPECT_EQ(alphaOf("vh_closeup_insideballoon_greenlight"), 1);
        tapAt(720, 190);
        expectMessage(74);
        hold(kStranger);
        const int from = writes();
        const Return r = tapAndFollow(480, 420);
        // A hint that is already retired must not cost another save, so the second pass expects no
        // write of that file.
        EXPECT_EQ(writesOf(shell::Files::removedHintsFile("vh"), from), hintStillOpen ? 1 : 0);
        EXPECT_EQ(hintOpen(hint::flyBalloon), 0);
        EXPECT_NEAR(r.afterMs, 700, kFrameMs + 1e-6);
        EXPECT_TRUE(r.heldUntilChange);
        EXPECT_EQ(r.effect, "fade");
        EXPECT_EQ(r.shown, "vh_balloon");
        EXPECT_TRUE(sh->state.pleaseRaiseBalloon);
        EXPECT_TRUE(has(kStranger));
    }
}

TEST_F(VhCrafting, TheFireControlTakesEitherGemFirstAndOpensAtTheSecond) {
    for (bool gem1First : {true, false}) {
        SCOPED_TRACE(gem1First ? "gem 1 first" : "gem 2 first");
        const int first = gem1First ? item::flameGem1 : item::flameGem2;
        const int second = gem1First ? item::flameGem2 : item::flameGem1;
        // The picture's number is one above the gem's: gem 1 shows as picture 2 and gem 2 as
        // picture 3.
        const std::string firstPic = gem1First ? "vh_closeup_firecontrol_gem2" : "vh_closeup_firecontrol_gem3";
        enterWith("vh_closeup_firecontrol");
        tapAt(480, 320);
        expectMessage(135);
        hold(kStranger);
        tapAt(480, 320);
        expectMessage(-1);
        hold(first);
        tapAt(480, 320);
        expectMessage(138);
        EXPECT_EQ(alphaOf(firstPic), 1);
        EXPECT_FALSE(has(first));
        EXPECT_EQ(sh->state.busy, 0);
        EXPECT_EQ(hintOpen(hint::placeFlameGems), 1) << "no hint for one gem";
        clearBanner();
        hold(0);
        tapAt(480, 320);
        // One gem in place does not change the answer to an empty hand, which is still 135.
        expectMessage(135);
        hold(second);
        const double t0 = tapNow(480, 320);
        expectMessage(138);
        EXPECT_EQ(hintOpen(hint::placeFlameGems), 0);
        EXPECT_TRUE(slotTrue(slot::flameGem1Placed) && slotTrue(slot::flameGem2Placed));
        // The second gem's message, hint and slots are checked first, at the tap. Only then is the
        // 500 ms delay followed to the change of scene.
        const Return r = follow("vh_closeup_firecontrol", t0);
        EXPECT_NEAR(r.afterMs, 500, kFrameMs + 1e-6);
        EXPECT_TRUE(r.heldUntilChange);
        EXPECT_EQ(r.shown, "vh_closeup_firecontrol2");
    }
}

}  // namespace
