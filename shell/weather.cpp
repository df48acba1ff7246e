#include "shell/weather.h"

#include <iterator>

#include "core/particles.h"
#include "shell/shell.h"

namespace shell {

namespace {

// Values below are given in the particle system's own units, which are those of the layer's
// tables: points, points per second, ms, degrees (0 up, clockwise), opacity and scale change
// per second, relative speed change per second. The one scaled quantity is force: a weight or
// field strength w pulls at w * Particles::kForceUnit (1000) points/s^2, so a rain weight of 1
// is 1000 points/s^2 downward and an attractor of 0.05 pulls at 50 points/s^2 at its centre
// (less further out). "a + b" in the tables is a start value a with a random addition below b.

using eng::BlendMode;
using eng::EmissionShape;
using eng::FieldKind;
using eng::ForceField;
using eng::ParticleType;

constexpr double kContinuous = 99999;  // ms: on a looping emitter, in effect endless

struct EmitterSpec {
    const char* name;
    double x, y, rotation;
    bool loop;
};

// Emitters in creation order (which is also their drawing order in localGroup).
constexpr EmitterSpec kEmitterSpecs[] = {
    {"E1", 480, -100, 195, true},  // the big falling weather: rain, snow
    {"E2", 480, 600, 0, true},     // the big rising weather: summer sparkles
    {"SprayEmitter", 330, 420, 0, true},
    {"FishKeyEmitter", 320, 356, 0, true},
    {"SmokeEmitter", 500, 400, 0, true},
    {"SmokeEmitter2", 512, 320, 0, true},
    {"WaterfallHitEmitter", 580, 276, -40, false},
};
static_assert(std::size(kEmitterSpecs) == std::size(Weatherfx::kEmitters));

// One particle type: the particle system's fields, grouped as the layer's tables give them.
struct Motion {
    double speed, variation, change, spread, weight;
};
struct Ramp {  // opacity or scale: start + variation, rate until outDelay ms after birth, then outRate
    double start, variation, rate, outDelay, outRate;
};
struct Turn {
    double start, variation, spin;
    bool followEmitter;
};
struct TypeSpec {
    const char* name;
    const char* image;
    double width, height;
    Motion motion;
    Ramp opacity, scale;
    Turn rotation;
    EmissionShape shape;
    double shapeSize, lifetime;
    BlendMode blend;
    double bounciness = 1;
    int fieldGroup = 0;
    bool diesOffScreen = false;
};

// In registration order.
constexpr TypeSpec kTypeSpecs[] = {
    {"WaterfallHitParticles", "images_qz/sparkle.png", 40, 40, {250, 20, 0, 100, 0.6}, {0.5, 0, 5.5, 500, -1.75},
     {0.01, 1, 3, 500, 0}, {0, 0, 0, true}, EmissionShape::Disc, 10, 2000, BlendMode::Add},
    {"SmokeParticles", "images_qz/smoke.png", 80, 80, {40, 25, -0.5, 0, -0.03}, {0, 0, 0.45, 2000, -0.5},
     {0.1, 0.75, 0.4, 3000, -0.01}, {0, 360, 20, false}, EmissionShape::Point, 0, 4000, BlendMode::Add},
    {"FishKeyParticles", "images_qz/fishkey_sparkle.png", 52, 52, {2, 5, -1, 0, 0}, {0, 0, 2, 500, -1},
     {0.5, 0.75, 0.4, 2000, -0.01}, {0, 360, 20, false}, EmissionShape::Point, 0, 4000, BlendMode::Add, 1, 0, true},
    {"SprayParticles", "images_qz/drops.png", 40, 40, {50, 20, -1.5, 30, 0.1}, {0.5, 0, 1.5, 500, -1.75},
     {0.01, 1.5, 3, 500, 0}, {0, 0, 0, true}, EmissionShape::Line, 10, 1000, BlendMode::Add},
    // Rain grows from birth for the whole life, and comes off the spring statue's deflectors at a
    // fifth of its speed.
    {"spr", "images_qz/raindrop.png", 6, 16, {120, 100, 0, 10, 1}, {0, 0.4, 10, 200, -1}, {0.25, 1, 0.25, 0, 0},
     {180, 0, 0, true}, EmissionShape::Line, 1136, 2000, BlendMode::Normal, 0.2},
    // Snow: only the winter push field moves it.
    {"win", "images_qz/snow.png", 128, 128, {75, 100, 0, 45, 0.01}, {0, 0, 2, 3000, -1}, {0.25, 1, 0.25, 0, 0},
     {0, 0, 30, false}, EmissionShape::Line, 480, 4000, BlendMode::Add, 1, 1},
    {"sum", "images_qz/sparkle.png", 52, 52, {50, 20, 0, 45, -0.001}, {0, 0, 2, 3000, -1}, {0.25, 1, 0.25, 0, 0},
     {0, 0, 30, false}, EmissionShape::Line, 480, 4000, BlendMode::Add},
};

ParticleType particleType(const TypeSpec& s) {
    ParticleType t;
    t.image = s.image, t.width = s.width, t.height = s.height;
    t.speed = s.motion.speed, t.speedVariation = s.motion.variation, t.speedChange = s.motion.change;
    t.directionSpread = s.motion.spread;
    t.weight = s.motion.weight;
    t.alphaStart = s.opacity.start, t.alphaVariation = s.opacity.variation;
    t.fadeInRate = s.opacity.rate, t.fadeOutDelay = s.opacity.outDelay, t.fadeOutRate = s.opacity.outRate;
    t.scaleStart = s.scale.start, t.scaleVariation = s.scale.variation;
    t.growthRate = s.scale.rate, t.scaleOutDelay = s.scale.outDelay, t.scaleOutRate = s.scale.outRate;
    t.rotationStart = s.rotation.start, t.rotationVariation = s.rotation.variation, t.spin = s.rotation.spin;
    t.followEmitter = s.rotation.followEmitter;
    t.shape = s.shape, t.shapeSize = s.shapeSize;
    t.lifetime = s.lifetime;
    t.blend = s.blend;
    t.diesOffScreen = s.diesOffScreen;
    t.bounciness = s.bounciness;
    t.fieldGroup = s.fieldGroup;
    return t;
}

ForceField field(const char* name, FieldKind kind, double x, double y, double strength, double radius,
                 int group) {
    ForceField f;
    f.name = name;
    f.kind = kind;
    f.x = x, f.y = y;
    f.strength = strength;
    f.radius = radius;
    f.direction = 0;  // pushes, where used, are straight up
    f.isVisible = false;
    f.group = group;
    return f;
}

const char* const kFieldNames[] = {"F1", "F2", "F3"};

}  // namespace

Weatherfx::Weatherfx(Shell& shell) : shell_(shell) {}

// The display objects are gone by now (the shell takes its root down first), so only the records
// of emitters whose groups died are dropped, with the weather's fields.
Weatherfx::~Weatherfx() {
    if (!localGroup_) return;
    eng::Particles& ps = shell_.engine.particles();
    for (const char* name : kEmitters)
        if (!ps.emitter(name)) ps.removeEmitter(name);
    for (const char* name : kFieldNames) ps.deleteField(name);
}

eng::Group* Weatherfx::localGroup() const { return localLife_.expired() ? nullptr : localGroup_; }

void Weatherfx::load(eng::Group& weatherView) {
    eng::Particles& ps = shell_.engine.particles();
    localGroup_ = eng::newGroup(weatherView);
    localGroup_->name = "localGroup";
    localLife_ = localGroup_->lifeToken();

    for (const EmitterSpec& e : kEmitterSpecs) {
        eng::Emitter* em = ps.newEmitter(e.name, *localGroup_, e.x, e.y, e.rotation, e.loop);
        em->isVisible = false;
    }

    for (const TypeSpec& t : kTypeSpecs) ps.newParticleType(t.name, particleType(t));

    ps.attach("SprayEmitter", "SprayParticles", 3, kContinuous);
    ps.attach("FishKeyEmitter", "FishKeyParticles", 3, kContinuous);
    ps.attach("SmokeEmitter", "SmokeParticles", 2, kContinuous);
    ps.attach("SmokeEmitter2", "SmokeParticles", 2, kContinuous);
    // Only ever started in one-shot mode (20 at once); a duration of 0 keeps a plain start from
    // turning the burst into a stream.
    ps.attach("WaterfallHitEmitter", "WaterfallHitParticles", 20, 0);

    // "Dies off screen" means off the stage the emitters are placed on.
    ps.setBounds({0, 0, kStageWidth, kStageHeight});
}

void Weatherfx::setOpacity(double alpha) {
    if (eng::Group* g = localGroup()) g->alpha = alpha;
}

void Weatherfx::startWeather(const std::string& season) {
    setOpacity(1);
    if (currentWeather_ && *currentWeather_ == season) return;

    eng::Particles& ps = shell_.engine.particles();
    // The running weather stops; its particles live out their lives. Only one of the two big
    // emitters ever runs, but both are checked so a weather never stacks on another.
    for (const char* big : {"E1", "E2"}) {
        if (ps.isEmitting(big)) {
            ps.stop(big);
            ps.detachAll(big);
        }
    }
    for (const char* name : kFieldNames) ps.deleteField(name);

    auto run = [&](const char* emitter, const char* type, double rate) {
        ps.detachAll(emitter);  // a stopped emitter keeps nothing of an earlier weather
        ps.attach(emitter, type, rate, kContinuous);
    };
    if (season == "spr") {
        run("E1", "spr", 10);
        ps.start("E1");
    } else if (season == "sum") {
        run("E2", "sum", 1);
        ps.newField(field("F1", FieldKind::Attractor, 200, 480, 0.05, 60, 0));
        ps.newField(field("F2", FieldKind::Attractor, 760, 480, 0.05, 60, 0));
        ps.start("E2");
    } else if (season == "win") {
        run("E1", "win", 2);
        ps.newField(field("F1", FieldKind::Push, 720, 320, 0.5, 350, 1));
        ps.start("E1");
    } else if (season == "springstatue_rain") {
        run("E1", "spr", 10);
        ps.newField(field("F1", FieldKind::Deflector, 480, 90, 100, 32, 0));
        ps.newField(field("F2", FieldKind::Deflector, 490, 184, 100, 60, 0));
        ps.newField(field("F3", FieldKind::Deflector, 524, 210, 100, 40, 0));
        ps.start("E1");
    }
    // "aut" and any other value: nothing emits.

    ps.setAutoUpdate(true);
    currentWeather_ = season;
}

void Weatherfx::clearWeather() { setOpacity(0); }

void Weatherfx::showWeather() { setOpacity(1); }

}  // namespace shell
