#pragma once
// The real mixer on SDL2_mixer. Channel numbers map 1:1 onto mixer channels (0 unused). Sounds
// and streams are both decoded whole into chunks: the mixer plays only one music track at a
// time, and our model needs streams on numbered channels like any sound, so an .mp3 "stream"
// is simply a chunk that each play starts from its beginning.
//
// Fails soft: when audio cannot be opened (no device, CI) ok() is false, every call does
// nothing and loads return -1, so the core plays everything silently by the clock.
//
// Opening the device (and failing to, with no sound card) can take a tenth of a second, so it
// runs on a thread of its own, started by startOpening() (the window calls it once its first
// frame is shown) or by the first load of a file that exists, which waits for the open to end.
// Volumes set before are applied once it is open; nothing can play before, as nothing is
// loaded. Missing files load as missing at once.
#include <functional>
#include <memory>

#include "core/audio.h"

namespace eng {

class SdlMixerDevice : public AudioDevice {
public:
    SdlMixerDevice();
    ~SdlMixerDevice() override;
    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

    // Called once, on the opening thread, when the open fails (no sound card, no mixer), before
    // ok() returns; the sound libraries' own messages are kept off the terminal. Set it before
    // startOpening().
    void onNoSound(std::function<void()> report);
    // Starts opening the device, unless already started; returns at once.
    void startOpening();
    // Waits for the open to end (starting it if need be); true when audio plays.
    bool ok();

    int load(const std::string& file, bool stream, double& lengthMs) override;
    void play(int channel, int id, int loops) override;
    void stop(int channel) override;
    void setVolume(int channel, double volume) override;
    void rewind(int id) override;
    std::vector<int> takeFinished() override;

private:
    struct State;
    static void onChannelFinished(int channel);
    // True once the open has ended well; until then nothing is loaded, so nothing plays.
    bool isOpen() const;
    bool waitOpen();
    // Main thread: takes back what the open set in the environment, once it has ended.
    void restoreEnvironment();
    std::unique_ptr<State> state_;
};

}  // namespace eng
