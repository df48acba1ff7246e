// Software rendering of a busy 1440x900 frame: 300 textured objects (128x128 pictures, turned,
// scaled, some translucent or additive) and 20 text labels, drawn through the display list.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/assets.h"
#include "core/engine.h"
#include "core/render.h"
#include "headless/standin_art.h"

namespace {

using namespace eng;

// Serves a few generated 128x128 pictures: soft-edged discs and opaque tiles.
struct GeneratedPictures : ImageDecoder {
    std::shared_ptr<Bitmap> decode(const std::string& file) override {
        const bool disc = file.find("disc") != std::string::npos;
        const int hue = static_cast<int>(file.back());
        auto b = std::make_shared<Bitmap>(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const double d = std::hypot(x - 63.5, y - 63.5);
                const double a = disc ? std::clamp((64 - d) / 8, 0.0, 1.0) : 1.0;
                uint8_t* p = b->at(x, y);
                p[0] = static_cast<uint8_t>(((x * 2 + hue * 40) & 255) * a);
                p[1] = static_cast<uint8_t>(((y * 2 + hue * 70) & 255) * a);
                p[2] = static_cast<uint8_t>(((x + y + hue * 90) & 255) * a);
                p[3] = static_cast<uint8_t>(255 * a);
            }
        return b;
    }
};

void buildScene(Engine& engine) {
    const char* pictures[] = {"bench/disc1", "bench/disc2", "bench/tile3", "bench/tile4"};
    for (int i = 0; i < 300; ++i) {
        Image* img = newImage(engine.stage(), pictures[i % 4], 40 + (i * 97) % 1360, 30 + (i * 53) % 840);
        img->rotation = (i * 37) % 360;
        img->xScale = 0.6 + (i % 5) * 0.2;
        img->yScale = 0.6 + (i % 7) * 0.15;
        if (i % 3 == 0) img->alpha = 0.6;
        if (i % 11 == 0) img->blendMode = BlendMode::Add;
        if (i % 13 == 0) img->fill = {1, 0.8, 0.6, 1};
    }
    TextStyle style;
    style.size = 24;
    for (int i = 0; i < 20; ++i)
        newText(engine.stage(), "Label number " + std::to_string(i), 200 + (i % 4) * 300, 60 + i * 40, style);
}

void BM_RenderFrame(benchmark::State& state) {
    EngineConfig cfg;
    cfg.images = std::make_shared<GeneratedPictures>();
    Engine engine(std::move(cfg));
    buildScene(engine);
    Canvas canvas(1440, 900);
    renderDisplayList(canvas, engine.stage(), engine.assets());  // fill the caches
    for (auto _ : state) {
        canvas.clear({0.1, 0.1, 0.15, 1});
        renderDisplayList(canvas, engine.stage(), engine.assets());
        benchmark::DoNotOptimize(canvas.target().px.data());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// The fill rate of the two bitmap paths, per 128x128 picture drawn, by each set of loops.
void BM_DrawBitmap(benchmark::State& state) {
    GeneratedPictures gen;
    const auto pic = gen.decode("disc1");
    Canvas canvas(512, 512);
    const auto path = static_cast<DrawPath>(state.range(1));
    if (!Canvas::drawPathAvailable(path)) return state.SkipWithError("not on this CPU");
    canvas.setDrawPath(path);
    const bool turned = state.range(0) != 0;
    const Affine m = turned ? Affine::translate(256, 256) * Affine::rotate(30) * Affine::translate(-64, -64)
                            : Affine::translate(100, 100);
    for (auto _ : state) {
        canvas.drawBitmap(*pic, {0, 0, 128, 128}, m, 128, 128, Color{}, 1, BlendMode::Normal);
        benchmark::DoNotOptimize(canvas.target().px.data());
    }
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_DrawBitmap)
    ->ArgsProduct({{0, 1},
                   {static_cast<int>(DrawPath::Avx2), static_cast<int>(DrawPath::Simd), static_cast<int>(DrawPath::Plain),
                    static_cast<int>(DrawPath::Reference)}})
    ->ArgNames({"turned", "path"});

// A full-screen translucent overlay (fades) and a large turned rounded panel.
void BM_FillShapes(benchmark::State& state) {
    Canvas canvas(1440, 900);
    for (auto _ : state) {
        canvas.fillRect(Affine{}, {0, 0, 1440, 900}, {0, 0, 0, 1}, 0.4, BlendMode::Normal);
        canvas.fillRoundedRect(Affine::translate(720, 450) * Affine::rotate(10), {-300, -200, 600, 400}, 24,
                               {1, 1, 1, 1}, 0.8, BlendMode::Normal);
        benchmark::DoNotOptimize(canvas.target().px.data());
    }
}
BENCHMARK(BM_FillShapes)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

using namespace eng;

// One full-screen layer, as scenes draw their backgrounds: a 1440 x 726 picture at the desktop
// stage's scale (x 1.2397) over a 1440 x 900 canvas. Opaque (a ".jpg") or with clear, soft and
// translucent parts (a ".png"), by each set of loops.
void BM_DrawLayer(benchmark::State& state) {
    const bool opaque = state.range(0) != 0;
    const auto path = static_cast<DrawPath>(state.range(1));
    if (!Canvas::drawPathAvailable(path)) return state.SkipWithError("not on this CPU");
    StandInArt art;
    art.setSize("layer.jpg", 1440, 726);
    art.setSize("layer.png", 1440, 726);
    const auto pic = art.decode(opaque ? "layer.jpg" : "layer.png");
    Canvas canvas(1440, 900);
    canvas.setDrawPath(path);
    const double s = 900.0 / 726;
    const Affine m = Affine::translate(720 - 720 * s, 0) * Affine::scale(s, s);
    for (auto _ : state) {
        canvas.drawBitmap(*pic, {0, 0, 1440, 726}, m, 1440, 726, Color{}, 1, BlendMode::Normal);
        benchmark::DoNotOptimize(canvas.target().px.data());
    }
    state.SetItemsProcessed(state.iterations() * 1440 * 900);
}
BENCHMARK(BM_DrawLayer)
    ->ArgsProduct({{1, 0}, {static_cast<int>(DrawPath::Avx2), static_cast<int>(DrawPath::Simd), static_cast<int>(DrawPath::Plain)}})
    ->ArgNames({"opaque", "path"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
