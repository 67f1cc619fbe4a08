/*
 * Drives one main voice and a list of one-shot voices on the shared back end, which is looked up
 * anew for each operation. The source holds only voice ids and its own pause flag; the back end
 * decides when a voice has ended. Ids of ended voices therefore linger until Prune, Play or Stop
 * drops them, and the queries ask the back end as well.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace platform {

// Voices, pause state and one-shots are left at their defaults; copied ids would let two sources
// control the same sound.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentT<AudioSource>(other),
      playOnAwake(other.playOnAwake),
      clip_(other.clip_),
      loop_(other.loop_),
      volume_(other.volume_) {}

// Starting calls pass true; the others pass false and treat null as nothing sounding.
AudioBackend* AudioSource::Backend(bool create) const {
    if (create) return Engine::Exists() ? &AudioSystem::Get().backend() : nullptr;
    AudioSystem* s = AudioSystem::Find();
    return s ? &s->backend() : nullptr;
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning("audio: cannot {} on '{}': the audio source is disabled or its object inactive", what,
                 gameObject() ? gameObject()->name() : std::string("?"));
    return false;
}

void AudioSource::Prune() {
    AudioBackend* b = Backend(false);
    // With no back end the ids refer to nothing, so they are forgotten.
    if (!b) {
        oneShots_.clear();
        voice_ = 0;
        return;
    }
    std::erase_if(oneShots_, [b](const OneShot& s) { return !b->IsActive(s.voice); });
    if (voice_ && !b->IsActive(voice_)) {
        voice_ = 0;
        paused_ = false;
    }
}

void AudioSource::SetClip(AudioClipPtr clip) {
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioBackend* b = Backend(false);
    if (!b) return;
    if (voice_) b->SetVolume(voice_, volume_);
    // Each one-shot keeps its own scale: source volume 0.5 and scale 0.8 give 0.4.
    for (const OneShot& s : oneShots_) b->SetVolume(s.voice, volume_ * s.scale);
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    AudioBackend* b = Backend(true);
    if (!b) return;
    // Stopping the old voice before the start matters because voices are limited. It also happens
    // when no clip is set, so Play then just silences the main sound.
    if (voice_) b->Stop(voice_);
    voice_ = 0;
    paused_ = false;
    // One-shots held by a pause sound again with the new start.
    for (const OneShot& s : oneShots_) b->SetPaused(s.voice, false);
    if (!clip_) return;
    // A refused start returns 0, which reads as not playing.
    voice_ = b->Start(clip_, loop_, volume_);
}

void AudioSource::Pause() {
    // Pruning first keeps paused_ from being set for a clip that has already ended.
    Prune();
    AudioBackend* b = Backend(false);
    if (!b) return;
    if (voice_) {
        b->SetPaused(voice_, true);
        paused_ = true;
    }
    for (const OneShot& s : oneShots_) b->SetPaused(s.voice, true);
}

void AudioSource::UnPause() {
    Prune();
    AudioBackend* b = Backend(false);
    if (!b) return;
    if (voice_) b->SetPaused(voice_, false);
    paused_ = false;
    for (const OneShot& s : oneShots_) b->SetPaused(s.voice, false);
}

void AudioSource::Stop() {
    if (AudioBackend* b = Backend(false)) {
        if (voice_) b->Stop(voice_);
        for (const OneShot& s : oneShots_) b->Stop(s.voice);
    }
    voice_ = 0;
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) return;
    if (!CanPlay("play a one-shot")) return;
    // Clearing ended effects here keeps the list from growing with every shot.
    Prune();
    AudioBackend* b = Backend(true);
    if (!b) return;
    const float scale = std::max(0.0f, volumeScale);
    if (VoiceId v = b->Start(clip, false, volume_ * scale)) oneShots_.push_back(OneShot{v, scale});
}

bool AudioSource::isPlaying() const {
    AudioBackend* b = Backend(false);
    // The pause flag has to be tested separately, since a paused voice still counts as active.
    return b && voice_ && !paused_ && b->IsActive(voice_);
}

bool AudioSource::isPaused() const {
    AudioBackend* b = Backend(false);
    return b && voice_ && paused_ && b->IsActive(voice_);
}

double AudioSource::time() const {
    AudioBackend* b = Backend(false);
    return b && voice_ ? b->Position(voice_) : 0.0;
}

int AudioSource::oneShotCount() const {
    AudioBackend* b = Backend(false);
    if (!b) return 0;
    // A const query cannot prune, so it counts the voices still active.
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                          [b](const OneShot& s) { return b->IsActive(s.voice); }));
}

void AudioSource::OnEnable() {
    // This applies at every enabling, and since disabling stops everything, the clip starts over
    // from its beginning.
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace platform
