#pragma once
// The pixel loops behind Canvas::drawBitmap, shared by render.cpp and its SIMD variants. Every
// variant computes the same 8-bit fixed-point bilinear sample, tint and blend as the plain
// per-pixel code here, so they give the same bytes; only the speed differs. Internal to the
// renderer.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace eng::spans {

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

// Multiplies sampled pixels by tint colour and alpha (both folded into 0..256 factors).
struct Tint {
    bool white;
    uint32_t ka, kr, kg, kb;
    Tint(double r, double g, double b, double alpha) {
        const auto k = [](double v) { return static_cast<uint32_t>(std::lround(clamp01(v) * 256.0)); };
        ka = k(alpha);
        kr = k(clamp01(r) * alpha);
        kg = k(clamp01(g) * alpha);
        kb = k(clamp01(b) * alpha);
        white = kr == ka && kg == ka && kb == ka;
    }
    bool identity() const { return white && ka == 256; }
    uint32_t apply(uint32_t p) const {
        if (white) return ka == 256 ? p : scale4(p, ka);
        const uint32_t r = ((p & 0xFFu) * kr) >> 8, g = (((p >> 8) & 0xFFu) * kg) >> 8;
        const uint32_t b = (((p >> 16) & 0xFFu) * kb) >> 8, a = ((p >> 24) * ka) >> 8;
        return r | g << 8 | b << 16 | a << 24;
    }
};

// Which loops run. Plain is portable C++; Simd is SSE2 on x86-64 and NEON on ARM; Avx2 needs the
// CPU's support, asked once at run time.
enum class Level { Plain, Simd, Avx2 };
Level bestLevel();
bool available(Level level);

// Where each drawn column of an unturned draw samples: a pair of neighbouring texels of the
// column buffer (idx, idx + 1) and the weight of the right one. Built once per draw.
struct Columns {
    int n = 0;
    std::vector<int32_t> idx;   // index into the padded column buffer
    std::vector<uint16_t> fx;   // 0..255
    // The AVX2 horizontal pass reads 8 columns from a window of 8 + 1 texels; built only for it.
    struct Group {
        int32_t start;  // window start; -1: the group's texels are too far apart (a gather)
        uint8_t off[8];
    };
    std::vector<Group> groups;
    std::vector<uint16_t> w16;  // per group 32 doubled weights, laid out as the 256-bit unpacks want them
};

// out[i] = lerp4(top[i], bot[i], fy) for i in [0, n).
void verticalPass(Level level, uint8_t* out, const uint8_t* top, const uint8_t* bot, int n, uint32_t fy);

// Fills the AVX2 grouping of cols (a no-op at other levels).
void groupColumns(Level level, Columns& cols);

// Horizontal bilinear pass over a column buffer of pixels (the pairs of cols), tinted and blended
// onto cols.n destination pixels. The buffer must be readable 8 pixels past the last pair.
void horizontalPass(Level level, uint8_t* dst, const uint8_t* col, const Columns& cols, const Tint& tint,
                    bool add);

// Tint and blend of ready samples onto n destination pixels.
void blendRow(Level level, uint8_t* dst, const uint8_t* src, int n, const Tint& tint, bool add);

// A masked layer's row onto the row below: each layer pixel scaled by its factor k (0..256), then
// blended over; the layer's pixels are left clear.
void maskRow(Level level, uint8_t* dst, uint8_t* layer, const uint16_t* k, int n);

// Bilinear samples along a turned row whose texels all lie inside the picture (no clamping),
// u, v in 16.16 texel space, tinted and blended.
void sampleInterior(Level level, uint8_t* dst, int n, const uint8_t* base, size_t stride, int64_t u, int64_t v,
                    int64_t du, int64_t dv, const Tint& tint, bool add);

}  // namespace eng::spans
