#pragma once
// The wall safe in the study: three sliders each pick one of eleven two-digit numbers. With
// both halves of the note found, the combination lights the green lamp, takes the note out of
// the satchel and opens the safe.
#include <array>
#include <memory>

#include "games/wx/frame.h"

namespace wx {

class WallSafe : public WxScene {
public:
    static constexpr const char* kName = "closeup_safe";
    static constexpr double kTopY = 270, kBottomY = 470;  // positions 11 and 1
    static constexpr int kPositions = 11;
    static constexpr double kSolveDelayMs = 400;

    explicit WallSafe(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);
    void cleanUp() override;

    // The number shown at a position (1 to 11).
    static int valueAt(int position);
    // The position of a slider standing at y (270 to 470).
    static int positionAt(double y);

private:
    void grabSlider(int n, eng::Vec2 finger);
    void dragSafeSlider(int n, eng::Vec2 finger);
    void updateSafeDigits();
    void checkSafeCombination();
    void finishSolve();
    int positionOf(int n) const;

    std::array<eng::Image*, 3> sliders_{};
    std::array<eng::Sprite*, 3> tens_{}, units_{};
    eng::Image* lamp_ = nullptr;
    double grabOffset_ = 0;
    bool solving_ = false;
};

}  // namespace wx
