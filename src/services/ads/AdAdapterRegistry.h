#pragma once
// The adapter registry: network adapters made by class name. A network's class name is its
// adID with the first character in upper case, followed by "AdAdapter" ("mediation" ->
// "MediationAdAdapter"). The network list and the placement queue create their adapters here.
#include <functional>
#include <memory>
#include <string>

#include "services/ads/IAdAdapter.h"

namespace VantoGames::ad {

class AdAdapterRegistry {
public:
    AdAdapterRegistry() = delete;

    using Factory = std::function<std::unique_ptr<IAdAdapter>()>;

    // "mediation" -> "MediationAdAdapter"; an empty adID gives "AdAdapter".
    static std::string ClassName(const std::string& adID);
    // Registers (or replaces) a class in the running engine's registry, which lives as long as the
    // engine. The game's own adapters are registered from the start.
    static void Register(const std::string& className, Factory factory);
    static void Unregister(const std::string& className);
    // A fresh adapter of the class, or null when no class has that name (or no engine runs).
    static std::unique_ptr<IAdAdapter> Create(const std::string& className);
    // Create(ClassName(adID)), with the error line when nothing is made.
    static std::unique_ptr<IAdAdapter> CreateForNetwork(const std::string& adID);
};

}  // namespace VantoGames::ad
