#include "bench/vh_moments.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "games/vh/state.h"
#include "shell/scene.h"
#include "tools/walkthrough/walkthrough.h"

namespace bench {

namespace {

namespace slot = vh::slot;
namespace hint = vh::hint;
namespace item = vh::item;

// A neutral scene to leave for, so the moment's scene is built afresh.
constexpr const char* kElsewhere = "bench_elsewhere";

// A named object of the scene (not of the HUD), as the autoplayer taps it.
bool tap(shell::Shell& sh, eng::Harness& hands, const std::string& name) {
    eng::Group* scene = sh.scenarch.currentScene();
    eng::DisplayObject* o = scene ? scene->find(name) : nullptr;
    eng::Vec2 p;
    return o && hands.tapPointOf(*o, p) && hands.tap(p.x, p.y);
}
// The item selected as the satchel selects it, then a tap on the named spot.
bool use(shell::Shell& sh, eng::Harness& hands, int itemRow, const std::string& spot) {
    sh.state.currentInv = sh.state.vh.invname(itemRow);
    return tap(sh, hands, spot);
}
void settle(shell::Shell& sh) {
    for (int i = 0; i < 3000 && sh.state.busy > 0; ++i) sh.engine.step();
}

// Three balls burnt in order, then a wrong one: she repowers, and the burnt balls fade back.
bool repower(shell::Shell& sh, eng::Harness& hands) {
    for (const char* ball : {"vh_mountain4_ball2", "vh_mountain4_ball5", "vh_mountain4_ball3"}) {
        if (!use(sh, hands, item::magicRing, ball)) return false;
        sh.engine.step(eng::Engine::kFps / 2);  // the burn's pose fades end
    }
    return use(sh, hands, item::magicRing, "vh_mountain4_ball1");
}

// The clutter lies over the keyhole: pieces on top of it are dragged off to the sides, then
// the key goes in.
bool unlockCrate(shell::Shell& sh, eng::Harness& hands) {
    const std::string hole = "vh_closeup_crate_keyhole";
    for (int k = 0; k < 60; ++k) {
        eng::DisplayObject* spot = sh.scenarch.currentScene()->find(hole);
        if (!spot) return false;
        const eng::Rect b = spot->localBounds();
        const eng::Vec2 c = spot->worldMatrix().apply({b.x + b.w / 2, b.y + b.h / 2});
        const auto hits = sh.engine.touch().hitTest(c.x, c.y);
        if (!hits.empty() && hits.front() == spot) break;
        const eng::Vec2 to = sh.scenarch.designToDevice(k % 2 ? 900 : 60, k % 4 < 2 ? 600 : 40);
        if (!hands.drag(c.x, c.y, to.x, to.y, 300)) return false;
        sh.engine.step(2);
    }
    settle(sh);
    return use(sh, hands, item::strangeKey, hole);
}

// The last pair: its first tile turned and settled, then the second, which opens the panel.
bool lastGemPair(shell::Shell& sh, eng::Harness& hands) {
    if (!tap(sh, hands, "vh_closeup_gems_tile8")) return false;
    settle(sh);
    return tap(sh, hands, "vh_closeup_gems_tile16");
}

std::vector<std::pair<int, shell::Value>> gemsLeftFaceDown(std::initializer_list<int> tiles) {
    std::vector<std::pair<int, shell::Value>> s;
    for (int k = 1; k <= 16; ++k) {
        bool down = false;
        for (int t : tiles) down = down || t == k;
        s.emplace_back(slot::gemTileHidden1 + k - 1, shell::Value(down ? 1.0 : 0.0));
    }
    return s;
}

}  // namespace

const std::vector<VhMoment>& vhMoments() {
    static const std::vector<VhMoment> moments = {
        {"summit_repower", hint::burnPowerBalls, {}, "vh_mountain4", repower, 0},
        // Arriving raises the step; the moment runs on through the first lightning (3 to 5 s
        // in, 0.7 s long).
        {"lava_step_lightning",
         hint::crackPowerTubes,
         {{slot::lavaStepsRaised, shell::Value(false)}},
         "vh_mountain3",
         nullptr,
         5700},
        {"vortex_opening", hint::openVortex, {}, "vh_diablo",
         [](shell::Shell& sh, eng::Harness& h) { return use(sh, h, item::magicRing, "vh_diablo_vortex"); }, 0},
        {"casting", hint::castSilverIngot, {}, "vh_blacksmith",
         [](shell::Shell& sh, eng::Harness& h) { return use(sh, h, item::silverIngot, "vh_blacksmith_hopper"); }, 0},
        {"bird_landing", hint::takeHatchet, {{slot::birdsLanded, shell::Value(false)}}, "vh_birdbalcony", nullptr, 0},
        {"lake_shimmer", hint::takeStar3, {}, "vh_closeup_lakewater", nullptr, -1},
        {"crate_unlock", hint::openCrate, {}, "vh_closeup_crate", unlockCrate, 0},
        {"gem_panel_opening", hint::matchGems, gemsLeftFaceDown({8, 16}), "vh_closeup_gems", lastGemPair, 0},
    };
    return moments;
}

VhMomentRunner::VhMomentRunner(eng::Engine& engine, shell::Shell& sh, const VhMoment& moment)
    : engine_(engine), sh_(sh), hands_(engine), moment_(moment) {
    if (!sh_.registry.has(kElsewhere))
        sh_.registry.add(kElsewhere, shell::SceneRole::Test, "vh",
                         [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
    walk::Options once;
    once.maxSteps = 1;
    for (int steps = 0; walk::nextRow("vh", sh_) != moment_.before; ++steps) {
        const walk::Result r = walk::playToCredits("vh", engine_, sh_, hands_, once);
        if (!r.ok || r.finished || steps > 400) {
            fail("the play did not reach row " + std::to_string(moment_.before) + ": " + r.failure);
            return;
        }
    }
    settle();
    sh_.state.currentInv.clear();
    game_ = sh_.state.vh;
    settings_ = sh_.state.userSettings;
}

void VhMomentRunner::fail(const std::string& why) {
    if (failure_.empty()) failure_ = std::string(moment_.name) + ": " + why;
}

void VhMomentRunner::settle() { bench::settle(sh_); }

void VhMomentRunner::start() {
    if (!failure_.empty()) return;
    // A scene change waits for the input lock: a moment under way plays out first.
    settle();
    sh_.state.currentInv.clear();
    sh_.changeScene(kElsewhere);
    settle();
    if (sh_.scenarch.currentName() != kElsewhere) return fail("cannot leave for a neutral scene");
    sh_.state.vh = game_;
    sh_.state.userSettings = settings_;
    for (const auto& [n, v] : moment_.slots) sh_.state.vh.gameData[n] = v;
    sh_.changeScene(moment_.scene);
    for (int i = 0; i < 600 && sh_.scenarch.currentName() != moment_.scene; ++i) engine_.step();
    if (sh_.scenarch.currentName() != moment_.scene) return fail("cannot enter " + std::string(moment_.scene));
    if (moment_.start) {
        settle();
        if (!moment_.start(sh_, hands_)) return fail("the player's part failed: " + hands_.error());
        if (sh_.state.busy == 0 && moment_.atLeastMs >= 0) return fail("the player's part started nothing");
    }
    startedAt_ = engine_.now();
}

bool VhMomentRunner::over() const {
    return moment_.atLeastMs >= 0 && sh_.state.busy == 0 && engine_.now() - startedAt_ >= moment_.atLeastMs;
}

}  // namespace bench
