/*
 * Draws rows of premultiplied four-byte pixels: stretched samples, unscaled rows, layer rows seen
 * through a mask, and bilinear samples along a straight path through a picture. A stretched row
 * can be drawn in two steps: verticalPass mixes two source rows into one, then horizontalPass
 * samples that row at the positions and weights in a Columns table and blends the result. At the
 * AVX2 level, groupColumns must have filled the table's group data before horizontalPass reads it.
 * The public functions at the end choose a kernel by Level, and vector loops working in groups
 * hand leftover pixels to narrower code. The levels are meant to agree byte for byte, so a change
 * to the rounding of one kernel has to be made in its counterparts too.
 */
#include "core/render_spans.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define TRIPTYCH_X86 1
// Enables AVX2 for the marked functions alone, so the rest of the file still compiles for, and
// runs on, an x86 CPU without it. A new function using 256-bit intrinsics needs this mark as well.
#define TRIPTYCH_AVX2 __attribute__((target("avx2")))
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#define TRIPTYCH_NEON 1
#endif

namespace eng::spans {

// ---------------------------------------------------------------------------------------------
// Plain C++: the per-pixel formulas every other level reproduces.

namespace plain {

// fy is the weight of the lower row in 256ths and 256 - fy that of the upper. With 100 above, 200
// below and fy = 64, a channel becomes (100 * 192 + 200 * 64) >> 8 = 125.
void verticalPass(uint8_t* out, const uint8_t* top, const uint8_t* bot, int n, uint32_t fy) {
    for (int i = 0; i < n; ++i) st(out + i * 4, lerp4(ld(top + i * 4), ld(bot + i * 4), fy));
}

template <bool kAdd, bool kTint>
void horizontal(uint8_t* dst, const uint8_t* col, const Columns& c, const Tint& tint) {
    const bool plainTint = !kTint;
    for (int i = 0; i < c.n; ++i, dst += 4) {
        const int32_t x = c.idx[static_cast<size_t>(i)];
        // The right neighbour is read even when its weight is 0, so col needs one readable texel
        // after the largest index in the table.
        const uint32_t s = lerp4(ld(col + x * 4), ld(col + x * 4 + 4), c.fx[static_cast<size_t>(i)]);
        blendPx<kAdd>(dst, plainTint ? s : tint.apply(s));
    }
}

template <bool kAdd, bool kTint>
void blend(uint8_t* dst, const uint8_t* src, int n, const Tint& tint) {
    if (!kTint) {
        for (int i = 0; i < n; ++i, dst += 4, src += 4) blendPx<kAdd>(dst, ld(src));
        return;
    }
    for (int i = 0; i < n; ++i, dst += 4, src += 4) blendPx<kAdd>(dst, tint.apply(ld(src)));
}

// Leaves the layer row zeroed behind it, so the layer can take new drawing without a separate
// clear. Pixels already zero are skipped, since they neither change dst nor need clearing.
void maskRow(uint8_t* dst, uint8_t* layer, const uint16_t* k, int n) {
    for (int i = 0; i < n; ++i, dst += 4, layer += 4) {
        const uint32_t s = ld(layer);
        if (s == 0) continue;
        // k counts in 256ths, so 256 is full coverage and the pixel goes through unscaled. At k =
        // 128 a channel of 200 becomes 100, alpha being scaled along with the colours to keep the
        // pixel premultiplied.
        blendPx<false>(dst, k[i] >= 256 ? s : scale4(s, k[i]));
        st(layer, 0);
    }
}

// u and v are positions in 16.16 fixed point, advanced by du and dv for each destination pixel.
// There is no bounds test: the 2x2 block at each position, including the texel to the right and
// the row below, must be readable.
template <bool kAdd>
void interior(uint8_t* dst, int n, const uint8_t* base, size_t stride, int64_t u, int64_t v, int64_t du, int64_t dv,
              const Tint& tint) {
    const bool plainTint = tint.identity();
    for (int i = 0; i < n; ++i, u += du, v += dv, dst += 4) {
        const uint8_t* p = base + (v >> 16) * static_cast<int64_t>(stride) + (u >> 16) * 4;
        // The weights are the top 8 bits of the fraction. For u = 0x18000, which is 1.5, the texel
        // is 1 and fx is 0x80, or 128, half of each neighbour.
        const uint32_t fx = static_cast<uint32_t>(u >> 8) & 0xFFu, fy = static_cast<uint32_t>(v >> 8) & 0xFFu;
        // Rows are mixed before columns, with the fraction dropped after each step. This is the
        // order of verticalPass followed by horizontal; swapping it could change the last bit of a
        // channel.
        const uint32_t left = lerp4(ld(p), ld(p + stride), fy), right = lerp4(ld(p + 4), ld(p + stride + 4), fy);
        const uint32_t s = lerp4(left, right, fx);
        blendPx<kAdd>(dst, plainTint ? s : tint.apply(s));
    }
}

}  // namespace plain

// ---------------------------------------------------------------------------------------------
// SSE2, every x86-64: 16-bit lanes, two pixels to a register.

#if defined(TRIPTYCH_X86)
namespace sse2 {

// The four factors are laid out twice, in the byte order of a pixel, because a register holds two
// unpacked pixels.
inline __m128i tintVector(const Tint& t) {
    const auto s = [](uint32_t k) { return static_cast<short>(k); };
    return _mm_setr_epi16(s(t.kr), s(t.kg), s(t.kb), s(t.ka), s(t.kr), s(t.kg), s(t.kb), s(t.ka));
}

// Tint and blend of 16-bit lane samples s (one pixel per 64-bit half) onto dst pixels d16.
template <bool kAdd, bool kTint>
inline __m128i blend16(__m128i s, __m128i d16, __m128i tv) {
    const __m128i k256 = _mm_set1_epi16(256);
    // Factors up to 256 are fine here: 255 * 256 = 65280 still fits an unsigned 16-bit lane. The
    // shift must be the logical one, since such a product has its top bit set.
    if constexpr (kTint) s = _mm_srli_epi16(_mm_mullo_epi16(s, tv), 8);
    if constexpr (kAdd) {
        return _mm_add_epi16(s, d16);  // packing saturates
    } else {
        // Copies each pixel's alpha, lane 3 of its four, over all four of its lanes.
        const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        // Weighing by 256 - sa rather than 255 - sa makes both ends exact. With sa = 0 the
        // destination comes back unchanged (d * 256 >> 8), and with sa = 255 it vanishes, as d * 1
        // >> 8 is 0 for any byte.
        return _mm_add_epi16(s, _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(k256, sa)), 8));
    }
}

void verticalPass(uint8_t* out, const uint8_t* top, const uint8_t* bot, int n, uint32_t fy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wb = _mm_set1_epi16(static_cast<short>(fy)), wt = _mm_set1_epi16(static_cast<short>(256 - fy));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i * 4));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bot + i * 4));
        // The two weights add up to 256, so the sum of products is at most 255 * 256 = 65280 and
        // cannot wrap in a 16-bit lane.
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wt),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb)),
                                          8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wt),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb)),
                                          8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_packus_epi16(lo, hi));
    }
    // Handles the last 0 to 3 pixels, so no load or store reaches past n.
    plain::verticalPass(out + i * 4, top + i * 4, bot + i * 4, n - i, fy);
}

// The pair of texels at col + x as 16-bit lanes, left times (256 - fx) and right times fx.
inline __m128i weighedPair(const uint8_t* col, int32_t x, uint32_t fx) {
    const __m128i pair = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(col + x * 4)), _mm_setzero_si128());
    const __m128i w = _mm_set1_epi16(static_cast<short>(fx));
    return _mm_mullo_epi16(pair, _mm_unpacklo_epi64(_mm_sub_epi16(_mm_set1_epi16(256), w), w));
}

template <bool kAdd, bool kTint>
void horizontal(uint8_t* dst, const uint8_t* col, const Columns& c, const Tint& tint) {
    const __m128i zero = _mm_setzero_si128(), tv = tintVector(tint);
    const int32_t* idx = c.idx.data();
    const uint16_t* fx = c.fx.data();
    int i = 0;
    for (; i + 1 < c.n; i += 2, dst += 8) {
        const __m128i h0 = weighedPair(col, idx[i], fx[i]);
        const __m128i h1 = weighedPair(col, idx[i + 1], fx[i + 1]);
        // Regroups two pixels for one addition: the first unpack gathers both left products, the
        // second both right products. Their sum shifted by 8 is the pair of finished samples.
        const __m128i s = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(h0, h1), _mm_unpackhi_epi64(h0, h1)), 8);
        // A zero sample leaves the destination as it is in either blend mode, tinted or not, so
        // two clear pixels need no load or store of dst. The loop header still advances dst on
        // continue.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(s, zero)) == 0xFFFF) continue;
        const __m128i d16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)), zero);
        const __m128i out = blend16<kAdd, kTint>(s, d16, tv);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(out, out));
    }
    // An odd last pixel is read and written as four bytes, because the eight-byte store of the
    // loop would overwrite the pixel after the row.
    if (i < c.n) {
        const __m128i h = weighedPair(col, idx[i], fx[i]);
        const __m128i s = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
        const __m128i d16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(ld(dst))), zero);
        const __m128i out = blend16<kAdd, kTint>(s, d16, tv);
        st(dst, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out))));
    }
}

template <bool kAdd, bool kTint>
void blend(uint8_t* dst, const uint8_t* src, int n, const Tint& tint) {
    const __m128i zero = _mm_setzero_si128(), tv = tintVector(tint);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4, dst += 16, src += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xFFFF) continue;
        // Four opaque pixels can be copied outright, since at alpha 255 the blend formula yields
        // the source exactly. This doesn't hold for additive drawing, which keeps the destination,
        // nor with a tint, which may lower alpha.
        if (!kAdd && !kTint && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
        const __m128i lo = blend16<kAdd, kTint>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), tv);
        const __m128i hi = blend16<kAdd, kTint>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), tv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
    }
    // dst and src have already moved past the finished pixels, so just the count is reduced.
    plain::blend<kAdd, kTint>(dst, src, n - i, tint);
}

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

// Both texel columns and rows lie inside the rect, so the two texels of a row are one 8-byte load.
template <bool kAdd, bool kTint>
void interior(uint8_t* dst, int n, const uint8_t* base, size_t stride, int64_t u, int64_t v, int64_t du,
              int64_t dv, const Tint& tint) {
    const __m128i zero = _mm_setzero_si128(), tv = tintVector(tint);
    const auto at = [&](int64_t uu, int64_t vv) {
        return base + (vv >> 16) * static_cast<int64_t>(stride) + (uu >> 16) * 4;
    };
    int i = 0;
    // Two positions, u, v and one step further, are sampled per round, hence the doubled
    // increments. The pixels of a pair need not be neighbours in the source, so each loads its own
    // 2x2 block.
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

}  // namespace sse2

// ---------------------------------------------------------------------------------------------
// AVX2: eight pixels to a register. The 256-bit unpacks work inside each 128-bit half, so the
// low unpack holds pixels 0, 1, 4, 5 and the high one 2, 3, 6, 7; weights are laid out to match.

namespace avx2 {

TRIPTYCH_AVX2 inline __m256i tintVector(const Tint& t) {
    const auto s = [](uint32_t k) { return static_cast<short>(k); };
    return _mm256_setr_epi16(s(t.kr), s(t.kg), s(t.kb), s(t.ka), s(t.kr), s(t.kg), s(t.kb), s(t.ka), s(t.kr),
                             s(t.kg), s(t.kb), s(t.ka), s(t.kr), s(t.kg), s(t.kb), s(t.ka));
}

// Tint, then blend eight samples (as two 16-bit unpacked halves) onto dst; m selects the pixels
// to write (all of them but at a row's end).
template <bool kAdd, bool kTint>
TRIPTYCH_AVX2 inline void blendStore(uint8_t* dst, __m256i slo, __m256i shi, __m256i tv, int valid) {
    const __m256i zero = _mm256_setzero_si256();
    if constexpr (kTint) {
        slo = _mm256_srli_epi16(_mm256_mullo_epi16(slo, tv), 8);
        shi = _mm256_srli_epi16(_mm256_mullo_epi16(shi, tv), 8);
    }
    // This pack also works within 128-bit halves, so it undoes the unpack and returns the pixels
    // to order 0 to 7.
    const __m256i s = _mm256_packus_epi16(slo, shi);
    // Tested after the tint, so samples that a weak tint rounds down to zero are skipped too.
    if (_mm256_testz_si256(s, s)) return;
    __m256i* p = reinterpret_cast<__m256i*>(dst);
    const bool whole = valid >= 8;
    // For valid = 3 the comparison sets lanes 0, 1 and 2 and clears the other five.
    const __m256i mask = whole ? _mm256_set1_epi32(-1)
                               : _mm256_cmpgt_epi32(_mm256_set1_epi32(valid), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    if constexpr (!kAdd) {
        const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), alpha)) == -1) {
            if (whole)
                _mm256_storeu_si256(p, s);
            else
                _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), mask, s);
            return;
        }
    }
    // The masked load matters as much as the masked store: a full one near the end of the last row
    // could read beyond the bitmap.
    const __m256i d = whole ? _mm256_loadu_si256(p) : _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), mask);
    __m256i out;
    if constexpr (kAdd) {
        out = _mm256_adds_epu8(s, d);
    } else {
        const __m256i k256 = _mm256_set1_epi16(256);
        // Bytes 6, 7 and 14, 15 are the alpha lanes of the two pixels in each 128-bit half; the
        // shuffle repeats them over their own pixel.
        const __m256i pickAlpha = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7,
                                                   6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
        const __m256i dlo = _mm256_unpacklo_epi8(d, zero), dhi = _mm256_unpackhi_epi8(d, zero);
        const __m256i olo = _mm256_add_epi16(
            slo, _mm256_srli_epi16(_mm256_mullo_epi16(dlo, _mm256_sub_epi16(k256, _mm256_shuffle_epi8(slo, pickAlpha))), 8));
        const __m256i ohi = _mm256_add_epi16(
            shi, _mm256_srli_epi16(_mm256_mullo_epi16(dhi, _mm256_sub_epi16(k256, _mm256_shuffle_epi8(shi, pickAlpha))), 8));
        out = _mm256_packus_epi16(olo, ohi);
    }
    if (whole)
        _mm256_storeu_si256(p, out);
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), mask, out);
}

// (l * (256 - w) + r * w) >> 8 in 16-bit lanes, given w2 = 2 * w: that is l + (r - l) * w / 256
// rounded down, and the high half of ((r - l) << 7) * 2w is the second term, in fewer steps.
TRIPTYCH_AVX2 inline __m256i lerpHalf(__m256i l, __m256i r, __m256i w2) {
    return _mm256_add_epi16(l, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(r, l), 7), w2));
}

TRIPTYCH_AVX2 void verticalPass(uint8_t* out, const uint8_t* top, const uint8_t* bot, int n, uint32_t fy) {
    const __m256i zero = _mm256_setzero_si256(), w2 = _mm256_set1_epi16(static_cast<short>(fy * 2));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i * 4));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bot + i * 4));
        if (_mm256_testz_si256(_mm256_or_si256(t, b), _mm256_or_si256(t, b))) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), zero);  // clear art stays clear
            continue;
        }
        const __m256i lo = lerpHalf(_mm256_unpacklo_epi8(t, zero), _mm256_unpacklo_epi8(b, zero), w2);
        const __m256i hi = lerpHalf(_mm256_unpackhi_epi8(t, zero), _mm256_unpackhi_epi8(b, zero), w2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), _mm256_packus_epi16(lo, hi));
    }
    // Up to 7 pixels remain; the SSE2 loop takes four of them if it can and passes the rest to the
    // plain one.
    sse2::verticalPass(out + i * 4, top + i * 4, bot + i * 4, n - i, fy);
}

// Pixel k of a group of eight sits at this 16-bit lane offset of the low or high unpack.
constexpr int kUnpackedHalf[8] = {0, 0, 1, 1, 0, 0, 1, 1};
// Pixel 6, for instance, is in the high unpack at lane 8, so its four weights start at 16 + 8 = 24
// within the group's 32.
constexpr int kUnpackedLane[8] = {0, 4, 0, 4, 8, 12, 8, 12};

// Derives the group windows and the unpack-ordered weights from idx and fx, so it must run again
// whenever either changes or n does. An empty table gives no groups, and the repeat of the last
// column is then never reached.
void groupColumns(Columns& c) {
    const int groups = (c.n + 7) / 8;
    c.groups.resize(static_cast<size_t>(groups));
    c.w16.assign(static_cast<size_t>(groups) * 32, 0);
    for (int g = 0; g < groups; ++g) {
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        int32_t idx[8];
        for (int k = 0; k < 8; ++k) {
            // Past the row's end the last column repeats; those pixels are never written.
            const int i = std::min(g * 8 + k, c.n - 1);
            idx[k] = c.idx[static_cast<size_t>(i)];
            lo = std::min(lo, idx[k]), hi = std::max(hi, idx[k]);
            uint16_t* w = c.w16.data() + g * 32 + kUnpackedHalf[k] * 16 + kUnpackedLane[k];
            // One weight per channel, stored doubled because lerpHalf expects 2 * w.
            std::fill(w, w + 4, static_cast<uint16_t>(c.fx[static_cast<size_t>(i)] * 2));
        }
        Columns::Group& gr = c.groups[static_cast<size_t>(g)];
        // Eight neighbouring texels fit one register, so a spread of up to 7 can use a permute.
        // Columns one texel apart, such as 10 to 17, just fit; two apart they span 14, and -1
        // sends the group to the gathers.
        gr.start = hi - lo <= 7 ? lo : -1;
        for (int k = 0; k < 8; ++k) gr.off[k] = static_cast<uint8_t>(gr.start >= 0 ? idx[k] - lo : 0);
    }
}

template <bool kAdd, bool kTint>
TRIPTYCH_AVX2 void horizontal(uint8_t* dst, const uint8_t* col, const Columns& c, const Tint& tint) {
    const __m256i zero = _mm256_setzero_si256(), tv = tintVector(tint);
    const int* base = reinterpret_cast<const int*>(col);
    // Held in locals: the stores through dst could otherwise alias the tables.
    const Columns::Group* groups = c.groups.data();
    const uint16_t* weights = c.w16.data();
    const int n = c.n;
    for (int g = 0, i = 0; i < n; ++g, i += 8, dst += 32) {
        const Columns::Group& gr = groups[g];
        __m256i l, r;
        if (gr.start >= 0) {
            int64_t packed;
            std::memcpy(&packed, gr.off, 8);
            const __m256i off = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(packed));
            // The two loads cover texels start to start + 8 whatever the offsets are. The row
            // behind col must be readable that far, even where a short last group uses just one or
            // two of them.
            const uint8_t* win = col + gr.start * 4;
            l = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(win)), off);
            r = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(win + 4)), off);
        } else {
            int32_t idx[8];
            // Repeats the last column as groupColumns does, so the gathers of a partial group stay
            // on texels the row uses anyway, and the weights still match their pixels.
            for (int k = 0; k < 8; ++k) idx[k] = c.idx[static_cast<size_t>(std::min(i + k, c.n - 1))];
            const __m256i vi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(idx));
            l = _mm256_i32gather_epi32(base, vi, 4);
            r = _mm256_i32gather_epi32(base + 1, vi, 4);
        }
        if (_mm256_testz_si256(_mm256_or_si256(l, r), _mm256_or_si256(l, r))) continue;  // nothing to blend
        // Each group owns two registers of weights, the first for the low unpack and the second
        // for the high one.
        const __m256i* w = reinterpret_cast<const __m256i*>(weights + g * 32);
        const __m256i slo = lerpHalf(_mm256_unpacklo_epi8(l, zero), _mm256_unpacklo_epi8(r, zero), _mm256_loadu_si256(w));
        const __m256i shi = lerpHalf(_mm256_unpackhi_epi8(l, zero), _mm256_unpackhi_epi8(r, zero), _mm256_loadu_si256(w + 1));
        blendStore<kAdd, kTint>(dst, slo, shi, tv, n - i);
    }
}

template <bool kAdd, bool kTint>
TRIPTYCH_AVX2 void blend(uint8_t* dst, const uint8_t* src, int n, const Tint& tint) {
    const __m256i zero = _mm256_setzero_si256(), tv = tintVector(tint);
    int i = 0;
    for (; i + 8 <= n; i += 8, dst += 32, src += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        // The unpacked halves are handed over as they are: blendStore does the zero and opaque
        // tests that sse2::blend makes for itself.
        blendStore<kAdd, kTint>(dst, _mm256_unpacklo_epi8(s, zero), _mm256_unpackhi_epi8(s, zero), tv, 8);
    }
    sse2::blend<kAdd, kTint>(dst, src, n - i, tint);
}

TRIPTYCH_AVX2 void maskRow(uint8_t* dst, uint8_t* layer, const uint16_t* k, int n) {
    const __m256i zero = _mm256_setzero_si256();
    // kk holds one coverage value per 32-bit lane. pickLo spreads those of pixels 0, 1, 4 and 5
    // over four 16-bit lanes each, and pickHi those of 2, 3, 6 and 7, matching the unpacks of s.
    const __m256i pickLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0, 1, 4,
                                            5, 4, 5, 4, 5, 4, 5);
    const __m256i pickHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8, 9,
                                            8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    int i = 0;
    for (; i + 8 <= n; i += 8, dst += 32, layer += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(layer));
        if (_mm256_testz_si256(s, s)) continue;
        // Clearing before the blend is fine because s already holds the pixels.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(layer), zero);
        const __m256i kk = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k + i)));
        // Full coverage needs no separate case, as s * 256 >> 8 is s. Coverage must not go above
        // 256: plain::maskRow treats larger values as full, while here the product could wrap.
        const __m256i slo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), _mm256_shuffle_epi8(kk, pickLo)), 8);
        const __m256i shi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), _mm256_shuffle_epi8(kk, pickHi)), 8);
        blendStore<false, false>(dst, slo, shi, zero, 8);
    }
    plain::maskRow(dst, layer, k + i, n - i);
}

}  // namespace avx2
#endif  // TRIPTYCH_X86

// ---------------------------------------------------------------------------------------------
// NEON, where the build targets ARM: 16-bit lanes, one pixel pair to a register.

#if defined(TRIPTYCH_NEON)
namespace neon {

void verticalPass(uint8_t* out, const uint8_t* top, const uint8_t* bot, int n, uint32_t fy) {
    const uint16x8_t wb = vdupq_n_u16(static_cast<uint16_t>(fy)), wt = vdupq_n_u16(static_cast<uint16_t>(256 - fy));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint8x16_t t = vld1q_u8(top + i * 4), b = vld1q_u8(bot + i * 4);
        const uint16x8_t lo = vshrq_n_u16(vaddq_u16(vmulq_u16(vmovl_u8(vget_low_u8(t)), wt),
                                                    vmulq_u16(vmovl_u8(vget_low_u8(b)), wb)), 8);
        const uint16x8_t hi = vshrq_n_u16(vaddq_u16(vmulq_u16(vmovl_u8(vget_high_u8(t)), wt),
                                                    vmulq_u16(vmovl_u8(vget_high_u8(b)), wb)), 8);
        // The narrowing keeps the low byte without clamping, which suffices because a weighted
        // mean of two bytes never exceeds 255.
        vst1q_u8(out + i * 4, vcombine_u8(vmovn_u16(lo), vmovn_u16(hi)));
    }
    plain::verticalPass(out + i * 4, top + i * 4, bot + i * 4, n - i, fy);
}

// Tint and blend one sample (four 16-bit lanes) onto the pixel at dst.
template <bool kAdd, bool kTint>
inline void blendOne(uint8_t* dst, uint16x4_t s, uint16x4_t tv) {
    if constexpr (kTint) s = vshr_n_u16(vmul_u16(s, tv), 8);
    // Checks the four lanes at once as a single 64-bit value; a clear sample would leave dst
    // unchanged.
    if (vget_lane_u64(vreinterpret_u64_u16(s), 0) == 0) return;
    const uint16x4_t d = vget_low_u16(vmovl_u8(vreinterpret_u8_u32(vdup_n_u32(ld(dst)))));
    uint16x4_t o;
    if constexpr (kAdd) {
        // The final narrowing does not saturate, so an additive sum has to be clamped here: 200 +
        // 100 would otherwise wrap to 44.
        o = vmin_u16(vadd_u16(s, d), vdup_n_u16(255));
    } else {
        // Needs no clamp as long as no channel of s exceeds its alpha. At 200 with alpha 200 over
        // 255 the result is 200 + (255 * 56 >> 8) = 255.
        o = vadd_u16(s, vshr_n_u16(vmul_u16(d, vsub_u16(vdup_n_u16(256), vdup_lane_u16(s, 3))), 8));
    }
    st(dst, vget_lane_u32(vreinterpret_u32_u8(vmovn_u16(vcombine_u16(o, o))), 0));
}

template <bool kAdd, bool kTint>
void horizontal(uint8_t* dst, const uint8_t* col, const Columns& c, const Tint& tint) {
    const uint16x4_t tv = {static_cast<uint16_t>(tint.kr), static_cast<uint16_t>(tint.kg),
                           static_cast<uint16_t>(tint.kb), static_cast<uint16_t>(tint.ka)};
    for (int i = 0; i < c.n; ++i, dst += 4) {
        // One eight-byte load brings in the texel and its right neighbour, which become the low
        // and high halves of the widened pair.
        const uint16x8_t pair = vmovl_u8(vld1_u8(col + c.idx[static_cast<size_t>(i)] * 4));
        const uint16x4_t w = vdup_n_u16(c.fx[static_cast<size_t>(i)]);
        const uint16x4_t s = vshr_n_u16(vadd_u16(vmul_u16(vget_low_u16(pair), vsub_u16(vdup_n_u16(256), w)),
                                                 vmul_u16(vget_high_u16(pair), w)), 8);
        blendOne<kAdd, kTint>(dst, s, tv);
    }
}

template <bool kAdd, bool kTint>
void blend(uint8_t* dst, const uint8_t* src, int n, const Tint& tint) {
    const uint16x4_t tv = {static_cast<uint16_t>(tint.kr), static_cast<uint16_t>(tint.kg),
                           static_cast<uint16_t>(tint.kb), static_cast<uint16_t>(tint.ka)};
    for (int i = 0; i < n; ++i, dst += 4, src += 4)
        blendOne<kAdd, kTint>(dst, vget_low_u16(vmovl_u8(vreinterpret_u8_u32(vdup_n_u32(ld(src))))), tv);
}

}  // namespace neon
#endif  // TRIPTYCH_NEON

// ---------------------------------------------------------------------------------------------
// Dispatch

Level bestLevel() {
#if defined(TRIPTYCH_X86)
    // The CPU is asked once and the answer kept. SSE2 is the floor on x86, so Plain is never the
    // best level there, though it can still be asked for.
    static const Level best = __builtin_cpu_supports("avx2") ? Level::Avx2 : Level::Simd;
    return best;
#elif defined(TRIPTYCH_NEON)
    return Level::Simd;
#else
    return Level::Plain;
#endif
}

// Plain runs everywhere, Simd wherever the build has a vector level, and Avx2 where the CPU
// reports it; on ARM the last is therefore false.
bool available(Level level) {
    switch (level) {
        case Level::Plain: return true;
        case Level::Simd: return bestLevel() != Level::Plain;
        case Level::Avx2: return bestLevel() == Level::Avx2;
    }
    return false;
}

// The level is taken as given, here and in the functions below. Callers should pass one that
// available() accepts, because AVX2 code on a CPU without it stops the program with an illegal
// instruction.
void verticalPass(Level level, uint8_t* out, const uint8_t* top, const uint8_t* bot, int n, uint32_t fy) {
#if defined(TRIPTYCH_X86)
    if (level == Level::Avx2) return avx2::verticalPass(out, top, bot, n, fy);
    if (level == Level::Simd) return sse2::verticalPass(out, top, bot, n, fy);
#elif defined(TRIPTYCH_NEON)
    if (level != Level::Plain) return neon::verticalPass(out, top, bot, n, fy);
#endif
    plain::verticalPass(out, top, bot, n, fy);
}

void groupColumns(Level level, Columns& cols) {
#if defined(TRIPTYCH_X86)
    // The other levels read idx and fx directly, so their tables are left without groups. A table
    // prepared for one of them cannot be passed to horizontalPass at Avx2.
    if (level == Level::Avx2) avx2::groupColumns(cols);
#endif
    (void)level, (void)cols;
}

// The four instantiations of a kernel template, picked by blend and by whether a tint applies.
#define TRIPTYCH_PICK(ns, fn, add, tinted, ...)                        \
    do {                                                               \
        if (add)                                                       \
            tinted ? ns::fn<true, true>(__VA_ARGS__) : ns::fn<true, false>(__VA_ARGS__); \
        else                                                           \
            tinted ? ns::fn<false, true>(__VA_ARGS__) : ns::fn<false, false>(__VA_ARGS__); \
        return;                                                        \
    } while (0)

// The kernel fn of the level asked for (plain where the build has no other).
#if defined(TRIPTYCH_X86)
#define TRIPTYCH_DISPATCH(fn, add, tinted, ...)                                   \
    do {                                                                          \
        if (level == Level::Avx2) TRIPTYCH_PICK(avx2, fn, add, tinted, __VA_ARGS__); \
        if (level == Level::Simd) TRIPTYCH_PICK(sse2, fn, add, tinted, __VA_ARGS__); \
        TRIPTYCH_PICK(plain, fn, add, tinted, __VA_ARGS__);                       \
    } while (0)
#elif defined(TRIPTYCH_NEON)
// TRIPTYCH_PICK ends in a return, so the plain kernel is reached just for Level::Plain.
#define TRIPTYCH_DISPATCH(fn, add, tinted, ...)                                   \
    do {                                                                          \
        if (level != Level::Plain) TRIPTYCH_PICK(neon, fn, add, tinted, __VA_ARGS__); \
        TRIPTYCH_PICK(plain, fn, add, tinted, __VA_ARGS__);                       \
    } while (0)
#else
#define TRIPTYCH_DISPATCH(fn, add, tinted, ...)             \
    do {                                                    \
        (void)level;                                        \
        TRIPTYCH_PICK(plain, fn, add, tinted, __VA_ARGS__); \
    } while (0)
#endif

// Whether a tint applies is settled here once per row, and the kernels are compiled separately for
// each case, which keeps that test out of their pixel loops.
void horizontalPass(Level level, uint8_t* dst, const uint8_t* col, const Columns& cols, const Tint& tint, bool add) {
    TRIPTYCH_DISPATCH(horizontal, add, !tint.identity(), dst, col, cols, tint);
}

void blendRow(Level level, uint8_t* dst, const uint8_t* src, int n, const Tint& tint, bool add) {
    TRIPTYCH_DISPATCH(blend, add, !tint.identity(), dst, src, n, tint);
}

#undef TRIPTYCH_DISPATCH

// Simd has no kernel of its own for masks and takes the plain loop, on x86 and ARM alike.
void maskRow(Level level, uint8_t* dst, uint8_t* layer, const uint16_t* k, int n) {
#if defined(TRIPTYCH_X86)
    if (level == Level::Avx2) return avx2::maskRow(dst, layer, k, n);
#endif
    (void)level;
    plain::maskRow(dst, layer, k, n);
}

void sampleInterior(Level level, uint8_t* dst, int n, const uint8_t* base, size_t stride, int64_t u, int64_t v,
                    int64_t du, int64_t dv, const Tint& tint, bool add) {
    const bool tinted = !tint.identity();
#if defined(TRIPTYCH_X86)
    // AVX2 has no loop of its own here: eight-pixel versions (gathers, or paired 8-byte loads)
    // measured no faster than SSE2's two pixels a step, the loads of each pixel's 2x2 block
    // being the work either way.
    if (level != Level::Plain) TRIPTYCH_PICK(sse2, interior, add, tinted, dst, n, base, stride, u, v, du, dv, tint);
#endif
    (void)tinted, (void)level;
    // Reached for Plain on x86 and for any level elsewhere. This kernel looks at the tint itself,
    // so it has two instantiations instead of four and is called without TRIPTYCH_PICK.
    add ? plain::interior<true>(dst, n, base, stride, u, v, du, dv, tint)
        : plain::interior<false>(dst, n, base, stride, u, v, du, dv, tint);
}

#undef TRIPTYCH_PICK

}  // namespace eng::spans
