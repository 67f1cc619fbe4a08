#include "spawn/Item.h"

#include <vector>

#include "clock/ClockTrigger.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "player/PickerVibrate.h"
#include "spawn/BufferPool.h"
#include "spawn/ScoreCellLook.h"
#include "spawn/SpawnData.h"
#include "spawn/SpawnHost.h"

void Item::AddScore() {
    if (_score) return;
    SpawnHost* host = SpawnHost::Get();
    if (host && host->CurrentState() == GameState::JudgeWaitToGame) return;
    if (host) host->AddScore();
    _score = true;
    CreateScoreCell(gameObject());
    PickerVibrate::Vibrate();
}

platform::GameObject* Item::RandomPrefabs() {
    const std::vector<platform::GameObject*> list = SpawnData::ScoreCellTemplates();
    if (list.empty()) return nullptr;
    return list[platform::Random::Range(0, static_cast<int>(list.size()))];
}

void Item::CreateScoreCell(platform::GameObject* item) {
    platform::Ref<platform::GameObject> ref(item);
    Tarvel2::Clock::ClockTrigger::Create(kBurstDelay, [ref] {
        // The item's segment may have been cleared (or its map destroyed) during the delay.
        platform::GameObject* go = ref.get();
        if (!go) return;
        go->SetActive(false);
        const platform::Vec3 origin = go->transform()->position() + platform::Vec3(0, 1, 0);
        std::shared_ptr<platform::Material> material = ScoreCellLook::Current();
        std::vector<platform::GameObject*> cells;
        cells.reserve(kCellCount);
        for (int i = 0; i < kCellCount; ++i) {
            platform::GameObject* cell = BufferPool::Instantiate(RandomPrefabs());
            if (!cell) break;
            const float u = platform::Random::Range(-2.0f, 2.0f);
            const float v = platform::Random::Range(-2.0f, 2.0f);
            cell->transform()->SetPosition(origin + platform::Vec3(u, 0, v));
            if (material)
                if (auto* renderer = cell->GetComponent<platform::Renderer>())
                    renderer->SetSharedMaterial(material);
            if (auto* body = cell->GetComponent<platform::Rigidbody>()) {
                body->SetPosition(cell->transform()->position());
                body->AddForce(platform::Vec3(0, platform::Random::Range(kCellKickMin, kCellKickMax), 0),
                               platform::ForceMode::VelocityChange);
            }
            cells.push_back(cell);
        }
        BufferPool::Destroy(cells, kCellLife);
    });
}

void Item::FixedUpdate() {
    // Bullet lets a body sleep only after two seconds below its thresholds; a settled item is put
    // to sleep sooner. Only an item that is really still counts: a slow roll keeps it awake.
    auto* body = GetComponent<platform::Rigidbody>();
    if (!body || !body->hasBody() || body->isKinematic() || body->IsSleeping()) {
        _stillTime = 0;
        return;
    }
    const float speed = glm::length(body->velocity());
    const float spin = glm::length(body->angularVelocity());
    if (speed > kSettleSpeed || spin > kSettleAngularSpeed) {
        _stillTime = 0;
        return;
    }
    // Bullet keeps a pile awake while any body of it is awake, so a settled item asks to sleep
    // at every step until the whole pile has settled and sleeps together.
    _stillTime += platform::Time::fixedDeltaTime();
    if (_stillTime >= kSettleTime) body->Sleep();
}
