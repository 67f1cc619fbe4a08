#pragma once
// AudioSource: a component that plays clips through the engine's audio back end. Its main clip
// plays with Play (from the beginning, once or looping) and can be paused and resumed; PlayOneShot
// adds effects that overlap each other and the main clip. Volume applies live to everything the
// source plays. Disabling or destroying the source stops its sound; a copy made by cloning starts
// silent with the same settings.
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/engine/Component.h"

namespace platform {

class AudioSource : public ComponentT<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);

    const AudioClipPtr& clip() const { return clip_; }
    // The clip the next Play plays. What is playing now goes on until then (so a tune that is
    // fading out keeps fading while the next one is set), or until Stop.
    void SetClip(AudioClipPtr clip);
    bool loop() const { return loop_; }
    // Takes effect with the next Play.
    void SetLoop(bool loop) { loop_ = loop; }
    float volume() const { return volume_; }
    void SetVolume(float volume);
    // Play the clip when the source becomes enabled and active.
    bool playOnAwake = false;

    // Plays the clip from its beginning (a missing clip plays nothing).
    void Play();
    // Holds the main clip and the one-shots where they are.
    void Pause();
    void UnPause();
    // Stops the main clip and the one-shots.
    void Stop();
    // Plays `clip` once at volume × volumeScale beside whatever else this source plays.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

    // The main clip is playing (not paused, not finished, not stopped).
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the main sound; 0 when it is not playing or paused.
    double time() const;
    // One-shots of this source still sounding.
    int oneShotCount() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct OneShot {
        VoiceId voice = 0;
        float scale = 1;
    };
    AudioBackend* Backend(bool create) const;
    bool CanPlay(const char* what) const;
    void Prune();

    AudioClipPtr clip_;
    bool loop_ = false;
    float volume_ = 1;
    VoiceId voice_ = 0;
    bool paused_ = false;
    std::vector<OneShot> oneShots_;
};

}  // namespace platform
