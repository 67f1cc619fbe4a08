#pragma once
// IAdAdapter: what every ad network adapter (and the network list over them) fulfils.
// `position` is the caller's position key; an adapter uses it for its own tracking events.
#include <memory>
#include <string>

#include "services/ads/AdLoadListener.h"
#include "services/ads/AdShowListener.h"
#include "services/ads/detail/ConfigAccess.h"

namespace VantoGames::ad {

class IAdAdapter {
public:
    virtual ~IAdAdapter() = default;

    virtual void init(const std::string& appID, const std::string& appKey, const AdConfig& config) = 0;
    virtual void preloadRewardVideoAd(bool vertical, std::shared_ptr<AdLoadListener> listener) = 0;
    virtual void preloadInterstitialAd(int width, int height, bool vertical,
                                       std::shared_ptr<AdLoadListener> listener) = 0;
    virtual void hideBanner() = 0;
    virtual void showBannerAd(int width, int height, bool showAtTop,
                              std::shared_ptr<AdShowListener> listener) = 0;
    virtual void showInterstitialAd(std::shared_ptr<AdShowListener> listener,
                                    const std::string& position) = 0;
    virtual void showRewardVideo(std::shared_ptr<AdShowListener> listener, const std::string& position) = 0;
    virtual bool canShowRewardAd() = 0;
    virtual bool canShowInterstitialAd() = 0;
    // The configuration the adapter was started with; null when it has none of its own.
    virtual const AdConfig* getConfig() const = 0;
};

}  // namespace VantoGames::ad
