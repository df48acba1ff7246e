// Cost of one engine frame for a busy scene: 2,000 display objects in nested groups, 100
// transitions in flight and about 1,000 live particles. No render hook: this measures the
// update half of a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/audio.h"
#include "core/documents.h"
#include "core/engine.h"
#include "core/links.h"
#include "core/particles.h"

namespace {

using namespace eng;

constexpr int kGroups = 40;
constexpr int kPerGroup = 49;  // 40 groups + 40 * 49 leaves = 2,000 objects
constexpr int kTransitions = 100;

void buildObjects(Engine& engine) {
    for (int g = 0; g < kGroups; ++g) {
        Group* group = newGroup(engine.stage());
        group->x = (g % 8) * 180.0;
        group->y = (g / 8) * 180.0;
        for (int i = 0; i < kPerGroup; ++i) {
            const double x = (i % 7) * 24.0, y = (i / 7) * 24.0;
            if (i % 2)
                newRect(*group, x, y, 20, 20);
            else
                newImageRect(*group, "bench/tile.png", 20, 20, x, y);
        }
    }
}

// Transitions that never end during a run, spread over the objects, several properties each.
void startTransitions(Engine& engine) {
    int made = 0;
    for (int g = 0; made < kTransitions; g = (g + 1) % kGroups) {
        auto* group = static_cast<Group*>(engine.stage().child(g));
        DisplayObject* obj = group->child(made % kPerGroup);
        engine.transitions().to(obj, {.time = 1e9, .easing = easing::inOutQuad, .x = obj->x + 500,
                                      .rotation = 360, .alpha = 0.2});
        ++made;
    }
}

// About 1,000 particles alive at any time: 1,000 a second living one second each.
void startParticles(Engine& engine) {
    Particles& ps = engine.particles();
    ParticleType spark;
    spark.image = "bench/spark.png";
    spark.width = spark.height = 8;
    spark.speed = 120;
    spark.speedVariation = 60;
    spark.directionSpread = 360;
    spark.weight = 0.1;
    spark.fadeOutDelay = 500;
    spark.fadeOutRate = -1;
    spark.lifetime = 1000;
    ps.newParticleType("spark", spark);
    ps.newEmitter("bench", engine.stage(), 720, 450);
    ps.attach("bench", "spark", 1000, 1e9);
    ps.start("bench");
    ps.setAutoUpdate(true);
}

void BM_Frame(benchmark::State& state) {
    Engine engine;
    buildObjects(engine);
    startTransitions(engine);
    startParticles(engine);
    engine.step(Engine::kFps * 2);  // let the particle population settle
    for (auto _ : state) engine.step();
    state.counters["transitions"] = engine.transitions().count();
    state.counters["particles"] = engine.particles().liveCount();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

