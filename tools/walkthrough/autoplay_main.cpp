// autoplay: plays game one to its credits, headless, with its documents in a folder on disk, and
// can kill itself part-way for the kill test.
//
//   autoplay --folder DIR [--die-at-frame N] [--die-in-write K] [--trace]
//       start-up, then the autoplayer from whatever DIR holds. --die-at-frame raises SIGKILL at
//       frame N; --die-in-write cuts the K-th file write of the run short half-way (the
//       temporary file half-written, never renamed) and raises SIGKILL inside it. Exit 0 at the
//       credits, 1 (the reason on stderr) when the play fails, 2 for a bad command line.
//       It prints "row R" after each step and, on exit, "frames F writes W rows N".
//   autoplay --reset-files DIR      writes into DIR the files a fresh reset of game one leaves.
//   autoplay --compare DIR1 DIR2    exit 0 when game one's files (and its lines of the settings
//       file) are the same in both folders, else 1 with the differences on stderr.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/documents.h"
#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hints.h"
#include "shell/shell.h"
#include "tools/walkthrough/wx_walkthrough.h"

namespace {

// A disk folder that counts its file writes (on its writer thread) and dies inside the chosen one.
class KillingDocuments : public eng::DiskDocuments {
public:
    KillingDocuments(std::string folder, long dieInWrite) : DiskDocuments(std::move(folder)), dieIn_(dieInWrite) {}
    ~KillingDocuments() override { stopWriter(); }
    std::atomic<long> writes{0};

protected:
    int writeFile(const std::string& name, const std::string& content) override {
        if (++writes == dieIn_) {
            crashWriteAfter(name, content.size() / 2);
            DiskDocuments::writeFile(name, content);
            std::fprintf(stderr, "autoplay: killed in write %ld (%s)\n", dieIn_, name.c_str());
            std::raise(SIGKILL);
        }
        return DiskDocuments::writeFile(name, content);
    }

private:
    long dieIn_;
};

// The headless engine's set-up, with the documents above.
std::unique_ptr<eng::Engine> makeEngine(std::unique_ptr<eng::Documents> docs) {
    eng::EngineConfig cfg;
    cfg.audio = std::make_unique<eng::RecordingAudioDevice>();
    cfg.documents = std::move(docs);
    cfg.links = std::make_unique<eng::RecordingLinkOpener>();
    auto self = std::make_shared<const eng::Engine*>(nullptr);
    cfg.wallClock = [self] {
        const eng::Engine* e = *self;
        return eng::kHeadlessEpoch + (e ? static_cast<int64_t>(e->frame() / eng::Engine::kFps) : 0);
    };
    auto engine = std::make_unique<eng::Engine>(std::move(cfg));
    *self = engine.get();
    return engine;
}

std::vector<std::string> gameFiles() {
    using F = shell::Files;
    return {F::gameDataFile("wx"), F::inventoryFile("wx"),    F::journalFile("wx"),
            F::mapFile("wx"),      F::removedHintsFile("wx"), F::currentHintFile("wx")};
}

int resetFiles(const std::string& dir) {
    eng::HeadlessOptions o;
    o.documentsFolder = dir;
    auto engine = eng::makeHeadlessEngine(std::move(o));
    shell::Shell sh(*engine);
    sh.startUp();
    engine->step();
    sh.enterGame("wx");
    shell::wx_resetGame(sh);
    engine->step();
    return 0;
}

int compare(const std::string& a, const std::string& b) {
    eng::DiskDocuments da(a), db(b);
    int diffs = 0;
    for (const std::string& f : gameFiles())
        if (da.readText(f) != db.readText(f)) {
            std::fprintf(stderr, "autoplay: %s differs\n", f.c_str());
            ++diffs;
        }
    // Game one's lines of the settings file.
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    const int base = sh.state.settingsBase("wx");
    const auto la = da.readLines("userdata.txt").value_or(std::vector<std::string>{});
    const auto lb = db.readLines("userdata.txt").value_or(std::vector<std::string>{});
    for (int off = 1; off <= 8; ++off) {
        const auto i = static_cast<size_t>(base + off - 1);
        const std::string x = i < la.size() ? la[i] : "<none>", y = i < lb.size() ? lb[i] : "<none>";
        if (x != y) {
            std::fprintf(stderr, "autoplay: settings line %zu: '%s' against '%s'\n", i + 1, x.c_str(), y.c_str());
            ++diffs;
        }
    }
    return diffs == 0 ? 0 : 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: autoplay --folder DIR [--die-at-frame N] [--die-in-write K] [--trace]\n"
                 "       autoplay --reset-files DIR\n"
                 "       autoplay --compare DIR1 DIR2\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    long dieAtFrame = 0, dieInWrite = 0;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        const std::string k = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (k == "--trace") {
            trace = true;
        } else if (k == "--folder") {
            auto v = value();
            if (!v) return usage();
            folder = *v;
        } else if (k == "--die-at-frame" || k == "--die-in-write") {
            auto v = value();
            if (!v) return usage();
            char* end = nullptr;
            const long n = std::strtol(v->c_str(), &end, 10);
            if (*end || n <= 0) return usage();
            (k == "--die-at-frame" ? dieAtFrame : dieInWrite) = n;
        } else if (k == "--reset-files") {
            auto v = value();
            if (!v) return usage();
            return resetFiles(*v);
        } else if (k == "--compare") {
            if (i + 2 >= argc) return usage();
            return compare(argv[i + 1], argv[i + 2]);
        } else {
            return usage();
        }
    }
    if (folder.empty()) return usage();

    auto docs = std::make_unique<KillingDocuments>(folder, dieInWrite);
    KillingDocuments* counter = docs.get();
    auto engine = makeEngine(std::move(docs));
    if (dieAtFrame > 0)
        engine->frameListeners().add([&engine, dieAtFrame](const eng::FrameEvent&) {
            if (static_cast<long>(engine->frame()) >= dieAtFrame) {
                std::fprintf(stderr, "autoplay: killed at frame %ld\n", dieAtFrame);
                std::raise(SIGKILL);
            }
        });
    shell::Shell sh(*engine);
    eng::Harness harness(*engine);
    sh.startUp();
    walk::Options o;
    o.trace = trace;
    // The driver reads the last row reached before a kill.
    o.afterStep = [](const walk::StepDone& d) {
        std::printf("row %d\n", d.row);
        std::fflush(stdout);
    };
    const walk::Result r = walk::playToCredits(*engine, sh, harness, o);
    engine->documents().flush();
    std::printf("frames %llu writes %ld rows %d\n", static_cast<unsigned long long>(engine->frame()),
                counter->writes.load(), r.rowsCompleted);
    if (!r.finished) {
        std::fprintf(stderr, "autoplay: %s\n", r.ok ? "stopped before the credits" : r.failure.c_str());
        return 1;
    }
    return 0;
}
