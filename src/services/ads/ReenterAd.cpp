/*
 * Prepares the main-thread dispatcher and the application record, then registers a state listener
 * with the Android application class.
 */
#include "services/ads/ReenterAd.h"

#include "platform/android/AndroidJava.h"
#include "services/ads/MainThreadDispatcher.h"
#include "services/ads/detail/ConfigAccess.h"

namespace VantoGames::ad {

void ReenterAd::Start() {
    MakePersistent();
    Thread::MainThreadDispatcher::Instance();
    Thread::MainThreadDispatcher::Enqueue(std::function<void()>([] {}));
    Thread::MainThreadDispatcher::Enqueue(std::function<void()>([] {}));
    // Created before the registration below, which passes this same shared object on.
    stateListener = std::make_shared<Android::ApplicationStateListener>();
    detail::LoadAppConfig();
    platform::android::AndroidJavaClass(kApplicationClass).CallStatic("setStateListener", stateListener);
}

}  // namespace VantoGames::ad
