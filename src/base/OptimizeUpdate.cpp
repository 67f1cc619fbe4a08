/*
 * Passes the engine's frame calls and the pause signals on to callback lists, testing each list
 * before invoking it so an empty one is skipped.
 */
#include "base/OptimizeUpdate.h"

#include "base/GlobalDelegate.h"

void OptimizeUpdate::Pause() {
    if (GlobalDelegate::IntoPause()) GlobalDelegate::IntoPause().Invoke();
}

void OptimizeUpdate::Continue() {
    if (GlobalDelegate::OutPause()) GlobalDelegate::OutPause().Invoke();
}

void OptimizeUpdate::Update() {
    if (_update) _update.Invoke();
}

void OptimizeUpdate::FixedUpdate() {
    if (_fixedUpdate) _fixedUpdate.Invoke();
}

void OptimizeUpdate::LateUpdate() {
    if (_lateUpdate) _lateUpdate.Invoke();
}
