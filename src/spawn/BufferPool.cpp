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
    Destroy(std::vector<platform::GameObject*>{instance}, time);
}

void BufferPool::Destroy(const std::vector<platform::GameObject*>& instances, float time) {
    // One timer for a batch: a burst's cells all go back in the same frame, and one timer is less
    // to run and remove than one each.
    std::vector<std::pair<platform::Ref<platform::GameObject>, std::string>> parked;
    parked.reserve(instances.size());
    for (platform::GameObject* instance : instances) {
        if (!instance) continue;
        pools().try_emplace(instance->name());
        if (time <= 0)
            IdleObjects::Park(pools()[instance->name()], instance);
        else
            parked.emplace_back(instance, instance->name());
    }
    if (parked.empty()) return;
    Tarvel2::Clock::ClockTrigger::Create(time, [parked = std::move(parked)] {
        // An instance destroyed in the meantime (for instance with the scene) is not parked.
        for (const auto& [ref, key] : parked)
            if (platform::GameObject* go = ref.get()) IdleObjects::Park(pools()[key], go);
    });
}
