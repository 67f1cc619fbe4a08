/*
 * Recycles scene objects by hiding them and handing them out again under their name. Destroy parks
 * an instance, directly or through a clock, and Instantiate takes the latest live one or clones
 * the template. Both meet only in the shared map from pools().
 */
#include "spawn/BufferPool.h"

#include "clock/ClockTrigger.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

void Park(platform::GameObject* instance, const std::string& key) {
    instance->SetActive(false);
    BufferPool::pools()[key].emplace_back(instance);
}

}  // namespace

std::unordered_map<std::string, std::vector<platform::Ref<platform::GameObject>>>& BufferPool::pools() {
    static std::unordered_map<std::string, std::vector<platform::Ref<platform::GameObject>>> stacks;
    return stacks;
}

platform::GameObject* BufferPool::Instantiate(const platform::GameObject* prefab) {
    if (!prefab) return nullptr;
    auto& stack = pools()[prefab->name()];
    while (!stack.empty()) {
        platform::Ref<platform::GameObject> top = stack.back();
        stack.pop_back();
        if (platform::GameObject* go = top.get()) {
            go->SetActive(true);
            return go;
        }
    }
    platform::GameObject* clone = platform::Instantiate(prefab, nullptr);
    // The name is the key Destroy files the instance under, so a differently named clone would not
    // come back to this template's stack.
    if (clone) clone->SetName(prefab->name());
    return clone;
}

void BufferPool::Destroy(platform::GameObject* instance, float time) {
    if (!instance) return;
    // Copied now, so a rename during the delay does not change the stack.
    const std::string key = instance->name();
    pools().try_emplace(key);
    if (time <= 0) {
        Park(instance, key);
        return;
    }
    platform::Ref<platform::GameObject> ref(instance);
    Tarvel2::Clock::ClockTrigger::Create(time, [ref, key] {
        // An instance destroyed in the meantime (for instance with the scene) is not parked.
        if (platform::GameObject* go = ref.get()) Park(go, key);
    });
}
