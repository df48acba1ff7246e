// The windowed program: its command line where there is no display to show a window on, and
// the pacing of its loop.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sdl/sdl_platform.h"

namespace {

namespace fs = std::filesystem;

struct WindowRun {
    int status;  // -1 when it did not exit
    std::string err;
};
// The windowed program in dir, after `prefix` (env settings, a wrapper); a run that got a window
// would go on for ever: the timeout tells it apart.
WindowRun runWindowed(const fs::path& dir, const std::string& prefix, const std::string& args = "") {
    const std::string cmd = "cd '" + dir.string() + "' && " + prefix + " timeout 60 '" TRIPTYCH_BINARY "' " + args +
                            " >out.txt 2>err.txt";
    const int raw = std::system(cmd.c_str());
    std::ifstream in(dir / "err.txt");
    std::stringstream err;
    err << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, err.str()};
}

TEST(WindowedRun, WithoutADisplayExitsAtOnceSayingSo) {
    const fs::path dir = fs::temp_directory_path() / ("triptych_window_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // SDL falls back to drivers that show nothing when it finds no display, or when told to.
    // Ours is the only line: no display library speaks before it.
    for (const char* env : {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR",
                            "env SDL_VIDEODRIVER=offscreen", "env SDL_VIDEODRIVER=dummy"}) {
        SCOPED_TRACE(env);
        const WindowRun r = runWindowed(dir, env, "--documents docs");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "triptych: cannot open a window: no display (try --headless)\n");
        EXPECT_FALSE(fs::exists(dir / "docs")) << "nothing is saved by a run that never started";
    }
    fs::remove_all(dir);
}

// The default folder is checked as --documents is: a window that could save nothing stops at once.
TEST(WindowedRun, AnUnwritableDefaultFolderStopsTheRunSayingSo) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no virtual display";
    const fs::path dir = fs::temp_directory_path() / ("triptych_window_docs_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "afile") << "not a folder";
    const WindowRun r = runWindowed(dir, "xvfb-run -a env XDG_DATA_HOME='" + (dir / "afile").string() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("triptych: the documents folder \"" + (dir / "afile" / "triptych").string() +
                         "\": cannot create it: Not a directory (--documents DIR names another)\n"),
              std::string::npos)
        << r.err;
    fs::remove_all(dir);
}

TEST(FramePacer, RunsFrameOneAtOnceThenOneEverySixtiethAndNeverWaitsForALateOne) {
    struct Turn {
        uint64_t at;        // wall ms when the turn starts
        int frames;         // frames it runs
        uint64_t doneAt;    // wall ms when its drawing is done
        int wait;           // ms it then rests
    };
    const std::vector<Turn> turns = {
        {1000, 1, 1002, 15},  // frame 1 at once; frame 2 due at 1016.7
        {1017, 1, 1018, 16},  // on time; frame 3 due at 1033.3
        {1034, 1, 1061, 0},   // a frame that took 27 ms: frame 4 (1050) is already due
        {1061, 1, 1062, 5},   // ...and runs at once; frame 5 due at 1066.7
        {1064, 0, 1064, 3},   // woken early by input: nothing due yet
        {1500, 5, 1500, 17},  // a stall: five frames run, the rest let go
    };
    eng::FramePacer pacer(1000);
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.at);
        EXPECT_EQ(pacer.framesDue(t.at), t.frames);
        EXPECT_EQ(pacer.waitMs(t.doneAt), t.wait);
    }
}

}  // namespace
