/*
 * Drives the particle system through an engine's frames and checks what is born, how it flies,
 * when it dies and what it draws. A case registers a type, makes an emitter on a group, attaches
 * the type with a rate and a duration, then starts it; particles appear once the engine is stepped
 * with automatic update on. Types, emitters and fields are found by name, and giving a name again
 * replaces the earlier holder, which lets cases reuse the same names. Places are in points with y
 * growing downward, and directions are degrees clockwise from up.
 */
#include "core/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/assets.h"
#include "core/audio.h"
#include "core/documents.h"
#include "core/engine.h"
#include "core/links.h"
#include "core/render.h"

namespace eng {
namespace {

// A still, long-lived particle unless a case says otherwise.
ParticleType still(double lifetime = 100000) {
    ParticleType t;
    t.image = "images/dot.png";
    t.width = t.height = 8;
    t.lifetime = lifetime;
    return t;
}

class ParticlesTest : public ::testing::Test {
protected:
    // ps and layer are initialised from the engine, so it has to be declared before them.
    // GoogleTest builds a new fixture for each test, so no emitter or field carries over.
    Engine engine;
    Particles& ps = engine.particles();
    Group* layer = newGroup(engine.stage());

    void SetUp() override { ps.setAutoUpdate(true); }

    // Sets up type t and emitter E in place of those of an earlier call, but does not start it.
    // The rate is particles per second for a normal start and the number thrown at once for a
    // one-shot start, which the tests give a duration of 0.
    Emitter* emitterWith(const ParticleType& t, double rate, double duration, bool loop = true, double delay = 0,
                         double x = 100, double y = 100, double rotation = 0) {
        ps.newParticleType("t", t);
        Emitter* e = ps.newEmitter("E", *layer, x, y, rotation, loop);
        EXPECT_TRUE(ps.attach("E", "t", rate, duration, delay));
        return e;
    }
    void runMs(double ms) { engine.runFor(ms); }
};

// ---------------------------------------------------------------------------------------------
// Emission

struct RateCase {
    // The rate is per second; duration, delay and runMs are milliseconds. The delay runs before
    // the window opens: at 10 a second, 1000 ms of running with 500 ms of delay give 10 x 0.5 = 5.
    double rate, duration, delay;
    bool loop;
    double runMs;
    int expected;
    bool emittingAfter;
};

TEST_F(ParticlesTest, EmitsAtItsRateOverItsWindow) {
    const RateCase cases[] = {
        {10, 2000, 0, false, 3000, 20, false},  // window closes at 2 s
        {10, 99999, 0, true, 2000, 20, true},   // in effect continuous
        {2, 1000, 0, true, 3000, 6, true},      // three loops of two
        {10, 1000, 500, false, 1000, 5, true},  // half the run spent waiting
        {0, 1000, 0, true, 1000, 0, true},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " duration " << c.duration << " delay " << c.delay);
        emitterWith(still(), c.rate, c.duration, c.loop, c.delay);
        ps.start("E");
        runMs(c.runMs);
        // One particle of slack, since births fall on frames and the edge of the window may gain
        // or lose one.
        EXPECT_NEAR(ps.emitter("E")->particles().size(), c.expected, 1);
        // Emitting means that the window is open, not that anything comes out: the case with rate
        // 0 still reports true.
        EXPECT_EQ(ps.isEmitting("E"), c.emittingAfter);
        ps.removeEmitter("E");
    }
}

TEST_F(ParticlesTest, OneShotThrowsItsRateAtOnceAndStops) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "not looping");
        emitterWith(still(), 20, 0, loop);
        ASSERT_TRUE(ps.start("E", true));
        engine.step();
        // The burst is thrown by the step, not by start, and the emitter has then finished
        // whatever its loop flag says.
        EXPECT_EQ(ps.emitter("E")->particles().size(), 20u);
        EXPECT_FALSE(ps.isEmitting("E"));
        runMs(1000);
        EXPECT_EQ(ps.emitter("E")->particles().size(), 20u);
        ps.start("E", true);  // each blow, another burst
        engine.step();
        EXPECT_EQ(ps.emitter("E")->particles().size(), 40u);
        ps.removeEmitter("E");
    }
}

TEST_F(ParticlesTest, NothingHappensUntilAutomaticUpdateIsOnAndOnceAFrameAfter) {
    ParticleType t = still();
    t.speed = 60;
    t.directionFromEmitter = false;
    t.fixedDirection = 90;
    emitterWith(t, 1, 0);
    ps.setAutoUpdate(false);
    ps.start("E", true);
    engine.step(10);
    // The start is not lost: ten frames pass without a birth, and the particle comes on the first
    // frame after the update is switched on.
    EXPECT_EQ(ps.liveCount(), 0);
    ps.setAutoUpdate(true);
    ps.setAutoUpdate(true);
    engine.step();  // born this frame
    ps.setAutoUpdate(true);
    engine.step(60);
    ASSERT_EQ(ps.liveCount(), 1);
    // 60 points a second to the right for 60 frames: 100 + 60 = 160. The birth frame adds no
    // flight, and a second update per frame from the repeated calls would end at 220.
    EXPECT_NEAR(ps.emitter("E")->particles()[0].x, 160, 1e-6);
}

TEST_F(ParticlesTest, StopKeepsTheLivingAndClearDropsThem) {
    emitterWith(still(), 10, 99999);
    ps.start("E");
    runMs(1000);
    const size_t n = ps.emitter("E")->particles().size();
    ASSERT_GE(n, 9u);
    ASSERT_TRUE(ps.stop("E"));
    EXPECT_FALSE(ps.isEmitting("E"));
    runMs(1000);
    EXPECT_EQ(ps.emitter("E")->particles().size(), n);

    ps.start("E");
    runMs(500);
    ASSERT_TRUE(ps.clear("E"));
    EXPECT_EQ(ps.liveCount(), 0);
    EXPECT_TRUE(ps.isEmitting("E"));  // clearing is not stopping
    runMs(500);
    // Only the 500 ms since the clear count: 10 x 0.5 = 5.
    EXPECT_NEAR(ps.liveCount(), 5, 1);
}

TEST_F(ParticlesTest, DetachAllLeavesARunningEmitterWithNothingToThrow) {
    emitterWith(still(), 10, 99999);
    ps.start("E");
    runMs(500);
    const int n = ps.liveCount();
    ps.detachAll("E");
    runMs(500);
    EXPECT_EQ(ps.liveCount(), n);
    ps.attach("E", "t", 10, 99999);  // a type attached while running starts at once
    runMs(500);
    EXPECT_NEAR(ps.liveCount(), n + 5, 1);
}

// ---------------------------------------------------------------------------------------------
// Life of a particle

TEST_F(ParticlesTest, ParticlesDieAtTheEndOfTheirLifeOrWhenFadedOut) {
    ParticleType t = still(500);
    emitterWith(t, 5, 0);
    ps.start("E", true);
    runMs(400);
    EXPECT_EQ(ps.liveCount(), 5);
    runMs(200);
    EXPECT_EQ(ps.liveCount(), 0);

    // Fully opaque, fading at 2/s after 100 ms: gone at about 600 ms, long before its life ends.
    t = still(10000);
    t.fadeOutDelay = 100;
    t.fadeOutRate = -2;
    t.fadeInRate = 5;  // already at 1: never exceeds it
    emitterWith(t, 1, 0);
    ps.start("E", true);
    runMs(300);
    ASSERT_EQ(ps.liveCount(), 1);
    // Fading starts at 100 ms, so 200 ms at 2 a second take 0.4 off 1. The tolerance covers one
    // frame, worth about 0.033.
    EXPECT_NEAR(ps.emitter("E")->particles()[0].alpha, 0.6, 0.05);
    runMs(400);
    EXPECT_EQ(ps.liveCount(), 0);
}

TEST_F(ParticlesTest, DirectionFollowsTheEmitterRotation) {
    struct Case {
        // dx and dy are the unit vector expected for the rotation: 0 is up, 90 is right, and so on
        // clockwise.
        double rotation, dx, dy;
    } cases[] = {{0, 0, -1}, {90, 1, 0}, {180, 0, 1}, {-90, -1, 0}};
    ParticleType t = still();
    t.speed = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        emitterWith(t, 1, 0, false, 0, 100, 100, c.rotation);
        ps.start("E", true);
        // The particle is born in this frame and has not moved yet, so the run that follows is a
        // full second of flight, 100 points.
        engine.step();
        runMs(1000);
        const Particle& p = ps.emitter("E")->particles().at(0);
        EXPECT_NEAR(p.x, 100 + 100 * c.dx, 1e-6);
        EXPECT_NEAR(p.y, 100 + 100 * c.dy, 1e-6);
        ps.removeEmitter("E");
    }
}

TEST_F(ParticlesTest, WeightAndSpeedChangeShapeTheFlight) {
    ParticleType t = still();
    t.weight = 0.1;  // 100 points/s^2 down
    emitterWith(t, 1, 0);
    ps.start("E", true);
    engine.step();
    runMs(1000);
    EXPECT_NEAR(ps.emitter("E")->particles()[0].vy, 100, 1e-6);
    // Half of 100 x 1 squared is 50. Velocity changes once a frame, which puts the sum off by 100
    // / 60 / 2 = 0.83.
    EXPECT_NEAR(ps.emitter("E")->particles()[0].y, 100 + 50, 1.0);  // half a frame of error

    t = still();
    t.speed = 100;
    t.speedChange = -1;
    emitterWith(t, 1, 0);
    ps.start("E", true);
    engine.step();
    runMs(1000);
    // The change is an exponential rate: after a second the speed is 100 x e^-1, about 36.8. The
    // particle flies up, so vy is negative and its sign is turned.
    EXPECT_NEAR(-ps.emitter("E")->particles()[0].vy, 100 * std::exp(-1.0), 1e-6);
}

TEST_F(ParticlesTest, EmissionShapesPlaceParticlesAroundTheEmitter) {
    ParticleType t = still();
    t.shape = EmissionShape::Line;
    // A line reaches this far to each side of the emitter: 50 about y 100 gives 50..150.
    t.shapeSize = 50;
    emitterWith(t, 200, 0, false, 0, 100, 100, 90);  // emitting right: the line is vertical
    ps.start("E", true);
    engine.step();
    double lo = 1e9, hi = -1e9;
    for (const Particle& p : ps.emitter("E")->particles()) {
        EXPECT_NEAR(p.x, 100, 1e-9);
        lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    }
    EXPECT_GE(lo, 50);
    EXPECT_LE(hi, 150);
    EXPECT_GT(hi - lo, 80);  // spread over the line, not bunched

    t.shape = EmissionShape::Disc;
    t.shapeSize = 10;
    emitterWith(t, 200, 0, false, 0, 100, 100);
    ps.start("E", true);
    engine.step();
    double far = 0;
    for (const Particle& p : ps.emitter("E")->particles()) far = std::max(far, std::hypot(p.x - 100, p.y - 100));
    EXPECT_LE(far, 10);
    EXPECT_GT(far, 8);
}

TEST_F(ParticlesTest, DiesOffScreenOnlyWhenTheTypeSaysSo) {
    ps.setBounds({0, 0, 200, 200});
    for (bool dies : {true, false}) {
        ParticleType t = still();
        t.speed = 400;
        // Past the bounds the particle is dropped when this is set, and lives on unseen when it is
        // not.
        t.diesOffScreen = dies;
        emitterWith(t, 1, 0);
        ps.start("E", true);
        runMs(1000);  // 300 points above the top
        EXPECT_EQ(ps.liveCount(), dies ? 0 : 1);
    }
}

TEST_F(ParticlesTest, BounceOffTheBottomKeepsBouncinessOfTheSpeed) {
    ps.setBounds({0, 0, 200, 200});
    ps.setBounceOffBottom(true);
    ParticleType t = still();
    t.speed = 300;
    t.bounciness = 0.5;
    // Rotation 180 aims down. At 300 a second the bottom, 100 points away, is reached after a
    // third of a second, so the 500 ms run ends on the way back up.
    emitterWith(t, 1, 0, false, 0, 100, 100, 180);
    ps.start("E", true);
    engine.step();
    runMs(500);
    const Particle& p = ps.emitter("E")->particles().at(0);
    EXPECT_LE(p.y, 200);
    EXPECT_NEAR(p.vy, -150, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Force fields

TEST_F(ParticlesTest, ADeflectorKeepsParticlesOutAndSendsThemAway) {
    ParticleType t = still();
    t.speed = 200;
    t.directionSpread = 20;
    t.bounciness = 0.5;
    emitterWith(t, 30, 99999, true, 0, 100, 0, 180);  // raining down onto the field
    ForceField f;
    f.name = "F1";
    f.kind = FieldKind::Deflector;
    // The field spans y 110..190 straight below the emitter, so the stream meets it after about
    // 0.55 s of the 2 s run.
    f.x = 100, f.y = 150, f.radius = 40, f.strength = 100;
    ps.newField(f);
    ps.start("E");
    bool sentAway = false;
    for (int i = 0; i < 120; ++i) {
        engine.step();
        for (const Particle& p : ps.emitter("E")->particles()) {
            const double d = std::hypot(p.x - f.x, p.y - f.y);
            ASSERT_GE(d, f.radius - 1e-6);
            // All are thrown downward, so an upward vy means a bounce, and the speed is then 200 x
            // 0.5 = 100.
            if (p.vy < 0) {
                sentAway = true;
                EXPECT_NEAR(std::hypot(p.vx, p.vy), 100, 1e-6);
            }
        }
    }
    // Without this the test would also pass if no particle ever met the field.
    EXPECT_TRUE(sentAway);
}

class FieldTest : public ParticlesTest {
protected:
    // One particle from (x, y) under one field; where it is after ms.
    Particle runOne(ForceField f, double x, double y, double speed, double direction, int typeGroup, double ms) {
        ParticleType t = still();
        t.speed = speed;
        t.directionFromEmitter = false;
        t.fixedDirection = direction;
        t.fieldGroup = typeGroup;
        emitterWith(t, 1, 0, false, 0, x, y);
        // One name for all calls, so each replaces the field of the call before and only one acts
        // at a time.
        f.name = "F";
        ps.newField(f);
        ps.start("E", true);
        engine.step();
        runMs(ms);
        // Returned by value: the next call replaces the emitter, and a test can still compare the
        // earlier result.
        return ps.emitter("E")->particles().at(0);
    }
};

TEST_F(FieldTest, AttractorPullsTowardItsCentreInsideItsRadiusOnly) {
    ForceField f;
    f.kind = FieldKind::Attractor;
    f.x = 200, f.y = 200, f.radius = 100, f.strength = 1;
    const Particle in = runOne(f, 260, 200, 0, 0, 0, 200);
    EXPECT_LT(in.x, 259);
    EXPECT_NEAR(in.y, 200, 1e-9);
    const Particle out = runOne(f, 320, 200, 0, 0, 0, 200);
    EXPECT_DOUBLE_EQ(out.x, 320);
    const Particle dead = runOne(f, 210, 200, 0, 0, 0, 200);  // within 16 points of the centre
    EXPECT_DOUBLE_EQ(dead.x, 210);
}

TEST_F(FieldTest, PushTurnsVelocityToItsDirectionKeepingSpeed) {
    ForceField f;
    f.kind = FieldKind::Push;
    // The radius is far more than the particle can cover in a second, so the field acts
    // throughout.
    f.x = 200, f.y = 200, f.radius = 1000, f.strength = 5, f.direction = 0;
    const Particle p = runOne(f, 200, 200, 100, 90, 0, 1000);  // moving right, pushed up
    EXPECT_LT(p.vy, -95);
    // The field turns the velocity and does not add to it.
    EXPECT_NEAR(std::hypot(p.vx, p.vy), 100, 1e-6);
    EXPECT_LT(p.y, 150);
}

TEST_F(FieldTest, FieldsActOnlyOnTypesOfTheirGroup) {
    struct Case {
        FieldKind kind;
        double speed, direction;
    } cases[] = {{FieldKind::Attractor, 0, 0}, {FieldKind::Push, 100, 90}, {FieldKind::Deflector, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ForceField f;
        f.kind = c.kind;
        // Particles start 40 from the centre, inside the radius and outside the attractor's still
        // middle, so only the group decides.
        f.x = 200, f.y = 200, f.radius = 100, f.strength = 5, f.group = 1;
        const Particle other = runOne(f, 240, 200, c.speed, c.direction, 0, 500);
        EXPECT_DOUBLE_EQ(other.y, 200);
        // Untouched, the particle goes straight on: 240 + 100 x 0.5 = 290 under the push, and 240
        // in the two cases at rest.
        EXPECT_NEAR(other.x, 240 + c.speed * 0.5, 1e-6);
        const Particle same = runOne(f, 240, 200, c.speed, c.direction, 1, 500);
        // The push shows in y; the other two act along the line to the centre, which is horizontal
        // here, and show in x.
        EXPECT_TRUE(same.y != 200 || std::fabs(same.x - other.x) > 1) << same.x << "," << same.y;
    }
}

TEST_F(ParticlesTest, FieldsAreFoundAndDeletedByName) {
    ForceField f;
    f.name = "F1";
    f.strength = 1;
    ps.newField(f);
    f.strength = 2;
    ps.newField(f);  // same name: replaced
    ASSERT_NE(ps.field("F1"), nullptr);
    EXPECT_EQ(ps.field("F1")->strength, 2);
    EXPECT_TRUE(ps.deleteField("F1"));
    EXPECT_FALSE(ps.deleteField("F1"));
    EXPECT_EQ(ps.field("F1"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Time, randomness, lifetime of emitters

std::vector<double> runSeeded(uint64_t seed) {
    EngineConfig cfg;
    cfg.seed = seed;
    Engine engine(std::move(cfg));
    Particles& ps = engine.particles();
    ParticleType t = still();
    // Speed, direction, rotation and birthplace all vary, so the comparison covers the random
    // draws behind each.
    t.speed = 50, t.speedVariation = 50, t.directionSpread = 90, t.rotationVariation = 360;
    t.shape = EmissionShape::Disc, t.shapeSize = 20;
    ps.newParticleType("t", t);
    ps.newEmitter("E", engine.stage(), 100, 100, 45);
    ps.attach("E", "t", 30, 99999);
    ps.setAutoUpdate(true);
    ps.start("E");
    engine.step(60);
    std::vector<double> out;
    for (const Particle& p : ps.emitter("E")->particles()) out.insert(out.end(), {p.x, p.y, p.rotation});
    return out;
}

TEST(ParticlesSeed, SameSeedSameParticles) {
    const auto a = runSeeded(7), b = runSeeded(7), c = runSeeded(8);
    // Two empty lists would be equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticlesTest, PauseFreezesAndResumeGoesOnWhereItWas) {
    ParticleType t = still();
    t.speed = 60;
    emitterWith(t, 10, 99999);
    ps.start("E");
    engine.step(30);
    ps.pause();
    const auto frozen = ps.emitter("E")->particles();
    engine.step(100);
    ASSERT_EQ(ps.emitter("E")->particles().size(), frozen.size());
    EXPECT_EQ(ps.emitter("E")->particles()[0].y, frozen[0].y);
    ps.resume();
    engine.step(30);
    // 60 frames of run in all: a second of flight for the first particle.
    EXPECT_NEAR(ps.emitter("E")->particles()[0].y, 100 - 60 * (59 / 60.0), 1e-6);
    EXPECT_NEAR(ps.liveCount(), 10, 1);
}

TEST_F(ParticlesTest, UnknownNamesAreRefused) {
    ps.newParticleType("t", still());
    EXPECT_EQ(ps.emitter("nope"), nullptr);
    EXPECT_EQ(ps.emitterGroup("nope"), nullptr);
    EXPECT_FALSE(ps.start("nope"));
    EXPECT_FALSE(ps.stop("nope"));
    EXPECT_FALSE(ps.clear("nope"));
    EXPECT_FALSE(ps.isEmitting("nope"));
    EXPECT_FALSE(ps.detachAll("nope"));
    EXPECT_FALSE(ps.removeEmitter("nope"));
    // E and t both exist now, so each attach below fails on its one unknown name.
    ps.newEmitter("E", *layer);
    EXPECT_FALSE(ps.attach("E", "no type", 1, 1));
    EXPECT_FALSE(ps.attach("nope", "t", 1, 1));
}

TEST_F(ParticlesTest, ADestroyedGroupKillsItsEmitter) {
    Emitter* e = emitterWith(still(), 10, 99999);
    ps.start("E");
    runMs(500);
    ASSERT_GT(ps.liveCount(), 0);
    layer->removeSelf();  // the scene holding the emitter goes
    engine.step(10);
    EXPECT_EQ(e->group(), nullptr);
    EXPECT_EQ(ps.emitter("E"), nullptr);
    EXPECT_FALSE(ps.isEmitting("E"));
    EXPECT_FALSE(ps.start("E"));
    EXPECT_EQ(ps.liveCount(), 0);
    // The name can be used again.
    Emitter* again = ps.newEmitter("E", engine.stage());
    EXPECT_EQ(ps.emitter("E"), again);
}

TEST_F(ParticlesTest, RemovingAnEmitterTakesItsGroup) {
    emitterWith(still(), 10, 99999);
    // The emitter's own group is the layer's one child, so this count shows whether a replaced or
    // removed emitter leaves its group behind.
    EXPECT_EQ(layer->numChildren(), 1);
    ps.newEmitter("E", *layer);  // replaces the first
    EXPECT_EQ(layer->numChildren(), 1);
    EXPECT_TRUE(ps.removeEmitter("E"));
    EXPECT_EQ(layer->numChildren(), 0);
}

// ---------------------------------------------------------------------------------------------
// Drawing

class WhitePictures : public ImageDecoder {
public:
    // Any name gives an opaque white picture, so over black the red channel reads as the opacity:
    // 0.5 gives about 128.
    std::shared_ptr<Bitmap> decode(const std::string&) override {
        auto b = std::make_shared<Bitmap>(4, 4);
        std::fill(b->px.begin(), b->px.end(), uint8_t{255});
        return b;
    }
};

TEST(ParticlesDraw, ParticlesDrawAtTheirPlaceScaleAndOpacity) {
    EngineConfig cfg;
    cfg.images = std::make_shared<WhitePictures>();
    Engine engine(std::move(cfg));
    Particles& ps = engine.particles();
    Group* layer = newGroup(engine.stage());
    ParticleType t = still();
    t.width = t.height = 10;
    // 10 x 2 makes a 20 x 20 box about (30, 20), spanning 20..40 by 10..30: (38, 27) is inside,
    // (42, 20) and (30, 32) are outside.
    t.scaleStart = 2;
    t.alphaStart = 0.5;
    ps.newParticleType("t", t);
    ps.newEmitter("E", *layer, 30, 20);
    ps.attach("E", "t", 1, 0);
    ps.setAutoUpdate(true);
    ps.start("E", true);
    engine.step();

    Canvas canvas(64, 64);
    auto red = [&](int x, int y) { return canvas.target().at(x, y)[0]; };
    auto draw = [&] {
        canvas.clear({0, 0, 0, 1});
        renderDisplayList(canvas, engine.stage(), engine.assets());
    };
    draw();
    EXPECT_NEAR(red(30, 20), 128, 3);
    EXPECT_NEAR(red(38, 27), 128, 3);  // inside the 20 x 20 box
    EXPECT_EQ(red(42, 20), 0);
    EXPECT_EQ(red(30, 32), 0);

    layer->isVisible = false;  // hiding the layer hides its particles
    draw();
    EXPECT_EQ(red(30, 20), 0);
}

}  // namespace
}  // namespace eng
