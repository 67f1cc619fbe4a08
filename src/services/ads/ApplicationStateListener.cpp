/*
 * Turns the Java "onForeground" call into a queued interstitial check for the main thread.
 */
#include "services/ads/ApplicationStateListener.h"

#include "services/ads/AdManager.h"
#include "services/ads/MainThreadDispatcher.h"

namespace VantoGames::Android {

void ApplicationStateListener::onForeground() {
    // The lambda captures nothing, so it does not depend on this listener still existing, and the
    // manager is looked up when the queue is drained.
    Thread::MainThreadDispatcher::Enqueue([] {
        ad::AdManager* manager = ad::AdManager::Instance();
        if (manager && manager->canShowInterstitialAd())
            manager->ShowInterstitialWithKey(std::make_shared<ad::AdShowListener>(), "Comeback");
    });
}

platform::android::JavaValue ApplicationStateListener::Invoke(
    const std::string& methodName, const std::vector<platform::android::JavaValue>& args) {
    if (methodName == "onForeground" && args.empty()) {
        onForeground();
        return {};
    }
    // Other method names, and onForeground with arguments, are left to the base proxy.
    return AndroidJavaProxy::Invoke(methodName, args);
}

}  // namespace VantoGames::Android
