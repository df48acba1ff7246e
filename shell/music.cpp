/*
 * Plays numbered playlists on channel 1 and sound effects on channel 3 and above. A new list is
 * stored in the shell state and starts after a delay through playNextTrack(), which also runs when
 * a track completes, so a list goes round until another replaces it. The list and its index live
 * in the shell state, while the streams and the pending timer live here. Callbacks hold a weak
 * token of this object and do nothing once it has gone.
 */
#include "shell/music.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/shell.h"

namespace shell {

namespace {

// Track n is entry n - 1, so reordering the entries changes what the numbers in a playlist mean.
constexpr const char* kTrackFiles[Music::kTracks] = {
    "wx_menu.mp3",  "wx_story.mp3", "wx_endgame.mp3", "wx_game.mp3",  "qz_menu.mp3",
    "qz_intro.mp3", "qz_outro.mp3", "qz_game1.mp3",   "qz_game2.mp3", "qz_game3.mp3",
    "qz_game4.mp3", "vh_intro.mp3", "vh_game1.mp3",   "vh_game2.mp3", "vh_game3.mp3",
    "vh_game4.mp3", "vh_outro.mp3", "vh_menu.mp3",    "mainmenu.mp3",
};

// Settings loaded from the file may hold text; anything that is not a finite number falls back.
double volumeFrom(const SlotArray<Value>& settings, int slotNo, double firstRun) {
    if (!settings.has(slotNo)) return firstRun;
    const auto n = settings[slotNo].toNumber();
    // The finite test has to come before the clamp, because std::clamp passes NaN straight
    // through.
    if (!n || !std::isfinite(*n)) return firstRun;
    // A stored 1.7 becomes 1 and a stored -0.2 becomes 0.
    return std::clamp(*n, 0.0, 1.0);
}

}  // namespace

Music::~Music() {
    if (pendingStart_) shell_.engine.timers().cancel(pendingStart_);
}

// Track 1 is "wx_menu.mp3" and 19 is "mainmenu.mp3"; 0 and 20 give nullptr, which playMusic() uses
// as its range test.
const char* Music::trackFile(int n) { return n >= 1 && n <= kTracks ? kTrackFiles[n - 1] : nullptr; }

bool Music::isEffectName(const std::string& name) {
    // std::all_of is true for an empty range, so the empty name needs its own refusal.
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

void Music::open() {
    auto& audio = shell_.engine.audio();
    audio.reserveChannels(2);
    streams_.clear();
    for (int n = 1; n <= kTracks; ++n) streams_.push_back(audio.loadStream(trackFile(n)));
    // An emptied list lets the first playMusic() start; a list equal to the stored one would be
    // ignored as already playing.
    shell_.state.currentSongList.clear();
    shell_.state.currentSongIndex = 0;
}

const eng::SoundHandle& Music::stream(int n) {
    // Played before start-up opened them (a test, a tool): open them now rather than fail.
    if (streams_.size() != static_cast<size_t>(kTracks)) {
        // This does not call open(), which would clear the list that playMusic() has just stored
        // before it rewinds the streams.
        auto& audio = shell_.engine.audio();
        streams_.clear();
        for (int k = 1; k <= kTracks; ++k) streams_.push_back(audio.loadStream(trackFile(k)));
    }
    // n must be in 1..kTracks, as nothing checks it here. The reference lasts only until the
    // streams are loaded again.
    return streams_[static_cast<size_t>(n - 1)];
}

double Music::musicVolume() const {
    return volumeFrom(shell_.state.userSettings, slot::musicVolume, kFirstRunMusicVolume);
}

double Music::effectsVolume() const {
    return volumeFrom(shell_.state.userSettings, slot::sfxVolume, kFirstRunEffectsVolume);
}

void Music::setEffectsChannels(double v) {
    auto& audio = shell_.engine.audio();
    for (int c = 3; c <= eng::Audio::kChannels; ++c) audio.setVolume(c, v);
}

void Music::applyVolumes() {
    shell_.engine.audio().setVolume(1, musicVolume());
    setEffectsChannels(effectsVolume());
}

void Music::playSFX(const std::string& name, int loops) {
    if (!isEffectName(name)) {
        shell_.debugMessage("playSFX: refused effect name \"" + name + "\"");
        return;
    }
    auto& audio = shell_.engine.audio();
    const bool loop = loops < 0;
    eng::SoundHandle sound = audio.loadSound(name + ".wav");
    // Every call, so a loop started after channel 3 was faded out is heard again.
    setEffectsChannels(effectsVolume());
    // One-shots search from 4 up, so they cannot take the channel of the endless loop.
    const int channel = loop ? 3 : audio.findFreeChannel(4);
    if (channel == 0) return;  // every effect channel busy: this one is dropped
    eng::PlayOptions opts;
    opts.channel = channel;
    opts.loops = loop ? -1 : loops;
    audio.play(sound, std::move(opts));
}

void Music::playMusic(const std::vector<int>& requested) {
    std::vector<int> list;
    list.reserve(requested.size());
    for (int n : requested)
        if (trackFile(n)) list.push_back(n);

    auto& st = shell_.state;
    // The comparison uses the filtered list, so asking for {4, 99} while {4} is current leaves the
    // music running.
    if (list == st.currentSongList) return;
    st.currentSongList = std::move(list);

    auto& audio = shell_.engine.audio();
    auto& timers = shell_.engine.timers();
    // Only the newest list starts; an older delayed start would skip its first track.
    if (pendingStart_) {
        timers.cancel(pendingStart_);
        pendingStart_ = 0;
    }
    if (audio.isChannelPlaying(1)) audio.stop(1);
    for (int n = 1; n <= kTracks; ++n) audio.rewind(stream(n));
    // The index counts from 1; 0 means no track has started, and the first playNextTrack() turns
    // it into 1.
    st.currentSongIndex = 0;
    if (st.currentSongList.empty()) return;  // silence until a list is asked for again
    audio.fadeOut(1, kFadeMs);
    std::weak_ptr<int> life = life_;
    pendingStart_ = timers.after(kStartDelayMs, [this, life] {
        if (life.expired()) return;
        // Cleared first, so startPending() is false once the timer has run and no later call
        // cancels a spent handle.
        pendingStart_ = 0;
        playNextTrack(true);
    });
}

void Music::playNextTrack(bool completed) {
    // The advancing_ flag keeps a completion that arrives during the stop or play below from
    // stepping the index a second time.
    if (!completed || advancing_) return;
    auto& st = shell_.state;
    if (st.currentSongList.empty()) return;
    advancing_ = true;
    auto& audio = shell_.engine.audio();
    audio.stop(1);
    // With three tracks, index 0 gives 1, 3 wraps to 1 and 5 gives 3; adding len keeps a negative
    // index in range. The empty check above rules out a division by zero.
    const int len = static_cast<int>(st.currentSongList.size());
    // An index past the list (the list was replaced under it) wraps like any other.
    st.currentSongIndex = 1 + ((st.currentSongIndex % len) + len) % len;
    const int track = st.currentSongList[static_cast<size_t>(st.currentSongIndex - 1)];
    eng::PlayOptions opts;
    opts.channel = 1;
    // Each track plays once, so that its completion moves the list on; a list of one track repeats
    // the same way.
    opts.loops = 0;
    std::weak_ptr<int> life = life_;
    opts.onComplete = [this, life](const eng::AudioCompletion& c) {
        if (life.expired()) return;
        playNextTrack(c.completed);
    };
    audio.play(stream(track), std::move(opts));
    audio.fade(1, kFadeMs, musicVolume());
    advancing_ = false;
}

void Music::shuffle(std::vector<int>& list) {
    auto& rng = shell_.engine.random();
    rng.seed(static_cast<uint64_t>(shell_.engine.wallSeconds()));
    // Position i swaps with a random position from 1 to i, itself included, and is then settled;
    // lists of one or none are left alone.
    for (int i = static_cast<int>(list.size()); i >= 2; --i) {
        const int j = rng.range(1, i);
        std::swap(list[static_cast<size_t>(i - 1)], list[static_cast<size_t>(j - 1)]);
    }
}

}  // namespace shell
