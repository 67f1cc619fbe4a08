#pragma once
// ObjectPool: a general pool of scene objects keyed by resource path, one first-in-first-out queue
// of idle objects per name.
//
// GetObj(path) hands out the oldest parked object of that name, or else a new unparented clone of
// the template at `path`, named `path`; the template is loaded once per name and kept. Either way
// the object comes back active. Recycleobj parks an object at the world origin with no rotation,
// inactive, in the queue of its name, but only when that name has a queue (one GetObj of it made
// the queue): any other object is left as it is. ClearObjTool forgets every queue; the templates
// stay, and the objects that were parked are not destroyed.
//
// One instance per engine (the whole run, in the game), made on first use, so a template is never
// held beyond the engine that owns it.
#include <string>
#include <unordered_map>

#include "platform/engine/Object.h"
#include "spawn/IdleObjects.h"

namespace platform {
class GameObject;
}

class ObjectPool {
public:
    static ObjectPool& Instance();

    ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // An active object for resource path `objName`, or nullptr when there is no template at that
    // path (the loader logs it; nothing is stored, so a template registered later is found).
    platform::GameObject* GetObj(const std::string& objName);
    void Recycleobj(platform::GameObject* obj);
    void ClearObjTool();

    // Idle objects by name, oldest first.
    const std::unordered_map<std::string, IdleObjects::Line>& pool() const { return _pool; }
    // The template loaded for each name.
    const std::unordered_map<std::string, platform::Ref<platform::GameObject>>& prefabs() const {
        return _prefabs;
    }

private:
    std::unordered_map<std::string, IdleObjects::Line> _pool;
    std::unordered_map<std::string, platform::Ref<platform::GameObject>> _prefabs;
};
