#include "sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>

namespace eng {

namespace {

constexpr int kMixChannels = Audio::kChannels + 1;  // channel 0 unused, 1..32 map 1:1

// SDL2_mixer is loaded by the opening thread rather than linked: it brings some thirty
// libraries (codecs, synthesizers) that would otherwise load before main, in the way of the
// first frame. Loaded once, never unloaded.
struct Mixer {
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_ReserveChannels) ReserveChannels = nullptr;
    decltype(&Mix_ChannelFinished) ChannelFinished = nullptr;
    decltype(&Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
};

const Mixer* loadMixer() {
    static const Mixer* loaded = []() -> const Mixer* {
        void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static Mixer m;
        bool all = true;
        const auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            all = all && fn != nullptr;
        };
        get(m.Init, "Mix_Init");
        get(m.Quit, "Mix_Quit");
        get(m.OpenAudio, "Mix_OpenAudio");
        get(m.QuerySpec, "Mix_QuerySpec");
        get(m.CloseAudio, "Mix_CloseAudio");
        get(m.AllocateChannels, "Mix_AllocateChannels");
        get(m.ReserveChannels, "Mix_ReserveChannels");
        get(m.ChannelFinished, "Mix_ChannelFinished");
        get(m.LoadWAV, "Mix_LoadWAV");
        get(m.FreeChunk, "Mix_FreeChunk");
        get(m.PlayChannel, "Mix_PlayChannel");
        get(m.HaltChannel, "Mix_HaltChannel");
        get(m.Volume, "Mix_Volume");
        return all ? &m : nullptr;
    }();
    return loaded;
}

// Set once the open succeeded; read only after that.
const Mixer* g_mix = nullptr;

void silent(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card the sound library prints its own failures (eight lines) straight to
// stderr, before anything of ours; the device's owner says it once in its own words instead.
// The handler is global to the library, which SDL loads by this same name.
void quietSoundLibrary() {
    static const bool once = [] {
        void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!lib) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        const auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
        if (set) set(&silent);
        return true;  // never closed: SDL uses it on
    }();
    (void)once;
}

}  // namespace

struct SdlMixerDevice::State {
    std::vector<Mix_Chunk*> chunks;
    std::mutex mutex;
    // Guarded by mutex. A channel is "armed" while a play we started runs on it; the mixer's
    // finish callback only reports armed channels, so halts we cause ourselves stay unheard.
    bool armed[kMixChannels] = {};
    std::vector<int> finished;
    int freq = 0, channels = 0, bytesPerFrame = 0;

    // The open, on its own thread. openMutex guards ended and the volumes asked for before.
    std::thread opener;
    std::mutex openMutex;
    std::condition_variable openEnded;
    bool ended = false;
    std::atomic<bool> ok{false};
    double pendingVolume[kMixChannels];
    bool owner = false;  // this device claimed the mixer
    std::function<void()> noSound;
    std::atomic<bool> quietPulse{false};  // PULSE_LOG_SYSLOG set by us for the open

    State() { std::fill(std::begin(pendingVolume), std::end(pendingVolume), -1.0); }
    bool openMixer();
};

namespace {

// Mix_ChannelFinished takes a plain function; only one device is open at a time.
std::atomic<void*> g_state{nullptr};
std::atomic<bool> g_claimed{false};

int mixVolume(double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME + 0.5); }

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

bool SdlMixerDevice::State::openMixer() {
    quietSoundLibrary();
    const Mixer* mix = loadMixer();
    if (!mix) return false;
    g_mix = mix;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    g_mix->Init(MIX_INIT_MP3);  // mp3 decoding may be built in; a failure here is not fatal
    if (g_mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        g_mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    if (g_mix->QuerySpec(&freq, &format, &channels) == 0) {
        g_mix->CloseAudio();
        g_mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
    g_mix->AllocateChannels(kMixChannels);
    g_mix->ReserveChannels(1);  // keep the mixer's own automatic choice off channel 0
    g_state.store(this);
    g_mix->ChannelFinished(onChannelFinished);
    return true;
}

SdlMixerDevice::SdlMixerDevice() : state_(std::make_unique<State>()) {
    State* s = state_.get();
    bool expected = false;
    if (!g_claimed.compare_exchange_strong(expected, true)) {
        s->ended = true;  // another device owns the mixer
        return;
    }
    s->owner = true;
}

void SdlMixerDevice::onNoSound(std::function<void()> report) { state_->noSound = std::move(report); }

void SdlMixerDevice::startOpening() {
    State* s = state_.get();
    if (!s->owner || s->opener.joinable() || s->ended) return;
    // PulseAudio's client library writes its failures (a home it cannot write, no server) to
    // stderr unless told to use the system log, which it reads once, at its first message:
    // during the open. Set here, before the thread, and taken back once the open has ended, so
    // that the programs started later (the browser) keep the user's own environment.
    if (!std::getenv("PULSE_LOG_SYSLOG")) {
        setenv("PULSE_LOG_SYSLOG", "1", 1);
        s->quietPulse.store(true);
    }
    s->opener = std::thread([s] {
        const bool ok = s->openMixer();
        // Before the end is told, so that whoever waited on it finds the report made.
        if (!ok && s->noSound) s->noSound();
        {
            std::lock_guard<std::mutex> lock(s->openMutex);
            if (ok) {
                for (int c = 1; c < kMixChannels; ++c)
                    if (s->pendingVolume[c] >= 0) g_mix->Volume(c, mixVolume(s->pendingVolume[c]));
                s->ok.store(true);
            }
            s->ended = true;
            s->openEnded.notify_all();
        }
        // SDL keeps per-thread state (its error text) that only its own threads free on exit.
        SDL_TLSCleanup();
    });
}

bool SdlMixerDevice::isOpen() const { return state_->ok.load(); }

bool SdlMixerDevice::waitOpen() {
    startOpening();
    std::unique_lock<std::mutex> lock(state_->openMutex);
    state_->openEnded.wait(lock, [this] { return state_->ended; });
    lock.unlock();
    restoreEnvironment();
    return state_->ok.load();
}

void SdlMixerDevice::restoreEnvironment() {
    State* s = state_.get();
    if (!s->quietPulse.load()) return;
    {
        std::lock_guard<std::mutex> lock(s->openMutex);
        if (!s->ended) return;
    }
    unsetenv("PULSE_LOG_SYSLOG");
    s->quietPulse.store(false);
}

bool SdlMixerDevice::ok() { return waitOpen(); }

SdlMixerDevice::~SdlMixerDevice() {
    if (state_->opener.joinable()) state_->opener.join();
    restoreEnvironment();
    if (state_->owner && !isOpen()) g_claimed.store(false);
    if (!isOpen()) return;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        std::fill(std::begin(state_->armed), std::end(state_->armed), false);
    }
    g_mix->ChannelFinished(nullptr);
    g_mix->HaltChannel(-1);
    g_state.store(nullptr);
    for (Mix_Chunk* c : state_->chunks)
        if (c) g_mix->FreeChunk(c);
    state_->chunks.clear();
    g_mix->CloseAudio();
    g_mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_claimed.store(false);
}

int SdlMixerDevice::load(const std::string& file, bool stream, double& lengthMs) {
    (void)stream;  // streams are chunks too (see the header)
    // A file that cannot be read loads as missing whether or not audio opens: no need to wait.
    if (std::FILE* f = std::fopen(file.c_str(), "rb"))
        std::fclose(f);
    else
        return -1;
    if (!waitOpen()) return -1;
    Mix_Chunk* chunk = g_mix->LoadWAV(file.c_str());
    if (!chunk) return -1;
    if (state_->freq > 0 && state_->bytesPerFrame > 0)
        lengthMs = 1000.0 * static_cast<double>(chunk->alen) / state_->bytesPerFrame / state_->freq;
    state_->chunks.push_back(chunk);
    return static_cast<int>(state_->chunks.size()) - 1;
}

void SdlMixerDevice::play(int channel, int id, int loops) {
    if (!isOpen() || channel < 1 || channel >= kMixChannels) return;
    if (id < 0 || static_cast<size_t>(id) >= state_->chunks.size()) return;
    // Halt what plays there while disarmed (the mixer reports that halt as a finish), drop any
    // finish already queued for the channel, then arm for the new play.
    stop(channel);
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->armed[channel] = true;
    }
    if (g_mix->PlayChannel(channel, state_->chunks[static_cast<size_t>(id)], loops) < 0) {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Report it as ended so the core's model does not wait for ever.
        if (state_->armed[channel]) {
            state_->armed[channel] = false;
            state_->finished.push_back(channel);
        }
    }
}

void SdlMixerDevice::stop(int channel) {
    if (!isOpen() || channel < 1 || channel >= kMixChannels) return;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->armed[channel] = false;
        std::erase(state_->finished, channel);
    }
    // Not under our mutex: the mixer calls back into onChannelFinished with its own lock held.
    g_mix->HaltChannel(channel);
}

void SdlMixerDevice::setVolume(int channel, double volume) {
    if (channel < 1 || channel >= kMixChannels) return;
    std::lock_guard<std::mutex> lock(state_->openMutex);
    if (!state_->ended)
        state_->pendingVolume[channel] = std::clamp(volume, 0.0, 1.0);
    else if (isOpen())
        g_mix->Volume(channel, mixVolume(volume));
}

void SdlMixerDevice::rewind(int id) {
    (void)id;  // a chunk always plays from its beginning
}

std::vector<int> SdlMixerDevice::takeFinished() {
    std::vector<int> out;
    restoreEnvironment();
    if (!isOpen()) return out;
    std::lock_guard<std::mutex> lock(state_->mutex);
    out.swap(state_->finished);
    return out;
}

}  // namespace eng
