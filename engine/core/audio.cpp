/*
 * Plays sounds on channels numbered from 1 and keeps its own record of each channel, so a sound
 * the device could not load still occupies a channel and completes after a default length. Callers
 * load a handle, play it, then call update() regularly: the clock moves only there, and endings,
 * completions and fades are worked out from it. Stops and natural endings both pass through
 * detach(), which frees the channel before its completion is told. The recording device at the top
 * makes no sound; it logs calls and ends sounds by the clock it is given.
 */
#include "core/audio.h"

#include <algorithm>

namespace eng {

// ---------------------------------------------------------------------------------------------
// RecordingAudioDevice

namespace {

// An entry matches the whole path or its tail from a folder boundary: "click.ogg" matches
// "snd/click.ogg" but not "snd/doubleclick.ogg". The size test also keeps the index of the
// preceding character in range.
bool matchesKnown(const std::string& file, const std::string& entry) {
    if (entry.empty()) return false;
    if (file == entry) return true;
    if (file.size() <= entry.size()) return false;
    return file.compare(file.size() - entry.size(), entry.size(), entry) == 0 &&
           file[file.size() - entry.size() - 1] == '/';
}

}  // namespace

// The id is an index into loaded_, and loading a file again returns the same id. An unknown file
// gives -1 and leaves lengthMs untouched, but the call is still logged.
int RecordingAudioDevice::load(const std::string& file, bool stream, double& lengthMs) {
    (void)stream;
    Call c;
    c.op = "load";
    c.file = file;
    c.time = now_;
    int id = -1;
    for (const auto& [entry, len] : known) {
        if (!matchesKnown(file, entry)) continue;
        for (size_t i = 0; i < loaded_.size(); ++i)
            if (loaded_[i].first == file) id = static_cast<int>(i);
        if (id < 0) {
            id = static_cast<int>(loaded_.size());
            loaded_.emplace_back(file, len);
        }
        lengthMs = loaded_[static_cast<size_t>(id)].second;
        break;
    }
    c.id = id;
    calls.push_back(c);
    return id;
}

void RecordingAudioDevice::play(int channel, int id, int loops) {
    Call c;
    c.op = "play";
    c.channel = channel;
    c.id = id;
    c.loops = loops;
    c.time = now_;
    if (id >= 0 && static_cast<size_t>(id) < loaded_.size()) c.file = loaded_[static_cast<size_t>(id)].first;
    calls.push_back(c);
    // The new play replaces the channel's old one. An ending not yet collected is dropped too, or
    // it would be taken for the end of the new sound.
    std::erase_if(playing_, [&](const Playing& p) { return p.channel == channel; });
    std::erase(finished_, channel);
    // Only valid ids enter playing_, which lets advance() index loaded_ without a check.
    if (id >= 0 && static_cast<size_t>(id) < loaded_.size()) playing_.push_back({channel, id, loops, now_});
}

void RecordingAudioDevice::stop(int channel) {
    Call c;
    c.op = "stop";
    c.channel = channel;
    c.time = now_;
    calls.push_back(c);
    std::erase_if(playing_, [&](const Playing& p) { return p.channel == channel; });
    std::erase(finished_, channel);
}

void RecordingAudioDevice::setVolume(int channel, double volume) {
    Call c;
    c.op = "volume";
    c.channel = channel;
    c.volume = volume;
    c.time = now_;
    calls.push_back(c);
    // Dropped in batches, so each call costs the same on average however long the run.
    if (++volumeCalls_ < 2 * kKeptVolumeCalls) return;
    // At twice kKeptVolumeCalls the older half of the volume calls goes; calls of other kinds
    // stay. The counter is captured by reference so that copies of the predicate share it.
    size_t drop = volumeCalls_ - kKeptVolumeCalls;
    droppedVolumeCalls += drop;
    volumeCalls_ = kKeptVolumeCalls;
    std::erase_if(calls, [&drop](const Call& k) {
        if (drop == 0 || k.op != "volume") return false;
        --drop;
        return true;
    });
}

void RecordingAudioDevice::rewind(int id) {
    Call c;
    c.op = "rewind";
    c.id = id;
    c.time = now_;
    if (id >= 0 && static_cast<size_t>(id) < loaded_.size()) c.file = loaded_[static_cast<size_t>(id)].first;
    calls.push_back(c);
}

// The swap empties the list, so each ending is handed out once.
std::vector<int> RecordingAudioDevice::takeFinished() {
    std::vector<int> out;
    out.swap(finished_);
    return out;
}

// loops counts repeats after the first pass: a 500 ms sound started at 1000 with loops 2 ends at
// 1000 + 500 * 3 = 2500. Negative loops never end by themselves.
void RecordingAudioDevice::advance(double nowMs) {
    now_ = nowMs;
    std::erase_if(playing_, [&](const Playing& p) {
        if (p.loops < 0) return false;
        const double len = loaded_[static_cast<size_t>(p.id)].second;
        if (now_ < p.start + len * (p.loops + 1)) return false;
        finished_.push_back(p.channel);
        return true;
    });
}

std::vector<RecordingAudioDevice::Call> RecordingAudioDevice::callsOf(const std::string& op) const {
    std::vector<Call> out;
    for (const auto& c : calls)
        if (c.op == op) out.push_back(c);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Audio

namespace {

// Relative paths only, and none that climb out of the root.
bool safeRelative(const std::string& rel) {
    if (rel.empty() || rel[0] == '/' || rel[0] == '\\') return false;
    // C functions would end the path at the NUL and so open another name than the one checked
    // here.
    if (rel.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= rel.size()) {
        size_t end = rel.find_first_of("/\\", start);
        if (end == std::string::npos) end = rel.size();
        // Only a segment that is exactly ".." is refused: "a/../b" fails, while "a..b" and "..."
        // pass.
        if (rel.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

Audio::Audio(std::unique_ptr<AudioDevice> device, std::string assetRoot)
    : device_(std::move(device)), root_(std::move(assetRoot)) {
    // From here on device_ is never null, so no other method checks it.
    if (!device_) device_ = std::make_unique<RecordingAudioDevice>();
}

Audio::~Audio() {
    // Completions may reach objects that are already gone: drop them unheard.
    for (int c = 1; c <= kChannels; ++c) {
        Channel& ch = ch_[c];
        if (ch.playing && ch.sound && ch.sound->deviceId >= 0) device_->stop(c);
        ch.playing = false;
        ch.onComplete = nullptr;
    }
}

SoundHandle Audio::load(const std::string& path, bool stream) {
    const bool safe = safeRelative(path);
    std::string file;
    if (safe) file = root_.empty() ? path : (root_.back() == '/' ? root_ + path : root_ + "/" + path);
    // Refused paths are cached under their own name; they never reach the device.
    auto key = std::make_pair(stream, safe ? file : "\x01" + path);
    // Failed loads are cached as well, so the device is not asked again. The stream flag is part
    // of the key: one file loaded both ways gives two sounds.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto s = std::make_shared<Sound>();
    s->path = path;
    s->stream = stream;
    double len = 0;
    if (safe) s->deviceId = device_->load(file, stream, len);
    s->lengthMs = s->deviceId >= 0 ? len : kDefaultLengthMs;
    cache_.emplace(key, s);
    return s;
}

SoundHandle Audio::loadSound(const std::string& path) { return load(path, false); }
SoundHandle Audio::loadStream(const std::string& path) { return load(path, true); }

int Audio::reserveChannels(int k) {
    reserved_ = std::clamp(k, 0, kChannels);
    return reserved_;
}

// Reserved channels are skipped by this search only; play() still accepts them by number. With 3
// reserved the search starts at 4. Returns 0 when nothing is free.
int Audio::findFreeChannel(int from) const {
    int start = std::max(from, 1);
    if (start <= reserved_) start = reserved_ + 1;
    for (int c = start; c <= kChannels; ++c)
        if (!ch_[c].playing) return c;
    return 0;
}

void Audio::pushVolume(int channel) {
    Channel& ch = ch_[channel];
    // The channel keeps its volume without the master applied, so a master change can be worked
    // out afresh: 0.5 under a master of 0.5 sends 0.25. An unchanged result is not sent again.
    const double v = std::clamp(ch.volume * master_, 0.0, 1.0);
    if (v == ch.deviceVolume) return;
    ch.deviceVolume = v;
    device_->setVolume(channel, v);
}

int Audio::play(const SoundHandle& sound, PlayOptions opts) {
    if (!sound) return 0;
    int c = opts.channel;
    if (c == 0) c = findFreeChannel(1);
    if (c < 1 || c > kChannels) return 0;
    Channel& ch = ch_[c];
    // A completion told of the stop may itself play here; whatever it starts gives way too.
    for (int guard = 0; ch.playing && guard < 8; ++guard) finish(c, false);
    // Completions that keep restarting the channel win after eight tries, and this play is given
    // up instead of looping forever.
    if (ch.playing) return 0;
    ch.fading = false;
    ch.stopAfterFade = false;
    if (opts.fadeInMs > 0) {
        // The volume belongs to the channel and outlives its sounds, so the fade-in climbs to
        // whatever was last set there. It is zeroed first because startFade() takes the current
        // volume as its starting point.
        const double target = ch.volume;
        ch.volume = 0;
        startFade(c, opts.fadeInMs, target, false);
    }
    // Sent before the device starts, so that a fade-in is not heard at the old volume first.
    pushVolume(c);
    if (sound->deviceId >= 0) {
        // A stream that has played before is rewound only now, when it is needed again; erase()
        // tells whether it was marked.
        if (sound->stream && rewindBeforePlay_.erase(sound->deviceId)) device_->rewind(sound->deviceId);
        device_->play(c, sound->deviceId, opts.loops);
    }
    ch.sound = sound;
    ch.playing = true;
    ch.startedAt = now_;
    ch.loops = opts.loops;
    ch.onComplete = std::move(opts.onComplete);
    return c;
}

// Clears the channel and returns the completion uncalled, or null when there is none to tell. The
// caller can then run it at a moment when a new play on this channel is harmless. The returned
// function holds the sound, keeping it alive until then.
std::function<void()> Audio::detach(int channel, bool completed) {
    Channel& ch = ch_[channel];
    if (!ch.playing) return nullptr;
    SoundHandle sound = std::move(ch.sound);
    auto cb = std::move(ch.onComplete);
    ch.sound = nullptr;
    ch.onComplete = nullptr;
    ch.playing = false;
    if (sound && sound->deviceId >= 0) {
        // A completed sound has already ended on the device, so only an interrupted one needs the
        // stop.
        if (!completed) device_->stop(channel);
        if (sound->stream) rewindBeforePlay_.insert(sound->deviceId);
    }
    if (!cb) return nullptr;
    return [cb = std::move(cb), c = AudioCompletion{channel, completed, std::move(sound)}] { cb(c); };
}

void Audio::finish(int channel, bool completed) {
    if (auto tell = detach(channel, completed)) tell();
}

void Audio::stop(int channel) {
    if (channel == 0) {
        // A completion told here may start a sound: on a later channel this loop stops it too, on
        // one already passed it keeps playing.
        for (int c = 1; c <= kChannels; ++c) finish(c, false);
        return;
    }
    if (channel < 1 || channel > kChannels) return;
    finish(channel, false);
}

void Audio::rewind(const SoundHandle& sound) {
    if (!sound || sound->deviceId < 0) return;
    device_->rewind(sound->deviceId);
    // Clears the mark so that the next play does not rewind a second time.
    rewindBeforePlay_.erase(sound->deviceId);
}

void Audio::setVolume(int channel, double v) {
    v = std::clamp(v, 0.0, 1.0);
    if (channel == 0) {
        // Channel 0 means the master here, and the channels' own volumes stay as they are. In
        // fade() it means every channel instead.
        master_ = v;
        for (int c = 1; c <= kChannels; ++c) pushVolume(c);
        return;
    }
    if (channel < 1 || channel > kChannels) return;
    Channel& ch = ch_[channel];
    // A fade-out runs to its stop: a volume set meanwhile (every effect resets the effect
    // channels) must not keep a loop that is being faded out playing for good.
    if (ch.fading && ch.stopAfterFade) return;
    // A plain fade is cancelled, or the next update() would overwrite the volume just set.
    ch.fading = false;
    ch.volume = v;
    pushVolume(channel);
}

double Audio::getVolume(int channel) const {
    if (channel == 0) return master_;
    if (channel < 1 || channel > kChannels) return 0;
    return ch_[channel].volume;
}

// Works on idle channels too. A zero or negative duration applies at once, which also keeps
// update() from dividing by zero.
void Audio::startFade(int channel, double ms, double volume, bool stopAfter) {
    Channel& ch = ch_[channel];
    volume = std::clamp(volume, 0.0, 1.0);
    if (ms <= 0) {
        ch.fading = false;
        ch.stopAfterFade = false;
        ch.volume = volume;
        pushVolume(channel);
        if (stopAfter) finish(channel, false);
        return;
    }
    ch.fading = true;
    // Starting from the present volume lets a new fade take over a running one without a jump.
    ch.fadeFrom = ch.volume;
    ch.fadeTo = volume;
    ch.fadeStart = now_;
    ch.fadeMs = ms;
    // A plain fade started during a fade-out therefore cancels its stop, unlike setVolume().
    ch.stopAfterFade = stopAfter;
}

void Audio::fade(int channel, double ms, double volume) {
    if (channel == 0) {
        for (int c = 1; c <= kChannels; ++c) startFade(c, ms, volume, false);
        return;
    }
    if (channel < 1 || channel > kChannels) return;
    startFade(channel, ms, volume, false);
}

void Audio::fadeOut(int channel, double ms) {
    if (channel == 0) {
        for (int c = 1; c <= kChannels; ++c) startFade(c, ms, 0, true);
        return;
    }
    if (channel < 1 || channel > kChannels) return;
    startFade(channel, ms, 0, true);
}

bool Audio::isChannelPlaying(int channel) const {
    if (channel == 0) return playingCount() > 0;
    if (channel < 1 || channel > kChannels) return false;
    return ch_[channel].playing;
}

int Audio::playingCount() const {
    int n = 0;
    for (int c = 1; c <= kChannels; ++c) n += ch_[c].playing ? 1 : 0;
    return n;
}

void Audio::update(double nowMs) {
    now_ = nowMs;
    device_->advance(nowMs);
    const std::vector<int> reported = device_->takeFinished();

    // Free every channel whose sound ended before telling anyone: a completion may start a new
    // play (here or on another channel that also ended), which must neither stop a sound that
    // really ended nor be taken for one.
    std::vector<std::function<void()>> tell;
    for (int c : reported) {
        if (c < 1 || c > kChannels) continue;
        const Channel& ch = ch_[c];
        // Ignores reports for channels that have since been freed or now hold a sound the device
        // never loaded.
        if (!ch.playing || !ch.sound || ch.sound->deviceId < 0) continue;
        if (auto t = detach(c, true)) tell.push_back(std::move(t));
    }
    // The device knows nothing of sounds it failed to load, so their endings are timed here, by
    // the same rule of length times loops plus one.
    for (int c = 1; c <= kChannels; ++c) {
        const Channel& ch = ch_[c];
        if (!ch.playing || !ch.sound || ch.sound->deviceId >= 0 || ch.loops < 0) continue;
        if (now_ < ch.startedAt + ch.sound->lengthMs * (ch.loops + 1)) continue;
        if (auto t = detach(c, true)) tell.push_back(std::move(t));
    }
    for (auto& t : tell) t();

    for (int c = 1; c <= kChannels; ++c) {
        Channel& ch = ch_[c];
        if (!ch.fading) continue;
        const double t = std::clamp((now_ - ch.fadeStart) / ch.fadeMs, 0.0, 1.0);
        // From 1 to 0.2 over 400 ms, 100 ms in: t is 0.25 and the volume 0.8. At the end fadeTo is
        // taken as it is, free of rounding.
        ch.volume = t >= 1 ? ch.fadeTo : ch.fadeFrom + (ch.fadeTo - ch.fadeFrom) * t;
        pushVolume(c);
        if (t < 1) continue;
        // Both flags are cleared before finish(), because its completion may start a new fade on
        // this channel that must survive.
        ch.fading = false;
        if (ch.stopAfterFade) {
            ch.stopAfterFade = false;
            finish(c, false);
        }
    }
}

}  // namespace eng
