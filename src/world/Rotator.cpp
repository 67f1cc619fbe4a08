/*
 * Turns the object each frame in proportion to the elapsed time; a zero axis leaves it still.
 */
#include "world/Rotator.h"

#include <glm/geometric.hpp>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

void Rotator::Update() {
    const float length = glm::length(axis);
    if (length <= 0.0f) return;
    const float radians = glm::radians(DegreesIn(platform::Time::deltaTime()));
    platform::Transform* t = transform();
    // Multiplying on the right turns about the object's own axis; angleAxis needs a unit vector.
    t->SetLocalRotation(t->localRotation() * glm::angleAxis(radians, axis / length));
}
