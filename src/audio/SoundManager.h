#pragma once
// SoundManager: the game's sound. One looping music channel (the audio source on the first child
// of the manager's object) and one effects channel (the audio source on the object itself).
// The music is switched between the normal and the reward tune, cut at once or faded out, and
// brought back at full volume; effects overlap. It also carries the player's sound switch and a
// temporary silence that applies only while that switch is on.
//
// The clips are assigned before the object becomes active: its Awake picks up the two sources and
// puts the normal tune on the music channel (without starting it).
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class SoundManager : public platform::ComponentT<SoundManager> {
public:
    using AudioClipPtr = platform::AudioClipPtr;

    SoundManager() = default;
    // A copy is a second manager with the same clips; its channels are found on its own object.
    SoundManager(const SoundManager& other);

    static inline platform::Ref<SoundManager> instance;
    AudioClipPtr coinsClip;
    AudioClipPtr boxMoveClip;
    AudioClipPtr yeahClip;
    AudioClipPtr hitFaceClip;
    AudioClipPtr handclapClip;
    AudioClipPtr failClip;
    AudioClipPtr birdClip;
    AudioClipPtr winClip;
    AudioClipPtr passStage;
    AudioClipPtr BGMReward;
    AudioClipPtr BGMNormal;
    AudioClipPtr currentBGM;

private:
    platform::Ref<platform::AudioSource> aud;
    platform::Ref<platform::AudioSource> bgmAud;
    bool canPlayBgm = true;

public:
    bool currentSoundOpen = true;

    // Plays `ac` once on the effects channel; effects overlap. A missing clip plays nothing.
    void PlayerClip(const AudioClipPtr& ac);
    // Sets the music clip; starts it from its beginning unless the music is paused, in which case
    // the clip waits for BGMPlay.
    void ChangeBGM(const AudioClipPtr& bgm);
    // Stops the music: at once (volume kept) when `isHitFace`, else by the FadeClose routine.
    void BGMPause(bool isHitFace);
    // Plays the music from its beginning at full volume (silent while the player's switch is off).
    void BGMPlay();
    // The player's sound switch: true silences both channels.
    void Mult(bool isMult);
    // Temporary silence (false) and its end (true); ignored while the player's switch is off.
    void TempCloseSound(bool soundOpen);
    // Lowers the music volume toward 0 each frame and pauses it once it is at or below 0.05.
    platform::Routine FadeClose();

    bool canPlayMusic() const { return canPlayBgm; }
    platform::AudioSource* effectsChannel() const { return aud.get(); }
    platform::AudioSource* musicChannel() const { return bgmAud.get(); }

    void Awake() override;

private:
    // A fade still running when the music is played again would pull the volume down and pause
    // the music afterwards; BGMPlay ends every fade first. Each BGMPause(false) starts a fade of
    // its own, and a cut at once leaves a running fade to finish on the paused channel.
    void StopFades();
    std::vector<platform::RoutineHandle> fades_;
};
