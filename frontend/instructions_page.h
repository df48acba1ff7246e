#pragma once
// One of the eight instruction pages: a picture and, over it, a caption on a dark band. The same
// pages serve every game; the caption follows the current game's language, and desktop builds
// read their own caption rows (clicking instead of tapping). The HUD's page and close buttons
// move between the pages and out of them; a page has no control of its own.
#include "shell/scene.h"

namespace eng {
class Image;
class RectShape;
class Text;
}  // namespace eng

namespace shell {

class InstructionsPage : public Scene {
public:
    static constexpr int kPages = 8;
    // UI rows: the touch caption of page n is row kTouchRowBase + n, the desktop one kDesktopRowBase + n.
    static constexpr int kTouchRowBase = 31, kDesktopRowBase = 40;
    static constexpr double kCaptionWidth = 700, kCaptionSize = 30, kCaptionTop = 39;
    // The band reaches 5 points above the caption and 15 below it.
    static constexpr double kBandAbove = 5, kBandBelow = 15, kBandAlpha = 0.6;

    // page: 1 to kPages (clamped).
    InstructionsPage(Shell& shell, int page);

    static std::string sceneName(int page) { return "instructions_page" + std::to_string(page); }
    // The caption row of a page on this device.
    static int captionRow(int page, bool desktop) { return (desktop ? kDesktopRowBase : kTouchRowBase) + page; }

    int page() const { return page_; }

private:
    int page_;
    eng::Image* picture_ = nullptr;
    eng::RectShape* band_ = nullptr;
    eng::Text* caption_ = nullptr;
};

}  // namespace shell
