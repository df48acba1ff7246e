#pragma once
// The endless drip loop `dripCycle`, which the well runs in spring and other wet places of
// game two run with their own values: a drop swells at a lip, falls and vanishes with a sound,
// and a ring spreads where it landed; then the next drop begins, until the stop flag is set.
#include <optional>
#include <string>

#include "core/display.h"
#include "games/qz/frame.h"

namespace qz {

// One member of the drip family. The defaults are the well's.
struct DripSettings {
    // x of drop and ring, drawn for each drop (the same for both) unless fixed.
    int xMin = 320, xMax = 400;
    bool fixedX = false;
    double dropX = 0, ringX = 0;
    // The drop at the start of a cycle: at y, alpha 0, these scales (an unset one is left as
    // it is, so a swell's scale carries into the next drop).
    double dropY = 84;
    std::optional<double> startXScale;
    double startYScale = 0.2;
    // The swell, 600 ms after the pause, bounce ease-out.
    std::optional<double> swellXScale;
    double swellYScale = 2;
    // The fall, quadratic ease-in, 640 ms after the pause; the sound plays as the drop vanishes.
    double fallY = 420, fallMs = 600;
    std::string sound = "sfx_drip";
    // The ring (its y stays where it was put): its alpha at the start, its 40 ms flash 1200 ms
    // after the pause, then its 3000 ms spread (quadratic ease-out) to alpha 0 and this scale,
    // whose end begins the next cycle.
    double ringStartAlpha = 0;
    bool ringFlash = true;
    double ringScale = 5;
    double spreadDelay = 1240;
};

class DripCycle {
public:
    static constexpr int kMaxPause = 2400;  // ms, drawn for each drop from 0

    // drop is anchored at its top centre, ring blends additively; both belong to scene.
    DripCycle(QzFrame& scene, eng::DisplayObject* drop, eng::DisplayObject* ring, DripSettings settings = {});
    DripCycle(const DripCycle&) = delete;
    DripCycle& operator=(const DripCycle&) = delete;

    void start();
    // The stop flag: tweens in flight run to their end, no new drop begins.
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }
    int cyclesBegun() const { return cycles_; }

private:
    void cycle();

    QzFrame& scene_;
    eng::DisplayObject* drop_;
    eng::DisplayObject* ring_;
    DripSettings s_;
    bool stopped_ = false;
    int cycles_ = 0;
};

}  // namespace qz
