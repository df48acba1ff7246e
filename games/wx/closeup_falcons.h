#pragma once
// Four carved falcons on the parlour mantel, the third place empty until the carved falcon is
// set there. Each tap turns a falcon one of eight stops; the drawing's code (frames 4, 3, 1, 2),
// once the drawing has been seen, slides the panel away from the fuse's compartment.
#include <array>
#include <memory>

#include "games/wx/frame.h"

namespace wx {

class Falcons : public WxScene {
public:
    static constexpr const char* kName = "closeup_falcons";
    static constexpr int kFrames = 5, kStops = 8;
    static constexpr double kFalconY = 176;
    static constexpr std::array<double, 4> kFalconX = {158, 372, 586, 800};
    static constexpr std::array<int, 4> kCode = {4, 3, 1, 2};
    static constexpr double kOpenDelayMs = 200, kSlideDelayMs = 200, kSlideMs = 1000, kPanelOpenY = 496;

    // The frame a stop shows: the falcon turns to one side and back.
    static constexpr int frameOfStop(int stop) { return (stop > 4 ? stop - 4 : 4 - stop) + 1; }

    explicit Falcons(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);

private:
    int turnOf(int falcon) const;  // the stop slot, brought into 0..7
    bool turnFalcon(eng::TouchEvent& e, int falcon);
    void placeFalcon();
    void checkFalconFrames();
    void openFalconPanel();
    void takeFuse();

    std::array<eng::Sprite*, 4> falcons_{};
    eng::Image* panel_ = nullptr;
    eng::Image* fuse_ = nullptr;
};

}  // namespace wx
