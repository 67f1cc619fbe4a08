/*
 * Assembles a map under one object and answers for its size and segments. LoadMap fixes the level
 * and the map kind first, because SpawnLevels takes its segment count from normalMap and
 * CreateTunnel adds up the segments it finds in levels to place the tunnel. Missing scene parts
 * are logged and skipped, so a returned map can lack segments or its tunnel.
 */
#include "world/MapSpawner.h"

#include <string>

#include "catalogue/GlobalParams.h"
#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "services/tracking/DataTrackingManager.h"
#include "world/LevelController.h"
#include "world/OptimizeMaterial.h"
#include "world/TunnelController.h"

MapSpawner* MapSpawner::LoadMap(int level) {
    // The event carries the player's saved level, which is what the analytics count.
    VantoGames::Tracking::DataTrackingManager::trackEvent(
        "LevelStart", VantoGames::Tracking::TrackParams{
                          {"level", std::to_string(RoleData::Instance().Data.CurrentLevel())}});

    platform::GameObject* go = platform::GameObject::Create("Map");
    auto* map = go->AddComponent<MapSpawner>();

    // The loop's ground colour is copied at this moment, so the loop needs its colours before the
    // map is loaded; a later SetLoopColor leaves the score-piece material as it is.
    if (OptimizeMaterial* materials = OptimizeMaterial::Instance()) {
        if (materials->optimizeScoreCellMaterial)
            materials->optimizeScoreCellMaterial->SetColor(
                materials->GetLoop(level).GroundMaterial()->color());
    } else {
        platform::Log::Error("MapSpawner: there is no OptimizeMaterial in the scene");
    }

    GlobalParams* params = GlobalParams::instance();
    if (!params) {
        platform::Log::Error("MapSpawner: there is no GlobalParams in the scene; the map stays empty");
        map->level = level;
        return map;
    }
    map->level = level;
    // Reward maps fall on multiples of the period: with 5, levels 5 and 10. A setting below 1
    // counts as 1, which avoids a modulo by zero and makes every level a reward map.
    const int period = params->preRewardLevel >= 1 ? params->preRewardLevel : 1;
    map->normalMap = level % period != 0;
    map->SpawnLevels();
    map->CreateTunnel();
    return map;
}

void MapSpawner::SpawnLevels() {
    levels.clear();
    const int count = normalMap ? 3 : 1;
    // A segment that fails to spawn leaves no gap: if i = 1 fails, the one made for i = 2 sits at
    // index 1.
    for (int i = 0; i < count; ++i)
        if (LevelController* segment = LevelController::SpawnLevel(this, i)) levels.emplace_back(segment);
}

TunnelController* MapSpawner::CreateTunnel() {
    float sum = 0;
    for (const auto& segment : levels)
        if (segment) sum += segment->Length();
    GlobalParams* params = GlobalParams::instance();
    const platform::GameObject* prefab = params ? params->tunnelPrefab.get() : nullptr;
    if (!prefab) {
        platform::Log::Error("MapSpawner: the catalogue has no tunnel template");
        return nullptr;
    }
    auto* made = platform::Instantiate(prefab, transform());
    auto* t = made ? made->GetComponent<TunnelController>() : nullptr;
    if (!t) {
        platform::Log::Error("MapSpawner: the tunnel template carries no TunnelController");
        return nullptr;
    }
    tunnel = t;
    // Half the tunnel's length is added because the position marks its middle: segments totalling
    // 300 and a tunnel of 20 give z = 310, so it spans 300 to 320.
    made->transform()->SetLocalPosition({0, 0, sum + 0.5f * t->Length()});
    if (OptimizeMaterial* materials = OptimizeMaterial::Instance())
        t->ThemeColorRender(materials->GetLoop(level + 1));
    return t;
}

float MapSpawner::Length() const {
    float length = tunnel ? tunnel->Length() : 0.0f;
    for (const auto& segment : levels) {
        if (!segment) continue;
        if (segment->originalGround) length += segment->originalGround->transform()->localScale().z;
        if (segment->scoreGround) length += segment->scoreGround->transform()->localScale().z;
    }
    return length;
}

LevelController* MapSpawner::Segment(int index, const char* what) const {
    if (index < 0 || index >= static_cast<int>(levels.size()) || !levels[static_cast<std::size_t>(index)]) {
        platform::Log::Error("MapSpawner.{}: the map has no segment {}", what, index);
        return nullptr;
    }
    return levels[static_cast<std::size_t>(index)].get();
}

float MapSpawner::LeftPos(int levelIndex) const {
    LevelController* s = Segment(levelIndex, "LeftPos");
    return s && s->leftBar ? s->leftBar->transform()->position().x : 0.0f;
}

float MapSpawner::RightPos(int levelIndex) const {
    LevelController* s = Segment(levelIndex, "RightPos");
    return s && s->rightBar ? s->rightBar->transform()->position().x : 0.0f;
}

void MapSpawner::GroundUp(std::function<void()> onComplete, std::function<void()> onGroundUp, int index) {
    // Without such a segment the error is logged and neither callback is run from here.
    if (LevelController* s = Segment(index, "GroundUp"))
        s->OnSuccess(std::move(onComplete), std::move(onGroundUp));
}

void MapSpawner::ClearItem(int index) {
    if (LevelController* s = Segment(index, "ClearItem")) s->ClearItem();
}

float MapSpawner::ReSetPosition(int index) {
    float distance = 0;
    // Hidden segments still count, so the result is measured from the map's start: with lengths
    // 100 and 120, index 2 returns 220 even after an earlier call with 1.
    for (int i = 0; i < index && i < static_cast<int>(levels.size()); ++i) {
        LevelController* s = levels[static_cast<std::size_t>(i)].get();
        if (!s) continue;
        s->gameObject()->SetActive(false);
        distance += s->Length();
    }
    return distance;
}
