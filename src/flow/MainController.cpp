#include "flow/MainController.h"

#include "clock/ClockManager.h"
#include "base/GlobalDelegate.h"
#include "base/OptimizeUpdate.h"
#include "data/RoleData.h"
#include "platform/engine/Log.h"

int MainController::currentLevel() const {
    return RoleData::Instance().Data.CurrentLevel();
}

void MainController::Constructor() {
    // The board, the in-game screen and the main menu are looked up and opened here once the scene
    // carries them.
}

void MainController::BeginWork() {
    FsmSystemBeginWork();
    SpawnFirstMap();
    ::OptimizeUpdate::Instance()->RegisterFixedUpdate({this, &MainController::OptimizeUpdate});
}

void MainController::FsmSystemBeginWork() {
    _eventRegister = std::make_shared<EventRegister>();
    _eventRegister->RegisterList();
    _modeSystem = _eventRegister->mSystem;
    _modeSystem->SetState(GameState::Init);
    platform::Log::Info("game state: {}", GameStateName(_modeSystem->CurrentTag()));
}

void MainController::SpawnFirstMap() {
    platform::Log::Info("current level: {}", currentLevel());
}

void MainController::OptimizeUpdate() {
    if (_modeSystem) _modeSystem->StateUpdate();
}

void MainController::Dispose(bool immediate) {
    ::OptimizeUpdate::Instance()->DeleteFixedUpdate({this, &MainController::OptimizeUpdate});
    Tarvel2::Clock::ClockManager::Instance()->Dispose(false);
    GlobalDelegate::OnLevelTrigger().Invoke();
    MonoSington<MainController>::Dispose(immediate);
}
