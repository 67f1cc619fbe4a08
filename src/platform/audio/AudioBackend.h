#pragma once
// AudioBackend: where sources send their sound. A voice is one clip playing once or looping, from
// its beginning; sources drive voices and read back whether they are still going and how far.
// Two back ends exist: SDL_mixer for the windowed game (MixerAudioBackend) and one that keeps the
// same state without a device, advancing with the engine clock (NullAudioBackend).
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform {

using VoiceId = std::uint64_t;  // 0 is no voice

class AudioBackend {
public:
    // Voices that may sound at the same time; a start beyond that is refused with a log line.
    static constexpr int kMaxVoices = 32;

    virtual ~AudioBackend() = default;
    virtual std::string name() const = 0;

    // Starts `clip` from its beginning at `volume` (0..1). Returns 0 when nothing starts: no clip,
    // an empty clip, or every voice busy.
    virtual VoiceId Start(const AudioClipPtr& clip, bool loop, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Started and neither finished nor stopped; a paused voice is still active.
    virtual bool IsActive(VoiceId voice) const = 0;
    // Seconds into the clip (wrapped for a looping voice); 0 for a voice that is not active.
    virtual double Position(VoiceId voice) const = 0;
    virtual int activeVoiceCount() const = 0;

    // Scales every voice (0 silences all; the voices go on playing).
    virtual void SetMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;

    // Once per frame with the unscaled frame time.
    virtual void Update(double deltaSeconds) = 0;
};

}  // namespace platform
