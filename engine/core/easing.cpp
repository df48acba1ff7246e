/*
 * Stateless curves that turn progress into a fraction of the way travelled. Each first pins
 * progress outside 0..1 to exactly 0 or 1, so a late frame still lands on the end value. The
 * bounce variants are all built from outBounce by mirroring and halving.
 */
#include "core/easing.h"

#include <cmath>

namespace eng::easing {

namespace {
constexpr double kTwoPi = 2.0 * M_PI;
}

double linear(double p) {
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    return p;
}

double inQuad(double p) {
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    return p * p;
}

double outQuad(double p) {
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    return -p * (p - 2);
}

double inOutQuad(double p) {
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    double t = p * 2;
    if (t < 1) return 0.5 * t * t;
    t -= 1;
    // Continues from 0.5 with the mirrored parabola: p = 0.75 gives t = 0.5 here and a result of
    // 0.875.
    return -0.5 * (t * (t - 2) - 1);
}

// Amplitude 1 never exceeds the change of 1, so the phase shift is period / 4.
double inElastic(double p) {
    // Needed for an exact start: the formula at p = 0 gives about -0.0005, not 0.
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    constexpr double period = 0.3, s = period / 4;
    const double t = p - 1;
    return -(std::pow(2.0, 10 * t) * std::sin((t - s) * kTwoPi / period));
}

double outElastic(double p) {
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    constexpr double period = 0.3, s = period / 4;
    return std::pow(2.0, -10 * p) * std::sin((p - s) * kTwoPi / period) + 1;
}

double inOutElastic(double p) {
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    constexpr double period = 0.45, s = period / 4;
    const double t = p * 2 - 1;
    // Both halves give 0.5 at t = 0, so the curve has no jump in the middle.
    if (t < 0) return -0.5 * (std::pow(2.0, 10 * t) * std::sin((t - s) * kTwoPi / period));
    return std::pow(2.0, -10 * t) * std::sin((t - s) * kTwoPi / period) * 0.5 + 1;
}

double outBounce(double p) {
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    // k is d squared, so the first parabola reaches exactly 1 at p = 1 / d. Each later arc is
    // centred on its shifted t and lifted to meet 1 at both ends: at p = 2 / d, t is 0.5 / d and
    // 0.25 + 0.75 = 1.
    constexpr double k = 7.5625, d = 2.75;
    double t = p;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return k * t * t + 0.984375;
}

double inBounce(double p) {
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    return 1 - outBounce(1 - p);
}

double inOutBounce(double p) {
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    // Each half runs a full bounce at double speed and half height, meeting at 0.5.
    if (p < 0.5) return inBounce(p * 2) * 0.5;
    return outBounce(p * 2 - 1) * 0.5 + 0.5;
}

}  // namespace eng::easing
