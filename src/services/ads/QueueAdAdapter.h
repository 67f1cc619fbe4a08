#pragma once
// QueueAdAdapter: ad placements (one unit of one network each) listed one by one and preloaded in
// turn: each preload of a kind loads the next placement of that kind, cyclically, through its
// network's per-placement operations (IQueueAdAdapter; other networks are passed over).
//
// Only set-up and preloading are defined. The show side answers "not available" and shows nothing,
// and getConfig() is null, so the queue must not be put inside the network list.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/ads/AdPlacement.h"
#include "services/ads/IAdAdapter.h"

namespace VantoGames::ad {

class QueueAdAdapter final : public IAdAdapter {
public:
    // Builds one network configuration per adID from the placements and starts one adapter per
    // network, registered under its adID. `networks` may give each network's own settings (appID,
    // appKey, extraInfo, debug, banner), matched by adID; the unit lists come from the placements.
    void init(int interstitialCacheSize, int rewardCacheSize,
              const std::vector<AdPlacementConfig>& placementConfigs,
              const std::vector<AdConfig>& networks = {});

    IAdAdapter* getAdAdapter(const std::string& adID) const;

    // Notifications from the networks; a failed placement is tried again at its next turn.
    void onInterstitialAdError(const std::string& /*placementID*/) {}
    void onInterstitialAdClose(const std::string& /*placementID*/) {}
    void onRewardAdError(const std::string& /*placementID*/) {}
    void onRewardAdClose(const std::string& /*placementID*/) {}

    // IAdAdapter.
    void init(const std::string& appID, const std::string& appKey, const AdConfig& config) override;
    void preloadRewardVideoAd(bool vertical, std::shared_ptr<AdLoadListener> listener) override;
    void preloadInterstitialAd(int width, int height, bool vertical,
                               std::shared_ptr<AdLoadListener> listener) override;
    void hideBanner() override;
    void showBannerAd(int width, int height, bool showAtTop,
                      std::shared_ptr<AdShowListener> listener) override;
    void showInterstitialAd(std::shared_ptr<AdShowListener> listener, const std::string& position) override;
    void showRewardVideo(std::shared_ptr<AdShowListener> listener, const std::string& position) override;
    bool canShowRewardAd() override { return false; }
    bool canShowInterstitialAd() override { return false; }
    const AdConfig* getConfig() const override { return nullptr; }

    int interstitialCacheSize = 0;
    int rewardCacheSize = 0;
    std::vector<AdPlacementConfig> rewardConfigs;
    std::vector<AdPlacementConfig> interstitialConfigs;
    std::size_t currentRewardLoadIndex = 0;
    std::size_t currentInterstitialLoadIndex = 0;

    // The network configurations built by init, by adID (for inspection).
    const std::map<std::string, AdConfig>& networkConfigs() const { return networkConfigs_; }

private:
    std::map<std::string, std::unique_ptr<IAdAdapter>> _adAdapters;
    std::map<std::string, AdPlacementInstance> _rewardInstances;
    std::map<std::string, AdPlacementInstance> _interstitialInstances;
    std::map<std::string, AdConfig> networkConfigs_;
};

}  // namespace VantoGames::ad
