#include "spawn/FixationSpawn.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "spawn/SpawnHost.h"
#include "spawn/SpawnLinks.h"
#include "spawn/SpawnRandom.h"

void FixationSpawn::BeginSpawn(int index, int ease, int normal) {
    const std::vector<platform::GameObject*> templates =
        SpawnLinks::normalPrefabs ? SpawnLinks::normalPrefabs() : std::vector<platform::GameObject*>{};
    prefabObj = templates.empty() ? nullptr : RandomElement(templates);

    const int level = SpawnLinks::mapLevel ? SpawnLinks::mapLevel(*this) : 1;
    const std::vector<std::string> files =
        SpawnLinks::graphPoints ? SpawnLinks::graphPoints(level, index) : std::vector<std::string>{};
    std::string text;
    if (!files.empty()) {
        pointsChoice = platform::Random::Range(0, static_cast<int>(files.size()));
        text = files[static_cast<std::size_t>(pointsChoice)];
    }
    if (const SpawnHost* host = SpawnHost::Get(); host && host->IsTest()) {
        const int forced = index == 0 ? ease : index == 1 ? normal : -1;
        if (forced >= 0 && forced < static_cast<int>(files.size())) {
            text = files[forced];
            pointsChoice = forced;
        } else if (forced != -1 && (index == 0 || index == 1)) {
            // A developer index beyond the list keeps the random choice.
            platform::Log::Warning(
                "FixationSpawn: test point file {} of segment {} is not in the list of {}; "
                "a random one is used",
                forced, index, files.size());
        }
    }

    if (prefabObj && SpawnLinks::translate && !text.empty())
        for (const platform::Vec3& position : SpawnLinks::translate(text))
            SpawnItem(prefabObj.get(), transform(), position);
    itemCount = SpawnLinks::segmentScore ? SpawnLinks::segmentScore(level, index) : 0;
}
