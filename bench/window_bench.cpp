// The desktop window under a virtual display of its own (Xvfb, no GPU): the frames an idle
// window draws and the CPU it takes over 10 s, and the time from exec to the first frame shown.
// Without Xvfb the benchmarks report an error and are skipped.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/redraw.h"
#include "core/render.h"
#include "frontend/mainmenu.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "sdl/sdl_image.h"
#include "sdl/sdl_platform.h"
#include "sdl/sdl_text.h"
#include "shell/shell.h"

extern char** environ;

namespace {

// Starts args[0] (looked up on PATH) with stderr to /dev/null and closeFd (unless -1) closed
// in it; 0 when it cannot start.
pid_t spawnQuiet(std::vector<std::string> args, char** envp, int closeFd = -1) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    if (closeFd >= 0) posix_spawn_file_actions_addclose(&fa, closeFd);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : 0;
}

// An Xvfb on a display number it picks itself; DISPLAY names it while this lives.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        // -noreset: as a desktop session keeps its server, rather than restarting it each time
        // the last program leaves (which holds up the next one for some 40 ms).
        pid_ = spawnQuiet({"Xvfb", "-displayfd", fd, "-noreset", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
                          environ, fds[0]);
        close(fds[1]);
        if (pid_ == 0) {
            close(fds[0]);
            return;
        }
        char buf[16] = {};
        const ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        if (n <= 0) return;
        display_ = ":" + std::string(buf, buf + std::strcspn(buf, "\n"));
        const char* old = std::getenv("DISPLAY");
        if (old) saved_ = old;
        hadDisplay_ = old != nullptr;
        setenv("DISPLAY", display_.c_str(), 1);
    }
    ~VirtualDisplay() {
        if (hadDisplay_) setenv("DISPLAY", saved_.c_str(), 1);
        else unsetenv("DISPLAY");
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ok() const { return !display_.empty(); }

private:
    pid_t pid_ = 0;
    std::string display_, saved_;
    bool hadDisplay_ = false;
};

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Idle {
    const char* scene;  // "mainmenu" or a room of game one
    eng::SdlWindow::Present present;
};
const Idle kFoyer{"foyer", eng::SdlWindow::Present::Auto};
const Idle kMenu{"mainmenu", eng::SdlWindow::Present::Auto};
const Idle kMenuTexture{"mainmenu", eng::SdlWindow::Present::Texture};

// The shell started and brought, by virtual time, to the idle scene: the collection menu, or a
// room of game one with the splash, the menu and the room's entry behind it.
struct Program {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;

    Program(const Idle& idle, eng::HeadlessOptions options, eng::PixelOrder order) {
        engine = eng::makeHeadlessEngine(std::move(options));
        engine->assets().setPixelOrder(order);
        sh = std::make_unique<shell::Shell>(*engine);
        eng::Harness harness(*engine);
        sh->startUp();
        engine->runFor(6000);
        settle();
        if (std::string(idle.scene) == "mainmenu") return;
        if (!harness.tapName("mainmenu_wx_button")) {
            std::fprintf(stderr, "window_bench: %s\n", harness.error().c_str());
            std::abort();
        }
        settle();
        sh->changeScene(idle.scene, "fade");
        settle();
        engine->runFor(3000);
    }
    ~Program() {
        sh.reset();
        engine.reset();
    }
    void settle() {
        for (int i = 0; i < 3000 && sh->state.busy > 0; ++i) engine->step();
    }
};

// The program's window on a scene reached by virtual time, then 10 s of wall time in its loop.
void BM_WindowIdle(benchmark::State& state, const Idle* idle) {
    VirtualDisplay display;
    if (!display.ok()) return state.SkipWithError("no Xvfb to open a window on");
    eng::SdlWindow window(eng::DeviceProfile::desktop(), "Triptych", idle->present);
    if (!window.ok()) return state.SkipWithError(("no window: " + window.error()).c_str());
    eng::HeadlessOptions h;
    h.text = std::make_shared<eng::SdlTextRasterizer>();
    h.images = std::make_shared<eng::SdlImageDecoder>();
    Program program(*idle, std::move(h), window.pixelOrder());
    eng::Engine* engine = program.engine.get();
    eng::Canvas canvas(engine->device().pixelWidth, engine->device().pixelHeight, window.pixelOrder());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = cpuSeconds();
        window.run(*engine, canvas, [&] {
            if (std::chrono::steady_clock::now() - start >= std::chrono::seconds(10)) window.requestQuit();
        });
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["cpu_pct"] = 100 * (cpuSeconds() - cpu0) / wall;
        state.counters["frames_drawn"] = static_cast<double>(window.framesDrawn());
        state.counters["presents"] = static_cast<double>(window.presents());
        state.counters["loop_turns"] = static_cast<double>(window.turns());
    }
    state.SetLabel(window.presentPath());
}
BENCHMARK_CAPTURE(BM_WindowIdle, foyer, &kFoyer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowIdle, mainmenu, &kMenu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowIdle, mainmenu_texture, &kMenuTexture)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// What telling an unchanged frame costs each frame: the record of the stage and its comparison.
void BM_RedrawCheck(benchmark::State& state, const Idle* idle) {
    Program program(*idle, eng::HeadlessOptions(), eng::PixelOrder::RGBA);
    eng::Engine* engine = program.engine.get();
    eng::RedrawCheck check;
    check.needsDraw(engine->stage(), engine->assets());
    for (auto _ : state) benchmark::DoNotOptimize(check.needsDraw(engine->stage(), engine->assets()));
}
BENCHMARK_CAPTURE(BM_RedrawCheck, foyer, &kFoyer)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RedrawCheck, mainmenu, &kMenu)->Unit(benchmark::kMicrosecond);

int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The program itself, as a user starts it (with no sound card here): the clock is read before
// the exec, the program reports the moment its first frame was shown, and is then told to quit.
void BM_FirstPresent(benchmark::State& state) {
    VirtualDisplay display;
    if (!display.ok()) return state.SkipWithError("no Xvfb to open a window on");
    const std::filesystem::path docs =
        std::filesystem::temp_directory_path() / ("triptych_first_present_" + std::to_string(getpid()));
    std::vector<double> times;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) return state.SkipWithError("no pipe");
        const std::string fdEnv = "TRIPTYCH_FIRST_PRESENT_FD=" + std::to_string(fds[1]);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("TRIPTYCH_FIRST_PRESENT_FD=", 0) != 0) env.emplace_back(*e);
        env.push_back(fdEnv);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int64_t before = monotonicNs();
        const pid_t pid = spawnQuiet({TRIPTYCH_BINARY, "--documents", docs.string()}, envp.data(), fds[0]);
        close(fds[1]);
        if (pid == 0) {
            close(fds[0]);
            return state.SkipWithError("cannot start " TRIPTYCH_BINARY);
        }
        char buf[32] = {};
        const ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (n <= 0) return state.SkipWithError("the program showed no frame");
        const double ms = static_cast<double>(std::atoll(buf) - before) / 1e6;
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["min_ms"] = times.front();
    state.counters["max_ms"] = times.back();
    std::filesystem::remove_all(docs);
}
BENCHMARK(BM_FirstPresent)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

}  // namespace
