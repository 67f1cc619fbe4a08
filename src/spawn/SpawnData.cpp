/*
 * Answers the spawners' queries by looking up the catalogue or level table instance afresh on each
 * call and keeping nothing in between. The template lists go through Live and the segment queries
 * through DifficultyOf, which turn a missing instance or an index out of range into an empty list
 * or null, from which the public functions take their defaults. Point files leave as text,
 * templates as plain pointers.
 */
#include "spawn/SpawnData.h"

#include "catalogue/GlobalParams.h"
#include "catalogue/LevelParams.h"

namespace {

// The pointer to member lets one loop serve all three lists. Skipped entries close up: if the
// second of three is unresolved, the third comes out at index 1.
std::vector<platform::GameObject*> Live(const std::vector<GlobalParams::Template> GlobalParams::*list) {
    std::vector<platform::GameObject*> out;
    if (const GlobalParams* p = GlobalParams::instance())
        for (const auto& t : p->*list)
            if (platform::GameObject* go = t.get()) out.push_back(go);
    return out;
}

// The result points into the entry GetData returned, so the callers here read it at once and don't
// keep it.
const Difficulty* DifficultyOf(int level, int index) {
    const LevelParams* table = LevelParams::Instance();
    if (!table) return nullptr;
    const LevelInfo& info = table->GetData(level);
    if (index < 0 || index >= static_cast<int>(info.difficulty.size())) return nullptr;
    return &info.difficulty[static_cast<std::size_t>(index)];
}

std::vector<std::string> Texts(const std::vector<TextAsset>& files) {
    std::vector<std::string> texts;
    for (const TextAsset& file : files) texts.push_back(file.text());
    return texts;
}

}  // namespace

namespace SpawnData {

std::vector<platform::GameObject*> NormalTemplates() {
    return Live(&GlobalParams::normalPrefabs);
}

std::vector<platform::GameObject*> RewardTemplates() {
    return Live(&GlobalParams::rewardPrefabs);
}

std::vector<platform::GameObject*> ScoreCellTemplates() {
    return Live(&GlobalParams::scorePrefabs);
}

platform::GameObject* BreakCollider() {
    const GlobalParams* p = GlobalParams::instance();
    return p ? p->breakCollider.get() : nullptr;
}

int SegmentTarget(int level, int index) {
    const Difficulty* d = DifficultyOf(level, index);
    return d ? d->score : 0;
}

std::vector<std::string> GraphPoints(int level, int index) {
    const Difficulty* d = DifficultyOf(level, index);
    return d ? Texts(d->points.graphPoints) : std::vector<std::string>{};
}

std::vector<std::string> BreakPoints(int level, int index) {
    const Difficulty* d = DifficultyOf(level, index);
    return d ? Texts(d->points.breakPoints) : std::vector<std::string>{};
}

std::vector<RewardPair> RewardPoints(int level) {
    std::vector<RewardPair> pairs;
    if (const LevelParams* table = LevelParams::Instance())
        for (const RewardPositions& r : table->GetData(level).rewardPoints)
            pairs.push_back({r.rewardTinyPoints.text(), r.rewardGiantPoints.text()});
    return pairs;
}

}  // namespace SpawnData
