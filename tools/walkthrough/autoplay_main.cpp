// autoplay: plays a game to its credits, headless, with its documents in a folder on disk, and
// can kill itself part-way for the kill and loss tests.
//
//   autoplay [--game G] [--device D] --folder DIR [--scratch] [--die-at-frame N] [--die-in-write K]
//            [--die-past-row R] [--moments LOG [--lost FILE]...] [--trace]
//       start-up, then the autoplayer of game G (wx, the default, qz or vh) on device profile D
//       (desktop, the default, phone or tablet) from whatever DIR holds; with --scratch on a copy
//       in memory of DIR's files, leaving DIR as it is. --die-at-frame raises SIGKILL at frame
//       N, --die-past-row after the step that takes the play past hint row R (the next step's
//       row above R), its saves done; --die-in-write cuts the K-th file write of the run short
//       half-way (the temporary file half-written, never renamed) and raises SIGKILL inside it. Exit 0 at
//       the credits, 1 (the reason on stderr) when the play fails, 2 for a bad command line.
//       It prints "row R" after each step and, on exit, "frames F writes W rows N".
//       With --moments LOG the start checks what it loads against the moments LOG holds of the
//       last run on DIR, leaving out the files named by --lost (exit 1 with the reason when it
//       fails), and logs this run's moments there (see moments.h).
//   autoplay [--game G] --rows              prints the row of G's final step.
//   autoplay [--game G] --reset-files DIR    writes into DIR the files a fresh reset of G leaves.
//   autoplay [--game G] --compare DIR1 DIR2  exit 0 when G's files (and its lines of the settings
//       file) are the same in both folders, else 1 with the differences on stderr.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "core/device.h"
#include "core/documents.h"
#include "core/engine.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "shell/files.h"
#include "shell/hints.h"
#include "shell/shell.h"
#include "tools/walkthrough/moments.h"
#include "tools/walkthrough/walkthrough.h"

namespace {

// Documents whose saves can be captured instead of made: what the state would save, untouched.
template <class Base>
class Capturing : public Base {
public:
    using Base::Base;
    bool replace(const std::string& name, const std::string& content) override {
        if (into) {
            (*into)[name] = content;
            return false;
        }
        return Base::replace(name, content);
    }
    walk::Contents* into = nullptr;
};

// A disk folder that counts its file writes (on its writer thread), dies inside the chosen one
// and tells the moment log what was asked for and what was done. A frame's saves go to the
// writer at the frame's end, one save per file in a row (as the writer would merge them), and
// the frame waits for the disk: where a kill lands is then set by the seed alone, never by the
// writer thread's timing.
class KillingDocuments : public Capturing<eng::DiskDocuments> {
public:
    KillingDocuments(std::string folder, long dieInWrite, walk::MomentLog* log)
        : Capturing(std::move(folder)), dieIn_(dieInWrite), log_(log) {}
    ~KillingDocuments() override {
        handOver();
        stopWriter();
    }
    std::atomic<long> writes{0};

    bool replace(const std::string& name, const std::string& content) override {
        if (into) return Capturing::replace(name, content);
        if (!validName(name)) return false;
        if (log_) log_->asked(name, content);
        if (!frame_.empty() && frame_.back().first == name)
            frame_.back().second = content;
        else
            frame_.emplace_back(name, content);
        return true;
    }
    std::optional<std::string> readText(const std::string& name) override {
        for (auto it = frame_.rbegin(); it != frame_.rend(); ++it)
            if (it->first == name) return it->second;
        return DiskDocuments::readText(name);
    }
    bool exists(const std::string& name) override {
        for (const auto& [n, content] : frame_)
            if (n == name) return true;
        return DiskDocuments::exists(name);
    }
    bool remove(const std::string& name) override {
        handOver();
        return DiskDocuments::remove(name);
    }
    bool flush() override {
        handOver();
        return DiskDocuments::flush();
    }
    void endFrame() override {
        handOver();
        DiskDocuments::endFrame();
        DiskDocuments::flush();
    }

protected:
    int writeFile(const std::string& name, const std::string& content) override {
        if (++writes == dieIn_) {
            crashWriteAfter(name, content.size() / 2);
            DiskDocuments::writeFile(name, content);
            std::fprintf(stderr, "autoplay: killed in write %ld (%s)\n", dieIn_, name.c_str());
            std::raise(SIGKILL);
        }
        const int err = DiskDocuments::writeFile(name, content);
        if (err == 0 && log_) log_->written(name, content);
        return err;
    }

private:
    void handOver() {
        for (const auto& [name, content] : frame_) DiskDocuments::replace(name, content);
        frame_.clear();
    }
    std::vector<std::pair<std::string, std::string>> frame_;  // this frame's saves, in order
    long dieIn_;
    walk::MomentLog* log_;
};

// In memory, counting its writes like the folder above.
class CountingMemory : public Capturing<eng::MemoryDocuments> {
public:
    bool replace(const std::string& name, const std::string& content) override {
        if (!into) ++counted;
        return Capturing::replace(name, content);
    }
    std::atomic<long> counted{0};
};

// Our files of the folder, into memory.
void copyFolder(const std::string& folder, eng::MemoryDocuments& into) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    eng::DiskDocuments disk(folder);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !eng::Documents::validName(name)) continue;
        if (auto text = disk.readText(name)) into.files[name] = *text;
    }
}

// The headless engine's set-up, with the documents above.
std::unique_ptr<eng::Engine> makeEngine(std::unique_ptr<eng::Documents> docs, const eng::DeviceProfile& device) {
    eng::EngineConfig cfg;
    cfg.device = device;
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

// What a start on the folder loads (on a copy in memory): as the state would save it again, and
// as held in memory.
std::pair<walk::Contents, walk::Contents> loaded(const std::string& folder, const std::string& game,
                                                 const eng::DeviceProfile& device) {
    auto memory = std::make_unique<CountingMemory>();
    copyFolder(folder, *memory);
    CountingMemory* docs = memory.get();
    auto engine = makeEngine(std::move(memory), device);
    shell::Shell sh(*engine);
    sh.startUp();
    engine->step();
    sh.enterGame(game);
    return {walk::capture(sh, game, docs->into), walk::heldInMemory(sh, game)};
}

std::vector<std::string> gameFiles(const std::string& game) {
    using F = shell::Files;
    return {F::gameDataFile(game), F::inventoryFile(game),    F::journalFile(game),
            F::mapFile(game),      F::removedHintsFile(game), F::currentHintFile(game)};
}

int resetFiles(const std::string& game, const std::string& dir) {
    eng::HeadlessOptions o;
    o.documentsFolder = dir;
    auto engine = eng::makeHeadlessEngine(std::move(o));
    shell::Shell sh(*engine);
    sh.startUp();
    engine->step();
    sh.enterGame(game);
    if (game == "qz")
        shell::qz_resetGame(sh);
    else if (game == "vh")
        shell::vh_resetGame(sh);
    else
        shell::wx_resetGame(sh);
    engine->step();
    return 0;
}

int compare(const std::string& game, const std::string& a, const std::string& b) {
    eng::DiskDocuments da(a), db(b);
    int diffs = 0;
    for (const std::string& f : gameFiles(game))
        if (da.readText(f) != db.readText(f)) {
            std::fprintf(stderr, "autoplay: %s differs\n", f.c_str());
            ++diffs;
        }
    // The game's lines of the settings file.
    auto engine = eng::makeHeadlessEngine();
    shell::Shell sh(*engine);
    const int base = sh.state.settingsBase(game);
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
                 "usage: autoplay [--game wx|qz|vh] [--device NAME] --folder DIR [--scratch] [--die-at-frame N]\n"
                 "                [--die-in-write K] [--die-past-row R] [--moments LOG [--lost FILE]...] [--trace]\n"
                 "       autoplay [--game wx|qz|vh] --rows\n"
                 "       autoplay [--game wx|qz|vh] --reset-files DIR\n"
                 "       autoplay [--game wx|qz|vh] --compare DIR1 DIR2\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder, game = "wx", resetInto, compareA, compareB, momentsPath;
    std::set<std::string> lost;
    eng::DeviceProfile device = eng::DeviceProfile::desktop();
    long dieAtFrame = 0, dieInWrite = 0, diePastRow = 0;
    bool trace = false, scratch = false, rows = false;
    for (int i = 1; i < argc; ++i) {
        const std::string k = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (k == "--trace") {
            trace = true;
        } else if (k == "--scratch") {
            scratch = true;
        } else if (k == "--game") {
            auto v = value();
            if (!v) return usage();
            game = *v;
            const auto& known = walk::games();
            if (std::find(known.begin(), known.end(), game) == known.end()) return usage();
        } else if (k == "--device") {
            auto v = value();
            if (!v) return usage();
            // The sizes the program refuses are refused here too, in its words.
            std::string why;
            if (!app::parseDevice(*v, device, why)) {
                std::fprintf(stderr, "autoplay: %s\n", why.c_str());
                return 2;
            }
        } else if (k == "--folder") {
            auto v = value();
            if (!v) return usage();
            folder = *v;
        } else if (k == "--rows") {
            rows = true;
        } else if (k == "--die-at-frame" || k == "--die-in-write" || k == "--die-past-row") {
            auto v = value();
            if (!v) return usage();
            char* end = nullptr;
            const long n = std::strtol(v->c_str(), &end, 10);
            if (*end || n <= 0) return usage();
            (k == "--die-at-frame" ? dieAtFrame : k == "--die-in-write" ? dieInWrite : diePastRow) = n;
        } else if (k == "--moments" || k == "--lost") {
            auto v = value();
            if (!v) return usage();
            if (k == "--lost") lost.insert(*v);
            else momentsPath = *v;
        } else if (k == "--reset-files") {
            auto v = value();
            if (!v) return usage();
            resetInto = *v;
        } else if (k == "--compare") {
            if (i + 2 >= argc) return usage();
            compareA = argv[i + 1];
            compareB = argv[i + 2];
            i += 2;
        } else {
            return usage();
        }
    }
    if (rows) {
        auto engine = eng::makeHeadlessEngine();
        shell::Shell sh(*engine);
        std::printf("%d\n", walk::lastRow(game, sh));
        return 0;
    }
    if (!resetInto.empty()) return resetFiles(game, resetInto);
    if (!compareA.empty()) return compare(game, compareA, compareB);
    if (folder.empty()) return usage();

    // Declared before the engine, whose folder tells it of the saves until its writer stops.
    std::unique_ptr<walk::MomentLog> moments;
    if (!momentsPath.empty() && !scratch) {
        moments = std::make_unique<walk::MomentLog>(momentsPath, game);
        const auto [files, held] = loaded(folder, game, device);
        const std::string why = moments->checkRestart(files, held, lost);
        if (!why.empty()) {
            std::fprintf(stderr, "autoplay: the restart %s\n", why.c_str());
            return 1;
        }
    }
    std::unique_ptr<eng::Documents> docs;
    KillingDocuments* disk = nullptr;
    const std::atomic<long>* writes = nullptr;
    if (scratch) {
        auto memory = std::make_unique<CountingMemory>();
        copyFolder(folder, *memory);
        writes = &memory->counted;
        docs = std::move(memory);
    } else {
        auto killing = std::make_unique<KillingDocuments>(folder, dieInWrite, moments.get());
        writes = &killing->writes;
        disk = killing.get();
        docs = std::move(killing);
    }
    auto engine = makeEngine(std::move(docs), device);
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
    o.afterStep = [&](const walk::StepDone& d) {
        std::printf("row %d\n", d.row);
        std::fflush(stdout);
        // Game one's puzzle close-ups keep their pieces in memory until they are left.
        const std::string here = sh.scenarch.currentName();
        if (moments && disk && !(game == "wx" && here.find("closeup") != std::string::npos))
            moments->stepEnded(d.row, walk::heldInMemory(sh, game));
        if (diePastRow > 0 && walk::nextRow(game, sh) > diePastRow) {
            // The folder holds the play past that row (the kill test loses queued saves).
            engine->documents().flush();
            std::fprintf(stderr, "autoplay: killed past row %ld\n", diePastRow);
            std::raise(SIGKILL);
        }
    };
    const walk::Result r = walk::playToCredits(game, *engine, sh, harness, o);
    engine->documents().flush();
    std::printf("frames %llu writes %ld rows %d\n", static_cast<unsigned long long>(engine->frame()), writes->load(),
                r.rowsCompleted);
    if (!r.finished) {
        std::fprintf(stderr, "autoplay: %s\n", r.ok ? "stopped before the credits" : r.failure.c_str());
        return 1;
    }
    return 0;
}
