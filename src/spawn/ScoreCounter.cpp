#include "spawn/ScoreCounter.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "spawn/Item.h"

void ScoreCounter::OnTriggerEnter(platform::Collider* other) {
    if (!other) return;
    // The collider may be a part of a compound item; the item is the object of its body.
    platform::GameObject* go = other->gameObject();
    if (platform::Rigidbody* body = other->attachedRigidbody()) go = body->gameObject();
    if (!go || !go->CompareTag("Item")) return;
    if (Item* item = go->GetComponent<Item>()) item->AddScore();
}
