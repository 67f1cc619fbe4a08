/*
 * Simulates playback with a map of voices whose positions Update moves forward. A voice is active
 * exactly as long as it has an entry, so ending and stopping both mean erasing it, and calls with
 * an unknown id change nothing.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace platform {

VoiceId NullAudioBackend::Start(const AudioClipPtr& clip, bool loop, float volume) {
    if (!clip || clip->samples() == 0) return 0;
    // Paused voices count towards the limit too, as they keep their entries.
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        Log::Warning("audio: all {} voices are busy; '{}' is not played", kMaxVoices, clip->name());
        return 0;
    }
    const VoiceId id = next_++;
    voices_[id] = Voice{clip, loop, std::clamp(volume, 0.0f, 1.0f), false, 0.0};
    return id;
}

void NullAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
}

double NullAudioBackend::Position(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : it->second.position;
}

void NullAudioBackend::SetMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float NullAudioBackend::EffectiveVolume(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.paused) return 0.0f;
    return it->second.volume * master_;
}

void NullAudioBackend::Update(double deltaSeconds) {
    // A frame without elapsed time changes nothing, and positions never run backwards.
    if (deltaSeconds <= 0) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.paused) {
            v.position += deltaSeconds;
            const double length = v.clip->length();
            if (v.position >= length) {
                if (!v.loop) {
                    // Erasing yields the next voice, so the increment below must be skipped.
                    it = voices_.erase(it);
                    continue;
                }
                // Keeps the overshoot: a 2-second loop at 1.9 that advances by 0.2 continues at
                // 0.1.
                v.position = std::fmod(v.position, length);
            }
        }
        ++it;
    }
}

}  // namespace platform
