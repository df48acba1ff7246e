#pragma once
// The desktop window. Typical use from main():
//   eng::SdlWindow window(engine.device());        // "Triptych", device pixel size
//   if (!window.ok()) { report window.error(); fall back to headless }
//   eng::Canvas canvas(w, h);                       // the stage's size in device pixels
//   window.run(engine, canvas, [&] { ...once per loop turn... });
// run() returns when the window is closed or requestQuit() is called. Each loop turn: pending
// events are handled, the engine steps once per 1/60 s of wall time (at most 5 steps a turn;
// time beyond that is dropped), and when anything changed the stage is drawn into the canvas
// and shown. The canvas keeps its size when the window is resized; it is letterboxed, scaled
// to fit, on black. run() does not use Engine::setRenderHook.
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

namespace eng {

class Engine;
class Canvas;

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

class SdlWindow {
public:
    // Opens a resizable window titled title at the profile's pixel size (shrunk to fit the
    // screen), with an accelerated renderer when there is one, else a software one.
    explicit SdlWindow(const DeviceProfile& device, std::string title = "Triptych");
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    bool ok() const { return window_ != nullptr && renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    // The main loop (see the top of this file). perFrame runs once per loop turn, after the
    // engine has stepped and before drawing; it may call requestQuit().
    void run(Engine& engine, Canvas& canvas, std::function<void()> perFrame = {});
    void requestQuit() { quit_ = true; }
    // Outlines every object that takes touches, with its name; the H key toggles it.
    void setShowHotspots(bool on) { showHotspots_ = on; }
    bool quitRequested() const { return quit_; }

    // Loop turns and frames shown by the last run(), for diagnostics.
    uint64_t turns() const { return turns_; }
    uint64_t presents() const { return presents_; }
    // "accelerated" or "software", or "" before a renderer exists.
    std::string rendererKind() const;
    bool vsync() const { return vsync_; }

private:
    bool ensureTexture(int w, int h);
    void present(int canvasW, int canvasH);

    void* window_ = nullptr;    // SDL_Window*
    void* renderer_ = nullptr;  // SDL_Renderer*
    void* texture_ = nullptr;   // SDL_Texture*
    int texW_ = 0, texH_ = 0;
    bool sdlUp_ = false, vsync_ = false, software_ = false;
    bool quit_ = false;
    bool showHotspots_ = false;
    uint64_t turns_ = 0, presents_ = 0;
    std::string error_;
};

// The user's interface language from the system, as language code plus "-" and country when
// the system gives one ("fr", "fr-CA", "zh-CN"); "" when it cannot tell.
std::string sdlPreferredLanguage();

}  // namespace eng
