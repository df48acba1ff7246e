#pragma once
// The desktop window. Typical use from main():
//   eng::SdlWindow window(device);                  // "Triptych", device pixel size
//   if (!window.ok()) { report window.error(); stop }
//   engine.assets().setPixelOrder(window.pixelOrder());
//   eng::Canvas canvas(w, h, window.pixelOrder());  // the stage's size in device pixels
//   window.run(engine, canvas, [&] { ...once per loop turn... });
// run() returns when the window is closed or requestQuit() is called. Each loop turn: pending
// events are handled, the engine steps once per 1/60 s of wall time (at most 5 steps a turn;
// time beyond that is dropped), and when the stage would draw anything different from the
// last frame drawn (RedrawCheck) it is drawn into the canvas and shown; otherwise nothing is
// drawn or shown and the loop sleeps until the next frame is due or input comes. The canvas
// keeps its size when the window is resized; it is letterboxed, scaled to fit, on black.
// run() does not use Engine::setRenderHook.
//
// Showing the canvas takes the cheapest way that gives the same pixels. Without a hardware
// renderer (no GPU, a virtual display, a software OpenGL) the canvas is copied into the
// window's own surface and no renderer is made at all; with one it is uploaded to a texture
// of that renderer. Either way the canvas is kept in the window's byte order (pixelOrder()),
// so nothing is converted per frame.
// Input: the left mouse button is touch id 0. Real touch screens are a second path to the same
// touch id, never both at once: while one source holds a touch the other is ignored, and only
// the first finger counts. Losing window focus while pressed ends the touch as cancelled.
// Mouse points and fingers (0..1 of the window) are mapped through the letterbox to canvas
// pixels, so touches land in stage coordinates whatever the window's size.
// The same rules are in PointerRouter, which has no SDL types so it can be tested alone.
#include <cstdint>
#include <functional>
#include <string>

#include "core/device.h"
#include "core/render.h"

namespace eng {

class Engine;

// How a canvas sits in a window: canvas point = (window point - offset) / scale.
struct Letterbox {
    double scale = 1, offsetX = 0, offsetY = 0;
    static Letterbox fit(double windowW, double windowH, double canvasW, double canvasH);
    double toCanvasX(double wx) const { return (wx - offsetX) / scale; }
    double toCanvasY(double wy) const { return (wy - offsetY) / scale; }
};

// Turns mouse and finger input (already in canvas coordinates) into engine touches, one
// source at a time.
class PointerRouter {
public:
    using Sink = std::function<void(int phase, double x, double y, bool cancelled)>;  // phase: TouchPhase
    explicit PointerRouter(Engine& engine);
    explicit PointerRouter(Sink sink);

    void mouseDown(double x, double y);
    void mouseMove(double x, double y);  // only delivered while the button is held
    void mouseUp(double x, double y);
    void fingerDown(int64_t finger, double x, double y);
    void fingerMove(int64_t finger, double x, double y);
    void fingerUp(int64_t finger, double x, double y);
    // Focus lost or the window went away: an active touch ends, cancelled, where it last was.
    void cancel();

    bool active() const { return source_ != Source::None; }

private:
    enum class Source { None, Mouse, Finger };
    void emit(int phase, double x, double y, bool cancelled = false);
    Sink sink_;
    Source source_ = Source::None;
    int64_t finger_ = 0;
    double lastX_ = 0, lastY_ = 0;
};

// Wall time into engine frames for the window's loop (no SDL types, so it can be tested
// alone). Frame 1 is due at once, then one every 1/60 s; far behind (a stall, a debugger) it
// runs 5 frames and lets the rest go.
class FramePacer {
public:
    // Frame 1 is due at startMs: what stands on the stage before it (the scene manager's
    // stand-in until the first scene is in) is never meant to be seen.
    explicit FramePacer(uint64_t startMs);
    // The frames to run now.
    int framesDue(uint64_t nowMs);
    // Milliseconds until the next frame is due, counting the time since framesDue (0: now).
    int waitMs(uint64_t nowMs) const;

private:
    uint64_t last_;
    double pending_;  // wall ms not yet turned into frames
};

class SdlWindow {
public:
    // How the canvas reaches the screen; Auto picks as the top of this file says. The others
    // are for benchmarks that compare the two.
    enum class Present { Auto, Surface, Texture };

    // Opens a resizable window titled title at the profile's pixel size (shrunk to fit the
    // screen). With no display to open it on (SDL falls back to its off-screen or dummy
    // drivers then) it is not ok() and error() is "no display". Make it before starting other
    // threads: it sets an environment variable for a moment while SDL's video starts.
    explicit SdlWindow(const DeviceProfile& device, std::string title = "Triptych", Present present = Present::Auto);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool ok() const { return window_ != nullptr && (surfacePath_ || renderer_ != nullptr); }
    // Why the window is not ok(), for "cannot open a window: " in front.
    const std::string& error() const { return error_; }
    // The byte order the canvas must have.
    PixelOrder pixelOrder() const { return order_; }
    // The smallest size the window can be resized to, in window points.
    void setMinimumSize(int w, int h);
    // Called once, right after the first frame is shown.
    void onFirstPresent(std::function<void()> fn) { firstPresent_ = std::move(fn); }

    // The main loop (see the top of this file). perFrame runs once per loop turn, after the
    // engine has stepped and before drawing; it may call requestQuit().
    void run(Engine& engine, Canvas& canvas, std::function<void()> perFrame = {});
    void requestQuit() { quit_ = true; }
    // Outlines every object that takes touches, with its name; the H key toggles it.
    void setShowHotspots(bool on) { showHotspots_ = on; }
    bool quitRequested() const { return quit_; }

    // Loop turns, frames drawn and frames shown by the last run(), for diagnostics.
    uint64_t turns() const { return turns_; }
    uint64_t framesDrawn() const { return drawn_; }
    uint64_t presents() const { return presents_; }
    // "surface" (the window's own surface) or "texture", or "" when not ok().
    std::string presentPath() const;
    bool vsync() const { return vsync_; }

private:
    bool useRenderer(bool force);
    bool useSurface();
    bool ensureTexture(int w, int h);
    // rects: the parts of the frame that changed; null, all of it.
    void upload(const Bitmap& frame, const std::vector<PixelRect>* rects);
    bool present(Canvas& canvas, const std::vector<PixelRect>* rects);
    bool presentSurface(Canvas& canvas, const std::vector<PixelRect>* rects);

    void* window_ = nullptr;    // SDL_Window*
    void* renderer_ = nullptr;  // SDL_Renderer*
    void* texture_ = nullptr;   // SDL_Texture*
    void* frameView_ = nullptr; // SDL_Surface* over the canvas's pixels, for scaled copies
    const void* frameViewOf_ = nullptr;
    int texW_ = 0, texH_ = 0;
    bool sdlUp_ = false, vsync_ = false, surfacePath_ = false;
    bool convert_ = false;  // the window surface has a byte order of its own: copies convert
    PixelOrder order_ = PixelOrder::RGBA;
    bool quit_ = false;
    bool showHotspots_ = false;
    uint64_t turns_ = 0, drawn_ = 0, presents_ = 0;
    std::function<void()> firstPresent_;
    std::string error_;
};

// The user's interface language from the system, as language code plus "-" and country when
// the system gives one ("fr", "fr-CA", "zh-CN"); "" when it cannot tell.
std::string sdlPreferredLanguage();

}  // namespace eng
