#pragma once
// Particle effects: emitters throw particles of attached types; force fields push them.
// Each emitter draws into its own display group. Updated once a frame by the engine while
// automatic update is on.
//
// Units and conventions:
// - Positions are in the coordinates of the emitters' groups; all emitters of one scene of
//   effects are expected to share one space, and force fields and the screen bounds use it too.
// - Directions and rotations are degrees, clockwise on screen: 0 up, 90 right, 180 down.
// - Times are ms, rates are "per second".
// - Weight and field strengths are scaled by kForceUnit: a weight of 1 pulls down at
//   1000 points/s^2 (a negative weight lifts).
// - Time is the engine's virtual clock, counted only while the system runs (automatic update
//   on and not paused), so a paused effect resumes exactly where it stopped.
// - Random values come from the engine's generator, so a run is repeatable per seed.
//
// Emission: a type attached with rate r, duration d and delay w emits its first particle w ms
// after the emitter starts and then one every 1000/r ms while less than d ms have passed since
// then (so ceil(r*d/1000) in all). A looping emitter whose attached types have all finished
// starts again at once. In one-shot mode each attached type emits round(r) particles together
// (after its delay) and the emitter then stops by itself, looping or not.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/display.h"
#include "core/geometry.h"

namespace eng {

class Engine;
class Particles;

enum class EmissionShape {
    Point,  // at the emitter
    Line,   // through the emitter, across its direction, out to shapeSize either side
    Disc,   // anywhere in a disc of radius shapeSize
};

// What one kind of particle looks like and how it moves. "Variation" fields are a random
// addition in [0, variation).
struct ParticleType {
    std::string image;          // asset path; drawn at width x height points at scale 1
    double width = 16, height = 16;

    double speed = 0, speedVariation = 0;  // points per second at birth
    double speedChange = 0;                // relative per second: dv/dt = speedChange * v

    // Start direction: the emitter's rotation (or fixedDirection when not following it),
    // spread at random over directionSpread degrees, centred.
    double directionSpread = 0;
    bool directionFromEmitter = true;
    double fixedDirection = 0;

    double weight = 0;  // times kForceUnit points/s^2 downward

    // Opacity changes by fadeInRate per second until fadeOutDelay ms after birth, then by
    // fadeOutRate. It never exceeds 1; a particle fading out (fadeOutRate < 0) dies at 0.
    double alphaStart = 1, alphaVariation = 0;
    double fadeInRate = 0, fadeOutDelay = 0, fadeOutRate = 0;

    // Scale grows by growthRate per second until scaleOutDelay ms after birth, then changes by
    // scaleOutRate; a scaleOutRate of 0 keeps growthRate for the whole life. A particle
    // shrinking out (scaleOutRate < 0) dies at scale 0.
    double scaleStart = 1, scaleVariation = 0;
    double growthRate = 0, scaleOutDelay = 0, scaleOutRate = 0;

    // Start rotation of the image, plus the emitter's rotation when followEmitter (so an
    // image drawn pointing up points along the emission); spin in degrees per second.
    double rotationStart = 0, rotationVariation = 0;
    bool followEmitter = false;
    double spin = 0;

    EmissionShape shape = EmissionShape::Point;
    double shapeSize = 0;  // line half-length or disc radius, points

    BlendMode blend = BlendMode::Normal;
    double lifetime = 1000;      // ms
    bool diesOffScreen = false;  // dies once its image lies wholly outside the bounds
    // Speed kept when sent off a deflector, and when reflected off the bottom of the bounds
    // (only while bounceOffBottom is on).
    double bounciness = 1;
    int fieldGroup = 0;  // fields act only on types of their own group
};

enum class FieldKind {
    // Pulls toward the centre at strength * kForceUnit * (1 - d/radius) points/s^2; no pull
    // within kAttractorDeadZone points of the centre.
    Attractor,
    // A particle that comes inside the radius is put back on its edge and, if it was moving
    // inward, sent straight away from the centre at its own speed times its type's
    // bounciness. Particles therefore never stay inside a deflector. Strength is unused.
    Deflector,
    // Turns the velocity of particles inside toward `direction`, keeping their speed: each
    // second the velocity covers 1 - exp(-strength * (1 - d/radius)) of the way (per unit of
    // time, harder nearer the centre). A particle at rest is not moved.
    Push,
};

struct ForceField {
    std::string name;
    FieldKind kind = FieldKind::Attractor;
    double x = 0, y = 0;  // centre
    double strength = 0;
    double radius = 0;     // acts only strictly inside
    double direction = 0;  // push direction, degrees (0 up)
    bool isVisible = false;  // fields never draw; kept for callers that ask
    int group = 0;
};

// One live particle, as read by callers and tests.
struct Particle {
    double x = 0, y = 0;    // emitter-group coordinates
    double vx = 0, vy = 0;  // points per second
    double alpha = 1, scale = 1, rotation = 0;
    double age = 0, life = 0;  // ms
    uint32_t type = 0;         // internal type index
};

class Emitter {
public:
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;
    ~Emitter();

    const std::string& name() const { return name_; }
    double x = 0, y = 0;
    double rotation = 0;     // direction of emission
    bool isVisible = false;  // an emitter draws nothing itself; kept for callers that ask
    bool loop = true;

    // The group its particles draw into; null once that group has been destroyed (which
    // makes the emitter dead: it emits and holds nothing, and lookups by name skip it).
    Group* group() const;
    bool isEmitting() const;
    const std::vector<Particle>& particles() const { return particles_; }

private:
    friend class Particles;
    friend class ParticleLayer;
    struct Attachment {
        uint32_t type;
        double rate, duration, delay;
        double begin = 0;  // system time the current window opened (delay included)
        int64_t emitted = 0;
        bool pending = true;  // begin is set at the next update
    };
    explicit Emitter(std::string name);
    bool alive() const;

    std::string name_;
    Group* group_ = nullptr;
    std::weak_ptr<void> groupLife_;
    std::vector<Attachment> attachments_;
    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool oneShot_ = false;
    bool dead_ = false;
};

class Particles {
public:
    static constexpr double kForceUnit = 1000;        // points/s^2 per unit of weight or strength
    static constexpr double kAttractorDeadZone = 16;  // points

    explicit Particles(Engine& engine);
    ~Particles();
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    // Engine: one update per frame.
    void update(double nowMs);
    // Run the system by ms now, whatever the automatic update says (not while paused).
    void advance(double ms);

    // Emitters. A new emitter makes its own group on top of parent; an existing emitter of
    // the same name is removed first. The returned pointer stays valid until the emitter is
    // removed or replaced (or the system dies), even after its group is destroyed.
    Emitter* newEmitter(const std::string& name, Group& parent, double x = 0, double y = 0, double rotation = 0,
                        bool loop = true);
    Emitter* emitter(const std::string& name);  // null when unknown or dead
    Group* emitterGroup(const std::string& name);
    bool removeEmitter(const std::string& name);  // also destroys its group

    // Particle types, by name; defining a known name replaces its properties (live particles
    // of it take them on).
    ParticleType* newParticleType(const std::string& name, const ParticleType& props);
    ParticleType* particleType(const std::string& name);

    // Lookups by name: false when the emitter (or type) is unknown or dead.
    bool attach(const std::string& emitter, const std::string& type, double ratePerSecond, double durationMs,
                double delayMs = 0);
    bool detachAll(const std::string& emitter);
    // (Re)starts emission from the next update.
    bool start(const std::string& emitter, bool oneShot = false);
    bool stop(const std::string& emitter);  // no new particles; live ones live on
    bool isEmitting(const std::string& emitter);
    bool clear(const std::string& emitter);  // drop its live particles at once

    // Force fields, by name; a new field replaces one of the same name.
    ForceField* newField(const ForceField& field);
    ForceField* field(const std::string& name);
    bool deleteField(const std::string& name);

    // Off by default. Switching it on more than once still gives one update per frame.
    void setAutoUpdate(bool on) { autoUpdate_ = on; }
    bool autoUpdate() const { return autoUpdate_; }
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // The screen rectangle for diesOffScreen, in emitter-group coordinates; by default the
    // device's content area.
    void setBounds(Rect r) { bounds_ = r; }
    Rect bounds() const { return bounds_; }
    // When on, particles reflect off the bottom edge of the bounds, keeping bounciness of
    // their vertical speed (types with bounciness 0 fall through).
    void setBounceOffBottom(bool on) { bounceOffBottom_ = on; }

    int liveCount() const;
    double time() const { return time_; }  // system time, ms run so far

private:
    friend class Emitter;
    friend class ParticleLayer;
    struct TypeRec {
        std::string name;
        ParticleType props;
    };
    Emitter* find(const std::string& name);
    void runEmitter(Emitter& e, double dtMs);
    void runEmission(Emitter& e);
    void emit(Emitter& e, Emitter::Attachment& a, int64_t upTo);
    void spawn(Emitter& e, const ParticleType& t, uint32_t type, double birth);
    // Returns false when the particle dies.
    bool step(Particle& p, const ParticleType& t, double dtMs);

    Engine& engine_;
    std::vector<std::unique_ptr<TypeRec>> types_;
    std::unordered_map<std::string, uint32_t> typeIndex_;
    std::vector<std::unique_ptr<Emitter>> emitters_;  // creation order
    std::vector<std::unique_ptr<ForceField>> fields_;
    Rect bounds_;
    double time_ = 0;
    double lastNow_ = 0;
    bool autoUpdate_ = false;
    bool paused_ = false;
    bool bounceOffBottom_ = false;
};

}  // namespace eng
