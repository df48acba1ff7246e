#pragma once
// The audio channel model: 32 numbered channels (1..32), of which 1..k can be reserved so that
// automatic choice skips them. Sounds (.wav, loaded whole) and streams (.mp3) play on a channel
// with a loop count (0 once, n: n more times, -1 for ever) and an optional completion that is
// told whether the sound ended or was stopped. A sound whose file is missing is silent but still
// takes its time (kDefaultLengthMs) and completes. Completions, fades and volume steps run on the
// engine thread during the frame's audio step.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

struct Sound {
    std::string path;
    bool stream = false;
    double lengthMs = 0;   // one play
    int deviceId = -1;     // -1: missing, played silently
};
using SoundHandle = std::shared_ptr<Sound>;

struct AudioCompletion {
    int channel;
    bool completed;  // false when stopped
    SoundHandle sound;
};

struct PlayOptions {
    int channel = 0;  // 0: the first free unreserved channel
    int loops = 0;
    double fadeInMs = 0;
    std::function<void(const AudioCompletion&)> onComplete;
};

// The backend: a dumb mixer. The core keeps the model; the device plays what it is told and
// reports channels whose sound ended by itself.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Load a file (full path); returns an id >= 0, or -1 when missing or unreadable. lengthMs is
    // set to the length of one play when known.
    virtual int load(const std::string& file, bool stream, double& lengthMs) = 0;
    virtual void play(int channel, int id, int loops) = 0;
    virtual void stop(int channel) = 0;
    virtual void setVolume(int channel, double volume) = 0;  // 0..1
    virtual void rewind(int id) = 0;
    // Channels whose sound ended by itself since the last call.
    virtual std::vector<int> takeFinished() = 0;
    // The engine's time moved on (a simulating device plays by it).
    virtual void advance(double nowMs) { (void)nowMs; }
};

// Headless: records every call and plays by the virtual clock. A file "exists" when an entry of
// `known` equals its full path or is a trailing part of it on a '/' boundary (so "sfx/a.wav"
// matches "assets/sfx/a.wav" but "a.wav" does not match "assets/sfx/ba.wav"). A known sound
// plays for its length times (loops + 1), or for ever with loops -1, then is reported finished.
class RecordingAudioDevice : public AudioDevice {
public:
    struct Call {
        std::string op;  // "load", "play", "stop", "volume", "rewind"
        int channel = 0;
        int id = -1;
        int loops = 0;
        double volume = 0;
        std::string file;
        double time = 0;
    };
    int load(const std::string& file, bool stream, double& lengthMs) override;
    void play(int channel, int id, int loops) override;
    void stop(int channel) override;
    void setVolume(int channel, double volume) override;
    void rewind(int id) override;
    std::vector<int> takeFinished() override;
    void advance(double nowMs) override;

    // The recorded calls of one kind, in order.
    std::vector<Call> callsOf(const std::string& op) const;

    // Every call in order, but of the volume calls (a fading channel makes one a frame) only
    // the latest: at least kKeptVolumeCalls of them are kept, the older ones only counted.
    std::vector<Call> calls;
    static constexpr size_t kKeptVolumeCalls = 4096;
    size_t droppedVolumeCalls = 0;
    // Files that "exist" for this device, with their lengths; others load as missing.
    std::vector<std::pair<std::string, double>> known;

private:
    struct Playing {
        int channel, id, loops;
        double start;
    };
    std::vector<std::pair<std::string, double>> loaded_;
    std::vector<Playing> playing_;
    std::vector<int> finished_;
    double now_ = 0;
    size_t volumeCalls_ = 0;  // in `calls`
};

class Audio {
public:
    static constexpr int kChannels = 32;
    static constexpr double kDefaultLengthMs = 1000;

    Audio(std::unique_ptr<AudioDevice> device, std::string assetRoot);
    ~Audio();
    void setAssetRoot(std::string root) { root_ = std::move(root); }

    // Relative to the asset root, loaded once per path. Absolute paths and ".." parts are
    // refused like missing files: a silent sound of kDefaultLengthMs.
    SoundHandle loadSound(const std::string& path);
    SoundHandle loadStream(const std::string& path);

    int reserveChannels(int k);  // returns k
    int reservedChannels() const { return reserved_; }
    // First channel >= max(from, 1) that plays nothing, skipping the reserved ones (so automatic
    // choice, from 0 or 1, never lands on them; a from past them starts there). 0: none free.
    int findFreeChannel(int from = 1) const;

    // Returns the channel played on, 0 when none was free (or the channel is out of range). A new
    // play on a channel stops what played there (its completion is told false) and cancels a
    // fade pending there; the channel keeps the volume the cancelled fade had reached.
    int play(const SoundHandle& sound, PlayOptions opts = {});
    void stop(int channel = 0);  // 0: every channel
    void rewind(const SoundHandle& sound);
    // 0: the master volume. Setting a channel's volume cancels a fade pending there, except a
    // fade-out, which runs on to its stop. The device gets channel volume times master volume.
    void setVolume(int channel, double v);
    double getVolume(int channel) const;
    // Linear, stepped by the clock in update(). Channel 0: every channel.
    void fade(int channel, double ms, double volume);
    // Fade to 0 over ms, then stop; the channel volume is left at 0 even when nothing plays.
    // Channel 0: every channel.
    void fadeOut(int channel, double ms);
    bool isChannelPlaying(int channel) const;  // 0: any channel
    int playingCount() const;

    AudioDevice& device() { return *device_; }

    // Engine: deliver completions and step fades.
    void update(double nowMs);

private:
    struct Channel {
        SoundHandle sound;
        bool playing = false;
        double startedAt = 0;  // silent sounds end by the clock
        int loops = 0;
        std::function<void(const AudioCompletion&)> onComplete;
        double volume = 1;
        bool fading = false;
        double fadeFrom = 0, fadeTo = 0, fadeStart = 0, fadeMs = 0;
        bool stopAfterFade = false;
        double deviceVolume = -1;  // last volume given to the device
    };
    SoundHandle load(const std::string& path, bool stream);
    // Frees the channel and returns its completion call (null when none), to run later.
    std::function<void()> detach(int channel, bool completed);
    void finish(int channel, bool completed);
    void pushVolume(int channel);
    void startFade(int channel, double ms, double volume, bool stopAfter);
    std::map<std::pair<bool, std::string>, SoundHandle> cache_;
    std::set<int> rewindBeforePlay_;  // device ids of streams whose last play is over
    std::unique_ptr<AudioDevice> device_;
    std::string root_;
    Channel ch_[kChannels + 1];
    int reserved_ = 0;
    double master_ = 1;
    double now_ = 0;
};

}  // namespace eng
