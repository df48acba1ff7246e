#include "app/run.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/script.h"
#include "app/shell_host.h"
#include "app/test_scene.h"
#include "core/documents.h"
#include "core/links.h"
#include "core/render.h"
#include "headless/harness.h"
#include "headless/headless.h"
#include "headless/standin_art.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_image.h"
#include "sdl/sdl_platform.h"
#include "sdl/sdl_text.h"
#include "shell/files.h"
#include "shell/hud_room.h"
#include "shell/shell.h"

#ifndef TRIPTYCH_VERSION
#define TRIPTYCH_VERSION "0.0.0"
#endif

namespace app {

namespace {

// A headless run without a script is a start-up check; the user is told that is all it was.
int startedOnly(eng::Harness& harness, std::ostream& out) {
    harness.step();
    out << "triptych: --headless without --script has nothing to run: it started up, ran one frame and "
           "stopped\n";
    return 0;
}

// The stand-in scene of the engine's own checks, kept behind --test-scene.
int runTestSceneHeadless(eng::Engine& engine, const Options& opts, std::ostream& out, std::ostream& err) {
    TestScene scene(engine);
    eng::Harness harness(engine);
    harness.setShowHotspots(opts.showHotspots);
    harness.setDesignToDevice(scene.designToDevice());
    if (opts.script.empty()) return startedOnly(harness, out);
    BasicHost host("testscene", [&scene] { return scene.busy(); });
    ScriptRunner runner(harness, host, out);
    return runScriptFile(opts.script, runner, err);
}

// The command line's language counts only at the first start: a documents folder that already
// holds the settings keeps the languages saved there. One message says which happened.
class LanguageNote {
public:
    LanguageNote(const Options& opts, eng::Documents& docs)
        : opts_(opts), saved_(opts.languageGiven && docs.exists(shell::Files::settingsFile)) {}
    // After start-up, once the saved language is loaded.
    void report(const shell::Shell& sh, const std::string& folder, std::ostream& err) const {
        if (!opts_.languageGiven) return;
        if (!saved_) {
            if (const std::string warning = languageWarning(opts_.language, opts_.languageWritten); !warning.empty())
                err << "triptych: " << warning << "\n";
            return;
        }
        const shell::ShellState& st = sh.state;
        const std::string kept = st.userSettings[st.settingsBase("wx") + shell::slot::language].saved();
        if (kept == opts_.language) return;
        err << "triptych: --language " << shown(opts_.languageWritten) << " has no effect: " << shown(folder)
            << " already holds the saved languages (game one: " << kept
            << "); change a game's language in the game: Options, then Select Language\n";
    }

private:
    const Options& opts_;
    bool saved_;
};

// For the start-up benchmark: with TRIPTYCH_FIRST_PRESENT_FD naming a descriptor the caller
// opened, the monotonic clock (ns) of the first frame shown is written there, so the time
// from exec to it can be taken outside the process. Nothing to do otherwise.
std::function<void()> firstPresentReport() {
    const char* fdText = std::getenv("TRIPTYCH_FIRST_PRESENT_FD");
    if (!fdText || !*fdText || std::strlen(fdText) > 4 || std::strspn(fdText, "0123456789") != std::strlen(fdText))
        return {};
    const int fd = std::atoi(fdText);
    if (fd < 3) return {};  // never the standard streams
    return [fd] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        const std::string line = std::to_string(static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec) + "\n";
        if (::write(fd, line.data(), line.size()) < 0) return;
        ::close(fd);
    };
}

// Saves that cannot be made would lose the progress in silence: a folder asked for that cannot
// be written stops the program before anything is played. Checking makes the folder when it is
// missing, so a run that stops before (no window) leaves nothing behind.
// The window's default folder is held to the same check (headless runs keep theirs in memory).
bool documentsUsable(const Options& opts, std::ostream& err, const std::string& defaultFolder = "") {
    const std::string& folder = opts.documents.empty() ? defaultFolder : opts.documents;
    std::string why;
    if (folder.empty() || eng::checkDocumentsFolder(folder, why)) return true;
    if (opts.documents.empty())
        err << "triptych: the documents folder " << shown(folder) << ": " << why
            << " (--documents DIR names another)\n";
    else
        err << "triptych: --documents " << shown(opts.documents) << ": " << why << "\n";
    return false;
}

// Two programs on one folder would each save from their own copy of the play and undo the
// other's progress: the first holds the folder's lock until it ends, a second one stops.
bool lockDocuments(std::optional<eng::FolderLock>& lock, const std::string& folder, std::ostream& err) {
    lock.emplace(folder);
    if (lock->ok()) return true;
    if (!lock->error().empty()) {
        err << "triptych: " << shown(folder) << ": cannot lock it: " << lock->error() << "\n";
    } else {
        err << "triptych: " << folder << " is in use by another running triptych";
        if (lock->holder() > 0) err << " (pid " << lock->holder() << ")";
        err << "\n";
    }
    return false;
}

// A measuring aid: with TRIPTYCH_STAND_IN_ART set, the window draws every picture made up at
// the size its object states, as the benchmarks draw them, so that its frames can be timed with
// pictures of a real set's sizes where none is shipped. Sizes are noted from the stage each turn;
// decoding may happen on another thread.
class SurveyedArt : public eng::ImageDecoder {
public:
    void survey(const eng::DisplayObject& root) {
        std::lock_guard<std::mutex> lock(mu_);
        art_.survey(root);
    }
    std::shared_ptr<eng::Bitmap> decode(const std::string& file) override {
        std::lock_guard<std::mutex> lock(mu_);
        return art_.decode(file);
    }

private:
    std::mutex mu_;
    eng::StandInArt art_;
};

// Refused scene names and long busy holds are worth seeing whenever the program runs.
shell::ShellOptions shellOptions() {
    shell::ShellOptions o;
    o.debug = true;
    return o;
}

}  // namespace

int closeDocuments(eng::Engine& engine, int status) {
    const bool unsaved = !engine.documents().close().empty();
    return status == 0 && unsaved ? kExitUnsaved : status;
}

int runHeadless(const Options& opts, std::ostream& out, std::ostream& err) {
    if (!documentsUsable(opts, err)) return 2;
    eng::HeadlessOptions h;
    h.device = opts.device;
    h.device.language = opts.language;
    h.seed = opts.seed;
    h.assetRoot = opts.assets;
    h.documentsFolder = opts.documents;
    // Both work without a display, so screenshots show real text and pictures.
    h.text = std::make_shared<eng::SdlTextRasterizer>();
    h.images = std::make_shared<eng::SdlImageDecoder>();
    std::unique_ptr<eng::Engine> engine = eng::makeHeadlessEngine(std::move(h));
    std::optional<eng::FolderLock> lock;  // in memory without a folder: nothing to share
    if (!opts.documents.empty() && !lockDocuments(lock, opts.documents, err)) return 2;
    if (opts.testScene) return runTestSceneHeadless(*engine, opts, out, err);

    shell::Shell sh(*engine, shellOptions());
    const LanguageNote note(opts, engine->documents());
    sh.startUp();
    note.report(sh, opts.documents, err);
    eng::Harness harness(*engine);
    harness.setShowHotspots(opts.showHotspots);
    harness.setDesignToDevice(designToDevice(sh));
    if (opts.script.empty()) return closeDocuments(*engine, startedOnly(harness, out));
    ShellHost host(sh);
    ScriptRunner runner(harness, host, out);
    return closeDocuments(*engine, runScriptFile(opts.script, runner, err));
}

int runWindow(const Options& opts, std::ostream& out, std::ostream& err) {
    (void)out;
    // The window first: without one there is nothing to run, and its byte order is the canvas's.
    eng::DeviceProfile device = opts.device;
    device.language = opts.language;
    eng::SdlWindow window(device);
    if (!window.ok()) {
        err << "triptych: cannot open a window: " << window.error() << " (try --headless)\n";
        return 1;
    }
    // The canvas keeps the profile's size and is letterboxed into the window, so a resize keeps
    // the HUD whole; no smaller than the smallest screen the HUD fits.
    window.setMinimumSize(shell::kSmallestHudWidth, shell::kSmallestHudHeight);
    const std::string folder = opts.documents.empty() ? eng::DiskDocuments::defaultFolder() : opts.documents;
    if (!documentsUsable(opts, err, folder)) return 2;

    eng::EngineConfig cfg;
    cfg.device = opts.device;
    cfg.device.language = opts.language;
    cfg.seed = opts.seed;
    cfg.assetRoot = opts.assets;
    cfg.text = std::make_shared<eng::SdlTextRasterizer>();
    std::shared_ptr<SurveyedArt> standIn;
    if (const char* v = std::getenv("TRIPTYCH_STAND_IN_ART"); v && *v) standIn = std::make_shared<SurveyedArt>();
    if (standIn) cfg.images = standIn;
    else cfg.images = std::make_shared<eng::SdlImageDecoder>();
    auto audio = std::make_unique<eng::SdlMixerDevice>();
    // One line, whole, from the opening thread.
    audio->onNoSound([&err] { err << std::string("triptych: no sound device: playing without sound\n") << std::flush; });
    // Opening audio (or failing to, with no sound card) is slow: it starts once the first frame
    // is up, unless a sound is loaded before.
    window.onFirstPresent([mixer = audio.get(), report = firstPresentReport()] {
        if (report) report();
        mixer->startOpening();
    });
    cfg.audio = std::move(audio);
    cfg.documents = std::make_unique<eng::DiskDocuments>(folder);  // made if missing
    std::optional<eng::FolderLock> lock;
    if (!lockDocuments(lock, folder, err)) return 2;
    cfg.links = std::make_unique<eng::DesktopLinkOpener>();
    // The real backend is the one place the wall clock comes in.
    cfg.wallClock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    eng::Engine engine(std::move(cfg));
    engine.assets().setPixelOrder(window.pixelOrder());
    eng::Canvas canvas(engine.device().pixelWidth, engine.device().pixelHeight, window.pixelOrder());
    window.setShowHotspots(opts.showHotspots);
    if (opts.testScene) {
        TestScene scene(engine);
        window.run(engine, canvas);
        return 0;
    }
    shell::Shell sh(engine, shellOptions());
    const LanguageNote note(opts, engine.documents());
    sh.startUp();
    note.report(sh, folder, err);
    if (standIn) standIn->survey(engine.stage());
    window.run(engine, canvas, [&] {
        if (standIn) standIn->survey(engine.stage());
    });
    return closeDocuments(engine, 0);
}

int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options opts;
    std::string error;
    if (!parseOptions(args, opts, error)) {
        err << "triptych: " << error << "\n" << "Try 'triptych --help'.\n";
        return 2;
    }
    if (opts.help) {
        out << usage();
        return 0;
    }
    if (opts.version) {
        out << "triptych " TRIPTYCH_VERSION "\n";
        return 0;
    }
    if (!opts.languageGiven) opts.language = languageFromEnvironment();
    return opts.headless ? runHeadless(opts, out, err) : runWindow(opts, out, err);
}

int runMain(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return runMain(args, std::cout, std::cerr);
}

}  // namespace app
