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
