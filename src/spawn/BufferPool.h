#pragma once
// BufferPool: idle scene objects kept for reuse, one last-in-first-out stack per template name.
//
// Instantiate hands out a parked instance of the template (activated), or a new unparented clone
// named as the template when none is parked; parked instances destroyed elsewhere are skipped.
// Destroy parks an instance on the stack of its name: at once for a delay of 0 or less, else after
// the delay; a batch of instances parks with one timer, in its order, as if each had been given
// to Destroy in turn. Pooled objects are never destroyed by the pool, keep no parent and outlive maps.
#include <string>
#include <unordered_map>
#include <vector>

#include "spawn/IdleObjects.h"

class BufferPool {
public:
    BufferPool() = delete;

    static platform::GameObject* Instantiate(const platform::GameObject* prefab);
    static void Destroy(platform::GameObject* instance, float time);
    static void Destroy(const std::vector<platform::GameObject*>& instances, float time);

    // Parked instances by template name (the top of a stack is its back).
    static std::unordered_map<std::string, IdleObjects::Line>& pools();
};
