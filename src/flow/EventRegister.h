#pragma once
// EventRegister: makes the game's state machine and attaches every handler that gives the game its
// flow: starting from the menu, moving the board, judging a segment, the pass animation and the
// next segment, completing a map and running on to the next, swapping the maps with the success or
// reward screen, and the fail screen with its two ways back into play. It lives as long as the
// machine (the main controller keeps both).
//
//   Init            enter: open the main menu            leave: hide the menu, show the HUD
//   Play            tick: advance and steer
//   Judge           enter: final push, judge 2 s later   -> Fail or JudgeWaitToGame
//   JudgeWaitToGame enter: "Success", pass animation     -> Play (next segment) or Success
//   Fail            enter: "Fail", the fail screen       -> Init by either revive
//   Success         enter: next map built ahead          tick: run on at triple speed -> Wait
//   Wait            enter: swap maps, success screen     leave: save, reward library
#include <memory>

#include "flow/StateHandlers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

class MainController;

class EventRegister : public StateHandlers {
public:
    EventRegister() : mSystem(std::make_shared<GameMachine>()) {}

    const std::shared_ptr<GameMachine> mSystem;
    MainController* Main() const;

    std::shared_ptr<GameMachine> Machine() const override { return mSystem; }
    // Attaches every state's handlers through GetState, in the order Init, Play, Judge,
    // JudgeWaitToGame, Fail, Success, Wait, so that all seven states exist before the first switch.
    void RegisterList() override;

    // Init.
    void InitGame();
    void HideMainMenuAndDisplayMain();
    // Play.
    void NormalMove();
    // Judge.
    void CounterScore();
    void JudgeScore();
    // JudgeWaitToGame.
    void WaitAnimation();
    void LevelUpAtPass();
    // Fail.
    void OpenFailUi();
    // Success.
    void LoadSecondMap();
    void QuickMove();
    // Wait.
    void PreparePlayNext();
    void ChoiceSuccessUi();
    void ContinuePlay();
    void ResetAndSave();

    // Seconds of game time after which a pass whose animation never called back completes anyway
    // (the animation itself takes about one second).
    static constexpr float kPassAnimationLimit = 3.0f;

private:
    int _passCount = 0;      // passes started, numbering each one's completion
    int _passCompleted = 0;  // the last pass whose completion ran

    // The jump button armed by a revive after an ad on the map's last segment: shown when Play is
    // next entered, hidden (and both handlers removed) when Play is next left.
    struct JumpButtonHook {
        EventRegister* owner = nullptr;
        platform::Ref<platform::GameObject> jumpLevelButton;
        void Show();
        void HideAndRemove();
    };
    void ArmJumpButton();

    std::shared_ptr<JumpButtonHook> _jumpHook = std::make_shared<JumpButtonHook>();
};
