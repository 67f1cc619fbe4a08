#include "services/ads/AdUtils.h"

#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "services/ads/AdManager.h"
#include "services/ads/detail/ConfigAccess.h"
#include "services/ads/detail/GameCentreSeam.h"

namespace VantoGames::ad {

bool AdUtils::enableVeskAdControl() {
    return detail::VeskAdControl();
}

namespace {

// Gives up a rewarded request through the game centre that has no answer within the limit: the
// game centre's HTTP failures (an error status, a stall, a redirect loop) produce no call at all,
// and without this the player would get neither the ad nor the no-ad notice.
void WatchForAnswer(const std::shared_ptr<AdShowListener>& listener, const std::string& position,
                    const std::function<void()>& failCallback) {
    if (!platform::Engine::Exists()) return;
    platform::Engine& engine = platform::Engine::Current();
    const double asked = platform::Time::realtimeSinceStartup();
    const double limit = detail::AdLoadLimitSeconds(AdUtils::kAdLoadLimitSeconds);
    auto hook = std::make_shared<int>(0);
    *hook = engine.AddHook(
        platform::Phase::Update, [&engine, hook, listener, position, failCallback, asked, limit] {
            if (listener->answered() || listener->abandoned()) {
                engine.RemoveHook(*hook);
                return;
            }
            if (platform::Time::realtimeSinceStartup() - asked < limit) return;
            engine.RemoveHook(*hook);
            listener->Abandon();
            platform::Log::Warning(
                "ShowAD {}: no answer from the game centre within {} s; the request is given up", position,
                limit);
            if (failCallback) failCallback();
        });
}

}  // namespace

std::shared_ptr<AdShowListener> AdUtils::ShowAD(std::shared_ptr<AdShowListener> listener,
                                                const std::string& position, bool interstitial,
                                                std::function<void()> failCallback,
                                                const std::string& veskPos,
                                                std::function<void()> adWillShowCallback) {
    if (!listener) listener = std::make_shared<AdShowListener>();
    if (enableVeskAdControl()) {
        const std::string mapped = detail::VeskPosition(position, veskPos);
        platform::Log::Info("use vesk pos:{}", mapped);
        if (detail::GameCentreShowAD(listener, position, interstitial, failCallback, mapped,
                                     adWillShowCallback)) {
            if (!interstitial && !listener->answered() && !listener->abandoned())
                WatchForAnswer(listener, position, failCallback);
            return listener;
        }
        // Without the game centre in this build the request goes to the ad manager, so that a
        // rewarded request still ends in an ad or in its failure call.
        platform::Log::Warning(
            "the web game centre is not available; the ad request for {} goes to the ad manager", position);
    }
    AdManager* manager = AdManager::Instance();
    if (!interstitial) {
        if (manager && manager->canShowRewardAd()) {
            if (adWillShowCallback) {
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
        return listener;
    }
    if (manager && manager->canShowInterstitialAd()) manager->ShowInterstitialWithKey(listener, position);
    return listener;
}

}  // namespace VantoGames::ad
