#pragma once
// The states of the game's flow.
#include <cstdint>
#include <string>

enum class GameState : std::int32_t {
    Init = 0,             // on the main menu, waiting for the player to start
    Play = 1,             // the board advances and is steered through the current segment
    Judge = 2,            // the segment's end was reached; the score is judged after a delay
    Fail = 3,             // the segment's target was missed; the fail screen is open
    Success = 4,          // every segment of the map was passed; the board runs on to the next map
    Wait = 5,             // the maps were swapped; the success or reward screen waits
    JudgeWaitToGame = 6,  // the segment was passed; the raise animation plays
};

// The enumeration name ("Init", "Play", ...), or "GameState(<n>)" for a value outside the list.
std::string GameStateName(GameState state);
