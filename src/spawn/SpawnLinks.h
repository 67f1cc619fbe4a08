#pragma once
// SpawnLinks: what the spawners and items take from the rest of the game. The spawn folder sits
// below the world (catalogue, level table, segments) and the flow (main controller), so it reaches
// them through these functions, which the scene assembly connects. An entry left empty reads as
// "nothing": no templates, target 0, no point files, state Init, no test mode, and scoring only
// marks the item.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/GameState.h"
#include "platform/engine/Math.h"

class SpawnBase;
namespace platform {
class GameObject;
class Material;
}  // namespace platform

struct SpawnLinks {
    struct RewardPair {
        std::string tinyText;   // point file text of the normal-size reward items
        std::string giantText;  // point file text of the double-size reward items
    };

    // The catalogue's item, reward-item and score-cell templates.
    static inline std::function<std::vector<platform::GameObject*>()> normalPrefabs;
    static inline std::function<std::vector<platform::GameObject*>()> rewardPrefabs;
    static inline std::function<std::vector<platform::GameObject*>()> scorePrefabs;
    // The material all score cells share.
    static inline std::function<std::shared_ptr<platform::Material>()> scoreCellMaterial;
    // The level number of the map that owns a spawner's segment.
    static inline std::function<int(const SpawnBase&)> mapLevel;
    // The target score of segment `index` of level `level`'s table entry.
    static inline std::function<int(int level, int index)> segmentScore;
    // The texts of the shaped-layout point files of segment `index` of level `level`.
    static inline std::function<std::vector<std::string>(int level, int index)> graphPoints;
    // The reward point pairs of level `level`.
    static inline std::function<std::vector<RewardPair>(int level)> rewardPoints;
    // Local positions from a point file's text.
    static inline std::function<std::vector<platform::Vec3>(const std::string& text)> translate;

    // Forgets every connection (tests).
    static void Reset();
};
