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

    // Stage pixels: Began, one frame, Ended, one frame. A point off the device screen is refused
    // (false, see error(), nothing sent): no player can touch it.
    [[nodiscard]] bool tap(double x, double y);
    // Taps the part of the named object's hit area that is on the screen (its box centre when
    // that is on it), whatever its alpha as long as it takes touches. False (see error()) when no
    // object has that name, it takes no touches, or none of its hit area is on the screen (then
    // nothing is sent). With MustTake::Yes also when, the tap sent, neither its start nor its end
    // was claimed by the object, a group it is in or an object inside it: error() names what
    // took it instead, if anything (an object above it, or one below that its handler let through).
    enum class MustTake { No, Yes };
    [[nodiscard]] bool tapName(const std::string& name, MustTake check = MustTake::No);
    // The stage point tapName would tap; false (see error()) when it would refuse.
    bool tapPointOf(const std::string& name, Vec2& out);
    bool tapPointOf(const DisplayObject& obj, Vec2& out);
    // Began at the start, Moved once a frame along the line, Ended at the end. At least one
    // Moved frame, however short ms is. Refused as tap() is when either end is off the screen.
    [[nodiscard]] bool drag(double x1, double y1, double x2, double y2, double ms = 300);
    // Is the stage point on the device screen?
    bool onScreen(double x, double y) const;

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
    [[nodiscard]] bool tapDesign(double x, double y);
    [[nodiscard]] bool dragDesign(double x1, double y1, double x2, double y2, double ms = 300);

    const std::string& error() const { return error_; }

private:
    // False with the refusal in error_ when the stage point is off the screen.
    bool allowTouchAt(Vec2 p);
    // Sends the tap; the claims of its start and end (see TouchDispatcher::lastClaim).
    struct Claim {
        std::vector<const DisplayObject*> chain;
        std::vector<std::string> names;
        // "\"door\"", or "an unnamed object in \"room\"".
        std::string described() const;
    };
    void sendTap(Vec2 p, Claim& began, Claim& ended);
    Engine& engine_;
    Affine designToDevice_;
    std::string error_;
    bool showHotspots_ = false;
};

}  // namespace eng
