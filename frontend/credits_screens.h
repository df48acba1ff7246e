#pragma once
// Each game's credits, an endless slow roll of its credits picture left only by the Options
// button, and each game's hidden close-up, a secret picture that unlocks one journal page.
#include <string>

#include "core/timer.h"
#include "shell/scene.h"

namespace eng {
class Image;
struct TouchEvent;
}  // namespace eng

namespace shell {

class CreditsScreen : public Scene {
public:
    // game: "wx", "qz" or "vh".
    CreditsScreen(Shell& shell, const std::string& game);

    // Times in ms and the picture's top edge in points; every motion is linear.
    static constexpr double kScrollStartsAfter = 1000;
    static constexpr double kPictureW = 960, kPictureH = 2048;
    static constexpr double kRestAt = -1712, kRollTime = 44000;
    static constexpr double kOutAt = -2048, kOutDelay = 46000, kOutTime = 7200;
    static constexpr double kRestartAt = 480;
    // Sizes the art does not fix.
    static constexpr double kButtonW = 200, kButtonH = 60;

private:
    void scrollCredits();
    bool onOptions(eng::TouchEvent& e);

    std::string game_;
    eng::Image* picture_ = nullptr;
    eng::Image* buttonOver_ = nullptr;
    eng::TimerHandle scrollStart_ = 0;  // the pending start of the roll
};

class EasterEggCloseUp : public Scene {
public:
    EasterEggCloseUp(Shell& shell, const std::string& game);

    // The journal page the close-up unlocks.
    static std::string pageKey(const std::string& game);
};

}  // namespace shell
