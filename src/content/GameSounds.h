#pragma once
// The game's sounds, synthesised in code: nine short effects and two music loops.
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"

class SoundManager;

struct GameSounds {
    platform::AudioClipPtr coinsClip;     // two bright coin blips
    platform::AudioClipPtr boxMoveClip;   // a low scrape with a thump
    platform::AudioClipPtr yeahClip;      // a voiced "yeah!"
    platform::AudioClipPtr hitFaceClip;   // a bonk and a falling "wah-wah"
    platform::AudioClipPtr handclapClip;  // a short round of applause
    platform::AudioClipPtr failClip;      // a low double buzz
    platform::AudioClipPtr birdClip;      // three chirps and a warble
    platform::AudioClipPtr winClip;       // a rising fanfare ending on a held chord
    platform::AudioClipPtr passStage;     // a quick sparkling run upward
    platform::AudioClipPtr BGMReward;     // 150 BPM in F major, 12 bars (19.2 s), loops
    platform::AudioClipPtr BGMNormal;     // 120 BPM in C major, 8 bars (16 s), loops

    // Made on first use and shared for the rest of the process.
    static const GameSounds& Get();
    // A fresh set (the same every time: the noise is seeded).
    static GameSounds Make();

    // Every clip with its field name, effects first.
    std::vector<std::pair<std::string, platform::AudioClipPtr>> All() const;
};

// Puts the game's clips into the manager's clip fields.
void AssignGameSounds(SoundManager& manager);

// Builds the sound manager's object in the scene: "SoundManager" with the effects source, its
// first child "BGM" with the looping music source, the game's clips assigned; then starts the
// normal tune. Returns the manager (also reachable as SoundManager::instance).
SoundManager* CreateSoundManager();
