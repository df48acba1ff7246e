#pragma once
// The three games' endings: game one's `ending` (four caption pages and the time machine),
// game two's `ending1` to `ending3` (one caption each) and game three's `vh_ending` (a caption,
// the balloon flight, two more captions). The last tap of each resets the finished game and
// rolls its credits.
#include <string>

#include "core/transition.h"
#include "frontend/ending_parts.h"
#include "shell/scene.h"

namespace eng {
struct TouchEvent;
}

namespace shell {

// Game one's ending.
class WxEnding : public Scene {
public:
    explicit WxEnding(Shell& shell);

    // Build timeline, ms from the build.
    static constexpr double kCaptionAt = 2000, kButtonAt = 3500, kFadeTime = 500;
    static constexpr double kAcceptAlpha = 0.8;
    static constexpr int kFirstRow = 117, kLastPage = 5;
    // Time-machine show, ms from the fourth tap.
    static constexpr double kBgInTime = 500, kBgMoveAt = 800, kBgMoveTime = 6000, kBgEndY = 680;
    static constexpr double kStar1InAt = 4000, kStar1RiseAt = 4200, kStar1RiseTime = 1500, kStar1EndY = 320,
                            kStar1Stretch = 10;
    static constexpr double kStar2InAt = 5700, kStar2InTime = 200, kStar2Wide = 3, kStar2Narrow = 0.1;
    static constexpr double kStar1OutAt = 6000, kStar1OutTime = 400, kStar1ShrinkAt = 6100, kStar1ShrinkTime = 200;
    static constexpr double kStar2OutAt = 6100, kStar2OutTime = 500;
    static constexpr double kButtonBackAt = 8000;
    static constexpr double kFinishDelay = 500;

    int page() const { return page_; }

private:
    bool onContinue(eng::TouchEvent& e);
    void pageTurn(int row);
    void timeMachine();
    void finishEnding();

    bool english_ = true;
    int page_ = 1;
    eng::Image* bg2_ = nullptr;
    eng::Image* star1_ = nullptr;
    eng::Image* star2_ = nullptr;
    CaptionPanel panel_;
    ContinueButton button_;
};

// One of game two's three ending scenes (step 1, 2 or 3).
class QzEnding : public Scene {
public:
    QzEnding(Shell& shell, int step);

    static constexpr double kVignetteAt = 1000, kVignetteTime = 1000, kVignetteAlpha = 0.6;
    static constexpr double kLastVignetteTime = 2000;
    static constexpr double kCaptionAt = 1000, kCaptionTime = 1000, kButtonAt = 3000, kButtonTime = 1000;
    static constexpr double kPhotoTime = 10000, kPhotoFadeAt = 8000, kPhotoFadeTime = 2000;
    static constexpr int kFirstRow = 163;

private:
    bool onContinue(eng::TouchEvent& e);

    int step_;
    ContinueButton button_;
};

// Game three's ending.
class VhEnding : public Scene {
public:
    explicit VhEnding(Shell& shell);

    static constexpr double kCaptionAt = 2000, kButtonAt = 3500, kFadeTime = 500;
    static constexpr double kAcceptAlpha = 0.8;
    static constexpr int kFirstRow = 161, kLastPage = 4;
    static constexpr double kFlightTime = 8000, kButtonBackAt = 8000, kPictureInTime = 400;

    int page() const { return page_; }

private:
    bool onContinue(eng::TouchEvent& e);
    void flight();
    void pageTurn(int row);

    bool english_ = true;
    int page_ = 1;
    eng::Image* picture_ = nullptr;
    eng::Image* cloudA_ = nullptr;
    eng::Image* balloon_ = nullptr;
    eng::Image* cloudB_ = nullptr;
    eng::Image* picture2_ = nullptr;
    eng::Image* picture3_ = nullptr;
    CaptionPanel panel_;
    ContinueButton button_;
};

}  // namespace shell
