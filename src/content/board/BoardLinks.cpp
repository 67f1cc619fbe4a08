/*
 * Fills the function slots of SpawnLinks and Picker with lookups into the catalogue and the world.
 * The lambdas capture nothing and find the singletons at each call, so they can be connected
 * before those exist. Where a table, a segment or an entry is missing, they answer with an empty
 * list, null, score 0 or level 1.
 */
#include "catalogue/FixationData.h"
#include "catalogue/GlobalParams.h"
#include "catalogue/LevelParams.h"
#include "content/board/BoardContent.h"
#include "platform/engine/GameObject.h"
#include "player/Picker.h"
#include "spawn/SpawnBase.h"
#include "spawn/SpawnLinks.h"
#include "world/LevelController.h"
#include "world/MapSpawner.h"
#include "world/OptimizeMaterial.h"

namespace {

// Keeps the list's order but drops templates whose get() is null, so the result can be shorter and
// its indexes need not match the list's.
std::vector<platform::GameObject*> Live(const std::vector<GlobalParams::Template>& list) {
    std::vector<platform::GameObject*> out;
    for (const auto& t : list)
        if (platform::GameObject* go = t.get()) out.push_back(go);
    return out;
}

// Null without a table or for an index outside the level's list: with three difficulties, 0 to 2
// are valid. The pointer leads into the table's data; the callers below read it at once and don't
// keep it.
const Difficulty* DifficultyOf(int level, int index) {
    LevelParams* table = LevelParams::Instance();
    if (!table) return nullptr;
    const LevelInfo& info = table->GetData(level);
    if (index < 0 || index >= static_cast<int>(info.difficulty.size())) return nullptr;
    return &info.difficulty[index];
}

}  // namespace

void ConnectBoardLinks() {
    SpawnLinks::normalPrefabs = [] {
        GlobalParams* p = GlobalParams::instance();
        return p ? Live(p->normalPrefabs) : std::vector<platform::GameObject*>{};
    };
    SpawnLinks::rewardPrefabs = [] {
        GlobalParams* p = GlobalParams::instance();
        return p ? Live(p->rewardPrefabs) : std::vector<platform::GameObject*>{};
    };
    SpawnLinks::scorePrefabs = [] {
        GlobalParams* p = GlobalParams::instance();
        return p ? Live(p->scorePrefabs) : std::vector<platform::GameObject*>{};
    };
    SpawnLinks::scoreCellMaterial = []() -> std::shared_ptr<platform::Material> {
        OptimizeMaterial* m = OptimizeMaterial::Instance();
        return m ? m->optimizeScoreCellMaterial : nullptr;
    };
    // Goes from the spawner to its segment and on to the map; a break anywhere in that chain gives
    // level 1.
    SpawnLinks::mapLevel = [](const SpawnBase& spawner) {
        LevelController* segment = spawner.controller<LevelController>();
        MapSpawner* map = segment ? segment->map.get() : nullptr;
        return map ? map->level : 1;
    };
    SpawnLinks::segmentScore = [](int level, int index) {
        const Difficulty* d = DifficultyOf(level, index);
        return d ? d->score : 0;
    };
    // Uses the same lookup as segmentScore, so equal arguments give the score and the graphs of
    // one Difficulty.
    SpawnLinks::graphPoints = [](int level, int index) {
        std::vector<std::string> texts;
        if (const Difficulty* d = DifficultyOf(level, index))
            for (const TextAsset& file : d->points.graphPoints) texts.push_back(file.text());
        return texts;
    };
    // Takes no index: the level's pairs all come back in table order. Each is filled by position,
    // tiny points before giant ones.
    SpawnLinks::rewardPoints = [](int level) {
        std::vector<SpawnLinks::RewardPair> pairs;
        if (LevelParams* table = LevelParams::Instance())
            for (const RewardPositions& r : table->GetData(level).rewardPoints)
                pairs.push_back({r.rewardTinyPoints.text(), r.rewardGiantPoints.text()});
        return pairs;
    };
    SpawnLinks::translate = [](const std::string& text) { return FixationData::Translate(text); };

    Picker::skinTexture = [](int skinId) -> std::shared_ptr<platform::Texture2D> {
        GlobalParams* p = GlobalParams::instance();
        return p ? p->GetSkinParamsAtId(skinId).texture2D : nullptr;
    };
}
