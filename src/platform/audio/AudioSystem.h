#pragma once
// AudioSystem: the engine service that owns the audio back end. A headless engine gets the null
// back end; a windowed one opens SDL_mixer on SDL's chosen driver, falls back to SDL's "dummy"
// driver when no device opens, and to the null back end when even that fails. Each step down is
// logged. Voices advance once per frame, before anything else of the frame runs.
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/engine/Engine.h"

namespace platform {

enum class AudioBackendKind {
    Auto,  // null when headless, else SDL_mixer (with its fallbacks)
    Null,
    Mixer,  // SDL_mixer even in a headless engine (with its fallbacks)
};

class AudioSystem final : public EngineService {
public:
    explicit AudioSystem(AudioBackendKind kind = AudioBackendKind::Auto);
    ~AudioSystem() override;

    // The service of the current engine, made on first use.
    static AudioSystem& Get() { return Engine::Current().Service<AudioSystem>(); }
    // The service of the current engine if it was made (nullptr otherwise, or without an engine).
    static AudioSystem* Find() {
        return Engine::Exists() ? Engine::Current().FindService<AudioSystem>() : nullptr;
    }

    AudioBackend& backend() { return *backend_; }
    const AudioBackend& backend() const { return *backend_; }

    // 0 silences everything; sources keep their own volumes and go on playing.
    void SetMasterVolume(float volume) { backend_->SetMasterVolume(volume); }
    float masterVolume() const { return backend_->masterVolume(); }
    // The master volume every audio service of this process starts with (the --mute switch sets
    // 0 before the game starts, so the device is opened only when the game first needs sound).
    static void SetStartMasterVolume(float volume);
    static float startMasterVolume() { return startMasterVolume_; }

private:
    Engine* engine_ = nullptr;
    int hook_ = 0;
    std::unique_ptr<AudioBackend> backend_;
    static inline float startMasterVolume_ = 1.0f;
};

}  // namespace platform
