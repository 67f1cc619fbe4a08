#pragma once
// The board's content: the board template "Player", the item kinds and the score cells, registered
// under their resource paths. The spawner templates are the spawn content's (SpawnContent.h).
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
}  // namespace BoardPaths

// Registers every template above with the current engine (each is built on its first load).
void RegisterBoardContent();

// Puts the board into the scene: a copy of the "Player" template named "Player", standing at the
// start of the track. Returns it.
platform::GameObject* CreateBoard();
