#pragma once
// Taps and drags at design points through the shell's fit and the real hit test, as a player
// makes them: a point off the device screen is refused and fails the test that asked for it.
#include <gtest/gtest.h>

#include "headless/harness.h"
#include "shell/shell.h"

namespace taps {

inline bool tapDesign(eng::Harness& h, const shell::Shell& sh, double x, double y) {
    h.setDesignToDevice(sh.scenarch.designMatrix());
    const bool ok = h.tapDesign(x, y);
    EXPECT_TRUE(ok) << h.error();
    return ok;
}

inline bool dragDesign(eng::Harness& h, const shell::Shell& sh, double x1, double y1, double x2, double y2,
                       double ms = 300) {
    h.setDesignToDevice(sh.scenarch.designMatrix());
    const bool ok = h.dragDesign(x1, y1, x2, y2, ms);
    EXPECT_TRUE(ok) << h.error();
    return ok;
}

// A point of the stage in device pixels.
inline bool tapStage(eng::Harness& h, const shell::Shell& sh, eng::Vec2 p) {
    h.setDesignToDevice(sh.scenarch.designMatrix());
    const bool ok = h.tap(p.x, p.y);
    EXPECT_TRUE(ok) << h.error();
    return ok;
}

}  // namespace taps
