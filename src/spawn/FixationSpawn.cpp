/*
 * Builds a segment from a stored point file: it picks one template and one file, decodes the file
 * into positions and places an item at each. With no template or no text nothing is placed, yet
 * the target is still set.
 */
#include "spawn/FixationSpawn.h"

#include "catalogue/FixationData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "spawn/SpawnData.h"
#include "spawn/SpawnHost.h"
#include "spawn/SpawnRandom.h"

void FixationSpawn::BeginSpawn(int index, int ease, int normal) {
    const std::vector<platform::GameObject*> templates = SpawnData::NormalTemplates();
    prefabObj = templates.empty() ? nullptr : RandomElement(templates);

    const int level = mapLevel;
    const std::vector<std::string> files = SpawnData::GraphPoints(level, index);
    std::string text;
    if (!files.empty()) {
        pointsChoice = platform::Random::Range(0, static_cast<int>(files.size()));
        text = files[static_cast<std::size_t>(pointsChoice)];
    }
    if (const SpawnHost* host = SpawnHost::Get(); host && host->IsTest()) {
        // In test mode `ease` picks the file of segment 0 and `normal` that of segment 1; -1
        // forces nothing. With 5 files, index 1 and normal 3 take files[3], while normal 7 keeps
        // the random file and logs the warning.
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

    if (prefabObj && !text.empty())
        for (const platform::Vec3& position : FixationData::Translate(text))
            SpawnItem(prefabObj.get(), transform(), position);
    itemCount = SpawnData::SegmentTarget(level, index);
}
