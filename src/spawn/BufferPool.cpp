#include "spawn/BufferPool.h"

#include "clock/ClockTrigger.h"
#include "platform/engine/GameObject.h"

std::unordered_map<std::string, IdleObjects::Line>& BufferPool::pools() {
    static std::unordered_map<std::string, IdleObjects::Line> stacks;
    return stacks;
}

platform::GameObject* BufferPool::Instantiate(const platform::GameObject* prefab) {
    if (!prefab) return nullptr;
    if (platform::GameObject* parked =
            IdleObjects::Take(pools()[prefab->name()], IdleObjects::Order::LastParkedFirst))
        return parked;
    return IdleObjects::CloneNamed(prefab, prefab->name());
}

void BufferPool::Destroy(platform::GameObject* instance, float time) {
    if (!instance) return;
    const std::string key = instance->name();
    pools().try_emplace(key);
    if (time <= 0) {
        IdleObjects::Park(pools()[key], instance);
        return;
    }
    platform::Ref<platform::GameObject> ref(instance);
    Tarvel2::Clock::ClockTrigger::Create(time, [ref, key] {
        // An instance destroyed in the meantime (for instance with the scene) is not parked.
        if (platform::GameObject* go = ref.get()) IdleObjects::Park(pools()[key], go);
    });
}

void BufferPool::Destroy(const std::vector<platform::GameObject*>& instances, float time) {
    if (time <= 0) {
        for (platform::GameObject* instance : instances) Destroy(instance, time);
        return;
    }
    // One timer for the lot: a burst's cells all go back in the same frame, and a timer for each
    // would make every other timer's registration and removal dearer while they wait.
    std::vector<std::pair<platform::Ref<platform::GameObject>, std::string>> parked;
    parked.reserve(instances.size());
    for (platform::GameObject* instance : instances) {
        if (!instance) continue;
        pools().try_emplace(instance->name());
        parked.emplace_back(instance, instance->name());
    }
    if (parked.empty()) return;
    Tarvel2::Clock::ClockTrigger::Create(time, [parked = std::move(parked)] {
        for (const auto& [ref, key] : parked)
            if (platform::GameObject* go = ref.get()) IdleObjects::Park(pools()[key], go);
    });
}
