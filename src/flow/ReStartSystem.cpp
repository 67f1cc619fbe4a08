/*
 * Keeps one inactive original map and instantiates it for each restart, so play on a copy never
 * alters the source. Record must have kept a normal map first; otherwise both restarts log an
 * error and return null.
 */
#include "flow/ReStartSystem.h"

#include <memory>

#include "platform/engine/Log.h"

namespace {

// Holds the instance for the lifetime of one engine.
struct ReStartHolder : platform::EngineService {
    std::unique_ptr<ReStartSystem> system;
};

ReStartHolder& Holder() {
    return platform::Engine::Current().Service<ReStartHolder>();
}

}  // namespace

ReStartSystem& ReStartSystem::Instance() {
    ReStartHolder& holder = Holder();
    if (!holder.system) holder.system = std::make_unique<ReStartSystem>();
    return *holder.system;
}

platform::GameObject* ReStartSystem::ResetMap() {
    platform::GameObject* kept = _mapFull.get();
    if (!kept) {
        platform::Log::Error("restart: no recorded map to restart from");
        return nullptr;
    }
    platform::GameObject* copy = platform::Instantiate(kept);
    // Undoes the gold earned since recording: with 50 noted and 8 collected on the map, the wallet
    // returns to 50. When no map is kept, the early return leaves the gold alone.
    RoleData::Instance().wallet().RestoreReviveTotal();
    if (copy) copy->SetActive(true);
    return copy;
}

MapSpawner* ReStartSystem::ResetMapInLevel() {
    platform::GameObject* kept = _mapFull.get();
    if (!kept) {
        platform::Log::Error("restart: no recorded map to restart from");
        return nullptr;
    }
    platform::GameObject* copy = platform::Instantiate(kept);
    if (!copy) return nullptr;
    copy->SetName(kept->name());
    // The kept original is inactive and its copy starts out the same, so it must be switched on.
    copy->SetActive(true);
    return copy->GetComponent<MapSpawner>();
}

void ReStartSystem::Dispose() {
    if (platform::GameObject* kept = _mapFull.get()) platform::DestroyImmediate(kept);
    _mapFull.Reset();
    // Has to be the last step, because it deletes this object. The next Instance call makes an
    // empty one.
    Forget();
}

void ReStartSystem::Forget() {
    // Destroys this instance: nothing of it may be touched afterwards.
    Holder().system.reset();
}
