#include "platform/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/engine/Log.h"

namespace platform {
namespace {

// Runs on the audio thread for every piece of a channel that is mixed.
void SDLCALL CountMixedBytes(int /*channel*/, void* /*stream*/, int len, void* counter) {
    // Relaxed order is enough: the count stands alone and no other data is published through it.
    static_cast<std::atomic<std::uint64_t>*>(counter)->fetch_add(static_cast<std::uint64_t>(len),
                                                                 std::memory_order_relaxed);
}

// Maps 0..1 onto the mixer's 0..128 with rounding, so 0.5 gives 64; values outside the range are
// clamped first.
int ToMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// ALSA prints its own complaints (no card, unknown PCM, ...) straight to stderr while SDL probes it.
// They go to the log file at debug level instead; our own warning says what it means for the game.
extern "C" void AlsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to fit the buffer, terminator included.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Log::Debug("audio: ALSA {}:{} ({}) {}{}", file ? file : "?", line, function ? function : "?", text,
               err ? fmt::format(": {}", std::strerror(err < 0 ? -err : err)) : std::string());
}

// SDL loads ALSA at run time, so the handler is set through the same shared library; without ALSA
// installed there is nothing to quieten.
void RouteAlsaMessages() {
#ifndef __EMSCRIPTEN__  // a page has no ALSA and no dlopen
    // The static initialiser runs once per process, however often a back end is opened.
    static const bool done = [] {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        // Takes the copy that is already in the process if there is one, and loads the library
        // only otherwise.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (!alsa) alsa = dlopen("libasound.so.2", RTLD_NOW);
        if (!alsa) return false;
        auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set) set(&AlsaToLog);
        return set != nullptr;  // the library stays loaded: it holds the handler
    }();
    (void)done;
#endif
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(const char* driver, std::string* error) {
    RouteAlsaMessages();
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!initialised) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    const char* current = SDL_GetCurrentAudioDriver();
    b->driver_ = current ? current : "?";
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    b->frequency_ = frequency;
    b->outChannels_ = channels;
    b->format_ = format;
    b->bytesPerFrame_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8 * channels);
    // SDL picks its sample converters on the first conversion it builds, unguarded; clips are
    // converted on workers, so that first build happens here, before any worker exists (two
    // workers racing through it could find no converter).
    SDL_AudioCVT warm;
    SDL_BuildAudioCVT(&warm, AUDIO_S16SYS, 1, 22050, format, static_cast<Uint8>(channels), frequency);
    Mix_AllocateChannels(kMaxVoices);
    Mix_MasterVolume(MIX_MAX_VOLUME);
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Workers run Convert on this object, so they must finish before anything is torn down.
    for (auto& m : making_)
        if (m->worker.joinable()) m->worker.join();
    making_.clear();
    Mix_HaltChannel(-1);
    for (int i = 0; i < kMaxVoices; ++i) Release(i);
    // Chunks and their bytes are freed only after the device is closed, when the audio thread can
    // no longer read them.
    Mix_CloseAudio();
    for (auto& [key, c] : converted_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    converted_.clear();
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::Convert(const AudioClip& clip, std::vector<std::uint8_t>& bytes) const {
    SDL_AudioCVT cvt;
    const int need =
        SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels()), clip.frequency(), format_,
                          static_cast<Uint8>(outChannels_), frequency_);
    if (need < 0) {
        Log::Error("audio: clip '{}' cannot be converted for the device: {}", clip.name(), SDL_GetError());
        return false;
    }
    const std::vector<std::int16_t>& samples = clip.data();
    const std::size_t srcBytes = samples.size() * sizeof(std::int16_t);
    // SDL converts in place and may need room to grow: 1000 source bytes with a `len_mult` of 4
    // need a 4000-byte buffer. The surplus is trimmed at the end.
    bytes.resize(srcBytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(bytes.data(), samples.data(), srcBytes);
    std::size_t length = srcBytes;
    // Zero means the clip already has the device's format, and the copied bytes are the result.
    if (need > 0) {
        cvt.buf = bytes.data();
        cvt.len = static_cast<int>(srcBytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Error("audio: converting clip '{}' failed: {}", clip.name(), SDL_GetError());
            return false;
        }
        length = static_cast<std::size_t>(cvt.len_cvt);
    }
    // Drops a trailing partial frame, so the mixer gets whole frames only: with 4-byte frames,
    // 4410 bytes become 4408.
    length -= length % static_cast<std::size_t>(bytesPerFrame_);
    bytes.resize(length);
    return true;
}

Mix_Chunk* MixerAudioBackend::Known(const AudioClipPtr& clip) {
    auto it = converted_.find(clip.get());
    if (it == converted_.end()) return nullptr;
    // The key is a bare address, so the weak pointer has to confirm that the entry belongs to this
    // very clip. An expired one locks to null and never matches.
    if (it->second.clip.lock() == clip) return it->second.chunk;
    // A clip that died left its entry (no channel plays it: a playing channel holds its clip); a
    // new clip now lives at the same address.
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    converted_.erase(it);
    return nullptr;
}

Mix_Chunk* MixerAudioBackend::Adopt(const AudioClipPtr& clip, Converted c) {
    // A chunk the clip already has stays: it may be playing, and its bytes must live as long.
    if (Mix_Chunk* known = Known(clip)) return known;
    c.clip = clip;
    // The chunk points into `c.bytes` without copying. Moving `c` into the map keeps the vector's
    // buffer where it is, so the pointer stays valid; resizing the bytes afterwards would break
    // it.
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) {
        Log::Error("audio: the mixer refused clip '{}': {}", clip->name(), Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = c.chunk;
    converted_.emplace(clip.get(), std::move(c));
    return chunk;
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClipPtr& clip) {
    if (Mix_Chunk* known = Known(clip)) return known;
    Converted c;
    if (!Convert(*clip, c.bytes)) return nullptr;
    return Adopt(clip, std::move(c));
}

bool MixerAudioBackend::BeingMade(const AudioClip* clip) const {
    return std::any_of(making_.begin(), making_.end(),
                       [clip](const auto& m) { return m->clip.get() == clip; });
}

bool MixerAudioBackend::MakeAhead(const AudioClipPtr& clip) {
#ifdef __EMSCRIPTEN__
    (void)clip;
    // False sends Start down the path that converts the clip on the spot.
    return false;
#else
    // Start asks BeingMade first, so a clip has one job at a time. The job lives on the heap
    // because the worker keeps a raw pointer to it while `making_` grows and shrinks.
    auto m = std::make_unique<Making>();
    m->clip = clip;
    Making* job = m.get();
    try {
        m->worker = std::thread([this, job] {
            job->ok = Convert(*job->clip, job->converted.bytes);
            // Must be the worker's last write: the release pairs with the acquire in Update, which
            // makes `ok` and the bytes visible there.
            job->done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error& e) {
        Log::Warning("audio: no worker to make clip '{}' ({}); it is made now", clip->name(), e.what());
        return false;
    }
    making_.push_back(std::move(m));
    return true;
#endif
}

int MixerAudioBackend::ChannelOf(VoiceId voice) const {
    // Free slots hold voice 0, so without this check an id of 0 would match one of them.
    if (voice == 0) return -1;
    for (int i = 0; i < kMaxVoices; ++i)
        if (channels_[i].voice == voice) return i;
    return -1;
}

bool MixerAudioBackend::Busy(int channel) const {
    const Channel& c = channels_[channel];
    // Mix_Playing also counts paused channels, so a paused voice keeps its slot. A pending voice
    // is unknown to the mixer and is covered by its flag.
    return c.voice != 0 && (c.pending || Mix_Playing(channel));
}

int MixerAudioBackend::FreeChannel() const {
    for (int i = 0; i < kMaxVoices; ++i)
        if (!Busy(i)) return i;
    return -1;
}

// Clears only the bookkeeping; a channel that still sounds must be halted first. Dropping the clip
// reference may end the clip's life, after which Update frees its converted copy.
void MixerAudioBackend::Release(int channel) {
    Channel& c = channels_[channel];
    c.voice = 0;
    c.clip.reset();
    c.loop = false;
    c.pending = false;
    c.paused = false;
    c.volume = 1;
}

VoiceId MixerAudioBackend::Start(const AudioClipPtr& clip, bool loop, float volume) {
    if (!clip || clip->samples() == 0) return 0;
    const int free = FreeChannel();
    if (free < 0) {
        Log::Warning("audio: all {} voices are busy; '{}' is not played", kMaxVoices, clip->name());
        return 0;
    }
    // The slot may still carry a voice that ended since the last Update; its id becomes unknown
    // from here on.
    Release(free);
    Channel& c = channels_[free];
    // A clip a worker is at waits for it, even when its samples are made already: its conversion
    // is not, and the worker's result is what it will play.
    if (BeingMade(clip.get()) ||
        (!clip->isLoaded() && clip->length() >= kMakeAheadSeconds && MakeAhead(clip))) {
        c.voice = next_++;
        c.clip = clip;
        c.loop = loop;
        c.pending = true;
        c.volume = volume;
        return c.voice;
    }
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return 0;
    // A leftover counter would count each byte twice. Counter and volume are set before playing,
    // so the first mixed piece is already counted and has the right level.
    Mix_UnregisterAllEffects(free);
    c.mixedBytes.store(0, std::memory_order_relaxed);
    Mix_RegisterEffect(free, CountMixedBytes, nullptr, &c.mixedBytes);
    Mix_Volume(free, ToMixVolume(volume));
    // The mixer takes the number of repeats: -1 loops without end, 0 plays once.
    if (Mix_PlayChannel(free, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("audio: the mixer could not play '{}': {}", clip->name(), Mix_GetError());
        Mix_UnregisterAllEffects(free);
        return 0;
    }
    // The id is stored only once playback has begun, so the failure returns above leave the slot
    // free. Ids start at 1, as 0 means no voice.
    c.voice = next_++;
    c.clip = clip;
    c.loop = loop;
    return c.voice;
}

// Does for a pending slot what the end of Start does for a fresh one, using the volume, loop and
// pause stored meanwhile. On failure the slot is released, and the id handed out earlier simply
// stops being active.
void MixerAudioBackend::Begin(int channel) {
    Channel& c = channels_[channel];
    Mix_Chunk* chunk = ChunkFor(c.clip);
    if (!chunk) {
        Release(channel);
        return;
    }
    Mix_UnregisterAllEffects(channel);
    c.mixedBytes.store(0, std::memory_order_relaxed);
    Mix_RegisterEffect(channel, CountMixedBytes, nullptr, &c.mixedBytes);
    Mix_Volume(channel, ToMixVolume(c.volume));
    if (Mix_PlayChannel(channel, chunk, c.loop ? -1 : 0) < 0) {
        Log::Warning("audio: the mixer could not play '{}': {}", c.clip->name(), Mix_GetError());
        Mix_UnregisterAllEffects(channel);
        Release(channel);
        return;
    }
    // Pausing has to follow Mix_PlayChannel, which starts a channel unpaused.
    if (c.paused) Mix_Pause(channel);
    c.pending = false;
}

void MixerAudioBackend::Stop(VoiceId voice) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    // A pending voice has nothing on the mixer to halt. Its worker still runs to the end, and
    // Update collects the result.
    if (!channels_[ch].pending) Mix_HaltChannel(ch);
    Release(ch);
}

void MixerAudioBackend::SetPaused(VoiceId voice, bool paused) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    if (channels_[ch].pending) {
        channels_[ch].paused = paused;
    } else if (paused) {
        Mix_Pause(ch);
    } else {
        Mix_Resume(ch);
    }
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    if (channels_[ch].pending) {
        channels_[ch].volume = volume;
    } else {
        Mix_Volume(ch, ToMixVolume(volume));
    }
}

bool MixerAudioBackend::IsActive(VoiceId voice) const {
    const int ch = ChannelOf(voice);
    return ch >= 0 && Busy(ch);
}

double MixerAudioBackend::Position(VoiceId voice) const {
    const int ch = ChannelOf(voice);
    // A voice that is waiting or has ended reports 0, not its length.
    if (ch < 0 || channels_[ch].pending || !Mix_Playing(ch)) return 0.0;
    const Channel& c = channels_[ch];
    // Whole frames divided by the rate: 441000 bytes at 4 per frame and 44100 Hz are 2.5 seconds.
    // In a 2-second clip that reads 0.5 when looping and 2.0 when not.
    const double seconds = static_cast<double>(c.mixedBytes.load(std::memory_order_relaxed) /
                                               static_cast<std::uint64_t>(bytesPerFrame_)) /
                           frequency_;
    const double length = c.clip->length();
    if (length <= 0) return 0.0;
    return c.loop ? std::fmod(seconds, length) : std::min(seconds, length);
}

int MixerAudioBackend::activeVoiceCount() const {
    int n = 0;
    for (int i = 0; i < kMaxVoices; ++i)
        if (Busy(i)) ++n;
    return n;
}

void MixerAudioBackend::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_MasterVolume(ToMixVolume(master_));
}

// The order matters: finished jobs are adopted before pending voices look for their chunks, and
// ended voices let go of their clips before the sweep for dead ones, so a clip held only by its
// voice is freed in the same call.
void MixerAudioBackend::Update(double /*deltaSeconds*/) {
    // Clips the workers have made join the converted ones; the voices waiting for them start.
    for (auto it = making_.begin(); it != making_.end();) {
        Making& m = **it;
        if (!m.done.load(std::memory_order_acquire)) {
            ++it;
            continue;
        }
        // Returns almost at once, because setting `done` is the last thing the worker does.
        m.worker.join();
        // A failed job leaves no chunk. Begin then tries the conversion once more on this thread
        // and releases the voice if that fails too.
        if (m.ok) Adopt(m.clip, std::move(m.converted));
        it = making_.erase(it);
    }
    for (int i = 0; i < kMaxVoices; ++i)
        if (channels_[i].pending && !BeingMade(channels_[i].clip.get())) Begin(i);
    for (int i = 0; i < kMaxVoices; ++i)
        if (channels_[i].voice != 0 && !Busy(i)) Release(i);
    // Converted copies of clips that no longer exist are dropped (no channel plays them: a
    // playing channel holds its clip).
    for (auto it = converted_.begin(); it != converted_.end();) {
        if (it->second.clip.expired()) {
            if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
            it = converted_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
