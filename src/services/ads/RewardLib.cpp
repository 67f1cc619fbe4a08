/*
 * Forwards two notices to static methods of the Java plugin class, logging each one first; no
 * result is read back.
 */
#include "services/ads/RewardLib.h"

#include "platform/android/AndroidJava.h"
#include "platform/engine/Log.h"

namespace NewLogic {

void RewardLib::Init() {
    platform::Log::Info("RewardLib init");
    platform::android::AndroidJavaClass(kPluginClass).CallStatic("init");
}

void RewardLib::ShowReward() {
    platform::Log::Info("RewardLib ShowReward");
    platform::android::AndroidJavaClass(kPluginClass).CallStatic("eventReward");
}

}  // namespace NewLogic
