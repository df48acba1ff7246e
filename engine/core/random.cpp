/*
 * Steps a 64-bit linear congruential state and scrambles each old state into 32 output bits.
 * Fractions and ranges are built on those draws, so equal seeds and equal calls repeat the same
 * results.
 */
#include "core/random.h"

namespace eng {

namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kStream = 54;
}  // namespace

void Random::seed_(uint64_t s) {
    state_ = 0;
    inc_ = (kStream << 1u) | 1u;
    next();
    state_ += s;
    next();
}

uint32_t Random::next() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by rot; the mask keeps the left shift at 0, not an undefined 32, when rot is
    // 0.
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

double Random::unit() { return next() * (1.0 / 4294967296.0); }

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    if (span > 0xffffffffULL) return static_cast<int>(static_cast<int64_t>(lo) + next());
    const auto bound = static_cast<uint32_t>(span);
    // Reject the low values that would make the modulo favour small results.
    const uint32_t threshold = (0u - bound) % bound;
    // For bound 6 the threshold is 4, so draws 0 to 3 are thrown away.
    for (;;) {
        const uint32_t r = next();
        if (r >= threshold) return static_cast<int>(static_cast<int64_t>(lo) + r % bound);
    }
}

}  // namespace eng
