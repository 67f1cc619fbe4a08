/*
 * Moves objects between use and a line of parked ones: Park switches an object off and appends it,
 * Take pops from the chosen end and switches it on. CloneNamed makes a new object for a caller
 * whose line had none left.
 */
#include "spawn/IdleObjects.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace IdleObjects {

platform::GameObject* Take(Line& line, Order order) {
    while (!line.empty()) {
        platform::Ref<platform::GameObject> next;
        if (order == Order::LastParkedFirst) {
            next = line.back();
            line.pop_back();
        } else {
            next = line.front();
            line.pop_front();
        }
        // The entry is already popped, so a dead reference is simply dropped and the loop goes on.
        if (platform::GameObject* go = next.get()) {
            go->SetActive(true);
            return go;
        }
    }
    return nullptr;
}

void Park(Line& line, platform::GameObject* object) {
    if (!object) return;
    object->SetActive(false);
    line.emplace_back(object);
}

platform::GameObject* CloneNamed(const platform::GameObject* prefab, const std::string& name) {
    if (!prefab) return nullptr;
    platform::GameObject* clone = platform::Instantiate(prefab, nullptr);
    if (clone) clone->SetName(name);
    return clone;
}

}  // namespace IdleObjects
