#pragma once
// CompositeAdAdapter: the network list. One started adapter per configured network, in the
// configuration's order, which is their priority for showing. Preloads go to every network that
// serves the kind; a show goes to the first that serves the kind and has an ad ready; when none
// has, nothing happens (no callback, no error). Each network's switches are read from its own
// configuration on every call.
#include <memory>
#include <vector>

#include "services/ads/IAdAdapter.h"

namespace VantoGames::ad {

class CompositeAdAdapter final : public IAdAdapter {
public:
    // Creates and starts one adapter per configuration; a network without a registered adapter
    // class is logged and left out.
    void init(const std::vector<AdConfig>& adConfigs);

    // The first started adapter whose configuration has this adID, or null.
    IAdAdapter* GetAdAdapter(const std::string& adID) const;
    std::size_t size() const { return _adAdapters.size(); }

    // IAdAdapter. init(appID, appKey, config) does nothing; getConfig() is null.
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
    const AdConfig* getConfig() const override { return nullptr; }

private:
    std::vector<std::unique_ptr<IAdAdapter>> _adAdapters;
};

}  // namespace VantoGames::ad
