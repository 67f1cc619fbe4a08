/*
 * Two static values form a gate shared by all callers: Vibrate closes it, and repeated CountLimit
 * calls reopen it.
 */
#include "player/PickerVibrate.h"

#include "data/RoleData.h"
#include "platform/device/Device.h"
#include "platform/engine/Time.h"
#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"

int PickerVibrate::VibrateTime() {
    return VantoGames::Config::ConfigManager<GameConfig>::Instance()->GetConfig().VibrateTime;
}

float PickerVibrate::LimitVibrateTime() {
    return VantoGames::Config::ConfigManager<GameConfig>::Instance()->GetConfig().LimitVibrateTime;
}

void PickerVibrate::Vibrate() {
    if (!_limit) return;
    if (RoleData::Instance().Data.Vibrate) platform::Device::Vibrate(VibrateTime());
    _limit = false;
}

void PickerVibrate::CountLimit() {
    if (_limit) return;
    _deltaTime += platform::Time::deltaTime();
    // Example: with a limit of 0.025 s and frames of 0.0167 s, the second frame reaches 0.0333 and
    // reopens the gate; the excess is discarded.
    if (_deltaTime >= LimitVibrateTime()) {
        _deltaTime = 0;
        _limit = true;
    }
}
