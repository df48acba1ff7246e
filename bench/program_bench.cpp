// The headless program as it runs: start-up, scene changes of games one and three, the frame
// update of game one's busiest scenes (their drawing is in draw_bench.cpp), the bytes each change
// writes, and the peak resident memory of a long random run. Every fixture is the real shell on a
// headless engine (in-memory documents, recording audio, no pictures), so the figures depend only
// on the code.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/program_bench.h"
#include "core/display.h"
#include "core/documents.h"
#include "core/engine.h"
#include "games/wx/state.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "tools/randomplayer/random_player.h"
#include "tools/walkthrough/walkthrough.h"

extern char** environ;

namespace {

using Slots = std::vector<std::pair<int, shell::Value>>;

// A started shell inside a game (game one unless told), with a neutral scene to change from.
struct Program {
    std::unique_ptr<eng::Engine> engine = eng::makeHeadlessEngine();
    std::unique_ptr<shell::Shell> sh = std::make_unique<shell::Shell>(*engine);
    std::string game;

    explicit Program(std::string gameId = "wx") : game(std::move(gameId)) {
        sh->startUp();
        settle();
        sh->enterGame(game);
        settle();
        sh->registry.add("elsewhere", shell::SceneRole::Test, game,
                         [](shell::Shell& s) { return std::make_unique<shell::Scene>(s); });
    }
    ~Program() {
        sh.reset();
        engine.reset();
    }

    // Frames until busy is 0, at most 50 s of virtual time; returns how many ran.
    int settle() {
        int frames = 0;
        for (; frames < 3000 && sh->state.busy > 0; ++frames) engine->step();
        return frames;
    }
    void resetSlots() {
        shell::GameState& g = sh->state.game(game);
        for (int s = 1; s <= g.slotCount; ++s) g.gameData[s] = shell::resetSlotValue(game, s);
    }
    void leave() {
        sh->changeScene("elsewhere");
        settle();
    }
    // From elsewhere, with every slot at its reset value but those given.
    void enter(const std::string& scene, const Slots& slots = {}) {
        leave();
        resetSlots();
        for (const auto& [n, v] : slots) sh->state.game(game).gameData[n] = v;
        sh->changeScene(scene);
        settle();
    }
    eng::MemoryDocuments& docs() { return dynamic_cast<eng::MemoryDocuments&>(engine->documents()); }
};

int countObjects(const eng::DisplayObject& o) {
    int n = 1;
    if (o.kind() == eng::Kind::Group) {
        const auto& g = static_cast<const eng::Group&>(o);
        for (int i = 0; i < g.numChildren(); ++i) n += countObjects(*g.child(i));
    }
    return n;
}

int countPlayingSprites(const eng::DisplayObject& o) {
    if (o.kind() == eng::Kind::Sprite) return static_cast<const eng::Sprite&>(o).isPlaying() ? 1 : 0;
    int n = 0;
    if (o.kind() == eng::Kind::Group) {
        const auto& g = static_cast<const eng::Group&>(o);
        for (int i = 0; i < g.numChildren(); ++i) n += countPlayingSprites(*g.child(i));
    }
    return n;
}

// What a frame has to walk and run: the whole stage (HUD included) and the engine's live work.
void reportLoad(benchmark::State& state, Program& p) {
    eng::Engine& e = *p.engine;
    state.counters["objects"] = countObjects(e.stage());
    state.counters["sprites"] = countPlayingSprites(e.stage());
    state.counters["transitions"] = e.transitions().count();
    state.counters["timers"] = e.timers().count();
    state.counters["listeners"] = e.frameListeners().count();
    state.counters["particles"] = e.particles().liveCount();
}

// ---- Start-up ------------------------------------------------------------------------------

// From nothing to the first frame of the splash: engine, shell, the start-up sequence and one step.
void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = eng::makeHeadlessEngine();
        auto sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        engine->step();
        benchmark::DoNotOptimize(sh->scenarch.currentScene());
        state.PauseTiming();
        sh.reset();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

// ---- Scene changes -------------------------------------------------------------------------

// One scene of its game built and swapped in with no effect, until busy is 0. The way back to
// the neutral scene and the slot reset are left out of the timing.
void BM_ChangeScene(benchmark::State& state, const std::string& scene, const std::string& game) {
    Program p(game);
    int frames = 0;
    bool arrived = true;
    for (auto _ : state) {
        state.PauseTiming();
        p.leave();
        p.resetSlots();
        state.ResumeTiming();
        p.sh->changeScene(scene);
        frames = p.settle();
        state.PauseTiming();
        arrived = arrived && p.sh->scenarch.currentName() == scene;
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    state.counters["arrived"] = arrived;
    const eng::Group* g = p.sh->scenarch.currentScene();
    state.counters["sceneObjects"] = g ? countObjects(*g) : 0;
}

// ---- The busiest scenes --------------------------------------------------------------------

namespace slot = wx::slot;

// The candidates, with the slots that make each busy. The yard's show ends on its own, so its
// frames re-enter the yard (untimed) whenever the show has let go of busy.
struct Busy {
    const char* scene;
    Slots slots;
    bool replays;
};
const Busy kParlourFire{"parlour",
                        {{slot::logInFireplace, shell::Value(true)}, {slot::fireBurning, shell::Value(true)}},
                        false};
const Busy kTubFish{"closeup_tub",
                    {{slot::drainPlugged, shell::Value(true)},
                     {slot::tubFilled, shell::Value(true)},
                     {slot::goldfishInTub, shell::Value(true)}},
                    false};
const Busy kYardShow{"backyard", {{slot::rodInStump, shell::Value(true)}}, true};
const Busy kYardStorm{"backyard", {}, false};  // reset state: the lightning loop over the yard

// Enters a candidate and, for the show, stops before it settles so the show is under way.
void enterBusy(Program& p, const Busy& b) {
    if (!b.replays) {
        p.enter(b.scene, b.slots);
        return;
    }
    p.leave();
    p.resetSlots();
    for (const auto& [n, v] : b.slots) p.sh->state.wx.gameData[n] = v;
    p.sh->changeScene(b.scene);
    for (int i = 0; i < 600 && p.sh->scenarch.currentName() != b.scene; ++i) p.engine->step();
    p.engine->step(static_cast<int>(eng::Engine::kFps * 1.5));  // the show has started
}

void BM_BusyFrame(benchmark::State& state, const Busy* b) {
    Program p;
    enterBusy(p, *b);
    p.engine->step(eng::Engine::kFps);
    reportLoad(state, p);
    for (auto _ : state) {
        p.engine->step();
        if (b->replays && p.sh->state.busy == 0) {
            state.PauseTiming();
            enterBusy(p, *b);
            state.ResumeTiming();
        }
    }
}
BENCHMARK_CAPTURE(BM_BusyFrame, parlour_fire, &kParlourFire)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BusyFrame, closeup_tub_fish, &kTubFish)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BusyFrame, backyard_show, &kYardShow)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BusyFrame, backyard_storm, &kYardStorm)->Unit(benchmark::kMicrosecond);


// ---- Files ---------------------------------------------------------------------------------

// Bytes the documents folder takes per change on a tour of game one's rooms, in registry order:
// the first tour from the reset state (first visits record their map cells), then the repeats
// that the loop times.
void BM_BytesPerRoomChange(benchmark::State& state) {
    Program p;
    std::vector<std::string> rooms;
    for (const std::string& n : p.sh->registry.names())
        if (p.sh->registry.gameOf(n) == "wx" && p.sh->registry.roleOf(n) == shell::SceneRole::Location)
            rooms.push_back(n);
    p.resetSlots();
    eng::MemoryDocuments& docs = p.docs();
    auto tour = [&] {
        for (const std::string& room : rooms) {
            p.sh->changeScene(room);
            p.settle();
        }
    };
    const uint64_t bytes0 = docs.bytesWritten;
    const int writes0 = docs.writes;
    tour();
    const uint64_t bytes1 = docs.bytesWritten;
    const int writes1 = docs.writes;
    for (auto _ : state) tour();
    const double first = static_cast<double>(rooms.size());
    const double repeats = first * static_cast<double>(state.iterations());
    state.counters["rooms"] = first;
    state.counters["first_bytes_per_change"] = static_cast<double>(bytes1 - bytes0) / first;
    state.counters["first_writes_per_change"] = (writes1 - writes0) / first;
    state.counters["bytes_per_change"] = static_cast<double>(docs.bytesWritten - bytes1) / repeats;
    state.counters["writes_per_change"] = (docs.writes - writes1) / repeats;
}
BENCHMARK(BM_BytesPerRoomChange)->Unit(benchmark::kMillisecond);

// ---- Memory --------------------------------------------------------------------------------

// The random player's run that BM_PeakRssRandomPlayer measures, one seed of 20,000 events.
robust::PlayerOptions randomRun() {
    robust::PlayerOptions opts;
    opts.seed = 1;
    opts.events = 20000;
    return opts;
}

// Runs this program again with a child flag and returns the child's peak resident memory in
// MiB, or a negative number (with the benchmark skipped) when the run failed.
double childPeakMiB(benchmark::State& state, const char* childFlag) {
    rusage ru{};
    int status = -1;
    for (auto _ : state) {
        std::string self = "/proc/self/exe", flag = childFlag;
        char* argv[] = {self.data(), flag.data(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the child run");
            return -1;
        }
        if (wait4(pid, &status, 0, &ru) != pid) {
            state.SkipWithError("lost the child run");
            return -1;
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("the child's run failed");
        return -1;
    }
    return static_cast<double>(ru.ru_maxrss) / 1024;
}

// Peak resident memory of a fresh process (this program, started again with the child flag)
// that makes the random player's run, so the heap left by other benchmarks plays no part.
void BM_PeakRssRandomPlayer(benchmark::State& state) {
    const double mib = childPeakMiB(state, bench::kRandomPlayerChild);
    if (mib < 0) return;
    state.counters["peak_MiB"] = mib;
    state.counters["events"] = randomRun().events;
}
BENCHMARK(BM_PeakRssRandomPlayer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same over game one's whole play-through: start-up, the collection menu, a new game and
// every step of the hint walkthrough to the credits.
void BM_PeakRssPlayThrough(benchmark::State& state) {
    const double mib = childPeakMiB(state, bench::kPlayThroughChild);
    if (mib < 0) return;
    state.counters["peak_MiB"] = mib;
}
BENCHMARK(BM_PeakRssPlayThrough)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

namespace bench {

int randomPlayerChild() { return robust::runRandomPlayer(randomRun()).ok ? 0 : 1; }

int playThroughChild() {
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    eng::Harness harness(*engine);
    sh.startUp();
    const walk::Result r = walk::playToCredits("wx", *engine, sh, harness);
    return r.ok && r.finished ? 0 : 1;
}

void registerSceneChangeBenchmarks() {
    shell::SceneRegistry registry;
    shell::registerAllScenes(registry);
    for (const std::string& n : registry.names()) {
        const shell::SceneRole role = registry.roleOf(n);
        const std::string game = registry.gameOf(n);
        if ((game != "wx" && game != "vh") || (role != shell::SceneRole::Location && role != shell::SceneRole::CloseUp))
            continue;
        benchmark::RegisterBenchmark(("BM_ChangeScene/" + n).c_str(), BM_ChangeScene, n, game)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace bench
