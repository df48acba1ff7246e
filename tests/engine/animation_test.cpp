// Transitions, easing curves, timers and frame listeners on the virtual clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ambient.h"
#include "core/easing.h"
#include "core/audio.h"
#include "core/documents.h"
#include "core/engine.h"
#include "core/links.h"

using namespace eng;

namespace {

// Frame k happens at k * 1000 / 60 ms.
uint64_t frameAt(double ms) {
    // Counts frames up until one reaches ms, so a time between frames goes to the later one: 51
    // gives 4 (66.7 ms). The 1e-9 absorbs rounding, or 50 could miss frame 3.
    uint64_t f = 0;
    while (static_cast<double>(f) * Engine::kFrameMs + 1e-9 < ms) ++f;
    return f;
}

// gtest builds this anew for each test, so the clock starts at frame 0. engine has to stay the
// first member: tr, timers and box are initialised from it, and members are built in declaration
// order.
struct AnimationTest : ::testing::Test {
    Engine engine;
    Transitions& tr = engine.transitions();
    Timers& timers = engine.timers();
    RectShape* box = newRect(engine.stage(), 0, 0, 10, 10);

    // Runs whole frames and stops on the first at or after ms, so the clock can end later than
    // asked: 316 stops at 316.7. A time already reached runs no frame.
    void stepTo(double ms) {
        while (engine.now() + 1e-9 < ms) engine.step();
    }
};

// ---------------------------------------------------------------------------------------------
// Easing

struct Curve {
    const char* name;
    Easing fn;
    double at[5];  // at p = 0.1, 0.25, 0.5, 0.7, 0.9
};

// Reference values from the classic formulas (b = 0, c = 1, d = 1), computed independently.
const Curve kCurves[] = {
    {"inQuad", easing::inQuad, {0.01, 0.0625, 0.25, 0.49, 0.81}},
    {"outQuad", easing::outQuad, {0.19, 0.4375, 0.75, 0.91, 0.99}},
    {"inOutQuad", easing::inOutQuad, {0.02, 0.125, 0.5, 0.82, 0.98}},
    {"inElastic", easing::inElastic, {0.001953125, -0.0055242717280199, -0.015625, 0.125, -0.25}},
    {"outElastic", easing::outElastic, {1.25, 0.911611652351682, 1.015625, 1.00390625, 0.998046875}},
    {"inOutElastic", easing::inOutElastic,
     {0.000339156597005722, 0.011969444423734, 0.5, 0.976061111152532, 0.999660843402994}},
    {"inBounce", easing::inBounce, {0.0118750000000001, 0.02734375, 0.234375, 0.319375, 0.924375}},
    {"outBounce", easing::outBounce, {0.075625, 0.47265625, 0.765625, 0.930625, 0.988125}},
    {"inOutBounce", easing::inOutBounce, {0.03, 0.1171875, 0.5, 0.955, 0.97}},
};

TEST(Easing, CurvesMatchTheirFormulasAndEndExactly) {
    const double ps[5] = {0.1, 0.25, 0.5, 0.7, 0.9};
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly and the rest within 1e-12. The plain outElastic formula
        // comes to about 1.0005 at p = 1, so an exact 1 needs its own handling in the curve.
        EXPECT_EQ(c.fn(0.0), 0.0);
        EXPECT_EQ(c.fn(1.0), 1.0);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(c.fn(ps[i]), c.at[i], 1e-12) << "p=" << ps[i];
    }
    EXPECT_EQ(easing::linear(0.0), 0.0);
    EXPECT_EQ(easing::linear(0.3), 0.3);
    EXPECT_EQ(easing::linear(1.0), 1.0);
}

// ---------------------------------------------------------------------------------------------
// Transitions

TEST_F(AnimationTest, LandsExactlyOnEveryTarget) {
    // 333 ms is not a whole number of frames and the curve overshoots: only an explicit landing
    // gives the exact values.
    const TransitionHandle h = tr.to(box, {.time = 333, .easing = easing::outElastic, .x = 123.456, .y = -7.1,
                                           .xScale = 2.5, .yScale = 0.3, .rotation = 721, .alpha = 1.7,
                                           .maskX = 3.3, .maskY = -4.4, .maskRotation = 33.3});
    EXPECT_TRUE(box->ownsEngineWork());
    stepTo(316);  // frame 19
    EXPECT_TRUE(tr.isActive(h));
    EXPECT_NE(box->x, 123.456);
    // Frame 20 comes at 333.3 ms, just past the end, and the transition is over in that same
    // frame.
    stepTo(333);
    EXPECT_FALSE(tr.isActive(h));
    EXPECT_EQ(box->x, 123.456);
    EXPECT_EQ(box->y, -7.1);
    EXPECT_EQ(box->xScale, 2.5);
    EXPECT_EQ(box->yScale, 0.3);
    // Angles are kept as given: 721 is not reduced to 1.
    EXPECT_EQ(box->rotation, 721);
    EXPECT_EQ(box->alpha, 1.7);  // not clamped
    EXPECT_EQ(box->maskX, 3.3);
    EXPECT_EQ(box->maskY, -4.4);
    EXPECT_EQ(box->maskRotation, 33.3);
    EXPECT_EQ(tr.count(), 0);
}

TEST_F(AnimationTest, StartValuesAreTakenWhenTheDelayEnds) {
    RectShape* other = newRect(engine.stage(), 0, 0, 10, 10);
    box->x = 0;
    other->x = 80;
    tr.to(box, {.time = 300, .delay = 200, .x = 100});
    tr.from(other, {.time = 300, .delay = 200, .x = 0});
    stepTo(100);
    EXPECT_EQ(box->x, 0);
    EXPECT_EQ(other->x, 80);  // from() waits for its delay too
    // Someone else moves both during the delay.
    box->x = 50;
    other->x = 30;
    // box has gone from the 50 found at 200 ms half way to 100, which is 75; other runs from 0
    // towards the 30 found then, which is 15. Values read when the calls were made would give 50
    // and 40.
    stepTo(350);  // half way
    EXPECT_NEAR(box->x, 75, 1e-9);
    EXPECT_NEAR(other->x, 15, 1e-9);
    stepTo(500);
    EXPECT_EQ(box->x, 100);
    EXPECT_EQ(other->x, 30);
}

TEST_F(AnimationTest, SeveralTransitionsOnOneObjectEachOwnTheirProperties) {
    box->x = 5;
    box->alpha = 1;
    box->rotation = 10;
    box->y = 7;
    tr.to(box, {.time = 100, .x = 10, .delta = true});
    tr.to(box, {.time = 200, .delay = 50, .alpha = 0});
    tr.to(box, {.time = 150, .rotation = 90, .delta = true});
    tr.from(box, {.time = 100, .y = -3, .delta = true});  // from 4 back to 7
    EXPECT_EQ(tr.count(), 4);
    stepTo(100);
    EXPECT_EQ(box->x, 15);
    EXPECT_EQ(box->y, 7);
    // Alpha began at 50 ms, so a quarter of its 200 ms has gone; rotation has no delay and is two
    // thirds through, at 70. x and y have landed, which leaves a count of 2.
    EXPECT_NEAR(box->alpha, 0.75, 1e-9);
    EXPECT_NEAR(box->rotation, 10 + 90 * (100.0 / 150), 1e-9);
    EXPECT_EQ(tr.count(), 2);
    stepTo(250);
    EXPECT_EQ(box->alpha, 0);
    EXPECT_EQ(box->rotation, 100);
    EXPECT_EQ(box->x, 15);
    EXPECT_EQ(tr.count(), 0);
}

// Two tweens of one property that overlap: the one made later sets the value each frame, and
// it starts from wherever the earlier one has brought the object. Legs of one path made in
// start order therefore hand over without a jump.
TEST_F(AnimationTest, OverlappingTweensOfOnePropertyTheLaterMadeWins) {
    box->x = 0;
    tr.to(box, {.time = 400, .x = 400});
    tr.to(box, {.time = 400, .delay = 200, .x = 0});
    stepTo(200);
    EXPECT_NEAR(box->x, 200, 1e-9);
    // The earlier tween alone would stand at 300 here. The later one took 200 as its start and is
    // a quarter of the way to 0, so 150 shows.
    stepTo(300);
    EXPECT_NEAR(box->x, 150, 1e-9) << "the later leg, from 200 at its start";
    stepTo(400);
    EXPECT_NEAR(box->x, 100, 1e-9) << "the earlier leg's end does not show";
    stepTo(600);
    EXPECT_EQ(box->x, 0);
}

TEST(Transitions, CancelNeverRunsTheCompletion) {
    struct Case {
        const char* name;
        std::function<void(Engine&, TransitionHandle, RectShape*)> cancel;
        bool destroys;
    };
    const Case cases[] = {
        {"handle", [](Engine& e, TransitionHandle h, RectShape*) { e.transitions().cancel(h); }, false},
        {"tag", [](Engine& e, TransitionHandle, RectShape*) { e.transitions().cancel(std::string("walk")); }, false},
        {"object", [](Engine& e, TransitionHandle, RectShape* r) { e.transitions().cancel(r); }, false},
        {"all", [](Engine& e, TransitionHandle, RectShape*) { e.transitions().cancelAll(); }, false},
        {"destroyed object", [](Engine&, TransitionHandle, RectShape* r) { r->removeSelf(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        RectShape* r = newRect(engine.stage(), 0, 0, 10, 10);
        RectShape* bystander = newRect(engine.stage(), 0, 0, 10, 10);
        bool completed = false, bystanderDone = false;
        const TransitionHandle h =
            engine.transitions().to(r, {.time = 100, .x = 100, .onComplete = [&] { completed = true; }, .tag = "walk"});
        // Has neither the tag nor the object of the first tween, so of the five ways to cancel
        // just cancelAll stops it.
        engine.transitions().to(bystander, {.time = 100, .y = 1, .onComplete = [&] { bystanderDone = true; }});
        engine.step(3);
        // Three frames are 50 ms, half way. Cancelling has to leave x where it stands, without a
        // jump to the target or back to the start.
        const double x = r->x;
        c.cancel(engine, h, r);
        EXPECT_FALSE(engine.transitions().isActive(h));
        // Takes the clock past 100 ms, when a completion still waiting would have run.
        engine.step(10);
        EXPECT_FALSE(completed);
        if (!c.destroys) {
            EXPECT_EQ(r->x, x);
        }
        EXPECT_EQ(bystanderDone, std::string(c.name) != "all");
    }
}

// A frame's transitions are worked in two passes: first all values, then the completions in the
// order the transitions were made. A completion may therefore read other objects that end in the
// same frame.
TEST_F(AnimationTest, CompletionsSeeEveryValueOfTheirFrame) {
    RectShape* b = newRect(engine.stage(), 0, 0, 10, 10);
    std::vector<std::string> log;
    tr.to(box, {.time = 100, .x = 100, .onComplete = [&] {
                    log.push_back("a");
                    EXPECT_EQ(box->x, 100);
                    EXPECT_EQ(b->x, 200);  // b updates after a, but before any completion
                }});
    tr.to(b, {.time = 100, .x = 200, .onComplete = [&] { log.push_back("b"); }});
    stepTo(100);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(AnimationTest, CompletionMayStartCancelAndDestroy) {
    RectShape* b = newRect(engine.stage(), 0, 0, 10, 10);
    RectShape* d = newRect(engine.stage(), 0, 0, 10, 10);
    std::vector<std::string> log;
    // Declared ahead of the callbacks that capture them by reference; hb gets its value after the
    // first callback is made but long before it runs.
    TransitionHandle hb = 0, hc = 0;
    tr.to(box, {.time = 100, .x = 100, .onComplete = [&] {
                    log.push_back("a");
                    tr.cancel(hb);    // ended this frame too, but must not complete now
                    d->removeSelf();  // so must d's
                    hc = tr.to(box, {.time = 100, .y = 50, .onComplete = [&] { log.push_back("c"); }});
                }});
    hb = tr.to(b, {.time = 100, .x = 100, .onComplete = [&] { log.push_back("b"); }});
    tr.to(d, {.time = 100, .x = 100, .onComplete = [&] { log.push_back("d"); }});
    stepTo(100);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(b->x, 100);  // it did land before it was cancelled
    EXPECT_EQ(box->y, 0);  // made during the update: waits for the next frame
    EXPECT_TRUE(tr.isActive(hc));
    engine.step();
    // The new transition counts from frame 6, where it was made, so one frame on it has done 16.7
    // of its 100 ms and y is about 8.33.
    EXPECT_NEAR(box->y, 50 * Engine::kFrameMs / 100, 1e-9);
    stepTo(200);
    EXPECT_EQ(box->y, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

// A loop marked where it starts stays marked through its completions and timers; a one-shot
// tween, and a paused one, are told apart from it.
TEST_F(AnimationTest, AmbientLoopsStayMarkedOnEveryTurn) {
    RectShape* glow = newRect(engine.stage(), 0, 0, 10, 10);
    // One turn takes nine frames: six to fade to the other end, then three of timer before it
    // calls itself again.
    std::function<void()> turn = [&] {
        Tween t = fadeTween(glow->alpha > 0.5 ? 0 : 1, 100);
        t.onComplete = [&] { timers.after(50, [&] { turn(); }); };
        tr.to(glow, t);
    };
    // The mark covers just this first call; later turns start from timers made in completions and
    // have to inherit it.
    ambient(turn);
    EXPECT_TRUE(tr.endingObjects().empty());
    tr.to(box, fadeTween(0.5, 1000));
    const TransitionHandle paused = tr.to(newRect(engine.stage(), 0, 0, 1, 1), fadeTween(0, 100));
    tr.pause(paused);
    // 50 frames are 833 ms, several turns of the loop but short of the 1000 ms fade, so box has to
    // be listed throughout.
    for (int f = 0; f < 50; ++f) {
        engine.step();
        const auto ending = tr.endingObjects();
        ASSERT_EQ(ending, std::vector<const DisplayObject*>{box}) << "frame " << f;
    }
    engine.runFor(1000);
    EXPECT_TRUE(tr.endingObjects().empty());
    // At frame 110 glow is two frames into the fade begun at 108, so it has a tween running. The
    // moment matters, since between fades a timer alone carries the loop.
    EXPECT_EQ(tr.liveObjects().size(), 2u) << "the loop and the paused tween live on";
}

TEST_F(AnimationTest, PauseShiftsTheTransitionClock) {
    const TransitionHandle h = tr.to(box, {.time = 100, .x = 100, .tag = "t"});
    const TransitionHandle other = tr.to(box, {.time = 100, .y = 100, .tag = "u"});
    engine.step(3);  // 50 ms
    // One is paused by handle, the other by tag, both at 50 ms. The 30 frames that follow do not
    // count, so three more frames are left after resuming and the third lands both.
    tr.pause(h);
    tr.pause(std::string("u"));
    engine.step(30);
    EXPECT_NEAR(box->x, 50, 1e-9);
    EXPECT_NEAR(box->y, 50, 1e-9);
    EXPECT_TRUE(tr.isActive(h));
    tr.resume(h);
    tr.resume(std::string("u"));
    engine.step(2);
    EXPECT_TRUE(tr.isActive(other));
    engine.step();
    EXPECT_EQ(box->x, 100);
    EXPECT_EQ(box->y, 100);
    EXPECT_FALSE(tr.isActive(h));
}

TEST_F(AnimationTest, TransitionStartedByATimerCountsFromThatFrame) {
    timers.after(0, [&] { tr.to(box, {.time = 100, .x = 100}); });
    // The timer runs in frame 1 and the transition takes that frame as its start, so it ends at
    // frame 7, not 6.
    engine.step();
    EXPECT_EQ(box->x, 0);
    engine.step(5);
    EXPECT_LT(box->x, 100);
    engine.step();
    EXPECT_EQ(box->x, 100);
}

// ---------------------------------------------------------------------------------------------
// Timers

TEST_F(AnimationTest, TimerRunsOnTheFirstFrameAtOrAfterItsDueTime) {
    const double delays[] = {0, 1, 16, 50, 51, 100, 1000.0 / 3};
    std::vector<uint64_t> ranIn(std::size(delays), 0);
    for (size_t i = 0; i < std::size(delays); ++i) timers.after(delays[i], [&, i] { ranIn[i] = engine.frame(); });
    // 30 frames are 500 ms, enough for the longest delay. A delay of 0 is expected in frame 1, the
    // first one stepped; hence the max below.
    engine.step(30);
    for (size_t i = 0; i < std::size(delays); ++i)
        EXPECT_EQ(ranIn[i], std::max<uint64_t>(1, frameAt(delays[i]))) << "delay " << delays[i];
}

TEST_F(AnimationTest, TimerNeverRunsInTheFrameThatMadeIt) {
    std::vector<std::string> log;
    timers.after(0, [&] {
        log.push_back("outer@" + std::to_string(engine.frame()));
        timers.after(0, [&] { log.push_back("inner@" + std::to_string(engine.frame())); });
    });
    engine.frameListeners().add([&](const FrameEvent& ev) {
        if (ev.frame == 1) timers.after(0, [&] { log.push_back("fromListener@" + std::to_string(engine.frame())); });
    });
    box->onTouch = [&](TouchEvent&) {
        timers.after(0, [&] { log.push_back("fromTouch@" + std::to_string(engine.frame())); });
        return true;
    };
    engine.step();
    engine.queueTouch(TouchPhase::Began, 0, 0);
    engine.step(3);
    // inner comes before fromListener although both run in frame 2, since timers run ahead of
    // listeners within frame 1 and so inner was made first. The touch is queued after frame 1,
    // delivered in frame 2, and its timer waits for frame 3.
    EXPECT_EQ(log, (std::vector<std::string>{"outer@1", "inner@2", "fromListener@2", "fromTouch@3"}));
}

TEST_F(AnimationTest, TimersDueInOneFrameRunInDueOrderThenCreationOrder) {
    std::vector<std::string> log;
    timers.after(5, [&] { log.push_back("5"); });
    timers.after(1, [&] { log.push_back("1a"); });
    timers.after(10, [&] { log.push_back("10"); });
    timers.after(1, [&] { log.push_back("1b"); });
    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"1a", "1b", "5", "10"}));
}

TEST_F(AnimationTest, RepeatingTimers) {
    std::vector<std::pair<int, uint64_t>> counted;  // (event count, frame)
    const TimerHandle h = timers.after(
        100, [&](TimerEvent& ev) { counted.push_back({ev.count, engine.frame()}); }, 3);
    int forever = 0;
    // A count of 0 repeats until cancelled, here from inside its own fourth run.
    const TimerHandle f = timers.after(
        50, [&](TimerEvent& ev) {
            ++forever;
            if (ev.count == 4) timers.cancel(ev.handle);
        },
        0);
    int fast = 0;
    timers.after(5, [&](TimerEvent&) { ++fast; }, 0);
    // 40 frames are 667 ms: time for more than three rounds of 100 ms, so the limit of 3 is what
    // ends the first timer.
    engine.step(40);
    EXPECT_EQ(counted, (std::vector<std::pair<int, uint64_t>>{{1, 6}, {2, 12}, {3, 18}}));
    EXPECT_FALSE(timers.isActive(h));
    EXPECT_EQ(forever, 4);
    EXPECT_FALSE(timers.isActive(f));
    EXPECT_EQ(fast, 40);  // shorter than a frame: at most once a frame
    EXPECT_EQ(timers.count(), 1);
}

TEST_F(AnimationTest, TimerCallbackMayCancelAnotherDueTheSameFrame) {
    std::vector<std::string> log;
    TimerHandle second = 0;
    timers.after(1, [&] {
        log.push_back("first");
        timers.cancel(second);
    });
    second = timers.after(2, [&] { log.push_back("second"); });
    engine.step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(AnimationTest, PausedTimerKeepsItsRemainingTime) {
    uint64_t ranIn = 0;
    const TimerHandle h = timers.after(100, [&] { ranIn = engine.frame(); });
    engine.step(3);  // 50 ms left
    timers.pause(h);
    // The paused frames add to the frame number but not to the timer: 3 + 60 + 3 gives the 66
    // expected below.
    engine.step(60);
    EXPECT_EQ(ranIn, 0u);
    timers.resume(h);
    engine.step(3);
    EXPECT_EQ(ranIn, 66u);
}

TEST_F(AnimationTest, OwnerTakesItsTimersAndListenersWithIt) {
    RectShape* keeper = newRect(engine.stage(), 0, 0, 10, 10);
    int ran = 0;
    timers.after(100, [&] { ++ran; }, box);
    engine.frameListeners().add([&](const FrameEvent&) { ++ran; }, box);
    EXPECT_TRUE(box->ownsEngineWork());
    // A callback that destroys its own owner keeps running on a live function object.
    auto note = std::make_shared<std::string>("still here");
    std::string seen;
    // Writes seen from note after removing keeper, the timer's own owner; that works only if the
    // function and its captures outlive the removal until the call returns.
    timers.after(
        0,
        [&, note] {
            keeper->removeSelf();
            seen = *note;
        },
        keeper);
    box->removeSelf();
    engine.step(10);
    // Ten frames are 167 ms, past the 100 ms delay, so both callbacks would have run had box not
    // taken them along.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(seen, "still here");
    EXPECT_EQ(timers.count(), 0);
    EXPECT_EQ(engine.frameListeners().count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Frame listeners

TEST_F(AnimationTest, ListenersRunInAddOrderAndMayRemoveThemselves) {
    FrameListeners& fl = engine.frameListeners();
    std::vector<std::string> log;
    ListenerHandle third = 0;
    // Logs before removing itself, so 1 still shows in frame 2 and is missing from frame 3.
    fl.add([&](const FrameEvent& ev) {
        log.push_back("1");
        if (ev.frame == 2) fl.remove(ev.handle);
    });
    fl.add([&](const FrameEvent& ev) {
        log.push_back("2");
        if (ev.frame == 1) {
            fl.remove(third);  // not run yet this frame: it never runs
            fl.add([&](const FrameEvent&) { log.push_back("4"); });
        }
    });
    third = fl.add([&](const FrameEvent&) { log.push_back("3"); });
    engine.step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", /* frame 2 */ "1", "2", "4", /* frame 3 */ "2", "4"}));
    EXPECT_EQ(fl.count(), 2);
}

}  // namespace
