/*
 * Decides where one ad request goes and which callback tells the screen about it. The game centre
 * is tried first when it controls ads; if it does not take the request, control falls through to
 * the ad manager with the original position, not the mapped one. From there rewarded and
 * interstitial requests part.
 */
#include "services/ads/AdUtils.h"

#include <exception>

#include "platform/engine/Log.h"
#include "services/ads/AdManager.h"
#include "services/ads/detail/ConfigAccess.h"
#include "services/ads/detail/GameCentreSeam.h"

namespace VantoGames::ad {

bool AdUtils::enableVeskAdControl() {
    return detail::VeskAdControl();
}

void AdUtils::ShowAD(std::shared_ptr<AdShowListener> listener, const std::string& position, bool interstitial,
                     std::function<void()> failCallback, const std::string& veskPos,
                     std::function<void()> adWillShowCallback) {
    // Both routes below receive a real listener object, even when the caller passed null.
    if (!listener) listener = std::make_shared<AdShowListener>();
    if (enableVeskAdControl()) {
        const std::string mapped = detail::VeskPosition(position, veskPos);
        platform::Log::Info("use vesk pos:{}", mapped);
        // True means the request was taken over along with its callbacks, so returning here
        // prevents a second ad for the same request.
        if (detail::GameCentreShowAD(listener, position, interstitial, failCallback, mapped,
                                     adWillShowCallback))
            return;
        // Without the game centre in this build the request goes to the ad manager, so that a
        // rewarded request still ends in an ad or in its failure call.
        platform::Log::Warning(
            "the web game centre is not available; the ad request for {} goes to the ad manager", position);
    }
    AdManager* manager = AdManager::Instance();
    if (!interstitial) {
        // The availability check also covers the time before InitAd, when the show operations must
        // not be called. It is reported to tracking, so ask once per request.
        if (manager && manager->canShowRewardAd()) {
            if (adWillShowCallback) {
                // Without the catch, a throwing callback would leave the request with neither an
                // ad nor a failure call.
                try {
                    adWillShowCallback();
                } catch (const std::exception& e) {
                    platform::Log::Error("ShowAD {}: the will-show callback failed: {}", position, e.what());
                } catch (...) {
                    platform::Log::Error("ShowAD {}: the will-show callback failed", position);
                }
            }
            manager->ShowRewardBasedVideoWithKey(listener, position);
        } else if (failCallback) {
            failCallback();
        }
        return;
    }
    // failCallback and adWillShowCallback are not used on this path.
    if (manager && manager->canShowInterstitialAd()) manager->ShowInterstitialWithKey(listener, position);
}

}  // namespace VantoGames::ad
