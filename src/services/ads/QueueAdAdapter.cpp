/*
 * Turns a flat list of placements into one adapter per network and preloads the placements in
 * rotation. The four-argument init has to run first: it fills the two placement lists, which the
 * preload calls walk with one index per kind, and the adapter map, where they look up the
 * placement's network. The kinds rotate independently, so a rewarded preload does not move the
 * interstitial turn.
 */
#include "services/ads/QueueAdAdapter.h"

#include "platform/engine/Log.h"
#include "services/ads/AdAdapterRegistry.h"
#include "services/ads/IQueueAdAdapter.h"

namespace VantoGames::ad {
namespace {

// Builds a comma-separated list without a leading comma: "a" and then "b" give "a,b".
void Append(std::string& list, const std::string& id) {
    if (!list.empty()) list += ",";
    list += id;
}

// Takes the next placement of a kind and moves the turn on, cyclically.
const AdPlacementConfig* NextTurn(const std::vector<AdPlacementConfig>& list, std::size_t& index) {
    // Also covers an empty list, where index 0 is already past the end. With three placements the
    // indexes run 0, 1, 2 and then 0 again. The returned pointer refers into the list and holds
    // until the list is changed.
    if (index >= list.size()) return nullptr;
    const AdPlacementConfig* placement = &list[index];
    if (++index >= list.size()) index = 0;
    return placement;
}

}  // namespace

void QueueAdAdapter::init(int interstitialCache, int rewardCache,
                          const std::vector<AdPlacementConfig>& placements,
                          const std::vector<AdConfig>& networks) {
    interstitialCacheSize = interstitialCache;
    rewardCacheSize = rewardCache;
    rewardConfigs.clear();
    interstitialConfigs.clear();
    std::map<std::string, AdConfig> built;
    std::vector<std::string> order;  // networks in the order they were first met
    for (const AdPlacementConfig& placement : placements) {
        // Other kinds, such as banners, have no queue here and do not create a network on their
        // own.
        if (placement.type != AdType::REWARD_AD && placement.type != AdType::INTERSTITIAL) continue;
        auto it = built.find(placement.adID);
        if (it == built.end()) {
            AdConfig config;
            for (const AdConfig& given : networks) {
                if (given.adID != placement.adID) continue;
                config = given;
                // The given unit lists and switches are cleared so that they reflect the
                // placements alone; the first entry with a matching adID is the one used.
                config.rewardID.clear();
                config.interstitialID.clear();
                config.enableReward = false;
                config.enableInterstitial = false;
                break;
            }
            // A network without given settings still gets a configuration, with default values and
            // this adID.
            config.adID = placement.adID;
            it = built.emplace(placement.adID, std::move(config)).first;
            order.push_back(placement.adID);
        }
        // Rewarded r1 and r2 of network A with interstitial i1 between them give A the rewardID
        // "r1,r2" and the interstitialID "i1".
        AdConfig& config = it->second;
        if (placement.type == AdType::REWARD_AD) {
            rewardConfigs.push_back(placement);
            Append(config.rewardID, placement.placementID);
            config.enableReward = true;
        } else {
            interstitialConfigs.push_back(placement);
            Append(config.interstitialID, placement.placementID);
            config.enableInterstitial = true;
        }
    }
    for (const std::string& adID : order) {
        const AdConfig& config = built[adID];
        platform::Log::Info("Initialize Ad:{}", adID);
        std::unique_ptr<IAdAdapter> adapter = AdAdapterRegistry::CreateForNetwork(adID);
        // The placements of such a network stay in the lists; their turns come round but load
        // nothing.
        if (!adapter) continue;
        adapter->init(config.appID, config.appKey, config);
        // Keyed by the network's id, the key every placement names it by.
        _adAdapters[adID] = std::move(adapter);
    }
    // Moved last because the loop above still reads from it.
    networkConfigs_ = std::move(built);
}

// Set-up needs the placement list, so the interface's own init does nothing.
void QueueAdAdapter::init(const std::string&, const std::string&, const AdConfig&) {}

IAdAdapter* QueueAdAdapter::getAdAdapter(const std::string& adID) const {
    auto it = _adAdapters.find(adID);
    return it == _adAdapters.end() ? nullptr : it->second.get();
}

void QueueAdAdapter::preloadRewardVideoAd(bool, std::shared_ptr<AdLoadListener> listener) {
    const AdPlacementConfig* placement = NextTurn(rewardConfigs, currentRewardLoadIndex);
    if (!placement) return;
    // The cast gives null both for an unknown network and for one without per-placement loading.
    // The turn has moved on by then, and the listener is dropped without a call.
    if (auto* network = dynamic_cast<IQueueAdAdapter*>(getAdAdapter(placement->adID)))
        network->preloadRewardVideoAd(placement->placementID, std::move(listener));
}

void QueueAdAdapter::preloadInterstitialAd(int, int, bool, std::shared_ptr<AdLoadListener> listener) {
    const AdPlacementConfig* placement = NextTurn(interstitialConfigs, currentInterstitialLoadIndex);
    if (!placement) return;
    if (auto* network = dynamic_cast<IQueueAdAdapter*>(getAdAdapter(placement->adID)))
        network->preloadInterstitialAd(placement->placementID, std::move(listener));
}

void QueueAdAdapter::hideBanner() {}
void QueueAdAdapter::showBannerAd(int, int, bool, std::shared_ptr<AdShowListener>) {}

void QueueAdAdapter::showInterstitialAd(std::shared_ptr<AdShowListener>, const std::string& position) {
    platform::Log::Warning("QueueAdAdapter: showing is not available; the interstitial for {} is not shown",
                           position);
}

void QueueAdAdapter::showRewardVideo(std::shared_ptr<AdShowListener>, const std::string& position) {
    platform::Log::Warning("QueueAdAdapter: showing is not available; the rewarded video for {} is not shown",
                           position);
}

}  // namespace VantoGames::ad
