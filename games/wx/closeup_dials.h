#pragma once
// The final door in the basement: three coupled dials. Turning the left one turns the middle
// dial the opposite way and the right one the same way; the middle and right dials each drive
// one neighbour the opposite way. A lamp lights over each dial at its mark; all three open the
// door. The angles are not saved: every visit starts at 0, 90 and 180.
#include <array>
#include <memory>

#include "games/wx/frame.h"

namespace wx {

class BasementDials : public WxScene {
public:
    static constexpr const char* kName = "closeup_basementdoor";
    static constexpr double kLampFadeMs = 200;
    static constexpr double kSolveDelayMs = 400;
    enum Dial { Left = 0, Middle = 1, Right = 2 };

    explicit BasementDials(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);
    void cleanUp() override;

    double angle(Dial d) const { return angles_[d]; }
    // Is the angle strictly inside the dial's mark window?
    static bool atMark(Dial d, double angle);

private:
    void grab(Dial d, eng::Vec2 finger);
    void turn(Dial d, eng::Vec2 finger);
    void checkBasementDials();
    void finishSolve();
    void showAngles();

    std::array<double, 3> angles_{0, 90, 180};
    std::array<double, 3> startAngles_{};
    double grabOffset_ = 0;
    std::array<eng::Image*, 3> dials_{};
    std::array<eng::Image*, 3> lamps_{};
};

}  // namespace wx
