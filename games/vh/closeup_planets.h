#pragma once
// The planet rings' windows, for the scene and the autoplayer: ring 1 is the outer ring.
#include <cmath>

namespace vh::planets {

// One turn, from 0 up to but not including 360, of an angle of any sign.
inline double reduced(double a) {
    double r = std::fmod(a, 360);
    if (r < 0) r += 360;
    return r >= 360 ? 0 : r;
}

inline bool inWindow(int ring, double angle) {
    const double r = reduced(angle);
    switch (ring) {
    case 1: return r > 120 && r < 150;
    case 2: return r < 20 || r > 340;
    default: return r > 160 && r < 200;
    }
}

}  // namespace vh::planets
