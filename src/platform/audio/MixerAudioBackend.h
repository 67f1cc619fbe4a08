#pragma once
// The SDL_mixer back end: one mixer channel per voice. Clips are converted once to the device's
// format and kept while they are alive. Playback positions come from the mixer itself: an effect
// on each channel counts the bytes it mixes.
//
// A long clip whose samples are not made yet (a deferred clip: a song synthesised on first play)
// is made and converted on a worker thread, so the frame that starts it does not wait for it. Its
// voice is active at once and sounds from the frame after the samples are ready; pauses, volume
// changes and a stop given meanwhile apply when it starts. Short clips are made where they are
// started: an effect must sound in the frame that plays it. The browser build has no threads and
// makes every clip at once.
#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace platform {

class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the sound device with SDL's chosen driver (SDL_AUDIODRIVER is honoured), or, when
    // `driver` is given, with that driver. Returns nullptr and sets `error` when it cannot.
    static std::unique_ptr<MixerAudioBackend> Open(const char* driver, std::string* error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    std::string name() const override { return "SDL_mixer"; }
    const std::string& driver() const { return driver_; }
    int deviceFrequency() const { return frequency_; }
    int deviceChannels() const { return outChannels_; }

    VoiceId Start(const AudioClipPtr& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsActive(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    int activeVoiceCount() const override;
    void SetMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }
    void Update(double deltaSeconds) override;

private:
    MixerAudioBackend() = default;

    // Clips at least this long are made off the main thread when they are not made yet.
    static constexpr double kMakeAheadSeconds = 1.0;

    struct Channel {
        VoiceId voice = 0;
        AudioClipPtr clip;
        bool loop = false;
        // Waiting for its clip to be made: not on the mixer yet; what it will start with.
        bool pending = false;
        bool paused = false;
        float volume = 1;
        std::atomic<std::uint64_t> mixedBytes{0};  // written by the audio thread
    };
    struct Converted {
        std::weak_ptr<AudioClip> clip;
        std::vector<std::uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    // A clip being made and converted by a worker; `converted` and `ok` are the worker's until
    // `done` is set.
    struct Making {
        AudioClipPtr clip;
        Converted converted;
        bool ok = false;
        std::atomic<bool> done{false};
        std::thread worker;
    };

    int ChannelOf(VoiceId voice) const;
    int FreeChannel() const;
    bool Busy(int channel) const;
    void Release(int channel);
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
    // The clip's samples in the device's format (its samples are made here if they were not);
    // false, logged, when they cannot be converted. Touches no mixer state: a worker may run it.
    bool Convert(const AudioClip& clip, std::vector<std::uint8_t>& bytes) const;
    // The clip's converted chunk when it has one (a dead clip's entry at its address is dropped).
    Mix_Chunk* Known(const AudioClipPtr& clip);
    // Makes `converted` the clip's chunk, unless it has one already.
    Mix_Chunk* Adopt(const AudioClipPtr& clip, Converted converted);
    // Starts making `clip` on a worker unless one is at it; false when no worker can be started.
    bool MakeAhead(const AudioClipPtr& clip);
    bool BeingMade(const AudioClip* clip) const;
    // Hands a channel whose clip is ready to the mixer.
    void Begin(int channel);

    std::string driver_;
    int frequency_ = 44100;
    int outChannels_ = 2;
    std::uint16_t format_ = 0;
    int bytesPerFrame_ = 4;
    float master_ = 1;
    VoiceId next_ = 1;
    std::array<Channel, kMaxVoices> channels_;
    std::unordered_map<const AudioClip*, Converted> converted_;
    std::vector<std::unique_ptr<Making>> making_;
};

}  // namespace platform
