/*
 * Picks the audio back end when the service is built and then drives it through an engine hook.
 * The mixer path may end on the null back end, so `backend_` is set whichever way it goes. The
 * starting master volume is applied before the hook is added, so the first update already runs at
 * that level.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace platform {
namespace {

std::unique_ptr<AudioBackend> OpenMixer() {
    std::string error;
    if (auto b = MixerAudioBackend::Open(nullptr, &error)) {
        Log::Info("audio: SDL_mixer on driver '{}' at {} Hz, {} channels", b->driver(), b->deviceFrequency(),
                  b->deviceChannels());
        return b;
    }
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    // With "dummy" already chosen in the environment, the open that just failed was the dummy
    // driver, so a second try would only repeat it.
    if (chosen && std::strcmp(chosen, "dummy") == 0) {
        Log::Warning("audio: SDL's dummy driver did not open ({}); sound runs on the null back end", error);
        return std::make_unique<NullAudioBackend>();
    }
    Log::Warning("audio: no sound device opened ({}); trying SDL's dummy driver", error);
    if (auto b = MixerAudioBackend::Open("dummy", &error)) {
        Log::Info("audio: SDL_mixer on driver '{}' at {} Hz, {} channels (no sound is heard)", b->driver(),
                  b->deviceFrequency(), b->deviceChannels());
        return b;
    }
    Log::Warning("audio: SDL's dummy driver did not open either ({}); sound runs on the null back end",
                 error);
    return std::make_unique<NullAudioBackend>();
}

}  // namespace

AudioSystem::AudioSystem(AudioBackendKind kind) : engine_(&Engine::Current()) {
    if (kind == AudioBackendKind::Auto)
        kind = engine_->headless() ? AudioBackendKind::Null : AudioBackendKind::Mixer;
    if (kind == AudioBackendKind::Mixer) {
        backend_ = OpenMixer();
    } else {
        backend_ = std::make_unique<NullAudioBackend>();
        Log::Info("audio: null back end (no sound device)");
    }
    backend_->SetMasterVolume(startMasterVolume_);
    // Unscaled time keeps voices advancing at real speed when game time is slowed or stopped.
    hook_ = engine_->AddHook(
        Phase::Input, [this] { backend_->Update(Time::unscaledDeltaTime()); }, -1000);
}

AudioSystem::~AudioSystem() {
    // The hook captures `this`, so it must go before `backend_` is destroyed with the members.
    engine_->RemoveHook(hook_);
}

void AudioSystem::SetStartMasterVolume(float volume) {
    // Read only by the constructor: a system that already exists keeps its volume.
    startMasterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace platform
