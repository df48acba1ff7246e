// Frames of the program, one engine frame apart. The pictures are stand-in art at the sizes the
// scenes state (opaque ".jpg" backgrounds, translucent ".png" overlays), so each frame blends
// what the real one would.
// BM_DrawFrame: the whole stage with the HUD drawn afresh each frame, back to back, at the
// desktop's 1440 x 900 and the phone's 2436 x 1125, through each drawing path.
// BM_PacedFrame: drawn as the window draws it (the redraw check, then only what changed, copied
// to a window-sized buffer as the window's surface), paced at 60 frames a second so caches cool
// between frames as in the window, at 1440 x 900, 2436 x 1125 and 3840 x 2160, with pictures
// decoded ahead as the window does (frame_decodes: those a frame still decoded itself). Its
// floor is writing the changed pixels once, measured in the same frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/vh_moments.h"
#include "core/display.h"
#include "core/engine.h"
#include "core/redraw.h"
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

// Stand-in art for every picture the frame (or the moment, as it goes) shows, and the moment's
// length in frames (1 for a frame that is not a moment, or one that never ends).
int surveyArt(const eng::DeviceProfile& device, const FrameSpec& f, eng::StandInArt& art) {
    int frames = 1;
    Program survey(device, nullptr, f);
    art.survey(survey.engine->stage());
    for (int i = 0; survey.moment && i < 1200 && !survey.moment->over(); ++i) {
        survey.engine->step();
        if (i % 10 == 0) art.survey(survey.engine->stage());
        if (survey.moment->over()) frames = i + 1;
    }
    return frames;
}

void BM_DrawFrame(benchmark::State& state, const FrameSpec* f, bool phone) {
    const eng::DeviceProfile device = phone ? eng::DeviceProfile::phone() : eng::DeviceProfile::desktop();
    auto art = std::make_shared<eng::StandInArt>();
    // A moment is timed whole, frame by frame from its start, as many times as the run takes:
    // its frames are the batch.
    const int batch = surveyArt(device, *f, *art);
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
    // A frame of the engine between draws, untimed, so what moves on screen moves. A moment
    // begun again has its first frame drawn untimed too, as the frames before it would have.
    while (state.KeepRunningBatch(batch)) {
        for (int i = 0; i < batch; ++i) {
            state.PauseTiming();
            if (i == 0 && batch > 1) {
                p.moment->start();
                frame();
            }
            p.engine->step();
            state.ResumeTiming();
            frame();
        }
    }
    if (batch > 1) state.counters["frames"] = batch;
}

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(q * static_cast<double>(v.size()))) - (q > 0))];
}

// Stand-in art that counts the decodes made on the thread that draws (a frame waits for each).
struct CountedArt : eng::ImageDecoder {
    std::shared_ptr<eng::StandInArt> art = std::make_shared<eng::StandInArt>();
    const std::thread::id drawing = std::this_thread::get_id();
    std::atomic<int> onDrawingThread{0};
    std::shared_ptr<eng::Bitmap> decode(const std::string& file) override {
        if (std::this_thread::get_id() == drawing) ++onDrawingThread;
        return art->decode(file);
    }
};

void BM_PacedFrame(benchmark::State& state, const FrameSpec* f, eng::DeviceProfile device) {
    auto art = std::make_shared<CountedArt>();
    const int length = surveyArt(device, *f, *art->art);
    // A moment is played whole; a frame that is not one (or never ends) for two seconds.
    const int frames = length > 1 ? length : 2 * eng::Engine::kFps;
    Program p(device, art, *f);
    if (p.moment && !p.moment->failure().empty()) return state.SkipWithError(p.moment->failure().c_str());
    const int w = device.pixelWidth, h = device.pixelHeight;
    eng::Canvas canvas(w, h);
    std::vector<uint8_t> window(static_cast<size_t>(w) * h * 4), floorBuf(window.size());
    eng::RedrawCheck check;
    eng::FrameDrawer drawer;
    const std::vector<eng::PixelRect> none;
    // One turn of the window's loop after the engine's step: the pictures queued for decoding
    // ahead, what it draws, and its copy out.
    const auto turn = [&]() -> const std::vector<eng::PixelRect>& {
        p.engine->assets().prefetch(p.engine->stage());
        if (!check.needsDraw(p.engine->stage(), p.engine->assets())) return none;
        const auto& rects = drawer.draw(canvas, p.engine->stage(), p.engine->assets(), {0, 0, 0, 1});
        canvas.copyRects(window.data(), static_cast<size_t>(w) * 4, rects);
        benchmark::DoNotOptimize(window.data());
        return rects;
    };
    std::vector<double> times, floors;
    double changed = 0;
    int frameDecodes = 0;
    const auto period = std::chrono::microseconds(16667);
    for (auto _ : state) {
        if (p.moment) p.moment->start();
        turn();  // the frame before, as the window drew it
        // A player reaches a moment seconds after entering its scene, by when the scene's
        // pictures are decoded ahead; the runner enters it and plays up to the moment at once.
        p.engine->assets().finishPrefetch();
        auto due = Clock::now() + period;
        for (int i = 0; i < frames; ++i) {
            std::this_thread::sleep_until(due);
            due += period;
            p.engine->step();
            const int decodesBefore = art->onDrawingThread;
            const auto t0 = Clock::now();
            const auto& rects = turn();
            times.push_back(msSince(t0));
            frameDecodes += art->onDrawingThread - decodesBefore;
            int64_t area = 0;
            const auto t1 = Clock::now();
            for (const eng::PixelRect& r : rects) {
                area += r.area();
                for (int y = r.y0; y < r.y1; ++y)
                    std::memset(floorBuf.data() + (static_cast<size_t>(y) * w + r.x0) * 4, i & 0xFF,
                                static_cast<size_t>(r.x1 - r.x0) * 4);
            }
            benchmark::DoNotOptimize(floorBuf.data());
            floors.push_back(msSince(t1));
            changed += 100.0 * static_cast<double>(area) / (static_cast<double>(w) * h);
        }
        double sum = 0;
        for (double t : times) sum += t;
        state.SetIterationTime(sum / static_cast<double>(times.size()) / 1000);
    }
    state.counters["p50_ms"] = percentile(times, 0.5);
    state.counters["p99_ms"] = percentile(times, 0.99);
    state.counters["max_ms"] = percentile(times, 1);
    state.counters["changed_pct"] = changed / static_cast<double>(times.size());
    state.counters["write_floor_ms"] = percentile(floors, 0.5);
    state.counters["frames"] = static_cast<double>(times.size());
    state.counters["frame_decodes"] = frameDecodes;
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

void registerPaced(const std::string& name, const FrameSpec* f) {
    for (const eng::DeviceProfile& d :
         {eng::DeviceProfile::desktop(3840, 2160), eng::DeviceProfile::desktop(), eng::DeviceProfile::phone()}) {
        const std::string full =
            "BM_PacedFrame/" + name + "/" + std::to_string(d.pixelWidth) + "x" + std::to_string(d.pixelHeight);
        benchmark::RegisterBenchmark(full.c_str(), BM_PacedFrame, f, d)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    }
}

const bool kRegistered = [] {
    registerFrames("tub", &kTub);
    registerFrames("room", &kRoom);
    registerFrames("collection_menu", &kMenu);
    registerFrames("qz_weather", &kWeather);
    registerPaced("tub", &kTub);
    registerPaced("room", &kRoom);
    registerPaced("collection_menu", &kMenu);
    registerPaced("qz_weather", &kWeather);
    // Game three's moments: the costliest to draw (the first) at both sizes, the rest on the
    // desktop.
    static std::vector<FrameSpec> moments;
    for (const bench::VhMoment& m : bench::vhMoments()) moments.push_back({"vh", m.scene, {}, "", 0, &m});
    for (size_t i = 0; i < moments.size(); ++i) {
        registerFrames(i == 0 ? std::string("vh_busiest") : std::string("vh_") + bench::vhMoments()[i].name,
                       &moments[i], i != 0);
        registerPaced(std::string("vh_") + bench::vhMoments()[i].name, &moments[i]);
    }
    return true;
}();

}  // namespace
