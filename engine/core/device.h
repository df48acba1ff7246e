#pragma once
// What the program knows of the device it runs on. Our Linux window is a desktop build; the
// phone and tablet profiles stand in for touch devices in tests.
#include <string>

namespace eng {

struct DeviceProfile {
    int pixelWidth = 1440;   // screen in device pixels, landscape
    int pixelHeight = 900;
    // Content area the engine reports: we run with content = device pixels.
    double contentWidth = 1440, contentHeight = 900;
    double screenOriginX = 0, screenOriginY = 0;
    double contentScaleX = 1, contentScaleY = 1;
    int portraitPixelHeight = 1440;  // the display's long side, as reported for portrait
    double topInset = 0, leftInset = 0, bottomInset = 0, rightInset = 0;
    std::string platform = "linux";  // "linux" (desktop), "ios", "android"
    std::string environment = "device";  // "device" or "simulator"
    std::string language = "en";     // user-interface language preference, e.g. "fr", "zh-Hans"
    bool statusBarHidden = false;
    bool homeIndicatorHidden = false;

    bool isDesktop() const { return platform == "linux" || platform == "macos" || platform == "win32"; }

    static DeviceProfile desktop(int w = 1440, int h = 900);
    static DeviceProfile phone();   // 2436 x 1125 with safe-area insets
    static DeviceProfile tablet();  // 2048 x 1536
    // Each side of a "WxH" profile, in device pixels.
    static constexpr int kMinSide = 200, kMaxSide = 10000;
    // "desktop", "phone", "tablet" or "WxH" (a lowercase x, no leading zeros); false when the
    // name is not one of those.
    static bool byName(const std::string& name, DeviceProfile& out);
};

}  // namespace eng
