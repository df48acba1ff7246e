#pragma once
// The one seeded random generator (PCG32), identical on every platform.
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { seed_(seed); }
    void seed(uint64_t s) { seed_(s); }
    uint32_t next();
    double unit();                  // [0, 1)
    int range(int lo, int hi);      // lo..hi inclusive; lo when hi < lo
    int upTo(int n) { return range(1, n); }

private:
    void seed_(uint64_t s);
    uint64_t state_ = 0, inc_ = 0;
};

}  // namespace eng
