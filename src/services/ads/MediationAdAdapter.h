#pragma once
// MediationAdAdapter: the network adapter over the ad-mediation SDK (class name
// "MediationAdAdapter", so the configuration's adID for it is "mediation" or "Mediation").
//
// Rewarded videos are kept loaded by the SDK itself; one can be shown once the SDK has reported
// it available and the configuration serves rewarded ads. Its reward arrives as the show
// listener's onClose with the placement name; an interstitial calls none of the listener's
// operations. The first banner request loads a hidden banner, a later one displays it.
#include <memory>
#include <optional>
#include <string>

#include "services/ads/IAdAdapter.h"
#include "services/ads/MediationExtraConfig.h"
#include "services/ads/MediationListeners.h"

namespace VantoGames::ad {

class MediationAdAdapter final : public IAdAdapter {
public:
    MediationAdAdapter();
    ~MediationAdAdapter() override;

    void init(const std::string& appID, const std::string& appKey, const AdConfig& config) override;
    void preloadRewardVideoAd(bool vertical, std::shared_ptr<AdLoadListener> listener) override;
    void preloadInterstitialAd(int width, int height, bool vertical,
                               std::shared_ptr<AdLoadListener> listener) override;
    void hideBanner() override;
    void showBannerAd(int width, int height, bool showAtTop,
                      std::shared_ptr<AdShowListener> listener) override;
    void showInterstitialAd(std::shared_ptr<AdShowListener> listener, const std::string& position) override;
    void showRewardVideo(std::shared_ptr<AdShowListener> listener, const std::string& position) override;
    bool canShowRewardAd() override;
    bool canShowInterstitialAd() override;
    const AdConfig* getConfig() const override { return &_config; }

    bool RewardAvailable() const { return rewardAvailable; }
    void SetRewardAvailable(bool available) { rewardAvailable = available; }
    const std::optional<MediationExtraConfig>& extraConfig() const { return _extraConfig; }

    bool needShowBanner = false;
    bool bannerInitialized = false;

private:
    AdConfig _config;
    std::unique_ptr<MediationInterstitialListener> _interstitialListener;
    std::unique_ptr<MediationRewardListener> _rewardListener;
    std::unique_ptr<MediationBannerListener> _bannerListener;
    bool rewardAvailable = false;
    std::optional<MediationExtraConfig> _extraConfig;
};

}  // namespace VantoGames::ad
