/*
 * Keeps a table from class name to factory in a service of the running engine, and makes ad
 * adapters from it. Every operation fetches the table anew and holds its mutex while touching the
 * map. Creation by network id first derives the class name, then takes the same path as creation
 * by name.
 */
#include "services/ads/AdAdapterRegistry.h"

#include <cctype>
#include <map>
#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "services/ads/MediationAdAdapter.h"

namespace VantoGames::ad {
namespace {

// The classes of one engine: the game's own adapters, and what was registered while it runs (a
// test's fresh engine starts with the game's own only).
struct Classes : platform::EngineService {
    std::mutex mutex;
    std::map<std::string, AdAdapterRegistry::Factory> factories{
        {"MediationAdAdapter", [] { return std::make_unique<MediationAdAdapter>(); }},
    };
};

// The running engine's classes; none without an engine.
Classes* Table() {
    return platform::Engine::Exists() ? &platform::Engine::Current().Service<Classes>() : nullptr;
}

}  // namespace

std::string AdAdapterRegistry::ClassName(const std::string& adID) {
    std::string name = adID;
    // toupper is undefined for negative values, hence the cast to unsigned char first. Only the
    // first character changes: "myNet" gives "MyNetAdAdapter".
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name + "AdAdapter";
}

void AdAdapterRegistry::Register(const std::string& className, Factory factory) {
    Classes* t = Table();
    if (!t) {
        platform::Log::Error("AdAdapterRegistry: no engine runs; class {} not registered", className);
        return;
    }
    std::lock_guard lock(t->mutex);
    t->factories[className] = std::move(factory);
}

void AdAdapterRegistry::Unregister(const std::string& className) {
    Classes* t = Table();
    if (!t) return;
    std::lock_guard lock(t->mutex);
    t->factories.erase(className);
}

std::unique_ptr<IAdAdapter> AdAdapterRegistry::Create(const std::string& className) {
    // The factory is copied under the lock and run after its release, so it may itself use the
    // registry without locking the mutex twice, and a concurrent Unregister cannot destroy it
    // mid-call.
    Factory factory;
    {
        Classes* t = Table();
        if (!t) return nullptr;
        std::lock_guard lock(t->mutex);
        auto it = t->factories.find(className);
        if (it == t->factories.end()) return nullptr;
        factory = it->second;
    }
    // An empty factory can be registered; calling it would throw, so it yields null.
    return factory ? factory() : nullptr;
}

std::unique_ptr<IAdAdapter> AdAdapterRegistry::CreateForNetwork(const std::string& adID) {
    std::unique_ptr<IAdAdapter> adapter = Create(ClassName(adID));
    if (!adapter) platform::Log::Error("AdAdapter is Null![adID={}]", adID);
    return adapter;
}

}  // namespace VantoGames::ad
