/*
 * Spreads one set of ad calls over a list of network adapters that it owns. Starting it fills the
 * list in configuration order, and the other operations walk that list from the front. Preloads
 * and banner hiding visit each network whose switch is on, while shows stop at the first match.
 * The availability checks use the same filter as the shows, so a true answer means a show made
 * right after it finds a network, as long as readiness has not changed in between.
 */
#include "services/ads/CompositeAdAdapter.h"

#include "platform/engine/Log.h"
#include "services/ads/AdAdapterRegistry.h"

namespace VantoGames::ad {
namespace {

// A network's switch; an adapter without a configuration serves nothing.
template <class Flag>
bool Serves(const IAdAdapter& adapter, Flag flag) {
    // `flag` is a pointer to a bool member of AdConfig, so one helper serves the reward,
    // interstitial and banner switches.
    const AdConfig* config = adapter.getConfig();
    return config && config->*flag;
}

}  // namespace

// Entries are appended and the list is not cleared first, so a second call would add a second set
// of adapters.
void CompositeAdAdapter::init(const std::vector<AdConfig>& adConfigs) {
    for (const AdConfig& config : adConfigs) {
        platform::Log::Info("Initialize Ad:{}", config.adID);
        std::unique_ptr<IAdAdapter> adapter = AdAdapterRegistry::CreateForNetwork(config.adID);
        if (!adapter) continue;
        // The adapter is started before it joins the list, so the loops below meet only adapters
        // whose init has returned.
        adapter->init(config.appID, config.appKey, config);
        _adAdapters.push_back(std::move(adapter));
    }
}

// Required by the interface; the list is started through the vector overload instead.
void CompositeAdAdapter::init(const std::string&, const std::string&, const AdConfig&) {}

IAdAdapter* CompositeAdAdapter::GetAdAdapter(const std::string& adID) const {
    for (const auto& adapter : _adAdapters) {
        const AdConfig* config = adapter->getConfig();
        // With two entries of the same adID, the earlier one is returned.
        if (config && config->adID == adID) return adapter.get();
    }
    return nullptr;
}

// The same listener object is shared by each network that gets the request, so it may hear from
// more than one of them.
void CompositeAdAdapter::preloadRewardVideoAd(bool vertical, std::shared_ptr<AdLoadListener> listener) {
    for (const auto& adapter : _adAdapters)
        if (Serves(*adapter, &AdConfig::enableReward)) adapter->preloadRewardVideoAd(vertical, listener);
}

void CompositeAdAdapter::preloadInterstitialAd(int width, int height, bool vertical,
                                               std::shared_ptr<AdLoadListener> listener) {
    for (const auto& adapter : _adAdapters)
        if (Serves(*adapter, &AdConfig::enableInterstitial))
            adapter->preloadInterstitialAd(width, height, vertical, listener);
}

void CompositeAdAdapter::hideBanner() {
    for (const auto& adapter : _adAdapters)
        if (Serves(*adapter, &AdConfig::enableBanner)) adapter->hideBanner();
}

// Banners have no readiness check: the first network with banners enabled gets the request, and
// later ones are not tried even if it shows nothing.
void CompositeAdAdapter::showBannerAd(int width, int height, bool showAtTop,
                                      std::shared_ptr<AdShowListener> listener) {
    for (const auto& adapter : _adAdapters) {
        if (!Serves(*adapter, &AdConfig::enableBanner)) continue;
        // Moving the listener inside the loop is valid only because the return follows at once.
        adapter->showBannerAd(width, height, showAtTop, std::move(listener));
        return;
    }
}

void CompositeAdAdapter::showInterstitialAd(std::shared_ptr<AdShowListener> listener,
                                            const std::string& position) {
    // With networks A, B and C all serving interstitials and only B and C ready, A is skipped, B
    // shows and C is not asked.
    for (const auto& adapter : _adAdapters) {
        if (!Serves(*adapter, &AdConfig::enableInterstitial) || !adapter->canShowInterstitialAd()) continue;
        adapter->showInterstitialAd(std::move(listener), position);
        return;
    }
}

void CompositeAdAdapter::showRewardVideo(std::shared_ptr<AdShowListener> listener,
                                         const std::string& position) {
    for (const auto& adapter : _adAdapters) {
        // The switch is tested first, so a network with rewarded ads turned off is not asked for
        // readiness.
        if (!Serves(*adapter, &AdConfig::enableReward) || !adapter->canShowRewardAd()) continue;
        adapter->showRewardVideo(std::move(listener), position);
        return;
    }
}

bool CompositeAdAdapter::canShowRewardAd() {
    for (const auto& adapter : _adAdapters)
        if (Serves(*adapter, &AdConfig::enableReward) && adapter->canShowRewardAd()) return true;
    return false;
}

bool CompositeAdAdapter::canShowInterstitialAd() {
    for (const auto& adapter : _adAdapters)
        if (Serves(*adapter, &AdConfig::enableInterstitial) && adapter->canShowInterstitialAd()) return true;
    return false;
}

}  // namespace VantoGames::ad
