#pragma once
// The spawners' content: the template of every layout type, built from its row in the layout
// registry (spawn/SpawnLayouts.h: its spawner, its dressing of emitters or spinner, its trigger
// volume), the reward map's spawner, and the release-trigger template of the break blocks.

namespace platform {
class Engine;
}

// The spawner templates that are no layout type's (a layout type's template is at its row's
// templatePath).
namespace SpawnKindPaths {
inline constexpr const char* Reward = "Prefabs/Spawn/RewardSpawn";
inline constexpr const char* BreakCollider = "Prefabs/Items/BreakCollider";
}  // namespace SpawnKindPaths

// Where the spawner templates put things, in the spawner's local space (the spawner stands at the
// segment's centre; the board enters the segment 34 units behind it).
namespace SpawnKindLayout {
inline constexpr float kTriggerZ = -30.0f;  // the trigger volume where the board enters
// The trigger of a kind laid out in advance (SpawnTrigger::Centre, the reward spawner), which starts
// nothing when the board enters, stands nearer the centre.
inline constexpr float kLaidOutTriggerZ = -8.0f;
// The emitters start well ahead of the board, so that what they drop at once lands in front of it
// rather than on it or behind it: an item falls for about 0.7 s while the board gains 7 units.
inline constexpr float kEmitterZ = -18.0f;
inline constexpr float kEmitterY = 2.8f;    // the emitters' flying height
inline constexpr float kSpinnerZ = -29.0f;  // the spinner, just past the trigger
}  // namespace SpawnKindLayout

// Registers the templates: each layout type's under its row's path, the others' under SpawnKindPaths.
void RegisterSpawnContent(platform::Engine& engine);
