/*
 * Checks what Audio tells its device and its callers: which files are loaded, which channel a play
 * gets, how volumes and fades move, and when a play is reported as ended. The device makes no
 * sound and only logs its calls. Time is whatever the fixture passes to update, so seconds of
 * playback pass at once and ends fall on predictable frames. Tests start plays, advance with
 * runTo, then compare the device's log with the completions gathered in done. The last test drives
 * the recording device alone to check how it limits its log.
 */
#include "core/audio.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using eng::Audio;
using eng::AudioCompletion;
using eng::PlayOptions;
using eng::RecordingAudioDevice;

// About 16.67 ms. Ends and fades are noticed in update, so they may show up to one frame late, and
// the tests allow for that.
constexpr double kFrame = 1000.0 / 60;

// Audio on a recording device with two files that "exist"; time moves by whole frames.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        auto d = std::make_unique<RecordingAudioDevice>();
        // File names with their lengths in milliseconds. They leave out the "assets" root because
        // an entry matches the trailing parts of a path.
        d->known = {{"sfx/beep.wav", 250}, {"music/song.mp3", 2000}};
        // Taken before the device is moved into Audio, which owns it from then on. The pointer is
        // good for as long as audio lives.
        dev = d.get();
        audio = std::make_unique<Audio>(std::move(d), "assets");
    }

    // Frame times as the engine computes them (no drift from summing).
    void runTo(double t) {
        // Stops at the frame nearest to t. The half frame keeps rounding from adding a step: for t
        // = 100 the loop goes on at 83.3 and ends at 100. A t already passed does nothing.
        while (now + kFrame / 2 < t) {
            now = static_cast<double>(++frame) * 1000.0 / 60;
            audio->update(now);
        }
    }

    // Plays with a completion that logs into `done`, stamped with the time it was told.
    int playLogged(const eng::SoundHandle& s, int channel = 0, int loops = 0) {
        PlayOptions o;
        o.channel = channel;
        o.loops = loops;
        // now is set before update is called, so a completion told during an update carries the
        // time of that frame.
        o.onComplete = [this](const AudioCompletion& c) { done.push_back({c.channel, c.completed, now}); };
        return audio->play(s, std::move(o));
    }

    double lastDeviceVolume(int channel) const {
        // -1 means the device was not told a volume for this channel. Otherwise the last call
        // wins, and its value already includes the master volume.
        double v = -1;
        for (const auto& c : dev->calls)
            if (c.op == "volume" && c.channel == channel) v = c.volume;
        return v;
    }

    struct Done {
        int channel;
        bool completed;
        double at;
    };
    RecordingAudioDevice* dev = nullptr;
    std::unique_ptr<Audio> audio;
    std::vector<Done> done;
    double now = 0;
    long frame = 0;
};

TEST_F(AudioTest, LoadsResolveUnderRootOnceAndRefuseEscapes) {
    auto beep = audio->loadSound("sfx/beep.wav");
    EXPECT_GE(beep->deviceId, 0);
    EXPECT_EQ(beep->lengthMs, 250);
    // Loading again returns the same handle, and the log still shows a single load.
    EXPECT_EQ(audio->loadSound("sfx/beep.wav"), beep);
    ASSERT_EQ(dev->callsOf("load").size(), 1u);
    EXPECT_EQ(dev->callsOf("load")[0].file, "assets/sfx/beep.wav");

    auto missing = audio->loadSound("sfx/none.wav");
    // A missing file still gives a usable handle: it plays silently for the default length, so
    // code waiting for its completion goes on.
    EXPECT_EQ(missing->deviceId, -1);
    EXPECT_EQ(missing->lengthMs, Audio::kDefaultLengthMs);

    // A known entry matches on whole path parts only.
    EXPECT_EQ(audio->loadSound("sfx/xbeep.wav")->deviceId, -1);

    // Counted after the loads above, so the last check concerns the refused paths alone.
    const size_t loads = dev->callsOf("load").size();
    for (const char* bad : {"/etc/passwd", "../sfx/beep.wav", "sfx/../../beep.wav", "sfx\\..\\x.wav", ""}) {
        auto s = audio->loadSound(bad);
        EXPECT_EQ(s->deviceId, -1) << bad;
        EXPECT_EQ(s->lengthMs, Audio::kDefaultLengthMs) << bad;
    }
    EXPECT_EQ(dev->callsOf("load").size(), loads) << "refused paths never reach the device";
}

TEST_F(AudioTest, StopTellsIncompleteExactlyOnce) {
    // One file the device plays and one that is silent, as Audio has to end both in the same way.
    for (const char* file : {"sfx/beep.wav", "sfx/none.wav"}) {
        done.clear();
        const int ch = playLogged(audio->loadSound(file));
        ASSERT_NE(ch, 0);
        runTo(now + 100);
        audio->stop(ch);
        // The channel is free by now, so neither this stop nor the one for all channels may tell
        // the completion again.
        audio->stop(ch);
        audio->stop(0);
        // Well past both lengths, 250 and 1000 ms, so a natural end still pending for the stopped
        // play would be told here.
        runTo(now + 3000);
        ASSERT_EQ(done.size(), 1u) << file;
        EXPECT_FALSE(done[0].completed);
        EXPECT_EQ(done[0].channel, ch);
        EXPECT_FALSE(audio->isChannelPlaying(ch));
    }
    EXPECT_EQ(dev->callsOf("stop").size(), 1u) << "only the sound the device plays is stopped there";
}

// endsAt is the length times loops + 1, as loops counts the repeats: 250 ms with 2 loops ends at
// 750, and a silent 1000 ms with 1 loop at 2000.
struct EndCase {
    const char* file;
    int loops;
    double endsAt;
};

class AudioEndTest : public AudioTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AudioEndTest, EndsByItselfAtItsLengthTimesPlays) {
    const EndCase c = GetParam();
    const int ch = playLogged(audio->loadSound(c.file), 0, c.loops);
    // One frame before the end the sound must still be playing and nothing told.
    runTo(c.endsAt - kFrame);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(audio->isChannelPlaying(ch));
    runTo(c.endsAt + kFrame);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].completed);
    EXPECT_EQ(done[0].channel, ch);
    // The end is told on the first frame at or after the due time, not before it and not a whole
    // frame late.
    EXPECT_GE(done[0].at, c.endsAt);
    EXPECT_LT(done[0].at, c.endsAt + kFrame);
    EXPECT_FALSE(audio->isChannelPlaying(ch));
    runTo(c.endsAt * 3);
    EXPECT_EQ(done.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SilentAndKnown, AudioEndTest,
                         ::testing::Values(EndCase{"sfx/beep.wav", 0, 250}, EndCase{"sfx/beep.wav", 2, 750},
                                           EndCase{"sfx/none.wav", 0, 1000}, EndCase{"sfx/none.wav", 1, 2000}));

TEST_F(AudioTest, EndlessLoopOnlyEndsWhenStopped) {
    const int a = playLogged(audio->loadSound("sfx/beep.wav"), 0, -1);
    const int b = playLogged(audio->loadSound("sfx/none.wav"), 0, -1);
    // Long enough for 80 plays of the beep and 20 of the silent sound.
    runTo(20000);
    EXPECT_TRUE(done.empty());
    // 0 stands for all channels. Both completions are told before stop returns, as no update runs
    // before they are checked.
    audio->stop(0);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_FALSE(done[0].completed);
    EXPECT_FALSE(done[1].completed);
    EXPECT_FALSE(audio->isChannelPlaying(a) || audio->isChannelPlaying(b));
}

TEST_F(AudioTest, FadeOutStopsAndLeavesVolumeZero) {
    // A heard stream, a silent sound, and an empty name for a channel with nothing on it, whose
    // volume must fade all the same.
    for (const char* file : {"music/song.mp3", "sfx/none.wav", ""}) {
        done.clear();
        const int ch = 5;
        // Set again for each file, because the fade before left the channel at 0.
        audio->setVolume(ch, 0.8);
        if (*file) playLogged(audio->loadStream(file), ch, -1);
        const double start = now;
        audio->fadeOut(ch, 500);
        runTo(start + 250);
        // Half way from 0.8 to 0. One frame of this fade is about 0.027, which the tolerance
        // covers.
        EXPECT_NEAR(audio->getVolume(ch), 0.4, 0.03) << file;
        EXPECT_EQ(audio->isChannelPlaying(ch), *file != 0);
        runTo(start + 500 + kFrame);
        EXPECT_EQ(audio->getVolume(ch), 0) << file;
        // The device must be told 0 as well; Audio's own figure alone would not silence it.
        EXPECT_EQ(lastDeviceVolume(ch), 0) << file;
        EXPECT_FALSE(audio->isChannelPlaying(ch));
        if (*file) {
            ASSERT_EQ(done.size(), 1u) << file;
            EXPECT_FALSE(done[0].completed);
        }
        runTo(now + 1000);
        EXPECT_EQ(audio->getVolume(ch), 0) << "stays at 0 after the fade";
    }
}

TEST_F(AudioTest, VolumeSetDuringFadeOutDoesNotKeepTheLoopAlive) {
    const int ch = 3;
    audio->setVolume(ch, 0.8);
    playLogged(audio->loadStream("music/song.mp3"), ch, -1);
    const double start = now;
    audio->fadeOut(ch, 1000);
    runTo(start + 400);
    audio->setVolume(ch, 0.8);  // an effect played elsewhere resets the effect channels
    runTo(start + 1000 + kFrame);
    EXPECT_FALSE(audio->isChannelPlaying(ch));
    // The volume set in mid-fade does not outlast it: the fade ends on time, stops the channel and
    // leaves 0.
    EXPECT_EQ(audio->getVolume(ch), 0);
    audio->setVolume(ch, 0.8);  // after the fade-out a volume applies again
    EXPECT_DOUBLE_EQ(audio->getVolume(ch), 0.8);
}

TEST_F(AudioTest, FadeInRisesToChannelVolumeUnderMaster) {
    // Channel 0 is the master volume, which scales what the device is told: 0.8 * 0.5 = 0.4.
    audio->setVolume(0, 0.5);
    audio->setVolume(3, 0.8);
    EXPECT_DOUBLE_EQ(lastDeviceVolume(3), 0.4);
    PlayOptions o;
    o.channel = 3;
    o.loops = -1;
    o.fadeInMs = 400;
    audio->play(audio->loadSound("sfx/beep.wav"), o);
    // No update has run yet. The play itself must start at 0, or the sound would be heard at full
    // volume until the next frame.
    EXPECT_EQ(lastDeviceVolume(3), 0);
    runTo(200);
    // Half of the 400 ms fade gives half of 0.4.
    EXPECT_NEAR(lastDeviceVolume(3), 0.2, 0.02);
    runTo(400 + kFrame);
    // The channel's own volume is reported without the master, while the device gets the product.
    EXPECT_DOUBLE_EQ(audio->getVolume(3), 0.8);
    EXPECT_DOUBLE_EQ(lastDeviceVolume(3), 0.4);
}

TEST_F(AudioTest, AutomaticChoiceSkipsReservedChannels) {
    auto s = audio->loadSound("sfx/beep.wav");
    // Channels 1 to 3 are now left out of the automatic choice, so a search from 0 or 2 moves on
    // to 4.
    EXPECT_EQ(audio->reserveChannels(3), 3);
    EXPECT_EQ(audio->findFreeChannel(), 4);
    EXPECT_EQ(audio->findFreeChannel(0), 4);
    EXPECT_EQ(audio->findFreeChannel(2), 4);
    EXPECT_EQ(audio->findFreeChannel(10), 10);
    // Channel 0 in a play asks for a free one. The endless loop keeps it busy for the searches
    // that follow.
    EXPECT_EQ(audio->play(s, {.channel = 0, .loops = -1}), 4);
    EXPECT_EQ(audio->findFreeChannel(), 5);
    EXPECT_EQ(audio->findFreeChannel(4), 5);
    // Reserved channels are still there for explicit plays.
    EXPECT_EQ(audio->play(s, {.channel = 1, .loops = -1}), 1);
    for (int c = 5; c <= Audio::kChannels; ++c) audio->play(s, {.channel = c, .loops = -1});
    EXPECT_EQ(audio->findFreeChannel(), 0);
    // With nothing free, play returns 0 and starts nothing. A channel number out of range, as 33
    // further down, gets the same answer.
    EXPECT_EQ(audio->play(s), 0);
    EXPECT_EQ(audio->findFreeChannel(2), 0) << "channel 2 is free but reserved";
    EXPECT_EQ(audio->play(s, {.channel = 33}), 0);
}

TEST_F(AudioTest, NewPlayOnChannelStopsOldAndCancelsItsFade) {
    playLogged(audio->loadSound("sfx/none.wav"), 1, -1);
    audio->fadeOut(1, 500);
    runTo(200);
    const int ch = playLogged(audio->loadStream("music/song.mp3"), 1, -1);
    EXPECT_EQ(ch, 1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].completed);
    // The fade had run 200 of its 500 ms, so about three fifths of the volume is left. Cancelling
    // the fade keeps that level and does not restore the old one.
    const double reached = audio->getVolume(1);
    EXPECT_GT(reached, 0.4);
    // Far past the time the old fade would have ended and stopped the channel.
    runTo(3000);
    EXPECT_TRUE(audio->isChannelPlaying(1)) << "the cancelled fade-out must not stop the new play";
    EXPECT_EQ(audio->getVolume(1), reached);
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(AudioTest, CompletionMayPlayNextOnSameChannel) {
    // A playlist: each end starts the next track on channel 2, alternating heard and silent.
    const std::vector<std::string> tracks = {"sfx/beep.wav", "sfx/beep.wav", "sfx/none.wav", "sfx/beep.wav"};
    size_t next = 0;
    std::vector<double> endedAt;
    // A std::function, because a lambda has no name by which to call itself. It and the
    // completions refer to locals of this test, so the playlist must finish inside runTo.
    std::function<void()> playNext = [&] {
        PlayOptions o;
        o.channel = 2;
        o.onComplete = [&](const AudioCompletion& c) {
            EXPECT_TRUE(c.completed);
            endedAt.push_back(now);
            // Plays again from inside the completion, so Audio must have freed channel 2 before
            // telling it.
            if (next < tracks.size()) playNext();
        };
        EXPECT_EQ(audio->play(audio->loadSound(tracks[next++]), std::move(o)), 2);
    };
    playNext();
    runTo(5000);
    // 250 + 250 + 1000 + 250, each end seen on the first frame at or after it.
    ASSERT_EQ(endedAt.size(), 4u);
    const double expected[] = {250, 500, 1500, 1750};
    // A track starts on the frame that saw the previous one end, so lateness carries over to the
    // later ends. The 1e-9 below allows for rounding.
    double slack = 0;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(endedAt[i], expected[i] + slack - 1e-9) << i;
        EXPECT_LT(endedAt[i], expected[i] + slack + kFrame) << i;
        slack = endedAt[i] - expected[i];
    }
    EXPECT_FALSE(audio->isChannelPlaying(2));
}

TEST_F(AudioTest, CompletionPlayingOnAnotherChannelThatEndedTooLeavesBothRight) {
    // Both end on the same frame; the first completion plays on the second's channel.
    for (const char* file : {"sfx/beep.wav", "sfx/none.wav"}) {
        done.clear();
        auto s = audio->loadSound(file);
        PlayOptions first;
        first.channel = 1;
        first.onComplete = [&](const AudioCompletion& c) {
            done.push_back({c.channel, c.completed, now});
            // Channel 2's old play is due on this same frame and may not have been dealt with yet.
            audio->play(s, {.channel = 2, .loops = -1});
        };
        audio->play(s, std::move(first));
        playLogged(s, 2);
        runTo(now + 2000);
        // The play on channel 2 had reached its end, so it must be told as completed, not as cut
        // off, and its end must not stop the new loop.
        ASSERT_EQ(done.size(), 2u) << file;
        EXPECT_TRUE(done[0].completed && done[1].completed) << file;
        EXPECT_TRUE(audio->isChannelPlaying(2)) << file;
        // Ends the loop before the next file is tried. That play has no completion, so done is
        // left alone.
        audio->stop(0);
    }
}

TEST_F(AudioTest, StreamStartsOverWhenPlayedAfterEnding) {
    auto song = audio->loadStream("music/song.mp3");
    audio->play(song, {.channel = 1});
    runTo(2100);
    EXPECT_FALSE(audio->isChannelPlaying(1));
    audio->play(song, {.channel = 1});
    // Stopped at once, to cover the other way a stream can end before it is played again.
    audio->stop(1);
    audio->play(song, {.channel = 1});

    std::vector<std::string> ops;
    for (const auto& c : dev->calls)
        if (c.op == "play" || c.op == "rewind" || c.op == "stop") ops.push_back(c.op);
    // The first play needs no rewind; after a natural end or a stop, one comes before the play.
    // The natural end itself sends the device no stop.
    EXPECT_EQ(ops, (std::vector<std::string>{"play", "rewind", "play", "stop", "rewind", "play"}));
    for (const auto& c : dev->callsOf("rewind")) EXPECT_EQ(c.id, song->deviceId);
}

}  // namespace

// A long run's log stays bounded: every call but the volume calls, and the latest of those.
TEST(RecordingAudioDevice, KeepsEveryCallButOnlyTheLatestVolumes) {
    RecordingAudioDevice dev;
    dev.known = {{"a.wav", 100}};
    double len = 0;
    const int id = dev.load("a.wav", false, len);
    dev.play(1, id, 0);
    // More than twice what is kept, so the log has to drop volume calls along the way.
    const size_t total = 3 * RecordingAudioDevice::kKeptVolumeCalls + 5;
    for (size_t i = 1; i <= total; ++i) {
        // The volume is the call's number over the total, so each value tells which call it was.
        // The channel alternates between 2 and 1.
        dev.setVolume(1 + static_cast<int>(i % 2), static_cast<double>(i) / static_cast<double>(total));
        // A stop in the middle of the volume calls, which must survive while those around it are
        // dropped.
        if (i == total / 2) dev.stop(2);
    }
    dev.rewind(id);
    std::vector<std::string> others;
    for (const auto& c : dev.calls)
        if (c.op != "volume") others.push_back(c.op);
    EXPECT_EQ(others, (std::vector<std::string>{"load", "play", "stop", "rewind"}));
    const auto volumes = dev.callsOf("volume");
    // The size may lie anywhere from the kept number up to just under twice that, so the device
    // can drop calls in batches.
    EXPECT_GE(volumes.size(), RecordingAudioDevice::kKeptVolumeCalls);
    EXPECT_LT(volumes.size(), 2 * RecordingAudioDevice::kKeptVolumeCalls);
    EXPECT_EQ(volumes.size() + dev.droppedVolumeCalls, total);
    // The latest, in order, with none missing between.
    bool inOrder = true;
    // With d calls dropped the first one kept is number d + 1, so entry i must hold (d + i + 1) /
    // total. The same division made the value, so comparing exactly is fine.
    for (size_t i = 0; i < volumes.size(); ++i)
        inOrder = inOrder && volumes[i].volume == static_cast<double>(dev.droppedVolumeCalls + i + 1) / total;
    EXPECT_TRUE(inOrder);
    EXPECT_DOUBLE_EQ(volumes.back().volume, 1.0);
}
