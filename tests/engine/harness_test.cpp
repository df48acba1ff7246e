// The headless engine and the harness that drives it like a player.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/audio.h"
#include "core/documents.h"
#include "core/links.h"
#include "core/touch.h"
#include "headless/harness.h"
#include "headless/headless.h"

namespace {

namespace fs = std::filesystem;

// One touch as a handler received it, with x and y in stage coordinates even when the handler's
// object sits in a transformed parent.
struct Seen {
    eng::TouchPhase phase;
    double x, y;
};

// Builds a handler that appends to the caller's log and returns claim as its answer. The log is
// captured by reference, so it must outlive any touch sent to the handler; claim is copied.
eng::TouchHandler recorder(std::vector<Seen>& log, bool claim = true) {
    return [&log, claim](eng::TouchEvent& e) {
        log.push_back({e.phase, e.x, e.y});
        return claim;
    };
}

TEST(HeadlessEngine, RecordsAudioAndLinksAndKeepsAFixedClock) {
    auto engine = eng::makeHeadlessEngine();
    EXPECT_EQ(engine->wallSeconds(), eng::kHeadlessEpoch);
    engine->runFor(2500);
    // The wall clock moves with simulated time and reports whole seconds: 2500 ms after the epoch
    // reads as 2, not 2.5.
    EXPECT_EQ(engine->wallSeconds(), eng::kHeadlessEpoch + 2);

    engine->audio().play(engine->audio().loadSound("sfx/click.wav"));
    eng::Harness harness(*engine);
    const auto calls = harness.audioCalls();
    ASSERT_FALSE(calls.empty());
    // Loading is recorded as a call of its own, ahead of the play that uses the loaded sound.
    EXPECT_EQ(calls.front().op, "load");

    EXPECT_TRUE(engine->links().open("https://example.org/"));
    // The cast proves which opener the engine was given, and the assertion stops the test before a
    // null pointer is read.
    auto* links = dynamic_cast<eng::RecordingLinkOpener*>(&engine->links());
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->opened, std::vector<std::string>{"https://example.org/"});
}

TEST(HeadlessEngine, DocumentsLiveInMemoryOrInTheGivenFolder) {
    {
        auto engine = eng::makeHeadlessEngine();
        EXPECT_NE(dynamic_cast<eng::MemoryDocuments*>(&engine->documents()), nullptr);
    }
    // The process id keeps runs at the same time apart. Clearing the folder first matters because
    // a failed assertion below returns before the final clean-up.
    const fs::path dir = fs::temp_directory_path() / ("harness_docs_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        eng::HeadlessOptions opts;
        opts.documentsFolder = dir.string();
        opts.seed = 7;
        opts.device = eng::DeviceProfile::tablet();
        auto engine = eng::makeHeadlessEngine(opts);
        EXPECT_EQ(engine->device().pixelWidth, 2048);
        ASSERT_TRUE(engine->documents().replace("save.txt", "a\nb\n"));
    }
    std::ifstream in(dir / "save.txt");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "a");
    fs::remove_all(dir);
}

// A parent that is moved, turned a quarter and doubled: the target's box centre lands far
// from where an unturned layout would put it, and a decoy waits at that wrong place.
class TurnedParent : public ::testing::Test {
protected:
    // The handlers write to the fixture's two logs, so a test can tell a hit on the target from
    // one on the decoy. With the turn left out, the target's centre would be at (540, 320), inside
    // the decoy's box of x 440..560, y 240..360.
    TurnedParent() : engine(eng::makeHeadlessEngine()), harness(*engine) {
        parent = eng::newGroup(engine->stage());
        parent->x = 400;
        parent->y = 300;
        parent->rotation = 90;
        parent->xScale = parent->yScale = 2;
        target = eng::newRect(*parent, 50, 0, 40, 20);
        // Zero anchors put the box's top left corner, not its centre, at (50, 0).
        target->anchorX = 0;
        target->anchorY = 0;
        target->name = "target";
        target->onTouch = recorder(onTarget);
        auto* decoy = eng::newRect(engine->stage(), 500, 300, 120, 120);
        decoy->name = "decoy";
        decoy->onTouch = recorder(onDecoy);
    }
    std::unique_ptr<eng::Engine> engine;
    eng::Harness harness;
    eng::Group* parent = nullptr;
    eng::RectShape* target = nullptr;
    std::vector<Seen> onTarget, onDecoy;
};

// A tap is exactly two events, Began and Ended, with no Moved between them. The position is found
// by taking the local centre through the parent's scale, turn and offset, in that order.
TEST_F(TurnedParent, TapNameHitsTheCentreOfTheBoxOnStage) {
    ASSERT_TRUE(harness.tapName("target")) << harness.error();
    // Local box (50..90, 0..20), centre (70, 10); doubled (140, 20); turned (-20, 140); moved.
    ASSERT_EQ(onTarget.size(), 2u);
    EXPECT_EQ(onTarget[0].phase, eng::TouchPhase::Began);
    EXPECT_EQ(onTarget[1].phase, eng::TouchPhase::Ended);
    EXPECT_NEAR(onTarget[0].x, 380, 1e-6);
    EXPECT_NEAR(onTarget[0].y, 440, 1e-6);
    EXPECT_TRUE(onDecoy.empty());
}

TEST_F(TurnedParent, TheHitTestDecidesWhoGetsTheTap) {
    std::vector<Seen> onCover;
    // Centred on the target's tap point and added to the stage after the parent, so it lies in
    // front and takes the touch.
    auto* cover = eng::newRect(engine->stage(), 380, 440, 30, 30);
    cover->onTouch = recorder(onCover);
    // Without MustTake the tap counts as done once it is sent, even though another object received
    // it.
    ASSERT_TRUE(harness.tapName("target"));
    EXPECT_EQ(onCover.size(), 2u);
    EXPECT_TRUE(onTarget.empty());
    // Asked to, the tap fails and names what took it; a handler inside the target is its own.
    using M = eng::Harness::MustTake;
    EXPECT_FALSE(harness.tapName("target", M::Yes));
    EXPECT_NE(harness.error().find("the tap on \"target\" was taken by an unnamed object in \"stage\""),
              std::string::npos)
        << harness.error();
    cover->name = "cover";
    EXPECT_FALSE(harness.tapName("target", M::Yes));
    EXPECT_NE(harness.error().find("taken by \"cover\" instead"), std::string::npos) << harness.error();
    // With the cover gone, the same strict call succeeds, so the earlier refusals came from the
    // cover and not from the target.
    cover->removeSelf();
    EXPECT_TRUE(harness.tapName("target", M::Yes)) << harness.error();
    cover = nullptr;
}

TEST_F(TurnedParent, TapNameRefusesMissingAndHiddenObjects) {
    EXPECT_FALSE(harness.tapName("nobody"));
    EXPECT_NE(harness.error().find("nobody"), std::string::npos);

    // The flag is set on the parent, not the target: an object inside a hidden or fully
    // transparent group is refused too. The empty log at the end shows that a refusal sends no
    // touch at all.
    parent->isVisible = false;
    EXPECT_FALSE(harness.tapName("target"));
    EXPECT_NE(harness.error().find("takes no touches"), std::string::npos) << harness.error();
    parent->isVisible = true;
    parent->alpha = 0;
    EXPECT_FALSE(harness.tapName("target"));
    EXPECT_TRUE(onTarget.empty());
}

// An invisible hotspot takes touches when it is marked hit-testable, as a player finds it.
TEST_F(TurnedParent, TapNameTakesTransparentObjectsThatTakeTouches) {
    target->alpha = 0;
    // Zero alpha alone makes the object refuse touches; the hit-testable flag is what reverses
    // that.
    EXPECT_FALSE(harness.tapName("target"));
    target->isHitTestable = true;
    ASSERT_TRUE(harness.tapName("target")) << harness.error();
    EXPECT_EQ(onTarget.size(), 2u);
}

// A 400 x 300 screen.
class HarnessScreen : public ::testing::Test {
protected:
    HarnessScreen() : engine(eng::makeHeadlessEngine(options())), harness(*engine) {}
    // Static because the constructor calls it in its initializer list, before the engine and the
    // other members exist.
    static eng::HeadlessOptions options() {
        eng::HeadlessOptions o;
        o.device = eng::DeviceProfile::desktop(400, 300);
        return o;
    }
    std::unique_ptr<eng::Engine> engine;
    eng::Harness harness;
    std::vector<Seen> seen;
};

// A box partly off the screen is tapped on its part that is on it; one wholly off is refused.
TEST_F(HarnessScreen, TapNameTapsThePartOnTheScreenAndRefusesWhatIsOff) {
    auto* edge = eng::newRect(engine->stage(), 0, 150, 100, 40);  // x -50..50: centre on the edge
    edge->name = "edge";
    edge->onTouch = recorder(seen);
    ASSERT_TRUE(harness.tapName("edge")) << harness.error();
    ASSERT_EQ(seen.size(), 2u);
    // Any point on the visible part, x 0..50 and y 130..170, is accepted; the test does not fix
    // which one the harness picks.
    EXPECT_GE(seen[0].x, 0);
    EXPECT_LT(seen[0].x, 50);
    EXPECT_NEAR(seen[0].y, 150, 20);

    // A ring: its box centre is on the screen but not on the ring's shape.
    seen.clear();
    // The bars cover y 15..25 and 115..125, so the group's box centre at (200, 70) touches neither
    // and another point must be found. The handler sits on the group, yet touches on its children
    // reach it.
    auto* ring = eng::newGroup(engine->stage());
    ring->name = "ring";
    ring->onTouch = recorder(seen);
    eng::newRect(*ring, 200, 20, 100, 10);
    eng::newRect(*ring, 200, 120, 100, 10);
    ASSERT_TRUE(harness.tapName("ring")) << harness.error();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(std::fabs(seen[0].y - 20) <= 5 || std::fabs(seen[0].y - 120) <= 5) << seen[0].y;

    auto* gone = eng::newRect(engine->stage(), 500, 150, 100, 40);  // x 450..550
    gone->name = "gone";
    gone->onTouch = recorder(seen);
    EXPECT_FALSE(harness.tapName("gone"));
    EXPECT_EQ(harness.error(), "\"gone\" is off the screen: none of its hit area is on it");
}

// No player can touch beyond the screen's edges: such taps and drags are refused and sent
// nowhere, with the point and what the screen shows in design points.
TEST_F(HarnessScreen, TouchesOffTheScreenAreRefused) {
    // Covers -2000 to 2000 both ways, so any touch that got through would land in the log.
    auto* all = eng::newRect(engine->stage(), 0, 0, 4000, 4000);
    all->onTouch = recorder(seen);
    // Scaling comes first, then the shift: device x = 0.5 * x + 50. The 400 x 300 screen therefore
    // spans design x -100 to 700 and y 0 to 600.
    harness.setDesignToDevice(eng::Affine::translate(50, 0) * eng::Affine::scale(0.5, 0.5));
    struct Case {
        double x, y;
        const char* why;
    };
    // The far edges are exclusive: design x 700 maps to device 400, one past the last column. The
    // message names only the axis that is out, or both, and rounds to one decimal.
    const Case cases[] = {
        {-101, 10, "(-101, 10) is off the screen: the screen shows stage x -100 to 700"},
        {700, 10, "(700, 10) is off the screen: the screen shows stage x -100 to 700"},
        {10, 600.25, "(10, 600.3) is off the screen: the screen shows stage y 0 to 600"},
        {-300, -1, "(-300, -1) is off the screen: the screen shows stage x -100 to 700, y 0 to 600"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(harness.tapDesign(c.x, c.y));
        EXPECT_EQ(harness.error(), c.why);
        // A drag is refused if either end is off the screen, and before its Began is sent: the log
        // stays empty although (100, 100) is a valid start.
        EXPECT_FALSE(harness.dragDesign(100, 100, c.x, c.y));
        EXPECT_EQ(harness.error(), c.why);
        EXPECT_FALSE(harness.dragDesign(c.x, c.y, 100, 100));
    }
    EXPECT_TRUE(seen.empty());
    // The near edge is inclusive: x -100 maps to device 0, and y 599.5 to 299.75, just inside 300.
    EXPECT_TRUE(harness.tapDesign(-100, 599.5));
    EXPECT_TRUE(harness.dragDesign(-100, 0, 699, 599));
    EXPECT_FALSE(seen.empty());
}

TEST(HarnessDrag, FocusKeepsAFastDragOnTheKnob) {
    auto engine = eng::makeHeadlessEngine();
    eng::Harness harness(*engine);
    std::vector<Seen> seen;
    auto* knob = eng::newCircle(engine->stage(), 100, 100, 20);
    knob->onTouch = [&](eng::TouchEvent& e) {
        seen.push_back({e.phase, e.x, e.y});
        // Focus has to be taken on Began. The next point is about 112 px away and the knob's
        // radius is 20, so a plain hit test would miss the knob and the drag would be lost.
        if (e.phase == eng::TouchPhase::Began) engine->touch().setFocus(knob, e.id);
        knob->x = e.x;
        knob->y = e.y;
        if (e.phase == eng::TouchPhase::Ended) engine->touch().releaseFocus(e.id);
        return true;
    };
    // 100 ms is 6 frames: 100 px a frame, far more than the knob is wide.
    ASSERT_TRUE(harness.drag(100, 100, 700, 400, 100));
    // One Began, six Moved and one Ended. The last Moved already stands at the end point, and
    // Ended follows there.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen.front().phase, eng::TouchPhase::Began);
    EXPECT_EQ(seen.back().phase, eng::TouchPhase::Ended);
    // Skips the first and last entries. Positions are evenly spaced: i = 3 gives (400, 250).
    for (size_t i = 1; i + 1 < seen.size(); ++i) {
        EXPECT_EQ(seen[i].phase, eng::TouchPhase::Moved);
        EXPECT_NEAR(seen[i].x, 100 + 600 * i / 6.0, 1e-6);
        EXPECT_NEAR(seen[i].y, 100 + 300 * i / 6.0, 1e-6);
    }
    EXPECT_DOUBLE_EQ(knob->x, 700);
    EXPECT_DOUBLE_EQ(knob->y, 400);
    EXPECT_EQ(engine->touch().focus(), nullptr);
}

TEST(HarnessDesign, DesignPointsGoThroughTheMapping) {
    auto engine = eng::makeHeadlessEngine();
    eng::Harness harness(*engine);
    std::vector<Seen> seen;
    auto* r = eng::newRect(engine->stage(), 0, 0, 4000, 4000);
    r->onTouch = recorder(seen);
    // The right-hand factor applies first: 100 * 1.5 + 10 = 160 and 200 * 1.5 + 20 = 320. The
    // opposite order would give 165 and 330.
    harness.setDesignToDevice(eng::Affine::translate(10, 20) * eng::Affine::scale(1.5, 1.5));
    ASSERT_TRUE(harness.tapDesign(100, 200));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0].x, 160);
    EXPECT_DOUBLE_EQ(seen[0].y, 320);
}

TEST(HarnessScreenshot, WritesAPngOfTheDeviceSize) {
    eng::HeadlessOptions opts;
    opts.device = eng::DeviceProfile::desktop(320, 200);
    auto engine = eng::makeHeadlessEngine(opts);
    eng::Harness harness(*engine);
    auto* r = eng::newRect(engine->stage(), 160, 100, 100, 100);
    r->fill = {1, 0, 0, 1};
    const fs::path file = fs::temp_directory_path() / ("harness_shot_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(harness.screenshot(file.string())) << harness.error();
    std::ifstream in(file, std::ios::binary);
    // A PNG opens with an 8-byte signature and a 4-byte chunk length, so the IHDR tag is at byte
    // 12, the width at 16 and the height at 20; 24 bytes reach the end of the height.
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    ASSERT_TRUE(in);
    // PNG integers are big-endian, unlike the memory layout of common processors, so the bytes are
    // joined by hand: 0, 0, 1, 64 gives 320.
    const auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(std::string(head.begin() + 12, head.begin() + 16), "IHDR");
    EXPECT_EQ(be32(16), 320);
    EXPECT_EQ(be32(20), 200);
    const eng::Bitmap bmp = harness.render();
    // Index 0 is the red channel. The square covers x 110..210 and y 50..150, so (160, 100) is
    // full red and (5, 5) shows the background.
    EXPECT_EQ(bmp.at(160, 100)[0], 255);
    EXPECT_EQ(bmp.at(5, 5)[0], 0);
    fs::remove(file);
}

}  // namespace
