#include "flow/EventRegister.h"

#include "flow/MainController.h"

MainController* EventRegister::Main() const {
    return MainController::Instance();
}

void EventRegister::RegisterList() {
    for (GameState state : {GameState::Init, GameState::Play, GameState::Judge, GameState::JudgeWaitToGame,
                            GameState::Fail, GameState::Success, GameState::Wait})
        mSystem->GetState(state);
}
