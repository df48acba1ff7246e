#pragma once
// The real program run in a scratch folder per test, and what it writes read back.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/png_read.h"

namespace apptest {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scratch folder per test; the binary runs with it as the current directory.
class Binary : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("triptych_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Run {
        int status;
        std::string out, err;
    };
    // env: variable settings put before the program, "LANG=fr_FR.UTF-8 ...".
    Run run(const std::string& args, const std::string& env = "") {
        const std::string cmd = "cd '" + dir.string() + "' && " + (env.empty() ? "" : "env " + env + " ") + "'" +
                                TRIPTYCH_BINARY + "' " + args + " >out.txt 2>err.txt";
        const int raw = std::system(cmd.c_str());
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return {status, slurp(dir / "out.txt"), slurp(dir / "err.txt")};
    }
    Run script(const std::string& text, const std::string& extra = "") {
        std::ofstream(dir / "steps.txt") << text;
        return run("--headless --script steps.txt " + extra);
    }
    // The engine's test scene instead of the games.
    Run testScene(const std::string& text, const std::string& extra = "") { return script(text, "--test-scene " + extra); }
    fs::path dir;
};

// Width and height from a PNG's IHDR chunk; nothing when it is not a PNG.
inline std::optional<std::pair<int, int>> pngSize(const fs::path& p) {
    const std::string b = slurp(p);
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    const auto be32 = [&](size_t at) {
        int v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
        return v;
    };
    return std::make_pair(be32(16), be32(20));
}

inline std::optional<testpng::Picture> readPng(const fs::path& p) {
    const std::string b = slurp(p);
    return testpng::decode(std::vector<uint8_t>(b.begin(), b.end()));
}

}  // namespace apptest
