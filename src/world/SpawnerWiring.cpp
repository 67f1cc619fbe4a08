/*
 * Fills the spawners' link functions with lookups into the scene's shared components. The lookups
 * happen when a link is called, not when it is connected, so connecting may come before the scene
 * exists, and a missing component gives a neutral answer: an empty list, no material, level 1 or
 * score 0. Segment targets and graph points share SegmentEntry, which selects the level's entry
 * and then the segment's difficulty.
 */
#include "world/SpawnerWiring.h"

#include "spawn/SpawnLinks.h"
#include "world/FixationData.h"
#include "world/GlobalParams.h"
#include "world/LevelController.h"
#include "world/LevelParams.h"
#include "world/MapSpawner.h"
#include "world/OptimizeMaterial.h"

namespace {
// Drops empty template references, so spawners get no null pointers; the returned pointers own
// nothing.
std::vector<platform::GameObject*> Live(const std::vector<GlobalParams::Template>& list) {
    std::vector<platform::GameObject*> out;
    for (const auto& t : list)
        if (t) out.push_back(t.get());
    return out;
}

// The pointer reaches into the table's own list, so it is good only until the table is replaced;
// callers here use it at once and copy what they need.
const Difficulty* SegmentEntry(int level, int index) {
    LevelParams* table = LevelParams::Instance();
    if (!table) return nullptr;
    const LevelInfo& info = table->GetData(level);
    if (index < 0 || index >= static_cast<int>(info.difficulty.size())) return nullptr;
    return &info.difficulty[static_cast<std::size_t>(index)];
}
}  // namespace

void ConnectSpawnersToWorld() {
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
    SpawnLinks::mapLevel = [](const SpawnBase& spawner) {
        LevelController* segment = spawner.controller<LevelController>();
        return segment && segment->map ? segment->map->level : 1;
    };
    SpawnLinks::segmentScore = [](int level, int index) {
        const Difficulty* d = SegmentEntry(level, index);
        return d ? d->score : 0;
    };
    SpawnLinks::graphPoints = [](int level, int index) {
        std::vector<std::string> texts;
        // A missing file still adds its empty text, so positions in the result match those in
        // graphPoints.
        if (const Difficulty* d = SegmentEntry(level, index))
            for (const TextAsset& file : d->points.graphPoints) texts.push_back(file.text());
        return texts;
    };
    SpawnLinks::rewardPoints = [](int level) {
        std::vector<SpawnLinks::RewardPair> pairs;
        if (LevelParams* table = LevelParams::Instance())
            for (const RewardPositions& r : table->GetData(level).rewardPoints)
                pairs.push_back({r.rewardTinyPoints.text(), r.rewardGiantPoints.text()});
        return pairs;
    };
    SpawnLinks::translate = [](const std::string& text) { return FixationData::Translate(text); };
}
