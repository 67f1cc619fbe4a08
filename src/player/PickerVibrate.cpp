#include "player/PickerVibrate.h"

#include "platform/engine/Time.h"

void PickerVibrate::CountLimit() {
    if (_limit) return;
    _deltaTime += platform::Time::deltaTime();
    if (_deltaTime >= LimitVibrateTime) {
        _deltaTime = 0;
        _limit = true;
    }
}
