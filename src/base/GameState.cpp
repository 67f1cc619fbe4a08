/*
 * Turns a game state into text; the switch has no default, so a number that matches no case
 * reaches the last return, as 7 gives "GameState(7)".
 */
#include "base/GameState.h"

std::string GameStateName(GameState state) {
    switch (state) {
        case GameState::Init:
            return "Init";
        case GameState::Play:
            return "Play";
        case GameState::Judge:
            return "Judge";
        case GameState::Fail:
            return "Fail";
        case GameState::Success:
            return "Success";
        case GameState::Wait:
            return "Wait";
        case GameState::JudgeWaitToGame:
            return "JudgeWaitToGame";
    }
    return "GameState(" + std::to_string(static_cast<std::int32_t>(state)) + ")";
}
