/*
 * Copies this object's level settings into MainController's static fields before calling
 * BeginWork, so they are in place when work begins, then registers PickerVibrate's CountLimit with
 * OptimizeUpdate.
 */
#include "core/Bootstrap.h"

#include "core/MainController.h"
#include "core/OptimizeUpdate.h"
#include "core/PickerVibrate.h"
#include "platform/engine/Time.h"

void Bootstrap::Start() {
    platform::Time::SetTargetFrameRate(kTargetFrameRate);
    MainController::EaseLevel = easeLevel;
    MainController::NormalLevel = noramlLevel;
    MainController::levelType = levelType;
    MainController::isTest = isTest;
    MainController::Instance()->BeginWork();
    OptimizeUpdate::Instance()->RegisterUpdate(&PickerVibrate::CountLimit);
}
