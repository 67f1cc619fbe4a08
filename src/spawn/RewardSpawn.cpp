/*
 * Lays out a reward map at build time. BeginSpawn picks a template and a point pair and decodes
 * both texts into the position lists; the two spawn methods read those lists and prefabObj, so
 * they must run last.
 */
#include "spawn/RewardSpawn.h"

#include "catalogue/FixationData.h"
#include "platform/engine/GameObject.h"
#include "spawn/SpawnData.h"
#include "spawn/SpawnRandom.h"

void RewardSpawn::BeginSpawn(int /*index*/, int /*ease*/, int /*normal*/) {
    const std::vector<platform::GameObject*> templates = SpawnData::RewardTemplates();
    prefabObj = templates.empty() ? nullptr : RandomElement(templates);
    itemCount = 0;

    const int level = mapLevel;
    const std::vector<SpawnData::RewardPair> pairs = SpawnData::RewardPoints(level);
    // Without a pair both lists stay empty, so positions from an earlier build are not placed
    // again.
    _giantPos.clear();
    _tinyPos.clear();
    if (!pairs.empty()) {
        const SpawnData::RewardPair& pair = RandomElement(pairs);
        _giantPos = FixationData::Translate(pair.giantText);
        _tinyPos = FixationData::Translate(pair.tinyText);
    }
    SpawnGiant();
    SpawnTiny();
}

void RewardSpawn::SpawnGiant() {
    if (!prefabObj) return;
    // The doubling multiplies the scale the item came with: 0.5 becomes 1.
    for (const platform::Vec3& position : _giantPos)
        if (platform::GameObject* item = SpawnItem(prefabObj.get(), transform(), position))
            item->transform()->SetLocalScale(item->transform()->localScale() * 2.0f);
}

void RewardSpawn::SpawnTiny() {
    if (!prefabObj) return;
    for (const platform::Vec3& position : _tinyPos) SpawnItem(prefabObj.get(), transform(), position);
}
