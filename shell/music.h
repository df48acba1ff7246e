#pragma once
// Music playlists on channel 1 (reserved with channel 2) and sound effects: looping ambience on
// channel 3, one-shot effects on the first free channel from 4.
#include <memory>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/timer.h"

namespace shell {

class Shell;

class Music {
public:
    static constexpr int kTracks = 19;
    static constexpr double kStartDelayMs = 1000;  // fade-out of the old list before the new one
    static constexpr double kFadeMs = 1000;        // fade-in of every track
    static constexpr double kFirstRunMusicVolume = 0.45;
    static constexpr double kFirstRunEffectsVolume = 0.8;

    explicit Music(Shell& shell) : shell_(shell) {}
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Start-up: reserve channels 1 and 2 and open the 19 streams.
    void open();
    // Channel 1 to the music volume, channels 3.. to the effects volume (slots 2 and 3).
    void applyVolumes();
    // The saved volumes as numbers in 0..1; the first-run value when a slot holds no number.
    double musicVolume() const;
    double effectsVolume() const;

    // Names other than letters, digits and underscores are refused (nothing plays). When no
    // channel from 4 up is free, a one-shot effect is dropped. Any negative loop count is the
    // endless loop on channel 3, so every endless loop is on the channel scenes stop.
    void playSFX(const std::string& name, int loops = 0);
    // Numbers outside 1..19 are dropped; a list left empty stops the music. A new list cancels
    // the delayed start of one asked for less than a second before, so the latest list wins.
    void playMusic(const std::vector<int>& list);
    // Completion handler of every track and target of the delayed start; completed false does nothing.
    void playNextTrack(bool completed);

    static const char* trackFile(int n);  // 1..19, nullptr otherwise
    static bool isEffectName(const std::string& name);
    // Shuffles in place after reseeding the shared generator from the wall clock in whole seconds.
    void shuffle(std::vector<int>& list);

    // The delayed start of a new list is still to run.
    bool startPending() const { return pendingStart_ != 0; }

private:
    const eng::SoundHandle& stream(int n);
    void setEffectsChannels(double v);

    Shell& shell_;
    std::vector<eng::SoundHandle> streams_;  // index n-1 is stream n
    eng::TimerHandle pendingStart_ = 0;
    bool advancing_ = false;
    // Completions and the delayed start may outlive this object; they check it first.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace shell
