/*
 * Hooks ad start-up to the configuration manager's event, so InitAd waits for that event instead
 * of running during scene building.
 */
#include "content/ads/AdsContent.h"

#include <memory>

#include "platform/engine/GameObject.h"
#include "services/ads/AdManager.h"
#include "services/ads/MainThreadDispatcher.h"
#include "services/ads/ReenterAd.h"
#include "services/config/GameConfigManager.h"

void BuildAdsScene() {
    using VantoGames::ad::AdManager;
    AdManager* manager = AdManager::Instance();
    GameConfigManager::Instance()->startAdManager.Add(
        {manager, [](const std::vector<VantoGames::Config::AdConfig>& adConfigs, const GameConfig& config) {
             // The config arrives by reference; InitAd gets a shared copy that can outlive this
             // callback.
             if (AdManager* ads = AdManager::Instance())
                 ads->InitAd(adConfigs, std::make_shared<const GameConfig>(config));
         }});
    VantoGames::Thread::MainThreadDispatcher::Instance();
    VantoGames::ad::ReenterAd::Instance();
}
