/*
 * Turns the player's collider entering a trigger into a one-time effect: judging plus a global
 * event, or a spawned prefab. Both handlers filter through IsPlayer first and end by taking their
 * own object out of play.
 */
#include "world/LevelsTrigger.h"

#include "base/GlobalDelegate.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "world/WorldHost.h"

namespace {
bool IsPlayer(platform::Collider* other) {
    return other && other->gameObject() && other->gameObject()->CompareTag("Player");
}
}  // namespace

void LevelsTrigger::OnTriggerEnter(platform::Collider* other) {
    if (!IsPlayer(other)) return;
    // Get() may return null when nothing provides a host; the event and the hiding below happen
    // regardless.
    if (WorldHost* host = WorldHost::Get()) host->StartJudge();
    GlobalDelegate::OnLevelTrigger().Invoke();
    gameObject()->SetActive(false);
}

void ColorBarTrigger::OnTriggerEnter(platform::Collider* other) {
    if (!IsPlayer(other)) return;
    if (const platform::GameObject* prefab = colorBarTunnelPrefab.get()) {
        platform::Transform* parent = transform()->parent();
        if (platform::GameObject* bar = platform::Instantiate(prefab, parent))
            bar->transform()->SetPosition(transform()->position());
    }
    gameObject()->SetActive(false);
    platform::Destroy(gameObject());
}
