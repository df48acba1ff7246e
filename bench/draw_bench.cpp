// Frames of the program drawn as the window draws them (clear, then the whole stage with the
// HUD), one engine frame apart, at the desktop's 1440 x 900 and the phone's 2436 x 1125. The pictures are stand-in art at
// the sizes the scenes state (opaque ".jpg" backgrounds, translucent ".png" overlays), so each
// frame blends what the real one would. Every benchmark measures, in the same run, the memory
// floor of its canvas: a clear plus one read-modify-write pass per full-screen layer (pictures
// and masks covering half the canvas or more), and reports its time as a ratio to it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/vh_moments.h"
#include "core/display.h"
#include "core/engine.h"
#include "core/render.h"
#include "games/wx/state.h"
#include "headless/headless.h"
#include "headless/standin_art.h"
#include "shell/shell.h"
#include "shell/state.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FrameSpec {
    const char* game;   // "" for the front end
    const char* scene;
    std::vector<int> trueSlots;
    const char* season;  // game two
    int framesIn;        // frames run after arriving, so what moves is under way
    // A moment of game three, begun instead of the above (the scene named is the moment's).
    const bench::VhMoment* moment = nullptr;
};

const FrameSpec kTub{"wx", "closeup_tub", {wx::slot::drainPlugged, wx::slot::tubFilled, wx::slot::goldfishInTub}, "",
                     60};
const FrameSpec kRoom{"wx", "foyer", {}, "", 30};
const FrameSpec kMenu{"", "mainmenu", {}, "", 60};
// Game two's location with the most objects, in the season with the most weather on it.
const FrameSpec kWeather{"qz", "lions", {}, "win", 240};

struct Program {
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<shell::Shell> sh;
    std::unique_ptr<bench::VhMomentRunner> moment;

    Program(const eng::DeviceProfile& device, std::shared_ptr<eng::ImageDecoder> art, const FrameSpec& f) {
        eng::HeadlessOptions opts;
        opts.device = device;
        opts.images = std::move(art);
        engine = eng::makeHeadlessEngine(opts);
        sh = std::make_unique<shell::Shell>(*engine);
        sh->startUp();
        settle();
        if (f.moment) {
            moment = std::make_unique<bench::VhMomentRunner>(*engine, *sh, *f.moment);
            moment->start();
            return;
        }
        if (*f.game) {
            sh->enterGame(f.game);
            settle();
        }
        if (*f.season) sh->state.userSettings[shell::slot::season] = shell::Value(std::string(f.season));
        for (int s : f.trueSlots) sh->state.wx.gameData[s] = shell::Value(true);
        sh->changeScene(f.scene);
        settle();
        engine->step(f.framesIn);
    }
    ~Program() {
        moment.reset();
        sh.reset();
        engine.reset();
    }
    void settle() {
        for (int i = 0; i < 3000 && sh->state.busy > 0; ++i) engine->step();
    }
};

// Visible pictures covering at least half the canvas, and masks as large (each composites a
// layer of that size).
int fullScreenLayers(const eng::DisplayObject& o, const eng::Affine& parent, double canvasArea) {
    if (!o.isVisible || !(o.alpha > 0)) return 0;
    const eng::Affine m = parent * o.localMatrix();
    int n = 0;
    if (const eng::Mask* mask = o.mask().get())
        n += std::fabs(m.det() * o.maskScaleX * o.maskScaleY) * mask->width * mask->height >= canvasArea / 2;
    if (o.kind() == eng::Kind::Image || o.kind() == eng::Kind::Sprite) {
        const eng::Rect b = o.localBounds();
        if (std::fabs(m.det()) * b.w * b.h >= canvasArea / 2) ++n;
    }
    if (const auto* g = dynamic_cast<const eng::Group*>(&o))
        for (const auto& c : g->children()) n += fullScreenLayers(*c, m, canvasArea);
    return n;
}

// Best of several runs of a clear and `layers` read-modify-write passes of distinct source
// layers over the canvas, in ms.
double memoryFloorMs(int w, int h, int layers) {
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<uint32_t> canvas(n);
    std::vector<std::vector<uint32_t>> src(static_cast<size_t>(layers), std::vector<uint32_t>(n, 0x01010101u));
    double best = 1e9;
    for (int run = 0; run < 15; ++run) {
        const auto t0 = Clock::now();
        std::memset(canvas.data(), 0, n * 4);
        for (const auto& s : src) {
            uint32_t* d = canvas.data();
            const uint32_t* p = s.data();
            for (size_t i = 0; i < n; ++i) d[i] += p[i];
        }
        benchmark::DoNotOptimize(canvas.data());
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

void BM_DrawFrame(benchmark::State& state, const FrameSpec* f, bool phone) {
    const eng::DeviceProfile device = phone ? eng::DeviceProfile::phone() : eng::DeviceProfile::desktop();
    auto art = std::make_shared<eng::StandInArt>();
    // A moment is timed whole, frame by frame from its start, as many times as the run takes:
    // its frames (counted here) are the batch.
    int batch = 1;
    {
        Program survey(device, nullptr, *f);
        art->survey(survey.engine->stage());
        // A moment brings in pictures as it goes.
        for (int i = 0; survey.moment && i < 1200 && !survey.moment->over(); ++i) {
            survey.engine->step();
            if (i % 10 == 0) art->survey(survey.engine->stage());
            if (survey.moment->over()) batch = i + 1;
        }
    }
    Program p(device, art, *f);
    if (p.moment && !p.moment->failure().empty()) {
        state.SkipWithError(p.moment->failure().c_str());
        return;
    }
    const int w = device.pixelWidth, h = device.pixelHeight;
    eng::Canvas canvas(w, h);
    canvas.setDrawPath(static_cast<eng::DrawPath>(state.range(0)));
    const auto frame = [&] {
        canvas.clear({0, 0, 0, 1});
        eng::renderDisplayList(canvas, p.engine->stage(), p.engine->assets());
        benchmark::DoNotOptimize(canvas.target().px.data());
    };
    frame();  // fill the caches
    const int layers = fullScreenLayers(p.engine->stage(), eng::Affine{}, static_cast<double>(w) * h);
    const double floor = memoryFloorMs(w, h, layers);
    // A frame of the engine between draws, untimed, so what moves on screen moves. A moment
    // begun again has its first frame drawn untimed too, as the frames before it would have.
    double total = 0;
    while (state.KeepRunningBatch(batch)) {
        for (int i = 0; i < batch; ++i) {
            state.PauseTiming();
            if (i == 0 && batch > 1) {
                p.moment->start();
                frame();
            }
            p.engine->step();
            state.ResumeTiming();
            const auto t0 = Clock::now();
            frame();
            total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
    }
    const double ms = total / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["layers"] = layers;
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = ms / floor;
    if (batch > 1) state.counters["frames"] = batch;
}

void registerFrames(const std::string& name, const FrameSpec* f, bool desktopOnly = false) {
    for (const bool phone : {false, true}) {
        if (phone && desktopOnly) continue;
        const std::string full = std::string("BM_DrawFrame/") + name + (phone ? "/2436x1125" : "/1440x900");
        benchmark::RegisterBenchmark(full.c_str(), BM_DrawFrame, f, phone)
            ->ArgName("path")
            ->Arg(static_cast<int>(eng::DrawPath::Fastest))
            ->Arg(static_cast<int>(eng::DrawPath::Simd))
            ->Unit(benchmark::kMillisecond);
    }
}

const bool kRegistered = [] {
    registerFrames("tub", &kTub);
    registerFrames("room", &kRoom);
    registerFrames("collection_menu", &kMenu);
    registerFrames("qz_weather", &kWeather);
    // Game three's moments: the costliest to draw (the first) at both sizes, the rest on the
    // desktop.
    static std::vector<FrameSpec> moments;
    for (const bench::VhMoment& m : bench::vhMoments()) moments.push_back({"vh", m.scene, {}, "", 0, &m});
    for (size_t i = 0; i < moments.size(); ++i)
        registerFrames(i == 0 ? std::string("vh_busiest") : std::string("vh_") + bench::vhMoments()[i].name,
                       &moments[i], i != 0);
    return true;
}();

}  // namespace
