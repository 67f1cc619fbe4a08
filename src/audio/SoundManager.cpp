/*
 * Drives one music source and one effects source. Two flags steer them: canPlayBgm decides whether
 * ChangeBGM starts the new tune, and currentSoundOpen, the player's switch, decides the volume
 * BGMPlay restores. Awake has to run first, since it finds both sources; the calls skip a source
 * that is missing. Fades run as routines across frames until they finish or BGMPlay cancels them.
 */
#include "audio/SoundManager.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

using platform::AudioSource;
namespace Log = platform::Log;

// Leaves out aud, bgmAud and fades_, which belong to the original's object and routines.
SoundManager::SoundManager(const SoundManager& other)
    : platform::ComponentT<SoundManager>(other),
      coinsClip(other.coinsClip),
      boxMoveClip(other.boxMoveClip),
      yeahClip(other.yeahClip),
      hitFaceClip(other.hitFaceClip),
      handclapClip(other.handclapClip),
      failClip(other.failClip),
      birdClip(other.birdClip),
      winClip(other.winClip),
      passStage(other.passStage),
      BGMReward(other.BGMReward),
      BGMNormal(other.BGMNormal),
      currentBGM(other.currentBGM),
      canPlayBgm(other.canPlayBgm),
      currentSoundOpen(other.currentSoundOpen) {}

void SoundManager::Awake() {
    aud = GetComponent<AudioSource>();
    bgmAud = nullptr;
    if (platform::Transform* t = transform(); t && !t->children().empty())
        bgmAud = t->children().front()->gameObject()->GetComponent<AudioSource>();
    if (!aud) Log::Warning("SoundManager on '{}' has no audio source for effects", gameObject()->name());
    if (!bgmAud)
        Log::Warning("SoundManager on '{}' has no audio source for music on its first child",
                     gameObject()->name());
    // The manager whose Awake ran last is the one `instance` gives.
    instance = this;
    if (bgmAud) {
        bgmAud->SetClip(BGMNormal);
        bgmAud->SetLoop(true);
    }
    currentBGM = BGMNormal;
    gameObject()->SetPersistent(true);
}

void SoundManager::PlayerClip(const AudioClipPtr& ac) {
    if (aud) aud->PlayOneShot(ac);
}

void SoundManager::ChangeBGM(const AudioClipPtr& bgm) {
    currentBGM = bgm;
    if (!bgmAud) return;
    bgmAud->SetClip(bgm);
    if (canPlayBgm) bgmAud->Play();
}

void SoundManager::BGMPause(bool isHitFace) {
    if (isHitFace) {
        if (bgmAud) bgmAud->Pause();
    } else {
        // Drops finished handles, so the list does not grow with each faded pause.
        std::erase_if(fades_, [](const platform::RoutineHandle& h) { return !h.IsRunning(); });
        fades_.push_back(StartRoutine(FadeClose()));
    }
    canPlayBgm = false;
}

platform::Routine SoundManager::FadeClose() {
    co_await platform::NextFrame();
    while (true) {
        AudioSource* music = bgmAud.get();
        if (!music) co_return;
        // Capped at 1, as a frame longer than a second would push the volume below 0. Each pass
        // takes this share off what is left: with 0.5 s frames 1.0 goes to 0.5, 0.25, 0.125,
        // 0.0625 and 0.03125, where the 0.05 limit ends the fade. Shrinking by shares alone would
        // only creep toward 0.
        const float step = std::min(platform::Time::deltaTime(), 1.0f);
        const float volume = music->volume() + (0.0f - music->volume()) * step;
        music->SetVolume(volume);
        if (volume <= 0.05f) {
            music->SetVolume(0.0f);
            music->Pause();
            co_return;
        }
        co_await platform::NextFrame();
    }
}

void SoundManager::StopFades() {
    for (platform::RoutineHandle& h : fades_)
        if (h.IsRunning()) StopRoutine(h);
    fades_.clear();
}

void SoundManager::BGMPlay() {
    StopFades();
    if (bgmAud) {
        // Full volume, unless the player has switched the sound off: the switch holds until the
        // player turns it back on.
        bgmAud->SetVolume(currentSoundOpen ? 1.0f : 0.0f);
        bgmAud->Play();
    }
    canPlayBgm = true;
}

void SoundManager::Mult(bool isMult) {
    const float volume = isMult ? 0.0f : 1.0f;
    if (aud) aud->SetVolume(volume);
    if (bgmAud) bgmAud->SetVolume(volume);
    currentSoundOpen = !isMult;
    Log::Info("currentSoundOpen={}", currentSoundOpen ? "True" : "False");
}

void SoundManager::TempCloseSound(bool soundOpen) {
    // The switch is read but not changed here, so ending a temporary silence cannot bring back
    // sound the player has turned off.
    if (!currentSoundOpen) {
        Log::Info("不用设置");
        return;
    }
    const float volume = soundOpen ? 1.0f : 0.0f;
    if (aud) aud->SetVolume(volume);
    if (bgmAud) bgmAud->SetVolume(volume);
    Log::Info("可以设置");
}
