/*
 * Gives item close-ups their shared timing, hint and drawing helpers, and runs the orb's
 * animation. A delayed return keeps the scene held until its timer fires, then releases, plays the
 * sound and changes scene, in that order. The orb draws into one group of the scene it is given,
 * so moving or hiding that group affects all its pictures together. Registration passes one
 * registry through five groups of close-ups.
 */
#include "games/vh/closeup_frame.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "games/vh/closeups.h"
#include "shell/shell.h"

namespace vh {

ItemCloseUp::ItemCloseUp(shell::Shell& sh, std::string sceneName) : VhCloseUp(sh, std::move(sceneName)) {}

void ItemCloseUp::returnAfter(double ms, std::string target, std::string sound) {
    Hold h = hold();
    after(ms, [this, h, target = std::move(target), sound = std::move(sound)]() mutable {
        h.release();
        playSFX(sound);
        goTo(target);
    });
}

void ItemCloseUp::retireHints(std::initializer_list<int> rows) {
    auto& hints = game().removedHints;
    // Rows count from 1, so row 1 clears hints[0]. Row 0, negative rows and rows past the end are
    // skipped, but the save still runs.
    for (int r : rows)
        if (r >= 1 && r <= static_cast<int>(hints.size())) hints[static_cast<size_t>(r - 1)] = 0;
    shell().saveRemovedHints();
}

eng::RectShape* ItemCloseUp::addBar(std::string_view thing, Spot at, eng::Color colour, double ax, double ay,
                                    eng::Group* in) {
    eng::RectShape* r = eng::newRect(in ? *in : *this, at.x, at.y, at.w, at.h);
    r->name = named(thing);
    r->fill = colour;
    r->anchorX = ax;
    r->anchorY = ay;
    r->markOwnsEngineWork();
    return r;
}

// ==== The floating orb ==========================================================================

namespace {
constexpr Spot kGlow{0, 0, 260, 260}, kOrb{0, 0, 120, 120}, kParticles{10, 10, 0, 0};
constexpr Sheet kParticleSheet{"vh_imagesheet_orbparticles.jpg", 198, 198, 24, 1000, 1000};
constexpr double kParticleScale = 1.3;
constexpr double kGlowTurn = -0.1, kBob = 0.2, kPhaseStep = std::numbers::pi / 60;
}  // namespace

FloatingOrb::FloatingOrb(VhFrame& scene, eng::Vec2 place, bool taken) : scene_(scene) {
    group_ = scene.addLayer("orbgroup");
    group_->x = place.x;
    group_->y = place.y;
    // The pictures are those of the piano's orb in all three scenes.
    glow_ = scene.addPicture("orbglow", "vh_closeup_piano2_orbglow.png", kGlow, !taken, group_);
    scene.addPicture("orb", "vh_closeup_piano2_orb.png", kOrb, !taken, group_);
    eng::Sprite* sparks =
        scene.addSprite("orbparticles", kParticleSheet, {{.name = "normal", .start = 1, .count = 24, .time = 500}},
                        kParticles, group_);
    sparks->xScale = sparks->yScale = kParticleScale;
    sparks->blendMode = eng::BlendMode::Add;
    // A taken orb returns before the particles play or a step is registered, so step_ stays 0.
    if (taken) {
        sparks->alpha = 0;
        return;
    }
    sparks->play();
    // The step captures this, so the orb must stay alive at the same address while it runs.
    step_ = scene.everyFrame([this] {
        glow_->rotation += kGlowTurn;
        phase_ += kPhaseStep;
        // The sine is added to y, not assigned: y grows by about 7.6 over 60 frames and returns
        // over the next 60, making place.y one end of the swing, not its middle.
        group_->y += kBob * std::sin(phase_);
    });
}

void FloatingOrb::take() {
    group_->alpha = 0;
    scene_.stopFrame(step_);
}

// ==== Registration ==============================================================================

void registerItemCloseUps(shell::SceneRegistry& registry) {
    registerTakeCloseUps(registry);
    registerUseCloseUps(registry);
    registerUseAndTakeCloseUps(registry);
    registerCraftingCloseUps(registry);
    registerRewardCloseUps(registry);
}

}  // namespace vh
