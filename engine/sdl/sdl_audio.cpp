#include "sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace eng {

namespace {

constexpr int kMixChannels = Audio::kChannels + 1;  // channel 0 unused, 1..32 map 1:1

}  // namespace

struct SdlMixerDevice::State {
    std::vector<Mix_Chunk*> chunks;
    std::mutex mutex;
    // Guarded by mutex. A channel is "armed" while a play we started runs on it; the mixer's
    // finish callback only reports armed channels, so halts we cause ourselves stay unheard.
    bool armed[kMixChannels] = {};
    std::vector<int> finished;
    int freq = 0, channels = 0, bytesPerFrame = 0;
};

namespace {

// Mix_ChannelFinished takes a plain function; only one device is open at a time.
std::atomic<void*> g_state{nullptr};

}  // namespace

// Runs on the audio thread (or inside our own halt calls, where the channel is disarmed).
void SdlMixerDevice::onChannelFinished(int channel) {
    auto* s = static_cast<State*>(g_state.load());
    if (!s || channel < 1 || channel >= kMixChannels) return;
    std::lock_guard<std::mutex> lock(s->mutex);
    if (!s->armed[channel]) return;
    s->armed[channel] = false;
    s->finished.push_back(channel);
}

SdlMixerDevice::SdlMixerDevice() : state_(std::make_unique<State>()) {
    if (g_state.load()) return;  // another device owns the mixer
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    Mix_Init(MIX_INIT_MP3);  // mp3 decoding may be built in; a failure here is not fatal
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Uint16 format = 0;
    if (Mix_QuerySpec(&state_->freq, &format, &state_->channels) == 0) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    state_->bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * state_->channels;
    Mix_AllocateChannels(kMixChannels);
    Mix_ReserveChannels(1);  // keep the mixer's own automatic choice off channel 0
    g_state.store(state_.get());
    Mix_ChannelFinished(onChannelFinished);
    ok_ = true;
}

SdlMixerDevice::~SdlMixerDevice() {
    if (!ok_) return;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        std::fill(std::begin(state_->armed), std::end(state_->armed), false);
    }
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    g_state.store(nullptr);
    for (Mix_Chunk* c : state_->chunks)
        if (c) Mix_FreeChunk(c);
    state_->chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerDevice::load(const std::string& file, bool stream, double& lengthMs) {
    (void)stream;  // streams are chunks too (see the header)
    if (!ok_) return -1;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) return -1;
    if (state_->freq > 0 && state_->bytesPerFrame > 0)
        lengthMs = 1000.0 * static_cast<double>(chunk->alen) / state_->bytesPerFrame / state_->freq;
    state_->chunks.push_back(chunk);
    return static_cast<int>(state_->chunks.size()) - 1;
}

void SdlMixerDevice::play(int channel, int id, int loops) {
    if (!ok_ || channel < 1 || channel >= kMixChannels) return;
    if (id < 0 || static_cast<size_t>(id) >= state_->chunks.size()) return;
    // Halt what plays there while disarmed (the mixer reports that halt as a finish), drop any
    // finish already queued for the channel, then arm for the new play.
    stop(channel);
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->armed[channel] = true;
    }
    if (Mix_PlayChannel(channel, state_->chunks[static_cast<size_t>(id)], loops) < 0) {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Report it as ended so the core's model does not wait for ever.
        if (state_->armed[channel]) {
            state_->armed[channel] = false;
            state_->finished.push_back(channel);
        }
    }
}

void SdlMixerDevice::stop(int channel) {
    if (!ok_ || channel < 1 || channel >= kMixChannels) return;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->armed[channel] = false;
        std::erase(state_->finished, channel);
    }
    // Not under our mutex: the mixer calls back into onChannelFinished with its own lock held.
    Mix_HaltChannel(channel);
}

void SdlMixerDevice::setVolume(int channel, double volume) {
    if (!ok_ || channel < 1 || channel >= kMixChannels) return;
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME + 0.5));
}

void SdlMixerDevice::rewind(int id) {
    (void)id;  // a chunk always plays from its beginning
}

std::vector<int> SdlMixerDevice::takeFinished() {
    std::vector<int> out;
    if (!ok_) return out;
    std::lock_guard<std::mutex> lock(state_->mutex);
    out.swap(state_->finished);
    return out;
}

}  // namespace eng
