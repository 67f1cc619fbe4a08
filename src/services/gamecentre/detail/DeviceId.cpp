/*
 * Turns every failed step of the Java lookup (no activity object, no settings class, an answer
 * that is not text) into the same empty string, so callers need only one check.
 */
#include "services/gamecentre/detail/DeviceId.h"

#include "platform/android/AndroidJava.h"

namespace gamecentre_detail {

std::string DeviceId() {
    using namespace platform::android;
    const JavaValue activity = CurrentActivity();
    if (!activity.isObject()) return "";
    const JavaValue resolver = activity.AsObject()->Call("getContentResolver");
    AndroidJavaClass secure("android.provider.Settings$Secure");
    if (!secure) return "";
    const JavaValue id = secure.CallStatic("getString", resolver, "android_id");
    return id.isString() ? id.AsString() : "";
}

}  // namespace gamecentre_detail
