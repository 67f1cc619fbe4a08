#pragma once
// The SDL_mixer back end: one mixer channel per voice. Clips are converted once to the device's
// format and kept while they are alive. Playback positions come from the mixer itself: an effect
// on each channel counts the bytes it mixes.
#include <array>
#include <atomic>
#include <memory>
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

    struct Channel {
        VoiceId voice = 0;
        AudioClipPtr clip;
        bool loop = false;
        std::atomic<std::uint64_t> mixedBytes{0};  // written by the audio thread
    };
    struct Converted {
        std::weak_ptr<AudioClip> clip;
        std::vector<std::uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
    };

    int ChannelOf(VoiceId voice) const;
    void Release(int channel);
    Mix_Chunk* ChunkFor(const AudioClipPtr& clip);

    std::string driver_;
    int frequency_ = 44100;
    int outChannels_ = 2;
    std::uint16_t format_ = 0;
    int bytesPerFrame_ = 4;
    float master_ = 1;
    VoiceId next_ = 1;
    std::array<Channel, kMaxVoices> channels_;
    std::unordered_map<const AudioClip*, Converted> converted_;
};

}  // namespace platform
