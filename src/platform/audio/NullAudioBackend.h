#pragma once
// A back end without a device: voices keep their state and advance with the unscaled frame time,
// so headless runs and tests see the same playing, pausing and ending as the windowed game.
#include <map>

#include "platform/audio/AudioBackend.h"

namespace platform {

class NullAudioBackend final : public AudioBackend {
public:
    std::string name() const override { return "null"; }
    VoiceId Start(const AudioClipPtr& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override { voices_.erase(voice); }
    void SetPaused(VoiceId voice, bool paused) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsActive(VoiceId voice) const override { return voices_.count(voice) > 0; }
    double Position(VoiceId voice) const override;
    int activeVoiceCount() const override { return static_cast<int>(voices_.size()); }
    void SetMasterVolume(float volume) override;
    float masterVolume() const override { return master_; }
    void Update(double deltaSeconds) override;

    // What a listener would hear from a voice: its volume times the master volume (0 when paused
    // or not active).
    float EffectiveVolume(VoiceId voice) const;

private:
    struct Voice {
        AudioClipPtr clip;
        bool loop = false;
        float volume = 1;
        bool paused = false;
        double position = 0;
    };
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    float master_ = 1;
};

}  // namespace platform
