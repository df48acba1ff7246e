// The engine's frame order, its random generator and the device profiles.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/documents.h"
#include "core/engine.h"
#include "core/links.h"
#include "core/particles.h"

using namespace eng;

namespace {

// The setup registers work in one order and the log proves another: the touch is queued last yet
// logged first, so the order comes from step() and not from who registered first.
TEST(EngineFrame, StagesRunInTheDocumentedOrder) {
    Engine engine;
    std::vector<std::string> log;
    RectShape* button = newRect(engine.stage(), 100, 100, 50, 50);
    RectShape* mover = newRect(engine.stage(), 0, 0, 10, 10);
    // Each entry carries the mover's x, which shows whether this frame's transitions have run.
    auto note = [&](const char* what) { log.push_back(std::string(what) + " x=" + std::to_string(int(mover->x))); };

    button->onTouch = [&](TouchEvent&) {
        note("input");
        return true;
    };
    engine.timers().after(0, [&] { note("timer"); });
    // A time of 10 is shorter than one frame, so a single step() carries the mover to x 100 and
    // fires the completion. Entries logged before the transitions still show x=0.
    engine.transitions().to(mover, {.time = 10, .x = 100, .onComplete = [&] { note("completion"); }});
    auto sheet = std::make_shared<ImageSheet>("walk.png", 10, 10, 3);
    Sprite* sprite = newSprite(engine.stage(), sheet, {{.name = "walk", .start = 1, .count = 3}});
    sprite->play();
    sprite->onSprite = [&](SpriteEvent& ev) {
        // Other sprite phases are filtered out, so the expected log holds a single sprite entry
        // for the frame change.
        if (ev.phase == SpriteEvent::Next) note("sprite");
    };
    engine.frameListeners().add([&](const FrameEvent&) { note("listener"); });
    engine.setRenderHook([&] { note("render"); });
    engine.queueTouch(TouchPhase::Began, 100, 100);

    engine.step();
    EXPECT_EQ(log, (std::vector<std::string>{"input x=0", "timer x=0", "completion x=100", "sprite x=100",
                                             "listener x=100", "render x=100"}));
}

// Two steps are needed. In the second, the listener must still read the particle time left by the
// first, which puts the update after it, while the render hook must read a larger one, which puts
// the update before it.
TEST(EngineFrame, ParticlesRunAfterListenersAndBeforeRender) {
    Engine engine;
    Particles& ps = engine.particles();
    ps.newParticleType("dot", {});
    ps.newEmitter("e", engine.stage(), 100, 100);
    ps.attach("e", "dot", 60, 10000);
    ps.start("e");
    ps.setAutoUpdate(true);
    double byListener = -1, byRender = -1;
    engine.frameListeners().add([&](const FrameEvent&) { byListener = ps.time(); });
    engine.setRenderHook([&] { byRender = ps.time(); });
    engine.step();
    const double afterFirst = byRender;
    engine.step();
    EXPECT_EQ(byListener, afterFirst);
    EXPECT_GT(byRender, byListener);
}

// ---------------------------------------------------------------------------------------------
// Random

TEST(Random, MatchesTheReferenceSequence) {
    Random r(42);
    const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t e : expected) EXPECT_EQ(r.next(), e);
    r.seed(42);
    EXPECT_EQ(r.next(), expected[0]);
    EXPECT_DOUBLE_EQ(Random(42).unit(), 0xa15c02b7 / 4294967296.0);
}

// Both bounds are inclusive: -2 to 3 holds six values, and 2000 draws from a fixed seed must meet
// each of them.
TEST(Random, RangeStaysInsideAndReachesBothEnds) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(r.range(5, 5), 5);
    // With the bounds reversed, the result is the first argument.
    EXPECT_EQ(r.range(5, 2), 5);
    for (int i = 0; i < 100; ++i) {
        const double u = r.unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        // This span holds 2^32 values, one more than a 32-bit count can express. Any int is a
        // valid result, so the call only has to return.
        const int wide = r.range(INT32_MIN, INT32_MAX);
        (void)wide;
        const int n = r.upTo(3);
        ASSERT_TRUE(n >= 1 && n <= 3);
    }
}

// ---------------------------------------------------------------------------------------------
// Device profiles

TEST(DeviceProfile, NamedProfiles) {
    struct Case {
        const char* name;
        int w, h, portrait;
        const char* platform;
        double top, left, bottom, right;
    };
    const Case cases[] = {
        {"desktop", 1440, 900, 1440, "linux", 0, 0, 0, 0},
        {"phone", 2436, 1125, 2436, "ios", 0, 132, 63, 132},
        {"tablet", 2048, 1536, 2048, "ios", 0, 0, 0, 0},
        {"1024x768", 1024, 768, 1024, "linux", 0, 0, 0, 0},
        {"800x1280", 800, 1280, 1280, "linux", 0, 0, 0, 0},
        {"200x10000", 200, 10000, 10000, "linux", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceProfile d;
        // A marker that no profile uses, so the platform check passes only if byName() writes the
        // field.
        d.platform = "unset";
        ASSERT_TRUE(DeviceProfile::byName(c.name, d));
        EXPECT_EQ(d.pixelWidth, c.w);
        EXPECT_EQ(d.pixelHeight, c.h);
        EXPECT_EQ(d.contentWidth, c.w);
        EXPECT_EQ(d.contentHeight, c.h);
        EXPECT_EQ(d.contentScaleX, 1);
        EXPECT_EQ(d.screenOriginX, 0);
        EXPECT_EQ(d.portraitPixelHeight, c.portrait);
        EXPECT_EQ(d.platform, c.platform);
        EXPECT_EQ(d.isDesktop(), std::string(c.platform) == "linux");
        EXPECT_EQ(d.topInset, c.top);
        EXPECT_EQ(d.leftInset, c.left);
        EXPECT_EQ(d.bottomInset, c.bottom);
        EXPECT_EQ(d.rightInset, c.right);
    }
    // Sizes just outside the limits (199 and 10001), missing or extra parts, signs, a capital X
    // and leading zeros are refused.
    for (const char* bad : {"", "laptop", "199x768", "1024x10001", "x768", "1024x", "10a4x768", "1024x768x2", "-800x600",
                            "200X200", "0200x0200", "0800x600"}) {
        SCOPED_TRACE(bad);
        DeviceProfile d = DeviceProfile::tablet();
        EXPECT_FALSE(DeviceProfile::byName(bad, d));
        // A refused name leaves the caller's profile as it was: the tablet's width of 2048
        // survives.
        EXPECT_EQ(d.pixelWidth, 2048);
    }
}

}  // namespace
