#pragma once
// The two ad steps the result screens share.
#include <functional>
#include <memory>
#include <string>

#include "services/ads/AdShowListener.h"

namespace ResultAds {

// The interstitial at position `key`: when the web game centre is enabled it is asked first and the
// ad shows only when it says so. The screen does not wait for the ad.
void InterstitialStep(const std::string& key);
// The rewarded ad at position `key`; `onClose` carries the reward. With no ad to show, the no-ad
// notice opens and nothing else happens. Returns the request's listener: a screen left before the
// reward abandons it, and the request then shows no ad and grants nothing.
std::shared_ptr<VantoGames::ad::AdShowListener> RewardedStep(const std::string& key,
                                                             std::function<void()> onClose);

}  // namespace ResultAds
