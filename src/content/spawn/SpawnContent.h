#pragma once
// The spawners' content: the templates of every spawner kind, layout types 0 scatter, 1 single,
// 2 double, 3 fixation and 4 break, and the reward map's spawner (with their emitters, spinner and
// the trigger volume where the board enters the segment), the release-trigger template of the
// break blocks, and the connections of the kinds to the catalogue, the level table, the segments
// and the main controller.
#include <string>

namespace platform {
class Engine;
}

namespace SpawnKindPaths {
inline constexpr const char* Scatter = "Prefabs/Spawn/ScatterSpawn";
inline constexpr const char* Single = "Prefabs/Spawn/SingleSpawn";
inline constexpr const char* Double = "Prefabs/Spawn/DoubleSpawn";
inline constexpr const char* Fixation = "Prefabs/Spawn/FixationSpawn";
inline constexpr const char* Break = "Prefabs/Spawn/BreakSpawn";
inline constexpr const char* Reward = "Prefabs/Spawn/RewardSpawn";
inline constexpr const char* BreakCollider = "Prefabs/Items/BreakCollider";
}  // namespace SpawnKindPaths

// Where the spawner templates put things, in the spawner's local space (the spawner stands at the
// segment's centre; the board enters the segment 34 units behind it).
namespace SpawnKindLayout {
inline constexpr float kTriggerZ = -30.0f;  // the trigger volume where the board enters
// The kinds laid out in advance (fixation, reward) start nothing when the board enters: their
// trigger stands nearer the centre.
inline constexpr float kLaidOutTriggerZ = -8.0f;
// The emitters start well ahead of the board, so that what they drop at once lands in front of it
// rather than on it or behind it: an item falls for about 0.7 s while the board gains 7 units.
inline constexpr float kEmitterZ = -18.0f;
inline constexpr float kEmitterY = 2.8f;    // the emitters' flying height
inline constexpr float kSpinnerZ = -29.0f;  // the scatter layout's spinner, just past the trigger
}  // namespace SpawnKindLayout

void RegisterSpawnContent(platform::Engine& engine);
