#include "flow/Bootstrap.h"

#include <memory>

#include "base/OptimizeUpdate.h"
#include "flow/EventRegister.h"
#include "flow/MainController.h"
#include "platform/engine/Time.h"
#include "player/PickerVibrate.h"

void Bootstrap::Start() {
    platform::Time::SetTargetFrameRate(kTargetFrameRate);
    // The first access makes the controller (its Constructor runs now), then it gets the settings.
    MainController* main = MainController::Instance();
    main->EaseLevel = easeLevel;
    main->NormalLevel = noramlLevel;
    main->levelType = levelType;
    main->isTest = isTest;
    main->BeginWork(std::make_shared<EventRegister>());
    OptimizeUpdate::Instance()->RegisterUpdate(&PickerVibrate::CountLimit);
}
