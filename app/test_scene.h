#pragma once
// A stand-in scene until the game shell exists: a button that counts taps, a label with the
// count, a knob to drag, a spinner that always turns and a clock driven by a timer. It is laid
// out on the 960 x 640 design stage, fitted into the device's pixels.
#include "core/display.h"
#include "core/engine.h"
#include "core/geometry.h"

namespace app {

class TestScene {
public:
    static constexpr double kDesignWidth = 960, kDesignHeight = 640;

    explicit TestScene(eng::Engine& engine);
    ~TestScene();
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    // Animations the scene is waiting on (the button's pulse); 0 when idle.
    int busy() const { return busy_; }
    int taps() const { return taps_; }
    // Design points to stage pixels: scaled to fit and centred.
    const eng::Affine& designToDevice() const { return designToDevice_; }

private:
    void pressed();
    eng::Engine& engine_;
    eng::Group* root_ = nullptr;
    eng::RoundedRect* button_ = nullptr;
    eng::Text* label_ = nullptr;
    eng::Affine designToDevice_;
    eng::TransitionHandle pulse_ = 0;
    int taps_ = 0;
    int busy_ = 0;
};

}  // namespace app
