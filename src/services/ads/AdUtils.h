#pragma once
// AdUtils: the single call through which game screens ask for an advertisement.
//
// ShowAD sends the request to the web game centre when the configuration puts ads under its
// control, else to the ad manager. A rewarded request (interstitial false) that cannot be shown
// calls failCallback; one that can calls adWillShowCallback first (an exception it throws is
// logged and the ad is still requested). An interstitial that cannot be shown does nothing at all.
// The reward of a rewarded ad arrives as the listener's onCloseListener. `listener` and both
// actions may be empty; `veskPos` is the game centre's name for the position.
//
// ShowAD returns the request's listener (the one given, or a new one): a screen that is left
// before the answer calls Abandon() on it, so that nothing of the request reaches the game later.
// A rewarded request routed through the game centre that has no answer within the ad load limit
// (the game centre settings' "adLoadMaxTime", in milliseconds, else kAdLoadLimitSeconds; real,
// unscaled time) is given up: the centre answered with an error, stalls, or loops redirects. One
// warning line, failCallback runs (the no-ad notice), and a later answer shows no ad.
#include <functional>
#include <memory>
#include <string>

#include "services/ads/AdShowListener.h"

namespace VantoGames::ad {

class AdUtils {
public:
    AdUtils() = delete;

    // True when the configuration enables the web game centre and lets it control the ads.
    static bool enableVeskAdControl();

    // Seconds of real (unscaled) time a rewarded request through the game centre may wait for its
    // answer when the settings name no limit of their own.
    static constexpr double kAdLoadLimitSeconds = 5.0;

    static std::shared_ptr<AdShowListener> ShowAD(std::shared_ptr<AdShowListener> listener,
                                                  const std::string& position, bool interstitial,
                                                  std::function<void()> failCallback,
                                                  const std::string& veskPos,
                                                  std::function<void()> adWillShowCallback);
};

}  // namespace VantoGames::ad
