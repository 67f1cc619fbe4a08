/*
 * Sets out loading, readiness checks and showing by placement ID, so the caller rather than the
 * adapter picks the ad unit. It does not derive from IAdAdapter; an adapter offering both ways
 * must inherit both.
 */
#pragma once
// IQueueAdAdapter: implemented by a network adapter that can load and show single placements.
#include <memory>
#include <string>

#include "services/ads/AdLoadListener.h"
#include "services/ads/AdShowListener.h"

namespace VantoGames::ad {

class IQueueAdAdapter {
public:
    // Allows an adapter to be destroyed through a pointer to this interface.
    virtual ~IQueueAdAdapter() = default;

    virtual bool canShowReward(const std::string& placementID) = 0;
    virtual bool canShowInterstitial(const std::string& placementID) = 0;
    virtual void preloadRewardVideoAd(const std::string& placementID,
                                      std::shared_ptr<AdLoadListener> listener) = 0;
    virtual void preloadInterstitialAd(const std::string& placementID,
                                       std::shared_ptr<AdLoadListener> listener) = 0;
    // placementID selects the ad unit and position is a separate key. Both are strings, so swapped
    // values would still compile.
    virtual void showInterstitialAd(const std::string& placementID, std::shared_ptr<AdShowListener> listener,
                                    const std::string& position) = 0;
    virtual void showRewardVideo(const std::string& placementID, std::shared_ptr<AdShowListener> listener,
                                 const std::string& position) = 0;
};

}  // namespace VantoGames::ad
