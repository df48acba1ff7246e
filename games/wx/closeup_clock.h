#pragma once
// The cuckoo clock's face: two knobs dragged along arcs set the hands by their height alone;
// once the rune ring is lit, both hands in their windows open the clock.
#include <memory>

#include "games/wx/frame.h"

namespace wx {

class ClockHands : public WxScene {
public:
    static constexpr const char* kName = "closeup_clock";
    static constexpr double kCentreX = 480, kCentreY = 260, kTrackRadius = 310;
    static constexpr double kTopY = 62, kBottomY = 460;
    static constexpr double kHourMaxX = 240, kMinuteMinX = 716;
    static constexpr double kSolveDelayMs = 300;

    explicit ClockHands(shell::Shell& shell);
    static std::unique_ptr<shell::Scene> make(shell::Shell& shell);
    void cleanUp() override;

    // The hand's angle for a knob's rounded-down height.
    static double handAngle(double knobY);

private:
    struct Knob {
        eng::Image* image = nullptr;
        eng::Image* hand = nullptr;
        int slotX = 0, slotY = 0;
        bool hour = true;
        eng::Vec2 grab;  // finger less the knob's centre at "began"
    };
    void addKnob(Knob& k);
    void moveKnob(Knob& k, eng::Vec2 finger);
    void checkClockHands();

    Knob hour_, minute_;
    bool solving_ = false;
};

}  // namespace wx
