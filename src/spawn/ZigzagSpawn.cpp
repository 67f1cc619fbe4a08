/*
 * Lays out every item in BeginSpawn, so Trigger has only the emitter to hide.
 */
#include "spawn/ZigzagSpawn.h"

#include <algorithm>

#include "spawn/SpawnData.h"
#include "spawn/SpawnRandom.h"

void ZigzagSpawn::BeginSpawn(int index, int /*ease*/, int /*normal*/) {
    const std::vector<platform::GameObject*> templates = SpawnData::NormalTemplates();
    prefabObj = templates.empty() ? nullptr : RandomElement(templates);
    itemCount = SpawnData::SegmentTarget(mapLevel, index);
    if (!prefabObj) return;
    // At least kItems, otherwise three per target point: target 2 gives 10 items, target 8 gives
    // 24, spaced 24 / 24 = 1 unit from -12 to 11.
    const int n = std::max(kItems, 3 * itemCount);
    for (int i = 0; i < n; ++i)
        SpawnItem(prefabObj.get(), transform(),
                  {i % 2 ? 2.0f : -2.0f, 0.45f, -12.0f + 24.0f * static_cast<float>(i) / static_cast<float>(n)});
}

void ZigzagSpawn::Trigger() {
    if (fly) fly->SetActive(false);
}
