#pragma once
// The engine: one thread, a virtual clock advanced by whole frames at 60 per second, and the
// services every scene uses. Each frame runs, in this order:
//   1. queued input (touch events, in arrival order), then audio events (completions, fades)
//   2. due timers (in due order; ties in creation order)
//   3. transitions, in start order; then the completions of those that ended this frame
//   4. sprite sequences
//   5. frame listeners (in the order they were added)
//   6. particles
//   7. render (the backend's render hook, when set); after a reclaim, freed heap handed back
//   8. the frame's saves handed to the documents folder's writer
// The real backend feeds the clock from the wall clock; tests step it by hand.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/audio.h"
#include "core/device.h"
#include "core/display.h"
#include "core/documents.h"
#include "core/links.h"
#include "core/particles.h"
#include "core/random.h"
#include "core/timer.h"
#include "core/touch.h"
#include "core/transition.h"

namespace eng {

struct EngineConfig {
    DeviceProfile device;
    uint64_t seed = 1;
    std::string assetRoot = "assets";
    std::shared_ptr<ImageDecoder> images;      // null: every picture is missing
    std::shared_ptr<TextRasterizer> text;      // null: the built-in stand-in
    std::unique_ptr<AudioDevice> audio;        // null: a recording device
    std::unique_ptr<Documents> documents;      // null: an in-memory folder
    std::unique_ptr<LinkOpener> links;         // null: a recorder
    std::function<int64_t()> wallClock;        // whole seconds; null: 1.7e9 plus virtual time
};

class Engine {
public:
    static constexpr int kFps = 60;
    static constexpr double kFrameMs = 1000.0 / kFps;

    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that new display objects belong to (the most recently made live one).
    static Engine& current();
    static Engine* currentOrNull();

    Group& stage() { return *stage_; }
    double now() const;  // virtual ms since start
    uint64_t frame() const { return frame_; }
    int64_t wallSeconds() const;

    // Run whole frames. runFor steps until at least ms more have passed.
    void step(int frames = 1);
    void runFor(double ms);

    // Input arrives here from the backend and is delivered at the start of the next frame.
    void queueTouch(TouchPhase phase, double x, double y, int id = 0, bool cancelled = false);

    TouchDispatcher& touch() { return *touch_; }
    Transitions& transitions() { return transitions_; }
    Timers& timers() { return timers_; }
    FrameListeners& frameListeners() { return listeners_; }
    Audio& audio() { return *audio_; }
    Particles& particles() { return *particles_; }
    Assets& assets() { return *assets_; }
    Random& random() { return random_; }
    Documents& documents() { return *documents_; }
    LinkOpener& links() { return *links_; }
    const DeviceProfile& device() const { return device_; }
    DeviceProfile& device() { return device_; }

    // Pictures and sounds are both found under this root.
    void setAssetRoot(const std::string& root);

    // Frees cached pictures, placeholders and text that nothing on the stage uses; after the
    // frame's render, freed heap goes back to the system. The scene manager asks for it at
    // every scene change.
    void reclaim();

    // Called as the last step of every frame.
    void setRenderHook(std::function<void()> fn) { render_ = std::move(fn); }

    // Display objects report their destruction; the engine cancels what they own.
    void objectDestroyed(DisplayObject* obj);
    // Sprites register while alive so frames can advance them.
    void addSprite(Sprite* s);
    void removeSprite(Sprite* s);

private:
    void trimHeap();
    struct QueuedTouch {
        TouchPhase phase;
        double x, y;
        int id;
        bool cancelled;
    };
    DeviceProfile device_;
    Random random_;
    uint64_t frame_ = 0;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Group> stage_;
    std::unique_ptr<TouchDispatcher> touch_;
    Transitions transitions_;
    Timers timers_;
    FrameListeners listeners_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Particles> particles_;
    std::unique_ptr<Documents> documents_;
    std::unique_ptr<LinkOpener> links_;
    std::function<int64_t()> wallClock_;
    std::function<void()> render_;
    std::vector<QueuedTouch> input_;
    std::vector<Sprite*> sprites_;
    Engine* previous_ = nullptr;
    bool destroying_ = false;
    bool trimPending_ = false;
};

}  // namespace eng
