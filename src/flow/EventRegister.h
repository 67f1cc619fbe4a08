#pragma once
// EventRegister: makes the game's state machine and attaches the handlers that give the game its
// flow. It lives as long as the machine (the main controller keeps both).
#include <memory>

#include "base/GameState.h"
#include "base/ModeSystem.h"

class MainController;

class EventRegister {
public:
    using Machine = Tarvel2::ModeSystem::ModeSystem<GameState>;

    EventRegister() : mSystem(std::make_shared<Machine>()) {}

    const std::shared_ptr<Machine> mSystem;
    MainController* Main() const;

    // Attaches every state's handlers through GetState, in the order Init, Play, Judge,
    // JudgeWaitToGame, Fail, Success, Wait, so that all seven states exist before the first switch.
    void RegisterList();
};
