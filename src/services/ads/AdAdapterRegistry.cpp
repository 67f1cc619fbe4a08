/*
 * Maps class names to factories behind one mutex. CreateForNetwork derives the name from the adID
 * and passes it to Create, which returns null for an unknown name.
 */
#include "services/ads/AdAdapterRegistry.h"

#include <cctype>
#include <map>
#include <mutex>

#include "platform/engine/Log.h"
#include "services/ads/MediationAdAdapter.h"

namespace VantoGames::ad {
namespace {

struct Classes {
    std::mutex mutex;
    std::map<std::string, AdAdapterRegistry::Factory> factories{
        {"MediationAdAdapter", [] { return std::make_unique<MediationAdAdapter>(); }},
    };
};

Classes& Table() {
    // Built on first use, so a registration made during static initialisation finds the table
    // ready.
    static Classes table;
    return table;
}

}  // namespace

std::string AdAdapterRegistry::ClassName(const std::string& adID) {
    std::string name = adID;
    // The cast matters because toupper is undefined for negative char values. Only the first
    // character changes: "myNet" gives "MyNetAdAdapter".
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name + "AdAdapter";
}

void AdAdapterRegistry::Register(const std::string& className, Factory factory) {
    Classes& t = Table();
    std::lock_guard lock(t.mutex);
    t.factories[className] = std::move(factory);
}

void AdAdapterRegistry::Unregister(const std::string& className) {
    Classes& t = Table();
    std::lock_guard lock(t.mutex);
    t.factories.erase(className);
}

std::unique_ptr<IAdAdapter> AdAdapterRegistry::Create(const std::string& className) {
    Factory factory;
    {
        Classes& t = Table();
        std::lock_guard lock(t.mutex);
        auto it = t.factories.find(className);
        if (it == t.factories.end()) return nullptr;
        // Copied so that the lock is released before the factory runs; a factory that used the
        // registry itself would otherwise block on this non-recursive mutex.
        factory = it->second;
    }
    // Calling an empty std::function would throw, so one registered that way yields null.
    return factory ? factory() : nullptr;
}

std::unique_ptr<IAdAdapter> AdAdapterRegistry::CreateForNetwork(const std::string& adID) {
    std::unique_ptr<IAdAdapter> adapter = Create(ClassName(adID));
    if (!adapter) platform::Log::Error("AdAdapter is Null![adID={}]", adID);
    return adapter;
}

}  // namespace VantoGames::ad
