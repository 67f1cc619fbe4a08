#pragma once
// ApplicationStateListener: the game's side of the Android interface
// "cn.vanto.game.android.ApplicationStateListener". The Android application calls onForeground
// on its own thread each time the player returns to the game; the listener only queues the
// check on the main-thread dispatcher, which then shows an interstitial at "Comeback" when one is
// available (the check itself is counted by tracking either way).
#include "platform/android/AndroidJava.h"

namespace VantoGames::Android {

class ApplicationStateListener final : public platform::android::AndroidJavaProxy {
public:
    static constexpr const char* kJavaInterface = "cn.vanto.game.android.ApplicationStateListener";

    ApplicationStateListener() : AndroidJavaProxy(kJavaInterface) {}

    // Any thread.
    void onForeground();

    platform::android::JavaValue Invoke(const std::string& methodName,
                                        const std::vector<platform::android::JavaValue>& args) override;
};

}  // namespace VantoGames::Android
