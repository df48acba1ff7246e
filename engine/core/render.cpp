#include "core/render.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/assets.h"

namespace eng {

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are packed as little-endian words");

// Pixels are handled as 32-bit words: R in the low byte, A in the high byte. Two channels at a
// time are multiplied in 16-bit lanes (R and B, G and A).
constexpr uint32_t kLanes = 0x00FF00FFu;

inline uint32_t ld(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void st(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// p * k / 256, k in 0..256.
inline uint32_t scale4(uint32_t p, uint32_t k) {
    const uint32_t rb = (((p & kLanes) * k) >> 8) & kLanes;
    const uint32_t ag = (((p >> 8) & kLanes) * k) & ~kLanes;
    return rb | ag;
}

// p0 + (p1 - p0) * w / 256, w in 0..256.
inline uint32_t lerp4(uint32_t p0, uint32_t p1, uint32_t w) {
    const uint32_t iw = 256 - w;
    const uint32_t rb = ((((p0 & kLanes) * iw) + ((p1 & kLanes) * w)) >> 8) & kLanes;
    const uint32_t ag = ((((p0 >> 8) & kLanes) * iw) + (((p1 >> 8) & kLanes) * w)) & ~kLanes;
    return rb | ag;
}

// Premultiplied source over destination. Colour channels never exceed alpha, so no lane overflows.
inline uint32_t over(uint32_t s, uint32_t d) { return s + scale4(d, 256 - (s >> 24)); }

inline uint32_t addSat(uint32_t s, uint32_t d) {
    uint32_t rb = (s & kLanes) + (d & kLanes);
    uint32_t ag = ((s >> 8) & kLanes) + ((d >> 8) & kLanes);
    rb = (rb | (((rb >> 8) & 0x00010001u) * 0xFFu)) & kLanes;
    ag = (ag | (((ag >> 8) & 0x00010001u) * 0xFFu)) & kLanes;
    return rb | (ag << 8);
}

template <bool kAdd>
inline void blendPx(uint8_t* d, uint32_t s) {
    if (s == 0) return;
    if constexpr (kAdd) {
        st(d, addSat(s, ld(d)));
    } else {
        st(d, (s >> 24) == 255 ? s : over(s, ld(d)));
    }
}

inline double clamp01(double v) { return v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN -> 0

// Premultiplied colour word for c drawn at alpha.
uint32_t premul(Color c, double alpha) {
    const double a = clamp01(c.a) * clamp01(alpha);
    const auto ch = [a](double v) { return static_cast<uint32_t>(std::lround(clamp01(v) * a * 255.0)); };
    return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16 | static_cast<uint32_t>(std::lround(a * 255.0)) << 24;
}

// Multiplies sampled pixels by tint colour and alpha (both folded into 0..256 factors).
struct Tint {
    bool white;
    uint32_t ka, kr, kg, kb;
    Tint(Color c, double alpha) {
        const auto k = [](double v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 256.0)); };
        ka = k(alpha);
        kr = k(clamp01(c.r) * alpha);
        kg = k(clamp01(c.g) * alpha);
        kb = k(clamp01(c.b) * alpha);
        white = kr == ka && kg == ka && kb == ka;
    }
    uint32_t apply(uint32_t p) const {
        if (white) return ka == 256 ? p : scale4(p, ka);
        const uint32_t r = ((p & 0xFFu) * kr) >> 8, g = (((p >> 8) & 0xFFu) * kg) >> 8;
        const uint32_t b = (((p >> 16) & 0xFFu) * kb) >> 8, a = ((p >> 24) * ka) >> 8;
        return r | g << 8 | b << 16 | a << 24;
    }
};

struct IRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

IRect unite(const IRect& a, const IRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Pixel box covering points, clipped to w x h.
IRect pixelBox(const Vec2* pts, size_t n, int w, int h) {
    if (n == 0) return {};
    double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, pts[i].x), y0 = std::min(y0, pts[i].y);
        x1 = std::max(x1, pts[i].x), y1 = std::max(y1, pts[i].y);
    }
    if (!(x0 < w && y0 < h && x1 > 0 && y1 > 0)) return {};  // also rejects NaN
    return {static_cast<int>(std::floor(std::max(x0, 0.0))), static_cast<int>(std::floor(std::max(y0, 0.0))),
            static_cast<int>(std::ceil(std::min(x1, static_cast<double>(w)))),
            static_cast<int>(std::ceil(std::min(y1, static_cast<double>(h))))};
}

// floor and ceil for values already clamped to int range; cheaper than the library calls
// on plain x86-64, and they run several times per row.
inline int ifloor(double x) {
    const int i = static_cast<int>(x);
    return i - (x < i);
}
inline int iceil(double x) {
    const int i = static_cast<int>(x);
    return i + (x > i);
}

// Narrows [lo, hi) to the integers i with f0 + df * i in [a, b).
// inv is 1 / df, which callers hoist out of their row loops.
void narrow(double f0, double df, double inv, double a, double b, int& lo, int& hi) {
    if (std::fabs(df) < 1e-12) {
        if (!(f0 >= a && f0 < b)) hi = lo;
        return;
    }
    const double ta = (a - f0) * inv, tb = (b - f0) * inv;
    const double limLo = lo - 1.0, limHi = hi + 1.0;
    int first, last;  // inclusive
    if (df > 0) {
        first = iceil(std::clamp(ta, limLo, limHi));
        last = iceil(std::clamp(tb, limLo, limHi)) - 1;
    } else {
        first = ifloor(std::clamp(tb, limLo, limHi)) + 1;
        last = ifloor(std::clamp(ta, limLo, limHi));
    }
    lo = std::max(lo, first);
    hi = std::min(hi, last + 1);
    if (hi < lo) hi = lo;
}

void narrow(double f0, double df, double a, double b, int& lo, int& hi) { narrow(f0, df, 1.0 / df, a, b, lo, hi); }

inline int64_t toFixed(double v) { return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5); }

bool validBitmap(const Bitmap& b) {
    return b.width > 0 && b.height > 0 && b.px.size() >= static_cast<size_t>(b.width) * b.height * 4;
}

// ---------------------------------------------------------------------------------------------
// Bitmap spans

struct SampleBox {
    int x0, y0, x1, y1;  // inclusive texel limits (the source rect)
};

// Integers i in [lo, hi) with a <= f0 + df * i < b, exactly: a floating estimate, then
// corrected by testing the ends (the set is an interval).
void narrowFixed(int64_t f0, int64_t df, double inv, int64_t a, int64_t b, int& lo, int& hi) {
    const auto inside = [&](int64_t i) {
        const int64_t f = f0 + df * i;
        return f >= a && f < b;
    };
    if (df == 0) {
        if (!inside(0)) hi = lo;
        return;
    }
    int first = lo, end = hi;
    narrow(static_cast<double>(f0), static_cast<double>(df), inv, static_cast<double>(a), static_cast<double>(b),
           first, end);
    if (first >= end) {
        // Possibly empty only by rounding: look at the estimate's neighbourhood.
        first = std::clamp(first, lo, hi), end = first;
        if (first < hi && inside(first)) end = first + 1;
        else if (first > lo && inside(first - 1)) end = first--;
        else {
            hi = lo;
            return;
        }
    }
    while (first < end && !inside(first)) ++first;
    while (first > lo && inside(first - 1)) --first;
    while (end > first && !inside(end - 1)) --end;
    while (end < hi && inside(end)) ++end;
    lo = first;
    hi = std::max(first, end);
}

// One bilinear sample with its texel indices clamped to the source rect, so nothing outside
// the rect (a neighbouring sheet frame) ever leaks in.
inline uint32_t sampleClamped(const uint8_t* base, size_t stride, const SampleBox& sb, int64_t u, int64_t v) {
    const uint32_t fx = static_cast<uint32_t>(u >> 8) & 0xFFu, fy = static_cast<uint32_t>(v >> 8) & 0xFFu;
    const int xi = static_cast<int>(u >> 16), yi = static_cast<int>(v >> 16);
    const int xa = std::clamp(xi, sb.x0, sb.x1), xb = std::clamp(xi + 1, sb.x0, sb.x1);
    const int ya = std::clamp(yi, sb.y0, sb.y1), yb = std::clamp(yi + 1, sb.y0, sb.y1);
    const uint8_t* ra = base + ya * stride;
    const uint8_t* rb = base + yb * stride;
    const uint32_t left = lerp4(ld(ra + xa * 4), ld(rb + xa * 4), fy);
    const uint32_t right = lerp4(ld(ra + xb * 4), ld(rb + xb * 4), fy);
    return lerp4(left, right, fx);
}

#if defined(__SSE2__)
// The bilinear sample at u, v as four 16-bit lanes (in the low half); p points at the top-left
// texel of the 2x2 block.
inline __m128i bilinear16(const uint8_t* p, size_t stride, int64_t u, int64_t v) {
    const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi16(256);
    const __m128i t16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i b16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)), zero);
    const __m128i wy = _mm_set1_epi16(static_cast<short>((v >> 8) & 0xFF));
    const __m128i col =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t16, _mm_sub_epi16(k256, wy)), _mm_mullo_epi16(b16, wy)), 8);
    const __m128i wx = _mm_set1_epi16(static_cast<short>((u >> 8) & 0xFF));
    // Left texel times (256 - fx) in the low half, right texel times fx in the high half.
    return _mm_mullo_epi16(col, _mm_unpacklo_epi64(_mm_sub_epi16(k256, wx), wx));
}

// Tint and blend of 16-bit lane samples s (one pixel per 64-bit half) onto dst pixels d16.
template <bool kAdd, bool kTint>
inline __m128i blend16(__m128i s, __m128i d16, __m128i tv) {
    const __m128i k256 = _mm_set1_epi16(256);
    if constexpr (kTint) s = _mm_srli_epi16(_mm_mullo_epi16(s, tv), 8);
    if constexpr (kAdd) {
        return _mm_add_epi16(s, d16);  // packing saturates
    } else {
        const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_add_epi16(s, _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(k256, sa)), 8));
    }
}

// Interior samples: both texel columns and rows lie inside the rect, so the two texels of a
// row are one 8-byte load. Two pixels at a time in 16-bit lanes.
template <bool kAdd, bool kTint>
void sampleInterior(uint8_t* dst, int n, const uint8_t* base, size_t stride, int64_t u, int64_t v, int64_t du,
                    int64_t dv, const Tint& tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i tv = _mm_setr_epi16(static_cast<short>(tint.kr), static_cast<short>(tint.kg),
                                      static_cast<short>(tint.kb), static_cast<short>(tint.ka),
                                      static_cast<short>(tint.kr), static_cast<short>(tint.kg),
                                      static_cast<short>(tint.kb), static_cast<short>(tint.ka));
    const auto at = [&](int64_t uu, int64_t vv) {
        return base + (vv >> 16) * static_cast<int64_t>(stride) + (uu >> 16) * 4;
    };
    int i = 0;
    for (; i + 1 < n; i += 2, u += 2 * du, v += 2 * dv, dst += 8) {
        const __m128i h0 = bilinear16(at(u, v), stride, u, v);
        const __m128i h1 = bilinear16(at(u + du, v + dv), stride, u + du, v + dv);
        const __m128i s = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(h0, h1), _mm_unpackhi_epi64(h0, h1)), 8);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(s, zero)) == 0xFFFF) continue;
        const __m128i d16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)), zero);
        const __m128i out = blend16<kAdd, kTint>(s, d16, tv);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(out, out));
    }
    if (i < n) {
        const __m128i h = bilinear16(at(u, v), stride, u, v);
        const __m128i s = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
        const __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(ld(dst))), zero);
        const __m128i out = blend16<kAdd, kTint>(s, d16, tv);
        st(dst, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out))));
    }
}
#else
template <bool kAdd, bool kTint>
void sampleInterior(uint8_t* dst, int n, const uint8_t* base, size_t stride, int64_t u, int64_t v, int64_t du,
                    int64_t dv, const Tint& tint) {
    for (int i = 0; i < n; ++i, u += du, v += dv, dst += 4) {
        const uint8_t* p = base + (v >> 16) * static_cast<int64_t>(stride) + (u >> 16) * 4;
        const uint32_t fx = static_cast<uint32_t>(u >> 8) & 0xFFu, fy = static_cast<uint32_t>(v >> 8) & 0xFFu;
        const uint32_t left = lerp4(ld(p), ld(p + stride), fy), right = lerp4(ld(p + 4), ld(p + stride + 4), fy);
        const uint32_t s = lerp4(left, right, fx);
        blendPx<kAdd>(dst, kTint ? tint.apply(s) : s);
    }
}
#endif

// Bilinear samples along a row; u, v in 16.16 texel space with texel centres at whole numbers.
template <bool kAdd, bool kTint>
void sampleRow(uint8_t* dst, int n, const Bitmap& src, const SampleBox& sb, int64_t u, int64_t v, int64_t du,
               int64_t dv, const Tint& tint) {
    const double invU = du != 0 ? 1.0 / static_cast<double>(du) : 0, invV = dv != 0 ? 1.0 / static_cast<double>(dv) : 0;
    const uint8_t* base = src.px.data();
    const size_t stride = static_cast<size_t>(src.width) * 4;
    // The run where no index needs clamping.
    int lo = 0, hi = n;
    narrowFixed(u, du, invU, int64_t{sb.x0} << 16, int64_t{sb.x1} << 16, lo, hi);
    narrowFixed(v, dv, invV, int64_t{sb.y0} << 16, int64_t{sb.y1} << 16, lo, hi);
    const auto edge = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const uint32_t s = sampleClamped(base, stride, sb, u + du * i, v + dv * i);
            blendPx<kAdd>(dst + i * 4, kTint ? tint.apply(s) : s);
        }
    };
    if (lo >= hi) return edge(0, n);
    edge(0, lo);
    sampleInterior<kAdd, kTint>(dst + lo * 4, hi - lo, base, stride, u + du * lo, v + dv * lo, du, dv, tint);
    edge(hi, n);
}

template <bool kAdd>
void copyRow(uint8_t* dst, const uint8_t* src, int n, const Tint& tint) {
    if (!kAdd && tint.white && tint.ka == 256) {
        for (int i = 0; i < n; ++i, dst += 4, src += 4) blendPx<false>(dst, ld(src));
        return;
    }
    for (int i = 0; i < n; ++i, dst += 4, src += 4) blendPx<kAdd>(dst, tint.apply(ld(src)));
}

template <bool kAdd>
void solidRow(uint8_t* dst, int n, uint32_t c) {
    if (c == 0) return;
    if (!kAdd && (c >> 24) == 255) {
        for (int i = 0; i < n; ++i, dst += 4) st(dst, c);
        return;
    }
    for (int i = 0; i < n; ++i, dst += 4) blendPx<kAdd>(dst, c);
}

inline uint32_t coverageK(double cov) { return static_cast<uint32_t>(cov * 256.0 + 0.5); }

// ---------------------------------------------------------------------------------------------
// Shape geometry, in local coordinates

using Poly = std::vector<Vec2>;

double signedArea(const Poly& p) {
    double s = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % n];
        s += a.x * b.y - b.x * a.y;
    }
    return s;
}

// Every piece of a shape is wound the same way so overlapping pieces add up, and holes
// (wound the other way) cancel.
void orient(Poly& p, bool positive) {
    if ((signedArea(p) > 0) != positive) std::reverse(p.begin(), p.end());
}

// Segments for a full circle of radius r canvas pixels: the chord stays within ~0.1 px.
int circleSegments(double rPx) {
    const double n = M_PI * std::sqrt(std::max(rPx, 0.0) * 5.0);
    return std::clamp(static_cast<int>(std::ceil(n)), 8, 720);
}

double matrixScale(const Affine& m) { return std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)); }

Poly ellipsePoly(Vec2 c, double rx, double ry, int n) {
    // Vertices pushed out a little so the polygon's area equals the ellipse's.
    const double step = 2 * M_PI / n, k = std::sqrt(step / std::sin(step));
    rx *= k, ry *= k;
    Poly p;
    p.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        p.push_back({c.x + rx * std::cos(t), c.y + ry * std::sin(t)});
    }
    return p;
}

Poly rectPoly(Rect r) { return {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}; }

Poly roundedRectPoly(Rect r, double radius, double scale) {
    radius = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    if (radius <= 0) return rectPoly(r);
    const int q = std::max(2, circleSegments(radius * scale) / 4);
    Poly p;
    p.reserve(static_cast<size_t>(4 * (q + 1)));
    const Vec2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    for (int c = 0; c < 4; ++c) {
        const double start = -M_PI / 2 + c * M_PI / 2;
        for (int i = 0; i <= q; ++i) {
            const double t = start + (M_PI / 2) * i / q;
            p.push_back({centres[c].x + radius * std::cos(t), centres[c].y + radius * std::sin(t)});
        }
    }
    return p;
}

Rect inflate(Rect r, double d) { return {r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d}; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Canvas

struct Canvas::Impl {
    Bitmap base;
    struct Layer {
        Bitmap bmp;
        IRect dirty;
    };
    std::vector<std::unique_ptr<Layer>> layers;  // a pool; the first `depth` are in use
    int depth = 0;
    IRect baseDirty;
    std::vector<float> acc;  // coverage accumulation, kept all zero between uses
    PixelOrder order = PixelOrder::RGBA;

    // Colours come as R, G, B; the words they become are in the canvas's order.
    Color inOrder(Color c) const { return order == PixelOrder::BGRA ? Color{c.b, c.g, c.r, c.a} : c; }

    Bitmap& surface() { return depth > 0 ? layers[static_cast<size_t>(depth - 1)]->bmp : base; }
    IRect& dirty() { return depth > 0 ? layers[static_cast<size_t>(depth - 1)]->dirty : baseDirty; }
    void touch(const IRect& r) { dirty() = unite(dirty(), r); }

    // Fill polygons given in canvas space; the union of same-wound pieces, with exact area
    // coverage at the edges.
    void fillPolys(const std::vector<Poly>& polys, uint32_t colour, BlendMode blend);
    void fillAxisRect(double x0, double y0, double x1, double y1, uint32_t colour, BlendMode blend);
    void accumulate(float* a, int w, int h, double x0, double y0, double x1, double y1);
    void edge(float* a, int w, int h, Vec2 p, Vec2 q);
    void shape(const Affine& m, std::vector<Poly> local, Color c, double alpha, BlendMode blend);
};

// Signed area coverage of one edge, accumulated per row; a running sum along a row then gives
// each pixel's coverage. x must already lie in [0, w].
void Canvas::Impl::accumulate(float* a, int w, int h, double x0p, double y0p, double x1p, double y1p) {
    if (y0p == y1p) return;
    double dir = 1, ax = x0p, ay = y0p, bx = x1p, by = y1p;
    if (y0p > y1p) dir = -1, ax = x1p, ay = y1p, bx = x0p, by = y0p;
    if (by <= 0 || ay >= h) return;
    const double dxdy = (bx - ax) / (by - ay);
    double x = ax;
    if (ay < 0) x = std::clamp(x - ay * dxdy, 0.0, static_cast<double>(w));
    const int yStart = std::max(0, static_cast<int>(std::floor(ay)));
    const int yEnd = std::min(h, static_cast<int>(std::ceil(by)));
    const size_t stride = static_cast<size_t>(w) + 2;
    for (int y = yStart; y < yEnd; ++y) {
        float* row = a + y * stride;
        const double dy = std::min(static_cast<double>(y + 1), by) - std::max(static_cast<double>(y), ay);
        const double xnext = std::clamp(x + dxdy * dy, 0.0, static_cast<double>(w));
        const double d = dy * dir;
        const double xa = std::min(x, xnext), xb = std::max(x, xnext);
        const double xaf = std::floor(xa), xbc = std::ceil(xb);
        const int xai = static_cast<int>(xaf), xbi = static_cast<int>(xbc);
        if (xbi <= xai + 1) {
            const double xmf = 0.5 * (x + xnext) - xaf;
            row[xai] += static_cast<float>(d - d * xmf);
            row[xai + 1] += static_cast<float>(d * xmf);
        } else {
            const double s = 1.0 / (xb - xa);
            const double x0f = xa - xaf;
            const double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
            const double x1f = xb - xbc + 1;
            const double am = 0.5 * s * x1f * x1f;
            row[xai] += static_cast<float>(d * a0);
            if (xbi == xai + 2) {
                row[xai + 1] += static_cast<float>(d * (1 - a0 - am));
            } else {
                const double a1 = s * (1.5 - x0f);
                row[xai + 1] += static_cast<float>(d * (a1 - a0));
                for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += static_cast<float>(d * s);
                const double a2 = a1 + (xbi - xai - 3) * s;
                row[xbi - 1] += static_cast<float>(d * (1 - a2 - am));
            }
            row[xbi] += static_cast<float>(d * am);
        }
        x = xnext;
    }
}

// Splits an edge where it leaves [0, w] horizontally; the parts outside become vertical runs
// on the border, which is exactly what they contribute to the pixels inside.
void Canvas::Impl::edge(float* a, int w, int h, Vec2 p, Vec2 q) {
    // Split points in order: 0, the crossings of x = 0 and x = w inside the edge, 1.
    double cross[2];
    int nc = 0;
    const double dx = q.x - p.x;
    if (dx != 0) {
        for (double bound : {0.0, static_cast<double>(w)}) {
            const double t = (bound - p.x) / dx;
            if (t > 0 && t < 1) cross[nc++] = t;
        }
    }
    if (nc == 2 && cross[0] > cross[1]) std::swap(cross[0], cross[1]);
    double ts[4] = {0, 1, 1, 1};
    for (int i = 0; i < nc; ++i) ts[1 + i] = cross[i];
    const int n = nc + 2;
    const double W = w;
    for (int i = 0; i + 1 < n; ++i) {
        const double t0 = ts[i], t1 = ts[i + 1];
        const double xa = std::clamp(p.x + dx * t0, 0.0, W), xb = std::clamp(p.x + dx * t1, 0.0, W);
        accumulate(a, w, h, xa, p.y + (q.y - p.y) * t0, xb, p.y + (q.y - p.y) * t1);
    }
}

void Canvas::Impl::fillPolys(const std::vector<Poly>& polys, uint32_t colour, BlendMode blend) {
    if (colour == 0) return;
    Bitmap& s = surface();
    IRect box;
    for (const Poly& p : polys) box = unite(box, pixelBox(p.data(), p.size(), s.width, s.height));
    if (box.empty()) return;
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    const size_t stride = static_cast<size_t>(w) + 2;
    const size_t need = stride * static_cast<size_t>(h);
    if (acc.size() < need) acc.resize(need, 0.0f);
    float* a = acc.data();
    for (const Poly& p : polys) {
        for (size_t i = 0, n = p.size(); i < n; ++i) {
            const Vec2 u = p[i], v = p[(i + 1) % n];
            edge(a, w, h, {u.x - box.x0, u.y - box.y0}, {v.x - box.x0, v.y - box.y0});
        }
    }
    const bool add = blend == BlendMode::Add;
    const bool opaque = (colour >> 24) == 255;
    for (int y = 0; y < h; ++y) {
        float* row = a + y * stride;
        uint8_t* d = s.at(box.x0, box.y0 + y);
        float sum = 0;
        for (int x = 0; x < w; ++x, d += 4) {
            sum += row[x];
            row[x] = 0;
            const float cov = std::fabs(sum);
            if (cov < 1.0f / 512) continue;
            const uint32_t c = cov >= 0.998f ? colour : scale4(colour, coverageK(cov));
            if (add)
                blendPx<true>(d, c);
            else if (opaque && cov >= 0.998f)
                st(d, c);
            else
                blendPx<false>(d, c);
        }
        row[w] = row[w + 1] = 0;
    }
    touch(box);
}

void Canvas::Impl::fillAxisRect(double x0, double y0, double x1, double y1, uint32_t colour, BlendMode blend) {
    if (colour == 0) return;
    Bitmap& s = surface();
    const Vec2 pts[2] = {{x0, y0}, {x1, y1}};
    const IRect box = pixelBox(pts, 2, s.width, s.height);
    if (box.empty()) return;
    const auto cover = [](int i, double lo, double hi) {
        return std::clamp(std::min(i + 1.0, hi) - std::max(static_cast<double>(i), lo), 0.0, 1.0);
    };
    // Whole-pixel columns inside the rectangle.
    const int ix0 = std::max(box.x0, static_cast<int>(std::ceil(x0))), ix1 = std::min(box.x1, static_cast<int>(std::floor(x1)));
    const bool add = blend == BlendMode::Add;
    for (int y = box.y0; y < box.y1; ++y) {
        const double cy = cover(y, y0, y1);
        if (cy <= 0) continue;
        uint8_t* row = s.at(0, y);
        const auto edgePx = [&](int x) {
            const double cov = cy * cover(x, x0, x1);
            if (cov <= 0) return;
            const uint32_t c = scale4(colour, coverageK(cov));
            add ? blendPx<true>(row + x * 4, c) : blendPx<false>(row + x * 4, c);
        };
        if (cy >= 1 && ix0 < ix1) {
            for (int x = box.x0; x < ix0; ++x) edgePx(x);
            add ? solidRow<true>(row + ix0 * 4, ix1 - ix0, colour) : solidRow<false>(row + ix0 * 4, ix1 - ix0, colour);
            for (int x = ix1; x < box.x1; ++x) edgePx(x);
        } else {
            for (int x = box.x0; x < box.x1; ++x) edgePx(x);
        }
    }
    touch(box);
}

void Canvas::Impl::shape(const Affine& m, std::vector<Poly> local, Color c, double alpha, BlendMode blend) {
    const uint32_t colour = premul(inOrder(c), alpha);
    if (colour == 0) return;
    for (Poly& p : local)
        for (Vec2& v : p) v = m.apply(v);
    fillPolys(local, colour, blend);
}

Canvas::Canvas(int w, int h, PixelOrder order) : impl_(std::make_unique<Impl>()) {
    impl_->base = Bitmap(std::max(w, 0), std::max(h, 0));
    impl_->order = order;
}
Canvas::~Canvas() = default;
Bitmap& Canvas::target() { return impl_->base; }
int Canvas::width() const { return impl_->base.width; }
int Canvas::height() const { return impl_->base.height; }
PixelOrder Canvas::order() const { return impl_->order; }

void swapRedBlue(Bitmap& bmp) {
    for (size_t i = 0; i + 3 < bmp.px.size(); i += 4) std::swap(bmp.px[i], bmp.px[i + 2]);
}

void Canvas::clear(Color c) {
    Bitmap& s = impl_->surface();
    const uint32_t v = premul(impl_->inOrder(c), 1);
    uint8_t* p = s.px.data();
    const size_t n = static_cast<size_t>(s.width) * s.height;
    if (v == 0) {
        std::memset(p, 0, n * 4);
    } else {
        for (size_t i = 0; i < n; ++i) st(p + i * 4, v);
    }
    impl_->dirty() = {0, 0, s.width, s.height};
}

void Canvas::drawBitmap(const Bitmap& src, Rect sr, const Affine& m, double w, double h, Color tint, double alpha,
                        BlendMode blend) {
    alpha = clamp01(alpha) * clamp01(tint.a);
    if (alpha <= 0 || !(w > 0) || !(h > 0) || !(sr.w > 0) || !(sr.h > 0) || !validBitmap(src)) return;
    if (!m.invertible()) return;
    const SampleBox sb{std::max(0, static_cast<int>(std::floor(sr.x + 1e-9))),
                       std::max(0, static_cast<int>(std::floor(sr.y + 1e-9))),
                       std::min(src.width, static_cast<int>(std::ceil(sr.x + sr.w - 1e-9))) - 1,
                       std::min(src.height, static_cast<int>(std::ceil(sr.y + sr.h - 1e-9))) - 1};
    if (sb.x1 < sb.x0 || sb.y1 < sb.y0) return;

    Bitmap& s = impl_->surface();
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({0, h}), m.apply({w, h})};
    const IRect box = pixelBox(corners, 4, s.width, s.height);
    if (box.empty()) return;
    const Tint t(impl_->inOrder(tint), alpha);
    const bool add = blend == BlendMode::Add;

    // Unscaled, unrotated, on whole pixels: a straight copy.
    const auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    if (m.b == 0 && m.c == 0 && std::fabs(m.a * w - sr.w) < 1e-6 && std::fabs(m.d * h - sr.h) < 1e-6 && m.a > 0 &&
        m.d > 0 && whole(m.tx) && whole(m.ty) && whole(sr.x) && whole(sr.y) && whole(sr.w) && whole(sr.h)) {
        const int dx = static_cast<int>(std::lround(m.tx)), dy = static_cast<int>(std::lround(m.ty));
        const int ox = static_cast<int>(std::lround(sr.x)) - dx, oy = static_cast<int>(std::lround(sr.y)) - dy;
        // Destination pixels whose source texel lies inside the clamped source rect.
        const int x0 = std::max({0, dx, sb.x0 - ox}), x1 = std::min({s.width, dx + static_cast<int>(std::lround(sr.w)), sb.x1 + 1 - ox});
        const int y0 = std::max({0, dy, sb.y0 - oy}), y1 = std::min({s.height, dy + static_cast<int>(std::lround(sr.h)), sb.y1 + 1 - oy});
        if (x0 >= x1 || y0 >= y1) return;
        for (int y = y0; y < y1; ++y) {
            if (add)
                copyRow<true>(s.at(x0, y), src.at(x0 + ox, y + oy), x1 - x0, t);
            else
                copyRow<false>(s.at(x0, y), src.at(x0 + ox, y + oy), x1 - x0, t);
        }
        impl_->touch({x0, y0, x1, y1});
        return;
    }

    const Affine L = m.inverse();  // canvas -> local box
    const Affine T = Affine::translate(sr.x, sr.y) * Affine::scale(sr.w / w, sr.h / h) * L;  // canvas -> texels
    constexpr double kFix = 65536.0;
    const int64_t du = toFixed(T.a * kFix), dv = toFixed(T.b * kFix);
    const double invA = 1.0 / L.a, invB = 1.0 / L.b;
    IRect drawn;
    for (int y = box.y0; y < box.y1; ++y) {
        const double py = y + 0.5, px = box.x0 + 0.5;
        int lo = 0, hi = box.x1 - box.x0;
        narrow(L.a * px + L.c * py + L.tx, L.a, invA, 0, w, lo, hi);
        narrow(L.b * px + L.d * py + L.ty, L.b, invB, 0, h, lo, hi);
        if (lo >= hi) continue;
        const double sx = box.x0 + lo + 0.5;
        // Texel centres sit at half-integers; shift so bilinear weights come out of the fraction.
        const int64_t u = toFixed((T.a * sx + T.c * py + T.tx - 0.5) * kFix);
        const int64_t v = toFixed((T.b * sx + T.d * py + T.ty - 0.5) * kFix);
        uint8_t* d = s.at(box.x0 + lo, y);
        const bool tinted = !(t.white && t.ka == 256);
        if (add)
            (tinted ? sampleRow<true, true> : sampleRow<true, false>)(d, hi - lo, src, sb, u, v, du, dv, t);
        else
            (tinted ? sampleRow<false, true> : sampleRow<false, false>)(d, hi - lo, src, sb, u, v, du, dv, t);
        drawn = unite(drawn, {box.x0 + lo, y, box.x0 + hi, y + 1});
    }
    impl_->touch(drawn);
}

void Canvas::fillRect(const Affine& m, Rect r, Color c, double alpha, BlendMode blend) {
    if (!(r.w > 0) || !(r.h > 0)) return;
    if (m.b == 0 && m.c == 0) {
        const double xa = m.a * r.x + m.tx, xb = m.a * (r.x + r.w) + m.tx;
        const double ya = m.d * r.y + m.ty, yb = m.d * (r.y + r.h) + m.ty;
        impl_->fillAxisRect(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb), premul(impl_->inOrder(c), alpha),
                            blend);
        return;
    }
    impl_->shape(m, {rectPoly(r)}, c, alpha, blend);
}

void Canvas::fillRoundedRect(const Affine& m, Rect r, double radius, Color c, double alpha, BlendMode blend) {
    if (!(r.w > 0) || !(r.h > 0)) return;
    if (radius <= 0) return fillRect(m, r, c, alpha, blend);
    impl_->shape(m, {roundedRectPoly(r, radius, matrixScale(m))}, c, alpha, blend);
}

void Canvas::fillEllipse(const Affine& m, Vec2 centre, double rx, double ry, Color c, double alpha, BlendMode blend) {
    if (!(rx > 0) || !(ry > 0)) return;
    impl_->shape(m, {ellipsePoly(centre, rx, ry, circleSegments(std::max(rx, ry) * matrixScale(m)))}, c, alpha,
                 blend);
}

void Canvas::strokeRect(const Affine& m, Rect r, double width, Color c, double alpha, BlendMode blend) {
    if (!(width > 0) || r.w < 0 || r.h < 0) return;
    const double hw = width / 2;
    std::vector<Poly> ps{rectPoly(inflate(r, hw))};
    orient(ps[0], true);
    if (r.w > width && r.h > width) {
        ps.push_back(rectPoly(inflate(r, -hw)));
        orient(ps[1], false);
    }
    impl_->shape(m, std::move(ps), c, alpha, blend);
}

void Canvas::strokeRoundedRect(const Affine& m, Rect r, double radius, double width, Color c, double alpha,
                               BlendMode blend) {
    if (!(width > 0) || r.w < 0 || r.h < 0) return;
    const double hw = width / 2, sc = matrixScale(m);
    radius = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    std::vector<Poly> ps{roundedRectPoly(inflate(r, hw), radius > 0 ? radius + hw : 0, sc)};
    orient(ps[0], true);
    if (r.w > width && r.h > width) {
        ps.push_back(roundedRectPoly(inflate(r, -hw), std::max(0.0, radius - hw), sc));
        orient(ps[1], false);
    }
    impl_->shape(m, std::move(ps), c, alpha, blend);
}

void Canvas::strokeEllipse(const Affine& m, Vec2 centre, double rx, double ry, double width, Color c, double alpha,
                           BlendMode blend) {
    if (!(width > 0) || rx < 0 || ry < 0) return;
    const double hw = width / 2;
    const int n = circleSegments((std::max(rx, ry) + hw) * matrixScale(m));
    std::vector<Poly> ps{ellipsePoly(centre, rx + hw, ry + hw, n)};
    orient(ps[0], true);
    if (rx > hw && ry > hw) {
        ps.push_back(ellipsePoly(centre, rx - hw, ry - hw, n));
        orient(ps[1], false);
    }
    impl_->shape(m, std::move(ps), c, alpha, blend);
}

// Each segment is a quad; every point gets a disc, which makes round joins and caps.
void Canvas::strokePolyline(const Affine& m, const std::vector<Vec2>& pts, double width, Color c, double alpha,
                            BlendMode blend) {
    if (!(width > 0) || pts.empty()) return;
    const double hw = width / 2;
    const int n = circleSegments(hw * matrixScale(m));
    std::vector<Poly> ps;
    ps.reserve(pts.size() * 2);
    for (size_t i = 0; i < pts.size(); ++i) {
        ps.push_back(ellipsePoly(pts[i], hw, hw, n));
        orient(ps.back(), true);
        if (i + 1 == pts.size()) break;
        const Vec2 a = pts[i], b = pts[i + 1];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        if (!(len > 0)) continue;
        const double nx = -(b.y - a.y) / len * hw, ny = (b.x - a.x) / len * hw;
        ps.push_back({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
        orient(ps.back(), true);
    }
    impl_->shape(m, std::move(ps), c, alpha, blend);
}

void Canvas::pushLayer() {
    Impl& im = *impl_;
    if (static_cast<size_t>(im.depth) == im.layers.size()) im.layers.push_back(std::make_unique<Impl::Layer>());
    Impl::Layer& l = *im.layers[static_cast<size_t>(im.depth)];
    if (l.bmp.width != im.base.width || l.bmp.height != im.base.height) {
        l.bmp = Bitmap(im.base.width, im.base.height);
    }
    l.dirty = {};  // layers are handed back cleared
    ++im.depth;
}

void Canvas::popLayer(const Mask& mask, const Affine& maskToCanvas) {
    Impl& im = *impl_;
    if (im.depth == 0) return;
    Impl::Layer& l = *im.layers[static_cast<size_t>(im.depth - 1)];
    --im.depth;
    const IRect r = l.dirty;
    if (r.empty()) return;
    Bitmap& below = im.surface();

    // The mask rule of Mask::coverage, stepped along rows: the picture is stretched over the
    // mask box (origin at its centre), nearest texel, luminance; outside the box nothing shows.
    const Bitmap* pic = mask.picture && validBitmap(*mask.picture) ? mask.picture.get() : nullptr;
    const double mw = mask.width > 0 ? mask.width : (mask.picture ? mask.picture->width : 0);
    const double mh = mask.height > 0 ? mask.height : (mask.picture ? mask.picture->height : 0);
    const bool visible = mw > 0 && mh > 0 && maskToCanvas.invertible();
    if (visible) {
        const double pw = pic ? pic->width : 1, ph = pic ? pic->height : 1;
        // canvas -> picture texels
        const Affine T = Affine::scale(pw / mw, ph / mh) * Affine::translate(mw / 2, mh / 2) * maskToCanvas.inverse();
        IRect drawn;
        for (int y = r.y0; y < r.y1; ++y) {
            const double py = y + 0.5, px = r.x0 + 0.5;
            int lo = 0, hi = r.x1 - r.x0;
            narrow(T.a * px + T.c * py + T.tx, T.a, 0, pw, lo, hi);
            narrow(T.b * px + T.d * py + T.ty, T.b, 0, ph, lo, hi);
            if (lo >= hi) continue;
            const uint8_t* sp = l.bmp.at(r.x0 + lo, y);
            uint8_t* dp = below.at(r.x0 + lo, y);
            if (!pic) {
                for (int i = lo; i < hi; ++i, sp += 4, dp += 4) blendPx<false>(dp, ld(sp));
            } else {
                double u = T.a * (r.x0 + lo + 0.5) + T.c * py + T.tx;
                double v = T.b * (r.x0 + lo + 0.5) + T.d * py + T.ty;
                for (int i = lo; i < hi; ++i, sp += 4, dp += 4, u += T.a, v += T.b) {
                    const uint32_t s = ld(sp);
                    if (s == 0) continue;
                    const int tx = std::clamp(static_cast<int>(u), 0, pic->width - 1);
                    const int ty = std::clamp(static_cast<int>(v), 0, pic->height - 1);
                    const uint8_t* mp = pic->at(tx, ty);
                    const uint32_t k = (static_cast<uint32_t>(mp[0] + mp[1] + mp[2]) * 256 + 382) / 765;
                    blendPx<false>(dp, k >= 256 ? s : scale4(s, k));
                }
            }
            drawn = unite(drawn, {r.x0 + lo, y, r.x0 + hi, y + 1});
        }
        im.touch(drawn);
    }
    for (int y = r.y0; y < r.y1; ++y) std::memset(l.bmp.at(r.x0, y), 0, static_cast<size_t>(r.x1 - r.x0) * 4);
}

// ---------------------------------------------------------------------------------------------
// Display list

namespace {

struct Renderer {
    Canvas& canvas;
    Assets& assets;

    void drawPicture(const Bitmap& pic, Rect src, const Affine& m, Rect box, const DisplayObject& o, double a) {
        canvas.drawBitmap(pic, src, m * Affine::translate(box.x, box.y), box.w, box.h, o.fill, a, o.blendMode);
    }

    void drawSheetFrame(const ImageSheet& sheet, int frame, const Affine& m, const DisplayObject& o, double a) {
        const Rect box = o.localBounds();
        const Rect f = sheet.frame(frame);
        const auto pic = sheet.path().empty() ? nullptr : assets.image(sheet.path());
        if (pic && f.w > 0 && f.h > 0) return drawPicture(*pic, f, m, box, o, a);
        const int pw = f.w > 0 ? static_cast<int>(std::lround(f.w)) : static_cast<int>(Assets::kPlaceholderSize);
        const int ph = f.h > 0 ? static_cast<int>(std::lround(f.h)) : static_cast<int>(Assets::kPlaceholderSize);
        drawPlaceholder(Assets::placeholderLabel(sheet.path()) + " #" + std::to_string(frame), pw, ph, m, box, o, a);
    }

    // The grey box at the picture's own size; its label at the size it has on the canvas.
    void drawPlaceholder(const std::string& label, int pw, int ph, const Affine& m, Rect box, const DisplayObject& o,
                         double a) {
        const auto ghost = assets.placeholder(pw, ph);
        drawPicture(*ghost, {0, 0, static_cast<double>(ghost->width), static_cast<double>(ghost->height)}, m, box, o,
                    a);
        assets.drawPlaceholderLabel(canvas, label, m, box, a);
    }

    void self(const DisplayObject& o, const Affine& m, double a) {
        switch (o.kind()) {
            case Kind::Group:
                break;
            case Kind::Image: {
                const auto& img = static_cast<const Image&>(o);
                if (img.sheet()) return drawSheetFrame(*img.sheet(), img.sheetFrame(), m, o, a);
                const Rect box = o.localBounds();
                if (const auto pic = assets.image(img.path())) {
                    drawPicture(*pic, {0, 0, static_cast<double>(pic->width), static_cast<double>(pic->height)}, m,
                                box, o, a);
                    break;
                }
                const auto side = [](double v) {
                    return v > 0 ? static_cast<int>(std::lround(v)) : static_cast<int>(Assets::kPlaceholderSize);
                };
                drawPlaceholder(Assets::placeholderLabel(img.path()), side(box.w), side(box.h), m, box, o, a);
                break;
            }
            case Kind::Sprite: {
                const auto& sp = static_cast<const Sprite&>(o);
                drawSheetFrame(sp.currentSheet(), sp.sheetFrame(), m, o, a);
                break;
            }
            case Kind::Rect: {
                const Rect box = o.localBounds();
                canvas.fillRect(m, box, o.fill, a, o.blendMode);
                if (o.strokeWidth > 0) canvas.strokeRect(m, box, o.strokeWidth, o.strokeColor, a, o.blendMode);
                break;
            }
            case Kind::RoundedRect: {
                const Rect box = o.localBounds();
                const double r = static_cast<const RoundedRect&>(o).radius;
                canvas.fillRoundedRect(m, box, r, o.fill, a, o.blendMode);
                if (o.strokeWidth > 0)
                    canvas.strokeRoundedRect(m, box, r, o.strokeWidth, o.strokeColor, a, o.blendMode);
                break;
            }
            case Kind::Circle: {
                const Rect box = o.localBounds();
                const double r = static_cast<const Circle&>(o).radius;
                const Vec2 c{box.x + box.w / 2, box.y + box.h / 2};
                canvas.fillEllipse(m, c, r, r, o.fill, a, o.blendMode);
                if (o.strokeWidth > 0) canvas.strokeEllipse(m, c, r, r, o.strokeWidth, o.strokeColor, a, o.blendMode);
                break;
            }
            case Kind::Line: {
                const auto& line = static_cast<const Line&>(o);
                canvas.strokePolyline(m, line.points, o.strokeWidth, o.strokeColor, a, o.blendMode);
                break;
            }
            case Kind::Text: {
                const auto& text = static_cast<const Text&>(o);
                if (text.text().empty()) break;
                // Rendered at the on-screen scale so the glyphs map about 1:1 to canvas pixels.
                const double scale = std::sqrt(std::fabs(m.det()));
                if (!(scale > 1e-4)) break;
                const auto bmp = assets.text(text.text(), text.style(), scale);
                if (!bmp || bmp->width <= 0 || bmp->height <= 0) break;
                drawPicture(*bmp, {0, 0, static_cast<double>(bmp->width), static_cast<double>(bmp->height)}, m,
                            o.localBounds(), o, a);
                break;
            }
            case Kind::Custom:
                o.drawCustom(canvas, m, a);
                break;
        }
    }

    void node(const DisplayObject& o, const Affine& parent, double parentAlpha) {
        if (!o.isVisible) return;
        const double a = parentAlpha * clamp01(o.alpha);
        if (!(a > 0)) return;
        const Affine m = parent * o.localMatrix();
        const Mask* mask = o.mask().get();
        if (mask) canvas.pushLayer();
        self(o, m, a);
        if (o.kind() == Kind::Group || o.kind() == Kind::Custom) {
            if (const auto* g = dynamic_cast<const Group*>(&o))
                for (const auto& c : g->children()) node(*c, m, a);
        }
        if (mask) {
            canvas.popLayer(*mask, m * Affine::translate(o.maskX, o.maskY) * Affine::rotate(o.maskRotation) *
                                       Affine::scale(o.maskScaleX, o.maskScaleY));
        }
    }
};

}  // namespace

void renderDisplayList(Canvas& canvas, const DisplayObject& root, Assets& assets) {
    Renderer r{canvas, assets};
    r.node(root, Affine{}, 1.0);
}

}  // namespace eng
