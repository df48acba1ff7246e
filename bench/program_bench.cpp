// The headless program as it runs: start-up, scene changes of games one and three, the frame
// update of the busiest scenes of game one and moments of game three (their drawing is in
// draw_bench.cpp), the bytes each change writes, room changes and whole play-throughs with the
// files in memory and on disk, and the peak resident memory of a long random run and of the
// play-throughs of games one and three. Every fixture is the real shell on a headless engine
// (in-memory documents unless a benchmark says disk, recording audio, no pictures), so the
// figures depend only on the code (and the disk).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/program_bench.h"
#include "bench/vh_moments.h"
#include "core/display.h"
#include "core/documents.h"
#include "core/engine.h"
#include "core/redraw.h"
#include "core/render.h"
#include "games/wx/state.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "headless/standin_art.h"
#include "shell/files.h"
#include "shell/scene.h"
#include "shell/shell.h"
#include "tools/randomplayer/random_player.h"
#include "tools/walkthrough/walkthrough.h"

extern char** environ;

namespace {

using Slots = std::vector<std::pair<int, shell::Value>>;

std::unique_ptr<eng::Engine> makeEngine(const std::string& folder) {
    eng::HeadlessOptions o;
    o.documentsFolder = folder;
    return eng::makeHeadlessEngine(std::move(o));
}

// A started shell inside a game (game one unless told), with a neutral scene to change from; its
// documents in memory, or in `folder` on disk.
struct Program {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::string game;

    explicit Program(std::string gameId = "wx", const std::string& folder = "")
        : engine(makeEngine(folder)), sh(std::make_unique<shell::Shell>(*engine)), game(std::move(gameId)) {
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
void reportLoad(benchmark::State& state, eng::Engine& e) {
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
    reportLoad(state, *p.engine);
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

// Game three's moments (vh_moments.h): every frame of a moment from its start to its end, the
// moment started again (untimed) whenever it is over. The load is counted half a second in.
void BM_BusyFrameVh(benchmark::State& state, const bench::VhMoment* m) {
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    sh.startUp();
    bench::VhMomentRunner run(*engine, sh, *m);
    run.start();
    engine->step(eng::Engine::kFps / 2);
    reportLoad(state, *engine);
    run.start();
    if (!run.failure().empty()) {
        state.SkipWithError(run.failure().c_str());
        return;
    }
    double frames = 0, moments = 1;
    for (auto _ : state) {
        engine->step();
        ++frames;
        if (run.over()) {
            state.PauseTiming();
            run.start();
            ++moments;
            state.ResumeTiming();
        }
    }
    if (m->atLeastMs >= 0) state.counters["frames_per_moment"] = frames / moments;
}
const bool kVhRegistered = [] {
    for (const bench::VhMoment& m : bench::vhMoments())
        benchmark::RegisterBenchmark((std::string("BM_BusyFrame/vh_") + m.name).c_str(), BM_BusyFrameVh, &m)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();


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

// A fresh folder for a benchmark's files on the machine's disk, removed afterwards.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "triptych-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    // The file system the folder is on, for the benchmark's label.
    std::string fileSystem() const {
        struct statfs fs {};
        if (::statfs(path.c_str(), &fs) != 0) return "unknown";
        switch (static_cast<unsigned long>(fs.f_type)) {
            case 0xEF53: return "ext4";
            case 0x01021994: return "tmpfs";
            case 0x58465342: return "xfs";
            case 0x9123683E: return "btrfs";
            case 0x794C7630: return "overlayfs";
            default: {
                char hex[32];
                std::snprintf(hex, sizeof hex, "fs 0x%lx", static_cast<unsigned long>(fs.f_type));
                return hex;
            }
        }
    }
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// One room change of game one (built, swapped in with no effect, settled) on a tour of its rooms,
// its files in memory or on disk. Between two changes, untimed and the same for both: the way
// back to the neutral scene, the slot reset and 5 ms of sleep, as the frame thread waits for its
// next frame at play speed (in which the writer writes the last change's files). The time is
// the frame thread's; the writes run on the writer thread.
void BM_RoomChangeFiles(benchmark::State& state, bool onDisk) {
    ScratchFolder folder;
    if (onDisk && folder.path.empty()) {
        state.SkipWithError("cannot make a folder");
        return;
    }
    Program p("wx", onDisk ? folder.path : "");
    std::vector<std::string> rooms;
    for (const std::string& n : p.sh->registry.names())
        if (p.sh->registry.gameOf(n) == "wx" && p.sh->registry.roleOf(n) == shell::SceneRole::Location)
            rooms.push_back(n);
    std::vector<double> us;
    size_t next = 0;
    for (auto _ : state) {
        p.leave();
        p.resetSlots();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        p.engine->documents().flush();
        const auto t = Clock::now();
        p.sh->changeScene(rooms[next++ % rooms.size()]);
        p.settle();
        const double ms = msSince(t);
        state.SetIterationTime(ms / 1000);
        us.push_back(ms * 1000);
    }
    state.counters["p50_us"] = percentile(us, 0.50);
    state.counters["p90_us"] = percentile(us, 0.90);
    state.counters["p99_us"] = percentile(us, 0.99);
    state.counters["max_us"] = percentile(us, 1.0);
    if (onDisk) state.SetLabel(folder.fileSystem());
}
BENCHMARK_CAPTURE(BM_RoomChangeFiles, memory, false)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_RoomChangeFiles, disk, true)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);

// A disk folder that counts the file writes it makes, against the saves asked of it.
class CountingDocuments : public eng::DiskDocuments {
public:
    using DiskDocuments::DiskDocuments;
    ~CountingDocuments() override { stopWriter(); }
    bool replace(const std::string& name, const std::string& content) override {
        ++asked;
        return DiskDocuments::replace(name, content);
    }
    long asked = 0;
    std::atomic<long> written{0};

protected:
    int writeFile(const std::string& name, const std::string& content) override {
        ++written;
        return DiskDocuments::writeFile(name, content);
    }
};

// Game one played from start-up to its credits by the autoplayer, its files in memory or on
// disk (a fresh folder each time). The time is the play's; `drain_ms` is what the writer still
// had to write when the play reached the credits, written as the program quits.
void BM_PlayThroughFiles(benchmark::State& state, bool onDisk) {
    double virtualMs = 0, playMs = 0, drainMs = 0, asked = 0, written = 0;
    std::string fileSystem;
    for (auto _ : state) {
        ScratchFolder folder;
        if (onDisk && folder.path.empty()) {
            state.SkipWithError("cannot make a folder");
            return;
        }
        eng::EngineConfig cfg;
        cfg.audio = std::make_unique<eng::RecordingAudioDevice>();
        CountingDocuments* disk = nullptr;
        if (onDisk) {
            auto d = std::make_unique<CountingDocuments>(folder.path);
            disk = d.get();
            cfg.documents = std::move(d);
            fileSystem = folder.fileSystem();
        }
        const auto t = Clock::now();
        auto engine = std::make_unique<eng::Engine>(std::move(cfg));
        auto sh = std::make_unique<shell::Shell>(*engine);
        eng::Harness harness(*engine);
        sh->startUp();
        const walk::Result r = walk::playToCredits("wx", *engine, *sh, harness);
        const double ms = msSince(t);
        state.SetIterationTime(ms / 1000);
        if (!r.finished) {
            state.SkipWithError("the play did not reach the credits");
            return;
        }
        playMs += ms;
        virtualMs += engine->now();
        if (disk) {
            asked += static_cast<double>(disk->asked);
            const auto d = Clock::now();
            disk->flush();
            drainMs += msSince(d);
            written += static_cast<double>(disk->written);
        } else {
            const auto& mem = dynamic_cast<eng::MemoryDocuments&>(engine->documents());
            asked += mem.writes;
            written += mem.writes;
        }
        sh.reset();
        engine.reset();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["x_real_time"] = virtualMs / playMs;
    state.counters["x_real_time_with_drain"] = virtualMs / (playMs + drainMs);
    state.counters["drain_ms"] = drainMs / n;
    state.counters["saves_asked"] = asked / n;
    state.counters["files_written"] = written / n;
    if (onDisk) state.SetLabel(fileSystem);
}
BENCHMARK_CAPTURE(BM_PlayThroughFiles, memory, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(BM_PlayThroughFiles, disk, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// ---- Memory --------------------------------------------------------------------------------

// The random player's run that BM_PeakRssRandomPlayer measures, one seed of 20,000 events.
robust::PlayerOptions randomRun() {
    robust::PlayerOptions opts;
    opts.seed = 1;
    opts.events = 20000;
    return opts;
}

// A figure in KiB the child printed on a line of its own after `key`, in MiB; negative when absent.
double childMiB(const std::string& out, const std::string& key) {
    const size_t at = out.rfind(key);
    if (at == std::string::npos) return -1;
    return std::strtod(out.c_str() + at + key.size(), nullptr) / 1024;
}

// Runs this program again with a child flag and returns the peak resident memory the child
// reports of itself, in MiB, or a negative number (with the benchmark skipped) when the run
// failed. The child's own figure, not wait4's: a spawned child's ru_maxrss also counts the
// parent's memory at the time of the spawn, which a long benchmark run makes large. `output`,
// when given, gets all that the child printed.
double childPeakMiB(benchmark::State& state, const char* childFlag, std::string* output = nullptr) {
    int status = -1;
    std::string out;
    for (auto _ : state) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            state.SkipWithError("cannot make a pipe");
            return -1;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::string self = "/proc/self/exe", flag = childFlag;
        char* argv[] = {self.data(), flag.data(), nullptr};
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        char buf[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        ::close(pipeFds[0]);
        if (spawned != 0) {
            state.SkipWithError("cannot start the child run");
            return -1;
        }
        if (::waitpid(pid, &status, 0) != pid) {
            state.SkipWithError("lost the child run");
            return -1;
        }
    }
    const double peak = childMiB(out, bench::kPeakLine);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || peak < 0) {
        state.SkipWithError("the child's run failed");
        return -1;
    }
    if (output) *output = out;
    return peak;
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

// The same over a game's whole play-through (game one's, or game three's): start-up, the
// collection menu, a new game and every step of the hint walkthrough to the credits.
void BM_PeakRssPlayThrough(benchmark::State& state, const char* childFlag) {
    const double mib = childPeakMiB(state, childFlag);
    if (mib < 0) return;
    state.counters["peak_MiB"] = mib;
}
BENCHMARK_CAPTURE(BM_PeakRssPlayThrough, wx, bench::kPlayThroughChild)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PeakRssPlayThrough, vh, bench::kPlayThroughVhChild)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The same with every frame that changes drawn, as the window draws it on the desktop profile
// (the caches of pictures, placeholders and text then fill as they do for a player). Besides
// the peak: the resident memory after the middle step of the walkthrough and a second into the
// credits, and the growth between the two.
constexpr const char* kMidLine = "mid_kib ";
constexpr const char* kEndLine = "end_kib ";

void BM_PeakRssDrawnPlayThrough(benchmark::State& state, const std::string& flag) {
    std::string out;
    const double peak = childPeakMiB(state, flag.c_str(), &out);
    if (peak < 0) return;
    const double mid = childMiB(out, kMidLine), end = childMiB(out, kEndLine);
    state.counters["peak_mb"] = peak;
    state.counters["mid_mb"] = mid;
    state.counters["end_mb"] = end;
    state.counters["growth_pct"] = mid > 0 ? 100 * (end - mid) / mid : 0;
}
// `/art`: each picture the scene states a size for is a stand-in of that size, decoded as a
// real set would be, where the plain run has placeholders.
const bool kDrawnRegistered = [] {
    for (const std::string& game : walk::games())
        for (const char* art : {"", "/art"})
            benchmark::RegisterBenchmark(("BM_PeakRssDrawnPlayThrough/" + game + art).c_str(),
                                         BM_PeakRssDrawnPlayThrough, bench::kDrawnPlayThroughChild + game + art)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
    return true;
}();

// A line of this process's status ("VmRSS:", …), in KiB; -1 when absent.
long ownStatusKib(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

// Stand-in pictures for those the stage states a size for when each is first decoded (at its
// first draw); the others and masks stay missing, so the play goes as it does without art.
struct StatedSizeArt : eng::ImageDecoder {
    StatedSizeArt() { art.setSurveyedOnly(true); }
    eng::Engine* engine = nullptr;
    eng::StandInArt art;
    std::shared_ptr<eng::Bitmap> decode(const std::string& file) override {
        if (engine) art.survey(engine->stage());
        return art.decode(file);
    }
};

}  // namespace

namespace bench {

int randomPlayerChild() { return robust::runRandomPlayer(randomRun()).ok ? 0 : 1; }

int playThroughChild(const std::string& game) {
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    eng::Harness harness(*engine);
    sh.startUp();
    const walk::Result r = walk::playToCredits(game, *engine, sh, harness);
    return r.ok && r.finished ? 0 : 1;
}

int drawnPlayThroughChild(const std::string& run) {
    const size_t slash = run.find('/');
    const std::string game = run.substr(0, slash);
    auto art = std::make_shared<StatedSizeArt>();
    eng::HeadlessOptions o;
    o.device = eng::DeviceProfile::desktop();
    if (slash != std::string::npos) o.images = art;
    auto engine = eng::makeHeadlessEngine(std::move(o));
    art->engine = engine.get();
    shell::Shell sh(*engine);
    eng::Harness harness(*engine);
    // The window's loop: a frame is drawn whole into one canvas when the redraw check says it changed.
    eng::Canvas canvas(engine->device().pixelWidth, engine->device().pixelHeight);
    eng::RedrawCheck check;
    engine->setRenderHook([&] {
        if (!check.needsDraw(engine->stage(), engine->assets())) return;
        canvas.clear(eng::Color{0, 0, 0, 1});
        eng::renderDisplayList(canvas, engine->stage(), engine->assets());
    });
    sh.startUp();
    std::vector<long> rss;
    walk::Options opts;
    opts.afterStep = [&](const walk::StepDone&) { rss.push_back(ownStatusKib("VmRSS:")); };
    const walk::Result r = walk::playToCredits(game, *engine, sh, harness, opts);
    if (!r.ok || !r.finished || rss.empty()) {
        std::fprintf(stderr, "%s\n", r.failure.c_str());
        return 1;
    }
    engine->step(eng::Engine::kFps);  // a second of the credits
    std::printf("%s%ld\n%s%ld\n", kMidLine, rss[rss.size() / 2], kEndLine, ownStatusKib("VmRSS:"));
    return 0;
}

void reportOwnPeak() {
    // VmHWM is the high-water mark of this process image alone, begun afresh at exec.
    std::printf("%s%ld\n", kPeakLine, ownStatusKib("VmHWM:"));
    std::fflush(stdout);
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
