// Pictures decoded ahead on Assets' own thread. The decoder fake holds chosen files at a latch
// the test opens, so every interleaving the tests need is forced, never waited for by time.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/assets.h"
#include "core/display.h"
#include "core/engine.h"
#include "core/render.h"

namespace eng {
namespace {

// Every file but "*missing*" decodes as a 3 x 2 picture whose bytes follow from its full path
// (so another root gives other bytes), with red and blue apart and one colour above its alpha.
class GatedDecoder : public ImageDecoder {
public:
    // The thread is kept with the file so that a test can tell who decoded a picture as well as
    // how often.
    struct Call {
        std::string file;
        std::thread::id thread;
    };

    // The call is recorded and announced before the gate is looked at, so waitEntered can return
    // while this very call is still held.
    std::shared_ptr<Bitmap> decode(const std::string& file) override {
        std::unique_lock lock(mu_);
        calls_.push_back({file, std::this_thread::get_id()});
        cv_.notify_all();
        // Waiting gives the mutex up, so another thread can decode a different file or ask for
        // counts while this one is held. A wakeup that finds open_ still false goes back to
        // waiting.
        if (gated_.count(file)) cv_.wait(lock, [&] { return open_; });
        if (file.find("missing") != std::string::npos) return nullptr;
        auto b = std::make_shared<Bitmap>(3, 2);
        uint8_t seed = 0;
        for (char c : file) seed = static_cast<uint8_t>(seed * 31 + static_cast<uint8_t>(c));
        for (size_t i = 0; i < b->px.size(); i += 4) {
            const auto v = static_cast<uint8_t>(seed + i);
            // v rises by 4 from one pixel to the next and wraps at 256. A v of 200 gives 200, 100,
            // 50, so swapping the first and third bytes shows.
            b->px[i] = v, b->px[i + 1] = static_cast<uint8_t>(v / 2), b->px[i + 2] = static_cast<uint8_t>(v / 4);
            // Offset 4 is the second pixel. Its alpha of 100 gives clamping something to change
            // whenever v is above 100.
            b->px[i + 3] = i == 4 ? 100 : 255;
        }
        return b;
    }
    void gate(const std::string& file) {
        const std::lock_guard lock(mu_);
        gated_.insert(file);
    }
    void open() {
        const std::lock_guard lock(mu_);
        open_ = true;
        cv_.notify_all();
    }
    // Until a decode of file has begun.
    void waitEntered(const std::string& file) {
        std::unique_lock lock(mu_);
        // The predicate runs with mu_ held, so it calls count; decodes would lock the same mutex a
        // second time. If the decode has already begun, this returns at once.
        cv_.wait(lock, [&] { return count(file) > 0; });
    }
    // Returns a copy, so a test can walk it without the lock while the decoding thread adds more.
    std::vector<Call> calls() {
        const std::lock_guard lock(mu_);
        return calls_;
    }
    int decodes(const std::string& file) {
        const std::lock_guard lock(mu_);
        return count(file);
    }

private:
    // The caller must hold mu_.
    int count(const std::string& file) const {
        int n = 0;
        for (const Call& c : calls_) n += c.file == file;
        return n;
    }
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<Call> calls_;
    // Full paths as the decoder receives them, such as "root/a.png", not the relative name the
    // stage uses.
    std::set<std::string> gated_;
    // Nothing sets this back to false, so a test that needs the gate closed again needs a new
    // decoder.
    bool open_ = false;
};

// The decoder is shared with the engine's config, so its record can still be read after a test has
// destroyed the engine. The engine sits behind a pointer for that reason.
struct Prefetching {
    std::shared_ptr<GatedDecoder> dec = std::make_shared<GatedDecoder>();
    std::unique_ptr<Engine> engine;
    Prefetching() {
        EngineConfig cfg;
        cfg.assetRoot = "root";
        cfg.images = dec;
        engine = std::make_unique<Engine>(std::move(cfg));
    }
    Assets& assets() { return engine->assets(); }
    Group& stage() { return engine->stage(); }
};

// The bytes a picture has when decoded the plain way, on this thread.
std::vector<uint8_t> plainBytes(const std::string& root, PixelOrder order, const std::string& rel) {
    // A decoder of its own keeps this decode out of the counts of the test's decoder.
    Assets plain(root, std::make_shared<GatedDecoder>(), nullptr);
    plain.setPixelOrder(order);
    const auto pic = plain.image(rel);
    // A missing picture gives an empty vector, which cannot equal the 24 bytes of a decoded one.
    return pic ? pic->px : std::vector<uint8_t>{};
}

TEST(AssetsPrefetch, PicturesDecodedAheadAreHeldWithoutADecodeOnTheDrawingThreadAndDrawTheSame) {
    Prefetching p;
    // Set before the first prefetch, because pictures decoded for an earlier pixel order are
    // dropped.
    p.assets().setPixelOrder(PixelOrder::BGRA);
    newImageRect(p.stage(), "shown.png", 3, 2);
    newImageRect(p.stage(), "hidden.png", 3, 2)->isVisible = false;
    newImageRect(p.stage(), "clear.png", 3, 2)->alpha = 0;
    newImageRect(p.stage(), "missing.png", 3, 2);
    newImageRect(p.stage(), "../refused.png", 3, 2);

    p.assets().prefetch(p.stage());
    p.assets().finishPrefetch();
    p.assets().prefetch(p.stage());  // takes in what is done
    // A missing file counts as held too: the failed decode is remembered, so the draw does not try
    // it again.
    for (const char* rel : {"shown.png", "hidden.png", "clear.png", "missing.png"})
        EXPECT_TRUE(p.assets().holdsPicture(rel)) << rel;
    EXPECT_FALSE(p.assets().holdsPicture("../refused.png")) << "a refused path is left to image()";

    Canvas canvas(20, 10, PixelOrder::BGRA);
    renderDisplayList(canvas, p.stage(), p.assets());
    // Four are shown, hidden, clear and missing. The refused path adds nothing.
    EXPECT_EQ(p.assets().imageDecodes(), 4) << "each picture decoded once, none again by the draw";
    const auto calls = p.dec->calls();
    ASSERT_EQ(calls.size(), 4u);
    for (const auto& c : calls) EXPECT_NE(c.thread, std::this_thread::get_id()) << c.file;

    for (const char* rel : {"shown.png", "hidden.png", "clear.png"}) {
        const auto pic = p.assets().image(rel);
        ASSERT_TRUE(pic) << rel;
        EXPECT_EQ(pic->px, plainBytes("root", PixelOrder::BGRA, rel)) << rel << ": clamped and swapped the same";
    }
    EXPECT_EQ(p.assets().image("missing.png"), nullptr);
    EXPECT_EQ(p.assets().image("../refused.png"), nullptr);
    // The lookups above, the two null ones included, were answered without asking the decoder
    // again.
    EXPECT_EQ(p.dec->calls().size(), 4u);
}

TEST(AssetsPrefetch, ADrawWaitsForAPictureUnderWayAndDecodesOneWhoseTurnHasNotCome) {
    Prefetching p;
    p.dec->gate("root/a.png");
    newImageRect(p.stage(), "a.png", 3, 2);
    newImageRect(p.stage(), "b.png", 3, 2);
    p.assets().prefetch(p.stage());
    // Without this wait the decoding thread might not have started on a, and image("a.png") below
    // could decode it here instead.
    p.dec->waitEntered("root/a.png");

    // b is queued behind a, which the decoding thread is held in.
    const auto b = p.assets().image("b.png");
    // Getting here at all shows that b did not wait for a, since the gate is still closed.
    ASSERT_TRUE(b);
    // Opened from another thread because image("a.png") may block this one until the held decode
    // ends. Whichever of the two runs first, a is decoded once, on the decoding thread.
    std::thread opener([&] { p.dec->open(); });
    const auto a = p.assets().image("a.png");
    opener.join();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->px, plainBytes("root", PixelOrder::RGBA, "a.png"));
    EXPECT_EQ(b->px, plainBytes("root", PixelOrder::RGBA, "b.png"));

    // Gives the decoding thread time to reach b in its queue, so a second decode of it would show
    // in the counts below.
    p.assets().finishPrefetch();
    p.assets().prefetch(p.stage());
    for (const auto& c : p.dec->calls()) {
        const bool here = c.thread == std::this_thread::get_id();
        EXPECT_EQ(here, c.file == "root/b.png") << c.file;
    }
    EXPECT_EQ(p.dec->decodes("root/a.png"), 1);
    EXPECT_EQ(p.dec->decodes("root/b.png"), 1);
    EXPECT_EQ(p.assets().imageDecodes(), 2);
    // The same object as before: the later prefetch did not put another copy in its place.
    EXPECT_EQ(p.assets().image("a.png"), a);
}

TEST(AssetsPrefetch, WhatAReclaimANewRootOrANewPixelOrderLeavesBehindIsNeverTakenIn) {
    // change runs while a is in the decoder and b is queued. stillUsed tells whether the stage
    // names the pictures afterwards; root and order are what they must then be decoded with.
    struct Case {
        const char* what;
        std::function<void(Prefetching&, Group& old)> change;
        bool stillUsed;
        std::string root;
        PixelOrder order;
    };
    const Case cases[] = {
        {"reclaim", [](Prefetching& p, Group& old) { old.removeSelf(); p.engine->reclaim(); }, false, "root",
         PixelOrder::RGBA},
        {"new root", [](Prefetching& p, Group&) { p.assets().setRoot("other"); }, true, "other", PixelOrder::RGBA},
        {"new pixel order", [](Prefetching& p, Group&) { p.assets().setPixelOrder(PixelOrder::BGRA); }, true, "root",
         PixelOrder::BGRA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine and decoder for each case, as an opened gate stays open.
        Prefetching p;
        p.dec->gate("root/a.png");
        Group* old = newGroup(p.stage());
        newImageRect(*old, "a.png", 3, 2);
        newImageRect(*old, "b.png", 3, 2);
        // Taken while no picture is held, so the reclaim case can ask for exactly this figure
        // again.
        const size_t empty = p.assets().heldBytes();
        p.assets().prefetch(p.stage());
        p.dec->waitEntered("root/a.png");

        c.change(p, *old);  // a under way, b queued
        p.dec->open();
        p.assets().finishPrefetch();
        // Checked before the next prefetch, which in the pixel order case queues "root/b.png"
        // again under the same path.
        EXPECT_EQ(p.dec->decodes("root/b.png"), 0) << "a queued picture left behind is never decoded";
        // After the reclaim the stage names neither picture, so all this call could add is the
        // late result for a.
        p.assets().prefetch(p.stage());
        if (!c.stillUsed) {
            EXPECT_FALSE(p.assets().holdsPicture("a.png"));
            EXPECT_FALSE(p.assets().holdsPicture("b.png"));
            EXPECT_EQ(p.assets().heldBytes(), empty);
            continue;
        }
        // Queued again as they are now; what was under way for the old state is dropped.
        p.assets().finishPrefetch();
        // The prefetch before the wait queued the pictures for the new state; this one takes them
        // in.
        p.assets().prefetch(p.stage());
        for (const char* rel : {"a.png", "b.png"}) {
            ASSERT_TRUE(p.assets().holdsPicture(rel)) << rel;
            // Compared with a plain decode under the new root and order, so a leftover from the
            // old state would show as different bytes.
            EXPECT_EQ(p.assets().image(rel)->px, plainBytes(c.root, c.order, rel)) << rel;
        }
    }
}

TEST(AssetsPrefetch, APictureTheBoundFreesIsNotDecodedAheadAgainUntilTheNextReclaim) {
    Prefetching p;
    for (const char* rel : {"a.png", "b.png", "c.png"}) newImageRect(p.stage(), rel, 3, 2);
    // Decoded on this thread to learn what one picture costs. This is the 1 in the 1 + 3 below.
    p.assets().image("a.png");
    // Room for about two of them: the stage names more than the bound holds.
    p.assets().setBudget(p.assets().heldBytes() * 5 / 2);
    const auto settle = [&] {
        // Four rounds for three pictures leave time for freed ones to be queued again, which the
        // decode count would show.
        for (int frame = 0; frame < 4; ++frame) {
            p.assets().prefetch(p.stage());
            p.assets().finishPrefetch();
        }
    };
    settle();
    const int decodes = p.assets().imageDecodes();
    EXPECT_LE(decodes, 1 + 3) << "each decoded ahead once at most";
    settle();
    EXPECT_EQ(p.assets().imageDecodes(), decodes) << "however often the stage is walked";
    EXPECT_LE(p.assets().heldBytes(), p.assets().budget());

    // The stage is unchanged here. The reclaim matters because it lets pictures freed by the bound
    // be tried once more, hence at most three further decodes.
    p.engine->reclaim();
    settle();
    EXPECT_GT(p.assets().imageDecodes(), decodes) << "after a scene change, what is not held is tried again";
    EXPECT_LE(p.assets().imageDecodes(), decodes + 3);
}

TEST(AssetsPrefetch, ShutdownWithWorkQueuedStopsTheDecodingThread) {
    Prefetching p;
    p.dec->gate("root/a.png");
    for (const char* rel : {"a.png", "b.png", "c.png", "d.png"}) newImageRect(p.stage(), rel, 3, 2);
    p.assets().prefetch(p.stage());
    p.dec->waitEntered("root/a.png");
    // The engine goes while a is held in the decoder and the rest wait their turn.
    std::thread closer([&] { p.engine.reset(); });
    p.dec->open();
    // A decoding thread that did not stop would leave the test hanging here.
    closer.join();
    EXPECT_EQ(p.dec->decodes("root/a.png"), 1);
    // How far the queue got depends on timing, so there is only an upper limit.
    EXPECT_LE(p.dec->calls().size(), 4u);
}

}  // namespace
}  // namespace eng
