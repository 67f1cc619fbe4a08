#pragma once
// MainController: the game's central object. It owns the game-state machine and drives it from the
// frame dispatcher's physics-step list.
//
// Start-up (BeginWork): the machine is built by an EventRegister and switched to Init, the first
// map step runs (it writes the saved current level to the log), and the machine's tick is
// registered on the physics-step list. Dispose undoes that, drops every pending timer and raises
// GlobalDelegate::OnLevelTrigger.
#include <memory>

#include "flow/EventRegister.h"
#include "base/GameState.h"
#include "base/ModeSystem.h"
#include "base/MonoSington.h"

class MainController : public MonoSington<MainController> {
public:
    // Test settings copied from Bootstrap; with isTest false the other three have no effect. A
    // controller made afresh (after Dispose) starts without them.
    int EaseLevel = 0;
    int NormalLevel = 0;
    int levelType = 0;
    bool isTest = false;

    // The game-state machine; empty until BeginWork.
    EventRegister::Machine* ModeSystem() const { return _modeSystem.get(); }
    // The saved current level (the player record's CurrentLevel).
    int currentLevel() const;

    void Constructor() override;
    void BeginWork();
    void FsmSystemBeginWork();
    void SpawnFirstMap();
    // The machine's tick, once per physics step.
    void OptimizeUpdate();
    void Dispose(bool immediate) override;

private:
    std::shared_ptr<EventRegister> _eventRegister;
    std::shared_ptr<EventRegister::Machine> _modeSystem;
};
