/*
 * Builds one segment of a map and plays its pass animation. SpawnLevel copies the template, ties
 * it to the map, colours and places it and picks a spawner template; Spawn then creates the
 * spawner and starts it. The map must be set early, because colouring and spawning read it. The
 * layout type travels from RandomLevel to Spawn through levelwho. On a pass, OnSuccess raises the
 * goal floor and hands over to BarRaise.
 */
#include "world/LevelController.h"

#include "audio/SoundManager.h"
#include "catalogue/GlobalParams.h"
#include "data/RoleData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/tween/Tween.h"
#include "player/Addition.h"
#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"
#include "spawn/SpawnLayouts.h"
#include "world/MapSpawner.h"
#include "world/OptimizeMaterial.h"
#include "world/WorldHost.h"

LevelController* LevelController::SpawnLevel(MapSpawner* map, int index) {
    GlobalParams* params = GlobalParams::instance();
    const platform::GameObject* prefab = params ? params->levelPrefab.get() : nullptr;
    if (!prefab) {
        platform::Log::Error("LevelController: the catalogue has no segment template");
        return nullptr;
    }
    platform::GameObject* made = platform::Instantiate(prefab, map->transform());
    auto* segment = made ? made->GetComponent<LevelController>() : nullptr;
    if (!segment) {
        platform::Log::Error("LevelController: the segment template carries no LevelController");
        return nullptr;
    }
    segment->map = map;
    segment->index = index;
    segment->ThemeColorRender();
    // The added half puts the origin at the segment's middle: with length 20, index 0 sits at z 10
    // and index 2 at z 50, so equal segments meet end to end.
    made->transform()->SetLocalPosition({0, 0, (static_cast<float>(index) + 0.5f) * segment->Length()});

    SoundManager* sound = SoundManager::instance.get();
    if (map->normalMap) {
        const int type = segment->RandomLevel(index);
        // A type outside the list leaves spawnPrefab as the template had it. If that is null,
        // Spawn makes nothing, yet the segment is still returned.
        if (type >= 0 && type < static_cast<int>(params->spawnManagers.size()))
            segment->spawnPrefab = params->spawnManagers[static_cast<std::size_t>(type)];
        if (!segment->spawnPrefab)
            platform::Log::Error("LevelController: the catalogue has no spawner template for layout type {}",
                                 type);
        else
            platform::Log::Info("level {} segment {}: layout type {}", map->level, index, type);
        if (sound) sound->ChangeBGM(sound->BGMNormal);
    } else {
        segment->spawnPrefab = params->rewardManagerPrefab;
        if (!segment->spawnPrefab)
            platform::Log::Error("LevelController: the catalogue has no reward spawner");
        if (sound) sound->ChangeBGM(sound->BGMReward);
    }
    segment->Spawn(index);

    // r runs from 0 to 99, so an ItemProbability of 30 passes for 30 of the 100 values. The
    // pickup's z counts from the segment's middle: length 20 gives -8, two units inside the lower
    // end.
    const int r = platform::Random::Range(0, 100);
    if (r < VantoGames::Config::ConfigManager<GameConfig>::Instance()->GetConfig().ItemProbability &&
        map->normalMap && segment->SpawnItemCheck(index))
        Addition::CreateAddition(made->transform(), {0, 0, -0.5f * segment->Length() + 2.0f});
    return segment;
}

float LevelController::Length() const {
    return right ? right->transform()->localScale().z : 0.0f;
}

float LevelController::Width() const {
    if (!right || !left) return 0.0f;
    return right->transform()->localPosition().x - left->transform()->localPosition().x;
}

int LevelController::RandomLevel(int index) {
    const WorldHost::TestSettings test = index == 1 ? WorldHost::CurrentTest() : WorldHost::TestSettings{};
    if (test.isTest) return levelwho = test.levelType;
    const std::vector<int> types = SpawnLayouts::ForSegment(index);
    if (types.empty()) return levelwho = 0;
    // A single candidate is taken without a random draw; with several, the upper bound is
    // exclusive, so the index stays in range.
    levelwho = types.size() == 1 ? types.front()
                                 : types[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(types.size())))];
    return levelwho;
}

void LevelController::Spawn(int index) {
    const platform::GameObject* prefab = spawnPrefab.get();
    if (!prefab) return;
    platform::GameObject* made = platform::Instantiate(prefab, transform());
    auto* spawner = made ? made->GetComponent<SpawnBase>() : nullptr;
    if (!spawner) {
        platform::Log::Error("LevelController: spawner template \"{}\" carries no spawner", prefab->name());
        return;
    }
    spawnBase = spawner;
    made->SetName(prefab->name());
    made->transform()->SetPosition(transform()->position());
    // The spawner needs its controller, level and width in place before BeginSpawn starts it.
    spawner->SetController(this);
    spawner->mapLevel = map ? map->level : 1;
    spawner->segmentWidth = Width();
    // Both stay -1 unless the chosen layout has testPoints set; only then do the test settings'
    // levels reach BeginSpawn.
    int ease = -1, normal = -1;
    if (const SpawnLayout* layout = SpawnLayouts::Find(levelwho); layout && layout->testPoints) {
        const WorldHost::TestSettings test = WorldHost::CurrentTest();
        ease = test.easeLevel;
        normal = test.normalLevel;
    }
    spawner->BeginSpawn(index, ease, normal);
}

bool LevelController::SpawnItemCheck(int index) const {
    // Segments after the first always pass. The first passes only if the role has item data for
    // every catalogue property, which an empty property list satisfies.
    if (index != 0) return true;
    GlobalParams* params = GlobalParams::instance();
    if (!params) return false;
    RoleData& role = RoleData::Instance();
    for (std::size_t i = 0; i < params->properties.size(); ++i)
        if (!role.GetItemData(static_cast<int>(i))) return false;
    return true;
}

void LevelController::ThemeColorRender() {
    OptimizeMaterial* materials = OptimizeMaterial::Instance();
    if (!materials || !map) return;
    const ThemeMaterial& loop = materials->GetLoop(map->level);
    for (auto& r : grounds)
        if (r) r->SetSharedMaterial(loop.GroundMaterial());
    for (auto& r : handrails)
        if (r) r->SetSharedMaterial(loop.HandrailMaterial());
}

void LevelController::OnSuccess(std::function<void()> onComplete, std::function<void()> onGroundUp) {
    if (!originalGround || !scoreGround) {
        platform::Log::Error("LevelController.OnSuccess: the segment has no goal floor");
        return;
    }
    // The rise is measured in world heights but added to a local position, so it relies on parents
    // without vertical scale or tilt. Floors at y 0 and -2 give d = 2.
    const float d = originalGround->transform()->position().y - scoreGround->transform()->position().y;
    platform::Transform* floor = scoreGround->transform();
    platform::Ref<LevelController> self(this);
    platform::Tween::LocalMove(floor, floor->localPosition() + platform::Vec3(0, d, 0), 0.5f)
        .SetEase(platform::Ease::OutBounce)
        .OnComplete([self, onComplete = std::move(onComplete), onGroundUp = std::move(onGroundUp)] {
            // If the segment is destroyed before the floor arrives, the bars and onComplete are
            // skipped, but onGroundUp still runs.
            if (LevelController* s = self.get()) s->BarRaise(onComplete);
            if (onGroundUp) onGroundUp();
        });
}

void LevelController::BarRaise(std::function<void()> onComplete) {
    if (leftBar) platform::Tween::Rotate(leftBar->transform(), {0, 0, 70}, 0.5f);
    // Completion hangs on the right bar alone, as both swings take 0.5 s; without that bar
    // onComplete runs at once.
    if (!rightBar) {
        if (onComplete) onComplete();
        return;
    }
    platform::Tween::Rotate(rightBar->transform(), {0, 0, -70}, 0.5f)
        .OnComplete([onComplete = std::move(onComplete)] {
            if (onComplete) onComplete();
        });
}

void LevelController::ClearItem() {
    if (SpawnBase* spawner = spawnBase.get()) spawner->Clear();
}
