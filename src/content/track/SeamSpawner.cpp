/*
 * Gives a segment its target from the level table without laying out items, and registers a
 * template that does this for each listed spawner path that has none yet.
 */
#include "content/track/SeamSpawner.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "world/LevelController.h"
#include "world/LevelParams.h"
#include "world/MapSpawner.h"

void SeamSpawner::BeginSpawn(int index, int /*easeLevel*/, int /*norMal*/) {
    // Cleared first, so a reward segment, a segment without a map, a missing table or an index
    // outside the difficulty list all end with a target of 0.
    itemCount = 0;
    if (reward) return;
    LevelController* segment = controller<LevelController>();
    LevelParams* table = LevelParams::Instance();
    if (!segment || !segment->map || !table) return;
    const LevelInfo& info = table->GetData(segment->map->level);
    if (index >= 0 && index < static_cast<int>(info.difficulty.size()))
        itemCount = info.difficulty[static_cast<std::size_t>(index)].score;
}

void RegisterSeamSpawners() {
    const char* paths[] = {"Prefabs/Spawn/ScatterSpawn", "Prefabs/Spawn/SingleSpawn",
                           "Prefabs/Spawn/DoubleSpawn",  "Prefabs/Spawn/FixationSpawn",
                           "Prefabs/Spawn/BreakSpawn",   "Prefabs/Spawn/RewardSpawn"};
    platform::Engine& engine = platform::Engine::Current();
    for (const char* path : paths) {
        if (engine.FindTemplate(path)) continue;
        const std::string p = path;
        const std::string name = p.substr(p.rfind('/') + 1);
        // The name is captured by value because the factory can run after this loop's strings are
        // gone; "RewardSpawn" is the one that sets the reward flag.
        platform::Resources::RegisterTemplateFactory(p, [name] {
            platform::GameObject* root = platform::Engine::Current().CreateTemplateRoot(name);
            auto* s = root->AddComponent<SeamSpawner>();
            s->reward = name == "RewardSpawn";
            return root;
        });
    }
}
