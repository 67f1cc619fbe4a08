#pragma once
// StateHandlers: what gives the game-state machine its flow, the handlers attached to its states.
// The main controller runs the machine without knowing them: the start-up hands it one set, made
// with its machine, and the controller keeps both as long as it lives.
#include <memory>

#include "base/GameState.h"
#include "base/ModeSystem.h"

using GameMachine = Tarvel2::ModeSystem::ModeSystem<GameState>;

class StateHandlers {
public:
    virtual ~StateHandlers() = default;
    // The machine the handlers belong to.
    virtual std::shared_ptr<GameMachine> Machine() const = 0;
    // Attaches every state's handlers to the machine, so that all its states exist before the
    // first switch.
    virtual void RegisterList() = 0;
};
