#pragma once
// The scenery's content: the environment templates that stand around the maps (three for normal
// maps, two festive ones for reward maps), the scene component that holds them, and the game's
// camera with its light, sky and fog.
//
// An environment's origin is its map's origin; it is laid out for the length of the map kind it
// serves (see TrackContent.h) and reaches far to the sides and past both ends, so that no edge of
// the world shows before the fog has turned everything into the horizon's colour.
#include <string>
#include <vector>

namespace platform {
class GameObject;
}

namespace SceneryContent {
inline const std::vector<std::string> kNormalPaths = {
    "Prefabs/Environment/Meadow", "Prefabs/Environment/Lake", "Prefabs/Environment/Pinewood"};
inline const std::vector<std::string> kRewardPaths = {"Prefabs/Environment/Fiesta",
                                                      "Prefabs/Environment/Candy"};

// The ground's height: the track stands on it like a causeway, its sunken goal floor included.
inline constexpr float kGroundY = -2.6f;
// Nothing of the scenery comes nearer the track's centre line than this.
inline constexpr float kClearHalfWidth = 11.0f;
}  // namespace SceneryContent

// Registers the environment templates under their resource paths.
void RegisterSceneryContent();

// Puts the environment set (EnvironmentEnsemble) into the scene. Needs the registered content.
void AddSceneryToScene();

// Puts the game's camera into the scene, following the board named "Player" (when there is one),
// with the sun, the ambient light, the sky and the fog, and hands the camera controller to the
// catalogue. Returns the camera's object.
platform::GameObject* AddCameraToScene();
