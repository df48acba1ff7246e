#pragma once
// The two rooms behind the house: the yard by the shed (woodpile, shed door, ear plaque) and
// the back yard, dark with lightning until the rod stands in the stump, then struck once.
#include <array>
#include <memory>

#include "games/wx/frame.h"

namespace wx {

class OutsideShed : public WxScene {
public:
    static constexpr const char* kName = "outsideshed";
    static constexpr int kMapCell = 29;

    explicit OutsideShed(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);

private:
    void touchLog();
    void touchDoor();
    eng::Image* log_ = nullptr;
};

class BackYard : public WxScene {
public:
    static constexpr const char* kName = "backyard";
    static constexpr int kMapCell = 23;
    static constexpr double kShowDelayMs = 1000;  // from the build to the show's start
    static constexpr double kStrikeMs = 4200;     // from the show's start to the strike
    static constexpr double kFlashMs = 1000;
    static constexpr std::array<double, 4> kBoltPeriodsMs = {200, 250, 300, 350};

    explicit BackYard(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);

    bool showDone() const { return showDone_; }

private:
    void playBigShow();
    void strike();

    eng::Image* rod_ = nullptr;
    eng::Image* whiteRod_ = nullptr;
    std::array<eng::Image*, 4> bolts_{};
    eng::Image* sparkles_ = nullptr;
    bool showDone_ = false;
};

}  // namespace wx
