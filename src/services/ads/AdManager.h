#pragma once
// AdManager: owns the ad adapter (the network list), keeps it preloaded on game-time routines,
// applies the configuration's three preload switches, reports availability checks and show
// requests to event tracking and counts shows in the stored settings.
//
// Before InitAd there is no adapter: both availability checks answer false without an event,
// and the show operations must not be called (AdUtils::ShowAD checks first).
#include <memory>
#include <string>
#include <vector>

#include "base/SingletonComponent.h"
#include "platform/engine/Routine.h"
#include "services/ads/AdShowListener.h"
#include "services/ads/IAdAdapter.h"
#include "services/ads/detail/ConfigAccess.h"

namespace VantoGames::ad {

class AdManager final : public SingletonComponent<AdManager> {
public:
    // Once, when the remote configuration is loaded: creates and starts the network list and the
    // periodic preloads. `gameConfig` supplies the interval and the preload switches.
    void InitAd(const std::vector<AdConfig>& adConfigs, std::shared_ptr<const IGameConfig> gameConfig);
    // The same over an adapter made by the caller (tests, other arrangements of networks).
    void InitAd(std::shared_ptr<IAdAdapter> adapter, std::shared_ptr<const IGameConfig> gameConfig);

    void ShowInterstitialWithKey(std::shared_ptr<AdShowListener> listener, const std::string& position);
    void ShowRewardBasedVideoWithKey(std::shared_ptr<AdShowListener> listener, const std::string& position);

    bool canShowInterstitialAd();
    bool canShowRewardAd();

    void showBannerAd();
    void hideBanner();

    // Start the periodic preload routines: both, interstitial only, rewarded only.
    void preloadAd();
    void preloadInterstitialAd();
    void preloadRewardAd();

    bool initialised() const { return static_cast<bool>(adAdapterInstance); }
    IAdAdapter* adapter() const { return adAdapterInstance.get(); }

    static constexpr const char* kInterstitialShowCount = "InterstitialShowCount";
    static constexpr const char* kRewardShowCount = "RewardShowCount";

private:
    platform::Routine InterstitialPreloadRoutine();
    platform::Routine RewardPreloadRoutine();
    void PreloadInterstitialOnce();
    void PreloadRewardOnce();
    void PreloadBoth();
    void WrapForPreloadAfterClose(AdShowListener& listener, bool interstitial);
    static void CountShow(const char* key);

    std::shared_ptr<IAdAdapter> adAdapterInstance;
    std::shared_ptr<const IGameConfig> gameConfig;
    bool needShowBanner = false;
};

}  // namespace VantoGames::ad
