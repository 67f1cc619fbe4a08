#pragma once
// ReStartSystem: the untouched copy of the current normal map, from which a failed map is
// restarted. Recording a map also notes the wallet's revive total, which a plain revive restores.
//
// Record keeps the map it is given inactive and returns a copy to play on; each restart makes a
// fresh copy of the kept map, so a map can be restarted any number of times. A reward map is never
// restarted and is not copied.
//
// One instance per engine (the whole run, in the game), made on first use and forgotten by Dispose.
#include "data/RoleData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "world/MapSpawner.h"

class ReStartSystem {
public:
    static ReStartSystem& Instance();

    ReStartSystem() = default;
    ReStartSystem(const ReStartSystem&) = delete;
    ReStartSystem& operator=(const ReStartSystem&) = delete;

    // Records `map` as the current map: the wallet notes its revive total and the previous kept copy
    // is destroyed (end of frame). A reward map is returned as it is; for a normal map a same-named copy is
    // returned and `map`'s own object is kept, inactive.
    template <class T>
    T* Record(T* map);

    // A fresh active copy of the kept map, with the gold set back to the wallet's revive total.
    platform::GameObject* ResetMap();
    // A fresh active, same-named copy of the kept map; gold is not touched.
    MapSpawner* ResetMapInLevel();

    // Destroys the kept map at once and forgets the instance.
    void Dispose();

    platform::GameObject* mapFull() const { return _mapFull.get(); }

private:
    static void Forget();

    platform::Ref<platform::GameObject> _mapFull;
};

template <class T>
T* ReStartSystem::Record(T* map) {
    RoleData::Instance().wallet().RecordReviveTotal();
    if (platform::GameObject* old = _mapFull.get()) platform::Destroy(old);
    _mapFull.Reset();
    if (!map) return nullptr;
    auto* spawner = map->gameObject()->template GetComponent<MapSpawner>();
    if (!spawner || !spawner->normalMap) return map;
    T* copy = platform::Instantiate(map);
    if (!copy) return map;
    copy->gameObject()->SetName(map->gameObject()->name());
    _mapFull = map->gameObject();
    map->gameObject()->SetActive(false);
    return copy;
}
