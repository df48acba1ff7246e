#include "core/render.h"

#include <algorithm>
#include <climits>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#if defined(__linux__)
#include <sched.h>
#endif
#include <utility>


#include "core/assets.h"
#include "core/redraw.h"
#include "core/render_spans.h"

namespace eng {

namespace {

using spans::addSat;
using spans::blendPx;
using spans::clamp01;
using spans::ld;
using spans::lerp4;
using spans::over;
using spans::scale4;
using spans::st;
using spans::Tint;

// Premultiplied colour word for c drawn at alpha.
uint32_t premul(Color c, double alpha) {
    const double a = clamp01(c.a) * clamp01(alpha);
    const auto ch = [a](double v) { return static_cast<uint32_t>(std::lround(clamp01(v) * a * 255.0)); };
    return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16 | static_cast<uint32_t>(std::lround(a * 255.0)) << 24;
}

using IRect = PixelRect;

IRect intersect(const IRect& a, const IRect& b) {
    const IRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.empty() ? IRect{} : r;
}

IRect unite(const IRect& a, const IRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Pixel box covering points, clipped to bounds.
IRect pixelBoxIn(const Vec2* pts, size_t n, const IRect& bounds) {
    if (n == 0) return {};
    double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, pts[i].x), y0 = std::min(y0, pts[i].y);
        x1 = std::max(x1, pts[i].x), y1 = std::max(y1, pts[i].y);
    }
    const double bx0 = bounds.x0, by0 = bounds.y0, bx1 = bounds.x1, by1 = bounds.y1;
    if (!(x0 < bx1 && y0 < by1 && x1 > bx0 && y1 > by0)) return {};  // also rejects NaN
    return {static_cast<int>(std::floor(std::max(x0, bx0))), static_cast<int>(std::floor(std::max(y0, by0))),
            static_cast<int>(std::ceil(std::min(x1, bx1))), static_cast<int>(std::ceil(std::min(y1, by1)))};
}

// Pixel box covering points, clipped to w x h.
IRect pixelBox(const Vec2* pts, size_t n, int w, int h) { return pixelBoxIn(pts, n, {0, 0, w, h}); }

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

// Bilinear samples along a row; u, v in 16.16 texel space with texel centres at whole numbers.
// The run that needs no clamping goes to the level's interior loop.
void sampleRow(spans::Level level, uint8_t* dst, int n, const Bitmap& src, const SampleBox& sb, int64_t u, int64_t v,
               int64_t du, int64_t dv, const Tint& tint, bool add) {
    const double invU = du != 0 ? 1.0 / static_cast<double>(du) : 0, invV = dv != 0 ? 1.0 / static_cast<double>(dv) : 0;
    const uint8_t* base = src.px.data();
    const size_t stride = static_cast<size_t>(src.width) * 4;
    int lo = 0, hi = n;
    narrowFixed(u, du, invU, int64_t{sb.x0} << 16, int64_t{sb.x1} << 16, lo, hi);
    narrowFixed(v, dv, invV, int64_t{sb.y0} << 16, int64_t{sb.y1} << 16, lo, hi);
    const bool tinted = !tint.identity();
    const auto edge = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            uint32_t s = sampleClamped(base, stride, sb, u + du * i, v + dv * i);
            if (tinted) s = tint.apply(s);
            add ? blendPx<true>(dst + i * 4, s) : blendPx<false>(dst + i * 4, s);
        }
    };
    if (lo >= hi) return edge(0, n);
    edge(0, lo);
    spans::sampleInterior(level, dst + lo * 4, hi - lo, base, stride, u + du * lo, v + dv * lo, du, dv, tint, add);
    edge(hi, n);
}

// An unturned draw samples separably, with the same numbers as sampleRow: a vertical pass per
// row over the texels it reads (none when the row needs no blending: the source row serves),
// then a horizontal pass from column tables built once per draw. A clamped texel index becomes a
// pair of equal texels, kept in the buffer's padding at either end.
struct Unturned {
    spans::Level level;
    const Bitmap& src;
    const SampleBox& sb;
    spans::Columns& cols;
    std::vector<uint8_t>& buf;
    int c0 = 0, c1 = 0;  // texel span of the pairs, inclusive
    int64_t builtU = 0;
    int lastYa = -1, lastYb = -1;
    uint32_t lastFy = 0;
    bool built = false;

    void build(int n, int64_t u, int64_t du) {
        cols.n = n;
        cols.idx.resize(static_cast<size_t>(n));
        cols.fx.resize(static_cast<size_t>(n));
        c0 = sb.x1, c1 = sb.x0 - 1;
        for (int i = 0; i < n; ++i) {
            const int64_t uu = u + du * i;
            const int p = std::clamp(static_cast<int>(uu >> 16), sb.x0 - 1, sb.x1);
            cols.idx[static_cast<size_t>(i)] = p;
            cols.fx[static_cast<size_t>(i)] = static_cast<uint16_t>((uu >> 8) & 0xFF);
            c0 = std::min(c0, p), c1 = std::max(c1, p);
        }
        ++c1;
        for (int32_t& p : cols.idx) p -= c0;
        spans::groupColumns(level, cols);
        builtU = u, built = true, lastYa = -1;
    }

    void row(uint8_t* dst, int n, int64_t u, int64_t v, int64_t du, const Tint& tint, bool add) {
        if (!built || cols.n != n || builtU != u) build(n, u, du);
        const int yi = static_cast<int>(v >> 16);
        const int ya = std::clamp(yi, sb.y0, sb.y1), yb = std::clamp(yi + 1, sb.y0, sb.y1);
        const uint32_t fy = static_cast<uint32_t>(v >> 8) & 0xFFu;
        const size_t stride = static_cast<size_t>(src.width) * 4;
        const uint8_t* top = src.px.data() + static_cast<size_t>(ya) * stride;
        const bool one = fy == 0 || ya == yb;
        const bool padded = c0 < sb.x0 || c1 > sb.x1;
        const uint8_t* col;
        if (one && !padded && static_cast<size_t>(ya) * stride + (static_cast<size_t>(c1) + 9) * 4 <= src.px.size()) {
            col = top + static_cast<size_t>(c0) * 4;
        } else {
            const size_t need = (static_cast<size_t>(c1 - c0) + 10) * 4;
            if (buf.size() < need) buf.resize(need);
            if (ya != lastYa || yb != lastYb || fy != lastFy) {
                const int inLo = std::max(c0, sb.x0), inHi = std::min(c1, sb.x1);
                uint8_t* inner = buf.data() + static_cast<size_t>(inLo - c0) * 4;
                const size_t from = static_cast<size_t>(inLo) * 4;
                if (one)
                    std::memcpy(inner, top + from, static_cast<size_t>(inHi - inLo + 1) * 4);
                else
                    spans::verticalPass(level, inner, top + from, src.px.data() + static_cast<size_t>(yb) * stride + from,
                                        inHi - inLo + 1, fy);
                if (c0 < sb.x0) std::memcpy(buf.data(), inner, 4);
                if (c1 > sb.x1) std::memcpy(buf.data() + static_cast<size_t>(c1 - c0) * 4, buf.data() + static_cast<size_t>(inHi - c0) * 4, 4);
                lastYa = ya, lastYb = yb, lastFy = fy;
            }
            col = buf.data();
        }
        spans::horizontalPass(level, dst, col, cols, tint, add);
    }
};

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

namespace {
// Every pixel of r set to the colour word v.
void fillWords(Bitmap& b, const IRect& r, uint32_t v) {
    for (int y = r.y0; y < r.y1; ++y) {
        uint8_t* p = b.at(r.x0, y);
        const int n = r.x1 - r.x0;
        if (v == 0) {
            std::memset(p, 0, static_cast<size_t>(n) * 4);
        } else {
            for (int i = 0; i < n; ++i) st(p + i * 4, v);
        }
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Bands of rows drawn side by side: a large pass over the canvas is split across a few threads,
// each taking whole rows, so the bytes are what one thread writes.

class RowBands {
public:
    RowBands() {
        int n = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
#endif
        bands_ = std::clamp(n, 1, kMaxBands);
    }
    ~RowBands() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    RowBands(const RowBands&) = delete;
    RowBands& operator=(const RowBands&) = delete;

    // fn(y0, y1) over bands of [from, to); the calling thread takes the first band.
    template <class Fn>
    void run(int from, int to, Fn&& fn) {
        const int n = std::min(bands_, (to - from) / kMinRows);
        if (n <= 1) return fn(from, to);
        while (static_cast<int>(workers_.size()) < bands_ - 1) {
            const int band = static_cast<int>(workers_.size()) + 1;
            workers_.emplace_back([this, band] { work(band); });
        }
        const auto cut = [&](int k) { return from + static_cast<int>(int64_t{to - from} * k / n); };
        std::function<void(int)> job = [&](int k) {
            if (k < n) fn(cut(k), cut(k + 1));
        };
        {
            std::lock_guard<std::mutex> lock(mu_);
            job_ = &job, pending_ = bands_ - 1, ++generation_;
        }
        wake_.notify_all();
        fn(cut(0), cut(1));
        std::unique_lock<std::mutex> lock(mu_);
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
    }

private:
    static constexpr int kMinRows = 64;
    // Past four the sampling passes still gain (the 4K menu's draw, with eight, 17 % faster in the
    // window), the copies hardly.
    static constexpr int kMaxBands = 8;

    void work(int band) {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job;
            {
                std::unique_lock<std::mutex> lock(mu_);
                wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
                if (stop_) return;
                seen = generation_, job = job_;
            }
            (*job)(band);
            std::lock_guard<std::mutex> lock(mu_);
            if (--pending_ == 0) done_.notify_one();
        }
    }

    int bands_ = 1;
    std::vector<std::thread> workers_;
    std::mutex mu_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int pending_ = 0;
    uint64_t generation_ = 0;
    bool stop_ = false;
};

// ---------------------------------------------------------------------------------------------
// Canvas

struct Canvas::Impl {
    RowBands bands;
    Bitmap base;
    struct Layer {
        Bitmap bmp;
        IRect dirty;
    };
    std::vector<std::unique_ptr<Layer>> layers;  // a pool; the first `depth` are in use
    int depth = 0;
    IRect baseDirty;
    // Drawing changes only these pixels (all of the canvas but while a frame is redrawn in part);
    // what lands inside is what a whole draw puts there.
    IRect clip;
    bool partial() const { return clip != IRect{0, 0, base.width, base.height}; }
    std::vector<float> acc;  // coverage accumulation, kept all zero between uses
    PixelOrder order = PixelOrder::RGBA;

    // Colours come as R, G, B; the words they become are in the canvas's order.
    Color inOrder(Color c) const { return order == PixelOrder::BGRA ? Color{c.b, c.g, c.r, c.a} : c; }
    spans::Level level = spans::bestLevel();
    bool reference = false;     // the general path alone: no shortcuts, skipped pictures or caches
    spans::Columns cols;        // scratch of unturned draws
    std::vector<uint8_t> colBuf;
    bool clearPending = false;  // clear() of the base, held back until something needs its pixels
    uint32_t clearColour = 0;

    // Whether every texel of sb is opaque, noted per picture so each is looked at once.
    struct OpaqueNote {
        std::weak_ptr<const Bitmap> pic;
        SampleBox sb;
        bool opaque;
    };
    std::unordered_map<const Bitmap*, OpaqueNote> opaqueNotes;
    bool opaque(const std::shared_ptr<const Bitmap>& pic, const SampleBox& sb) {
        auto it = opaqueNotes.find(pic.get());
        if (it != opaqueNotes.end() && it->second.pic.lock() == pic && it->second.sb.x0 == sb.x0 &&
            it->second.sb.y0 == sb.y0 && it->second.sb.x1 == sb.x1 && it->second.sb.y1 == sb.y1)
            return it->second.opaque;
        bool all = true;
        for (int y = sb.y0; y <= sb.y1 && all; ++y) {
            const uint8_t* p = pic->at(sb.x0, y);
            for (int x = sb.x0; x <= sb.x1; ++x, p += 4) all = all && p[3] == 255;
        }
        if (opaqueNotes.size() > 256) std::erase_if(opaqueNotes, [](const auto& kv) { return kv.second.pic.expired(); });
        opaqueNotes[pic.get()] = {pic, sb, all};
        return all;
    }

    // Each mask picture's coverage factor per texel, as the mask rule computes it, made once.
    struct LuminanceNote {
        std::weak_ptr<const Bitmap> pic;
        std::vector<uint16_t> k;
    };
    std::unordered_map<const Bitmap*, LuminanceNote> luminanceNotes;
    const std::vector<uint16_t>& luminance(const std::shared_ptr<const Bitmap>& pic) {
        auto it = luminanceNotes.find(pic.get());
        if (it != luminanceNotes.end() && it->second.pic.lock() == pic) return it->second.k;
        if (luminanceNotes.size() > 64)
            std::erase_if(luminanceNotes, [](const auto& kv) { return kv.second.pic.expired(); });
        LuminanceNote& n = luminanceNotes[pic.get()];
        n.pic = pic;
        n.k.resize(static_cast<size_t>(pic->width) * static_cast<size_t>(pic->height));
        for (size_t i = 0; i < n.k.size(); ++i) {
            const uint8_t* mp = pic->px.data() + i * 4;
            n.k[i] = static_cast<uint16_t>((static_cast<uint32_t>(mp[0] + mp[1] + mp[2]) * 256 + 382) / 765);
        }
        return n.k;
    }

    // An unturned mask's factors, worked out once while the mask and where it lands across
    // stay the same but for whole pixels (a shake): each column's texel column, and per texel
    // row the runs of columns it hides, shows whole or shows in part (their factors kept). The
    // columns are those of the canvas less the whole pixels, reaching kMargin past its sides.
    struct MaskRun {
        enum Kind : uint8_t { Hides, Shows, Part };
        int x0, x1;
        Kind kind;
        size_t at;  // Part: where its factors start in the row's k
    };
    struct MaskCover {
        static constexpr int kMargin = 32;
        std::weak_ptr<const Bitmap> pic;
        double ta = 0, ttx = 0;
        int width = 0;
        bool used = true;
        int idle = 0;  // drawn frames gone by without it
        int origin = 0;  // the column of cols[0]
        std::vector<int> cols;
        // Whether the canvas's columns, less the whole pixels I, lie inside cols.
        bool reaches(int I) const { return -I >= origin && width - I <= origin + static_cast<int>(cols.size()); }
        struct Row {
            bool built = false;
            std::vector<MaskRun> runs;
            std::vector<uint16_t> k;
        };
        std::vector<Row> rows;  // per texel row
        size_t kept = 0;        // factors held over all rows
        // Soft masks keep a factor per column and texel row: past a bound they are worked out afresh.
        void trim() {
            if (kept <= (size_t{1} << 22)) return;
            for (Row& r : rows) r = Row{};
            kept = 0;
        }
        void build(int ty, const Bitmap& p, const std::vector<uint16_t>& lum) {
            Row& row = rows[static_cast<size_t>(ty)];
            const uint16_t* lumRow = lum.data() + static_cast<size_t>(ty) * static_cast<size_t>(p.width);
            for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
                const int x = i + origin;
                const uint16_t f = lumRow[cols[static_cast<size_t>(i)]];
                const MaskRun::Kind kind = f == 0 ? MaskRun::Hides : f >= 256 ? MaskRun::Shows : MaskRun::Part;
                if (row.runs.empty() || row.runs.back().kind != kind) row.runs.push_back({x, x, kind, row.k.size()});
                row.runs.back().x1 = x + 1;
                if (kind == MaskRun::Part) row.k.push_back(f);
            }
            row.built = true;
        }
    };
    std::vector<MaskCover> maskCovers;
    static constexpr size_t kMaxMaskCovers = 8;
    struct CoverKey {
        const Bitmap* pic;
        double ta, ttx;
        int width;
        bool operator==(const CoverKey&) const = default;
    };
    std::vector<CoverKey> coversSeenLast, coversSeenNow;
    std::vector<uint16_t> wholeK;  // factors of a run that shows whole
    // The cover of a mask that lands where it did the frame before, but for whole pixels; null
    // for one that moves, or one seen for the first time.
    MaskCover* maskCover(const std::shared_ptr<const Bitmap>& pic, const Affine& T, int width, int I) {
        for (MaskCover& c : maskCovers)
            if (c.ta == T.a && c.ttx == T.tx && c.width == width && c.reaches(I) && c.pic.lock() == pic) return c.used = true, &c;
        const CoverKey key{pic.get(), T.a, T.tx, width};
        coversSeenNow.push_back(key);
        if (std::find(coversSeenLast.begin(), coversSeenLast.end(), key) == coversSeenLast.end()) return nullptr;
        if (maskCovers.size() >= kMaxMaskCovers)
            maskCovers.erase(std::max_element(maskCovers.begin(), maskCovers.end(),
                                              [](const MaskCover& a, const MaskCover& b) { return a.idle < b.idle; }));
        MaskCover& c = maskCovers.emplace_back();
        c.pic = pic, c.ta = T.a, c.ttx = T.tx, c.width = width, c.origin = -I - MaskCover::kMargin;
        c.cols.resize(static_cast<size_t>(width + 2 * MaskCover::kMargin));
        for (int i = 0; i < static_cast<int>(c.cols.size()); ++i)
            c.cols[static_cast<size_t>(i)] = maskColumn(T, i + c.origin, pic->width);
        c.rows.resize(static_cast<size_t>(pic->height));
        return &c;
    }
    // The texel column of column x (less the whole pixels) under an unturned mask.
    static int maskColumn(const Affine& T, int x, int pw) {
        return std::clamp(static_cast<int>(T.a * (x + 0.5) + T.c * 0.5 + T.tx), 0, pw - 1);
    }

    // Drawn frames a mask's cover is kept without use (half a second: one that flickers keeps it).
    static constexpr int kIdleFrames = 30;
    void endFrame() {
        for (MaskCover& c : maskCovers) c.idle = c.used ? 0 : c.pic.expired() ? kIdleFrames + 1 : c.idle + 1;
        std::erase_if(maskCovers, [](const MaskCover& c) { return c.idle > kIdleFrames; });
        for (MaskCover& c : maskCovers) c.used = false;
        coversSeenLast.swap(coversSeenNow);
        coversSeenNow.clear();
    }

    void settleClear() {
        if (!clearPending) return;
        clearPending = false;
        fillWords(base, clip, clearColour);
    }

    Bitmap& surface() {
        if (depth > 0) return layers[static_cast<size_t>(depth - 1)]->bmp;
        settleClear();
        return base;
    }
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
    // The running sums start at the box's left whatever the clip, so every pixel kept gets the
    // coverage a whole draw gives it.
    const int cx0 = std::clamp(clip.x0 - box.x0, 0, w), cx1 = std::clamp(clip.x1 - box.x0, cx0, w);
    for (int y = 0; y < h; ++y) {
        float* row = a + y * stride;
        if (box.y0 + y < clip.y0 || box.y0 + y >= clip.y1) {
            std::fill(row, row + w + 2, 0.0f);
            continue;
        }
        uint8_t* d = s.at(box.x0 + cx0, box.y0 + y);
        float sum = 0;
        for (int x = 0; x < cx0; ++x) sum += row[x], row[x] = 0;
        for (int x = cx0; x < cx1; ++x, d += 4) {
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
        std::fill(row + cx1, row + w + 2, 0.0f);
    }
    touch(intersect(box, clip));
}

void Canvas::Impl::fillAxisRect(double x0, double y0, double x1, double y1, uint32_t colour, BlendMode blend) {
    if (colour == 0) return;
    Bitmap& s = surface();
    const Vec2 pts[2] = {{x0, y0}, {x1, y1}};
    const IRect box = intersect(pixelBox(pts, 2, s.width, s.height), clip);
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
    impl_->clip = {0, 0, impl_->base.width, impl_->base.height};
    impl_->order = order;
}
Canvas::~Canvas() = default;

bool Canvas::drawPathAvailable(DrawPath p) {
    switch (p) {
        case DrawPath::Avx2: return spans::available(spans::Level::Avx2);
        case DrawPath::Simd: return spans::available(spans::Level::Simd);
        default: return true;
    }
}

void Canvas::setDrawPath(DrawPath p) {
    Impl& im = *impl_;
    im.settleClear();
    im.reference = p == DrawPath::Reference;
    switch (p) {
        case DrawPath::Avx2: im.level = spans::Level::Avx2; break;
        case DrawPath::Simd: im.level = spans::Level::Simd; break;
        case DrawPath::Plain:
        case DrawPath::Reference: im.level = spans::Level::Plain; break;
        case DrawPath::Fastest: im.level = spans::bestLevel(); break;
    }
    if (!spans::available(im.level)) im.level = spans::bestLevel();
}
Bitmap& Canvas::target() {
    impl_->settleClear();
    return impl_->base;
}
int Canvas::width() const { return impl_->base.width; }
int Canvas::height() const { return impl_->base.height; }
PixelOrder Canvas::order() const { return impl_->order; }

void Canvas::copyRects(uint8_t* dst, size_t pitch, const std::vector<PixelRect>& rects) {
    Impl& im = *impl_;
    im.settleClear();
    const Bitmap& b = im.base;
    for (const PixelRect& r0 : rects) {
        const IRect r = intersect(r0, {0, 0, b.width, b.height});
        im.bands.run(r.y0, r.y1, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                std::memcpy(dst + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.x0) * 4, b.at(r.x0, y),
                            static_cast<size_t>(r.x1 - r.x0) * 4);
        });
    }
}

void swapRedBlue(Bitmap& bmp) {
    for (size_t i = 0; i + 3 < bmp.px.size(); i += 4) std::swap(bmp.px[i], bmp.px[i + 2]);
}

void Canvas::clear(Color c) {
    Impl& im = *impl_;
    const uint32_t v = premul(im.inOrder(c), 1);
    if (im.depth == 0 && !im.reference) {
        // Held back: a frame's opaque pictures may cover most of it.
        im.clearPending = true;
        im.clearColour = v;
        im.baseDirty = {0, 0, im.base.width, im.base.height};
        return;
    }
    Bitmap& s = im.surface();
    fillWords(s, im.clip, v);
    im.dirty() = im.clip;
}

namespace {

// Where a picture draw lands on a w x h surface: nothing, a straight copy of texels (unscaled,
// unturned, on whole pixels, inside the picture), or rows of samples.
// Rows are worked out from the whole pixels of the translation apart from its fraction, and
// from where each row starts unclipped: a picture moved by whole pixels, or cut off by the
// surface's edge or a clip, gets the very samples it had.
struct Placement {
    enum Kind { None, Copy, Rows } kind = None;
    SampleBox sb{};
    // Copy: destination rect and texel offset.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, ox = 0, oy = 0;
    // Rows: the pixel box and the maps (from the canvas less the whole pixels I, J) to the
    // local box (L) and to texels (T); the unclipped box's columns start at ax0.
    IRect box;
    Affine L, T;
    int I = 0, J = 0, ax0 = 0, ax1 = 0;
    double w = 0, h = 0, invA = 0, invB = 0;

    static constexpr double kFix = 65536.0;

    Placement(const Bitmap& src, Rect sr, const Affine& m, double bw, double bh, int sw, int sh, bool shortcuts) {
        if (!(bw > 0) || !(bh > 0) || !(sr.w > 0) || !(sr.h > 0) || !validBitmap(src) || !m.invertible()) return;
        sb = {std::max(0, static_cast<int>(std::floor(sr.x + 1e-9))), std::max(0, static_cast<int>(std::floor(sr.y + 1e-9))),
              std::min(src.width, static_cast<int>(std::ceil(sr.x + sr.w - 1e-9))) - 1,
              std::min(src.height, static_cast<int>(std::ceil(sr.y + sr.h - 1e-9))) - 1};
        if (sb.x1 < sb.x0 || sb.y1 < sb.y0) return;
        if (!std::isfinite(m.tx) || !std::isfinite(m.ty) || std::fabs(m.tx) > 1e9 || std::fabs(m.ty) > 1e9) return;
        Affine m0 = m;
        I = static_cast<int>(std::floor(m.tx)), J = static_cast<int>(std::floor(m.ty));
        m0.tx -= I, m0.ty -= J;  // exact
        const Vec2 corners[4] = {m0.apply({0, 0}), m0.apply({bw, 0}), m0.apply({0, bh}), m0.apply({bw, bh})};
        const IRect unclipped = pixelBoxIn(corners, 4, {-(1 << 28), -(1 << 28), 1 << 28, 1 << 28});
        if (unclipped.empty()) return;
        ax0 = unclipped.x0 + I, ax1 = unclipped.x1 + I;
        box = intersect({ax0, unclipped.y0 + J, ax1, unclipped.y1 + J}, {0, 0, sw, sh});
        if (box.empty()) return;
        const auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
        if (shortcuts && m.b == 0 && m.c == 0 && std::fabs(m.a * bw - sr.w) < 1e-6 && std::fabs(m.d * bh - sr.h) < 1e-6 &&
            m.a > 0 && m.d > 0 && whole(m.tx) && whole(m.ty) && whole(sr.x) && whole(sr.y) && whole(sr.w) &&
            whole(sr.h) && sr.x > -0.5 && sr.y > -0.5 && sr.x + sr.w < src.width + 0.5 && sr.y + sr.h < src.height + 0.5) {
            const int dx = static_cast<int>(std::lround(m.tx)), dy = static_cast<int>(std::lround(m.ty));
            ox = static_cast<int>(std::lround(sr.x)) - dx, oy = static_cast<int>(std::lround(sr.y)) - dy;
            x0 = std::max(0, dx), x1 = std::min(sw, dx + static_cast<int>(std::lround(sr.w)));
            y0 = std::max(0, dy), y1 = std::min(sh, dy + static_cast<int>(std::lround(sr.h)));
            kind = x0 < x1 && y0 < y1 ? Copy : None;
            return;
        }
        L = m0.inverse();
        T = Affine::translate(sr.x, sr.y) * Affine::scale(sr.w / bw, sr.h / bh) * L;
        w = bw, h = bh, invA = 1.0 / L.a, invB = 1.0 / L.b;
        kind = Rows;
    }

    bool unturned() const { return T.b == 0 && T.c == 0; }

    // The drawn pixels [lo, hi) of row y unclipped, as offsets from ax0.
    void fullSpan(int y, int& lo, int& hi) const {
        const double py = (y - J) + 0.5, px = (ax0 - I) + 0.5;
        lo = 0, hi = ax1 - ax0;
        narrow(L.a * px + L.c * py + L.tx, L.a, invA, 0, w, lo, hi);
        narrow(L.b * px + L.d * py + L.ty, L.b, invB, 0, h, lo, hi);
    }

    // The drawn pixels [lo, hi) of row y, as offsets from box.x0.
    void span(int y, int& lo, int& hi) const {
        fullSpan(y, lo, hi);
        lo = std::max(lo + ax0, box.x0) - box.x0;
        hi = std::max(lo, std::min(hi + ax0, box.x1) - box.x0);
    }

    // 16.16 texel coordinates of drawn pixel box.x0 + lo of row y; texel centres sit at
    // half-integers, shifted so the bilinear weights come out of the fraction. Stepped in
    // fixed point from the row's unclipped start.
    void start(int y, int lo, int64_t& u, int64_t& v) const {
        int first, end;
        fullSpan(y, first, end);
        const double sx = (ax0 - I) + first + 0.5, py = (y - J) + 0.5;
        u = toFixed((T.a * sx + T.c * py + T.tx - 0.5) * kFix);
        v = toFixed((T.b * sx + T.d * py + T.ty - 0.5) * kFix);
        const int64_t k = box.x0 + lo - (ax0 + first);
        u += toFixed(T.a * kFix) * k, v += toFixed(T.b * kFix) * k;
    }

    // The rect of pixels drawn, when the drawn pixels form one; else empty.
    IRect rect() const {
        if (kind == Copy) return {x0, y0, x1, y1};
        if (kind != Rows) return {};
        IRect r;
        for (int y = box.y0; y < box.y1; ++y) {
            int lo, hi;
            span(y, lo, hi);
            if (lo >= hi) {
                if (!r.empty()) break;
                continue;
            }
            if (r.empty()) {
                r = {box.x0 + lo, y, box.x0 + hi, y + 1};
            } else if (r.x0 != box.x0 + lo || r.x1 != box.x0 + hi || r.y1 != y) {
                return {};
            } else {
                r.y1 = y + 1;
            }
        }
        for (int y = r.y1; y < box.y1; ++y) {
            int lo, hi;
            span(y, lo, hi);
            if (lo < hi) return {};
        }
        return r;
    }
};

}  // namespace

void Canvas::drawBitmap(const Bitmap& src, Rect sr, const Affine& m, double w, double h, Color tint, double alpha,
                        BlendMode blend) {
    Impl& im = *impl_;
    alpha = clamp01(alpha) * clamp01(tint.a);
    if (alpha <= 0) return;
    Bitmap& s = im.surface();
    const Placement pl(src, sr, m, w, h, s.width, s.height, !im.reference);
    if (pl.kind == Placement::None) return;
    tint = im.inOrder(tint);
    const Tint t(tint.r, tint.g, tint.b, alpha);
    const bool add = blend == BlendMode::Add;
    const spans::Level level = im.reference ? spans::Level::Plain : im.level;

    if (pl.kind == Placement::Copy) {
        const IRect c = intersect({pl.x0, pl.y0, pl.x1, pl.y1}, im.clip);
        for (int y = c.y0; y < c.y1; ++y)
            spans::blendRow(level, s.at(c.x0, y), src.at(c.x0 + pl.ox, y + pl.oy), c.x1 - c.x0, t, add);
        im.touch(c);
        return;
    }

    const int64_t du = toFixed(pl.T.a * Placement::kFix), dv = toFixed(pl.T.b * Placement::kFix);
    const bool separable = !im.reference && pl.unturned();
    const IRect& clip = im.clip;
    const auto rows = [&](int y0, int y1, Unturned& unturned, IRect& drawn) {
        for (int y = y0; y < y1; ++y) {
            int lo, hi;
            pl.span(y, lo, hi);
            if (lo >= hi) continue;
            int64_t u, v;
            pl.start(y, lo, u, v);
            // Clipped on the left: stepped on in fixed point from the row's start, as a whole draw.
            const int from = std::max(lo, clip.x0 - pl.box.x0);
            hi = std::min(hi, clip.x1 - pl.box.x0);
            if (from >= hi) continue;
            u += du * (from - lo), v += dv * (from - lo), lo = from;
            uint8_t* d = s.at(pl.box.x0 + lo, y);
            if (separable)
                unturned.row(d, hi - lo, u, v, du, t, add);
            else
                sampleRow(level, d, hi - lo, src, pl.sb, u, v, du, dv, t, add);
            drawn = unite(drawn, {pl.box.x0 + lo, y, pl.box.x0 + hi, y + 1});
        }
    };
    const int ya = std::max(pl.box.y0, clip.y0), yb = std::min(pl.box.y1, clip.y1);
    IRect drawn;
    if (!im.reference && int64_t{yb - ya} * (pl.box.x1 - pl.box.x0) * 8 >= int64_t{s.width} * s.height) {
        // A large draw in bands, each with scratch of its own.
        std::mutex mu;
        im.bands.run(ya, yb, [&](int y0, int y1) {
            spans::Columns bandCols;
            std::vector<uint8_t> bandBuf;
            Unturned unturned{level, src, pl.sb, bandCols, bandBuf};
            IRect band;
            rows(y0, y1, unturned, band);
            std::lock_guard<std::mutex> lock(mu);
            drawn = unite(drawn, band);
        });
    } else {
        Unturned unturned{level, src, pl.sb, im.cols, im.colBuf};
        rows(ya, yb, unturned, drawn);
    }
    im.touch(drawn);
}

void Canvas::fillRect(const Affine& m, Rect r, Color c, double alpha, BlendMode blend) {
    if (!(r.w > 0) || !(r.h > 0)) return;
    if (m.b == 0 && m.c == 0) {
        const double xa = m.a * r.x + m.tx, xb = m.a * (r.x + r.w) + m.tx;
        const double ya = m.d * r.y + m.ty, yb = m.d * (r.y + r.h) + m.ty;
        impl_->fillAxisRect(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb),
                            premul(impl_->inOrder(c), alpha), blend);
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
    const IRect rc = intersect(r, im.clip);
    std::vector<std::pair<int, int>> cleared;  // per row, the columns the composite left clear

    // The mask rule of Mask::coverage: the picture is stretched over the mask box (origin at its
    // centre), nearest texel, luminance; outside the box nothing shows. Every pixel's texel comes
    // from its own position alone, so a layer drawn in part composites as it does whole.
    const Bitmap* pic = mask.picture && validBitmap(*mask.picture) ? mask.picture.get() : nullptr;
    const double mw = mask.width > 0 ? mask.width : (mask.picture ? mask.picture->width : 0);
    const double mh = mask.height > 0 ? mask.height : (mask.picture ? mask.picture->height : 0);
    const bool visible = mw > 0 && mh > 0 && maskToCanvas.invertible() && !rc.empty();
    if (visible) {
        const double pw = pic ? pic->width : 1, ph = pic ? pic->height : 1;
        // canvas less the whole pixels I, J -> picture texels, so a mask moved by whole pixels
        // has the factors it had, on every path alike
        Affine m0 = maskToCanvas;
        const auto whole = [](double v) { return std::fabs(v) < 1e6 ? static_cast<int>(std::floor(v)) : 0; };
        const int I = whole(m0.tx), J = whole(m0.ty);
        m0.tx -= I, m0.ty -= J;
        const Affine T = Affine::scale(pw / mw, ph / mh) * Affine::translate(mw / 2, mh / 2) * m0.inverse();
        const auto texU = [&T, I, J](double x, double py) { return T.a * (x - I) + T.c * (py - J) + T.tx; };
        const auto texV = [&T, I, J](double x, double py) { return T.b * (x - I) + T.d * (py - J) + T.ty; };
        const bool fast = pic && !im.reference && T.b == 0 && T.c == 0;
        Impl::MaskCover* cover = fast ? im.maskCover(mask.picture, T, below.width, I) : nullptr;
        const Tint none(1, 1, 1, 1);
        const std::vector<uint16_t>* lum = fast ? &im.luminance(mask.picture) : nullptr;
        std::vector<int> transientCols;
        if (fast) cleared.assign(static_cast<size_t>(r.y1 - r.y0), {0, 0});
        const auto texRow = [&](double py) { return std::clamp(static_cast<int>(texV(0.5, py)), 0, pic->height - 1); };
        if (fast && !cover) {
            // Every row steps through the same texel columns.
            transientCols.resize(static_cast<size_t>(rc.x1 - rc.x0));
            for (int x = rc.x0; x < rc.x1; ++x)
                transientCols[static_cast<size_t>(x - rc.x0)] = Impl::maskColumn(T, x - I, pic->width);
        } else if (fast) {
            // The rows not worked out yet, worked out side by side before the rows are drawn.
            cover->trim();
            std::vector<int> fresh;
            for (int y = rc.y0; y < rc.y1; ++y)
                if (const int ty = texRow(y + 0.5); !cover->rows[static_cast<size_t>(ty)].built) fresh.push_back(ty);
            std::sort(fresh.begin(), fresh.end());
            fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
            im.bands.run(0, static_cast<int>(fresh.size()), [&](int i0, int i1) {
                for (int i = i0; i < i1; ++i) cover->build(fresh[static_cast<size_t>(i)], *pic, *lum);
            });
            for (int ty : fresh) cover->kept += cover->rows[static_cast<size_t>(ty)].k.size();
            if (im.wholeK.size() < static_cast<size_t>(below.width)) im.wholeK.assign(static_cast<size_t>(below.width), 256);
        }
        std::vector<std::pair<int, int>> composited(static_cast<size_t>(rc.y1 - rc.y0), {0, 0});
        im.bands.run(rc.y0, rc.y1, [&](int y0, int y1) {
            std::vector<uint16_t> maskK;  // a row's factors, kept for the rows after it on the same texel row
            int kTy = -1, kLo = 0, kHi = 0;
            for (int y = y0; y < y1; ++y) {
                const double py = y + 0.5;
                int lo = 0, hi = below.width;
                narrow(texU(0.5, py), T.a, 0, pw, lo, hi);
                narrow(texV(0.5, py), T.b, 0, ph, lo, hi);
                lo = std::max(lo, rc.x0), hi = std::min(hi, rc.x1);
                if (lo >= hi) continue;
                uint8_t* sp = l.bmp.at(lo, y);
                uint8_t* dp = below.at(lo, y);
                if (!pic && !im.reference) {
                    spans::blendRow(im.level, dp, sp, hi - lo, none, false);
                } else if (!pic) {
                    for (int x = lo; x < hi; ++x, sp += 4, dp += 4) blendPx<false>(dp, ld(sp));
                } else if (fast && !cover) {
                    const int ty = texRow(py);
                    if (ty != kTy || lo < kLo || hi > kHi) {
                        maskK.resize(transientCols.size());
                        const uint16_t* lumRow = lum->data() + static_cast<size_t>(ty) * pic->width;
                        for (int x = lo; x < hi; ++x)
                            maskK[static_cast<size_t>(x - rc.x0)] = lumRow[transientCols[static_cast<size_t>(x - rc.x0)]];
                        kTy = ty, kLo = lo, kHi = hi;
                    }
                    spans::maskRow(im.level, dp, sp, maskK.data() + (lo - rc.x0), hi - lo);
                    cleared[static_cast<size_t>(y - r.y0)] = {lo, hi};
                } else if (fast) {
                    const Impl::MaskCover::Row& row = cover->rows[static_cast<size_t>(texRow(py))];
                    for (const Impl::MaskRun& run : row.runs) {
                        const int a = std::max(run.x0 + I, lo), b = std::min(run.x1 + I, hi);
                        if (a >= b) continue;
                        uint8_t* d = below.at(a, y);
                        uint8_t* s = l.bmp.at(a, y);
                        // Every run leaves the layer clear behind it.
                        if (run.kind == Impl::MaskRun::Shows) {
                            spans::maskRow(im.level, d, s, im.wholeK.data(), b - a);
                        } else if (run.kind == Impl::MaskRun::Part) {
                            spans::maskRow(im.level, d, s, row.k.data() + run.at + (a - I - run.x0), b - a);
                        } else {
                            std::memset(s, 0, static_cast<size_t>(b - a) * 4);
                        }
                    }
                    cleared[static_cast<size_t>(y - r.y0)] = {lo, hi};
                } else {
                    for (int x = lo; x < hi; ++x, sp += 4, dp += 4) {
                        const uint32_t s = ld(sp);
                        if (s == 0) continue;
                        const double px = x + 0.5;
                        const int tx = std::clamp(static_cast<int>(texU(px, py)), 0, pic->width - 1);
                        const int ty = std::clamp(static_cast<int>(texV(px, py)), 0, pic->height - 1);
                        const uint8_t* mp = pic->at(tx, ty);
                        const uint32_t k = (static_cast<uint32_t>(mp[0] + mp[1] + mp[2]) * 256 + 382) / 765;
                        blendPx<false>(dp, k >= 256 ? s : scale4(s, k));
                    }
                }
                composited[static_cast<size_t>(y - rc.y0)] = {lo, hi};
            }
        });
        IRect drawn;
        for (int y = rc.y0; y < rc.y1; ++y) {
            const auto [lo, hi] = composited[static_cast<size_t>(y - rc.y0)];
            if (lo < hi) drawn = unite(drawn, {lo, y, hi, y + 1});
        }
        im.touch(drawn);
    }
    im.bands.run(r.y0, r.y1, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const auto [lo, hi] = cleared.empty() ? std::pair{0, 0} : cleared[static_cast<size_t>(y - r.y0)];
            if (lo >= hi) {
                std::memset(l.bmp.at(r.x0, y), 0, static_cast<size_t>(r.x1 - r.x0) * 4);
                continue;
            }
            std::memset(l.bmp.at(r.x0, y), 0, static_cast<size_t>(lo - r.x0) * 4);
            std::memset(l.bmp.at(hi, y), 0, static_cast<size_t>(r.x1 - hi) * 4);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Display list

// The display list is drawn in two passes: the first resolves every object to its picture or
// shape and where it lands, the second draws. Between them, whatever an opaque picture (or an
// opaque rectangle) drawn later covers whole is left out, and so is the canvas clear under it.
struct RenderPass {
    Canvas& canvas;
    Assets& assets;

    struct Cmd {
        enum Type : uint8_t { Picture, Label, Shape, Custom, Push, Pop } type;
        const DisplayObject* o;
        Affine m;  // Pop: mask to canvas
        double a = 1;
        std::shared_ptr<const Bitmap> pic;
        Rect src, box;
        std::string text;  // Label: a placeholder's
        size_t end = 0;  // Push: index of its Pop
        bool skip = false;
    };
    std::vector<Cmd> cmds;

    // ---- First pass ------------------------------------------------------------------------

    void picture(std::shared_ptr<const Bitmap> pic, Rect src, const Affine& m, Rect box, const DisplayObject& o,
                 double a) {
        cmds.push_back({Cmd::Picture, &o, m, a, std::move(pic), src, box});
    }

    void sheetFrame(const ImageSheet& sheet, int frame, const Affine& m, const DisplayObject& o, double a) {
        const Rect box = o.localBounds();
        const Rect f = sheet.frame(frame);
        auto pic = sheet.path().empty() ? nullptr : assets.image(sheet.path());
        if (pic && f.w > 0 && f.h > 0) return picture(std::move(pic), f, m, box, o, a);
        const int pw = f.w > 0 ? static_cast<int>(std::lround(f.w)) : static_cast<int>(Assets::kPlaceholderSize);
        const int ph = f.h > 0 ? static_cast<int>(std::lround(f.h)) : static_cast<int>(Assets::kPlaceholderSize);
        placeholder(Assets::placeholderLabel(sheet.path()) + " #" + std::to_string(frame), pw, ph, m, box, o, a);
    }

    // The grey box at the picture's own size; its label at the size it has on the canvas.
    void placeholder(std::string text, int pw, int ph, const Affine& m, Rect box, const DisplayObject& o, double a) {
        auto ghost = assets.placeholder(pw, ph);
        const Rect all{0, 0, static_cast<double>(ghost->width), static_cast<double>(ghost->height)};
        picture(std::move(ghost), all, m, box, o, a);
        Cmd label{Cmd::Label, &o, m, a};
        label.box = box;
        label.text = std::move(text);
        cmds.push_back(std::move(label));
    }

    void self(const DisplayObject& o, const Affine& m, double a) {
        switch (o.kind()) {
            case Kind::Group:
                break;
            case Kind::Image: {
                const auto& img = static_cast<const Image&>(o);
                if (img.sheet()) return sheetFrame(*img.sheet(), img.sheetFrame(), m, o, a);
                const Rect box = o.localBounds();
                if (auto pic = assets.image(img.path())) {
                    const Rect all{0, 0, static_cast<double>(pic->width), static_cast<double>(pic->height)};
                    picture(std::move(pic), all, m, box, o, a);
                    break;
                }
                const auto side = [](double v) {
                    return v > 0 ? static_cast<int>(std::lround(v)) : static_cast<int>(Assets::kPlaceholderSize);
                };
                placeholder(Assets::placeholderLabel(img.path()), side(box.w), side(box.h), m, box, o, a);
                break;
            }
            case Kind::Sprite: {
                const auto& sp = static_cast<const Sprite&>(o);
                sheetFrame(sp.currentSheet(), sp.sheetFrame(), m, o, a);
                break;
            }
            case Kind::Text: {
                const auto& text = static_cast<const Text&>(o);
                if (text.text().empty()) break;
                // Rendered at the on-screen scale so the glyphs map about 1:1 to canvas pixels.
                const double scale = std::sqrt(std::fabs(m.det()));
                if (!(scale > 1e-4)) break;
                auto bmp = assets.text(text.text(), text.style(), scale);
                if (!bmp || bmp->width <= 0 || bmp->height <= 0) break;
                const Rect all{0, 0, static_cast<double>(bmp->width), static_cast<double>(bmp->height)};
                picture(std::move(bmp), all, m, o.localBounds(), o, a);
                break;
            }
            case Kind::Custom:
                cmds.push_back({Cmd::Custom, &o, m, a});
                break;
            default:
                cmds.push_back({Cmd::Shape, &o, m, a});
                break;
        }
    }

    void collect(const DisplayObject& o, const Affine& parent, double parentAlpha) {
        if (!o.isVisible) return;
        const double a = parentAlpha * clamp01(o.alpha);
        if (!(a > 0)) return;
        const Affine m = parent * o.localMatrix();
        const Mask* mask = o.mask().get();
        const size_t push = cmds.size();
        if (mask) cmds.push_back({Cmd::Push, &o, m, a});
        self(o, m, a);
        if (o.kind() == Kind::Group || o.kind() == Kind::Custom) {
            if (const auto* g = dynamic_cast<const Group*>(&o))
                for (const auto& c : g->children()) collect(*c, m, a);
        }
        if (mask) {
            cmds[push].end = cmds.size();
            cmds.push_back({Cmd::Pop, &o,
                            m * Affine::translate(o.maskX, o.maskY) * Affine::rotate(o.maskRotation) *
                                Affine::scale(o.maskScaleX, o.maskScaleY),
                            a});
        }
    }

    // ---- Between the passes ----------------------------------------------------------------

    static constexpr IRect kUnknown{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

    // Canvas pixels a command may change, or kUnknown.
    IRect reach(const Cmd& c, int w, int h) const {
        const DisplayObject& o = *c.o;
        Rect r;
        switch (c.type) {
            case Cmd::Picture:
            case Cmd::Label: r = c.box; break;
            case Cmd::Shape:
                if (o.kind() == Kind::Line) {
                    const auto& pts = static_cast<const Line&>(o).points;
                    if (pts.empty()) return {};
                    double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
                    for (const Vec2& p : pts)
                        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                    r = inflate({x0, y0, x1 - x0, y1 - y0}, std::fabs(o.strokeWidth));
                } else {
                    // Round shapes' polygons stand a little outside their box; strokes straddle it.
                    r = o.localBounds();
                    r = inflate(r, std::max(r.w, r.h) * 0.1 + std::fabs(o.strokeWidth));
                }
                break;
            default: return kUnknown;
        }
        return reachOf(c.m, r, w, h);
    }

    // Canvas pixels drawing inside the local box r mapped by m may change, or kUnknown.
    static IRect reachOf(const Affine& m, const Rect& r, int w, int h) {
        if (!(r.w >= 0) || !(r.h >= 0)) return kUnknown;
        const Vec2 pts[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
                             m.apply({r.x + r.w, r.y + r.h})};
        for (const Vec2& p : pts)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return kUnknown;
        IRect b = pixelBox(pts, 4, w, h);
        if (b.empty()) return b;
        return {std::max(0, b.x0 - 2), std::max(0, b.y0 - 2), std::min(w, b.x1 + 2), std::min(h, b.y1 + 2)};
    }

    // A custom command's reach from the pieces it names (each piece's reach into pieces), or
    // kUnknown.
    IRect customReach(const Cmd& c, int w, int h, std::vector<IRect>& pieces) {
        boxes.clear();
        if (!c.o->drawnBoxes(boxes)) return kUnknown;
        IRect all;
        for (const Rect& b : boxes) {
            const IRect r = reachOf(c.m, b, w, h);
            if (r == kUnknown) {
                pieces.clear();
                return kUnknown;
            }
            if (r.empty()) continue;
            pieces.push_back(r);
            all = unite(all, r);
        }
        return all;
    }
    std::vector<Rect> boxes;

    // Where a picture lands, its translation on a grid of 1/4096 pixel: a layer moved by whole
    // pixels then keeps exactly the fraction it had, whatever the rounding on the way.
    static Affine pictureMatrix(const Cmd& c) {
        Affine m = c.m * Affine::translate(c.box.x, c.box.y);
        m.tx = std::round(m.tx * 4096) / 4096, m.ty = std::round(m.ty * 4096) / 4096;
        return m;
    }

    // Pixels a top-level command sets opaque whatever lies below it, or an empty rect.
    IRect covers(const Cmd& c, Canvas::Impl& im) const {
        const DisplayObject& o = *c.o;
        if (o.blendMode != BlendMode::Normal) return {};
        const int w = im.base.width, h = im.base.height;
        if (c.type == Cmd::Shape && o.kind() == Kind::Rect) {
            if (c.m.b != 0 || c.m.c != 0 || (premul(o.fill, c.a) >> 24) != 255) return {};
            const Rect r = o.localBounds();
            if (!(r.w > 0) || !(r.h > 0)) return {};
            const double xa = c.m.a * r.x + c.m.tx, xb = c.m.a * (r.x + r.w) + c.m.tx;
            const double ya = c.m.d * r.y + c.m.ty, yb = c.m.d * (r.y + r.h) + c.m.ty;
            const double x0 = std::min(xa, xb), x1 = std::max(xa, xb), y0 = std::min(ya, yb), y1 = std::max(ya, yb);
            if (!(x0 < w && y0 < h && x1 > 0 && y1 > 0)) return {};
            IRect q{static_cast<int>(std::ceil(std::max(x0, 0.0))), static_cast<int>(std::ceil(std::max(y0, 0.0))),
                    static_cast<int>(std::floor(std::min(x1, static_cast<double>(w)))),
                    static_cast<int>(std::floor(std::min(y1, static_cast<double>(h))))};
            return q.empty() ? IRect{} : q;
        }
        if (c.type != Cmd::Picture) return {};
        // Only large pictures are worth the look at every texel (once per picture).
        if (c.m.b != 0 || c.m.c != 0 || std::fabs(c.m.a * c.box.w * c.m.d * c.box.h) < w * h / 16.0) return {};
        const double alpha = clamp01(c.a) * clamp01(o.fill.a);
        if (Tint(o.fill.r, o.fill.g, o.fill.b, alpha).ka != 256) return {};
        const Placement pl(*c.pic, c.src, pictureMatrix(c), c.box.w, c.box.h, w, h, true);
        if (pl.kind == Placement::None || !im.opaque(c.pic, pl.sb)) return {};
        return pl.rect();
    }

    // Top-level commands with what each reaches; a masked group counts as one.
    struct Item {
        size_t first, last;  // inclusive
        IRect reach;
    };
    std::vector<Item> items;
    std::vector<IRect> reaches;              // per command
    std::vector<std::vector<IRect>> pieces;  // per command: a custom one's separate reaches

    void group(int w, int h) {
        reaches.resize(cmds.size());
        pieces.resize(cmds.size());
        for (size_t i = 0; i < cmds.size(); ++i)
            reaches[i] = cmds[i].type == Cmd::Push || cmds[i].type == Cmd::Pop ? IRect{}
                         : cmds[i].type == Cmd::Custom                        ? customReach(cmds[i], w, h, pieces[i])
                                                                              : reach(cmds[i], w, h);
        for (size_t i = 0; i < cmds.size(); ++i) {
            if (cmds[i].type != Cmd::Push) {
                items.push_back({i, i, reaches[i]});
                continue;
            }
            IRect r;
            for (size_t k = i + 1; k < cmds[i].end; ++k) {
                if (cmds[k].type == Cmd::Push || cmds[k].type == Cmd::Pop) continue;
                if (reaches[k] == kUnknown) {
                    r = kUnknown;
                    break;
                }
                r = unite(r, reaches[k]);
            }
            items.push_back({i, cmds[i].end, r});
            i = cmds[i].end;
        }
    }

    // Marks what is hidden under opaque pictures drawn later; returns the largest of those.
    IRect cull(Canvas::Impl& im) {
        const auto inside = [](const IRect& a, const IRect& b) {
            return a.empty() || (a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1);
        };
        std::vector<IRect> above;
        IRect largest;
        for (size_t n = items.size(); n-- > 0;) {
            const Item& it = items[n];
            bool hidden = false;
            for (const IRect& r : above) hidden = hidden || inside(it.reach, r);
            if (hidden) {
                for (size_t k = it.first; k <= it.last; ++k) cmds[k].skip = true;
                continue;
            }
            if (it.first != it.last) continue;
            const IRect c = covers(cmds[it.first], im);
            if (c.empty()) continue;
            above.push_back(c);
            const auto area = [](const IRect& r) { return r.empty() ? 0LL : 1LL * (r.x1 - r.x0) * (r.y1 - r.y0); };
            if (area(c) > area(largest)) largest = c;
        }
        return largest;
    }

    // The clear held back, done now but under the opaque rect.
    static void clearAround(Canvas::Impl& im, const IRect& largest) {
        if (!im.clearPending || largest.empty()) return;
        im.clearPending = false;
        const int w = im.base.width, h = im.base.height;
        const IRect bands[4] = {{0, 0, w, largest.y0},
                                {0, largest.y1, w, h},
                                {0, largest.y0, largest.x0, largest.y1},
                                {largest.x1, largest.y0, w, largest.y1}};
        for (const IRect& b : bands) {
            const IRect c = intersect(b, im.clip);
            if (!c.empty()) fillWords(im.base, c, im.clearColour);
        }
    }

    // ---- Second pass -----------------------------------------------------------------------

    void shape(const DisplayObject& o, const Affine& m, double a) {
        switch (o.kind()) {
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
                canvas.strokePolyline(m, line.points, o.strokeWidth, o.strokeColor, a,
                                      o.blendMode);
                break;
            }
            default:
                break;
        }
    }

    void draw() {
        const IRect& clip = canvas.impl_->clip;
        const bool partial = canvas.impl_->partial() && reaches.size() == cmds.size();
        for (size_t i = 0; i < cmds.size(); ++i) {
            const Cmd& c = cmds[i];
            if (c.skip) continue;
            if (partial && c.type != Cmd::Push && c.type != Cmd::Pop && reaches[i] != kUnknown &&
                intersect(reaches[i], clip).empty())
                continue;
            switch (c.type) {
                case Cmd::Picture: {
                    const Affine m = pictureMatrix(c);
                    canvas.drawBitmap(*c.pic, c.src, m, c.box.w, c.box.h, c.o->fill, c.a, c.o->blendMode);
                    break;
                }
                case Cmd::Label: assets.drawPlaceholderLabel(canvas, c.text, c.m, c.box, c.a); break;
                case Cmd::Shape: shape(*c.o, c.m, c.a); break;
                case Cmd::Custom: c.o->drawCustom(canvas, c.m, c.a); break;
                case Cmd::Push: canvas.pushLayer(); break;
                case Cmd::Pop: canvas.popLayer(*c.o->mask(), c.m); break;
            }
        }
    }

    void run(const DisplayObject& root) {
        collect(root, Affine{}, 1.0);
        Canvas::Impl& im = *canvas.impl_;
        if (!im.reference && im.depth == 0) {
            group(im.base.width, im.base.height);
            clearAround(im, cull(im));
        }
        draw();
        im.endFrame();
    }

    // ---- Frames drawn in part --------------------------------------------------------------

    // What a top-level item draws, as words: equal words, equal pixels wherever it reaches.
    void describe(size_t first, size_t last, DrawRecord& k, std::vector<std::shared_ptr<const Bitmap>>& keep) const {
        const auto addRect = [&k](const Rect& r) { k.add(r.x), k.add(r.y), k.add(r.w), k.add(r.h); };
        const auto addColor = [&k](const Color& c) { k.add(c.r), k.add(c.g), k.add(c.b), k.add(c.a); };
        for (size_t i = first; i <= last; ++i) {
            const Cmd& c = cmds[i];
            const DisplayObject& o = *c.o;
            k.add(static_cast<int>(c.type));
            for (double v : {c.m.a, c.m.b, c.m.c, c.m.d, c.m.tx, c.m.ty, c.a}) k.add(v);
            k.add(static_cast<int>(o.blendMode));
            switch (c.type) {
                case Cmd::Picture:
                    k.add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(c.pic.get())));
                    keep.push_back(c.pic);
                    addRect(c.src), addRect(c.box), addColor(o.fill);
                    break;
                case Cmd::Label: k.add(c.text), addRect(c.box); break;
                case Cmd::Shape:
                    k.add(static_cast<int>(o.kind()));
                    addRect(o.localBounds()), addColor(o.fill), addColor(o.strokeColor);
                    k.add(o.strokeWidth);
                    if (o.kind() == Kind::RoundedRect) k.add(static_cast<const RoundedRect&>(o).radius);
                    if (o.kind() == Kind::Circle) k.add(static_cast<const Circle&>(o).radius);
                    if (o.kind() == Kind::Line)
                        for (const Vec2& p : static_cast<const Line&>(o).points) k.add(p.x), k.add(p.y);
                    break;
                case Cmd::Custom: addColor(o.fill), o.recordDrawing(k); break;
                case Cmd::Push:
                case Cmd::Pop: k.add(o.mask()); break;
            }
        }
    }

    void frame(const DisplayObject& root, FrameDrawer::State& st, Color background);
};

struct FrameDrawer::State {
    struct Item {
        DrawRecord key;
        IRect reach;
        std::vector<IRect> pieces;  // when known, where inside reach it draws
        std::vector<std::shared_ptr<const Bitmap>> keep;  // so no other picture takes their addresses
    };
    std::vector<Item> items, next;
    const Canvas* canvas = nullptr;
    int w = 0, h = 0;
    uint32_t background = 0;
    bool valid = false;
    std::vector<PixelRect> changed;
};

namespace {

bool sameDrawing(const FrameDrawer::State::Item& a, const FrameDrawer::State::Item& b) {
    return a.reach == b.reach && !a.key.unknown() && !b.key.unknown() && a.key == b.key;
}

// Rects that touch or nearly so are drawn as one; none overlap, and there are few.
void mergeRects(std::vector<IRect>& rs) {
    const auto waste = [](const IRect& a, const IRect& b) { return unite(a, b).area() - a.area() - b.area(); };
    const auto overlap = [](const IRect& a, const IRect& b) { return !intersect(a, b).empty(); };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rs.size() && !merged; ++i)
            for (size_t j = i + 1; j < rs.size() && !merged; ++j) {
                const int64_t small = std::max<int64_t>(4096, (rs[i].area() + rs[j].area()) / 2);
                if (overlap(rs[i], rs[j]) || waste(rs[i], rs[j]) < small) {
                    rs[i] = unite(rs[i], rs[j]);
                    rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
        if (!merged && rs.size() > 8) {
            size_t bi = 0, bj = 1;
            for (size_t i = 0; i < rs.size(); ++i)
                for (size_t j = i + 1; j < rs.size(); ++j)
                    if (waste(rs[i], rs[j]) < waste(rs[bi], rs[bj])) bi = i, bj = j;
            rs[bi] = unite(rs[bi], rs[bj]);
            rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(bj));
            merged = true;
        }
    }
}

}  // namespace

void RenderPass::frame(const DisplayObject& root, FrameDrawer::State& st, Color background) {
    Canvas::Impl& im = *canvas.impl_;
    const int w = im.base.width, h = im.base.height;
    const IRect all{0, 0, w, h};
    collect(root, Affine{}, 1.0);
    group(w, h);
    st.next.clear();
    st.next.resize(items.size());
    for (size_t n = 0; n < items.size(); ++n) {
        st.next[n].reach = items[n].reach;
        if (items[n].first == items[n].last) st.next[n].pieces = std::move(pieces[items[n].first]);
        describe(items[n].first, items[n].last, st.next[n].key, st.next[n].keep);
    }
    const uint32_t bg = premul(im.inOrder(background), 1);
    bool whole = !st.valid || st.canvas != &canvas || st.w != w || st.h != h || st.background != bg ||
                 im.depth != 0 || im.reference;
    std::vector<IRect> rects;
    if (!whole) {
        // Items matched in order between the frames draw the same wherever no unmatched one
        // reaches: a pixel outside every unmatched reach is covered by the same drawings.
        const auto& was = st.items;
        const auto& now = st.next;
        const auto damage = [&](const FrameDrawer::State::Item& it) {
            if (it.reach == kUnknown) whole = true;
            else if (!it.pieces.empty()) rects.insert(rects.end(), it.pieces.begin(), it.pieces.end());
            else if (!it.reach.empty()) rects.push_back(it.reach);
        };
        constexpr size_t kLook = 8;
        size_t i = 0, j = 0;
        while (i < was.size() && j < now.size() && !whole) {
            if (sameDrawing(was[i], now[j])) {
                ++i, ++j;
                continue;
            }
            size_t di = 0, dj = 0;
            for (size_t k = 1; k <= kLook && !di && i + k < was.size(); ++k)
                if (sameDrawing(was[i + k], now[j])) di = k;
            for (size_t k = 1; k <= kLook && !dj && j + k < now.size(); ++k)
                if (sameDrawing(was[i], now[j + k])) dj = k;
            if (di && (!dj || di <= dj)) {
                while (di--) damage(was[i++]);
            } else if (dj) {
                while (dj--) damage(now[j++]);
            } else {
                damage(was[i++]);
                damage(now[j++]);
            }
        }
        while (i < was.size()) damage(was[i++]);
        while (j < now.size()) damage(now[j++]);
        if (!whole && rects.size() > 64) rects = {std::accumulate(rects.begin(), rects.end(), IRect{}, unite)};
        if (!whole) mergeRects(rects);
        int64_t area = 0;
        for (const IRect& r : rects) area += r.area();
        whole = whole || area * 5 > all.area() * 3;
    }
    if (whole) rects = {all};
    std::swap(st.items, st.next);
    st.canvas = &canvas, st.w = w, st.h = h, st.background = bg, st.valid = true;
    st.changed = rects;
    if (rects.empty()) return;

    const IRect largest = im.reference ? IRect{} : cull(im);
    for (const IRect& r : rects) {
        im.clip = r;
        canvas.clear(background);
        clearAround(im, largest);
        draw();
        im.settleClear();
    }
    im.clip = all;
    im.endFrame();
}

FrameDrawer::FrameDrawer() : state_(std::make_unique<State>()) {}
FrameDrawer::~FrameDrawer() = default;

const std::vector<PixelRect>& FrameDrawer::draw(Canvas& canvas, const DisplayObject& root, Assets& assets,
                                                Color background) {
    RenderPass{canvas, assets}.frame(root, *state_, background);
    return state_->changed;
}

void FrameDrawer::forget() { state_->valid = false; }

void renderDisplayList(Canvas& canvas, const DisplayObject& root, Assets& assets) {
    RenderPass{canvas, assets}.run(root);
}

}  // namespace eng
