/*
 * BeginSpawn does the whole job in one call: it settles the template and the two position lists,
 * then runs SpawnGiant and SpawnTiny, which read those members. Without a template or a point pair
 * the segment simply stays empty.
 */
#include "spawn/RewardSpawn.h"

#include "platform/engine/GameObject.h"
#include "spawn/SpawnLinks.h"
#include "spawn/SpawnRandom.h"

void RewardSpawn::BeginSpawn(int /*index*/, int /*ease*/, int /*normal*/) {
    const std::vector<platform::GameObject*> templates =
        SpawnLinks::rewardPrefabs ? SpawnLinks::rewardPrefabs() : std::vector<platform::GameObject*>{};
    prefabObj = templates.empty() ? nullptr : RandomElement(templates);
    itemCount = 0;

    const int level = SpawnLinks::mapLevel ? SpawnLinks::mapLevel(*this) : 1;
    const std::vector<SpawnLinks::RewardPair> pairs =
        SpawnLinks::rewardPoints ? SpawnLinks::rewardPoints(level) : std::vector<SpawnLinks::RewardPair>{};
    _giantPos.clear();
    _tinyPos.clear();
    // RandomElement needs a non-empty list and calling an unset std::function throws, so both are
    // tested first; otherwise the position lists stay cleared.
    if (!pairs.empty() && SpawnLinks::translate) {
        const SpawnLinks::RewardPair& pair = RandomElement(pairs);
        _giantPos = SpawnLinks::translate(pair.giantText);
        _tinyPos = SpawnLinks::translate(pair.tinyText);
    }
    SpawnGiant();
    SpawnTiny();
}

void RewardSpawn::SpawnGiant() {
    if (!prefabObj) return;
    for (const platform::Vec3& position : _giantPos)
        if (platform::GameObject* item = SpawnItem(prefabObj.get(), transform(), position))
            item->transform()->SetLocalScale(item->transform()->localScale() * 2.0f);
}

void RewardSpawn::SpawnTiny() {
    if (!prefabObj) return;
    for (const platform::Vec3& position : _tinyPos) SpawnItem(prefabObj.get(), transform(), position);
}
