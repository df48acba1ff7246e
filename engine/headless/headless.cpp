/*
 * Moves the options into an EngineConfig, adds recording audio and links and the chosen document
 * store, and builds an engine whose wall clock follows its own frame count.
 */
#include "headless/headless.h"

#include "core/audio.h"
#include "core/documents.h"
#include "core/links.h"

namespace eng {

std::unique_ptr<Engine> makeHeadlessEngine(HeadlessOptions opts) {
    EngineConfig cfg;
    cfg.device = opts.device;
    cfg.seed = opts.seed;
    cfg.assetRoot = opts.assetRoot;
    cfg.text = std::move(opts.text);
    cfg.images = std::move(opts.images);
    cfg.audio = std::make_unique<RecordingAudioDevice>();
    if (opts.documentsFolder.empty())
        cfg.documents = std::make_unique<MemoryDocuments>();
    else
        cfg.documents = std::make_unique<DiskDocuments>(opts.documentsFolder);
    cfg.links = std::make_unique<RecordingLinkOpener>();
    // The clock needs the engine it belongs to, which exists only once the config is spent.
    auto self = std::make_shared<const Engine*>(nullptr);
    cfg.wallClock = [self] {
        // Still null while Engine's constructor runs, so a clock read there gives kHeadlessEpoch.
        // The raw pointer stays right afterwards because returning the unique_ptr does not move
        // the engine.
        const Engine* e = *self;
        return kHeadlessEpoch + (e ? static_cast<int64_t>(e->frame() / Engine::kFps) : 0);
    };
    auto engine = std::make_unique<Engine>(std::move(cfg));
    *self = engine.get();
    return engine;
}

std::unique_ptr<Engine> makeHeadlessEngine() { return makeHeadlessEngine(HeadlessOptions()); }

}  // namespace eng
