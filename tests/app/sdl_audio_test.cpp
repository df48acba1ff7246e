// The real mixer, opened on its own thread, on SDL's silent driver.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sdl/sdl_audio.h"

namespace {

namespace fs = std::filesystem;

// 50 ms of 8 kHz mono 16-bit silence.
fs::path writeWav() {
    const fs::path p = fs::temp_directory_path() / ("sdl_audio_test_" + std::to_string(::getpid()) + ".wav");
    std::ofstream out(p, std::ios::binary);
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t samples = 400;
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16(0);
    return p;
}

TEST(SdlMixer, LoadsOnceOpenAndFailsSoftWithoutADevice) {
    const fs::path wav = writeWav();
    struct Case {
        const char* driver;
        bool plays;
    };
    for (const Case& c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        eng::SdlMixerDevice device;
        device.setVolume(3, 0.5);  // before the open has ended: kept for it
        double length = 0;
        EXPECT_EQ(device.load((wav.string() + ".missing"), false, length), -1);
        const int id = device.load(wav.string(), false, length);
        EXPECT_EQ(device.ok(), c.plays);
        if (c.plays) {
            EXPECT_GE(id, 0);
            EXPECT_NEAR(length, 50, 1);
        } else {
            EXPECT_EQ(id, -1);
            EXPECT_TRUE(device.takeFinished().empty());
        }
    }
    unsetenv("SDL_AUDIODRIVER");
    fs::remove(wav);
}

}  // namespace
