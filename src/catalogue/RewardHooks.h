#pragma once
// RewardHooks: what granting or captioning a catalogue offer needs from the folders above the
// catalogue (the localised texts, the power-up effects, the board). They live in the engine; the
// scene's content installs the functions when it registers; until it does, captions are the bare
// keys and a grant only marks the entry owned in the player record.
#include <functional>
#include <memory>
#include <string>

#include "data/AdditionType.h"

namespace platform {
class Texture2D;
}

struct RewardHooks {
    // The localised text of a key ("NEW POWERUP", "NEW SKIN").
    std::function<std::string(const std::string& key)> translate;
    // Creates the effect of a power-up kind and starts it (the reward screen's grant).
    std::function<void(AdditionType type)> startAddition;
    // Puts a skin texture on the board (none: the board's plain colour).
    std::function<void(const std::shared_ptr<platform::Texture2D>& texture)> changeBoardTexture;

    // The hooks of the running engine (reset with it).
    static RewardHooks& Current();
    // translate(key), or the key itself when no translation is installed.
    static std::string Translate(const std::string& key);
};
