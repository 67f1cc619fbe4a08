#pragma once
// AdditionLinks: what the power-ups take from the catalogue and the main controller, which sit above
// the player folder: the pickup template, a kind's catalogue entry (its world picture and part
// template) and the player's board. The scene assembly connects them; an entry left empty reads as
// no pickup template, an empty entry and no board.
#include <functional>
#include <memory>

#include "data/AdditionType.h"

namespace platform {
class GameObject;
class Sprite;
}  // namespace platform

struct AdditionLinks {
    // The parts of a kind's catalogue entry the power-ups use.
    struct Entry {
        std::shared_ptr<platform::Sprite> spriteInWorld;  // the pickup's picture
        platform::GameObject* prefab = nullptr;           // the part attached to the board
    };

    static inline std::function<platform::GameObject*()> additionalPrefab;
    // The catalogue entry of a kind (a miss is logged by the catalogue and reads as empty).
    static inline std::function<Entry(AdditionType type)> property;

    static Entry Property(AdditionType type) { return property ? property(type) : Entry{}; }

    // Forgets every connection (tests).
    static void Reset() {
        additionalPrefab = nullptr;
        property = nullptr;
    }
};
