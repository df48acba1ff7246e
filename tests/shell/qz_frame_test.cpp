// Game two's location and close-up frame on a started shell: small scenes built on QzScene and
// QzCloseUp, played through the real hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/documents.h"
#include "core/transition.h"
#include "games/qz/state.h"
#include "headless/headless.h"
#include "qz_scene_fixture.h"
#include "stopped_writes.h"

namespace {

using qz::Weather;
using qztest::QzSceneTest;

// The slots, hints and message rows below are only numbers to these tests; the frame gives
// them no meaning.
constexpr int kPryBar = qz::item::pryBar, kFlints = qz::item::flints;

namespace pickup {
constexpr int kSlot = 4, kHint = 1, kMessage = 38;
}
namespace use {
// kEmpty is the row shown when the spot is tapped with nothing held, kDone the row shown after the
// accepted item has done its work.
constexpr int kSlot = 113, kHint = 13, kEmpty = 79, kDone = 80;
}
namespace multi {
// Two slots that together make up the uses of one item; the item may leave the satchel once both
// are true.
constexpr int kSlotA = 60, kSlotB = 61;
}

class QzFrame : public QzSceneTest {};

// The spots append their names to one list, so its contents show both who got a touch and in what
// order. Spots sharing a centre test passing on; the stone over its spot tests claiming.
TEST_F(QzFrame, HotspotsActOnlyOnBeganWhileIdleAndPassTheTouchDown) {
    std::vector<std::string> order;
    location("testloc", Weather::Outdoor, [&order](qz::QzScene& s) {
        // Both spots are centred on 300,300, so one tap there lies inside the 200-wide and the
        // 100-wide one alike.
        s.addHotspot("lower", 300, 300, 200, 200, [&order](eng::TouchEvent&) { order.push_back("lower"); });
        s.addHotspot("upper", 300, 300, 100, 100, [&order](eng::TouchEvent&) { order.push_back("upper"); });
        s.addHotspot("under_stone", 600, 300, 200, 200, [&order](eng::TouchEvent&) { order.push_back("under"); });
        // An item lying in the scene is its own hotspot and claims the touch, also while hidden.
        eng::Image* stone = s.addOverlay("stone", "images_qz/stone.png", 600, 300, false);
        stone->isHitTestable = true;
        // With true the handler keeps the touch: "under" must be missing from the list although
        // its spot covers the same point.
        stone->onTouch = s.guarded([&order] { order.push_back("stone"); }, true);
        s.finishBuild(0);
    });
    enter("testloc");

    tapAt(300, 300);
    // The spot added later is asked first, and it lets the touch through, so a single tap runs
    // both handlers.
    EXPECT_EQ(order, (std::vector<std::string>{"upper", "lower"}));
    order.clear();
    tapAt(600, 300);
    EXPECT_EQ(order, (std::vector<std::string>{"stone"}));

    order.clear();
    // Neither phase may run a handler. The list is checked once, at the end, and so covers these
    // touches as well as the taps made under the hold.
    for (eng::TouchPhase ph : {eng::TouchPhase::Moved, eng::TouchPhase::Ended}) {
        touchAt(ph, 300, 300);
        touchAt(ph, 600, 300);
    }
    // The hold makes the shell busy for just these two taps; it must be released again, as the
    // busy count is shared state that stays up otherwise.
    sh->state.hold();
    tapAt(300, 300);
    tapAt(600, 300);
    sh->state.release();
    EXPECT_TRUE(order.empty());
}

// Outdoors the path is built from stem, season and "_bg"; indoors the season is left out. An empty
// stem falls back to the scene name, so "cliff_like" with stem "clifflike" in "sum" gives
// clifflike_sum_bg.jpg.
TEST_F(QzFrame, BackgroundsFollowTheSeasonOutdoorsAndTheSceneIndoors) {
    struct Case {
        const char* scene;
        Weather weather;
        const char* stem;
        const char* season;
        const char* path;
    };
    const Case cases[] = {
        {"pondlike", Weather::Outdoor, "", "spr", "images_qz/pondlike_spr_bg.jpg"},
        {"pondlike", Weather::Outdoor, "", "win", "images_qz/pondlike_win_bg.jpg"},
        {"cliff_like", Weather::Outdoor, "clifflike", "sum", "images_qz/clifflike_sum_bg.jpg"},
        {"cavelike", Weather::Indoor, "", "win", "images_qz/cavelike_bg.jpg"},
    };
    for (const Case& c : cases) {
        // The season has to be set before entering, because the background is chosen while the
        // scene is built.
        setSeason(c.season);
        location(c.scene, c.weather, nullptr, c.stem);
        enter(c.scene);
        // The object is looked up by scene name, not by stem: "cliff_like_bg" is the name even
        // though its picture is a clifflike one.
        EXPECT_EQ(imagePath(std::string(c.scene) + "_bg"), c.path) << c.scene << " " << c.season;
    }
    // Nothing set at all counts as autumn, the season of a new game.
    sh->state.userSettings[shell::slot::season] = shell::Value();
    location("plain", Weather::Outdoor, nullptr);
    enter("plain");
    EXPECT_EQ(imagePath("plain_bg"), "images_qz/plain_aut_bg.jpg");
}

TEST_F(QzFrame, SeasonalObjectsExistOnlyInTheirSeasonsAndTheirSpotsNeverTouchThem) {
    int seen = 0;
    location("vines", Weather::Outdoor, [&seen](qz::QzScene& s) {
        // Out of season this returns null and no object is made, so whatever keeps the pointer has
        // to test it before use.
        eng::Image* vine = s.addSeasonalObject("vine", "images_qz/vine.png", 400, 300, {"spr", "sum"});
        // The pointer is captured by value, as the build's local is gone by the time of the tap.
        // In "aut" and "win" it is null and the spot answers with row 7 instead.
        s.addHotspot("vinespot", 400, 300, 200, 200, [&s, vine, &seen](eng::TouchEvent&) {
            if (vine) {
                vine->alpha = 0.5;
                ++seen;
            } else {
                s.popText(7);
            }
        });
        s.finishBuild(0);
    });
    for (const char* season : {"spr", "sum", "aut", "win"}) {
        setSeason(season);
        enter("vines");
        const bool grows = std::string(season) == "spr" || std::string(season) == "sum";
        EXPECT_EQ(obj("vine") != nullptr, grows) << season;
        tapAt(400, 300);
        EXPECT_EQ(banner(), grows ? "" : row(7)) << season;
        clearBanner();
    }
    // Two of the four seasons grow the vine, and each got one tap.
    EXPECT_EQ(seen, 2);
}

// Two things are told apart here: which weather is running, and whether its layer can be seen.
// Going indoors or into a close-up sets the layer's alpha to 0 but leaves the weather itself
// running.
TEST_F(QzFrame, OutdoorEntryStartsTheSeasonsWeatherAndIndoorsAndCloseUpsHideIt) {
    setSeason("spr");
    location("outside", Weather::Outdoor, [](qz::QzScene& s) { s.finishBuild(5); });
    location("inside", Weather::Indoor, [](qz::QzScene& s) { s.finishBuild(4); });
    closeUp("closeup_thing", nullptr);

    enter("outside");
    EXPECT_EQ(weather().currentWeather().value_or(""), "spr");
    EXPECT_EQ(weatherAlpha(), 1);
    enter("inside");
    EXPECT_EQ(weatherAlpha(), 0);
    EXPECT_EQ(weather().currentWeather().value_or(""), "spr");  // runs on unseen
    enter("outside");
    EXPECT_EQ(weatherAlpha(), 1);
    enter("closeup_thing");
    EXPECT_EQ(weatherAlpha(), 0);

    // The season changes while a close-up is open; the new weather is looked for after the next
    // outdoor entry.
    setSeason("win");
    enter("outside");
    EXPECT_EQ(weather().currentWeather().value_or(""), "win");
    EXPECT_EQ(weatherAlpha(), 1);

    // The altar's exception: the layer is shown over the close-up.
    closeUp("closeup_smoky", nullptr, qz::CloseUpWeather::Shown);
    // Going indoors first brings the layer to alpha 0, so the 1 found afterwards must come from
    // the close-up's own setting and cannot be left over from outside.
    enter("inside");
    enter("closeup_smoky");
    EXPECT_EQ(weatherAlpha(), 1);
}

// The number given to finishBuild is the map cell; 0 stands for no cell, leaving both the unlocked
// list and the current cell as they were.
TEST_F(QzFrame, EveryBuildRecordsItsMapCellAsCurrentButTheChamberRecordsNone) {
    location("cell8", Weather::Outdoor, [](qz::QzScene& s) { s.finishBuild(8); });
    location("cell21", Weather::Outdoor, [](qz::QzScene& s) { s.finishBuild(21); });
    location("nocell", Weather::Indoor, [](qz::QzScene& s) { s.finishBuild(0); });
    enter("cell8");
    enter("cell21");
    enter("cell8");
    // A reference to the live list, so later size checks see what the next builds add; the size
    // kept in "before" is a copy to compare with.
    const auto& cells = qzs().unlockedMapLocations;
    // Cell 8 was built twice but may be listed once, while the current cell follows the last
    // build: 8, then 21, then 8 again.
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 8), 1);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 21), 1);
    EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(-1), 8);
    const size_t before = cells.size();
    enter("nocell");
    EXPECT_EQ(cells.size(), before);
    EXPECT_EQ(sh->state.userSettings[shell::slot::qzCurrentMapLocation].numberOr(-1), 8);
}

TEST_F(QzFrame, PickUpRunsItsStepsOnceWhateverIsHeld) {
    location("ledge", Weather::Outdoor, [&](qz::QzScene& s) {
        // The picture's visibility comes from the slot at build time, which is why a later entry
        // draws it hidden without any further code.
        eng::Image* flints = s.addOverlay("flints", "images_qz/flints.png", 500, 250, !s.slotTrue(pickup::kSlot));
        // The spot stays in place after the item is gone, so a second tap does reach pickUp, and
        // pickUp itself has to refuse to give the flints again.
        s.addHotspot("flintspot", 500, 250, 120, 120, [&s, flints](eng::TouchEvent&) {
            s.pickUp({.item = kFlints,
                      .slot = pickup::kSlot,
                      .hint = pickup::kHint,
                      .picture = flints,
                      .message = pickup::kMessage});
        });
        s.finishBuild(1);
    });
    enter("ledge");
    give(kPryBar);
    select(kPryBar);  // whatever is held, the pick-up gives its item
    const size_t itemsBefore = qzs().inv.size();
    tapAt(500, 250);
    EXPECT_EQ(hintOpen(pickup::kHint), 0);
    EXPECT_EQ(alphaOf("flints"), 0);
    EXPECT_EQ(banner(), row(pickup::kMessage));
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    // The slot is looked up in the saved data before settle, whereas the saved satchel is read
    // after it.
    EXPECT_EQ(savedSlot(pickup::kSlot), "true");
    ASSERT_EQ(qzs().inv.size(), itemsBefore + 1);
    EXPECT_EQ(qzs().inv.back(), qzs().invname(kFlints));
    // The pry bar was in hand before the tap; a pick-up leaves the hand empty.
    EXPECT_EQ(sh->state.currentInv, "");
    settle();
    const auto saved = savedInventory();
    EXPECT_EQ(std::count(saved.begin(), saved.end(), qzs().invname(kFlints)), 1);

    // The second tap must change nothing: the sound count stays at 1 and there is still one set of
    // flints.
    tapAt(500, 250);
    settle();
    EXPECT_EQ(plays("sfx_takeitem"), 1);
    EXPECT_EQ(count(kFlints), 1);
    enter("ledge");
    EXPECT_EQ(alphaOf("flints"), 0);
}

// One spot is tried with an empty hand, with a wrong item and with the accepted one. The steps
// list records what the two callbacks find when they run, and so fixes the order of showing,
// saving the slot and removing the item.
TEST_F(QzFrame, ItemUseShowsItsMessageActsOnTheAcceptedItemAndRefusesAnyOther) {
    knowSounds({"sfx_pry"});
    std::vector<std::string> steps;
    location("crate", Weather::Indoor, [&](qz::QzScene& s) {
        eng::Image* open = s.addSlotOverlay("crate_open", "images_qz/crate_open.png", 480, 300, use::kSlot);
        s.addHotspot("cratespot", 480, 300, 200, 200, [&s, open, &steps](eng::TouchEvent&) {
            qz::ItemUse u;
            u.item = kPryBar;
            u.hint = use::kHint;
            u.sound = "sfx_pry";
            // Runs while the pry bar is still in hand; a show step that looks at the held item
            // depends on that.
            u.show = [&s, open, &steps] {
                steps.push_back(s.holding(kPryBar) ? "shown while held" : "shown");
                open->alpha = 1;
            };
            u.slot = use::kSlot;
            u.message = use::kDone;
            // Runs last: by now the slot is true and the item has left the satchel, and both are
            // tested here so that a change of order shows up in the list.
            u.animate = [&s, &steps] {
                const bool gone = !s.game().hasItem(s.itemName(kPryBar));
                steps.push_back(s.slotTrue(use::kSlot) && gone ? "animate after slot, item gone" : "animate");
            };
            // The first argument is the row for an empty hand; the rest of the behaviour comes
            // from the filled-in ItemUse.
            s.useItem(use::kEmpty, u);
        });
        s.finishBuild(20);
    });
    enter("crate");
    give(kPryBar);
    give(kFlints);

    tapAt(480, 300);
    EXPECT_EQ(banner(), row(use::kEmpty));
    EXPECT_FALSE(slotTrue(use::kSlot));

    // Any other item: one of the three refusals, each of them in time, never the description.
    std::set<std::string> refusals;
    // Sixty taps give the three refusals ample chance to turn up, and the set keeps one of each.
    // Exactly 3 are expected, so a missing one and an extra one both fail.
    for (int i = 0; i < 60; ++i) {
        clearBanner();
        // Selecting again in every round keeps the flints in hand whatever a refusal does with the
        // held item.
        select(kFlints);
        tapAt(480, 300);
        EXPECT_TRUE(isStock(banner())) << banner();
        refusals.insert(banner());
    }
    EXPECT_EQ(refusals.size(), 3u);
    // None of the sixty refusals may have set the slot or used up the pry bar, or the accepted use
    // below would prove nothing.
    EXPECT_FALSE(slotTrue(use::kSlot));
    EXPECT_TRUE(has(kPryBar));

    select(kPryBar);
    tapAt(480, 300);
    EXPECT_EQ(hintOpen(use::kHint), 0);
    EXPECT_EQ(plays("sfx_pry"), 1);
    EXPECT_FALSE(has(kPryBar));
    EXPECT_EQ(alphaOf("crate_open"), 1);
    EXPECT_EQ(savedSlot(use::kSlot), "true");
    EXPECT_EQ(banner(), row(use::kDone));
    // The slot the use leaves is saved while the item is still held; the item goes after.
    EXPECT_EQ(steps, (std::vector<std::string>{"shown while held", "animate after slot, item gone"}));
    settle();
    const auto saved = savedInventory();
    EXPECT_EQ(std::count(saved.begin(), saved.end(), qzs().invname(kPryBar)), 0);
}

// The item leaves when every slot in usesOf is true, not at a fixed place. With A first, tapping
// 300 sets 60 while 61 is still false and the bar stays; tapping 660 sets 61 and the bar goes. The
// second round does it the other way about.
TEST_F(QzFrame, AMultiUseItemStaysUntilItsLastUseWhicheverPlaceComesLast) {
    location("twoplaces", Weather::Outdoor, [](qz::QzScene& s) {
        for (auto [nm, x, slotOf] : {std::tuple{"a", 300.0, multi::kSlotA}, std::tuple{"b", 660.0, multi::kSlotB}}) {
            // The slot number is copied into the handler, which runs long after the loop's own
            // variables are gone.
            s.addHotspot(nm, x, 300, 150, 150, [&s, slotNo = slotOf](eng::TouchEvent&) {
                // A place already used does nothing more, so one place cannot count as two uses.
                if (s.slotTrue(slotNo)) return;
                qz::ItemUse u;
                u.item = kPryBar;
                u.slot = slotNo;
                u.usesOf = {multi::kSlotA, multi::kSlotB};
                // After a use that is not the last the item is put away though still owned, which
                // is why the test has to select it again before the second tap.
                u.lowerWhenKept = true;
                s.useItem(0, u);
            });
        }
        s.finishBuild(0);
    });
    for (bool aFirst : {true, false}) {
        // Both rounds share one game. Without this reset the handlers would return early in the
        // second round and the bar would not be used up.
        qzs().gameData[multi::kSlotA] = false;
        qzs().gameData[multi::kSlotB] = false;
        enter("twoplaces");
        give(kPryBar);
        select(kPryBar);
        tapAt(aFirst ? 300 : 660, 300);
        settle();
        EXPECT_TRUE(has(kPryBar)) << aFirst;
        EXPECT_EQ(sh->state.currentInv, "") << aFirst;  // put away
        select(kPryBar);
        tapAt(aFirst ? 660 : 300, 300);
        settle();
        EXPECT_TRUE(slotTrue(multi::kSlotA) && slotTrue(multi::kSlotB)) << aFirst;
        EXPECT_FALSE(has(kPryBar)) << aFirst;
    }
}

TEST_F(QzFrame, TextSpotsShowTheirRowWhateverIsHeld) {
    location("carving", Weather::Indoor, [](qz::QzScene& s) {
        // The row comes from a function, not a fixed number, so one spot can answer differently by
        // season: 65 in winter, 137 otherwise.
        s.addTextSpot("wall", 480, 300, 300, 300, [&s] { return s.isSeason("win") ? 65 : 137; });
        s.finishBuild(0);
    });
    give(kFlints);
    for (const char* season : {"win", "sum"}) {
        setSeason(season);
        enter("carving");
        // 0 empties the hand. An item in hand makes no difference here, unlike at a flavour spot,
        // which refuses it.
        for (int held : {0, kFlints}) {
            select(held);
            tapAt(480, 300);
            EXPECT_EQ(banner(), row(std::string(season) == "win" ? 65 : 137)) << season << held;
            clearBanner();
        }
    }
}

// A scene with one reveal: a riser drawn at 400 until the done slot is set, and at 200 from then
// on. The start callback notes the saved slot and the busy count, then moves the riser by a tween
// whose completion ends the reveal.
class QzReveal : public QzSceneTest {
protected:
    static constexpr int kTrigger = 117, kDone = 118, kHint = 41;
    void SetUp() override {
        QzSceneTest::SetUp();
        location("riser", Weather::Outdoor, [this](qz::QzScene& s) {
            // Read before startReveal, which saves the done slot ahead of its callback. Read
            // afterwards, the slot could already be true and the riser would be drawn at its end
            // position with nothing left to move.
            const double top = s.slotTrue(kDone) ? 200 : 400;
            eng::Image* riser = s.addOverlay("riser_top", "images_qz/riser.png", 480, top, true);
            s.addHotspot("spot", 480, 300, 100, 100, [this](eng::TouchEvent&) { ++spotTaps; });
            s.startReveal({.trigger = kTrigger, .done = kDone, .hint = kHint, .shake = true, .shakeFactor = 2},
                          [this, &s, riser] {
                              doneOnFileAtStart = savedSlot(kDone);
                              busyAtStart = sh->state.busy;
                              eng::Tween t;
                              // One second of waiting and one of moving make the reveal last two
                              // seconds, longer than the stretch the test samples.
                              t.delay = 1000;
                              t.time = 1000;
                              t.y = 200;
                              // The scene must end the reveal itself, once the movement is over;
                              // until then the shell stays busy and the group shakes.
                              t.onComplete = [&s] { s.endReveal([&s] { s.takeNote("page9"); }); };
                              engine->transitions().to(riser, t);
                          });
            s.finishBuild(34);
        });
    }
    int spotTaps = 0;
    // Stays empty unless the start callback runs, and so also tells whether a build played the
    // reveal at all.
    std::string doneOnFileAtStart;
    int busyAtStart = 0;
};

TEST_F(QzReveal, PlaysOnceHoldingBusyWithTheDoneSlotSavedFirstAndShakesUntilItEnds) {
    // With false as the last argument the reveal is still playing when enter returns, which the
    // checks below rely on.
    enter("riser", {{kTrigger, true}}, false);
    qz::QzFrame* s = current();
    ASSERT_TRUE(s);
    EXPECT_EQ(doneOnFileAtStart, "true");
    EXPECT_GE(busyAtStart, 1);
    EXPECT_EQ(hintOpen(kHint), 0);
    EXPECT_TRUE(s->revealing());
    // While it plays the group shakes by whole steps of the factor, and taps do nothing.
    std::set<double> offsets;
    // 60 steps of 20 ms are 1200 ms, well inside the two seconds, so the shell must be busy at
    // each one.
    for (int i = 0; i < 60; ++i) {
        stepMs(20);
        offsets.insert(s->x);
        offsets.insert(s->y);
        EXPECT_GT(sh->state.busy, 0);
    }
    // With a factor of 2 the shake moves by -2, 0 or 2 on either axis. Comparing the whole set
    // rules out values in between and also demands that all three occur.
    EXPECT_EQ(offsets, (std::set<double>{-2, 0, 2}));
    tapAt(480, 300);
    EXPECT_EQ(spotTaps, 0);

    settle();
    EXPECT_FALSE(s->revealing());
    EXPECT_FALSE(s->shaking());
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->y, 0);
    // More steps after the end, to catch a late shake that would push the group off its resting
    // place again.
    step(5);
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(obj("riser_top")->y, 200);
    tapAt(480, 300);
    EXPECT_EQ(spotTaps, 1);

    // Later builds draw the end state at once and hold nothing.
    doneOnFileAtStart.clear();
    // No slots are passed, so the build finds the done slot as the first play left it and draws
    // the riser at 200 without calling the start callback.
    enter("riser", {}, false);
    EXPECT_EQ(doneOnFileAtStart, "");
    EXPECT_FALSE(current()->revealing());
    EXPECT_EQ(obj("riser_top")->y, 200);
    settle();
    EXPECT_EQ(sh->state.busy, 0);
}

TEST_F(QzReveal, WaitsForItsTrigger) {
    enter("riser");
    EXPECT_FALSE(current()->revealing());
    EXPECT_FALSE(slotTrue(kDone));
    // The hint is still open, since it is closed by the reveal and not by the visit.
    EXPECT_EQ(hintOpen(kHint), 1);
    EXPECT_EQ(obj("riser_top")->y, 400);
}

// Three ways out of one scene treat the loop differently: a close-up lets it play on at the same
// volume, a plain way back fades it, and an exit with its own move sound cuts it off.
TEST_F(QzFrame, AmbientLoopFadesOnLocationExitsStopsForMoveSoundsAndPlaysIntoCloseUps) {
    knowSounds({"sfx_fire", "sfx_steps_reg"});
    location("fireside", Weather::Outdoor, [](qz::QzScene& s) {
        s.addZoomExit("pit", 300, 250, 120, 120, "closeup_pit");
        s.addExit("path", 800, 300, 120, 120, "pathway", "slideRight", {}, "sfx_steps_reg");
        s.addBackStrip("pathway");
        s.startAmbientLoop("sfx_fire");
        s.finishBuild(21);
    });
    location("pathway", Weather::Outdoor, [](qz::QzScene& s) { s.finishBuild(18); });
    closeUp("closeup_pit", nullptr);
    eng::Audio& au = engine->audio();

    enter("fireside");
    ASSERT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
    // The volume at rest, taken before leaving, is the measure for both the unchanged loop in the
    // close-up and the falling one on the way back.
    const double full = au.getVolume(qz::kAmbientChannel);
    tapAt(300, 250);
    stepMs(1500);
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_pit");
    EXPECT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
    EXPECT_EQ(au.getVolume(qz::kAmbientChannel), full);

    tapBack();
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "fireside");
    EXPECT_EQ(plays("sfx_fire"), 2);  // the build starts it again
    // This point near the lower edge lies on the back strip, which has no move sound. The loop
    // must be audibly lower after 500 ms and stopped by 1100 ms, so that a sudden stop would fail
    // as well.
    tapAt(480, 590);
    stepMs(500);
    EXPECT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
    EXPECT_LT(au.getVolume(qz::kAmbientChannel), 0.9 * full);
    stepMs(600);
    EXPECT_FALSE(au.isChannelPlaying(qz::kAmbientChannel));

    enter("fireside");
    ASSERT_TRUE(au.isChannelPlaying(qz::kAmbientChannel));
    tapAt(800, 300);
    // A single step is enough here: the footsteps replace the loop at once instead of fading it.
    step();
    EXPECT_FALSE(au.isChannelPlaying(qz::kAmbientChannel));
    EXPECT_EQ(plays("sfx_steps_reg"), 1);
}

TEST_F(QzFrame, ZoomExitGrowsTheOldSceneAboutTheSpotsCentre) {
    location("gate", Weather::Outdoor, [](qz::QzScene& s) {
        // The function decides whether the exit works; with the gate's slot true a tap leaves the
        // player where he is.
        s.addZoomExit("lock", 300, 250, 120, 120, "closeup_lock",
                      [&s] { return !s.slotTrue(qz::slot::frontGateOpened); });
        s.finishBuild(2);
    });
    closeUp("closeup_lock", nullptr);
    enter("gate");
    tapAt(340, 280);  // off the centre: the zoom still centres on the spot
    // Taken before the transition advances, while the old scene is still the current view; it is
    // read during the zoom and not after it.
    eng::Group* old = sh->scenarch.currentView();
    stepMs(600);
    // Guards the two divisions below, which mean little while the scale is still close to 1.
    ASSERT_GT(old->xScale, 1.05);
    // A point p is drawn at x + scale * p, so the centre 300 stays put when x = -300 * (scale -
    // 1). At a scale of 1.5 that is x = -150 and, for 250, y = -125. Zooming about the tapped
    // point would give -340 and -280 here.
    EXPECT_NEAR(old->x / (old->xScale - 1), -300, 0.5);
    EXPECT_NEAR(old->y / (old->yScale - 1), -250, 0.5);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_lock");

    enter("gate", {{qz::slot::frontGateOpened, true}});
    tapAt(300, 250);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "gate");
}

// Shared ground for close-up tests: a yard with a zoom exit to "closeup_box". A test registers
// that close-up first and then calls openFromYard, so that the yard is the last location to return
// to.
class QzCloseUpFrame : public QzSceneTest {
protected:
    void SetUp() override {
        QzSceneTest::SetUp();
        location("yard", Weather::Outdoor, [this](qz::QzScene& s) {
            ++yardBuilds;
            s.addZoomExit("box", 480, 300, 200, 200, "closeup_box");
            s.finishBuild(15);
        });
    }
    // The close-up opened from the yard, as the player does.
    void openFromYard() {
        enter("yard");
        tapAt(480, 300);
        settle();
        // A fatal check in a helper leaves the helper but not the calling test, which goes on to
        // its next line.
        ASSERT_EQ(sh->scenarch.currentName(), "closeup_box");
    }
    int yardBuilds = 0;
};

TEST_F(QzCloseUpFrame, BackgroundIsNamedAfterTheCloseUpAndTheBackButtonLeadsToTheLastLocation) {
    closeUp("closeup_box", [](qz::QzCloseUp& c) { c.addFlavourHotspot("lid", 480, 300, 400, 400, 80); });
    openFromYard();
    EXPECT_EQ(imagePath("closeup_box_bg"), "images_qz/closeup_box_bg.jpg");
    EXPECT_EQ(current()->x, 0);

    // The flavour spot: its row with nothing held, a refusal otherwise.
    tapAt(480, 300);
    EXPECT_EQ(banner(), row(80));
    give(kFlints);
    select(kFlints);
    clearBanner();
    tapAt(480, 300);
    EXPECT_TRUE(isStock(banner())) << banner();

    tapBack();
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "yard");
    // One build on the way in and one on return: the location is built afresh and not kept behind
    // the close-up.
    EXPECT_EQ(yardBuilds, 2);
    EXPECT_EQ(plays("sfx_button"), 1);
}

// succeed plays its sound and starts shaking at once, runs the callback when the second is over,
// and then leaves for the yard. The shell stays busy throughout, so no tap can interrupt it.
TEST_F(QzCloseUpFrame, SuccessExitHoldsBusyShakesForASecondAndFadesBackToTheLocation) {
    knowSounds({"sfx_unlock"});
    closeUp("closeup_box", [](qz::QzCloseUp& c) {
        c.addHotspot("key", 480, 300, 200, 200, [&c](eng::TouchEvent&) {
            c.succeed("sfx_unlock", [&c] { c.setSlot(44, true); });
        });
    });
    openFromYard();
    // The pointer is used while the close-up is open and not after settle, by which time the yard
    // has taken its place.
    qz::QzFrame* c = current();
    tapAt(480, 300);
    EXPECT_EQ(plays("sfx_unlock"), 1);
    EXPECT_TRUE(c->shaking());
    std::set<double> offsets;
    // These steps end before the second is up, as slot 44 is still false after them; the 100 ms
    // that follow bring the callback.
    for (int i = 0; i < 55; ++i) {
        step();
        EXPECT_GT(sh->state.busy, 0);
        EXPECT_EQ(sh->scenarch.currentName(), "closeup_box");
        offsets.insert(c->x);
        offsets.insert(c->y);
    }
    // No factor is given here, and the shake moves by whole steps of 1.
    EXPECT_EQ(offsets, (std::set<double>{-1, 0, 1}));
    EXPECT_FALSE(slotTrue(44));
    stepMs(100);
    EXPECT_TRUE(slotTrue(44));
    EXPECT_FALSE(c->shaking());
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "yard");
    EXPECT_EQ(sh->state.busy, 0);
}

TEST_F(QzCloseUpFrame, SeasonTintTakesTheSeasonsColourUnderItsMask) {
    closeUp("closeup_box", [](qz::QzCloseUp& c) { c.addSeasonTint(0.2, "images_qz/closeup_lion_mask.jpg"); });
    struct Case {
        const char* season;
        eng::Color colour;
    };
    for (const Case& k : {Case{"spr", {0.2, 1, 0, 1}}, Case{"sum", {1, 0.8, 0, 1}}, Case{"aut", {1, 0.6, 0, 1}},
                          Case{"win", {0, 0.6, 1, 1}}}) {
        // The tint picks its colour while the close-up is built, so each season needs a fresh
        // opening after it is set.
        setSeason(k.season);
        openFromYard();
        eng::DisplayObject* group = obj("seasonTint");
        eng::DisplayObject* fill = obj("seasonTintFill");
        ASSERT_TRUE(group && fill);
        EXPECT_TRUE(group->mask());
        // The strength sits on the fill inside the masked group, the same 0.2 for each season; the
        // colour alone changes.
        EXPECT_EQ(fill->alpha, 0.2);
        EXPECT_EQ(fill->fill.r, k.colour.r) << k.season;
        EXPECT_EQ(fill->fill.g, k.colour.g) << k.season;
        EXPECT_EQ(fill->fill.b, k.colour.b) << k.season;
    }
}

// A small three-cell puzzle kept in slots 200 to 202. A tap flips one cell, saves the board and
// starts the win test; three ones solve it, which sets slot 210 and leaves. The opening check
// covers a board that is already solved when opened.
class QzBoard : public QzCloseUpFrame {
protected:
    static constexpr int kFirst = 200, kCells = 3, kSolved = 210, kHint = 30;
    void SetUp() override {
        QzCloseUpFrame::SetUp();
        knowSounds({"sfx_turn", "sfx_solved"});
        closeUp("closeup_box", [this](qz::QzCloseUp& c) {
            // Shared ownership, because the win test and the cell handlers outlive this build
            // function and must all see the same board.
            auto board = std::make_shared<std::vector<int>>(c.readBoard(kFirst, kCells));
            c.setWinTest([board] { return *board == std::vector<int>{1, 1, 1}; },
                         [&c] { c.solveAndLeave(kSolved, kHint, "sfx_solved"); });
            for (int i = 0; i < kCells; ++i) {
                // Centres at 280, 480 and 680 with a width of 150 leave a gap of 50 between
                // neighbours, so a tap hits one cell.
                c.addHotspot("cell" + std::to_string(i), 280 + 200 * i, 300, 150, 150,
                             [this, &c, board, i](eng::TouchEvent&) {
                                 // A refused move must return before anything is flipped or
                                 // written.
                                 if (!c.beginMove("sfx_turn")) return;
                                 (*board)[static_cast<size_t>(i)] = 1 - (*board)[static_cast<size_t>(i)];
                                 c.writeBoard(kFirst, *board);
                                 // Read straight after writeBoard, so it shows that the move is on
                                 // file before the win test has run.
                                 boardOnFile = savedSlot(kFirst + i);
                                 c.startEntryTest([&c] { c.endMove(); }, 300);
                             });
            }
            // Read when the close-up is built, not in SetUp, so a test can still set the flag in
            // its own body.
            if (opening) c.openingCheck(1000);
        });
    }
    // Changes the slots alone. An open close-up keeps the copy it read at its build, so call this
    // before opening it; cells needs three entries.
    void setBoard(std::vector<int> cells) {
        for (int i = 0; i < kCells; ++i) qzs().gameData[kFirst + i] = cells[static_cast<size_t>(i)];
    }
    bool opening = false;
    std::string boardOnFile;
};

// The board goes from 1,0,1 to 0,0,1 with the first tap, the tap on the last cell is refused, a
// second tap on the first cell restores 1,0,1, and the middle cell makes it 1,1,1.
TEST_F(QzBoard, MovesHoldBusySaveTheWholeBoardAndTheWinningOneLeaves) {
    setBoard({1, 0, 1});
    openFromYard();
    tapAt(280, 300);
    EXPECT_EQ(boardOnFile, "0");
    EXPECT_GT(sh->state.busy, 0);
    tapAt(680, 300);  // refused while the first move runs
    settle();
    EXPECT_EQ(plays("sfx_turn"), 1);
    // Still 1: had the tap at 680 counted, this cell would have been flipped to 0.
    EXPECT_EQ(savedSlot(kFirst + 2), "1");
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_box");

    tapAt(280, 300);
    settle();
    tapAt(480, 300);
    // Past the 300 ms wait of the entry test but before the exit is over, so the solved slot is
    // set while the shell is still busy.
    stepMs(400);
    EXPECT_EQ(savedSlot(kSolved), "true");
    EXPECT_EQ(hintOpen(kHint), 0);
    EXPECT_EQ(plays("sfx_solved"), 1);
    EXPECT_GT(sh->state.busy, 0);
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "yard");
}

TEST_F(QzBoard, TheOpeningCheckHoldsBusyASecondAndCountsABoardLeftSolved) {
    opening = true;
    setBoard({1, 0, 0});
    openFromYard();
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_box");
    EXPECT_FALSE(slotTrue(kSolved));

    setBoard({1, 1, 1});
    // The steps of openFromYard are not used here: it settles and then expects the close-up, but
    // this solved board has led back to the yard by then. Going through the yard also makes the
    // close-up read the new board.
    enter("yard");
    tapAt(480, 300);
    stepMs(1500);  // the fade in, then the check's second
    EXPECT_EQ(sh->scenarch.currentName(), "closeup_box");
    EXPECT_GT(sh->state.busy, 0);
    EXPECT_TRUE(slotTrue(kSolved));
    settle();
    EXPECT_EQ(sh->scenarch.currentName(), "yard");
}

// Steps that count: a stop after the count was saved and before the item left (the files as
// such a stop leaves them) loses the item at the next location's build, and only once the count
// says its last use is done.
TEST_F(QzFrame, ACountedUseCutShortLosesItsItemOnlyOnceItsCountIsDone) {
    namespace slot = qz::slot;
    namespace item = qz::item;
    // The slots are the state found on file and "gone" says whether the next build should take the
    // item away. Flints and hammer depend on two slots at once: three blows at the waterfall do
    // not release the hammer while the urn is whole.
    struct Case {
        int item;
        scenetest::Slots slots;
        bool gone;
    };
    const Case cases[] = {
        {item::redFlower, {{slot::altarFireStage, 2}}, true},
        {item::blueFlower, {{slot::altarFireStage, 3}}, false},
        {item::flints, {{slot::altarFireStage, 1}, {slot::charcoalTaken, true}}, true},
        {item::flints, {{slot::altarFireStage, 1}, {slot::charcoalTaken, false}}, false},
        {item::machete, {{slot::vineStage, 4}}, true},
        {item::machete, {{slot::vineStage, 3}}, false},
        {item::ironHammer, {{slot::urnBroken, true}, {slot::waterfallBlows, 3}}, true},
        {item::ironHammer, {{slot::urnBroken, false}, {slot::waterfallBlows, 3}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gs().invname(c.item) + (c.gone ? ", done" : ", still needed"));
        // The cases share one game, so the counts of the case before must not decide this one.
        resetSlots();
        give(c.item);
        // The item is given before entering because it is the build of the location that drops it.
        enter("tree_top", c.slots);
        EXPECT_EQ(has(c.item), !c.gone);
        // An item that was rightly kept is taken out by hand, so that it is not still there when a
        // later case asks for the same one. The test for having it comes first, as erasing needs a
        // valid position.
        if (has(c.item)) gs().inv.erase(std::find(gs().inv.begin(), gs().inv.end(), gs().invname(c.item)));
    }
}

// A take writes the satchel before its slot and a use saves its slot before the item goes: cut
// short between the two writes, by a failing write or a kill inside the second, and started
// again from the files, the game still holds the item, once. Pick-ups and item uses of the frame
// and the well's own steps alike.
TEST(QzWriteOrder, AStopBetweenTheTwoWritesOfATakeOrAUseLeavesTheItemHeld) {
    namespace slot = qz::slot;
    constexpr int kRope = qz::item::rope;
    struct Case {
        const char* what;
        const char* scene;
        int trueSlot;  // 0: none
        bool holdingRope;
        double x, y;
        bool take;
        int slot;       // the slot that records the step
        bool recorded;  // its value once recorded
    };
    const Case cases[] = {
        {"the rope picked up", "tree_top", 0, false, 740, 404, true, slot::ropeTaken, true},
        {"the rope taken back at the well", "well", slot::wellRopeTied, false, 360, 60, true, slot::wellRopeTied, false},
        {"the rope tied to the cliff's ring", "cliff_top", 0, true, 780, 200, false, slot::cliffRopeTied, true},
        {"the rope tied over the well", "well", 0, true, 360, 60, false, slot::wellRopeTied, true},
    };
    const std::string folder = (std::filesystem::temp_directory_path() / "qz_write_order").string();
    for (const Case& c : cases)
        for (const bool kill : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (kill ? ", killed in the second write" : ", the second write failing"));
            // Emptied before the first run alone; the second run needs what the first one left.
            std::filesystem::remove_all(folder);
            {
                // The enclosing block ends this program before the next is started on the same
                // folder.
                ProgramOn p(folder, "qz", true);
                shell::GameState& g = p.sh->state.qz;
                // The starting slot, and the rope below, are put in place and saved before the
                // disk is armed, so that the stop hits the step under test and not the
                // preparation.
                if (c.trueSlot) g.gameData[c.trueSlot] = true;
                p.sh->saveGameData();
                if (c.holdingRope) {
                    p.sh->hudModule()->satchel().updateInventory(kRope);
                    p.settle();
                }
                p.go(c.scene);
                if (c.holdingRope) p.sh->state.currentInv = g.invname(kRope);

                // Armed right before the tap, after the scene has been entered, since the build
                // may write files too.
                p.disk->arm(kill);
                eng::Harness h(*p.engine);
                ASSERT_TRUE(taps::tapDesign(h, *p.sh, c.x, c.y)) << h.error();
                p.engine->step(2);
                // In memory the step is complete although its second write was stopped. This tells
                // a step cut short from a tap that missed its spot.
                ASSERT_EQ(g.gameData[c.slot].isTrue(), c.recorded) << "the step did not run";
            }
            ProgramOn again(folder, "qz", false);
            const shell::GameState& g = again.sh->state.qz;
            // Exactly one rope: 0 would mean it was lost between the two writes, 2 that it was
            // given twice.
            EXPECT_EQ(std::count(g.inv.begin(), g.inv.end(), g.invname(kRope)), 1);
            // A take cut short is open again; a use cut short is done.
            EXPECT_EQ(g.gameData[c.slot].isTrue(), c.take ? !c.recorded : c.recorded);
            // The next location's build finishes the use: the rope is where its slot says.
            again.go("tree_top");
            // Worked out after the build. For the rope taken back at the well the slot is still
            // true on file, so the rope counts as tied and leaves the satchel again; for the rope
            // picked up neither slot is true and it stays.
            const bool tied = g.gameData[slot::cliffRopeTied].isTrue() || g.gameData[slot::wellRopeTied].isTrue();
            EXPECT_EQ(std::count(g.inv.begin(), g.inv.end(), g.invname(kRope)), tied ? 0 : 1);
            // The file must agree with the satchel in memory, so the correction made by the build
            // has been saved too.
            EXPECT_EQ(again.fileHolds(g.invname(kRope)), !tied);
        }
    std::filesystem::remove_all(folder);
}

}  // namespace
