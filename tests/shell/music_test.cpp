/*
 * Checks background music, sound effects, their volumes and the shuffle by running a real shell on
 * an engine whose audio device records the calls made to it. A fixture registers the sound files
 * with fixed lengths, stores both volumes in the user settings and opens the music module. The
 * tests then call the shell, move engine time on with runFor and read back the device's log, the
 * channel volumes and the song list and index in the shell's state. Music is followed on channel
 * 1, looping effects on channel 3 and one-shot effects from channel 4 up.
 */
#include "shell/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/engine.h"
#include "shell/shell.h"

namespace {

using shell::Music;
using shell::Value;

// The run times below are built on these lengths. A list starts about 1000 ms after playMusic, so
// its second track is due near 4000 ms, its third near 7000.
constexpr double kTrackMs = 3000;
constexpr double kEffectMs = 5000;

class MusicTest : public ::testing::Test {
protected:
    // Static because it runs while the engine member is still being constructed. The clock reads
    // through the pointer, so a test that changes the wall time later is seen by the engine.
    static eng::EngineConfig config(int64_t* wall) {
        eng::EngineConfig cfg;
        cfg.wallClock = [wall] { return *wall; };
        return cfg;
    }

    MusicTest() : engine(config(&wall)), sh(engine) {
        for (int n = 1; n <= Music::kTracks; ++n) dev().known.emplace_back(Music::trackFile(n), kTrackMs);
        for (const char* fx : {"sfx_rain.wav", "sfx_button.wav", "sfx_door.wav"}) dev().known.emplace_back(fx, kEffectMs);
        // The settings must be in place before applyVolumes, which reads them.
        sh.state.userSettings[shell::slot::musicVolume] = Value(0.45);
        sh.state.userSettings[shell::slot::sfxVolume] = Value(0.8);
        sh.music.open();
        sh.music.applyVolumes();
    }

    // The cast is to a reference, so any other kind of device throws std::bad_cast here instead of
    // giving a null pointer.
    eng::RecordingAudioDevice& dev() { return dynamic_cast<eng::RecordingAudioDevice&>(engine.audio().device()); }

    // Track numbers played on channel 1, in order.
    std::vector<int> tracksPlayed() {
        std::vector<int> out;
        for (const auto& c : dev().callsOf("play")) {
            if (c.channel != 1) continue;
            for (int n = 1; n <= Music::kTracks; ++n) {
                const std::string f = Music::trackFile(n);
                // The device logs paths with a folder in front, so the name is matched at the end
                // of the path, and only as a whole path component: a longer file name that merely
                // ends the same way does not count.
                if (c.file.size() >= f.size() && c.file.compare(c.file.size() - f.size(), f.size(), f) == 0 &&
                    (c.file.size() == f.size() || c.file[c.file.size() - f.size() - 1] == '/'))
                    out.push_back(n);
            }
        }
        return out;
    }

    std::vector<eng::RecordingAudioDevice::Call> channelCalls(const std::string& op, int channel) {
        std::vector<eng::RecordingAudioDevice::Call> out;
        for (const auto& c : dev().callsOf(op))
            if (c.channel == channel) out.push_back(c);
        return out;
    }

    // Declared before the engine, whose configuration keeps a pointer to it: members are built in
    // this order and destroyed in reverse, so the clock value outlives its reader.
    int64_t wall = 1700000000;
    eng::Engine engine;
    shell::Shell sh;
};

TEST_F(MusicTest, SameNumbersAgainDoNotInterrupt) {
    sh.playMusic({19});
    engine.runFor(1500);
    ASSERT_EQ(tracksPlayed(), std::vector<int>{19});
    // Counted before the repeated request, since starting the first list may itself have stopped
    // the channel.
    const size_t stops = channelCalls("stop", 1).size();

    std::vector<int> again{19};  // a new list object with the same numbers
    sh.playMusic(again);
    engine.runFor(1000);
    EXPECT_EQ(channelCalls("stop", 1).size(), stops);
    EXPECT_FALSE(sh.music.startPending());
    EXPECT_TRUE(engine.audio().isChannelPlaying(1));
    EXPECT_DOUBLE_EQ(engine.audio().getVolume(1), 0.45);
    EXPECT_EQ(tracksPlayed(), std::vector<int>{19});
}

TEST_F(MusicTest, OneTrackListRepeatsFromItsBeginningFadingToTheCurrentMusicVolume) {
    sh.playMusic({4});
    engine.runFor(1000);
    ASSERT_EQ(tracksPlayed(), std::vector<int>{4});
    const int id = dev().callsOf("play").back().id;
    engine.runFor(1000);
    EXPECT_DOUBLE_EQ(engine.audio().getVolume(1), 0.45);

    // The slider moved meanwhile; the file may give the volume back as text.
    sh.state.userSettings[shell::slot::musicVolume] = Value("0.3");
    engine.runFor(kTrackMs - 1000);  // the first play ends
    ASSERT_EQ(tracksPlayed(), (std::vector<int>{4, 4}));
    // The index is the one-based position of the track last started, so a one-track list wraps
    // back to 1 and not on to 2.
    EXPECT_EQ(sh.state.currentSongIndex, 1);

    // Played again from its beginning: the stream is rewound between the two plays.
    const auto& calls = dev().calls;
    auto isPlay4 = [&](const auto& c) { return c.op == "play" && c.channel == 1 && c.id == id; };
    auto first = std::find_if(calls.begin(), calls.end(), isPlay4);
    auto second = std::find_if(std::next(first), calls.end(), isPlay4);
    ASSERT_NE(second, calls.end());
    EXPECT_TRUE(std::any_of(first, second, [&](const auto& c) { return c.op == "rewind" && c.id == id; }));

    // A fade, not a jump, to the new volume.
    const double playedAt = second->time;
    engine.runFor(1000);
    std::vector<double> during;
    for (const auto& c : channelCalls("volume", 1))
        if (c.time > playedAt) during.push_back(c.volume);
    ASSERT_GE(during.size(), 3u);
    EXPECT_TRUE(std::any_of(during.begin(), during.end(), [](double v) { return v > 0.31 && v < 0.44; }));
    EXPECT_DOUBLE_EQ(during.back(), 0.3);
}

TEST_F(MusicTest, ThreeTrackListPlaysInOrderAndWraps) {
    sh.playMusic({13, 14, 15});
    // Starts fall near 1000, 4000, 7000, 10000 and 13000 ms; stopping at 13100 catches the fifth,
    // which is the second track again.
    engine.runFor(1000 + 4 * kTrackMs + 100);
    EXPECT_EQ(tracksPlayed(), (std::vector<int>{13, 14, 15, 13, 14}));
    EXPECT_EQ(sh.state.currentSongIndex, 2);
}

TEST_F(MusicTest, TrackStoppedByANewListDoesNotAdvance) {
    sh.playMusic({8, 9, 10});
    engine.runFor(1500);
    ASSERT_EQ(tracksPlayed(), std::vector<int>{8});

    sh.playMusic({5});
    EXPECT_FALSE(engine.audio().isChannelPlaying(1));
    // The index stays 0 until the delayed start. If the stopped track's ending counted as a normal
    // finish, it would move the new list on before its first track was heard.
    EXPECT_EQ(sh.state.currentSongIndex, 0);
    engine.runFor(900);
    EXPECT_EQ(tracksPlayed(), std::vector<int>{8});
    engine.runFor(200);
    EXPECT_EQ(tracksPlayed(), (std::vector<int>{8, 5}));
    EXPECT_EQ(sh.state.currentSongIndex, 1);
}

TEST_F(MusicTest, LaterListWithinTheStartDelayPlaysFromItsFirstTrackOnce) {
    sh.playMusic({1});
    engine.runFor(500);
    sh.playMusic({8, 9, 10, 11});
    // The first request was due at 1000 ms and the second at 1500; this stops at 1600. Were both
    // starts to fire, track 9 would show up as well.
    engine.runFor(1100);  // past both delayed starts
    EXPECT_EQ(tracksPlayed(), std::vector<int>{8});
    EXPECT_EQ(sh.state.currentSongIndex, 1);
    engine.runFor(kTrackMs);
    EXPECT_EQ(tracksPlayed(), (std::vector<int>{8, 9}));
}

TEST_F(MusicTest, NumbersOutsideTheTracksAreDroppedAndAnEmptyListStopsTheMusic) {
    sh.playMusic({0, 5, 20});
    engine.runFor(1000 + kTrackMs + 100);
    EXPECT_EQ(tracksPlayed(), (std::vector<int>{5, 5}));
    // The stored list holds only the numbers kept, so the single survivor repeats like any
    // one-track list.
    EXPECT_EQ(sh.state.currentSongList, std::vector<int>{5});

    sh.playMusic({-3, 99});
    EXPECT_FALSE(engine.audio().isChannelPlaying(1));
    engine.runFor(3 * kTrackMs);
    EXPECT_EQ(tracksPlayed(), (std::vector<int>{5, 5}));
}

TEST_F(MusicTest, VolumesComeFromTheSettingsAsNumbersInRange) {
    struct Case {
        Value saved;
        double music, effects;
    };
    // Numeric text counts as a number and values are limited to 0 to 1. Text that is no number, a
    // missing value and a boolean fall back to 0.45 for music and 0.8 for effects.
    const Case cases[] = {
        {Value("0.3"), 0.3, 0.3}, {Value(2.0), 1, 1},       {Value(-1), 0, 0},
        {Value("abc"), 0.45, 0.8}, {Value(), 0.45, 0.8},    {Value(true), 0.45, 0.8},
    };
    for (const auto& c : cases) {
        sh.state.userSettings[shell::slot::musicVolume] = c.saved;
        sh.state.userSettings[shell::slot::sfxVolume] = c.saved;
        // Set to a value none of the cases produces, so that a stray write to channel 2 would
        // show.
        engine.audio().setVolume(2, 0.5);
        sh.music.applyVolumes();
        EXPECT_DOUBLE_EQ(engine.audio().getVolume(1), c.music) << c.saved.saved();
        EXPECT_DOUBLE_EQ(engine.audio().getVolume(2), 0.5) << "channel 2 is never set";
        for (int ch = 3; ch <= eng::Audio::kChannels; ++ch)
            EXPECT_DOUBLE_EQ(engine.audio().getVolume(ch), c.effects) << c.saved.saved() << " channel " << ch;
    }
}

TEST_F(MusicTest, EffectsTakeChannelThreeForLoopsAndTheFirstFreeFromFourOtherwise) {
    sh.playSFX("sfx_rain", -1);
    sh.playSFX("sfx_button");
    sh.playSFX("sfx_door");
    auto plays = dev().callsOf("play");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].channel, 3);
    EXPECT_EQ(plays[0].loops, -1);
    EXPECT_EQ(plays[0].file, "assets/sfx_rain.wav");
    EXPECT_EQ(plays[1].channel, 4);
    EXPECT_EQ(plays[1].loops, 0);
    EXPECT_EQ(plays[2].channel, 5);

    engine.runFor(kEffectMs + 100);  // both one-shots ended; the loop goes on
    EXPECT_TRUE(engine.audio().isChannelPlaying(3));
    sh.playSFX("sfx_door");
    EXPECT_EQ(dev().callsOf("play").back().channel, 4);

    // Every free channel taken: the next effect is dropped, nothing playing is cut.
    for (int i = 0; i < eng::Audio::kChannels - 4; ++i) sh.playSFX("sfx_button");
    // Channels 4 to the last number kChannels - 3. The door holds one, so the kChannels - 4
    // buttons just played fill the rest, and 0 means none is free.
    ASSERT_EQ(engine.audio().findFreeChannel(4), 0);
    const size_t playsBefore = dev().callsOf("play").size(), stopsBefore = dev().callsOf("stop").size();
    sh.playSFX("sfx_door");
    EXPECT_EQ(dev().callsOf("play").size(), playsBefore);
    EXPECT_EQ(dev().callsOf("stop").size(), stopsBefore);
}

TEST_F(MusicTest, EveryEffectResetsChannelsThreeToTheLastToTheEffectsVolume) {
    sh.playSFX("sfx_rain", -1);
    sh.playSFX("sfx_button");
    engine.audio().fadeOut(3, 1000);  // a scene was left
    engine.audio().setVolume(4, 0.1);
    // Long enough for the fade to end the loop, while the 5000 ms button effect is still playing.
    // The reset is thus checked on a silent channel and on a busy one.
    engine.runFor(1100);
    ASSERT_FALSE(engine.audio().isChannelPlaying(3));
    ASSERT_TRUE(engine.audio().isChannelPlaying(4));

    sh.state.userSettings[shell::slot::sfxVolume] = Value("0.6");
    sh.playSFX("sfx_door");
    for (int ch = 3; ch <= eng::Audio::kChannels; ++ch)
        EXPECT_DOUBLE_EQ(engine.audio().getVolume(ch), 0.6) << "channel " << ch;
    EXPECT_DOUBLE_EQ(engine.audio().getVolume(1), 0.45);

    // A loop started after the fade-out is heard at the effects volume.
    sh.playSFX("sfx_rain", -1);
    EXPECT_TRUE(engine.audio().isChannelPlaying(3));
    EXPECT_DOUBLE_EQ(channelCalls("volume", 3).back().volume, 0.6);
}

TEST_F(MusicTest, EffectNamesThatAreNotPlainNamesAreRefused) {
    // The list includes the full file name of a registered effect: callers pass the name without
    // its extension. Both the one-shot and the looping path must refuse these.
    for (const char* name : {"", "../sfx_button", "sub/sfx_button", "sfx_button.wav", "sfx button", "/etc/sfx"}) {
        sh.playSFX(name);
        sh.playSFX(name, -1);
    }
    EXPECT_TRUE(dev().callsOf("play").empty());
    // Music files may have been loaded by the setup, so only loads of effect files are ruled out.
    for (const auto& c : dev().callsOf("load")) EXPECT_EQ(c.file.find("sfx"), std::string::npos) << c.file;
    EXPECT_EQ(engine.audio().playingCount(), 0);
}

TEST_F(MusicTest, ShuffleIsFixedByTheWallClockSecond) {
    auto shuffled = [&] {
        std::vector<int> v{8, 9, 10, 11};
        engine.random().next();  // whatever drew from the shared generator before
        sh.music.shuffle(v);
        return v;
    };
    const std::vector<int> a = shuffled();
    EXPECT_EQ(shuffled(), a);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{8, 9, 10, 11}));

    bool differs = false;
    // Two seconds can give the same order by chance, as four tracks have just 24 orders, so up to
    // ten later seconds are tried and one different result is enough.
    for (int s = 1; s <= 10 && !differs; ++s) {
        wall += 1;
        differs = shuffled() != a;
    }
    EXPECT_TRUE(differs);
}

}  // namespace
