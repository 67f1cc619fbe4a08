#include "services/ads/detail/ConfigAccess.h"

#include "services/config/AppConfig.h"
#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"
#include "services/tracking/DataTrackingManager.h"

namespace VantoGames::ad::detail {

bool VeskAdControl() {
    const GameConfig config = Config::ConfigManager<GameConfig>::Instance()->GetConfig();
    // A configuration that enables the game centre without its settings leaves ads with the manager.
    return config.enableVesk && config.veskConfig && config.veskConfig->adUseVeskControl;
}

std::string VeskPosition(const std::string& position, const std::string& veskPos) {
    // Here the presence of veskConfig alone decides; enableVesk is not consulted.
    const GameConfig config = Config::ConfigManager<GameConfig>::Instance()->GetConfig();
    return config.veskConfig ? config.veskConfig->GetVeskPos(position, veskPos) : veskPos;
}

double AdLoadLimitSeconds(double fallback) {
    const GameConfig config = Config::ConfigManager<GameConfig>::Instance()->GetConfig();
    double seconds = fallback;
    if (config.veskConfig && config.veskConfig->adLoadMaxTime > 0)
        seconds = static_cast<double>(config.veskConfig->adLoadMaxTime) / 1000.0;
    return seconds < 1.0 ? 1.0 : seconds > 60.0 ? 60.0 : seconds;
}

void LoadAppConfig() {
    // Called for its effect; the returned instance is not used.
    BuildTools::Config::AppConfig::Instance();
}

void TrackEvent(const std::string& name, const std::map<std::string, std::string>* parameters) {
    // Null selects the overload without parameters, while an empty map still goes out as an empty
    // list.
    if (!parameters) {
        Tracking::DataTrackingManager::trackEvent(name);
        return;
    }
    Tracking::TrackParams list;
    for (const auto& [key, value] : *parameters) list.emplace_back(key, value);
    Tracking::DataTrackingManager::trackEvent(name, list);
}

}  // namespace VantoGames::ad::detail
