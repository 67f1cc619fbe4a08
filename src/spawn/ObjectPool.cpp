/*
 * Hands out objects by resource path and takes them back by name. GetObj creates the name's queue,
 * then tries a parked object, then a clone of the cached template. Recycleobj finds the queue
 * through the object's current name, so that name must not change while the object is in use.
 */
#include "spawn/ObjectPool.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"

namespace {

// Holds the instance for the lifetime of one engine.
struct ObjectPoolHolder : platform::EngineService {
    std::unique_ptr<ObjectPool> pool;
};

}  // namespace

ObjectPool& ObjectPool::Instance() {
    ObjectPoolHolder& holder = platform::Engine::Current().Service<ObjectPoolHolder>();
    if (!holder.pool) holder.pool = std::make_unique<ObjectPool>();
    return *holder.pool;
}

ObjectPool::ObjectPool() {
    platform::Log::Info("构造");
}

platform::GameObject* ObjectPool::GetObj(const std::string& objName) {
    IdleObjects::Line& queue = _pool[objName];
    if (platform::GameObject* parked = IdleObjects::Take(queue, IdleObjects::Order::FirstParkedFirst))
        return parked;
    platform::Ref<platform::GameObject>& prefab = _prefabs[objName];
    if (!prefab) prefab = platform::Resources::Load(objName);
    if (!prefab) {
        // The lookup above inserted an empty entry; erasing it keeps `_prefabs` to loaded
        // templates. `prefab` refers into the map and must not be used after this.
        _prefabs.erase(objName);
        return nullptr;
    }
    platform::GameObject* clone = IdleObjects::CloneNamed(prefab.get(), objName);
    if (clone) clone->SetActive(true);
    return clone;
}

void ObjectPool::Recycleobj(platform::GameObject* obj) {
    if (!obj) return;
    auto it = _pool.find(obj->name());
    if (it == _pool.end()) return;
    obj->transform()->SetPositionAndRotation(platform::Vec3(0.0f), platform::Quat(1, 0, 0, 0));
    IdleObjects::Park(it->second, obj);
}

void ObjectPool::ClearObjTool() {
    // The names go too, so an object still in use is not parked again until GetObj has been called
    // for its name.
    _pool.clear();
}
