#pragma once
// The maker's splash: three timed pictures, then black and the collection menu. A tap skips to
// the black fade.
#include "core/transition.h"
#include "shell/scene.h"

namespace eng {
class Image;
class RectShape;
struct TouchEvent;
}  // namespace eng

namespace shell {

class Vdk : public Scene {
public:
    explicit Vdk(Shell& shell);

    // Timeline times in ms from the build.
    static constexpr double kPicture1At = 200, kPicture1Time = 800;
    static constexpr double kPicture2At = 2000, kPicture2Time = 1000;
    static constexpr double kFlickerOn = 3100, kFlickerOff = 3160, kFlickerOnAgain = 3220, kFlickerTime = 10;
    static constexpr double kFadeAt = 4300, kFadeTime = 1400;
    static constexpr double kSkipFadeTime = 500;

private:
    void playSplash();
    bool skipSplash(eng::TouchEvent& e);
    void cancelTimeline(bool keepPicture1);

    eng::Image* picture1_ = nullptr;
    eng::Image* picture2_ = nullptr;
    eng::Image* picture3_ = nullptr;
    eng::RectShape* fader_ = nullptr;
    // picture 1, picture 2, the three flicker steps, the automatic fade
    eng::TransitionHandle tweens_[6] = {};
};

}  // namespace shell
