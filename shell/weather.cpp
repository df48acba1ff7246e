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

ParticleType waterfallHit() {
    ParticleType t;
    t.image = "images_qz/sparkle.png", t.width = 40, t.height = 40;
    t.speed = 250, t.speedVariation = 20;
    t.directionSpread = 100;
    t.weight = 0.6;
    t.alphaStart = 0.5, t.fadeInRate = 5.5, t.fadeOutDelay = 500, t.fadeOutRate = -1.75;
    t.scaleStart = 0.01, t.scaleVariation = 1, t.growthRate = 3, t.scaleOutDelay = 500, t.scaleOutRate = 0;
    t.followEmitter = true;
    t.shape = EmissionShape::Disc, t.shapeSize = 10;
    t.lifetime = 2000;
    t.blend = BlendMode::Add;
    return t;
}

ParticleType smoke() {
    ParticleType t;
    t.image = "images_qz/smoke.png", t.width = 80, t.height = 80;
    t.speed = 40, t.speedVariation = 25;
    t.speedChange = -0.5;
    t.weight = -0.03;
    t.alphaStart = 0, t.fadeInRate = 0.45, t.fadeOutDelay = 2000, t.fadeOutRate = -0.5;
    t.scaleStart = 0.1, t.scaleVariation = 0.75, t.growthRate = 0.4, t.scaleOutDelay = 3000, t.scaleOutRate = -0.01;
    t.rotationStart = 0, t.rotationVariation = 360, t.spin = 20;
    t.shape = EmissionShape::Point;
    t.lifetime = 4000;
    t.blend = BlendMode::Add;
    return t;
}

ParticleType fishKey() {
    ParticleType t;
    t.image = "images_qz/fishkey_sparkle.png", t.width = 52, t.height = 52;
    t.speed = 2, t.speedVariation = 5;
    t.speedChange = -1;
    t.alphaStart = 0, t.fadeInRate = 2, t.fadeOutDelay = 500, t.fadeOutRate = -1;
    t.scaleStart = 0.5, t.scaleVariation = 0.75, t.growthRate = 0.4, t.scaleOutDelay = 2000, t.scaleOutRate = -0.01;
    t.rotationStart = 0, t.rotationVariation = 360, t.spin = 20;
    t.shape = EmissionShape::Point;
    t.lifetime = 4000;
    t.blend = BlendMode::Add;
    t.diesOffScreen = true;
    return t;
}

ParticleType spray() {
    ParticleType t;
    t.image = "images_qz/drops.png", t.width = 40, t.height = 40;
    t.speed = 50, t.speedVariation = 20;
    t.speedChange = -1.5;
    t.directionSpread = 30;
    t.weight = 0.1;
    t.alphaStart = 0.5, t.fadeInRate = 1.5, t.fadeOutDelay = 500, t.fadeOutRate = -1.75;
    t.scaleStart = 0.01, t.scaleVariation = 1.5, t.growthRate = 3, t.scaleOutDelay = 500, t.scaleOutRate = 0;
    t.followEmitter = true;
    t.shape = EmissionShape::Line, t.shapeSize = 10;
    t.lifetime = 1000;
    t.blend = BlendMode::Add;
    return t;
}

ParticleType rain() {
    ParticleType t;
    t.image = "images_qz/raindrop.png", t.width = 6, t.height = 16;
    t.speed = 120, t.speedVariation = 100;
    t.directionSpread = 10;
    t.weight = 1;
    t.alphaStart = 0, t.alphaVariation = 0.4, t.fadeInRate = 10, t.fadeOutDelay = 200, t.fadeOutRate = -1;
    // Grows from birth for the whole life.
    t.scaleStart = 0.25, t.scaleVariation = 1, t.growthRate = 0.25, t.scaleOutDelay = 0, t.scaleOutRate = 0;
    t.rotationStart = 180, t.followEmitter = true;
    t.shape = EmissionShape::Line, t.shapeSize = 1136;
    t.lifetime = 2000;
    t.blend = BlendMode::Normal;
    t.bounciness = 0.2;  // off the spring statue's deflectors at a fifth of the speed
    return t;
}

ParticleType snow() {
    ParticleType t;
    t.image = "images_qz/snow.png", t.width = 128, t.height = 128;
    t.speed = 75, t.speedVariation = 100;
    t.directionSpread = 45;
    t.weight = 0.01;
    t.alphaStart = 0, t.fadeInRate = 2, t.fadeOutDelay = 3000, t.fadeOutRate = -1;
    t.scaleStart = 0.25, t.scaleVariation = 1, t.growthRate = 0.25, t.scaleOutRate = 0;
    t.rotationStart = 0, t.spin = 30;
    t.shape = EmissionShape::Line, t.shapeSize = 480;
    t.lifetime = 4000;
    t.blend = BlendMode::Add;
    t.fieldGroup = 1;  // only the winter push field moves it
    return t;
}

ParticleType sparkles() {
    ParticleType t;
    t.image = "images_qz/sparkle.png", t.width = 52, t.height = 52;
    t.speed = 50, t.speedVariation = 20;
    t.directionSpread = 45;
    t.weight = -0.001;
    t.alphaStart = 0, t.fadeInRate = 2, t.fadeOutDelay = 3000, t.fadeOutRate = -1;
    t.scaleStart = 0.25, t.scaleVariation = 1, t.growthRate = 0.25, t.scaleOutRate = 0;
    t.rotationStart = 0, t.spin = 30;
    t.shape = EmissionShape::Line, t.shapeSize = 480;
    t.lifetime = 4000;
    t.blend = BlendMode::Add;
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

    ps.newParticleType("WaterfallHitParticles", waterfallHit());
    ps.newParticleType("SmokeParticles", smoke());
    ps.newParticleType("FishKeyParticles", fishKey());
    ps.newParticleType("SprayParticles", spray());
    ps.newParticleType("spr", rain());
    ps.newParticleType("win", snow());
    ps.newParticleType("sum", sparkles());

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
