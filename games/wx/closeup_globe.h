#pragma once
// The globe in the parlour: four handles swing within 255 to 295 degrees and the disc at each
// pivot shows one of six colours by the angle. With the poster seen, the colours of the code
// send the player back to the parlour, where the globe opens.
#include <array>
#include <memory>

#include "games/wx/frame.h"

namespace wx {

class GlobeHandles : public WxScene {
public:
    static constexpr const char* kName = "closeup_globe";
    static constexpr int kMinAngle = 255, kMaxAngle = 295;
    static constexpr double kReachBelow = 100;  // a move counts only this far below the pivot
    static constexpr double kSolveDelayMs = 400;

    explicit GlobeHandles(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);
    void cleanUp() override;

    // The colour frame (1 to 6) a disc shows for a handle angle.
    static int colorFrame(int angle);

private:
    void dragHandle(int n, eng::Vec2 finger);
    void updateGlobeColors();
    void checkGlobeColors();
    void finishSolve();
    int angleOf(int n) const;

    std::array<eng::Image*, 4> handles_{};
    std::array<eng::Sprite*, 4> discs_{};
};

}  // namespace wx
