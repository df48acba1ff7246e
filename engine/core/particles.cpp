/*
 * Simulates particles in three steps per emitter and time slice: move the living, drop the dead,
 * then emit those that have come due. Emission is computed from the system clock rather than
 * counted per frame, and a particle due between two frames is stepped forward by its age at birth.
 * Types are referred to by index into a list shared by all emitters, while each emitter owns its
 * particles. A layer inside the emitter's display group reads them when drawing. An emitter can
 * lose its group to the display tree, so its life token is checked before the group is used.
 */
#include "core/particles.h"

#include <algorithm>
#include <cmath>

#include "core/assets.h"
#include "core/engine.h"
#include "core/redraw.h"
#include "core/render.h"

namespace eng {

namespace {

constexpr double kDegToRad = M_PI / 180.0;

// Unit vector of a direction in degrees, 0 up, clockwise on screen.
Vec2 heading(double degrees) {
    const double r = degrees * kDegToRad;
    return {std::sin(r), -std::cos(r)};
}

// Particles a window has to have emitted by system time t.
int64_t dueCount(double rate, double duration, double begin, bool oneShot, double t) {
    // The first particle is due at the moment the window opens, hence the + 1 below. At rate 10
    // and duration 250 the total is ceil(2.5) = 3, born at 0, 100 and 200 ms; at e = 100 two are
    // due. The 1e-9 terms absorb rounding in the products, and the min keeps the count within the
    // total.
    if (rate <= 0 || t < begin) return 0;
    if (oneShot) return std::llround(rate);
    if (duration <= 0) return 0;
    const auto total = static_cast<int64_t>(std::ceil(rate * duration / 1000.0 - 1e-9));
    const double e = t - begin;
    if (e >= duration) return total;
    return std::min(total, static_cast<int64_t>(std::floor(rate * e / 1000.0 + 1e-9)) + 1);
}

// Must give the same number dueCount reaches at the window's end. If it were larger, runEmission
// would never see the attachment as finished and the emitter would neither stop nor loop.
int64_t totalCount(double rate, double duration, bool oneShot) {
    if (rate <= 0) return 0;
    if (oneShot) return std::llround(rate);
    if (duration <= 0) return 0;
    return static_cast<int64_t>(std::ceil(rate * duration / 1000.0 - 1e-9));
}

}  // namespace

// Draws one emitter's particles; lives as the only child of the emitter's group.
class ParticleLayer : public DisplayObject {
public:
    ParticleLayer(Particles& system, const Emitter& emitter)
        : DisplayObject(Kind::Custom), system_(system), emitter_(emitter) {
        name = emitter.name() + ".particles";
    }

    bool hitLocal(Vec2) const override { return false; }

    void drawCustom(Canvas& canvas, const Affine& m, double alpha) const override {
        const auto& parts = emitter_.particles();
        if (parts.empty() || alpha <= 0) return;
        Assets& assets = engine().assets();
        // One slot per type, filled by the first particle of that type that is drawn and shared by
        // the later ones.
        bitmaps_.assign(system_.types_.size(), nullptr);
        for (const Particle& p : parts) {
            const ParticleType& t = system_.types_[p.type]->props;
            const double a = alpha * std::min(1.0, p.alpha);
            if (a <= 0 || p.scale <= 0 || t.width <= 0 || t.height <= 0) continue;
            auto& bmp = bitmaps_[p.type];
            if (!bmp)
                bmp = assets.imageOrPlaceholder(t.image, static_cast<int>(std::lround(t.width)),
                                                static_cast<int>(std::lround(t.height)));
            if (!bmp) continue;
            // Applied right to left: centre the picture on the origin, scale it, turn it, then
            // move it to the particle. Turning before centring would swing it around its corner.
            const Affine pm = m * Affine::translate(p.x, p.y) * Affine::rotate(p.rotation) *
                              Affine::scale(p.scale, p.scale) * Affine::translate(-t.width / 2, -t.height / 2);
            canvas.drawBitmap(*bmp, Rect{0, 0, static_cast<double>(bmp->width), static_cast<double>(bmp->height)},
                              pm, t.width, t.height, fill, a, t.blend);
        }
        // Keep the slots (no allocation next frame) but not the pictures.
        std::fill(bitmaps_.begin(), bitmaps_.end(), nullptr);
    }

    // Skips the same invisible particles as drawCustom. A 30 x 40 picture at scale 2 has a half
    // diagonal of 50, so its box is 100 x 100 around the particle.
    bool drawnBoxes(std::vector<Rect>& out) const override {
        for (const Particle& p : emitter_.particles()) {
            const ParticleType& t = system_.types_[p.type]->props;
            if (p.alpha <= 0 || p.scale <= 0 || t.width <= 0 || t.height <= 0) continue;
            // Whatever its turn, the picture stays inside the circle through its corners.
            const double r = p.scale * std::hypot(t.width, t.height) / 2;
            out.push_back({p.x - r, p.y - r, 2 * r, 2 * r});
        }
        return true;
    }

    // Covers every type of the system, not just those attached to this emitter. The rounding
    // matches drawCustom, so the placeholder sizes noted are those it asks for.
    void noteAssets(AssetsInUse& use) const override {
        for (const auto& t : system_.types_) {
            use.picture(t->props.image);
            use.placeholder(static_cast<int>(std::lround(t->props.width)), static_cast<int>(std::lround(t->props.height)));
        }
    }

    // Holds each particle and type value that drawCustom reads. A new property that affects the
    // picture must be added here too, or two different pictures would leave the same record.
    void recordDrawing(DrawRecord& out) const override {
        const auto& parts = emitter_.particles();
        out.add(static_cast<uint64_t>(parts.size()));
        if (parts.empty()) return;
        // Types may be edited while their particles live.
        out.add(static_cast<uint64_t>(system_.types_.size()));
        for (const auto& t : system_.types_) {
            out.add(t->props.image);
            out.add(t->props.width);
            out.add(t->props.height);
            out.add(static_cast<int>(t->props.blend));
        }
        for (const Particle& p : parts) {
            out.add(static_cast<uint64_t>(p.type));
            out.add(p.x);
            out.add(p.y);
            out.add(p.rotation);
            out.add(p.scale);
            out.add(p.alpha);
        }
    }

private:
    // Plain references, so the layer must not outlive either object. The emitter's destructor
    // removes the group that holds it.
    Particles& system_;
    const Emitter& emitter_;
    mutable std::vector<std::shared_ptr<const Bitmap>> bitmaps_;
};

// ---------------------------------------------------------------------------------------------
// Emitter

Emitter::Emitter(std::string name) : name_(std::move(name)) {}

// The group is touched only if its life token still holds. The pointer is cleared before removal,
// so group() already returns null while the group is being taken down.
Emitter::~Emitter() {
    if (alive()) {
        Group* g = group_;
        group_ = nullptr;
        if (g->parent()) g->removeSelf();
    }
}

// group_ is a raw pointer that dangles once the display tree destroys the group; the expired token
// is what reveals that. Check this before following the pointer.
bool Emitter::alive() const { return !dead_ && group_ && !groupLife_.expired(); }

Group* Emitter::group() const { return alive() ? group_ : nullptr; }

bool Emitter::isEmitting() const { return emitting_ && alive(); }

// ---------------------------------------------------------------------------------------------
// Particles

Particles::Particles(Engine& engine) : engine_(engine) {
    const DeviceProfile& d = engine.device();
    bounds_ = {0, 0, d.contentWidth, d.contentHeight};
    // Starting from the current clock keeps the first update from counting all the time before the
    // system existed.
    lastNow_ = engine.now();
}

// Emitters remove their groups, and with them the layers that refer to this system, while all its
// other members still exist.
Particles::~Particles() { emitters_.clear(); }

void Particles::update(double nowMs) {
    const double dt = nowMs - lastNow_;
    // Moves on even while automatic update is off or the system is paused, so resuming does not
    // replay the gap as one huge step.
    lastNow_ = nowMs;
    if (autoUpdate_ && dt > 0) advance(dt);
}

void Particles::advance(double ms) {
    if (paused_ || ms < 0) return;
    // The clock moves before the emitters run, because emission compares birth times with it. A
    // step of 0 ms is accepted: it opens pending windows and emits what is due at once.
    time_ += ms;
    for (auto& e : emitters_) runEmitter(*e, ms);
}

Emitter* Particles::find(const std::string& name) {
    for (auto& e : emitters_)
        if (e->name_ == name) return e->alive() ? e.get() : nullptr;
    return nullptr;
}

Emitter* Particles::newEmitter(const std::string& name, Group& parent, double x, double y, double rotation,
                               bool loop) {
    // Keeps names unique, which find relies on when it stops at the first match. It removes a dead
    // emitter of that name as well.
    removeEmitter(name);
    // The constructor is private to Emitter and its friends, so std::make_unique cannot call it.
    std::unique_ptr<Emitter> e(new Emitter(name));
    e->x = x, e->y = y, e->rotation = rotation, e->loop = loop;
    Group* g = newGroup(parent);
    g->name = name;
    g->add(std::make_unique<ParticleLayer>(*this, *e));
    e->group_ = g;
    // Taken while the group certainly exists; from here on the token, not the pointer, tells
    // whether it still does.
    e->groupLife_ = g->lifeToken();
    emitters_.push_back(std::move(e));
    return emitters_.back().get();
}

Emitter* Particles::emitter(const std::string& name) { return find(name); }

Group* Particles::emitterGroup(const std::string& name) {
    Emitter* e = find(name);
    return e ? e->group_ : nullptr;
}

bool Particles::removeEmitter(const std::string& name) {
    // Matches by name alone instead of calling find, which hides dead emitters and would leave
    // them in the list.
    auto it = std::find_if(emitters_.begin(), emitters_.end(), [&](const auto& e) { return e->name_ == name; });
    if (it == emitters_.end()) return false;
    emitters_.erase(it);
    return true;
}

// types_ only grows and a known name is overwritten in place. Indices held by particles and
// attachments, and pointers returned earlier, therefore stay valid.
ParticleType* Particles::newParticleType(const std::string& name, const ParticleType& props) {
    auto it = typeIndex_.find(name);
    if (it != typeIndex_.end()) {
        types_[it->second]->props = props;
        return &types_[it->second]->props;
    }
    typeIndex_.emplace(name, static_cast<uint32_t>(types_.size()));
    types_.push_back(std::make_unique<TypeRec>(TypeRec{name, props}));
    return &types_.back()->props;
}

ParticleType* Particles::particleType(const std::string& name) {
    auto it = typeIndex_.find(name);
    return it == typeIndex_.end() ? nullptr : &types_[it->second]->props;
}

// Attaching the same type twice gives two independent windows, each with its own count.
bool Particles::attach(const std::string& emitter, const std::string& type, double ratePerSecond,
                       double durationMs, double delayMs) {
    Emitter* e = find(emitter);
    auto it = typeIndex_.find(type);
    if (!e || it == typeIndex_.end()) return false;
    // Attached to a running emitter, the type's window opens at the next update.
    e->attachments_.push_back({it->second, ratePerSecond, durationMs, std::max(0.0, delayMs)});
    return true;
}

bool Particles::detachAll(const std::string& emitter) {
    Emitter* e = find(emitter);
    if (!e) return false;
    // Particles already emitted live on, since they refer to the type list and not to the
    // attachment.
    e->attachments_.clear();
    return true;
}

bool Particles::start(const std::string& emitter, bool oneShot) {
    Emitter* e = find(emitter);
    if (!e) return false;
    e->emitting_ = true;
    e->oneShot_ = oneShot;
    // Restarting resets every window and count but keeps the live particles.
    for (auto& a : e->attachments_) a.pending = true, a.emitted = 0;
    return true;
}

bool Particles::stop(const std::string& emitter) {
    Emitter* e = find(emitter);
    if (!e) return false;
    e->emitting_ = false;
    return true;
}

bool Particles::isEmitting(const std::string& emitter) {
    Emitter* e = find(emitter);
    return e && e->isEmitting();
}

bool Particles::clear(const std::string& emitter) {
    Emitter* e = find(emitter);
    if (!e) return false;
    e->particles_.clear();
    return true;
}

ForceField* Particles::newField(const ForceField& field) {
    // A replaced field moves to the end of the list, and step applies fields in list order, so
    // replacing one can change the result where fields overlap.
    deleteField(field.name);
    fields_.push_back(std::make_unique<ForceField>(field));
    return fields_.back().get();
}

ForceField* Particles::field(const std::string& name) {
    for (auto& f : fields_)
        if (f->name == name) return f.get();
    return nullptr;
}

bool Particles::deleteField(const std::string& name) {
    auto it = std::find_if(fields_.begin(), fields_.end(), [&](const auto& f) { return f->name == name; });
    if (it == fields_.end()) return false;
    fields_.erase(it);
    return true;
}

int Particles::liveCount() const {
    size_t n = 0;
    for (const auto& e : emitters_) n += e->particles_.size();
    return static_cast<int>(n);
}

void Particles::runEmitter(Emitter& e, double dtMs) {
    if (e.dead_) return;
    if (!e.alive()) {
        // Its group went with a scene: the emitter goes with it.
        e.dead_ = true;
        e.group_ = nullptr;
        e.emitting_ = false;
        e.particles_.clear();
        e.particles_.shrink_to_fit();
        return;
    }
    // Move the living first, keeping their order (draw order) stable.
    auto& ps = e.particles_;
    // Compacts in place: out never passes i, so no unread particle is overwritten. If B dies in A,
    // B, C, then C moves to slot 1 and the size becomes 2.
    size_t out = 0;
    for (size_t i = 0; i < ps.size(); ++i) {
        if (step(ps[i], types_[ps[i].type]->props, dtMs)) {
            if (out != i) ps[out] = ps[i];
            ++out;
        }
    }
    ps.resize(out);
    // Comes after the moving, because spawn already brings new particles up to the current time;
    // the other order would step them twice.
    if (e.emitting_) runEmission(e);
}

void Particles::runEmission(Emitter& e) {
    for (auto& a : e.attachments_)
        if (a.pending) a.begin = time_ + a.delay, a.emitted = 0, a.pending = false;
    // A loop that came round within this frame goes on emitting in the same frame; the bound
    // only guards against absurdly short cycles.
    for (int round = 0; round < 1000; ++round) {
        bool allDone = true;
        double cycleEnd = 0, cycleLen = 0;
        for (auto& a : e.attachments_) {
            emit(e, a, dueCount(a.rate, a.duration, a.begin, e.oneShot_, time_));
            const double window = e.oneShot_ ? 0 : std::max(0.0, a.duration);
            // Having emitted everything is not enough, as the window must also have run out. At
            // rate 10 and duration 250 the last birth is at 200 ms, but the next cycle has to wait
            // until 250.
            if (a.emitted < totalCount(a.rate, a.duration, e.oneShot_) || time_ < a.begin + window) allDone = false;
            cycleEnd = std::max(cycleEnd, a.begin + window);
            cycleLen = std::max(cycleLen, a.delay + window);
        }
        if (!allDone) return;
        if (e.oneShot_ || !e.loop) {
            e.emitting_ = false;
            return;
        }
        if (cycleLen <= 0) return;  // nothing to repeat: stays on, emitting nothing
        // The next cycle starts from the end of the last, not from the current time, so loops do
        // not drift with the frame rate. If the cycle ended at 1250 and it is now 1262, a type
        // without delay opens at 1250 and its first particle is born 12 ms old.
        for (auto& a : e.attachments_) a.begin = cycleEnd + a.delay, a.emitted = 0;
    }
}

// A particle that spawn drops as already expired still counts as emitted. A rate of 0 or less
// never reaches the division, because dueCount then returns 0.
void Particles::emit(Emitter& e, Emitter::Attachment& a, int64_t upTo) {
    const ParticleType& t = types_[a.type]->props;
    for (int64_t k = a.emitted; k < upTo; ++k) {
        const double birth = e.oneShot_ ? a.begin : a.begin + static_cast<double>(k) * 1000.0 / a.rate;
        spawn(e, t, a.type, birth);
    }
    a.emitted = std::max(a.emitted, upTo);
}

void Particles::spawn(Emitter& e, const ParticleType& t, uint32_t type, double birth) {
    const double age = std::max(0.0, time_ - birth);
    // After a long frame, particles that would already have died are skipped before any random
    // number is drawn.
    if (age >= t.lifetime) return;
    Random& rnd = engine_.random();
    // Draws a random number only for a nonzero variation. The generator is the engine's own, so
    // changing which draws happen, or their order, changes every later value of a seeded run.
    auto vary = [&](double v) { return v != 0 ? rnd.unit() * v : 0.0; };

    Particle p;
    p.type = type;
    p.life = t.lifetime;
    const double base = t.directionFromEmitter ? e.rotation : t.fixedDirection;
    // Centred on the base: a spread of 90 gives offsets from -45 up to 45 degrees.
    const double dir = base + (t.directionSpread != 0 ? (rnd.unit() - 0.5) * t.directionSpread : 0.0);
    const double speed = t.speed + vary(t.speedVariation);
    const Vec2 h = heading(dir);
    p.vx = h.x * speed, p.vy = h.y * speed;

    p.x = e.x, p.y = e.y;
    if (t.shape == EmissionShape::Line && t.shapeSize > 0) {
        // Follows the emitter's rotation even when the type has a fixed direction, so the line
        // turns with the emitter.
        const Vec2 across = heading(e.rotation + 90);
        const double off = (rnd.unit() * 2 - 1) * t.shapeSize;
        p.x += across.x * off, p.y += across.y * off;
    } else if (t.shape == EmissionShape::Disc && t.shapeSize > 0) {
        // The square root spreads particles evenly over the area. A draw of 0.25 gives half the
        // radius, and that inner disc holds a quarter of the area; without the root they would
        // crowd the centre.
        const double r = t.shapeSize * std::sqrt(rnd.unit());
        const double ang = rnd.unit() * 2 * M_PI;
        p.x += r * std::cos(ang), p.y += r * std::sin(ang);
    }

    p.alpha = std::min(1.0, t.alphaStart + vary(t.alphaVariation));
    p.scale = t.scaleStart + vary(t.scaleVariation);
    p.rotation = t.rotationStart + vary(t.rotationVariation) + (t.followEmitter ? e.rotation : 0.0);

    e.particles_.push_back(p);
    // Born between frames: catch up to now so a high rate does not come out in clumps.
    if (age > 0 && !step(e.particles_.back(), t, age)) e.particles_.pop_back();
}

// The order matters: age, forces on the velocity, movement, deflectors, bottom bounce, then
// opacity, scale, spin and the bounds test. A particle that reaches its lifetime dies before it
// moves. Called with the frame's time for living particles and with the age at birth for new ones.
bool Particles::step(Particle& p, const ParticleType& t, double dtMs) {
    const double s = dtMs / 1000.0;
    p.age += dtMs;
    if (p.age >= p.life) return false;

    if (t.speedChange != 0) {
        // The exact solution of the decay, so on its own two steps of 8 ms change the speed as
        // much as one of 16. A speedChange of -1 leaves about 37% after a second.
        const double f = std::exp(t.speedChange * s);
        p.vx *= f, p.vy *= f;
    }
    p.vy += t.weight * kForceUnit * s;

    for (const auto& fp : fields_) {
        const ForceField& f = *fp;
        // Deflectors wait for the second loop, as they correct the position after the move.
        if (f.group != t.fieldGroup || f.radius <= 0 || f.kind == FieldKind::Deflector) continue;
        const double dx = p.x - f.x, dy = p.y - f.y;
        const double d2 = dx * dx + dy * dy;
        if (d2 >= f.radius * f.radius) continue;
        const double d = std::sqrt(d2);
        // Falls from 1 at the centre to 0 at the edge, so a field's effect sets in without a jump.
        // At distance 25 in a radius of 100 it is 0.75.
        const double near = 1 - d / f.radius;
        if (f.kind == FieldKind::Attractor) {
            if (d < kAttractorDeadZone || d <= 0) continue;
            // Dividing by d turns dx, dy into a unit direction. Strength 1 at half the radius for
            // 0.1 s changes the velocity by 1 * 1000 * 0.5 * 0.1 = 50 points/s.
            const double a = f.strength * kForceUnit * near * s / d;
            p.vx -= dx * a, p.vy -= dy * a;
        } else {
            const double speed = std::hypot(p.vx, p.vy);
            if (speed <= 0) continue;
            const Vec2 h = heading(f.direction);
            const double tx = h.x * speed, ty = h.y * speed;
            // Share of the way covered in this step, below 1 for a positive strength. Strength 2
            // at half the radius for one second gives 1 - exp(-1), about 0.63. The blend shortens
            // the vector, so it is scaled back to the old speed below.
            const double k = 1 - std::exp(-f.strength * near * s);
            double nx = p.vx + (tx - p.vx) * k, ny = p.vy + (ty - p.vy) * k;
            const double n = std::hypot(nx, ny);
            // A velocity opposite to the push can cancel out in the blend, leaving no direction to
            // scale up, so the push direction is taken outright.
            if (n < 1e-9 * speed) {
                nx = tx, ny = ty;
            } else {
                nx *= speed / n, ny *= speed / n;
            }
            p.vx = nx, p.vy = ny;
        }
    }

    p.x += p.vx * s;
    p.y += p.vy * s;

    // Runs after the move; placed on the edge beforehand, a particle could be carried back inside
    // in the same step.
    for (const auto& fp : fields_) {
        const ForceField& f = *fp;
        if (f.kind != FieldKind::Deflector || f.group != t.fieldGroup || f.radius <= 0) continue;
        double dx = p.x - f.x, dy = p.y - f.y;
        const double d2 = dx * dx + dy * dy;
        if (d2 >= f.radius * f.radius) continue;
        double d = std::sqrt(d2);
        const double speed = std::hypot(p.vx, p.vy);
        if (d <= 1e-9) {
            // Dead centre: leave the way it came (or upward when it has no way).
            if (speed > 0) dx = -p.vx, dy = -p.vy, d = speed;
            else dx = 0, dy = -1, d = 1;
        }
        const double nx = dx / d, ny = dy / d;
        p.x = f.x + nx * f.radius, p.y = f.y + ny * f.radius;
        // The dot product with the outward normal is negative only when moving inward. A particle
        // already on its way out is put on the edge but keeps its velocity.
        if (p.vx * nx + p.vy * ny < 0) {
            // The whole speed goes along the normal, so even a glancing hit leaves straight
            // outward: 200 points/s with bounciness 0.5 comes out at 100.
            const double out = speed * t.bounciness;
            p.vx = nx * out, p.vy = ny * out;
        }
    }

    if (bounceOffBottom_ && t.bounciness > 0) {
        const double bottom = bounds_.y + bounds_.h;
        // The test for downward speed keeps a particle already rising from below the edge from
        // being turned down again. With the bottom at 600 and bounciness 0.5, y = 610 and vy = 200
        // become 595 and -100.
        if (p.y > bottom && p.vy > 0) {
            p.y = bottom - (p.y - bottom) * t.bounciness;
            p.vy = -p.vy * t.bounciness;
        }
    }

    // With the default fadeOutDelay of 0 this holds from birth, so fadeInRate has no effect until
    // a delay is set.
    const bool fadingOut = p.age >= t.fadeOutDelay;
    p.alpha += (fadingOut ? t.fadeOutRate : t.fadeInRate) * s;
    if (p.alpha > 1) p.alpha = 1;
    if (p.alpha <= 0) {
        // Zero opacity kills only while fading out; a particle that starts at 0 to fade in must
        // survive its first steps.
        if (fadingOut && t.fadeOutRate < 0) return false;
        p.alpha = 0;
    }

    const bool scalingOut = p.age >= t.scaleOutDelay && t.scaleOutRate != 0;
    p.scale += (scalingOut ? t.scaleOutRate : t.growthRate) * s;
    if (p.scale <= 0) {
        // As with opacity, scale 0 is fatal only when shrinking out; otherwise the particle stays
        // at 0 and may grow again.
        if (scalingOut && t.scaleOutRate < 0) return false;
        p.scale = 0;
    }

    p.rotation += t.spin * s;

    if (t.diesOffScreen) {
        // Half the picture's diagonal at its current scale, which covers any rotation. All four
        // sides count, so a particle thrown above the top dies even if its weight would bring it
        // back.
        const double half = 0.5 * std::hypot(t.width, t.height) * p.scale;
        const Rect& b = bounds_;
        if (p.x + half < b.x || p.x - half > b.x + b.w || p.y + half < b.y || p.y - half > b.y + b.h) return false;
    }
    return true;
}

}  // namespace eng
