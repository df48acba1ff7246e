#include "core/engine.h"

#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "core/audio.h"
#include "core/documents.h"
#include "core/links.h"
#include "core/particles.h"

namespace eng {

namespace {
Engine* g_current = nullptr;
}

Engine& Engine::current() { return *g_current; }
Engine* Engine::currentOrNull() { return g_current; }

Engine::Engine(EngineConfig cfg)
    : device_(cfg.device), random_(cfg.seed), wallClock_(std::move(cfg.wallClock)) {
    previous_ = g_current;
    g_current = this;
    if (!cfg.text) cfg.text = std::make_shared<BuiltinTextRasterizer>();
    assets_ = std::make_unique<Assets>(cfg.assetRoot, cfg.images, cfg.text);
    stage_ = std::make_unique<Group>();
    stage_->name = "stage";
    touch_ = std::make_unique<TouchDispatcher>(*stage_);
    if (!cfg.audio) cfg.audio = std::make_unique<RecordingAudioDevice>();
    audio_ = std::make_unique<Audio>(std::move(cfg.audio), cfg.assetRoot);
    particles_ = std::make_unique<Particles>(*this);
    documents_ = cfg.documents ? std::move(cfg.documents) : std::make_unique<MemoryDocuments>();
    links_ = cfg.links ? std::move(cfg.links) : std::make_unique<RecordingLinkOpener>();
}

Engine::~Engine() {
    destroying_ = true;
    // Particles and the stage hold display objects; tear them down while the engine still works.
    particles_.reset();
    stage_.reset();
    audio_.reset();
    if (g_current == this) g_current = previous_;
}

double Engine::now() const { return static_cast<double>(frame_) * 1000.0 / kFps; }

int64_t Engine::wallSeconds() const {
    if (wallClock_) return wallClock_();
    return 1700000000 + static_cast<int64_t>(frame_ / kFps);
}

void Engine::setAssetRoot(const std::string& root) {
    assets_->setRoot(root);
    audio_->setAssetRoot(root);
}

void Engine::reclaim() {
    assets_->reclaim(*stage_);
    trimPending_ = true;
}

void Engine::trimHeap() {
    if (!trimPending_) return;
    trimPending_ = false;
#ifdef __GLIBC__
    // Freed pictures and drawing buffers are big blocks in the middle of the heap, which the
    // allocator would otherwise keep for itself.
    malloc_trim(0);
#endif
}

void Engine::queueTouch(TouchPhase phase, double x, double y, int id, bool cancelled) {
    input_.push_back({phase, x, y, id, cancelled});
}

void Engine::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        ++frame_;
        const double t = now();
        // Work created during this frame counts from this frame's time.
        timers_.now_ = t;
        timers_.frame_ = frame_;
        transitions_.now_ = t;
        // 1. input, then audio events
        std::vector<QueuedTouch> input;
        input.swap(input_);
        for (const auto& q : input) touch_->dispatch(q.phase, q.x, q.y, q.id, q.cancelled);
        audio_->update(t);
        // 2. timers
        timers_.update(t, frame_);
        // 3. transitions
        transitions_.update(t);
        // 4. sprites (a sprite's event may remove sprites: iterate over a copy, skip the dead)
        if (!sprites_.empty()) {
            std::vector<std::pair<Sprite*, std::weak_ptr<void>>> live;
            live.reserve(sprites_.size());
            for (Sprite* s : sprites_) live.emplace_back(s, s->lifeToken());
            for (auto& [s, life] : live)
                if (!life.expired()) s->advance(t);
        }
        // 5. frame listeners
        listeners_.update(t, frame_);
        // 6. particles
        particles_->update(t);
        // 7. render; the first render after a reclaim has let go of the old scene's buffers
        if (render_) render_();
        trimHeap();
        // 8. saves
        documents_->endFrame();
    }
}

void Engine::runFor(double ms) {
    const double until = now() + ms;
    while (now() + 1e-9 < until) step();
}

void Engine::objectDestroyed(DisplayObject* obj) {
    if (destroying_ && !touch_) return;
    touch_->forget(obj);
    if (obj->ownsEngineWork()) {
        transitions_.cancel(obj);
        timers_.forget(obj);
        listeners_.forget(obj);
    }
}

void Engine::addSprite(Sprite* s) { sprites_.push_back(s); }

void Engine::removeSprite(Sprite* s) {
    auto it = std::find(sprites_.begin(), sprites_.end(), s);
    if (it != sprites_.end()) sprites_.erase(it);
}

}  // namespace eng
