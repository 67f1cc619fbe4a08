#include "player/PickerVibrate.h"

#include "data/RoleData.h"
#include "platform/device/Device.h"
#include "platform/engine/Time.h"
#include "player/detail/ConfigSeam.h"

int PickerVibrate::VibrateTime() {
    return player_detail::ConfigSeam::VibrateTime;
}

float PickerVibrate::LimitVibrateTime() {
    return player_detail::ConfigSeam::LimitVibrateTime;
}

void PickerVibrate::Vibrate() {
    if (!_limit) return;
    if (RoleData::Instance().Data.Vibrate) platform::Device::Vibrate(VibrateTime());
    _limit = false;
}

void PickerVibrate::CountLimit() {
    if (_limit) return;
    _deltaTime += platform::Time::deltaTime();
    if (_deltaTime >= LimitVibrateTime()) {
        _deltaTime = 0;
        _limit = true;
    }
}
