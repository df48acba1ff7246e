// The real mixer, opened on its own thread, on SDL's silent driver.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sdl/sdl_audio.h"

namespace {

namespace fs = std::filesystem;

// 50 ms of 8 kHz mono 16-bit silence.
fs::path writeWav() {
    // The process id keeps test runs that share the temporary directory from writing to the same
    // file.
    const fs::path p = fs::temp_directory_path() / ("sdl_audio_test_" + std::to_string(::getpid()) + ".wav");
    std::ofstream out(p, std::ios::binary);
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t samples = 400;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight leading bytes: 36 bytes of header that follow plus
    // 400 * 2 of samples make 836.
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    // PCM, one channel. The derived fields must agree with the rest: 8000 frames * 2 bytes gives
    // 16000 bytes a second, and one frame is 2 bytes.
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16(0);
    // The stream closes as the function returns, so the samples are flushed before the caller
    // loads the file.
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
        // Set before the device is built, because its opening thread reads the driver name from
        // the environment.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        eng::SdlMixerDevice device;
        int reports = 0;
        device.onNoSound([&reports] { ++reports; });
        device.setVolume(3, 0.5);  // before the open has ended: kept for it
        double length = 0;
        EXPECT_EQ(device.load((wav.string() + ".missing"), false, length), -1);
        const int id = device.load(wav.string(), false, length);
        EXPECT_EQ(device.ok(), c.plays);
        // The failed open is reported once, although two loads and ok() have all met it by now.
        EXPECT_EQ(reports, c.plays ? 0 : 1);
        EXPECT_EQ(std::getenv("PULSE_LOG_SYSLOG"), nullptr) << "the open gives the environment back";
        if (c.plays) {
            EXPECT_GE(id, 0);
            // 400 samples at 8000 a second last 50 ms, so length is in milliseconds.
            EXPECT_NEAR(length, 50, 1);
        } else {
            EXPECT_EQ(id, -1);
            EXPECT_TRUE(device.takeFinished().empty());
        }
    }
    unsetenv("SDL_AUDIODRIVER");
    fs::remove(wav);
}

// Without a sound card the sound library would print its own failures; nothing of it shows.
TEST(SdlMixer, TheSoundLibraryKeepsQuietWhereThereIsNoCard) {
    const fs::path log = fs::temp_directory_path() / ("sdl_audio_err_" + std::to_string(::getpid()));
    // Text already buffered must reach the real stderr before descriptor 2 is pointed at the log.
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    ::close(file);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    {
        // The inner block destroys the device while descriptor 2 is still the log, so output from
        // closing is caught too.
        eng::SdlMixerDevice device;
        (void)device.ok();  // plays where there is a card; either way nothing is printed
    }
    unsetenv("SDL_AUDIODRIVER");
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(log);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(printed, "");
    fs::remove(log);
}

}  // namespace
