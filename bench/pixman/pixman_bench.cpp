// The same full-screen layer and turned picture as BM_DrawLayer and BM_DrawBitmap, composited by
// pixman, for the comparison docs/benchmarks.md gives. Built only where pixman's headers are installed
// (libpixman-1-dev); the program never draws through it. `differing` counts the bytes that come
// out other than the canvas's own.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/render.h"
#include "headless/standin_art.h"

namespace {

using namespace eng;

pixman_image_t* wrap(Bitmap& b) {
    return pixman_image_create_bits(PIXMAN_a8b8g8r8, b.width, b.height, reinterpret_cast<uint32_t*>(b.px.data()),
                                    b.width * 4);
}

// Destination pixels to source texels: the inverse of m.
void setTransform(pixman_image_t* src, const Affine& m) {
    const Affine inv = m.inverse();
    pixman_f_transform f;
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = inv.a, f.m[0][1] = inv.c, f.m[0][2] = inv.tx;
    f.m[1][0] = inv.b, f.m[1][1] = inv.d, f.m[1][2] = inv.ty;
    pixman_transform t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(src, &t);
}

double differing(const Bitmap& a, const Bitmap& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.px.size(); ++i) n += a.px[i] != b.px[i];
    return 100.0 * static_cast<double>(n) / static_cast<double>(a.px.size());
}

void run(benchmark::State& state, const Bitmap& pic, const Affine& m, int w, int h, Rect sr) {
    const bool bilinear = state.range(0) != 0;
    Bitmap src = pic, dst(w, h);
    pixman_image_t* s = wrap(src);
    pixman_image_t* d = wrap(dst);
    setTransform(s, m);
    pixman_image_set_filter(s, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    // Only the pixel box the picture lands on, as the canvas walks it.
    double x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (const Vec2 c : {m.apply({0, 0}), m.apply({sr.w, 0}), m.apply({0, sr.h}), m.apply({sr.w, sr.h})})
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    const int bx = std::max(0, static_cast<int>(std::floor(x0))), by = std::max(0, static_cast<int>(std::floor(y0)));
    const int bw = std::min(w, static_cast<int>(std::ceil(x1))) - bx, bh = std::min(h, static_cast<int>(std::ceil(y1))) - by;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, bx, by, 0, 0, bx, by, bw, bh);
        benchmark::DoNotOptimize(dst.px.data());
    }
    Canvas ours(w, h);
    ours.drawBitmap(pic, sr, m, sr.w, sr.h, Color{}, 1, BlendMode::Normal);
    Bitmap once(w, h);
    pixman_image_t* o = wrap(once);
    pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, o, bx, by, 0, 0, bx, by, bw, bh);
    state.counters["differing_pct"] = differing(ours.target(), once);
    pixman_image_unref(o);
    pixman_image_unref(s);
    pixman_image_unref(d);
}

void BM_PixmanLayer(benchmark::State& state) {
    StandInArt art;
    art.setSize("layer.jpg", 1440, 726);
    art.setSize("layer.png", 1440, 726);
    const auto pic = art.decode(state.range(1) ? "layer.jpg" : "layer.png");
    const double s = 900.0 / 726;
    run(state, *pic, Affine::translate(720 - 720 * s, 0) * Affine::scale(s, s), 1440, 900, {0, 0, 1440, 726});
}
BENCHMARK(BM_PixmanLayer)->ArgsProduct({{0, 1}, {1, 0}})->ArgNames({"bilinear", "opaque"})->Unit(benchmark::kMillisecond);

void BM_PixmanTurned(benchmark::State& state) {
    StandInArt art;
    art.setSize("disc.png", 128, 128);
    const auto pic = art.decode("disc.png");
    run(state, *pic, Affine::translate(256, 256) * Affine::rotate(30) * Affine::translate(-64, -64), 512, 512,
        {0, 0, 128, 128});
}
BENCHMARK(BM_PixmanTurned)->Arg(0)->Arg(1)->ArgNames({"bilinear"});

}  // namespace
