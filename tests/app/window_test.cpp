// The windowed program's command line where there is no display to show a window on.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(WindowedRun, WithoutADisplayExitsAtOnceSayingSo) {
    const fs::path dir = fs::temp_directory_path() / ("triptych_window_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // SDL falls back to drivers that show nothing when it finds no display, or when told to.
    for (const char* env : {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                            "env SDL_VIDEODRIVER=offscreen", "env SDL_VIDEODRIVER=dummy"}) {
        SCOPED_TRACE(env);
        // A run that got a window would go on for ever: the timeout tells it apart.
        const std::string cmd = "cd '" + dir.string() + "' && timeout 60 " + env + " '" TRIPTYCH_BINARY
                                "' --documents docs >out.txt 2>err.txt";
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        std::ifstream in(dir / "err.txt");
        std::stringstream err;
        err << in.rdbuf();
        EXPECT_NE(err.str().find("triptych: cannot open a window: no display (try --headless)\n"), std::string::npos)
            << err.str();
        EXPECT_FALSE(fs::exists(dir / "docs")) << "nothing is saved by a run that never started";
    }
    fs::remove_all(dir);
}

}  // namespace
