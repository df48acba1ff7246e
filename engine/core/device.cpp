/*
 * Builds the preset device profiles and turns a profile name into one of them. The presets and
 * "WxH" names share one sizing helper, so content units equal device pixels at scale 1, and the
 * presets then add platform and insets. A failed lookup leaves the caller's profile untouched.
 */
#include "core/device.h"

#include <algorithm>
#include <cctype>

namespace eng {

namespace {
DeviceProfile sized(int w, int h) {
    DeviceProfile d;
    d.pixelWidth = w;
    d.pixelHeight = h;
    d.contentWidth = w;
    d.contentHeight = h;
    d.screenOriginX = d.screenOriginY = 0;
    d.contentScaleX = d.contentScaleY = 1;
    d.portraitPixelHeight = std::max(w, h);
    return d;
}

// A whole number in kMinSide..kMaxSide spelled with digits only, without leading zeros.
bool parseSide(const std::string& s, int& out) {
    // Five digits are enough for kMaxSide and hold v to 99999, so the sum below cannot overflow an
    // int.
    if (s.empty() || s.size() > 5 || s[0] == '0') return false;
    int v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    if (v < DeviceProfile::kMinSide || v > DeviceProfile::kMaxSide) return false;
    out = v;
    return true;
}
}  // namespace

DeviceProfile DeviceProfile::desktop(int w, int h) {
    DeviceProfile d = sized(w, h);
    d.platform = "linux";
    return d;
}

DeviceProfile DeviceProfile::phone() {
    DeviceProfile d = sized(2436, 1125);
    d.platform = "ios";
    d.leftInset = d.rightInset = 132;
    d.bottomInset = 63;
    d.topInset = 0;
    return d;
}

DeviceProfile DeviceProfile::tablet() {
    DeviceProfile d = sized(2048, 1536);
    d.platform = "ios";
    return d;
}

bool DeviceProfile::byName(const std::string& name, DeviceProfile& out) {
    if (name == "desktop") {
        out = desktop();
        return true;
    }
    if (name == "phone") {
        out = phone();
        return true;
    }
    if (name == "tablet") {
        out = tablet();
        return true;
    }
    // Splits at the first 'x': "800x600" gives 800 and 600, while "800x600x2" leaves "600x2" for
    // the height, which fails on its letter.
    const auto x = name.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseSide(name.substr(0, x), w) || !parseSide(name.substr(x + 1), h)) return false;
    out = desktop(w, h);
    return true;
}

}  // namespace eng
