#pragma once
// Drives an Engine the way a player would, for tests and script runs: frames are stepped by
// hand and every touch goes through the engine's input queue and the real hit test.
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/engine.h"
#include "core/geometry.h"

namespace eng {

class Harness {
public:
    explicit Harness(Engine& engine) : engine_(engine) {}

    Engine& engine() { return engine_; }

    void step(int frames = 1) { engine_.step(frames); }
    void wait(double ms) { engine_.runFor(ms); }

    // Stage pixels: Began, one frame, Ended, one frame.
    void tap(double x, double y);
    // Taps the centre of the named object's box as it appears on stage. False (see error())
    // when no object has that name or it is not visible on stage.
    bool tapName(const std::string& name);
    // Began at the start, Moved once a frame along the line, Ended at the end. At least one
    // Moved frame, however short ms is.
    void drag(double x1, double y1, double x2, double y2, double ms = 300);

    // Where the named object's box centre is on stage; false when absent or not visible.
    bool centreOf(const std::string& name, Vec2& out);

    // Renders the stage at device size and writes a PNG. False when the file cannot be written.
    bool screenshot(const std::string& path);
    Bitmap render();
    // Renders outline every object that takes touches, with its name.
    void setShowHotspots(bool on) { showHotspots_ = on; }
    bool showHotspots() const { return showHotspots_; }

    // The audio device's log; empty when the engine does not record audio.
    std::vector<RecordingAudioDevice::Call> audioCalls();

    // Design points (the 960 x 640 stage the scenes are laid out on) to stage pixels.
    void setDesignToDevice(const Affine& m) { designToDevice_ = m; }
    const Affine& designToDevice() const { return designToDevice_; }
    void tapDesign(double x, double y);
    void dragDesign(double x1, double y1, double x2, double y2, double ms = 300);

    const std::string& error() const { return error_; }

private:
    Engine& engine_;
    Affine designToDevice_;
    std::string error_;
    bool showHotspots_ = false;
};

}  // namespace eng
