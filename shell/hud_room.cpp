#include "shell/hud_room.h"

#include <algorithm>
#include <cmath>

#include "core/device.h"

namespace shell {

namespace {

// The art's scale bands by the long side over 480: up to 1.5, up to 2.6, below 4, then by the
// usable width.
constexpr double kBase = 480, kBand1 = 1.5, kBand2 = 2.6, kBand3 = 4, kWideWidth = 1920;

int needed(double points, double multiplier) { return static_cast<int>(std::ceil(points * multiplier - 1e-9)); }

std::string size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

}  // namespace

HudScale hudScale(double longSide, double usableWidth) {
    const double r = longSide / kBase;
    if (r >= kBand3) return usableWidth < kWideWidth ? HudScale{"@3x", 3} : HudScale{"@4x", 4};
    // The "@3x" art serves this band too, at a smaller HUD scale.
    if (r > kBand2) return {"@3x", 2.3};
    if (r > kBand1) return {"@2x", 2};
    return {"", 1};
}

bool hudFits(int width, int height) {
    const double m = hudScale(std::max(width, height), width).multiplier;
    return width >= needed(kHudWidthPoints, m) && height >= needed(kHudHeightPoints, m);
}

std::string hudRangeText() {
    const int band1 = static_cast<int>(kBase * kBand1), band2 = static_cast<int>(kBase * kBand2),
              wide = static_cast<int>(kWideWidth);
    const auto least = [](double m) {
        return size(needed(kHudWidthPoints, m), std::max(eng::DeviceProfile::kMinSide, needed(kHudHeightPoints, m)));
    };
    return "with the longer side up to " + std::to_string(band1) + ", at least " + least(1) + "; up to " +
           std::to_string(band2) + ", " + least(2) + "; below " + std::to_string(wide) + ", " + least(2.3) +
           "; from " + std::to_string(wide) + ", " + least(3) + " if narrower than " + std::to_string(wide) +
           ", else " + size(wide, needed(kHudHeightPoints, 4));
}

}  // namespace shell
