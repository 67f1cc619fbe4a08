/*
 * Does the bookkeeping the spawner kinds share: SpawnItem records each clone in `items`, Clear
 * destroys what that list holds, and OnTriggerEnter lets Trigger through once.
 */
#include "spawn/SpawnBase.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "spawn/Item.h"

SpawnBase::SpawnBase() = default;
SpawnBase::SpawnBase(const SpawnBase& other) = default;
SpawnBase::~SpawnBase() = default;

platform::GameObject* SpawnBase::SpawnItem(const platform::GameObject* prefabs, platform::Transform* parent,
                                           const platform::Vec3& localPos) {
    if (!prefabs) return nullptr;
    platform::GameObject* item = platform::Instantiate(prefabs, parent);
    if (!item) return nullptr;
    item->SetName(prefabs->name());
    item->transform()->SetLocalPosition(localPos);
    item->AddComponent<Item>();
    // ScoreCounter looks for both this tag and the Item component; an object lacking either is not
    // counted.
    item->SetTag("Item");
    items.emplace_back(item);
    return item;
}

void SpawnBase::Clear() {
    for (auto& item : items)
        if (platform::GameObject* go = item.get()) platform::Destroy(go);
    items.clear();
}

void SpawnBase::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->gameObject() || !other->gameObject()->CompareTag("Player")) return;
    if (_haveTrigger) return;
    Trigger();
    // Set even when Trigger found nothing to move, so a later entry does not try again.
    _haveTrigger = true;
}
