#pragma once
#include <string>

namespace gamecentre_detail {

// The device id the game centre knows the device by: the Android secure setting "android_id",
// read through the current activity's content resolver; empty when the device has none.
std::string DeviceId();

}  // namespace gamecentre_detail
