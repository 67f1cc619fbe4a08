/*
 * Pulls loose bodies toward this object: Awake turns its own collider into a trigger, and the stay
 * callback then applies a force to each tagged, non-kinematic body it is given.
 */
#include "player/Magnetism.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Tarvel2::Compoment {

void Magnetism::Awake() {
    c = GetComponent<platform::Collider>();
    if (platform::Collider* collider = c.get()) collider->SetIsTrigger(true);
}

void Magnetism::OnTriggerStay(platform::Collider* other) {
    platform::GameObject* go = other ? other->gameObject() : nullptr;
    if (!go || std::find(tags.begin(), tags.end(), go->tag()) == tags.end()) return;
    auto* body = go->GetComponent<platform::Rigidbody>();
    if (!body || body->isKinematic()) return;
    const platform::Vec3 v = transform()->position() - body->position();
    const float distance = glm::length(v);
    // With ignoreRange above zero this also keeps a zero length out of the division below.
    if (distance < ignoreRange) return;
    body->AddForce(v / distance * (body->mass() * force * intensity), platform::ForceMode::Force);
}

}  // namespace Tarvel2::Compoment
