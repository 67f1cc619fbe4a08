#pragma once
// SpawnData: what the spawners read of the catalogue and the level table in the scene, and what a
// missing catalogue, table or entry reads as: no templates, target 0, no point files, no release
// trigger, and the catalogue's default forward speed.
#include <string>
#include <vector>

namespace platform {
class GameObject;
}

namespace SpawnData {

// The catalogue's item, reward-item and score-cell templates (entries that resolved to nothing
// are left out).
std::vector<platform::GameObject*> NormalTemplates();
std::vector<platform::GameObject*> RewardTemplates();
std::vector<platform::GameObject*> ScoreCellTemplates();
// The catalogue's release-trigger template of the breakable kind.
platform::GameObject* BreakCollider();

// The target score of segment `index` of level `level`'s table entry.
int SegmentTarget(int level, int index);
// The texts of the shaped-layout and the break point files of segment `index` of level `level`.
std::vector<std::string> GraphPoints(int level, int index);
std::vector<std::string> BreakPoints(int level, int index);

struct RewardPair {
    std::string tinyText;   // point file text of the normal-size reward items
    std::string giantText;  // point file text of the double-size reward items
};
// The reward point pairs of level `level`.
std::vector<RewardPair> RewardPoints(int level);

}  // namespace SpawnData
