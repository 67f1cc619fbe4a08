#pragma once
// The board's content: the board template "Player", the item kinds, the score cells and the
// spawner templates, registered under their resource paths.
#include <string>
#include <vector>

namespace platform {
class GameObject;
}

namespace BoardPaths {
inline constexpr const char* Player = "Prefabs/Player";
// Normal item kinds (one is picked per spawner) and reward kinds (one per reward segment).
inline const std::vector<std::string> NormalItems = {"Prefabs/Items/Ball", "Prefabs/Items/Cube",
                                                     "Prefabs/Items/Capsule", "Prefabs/Items/Cylinder"};
inline const std::vector<std::string> RewardItems = {"Prefabs/Items/RewardCoin", "Prefabs/Items/RewardGem"};
inline const std::vector<std::string> ScoreCells = {"Prefabs/Items/ScoreCellCube",
                                                    "Prefabs/Items/ScoreCellBall"};
// Spawner templates by layout type: 0 scatter, 1 single, 2 double, 3 fixation, 4 break; then the
// reward map's spawner.
inline const std::vector<std::string> SpawnManagers = {
    "Prefabs/Spawn/ScatterSpawn", "Prefabs/Spawn/SingleSpawn", "Prefabs/Spawn/DoubleSpawn",
    "Prefabs/Spawn/FixationSpawn", "Prefabs/Spawn/BreakSpawn"};
inline constexpr const char* RewardManager = "Prefabs/Spawn/RewardSpawn";
}  // namespace BoardPaths

// Registers every template above with the current engine (each is built on its first load).
void RegisterBoardContent();

// Puts the board into the scene: a copy of the "Player" template named "Player", standing at the
// start of the track. Returns it.
platform::GameObject* CreateBoard();
