#pragma once
// Music playlists on channel 1 (reserved with channel 2) and sound effects: looping ambience on
// channel 3, one-shot effects on the first free channel from 4.
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/timer.h"

namespace shell {

class Shell;

class Music {
public:
    static constexpr int kTracks = 19;
    explicit Music(Shell& shell) : shell_(shell) {}

    // Start-up: reserve channels 1 and 2 and open the 19 streams.
    void open();
    // Channel 1 to the music volume, channels 3.. to the effects volume (slots 2 and 3).
    void applyVolumes();

    void playSFX(const std::string& name, int loops = 0);
    void playMusic(const std::vector<int>& list);
    // Completion handler of every track and target of the delayed start; completed false does nothing.
    void playNextTrack(bool completed);

    static const char* trackFile(int n);  // 1..19, nullptr otherwise
    // Shuffles in place after reseeding the shared generator from the wall clock in whole seconds.
    void shuffle(std::vector<int>& list);

private:
    Shell& shell_;
    std::vector<eng::SoundHandle> streams_;  // index n-1 is stream n
    eng::TimerHandle pendingStart_ = 0;
};

}  // namespace shell
