#pragma once
// Rotator: spins its object about `axis` (in the object's own frame) at rpm turns per minute.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class Rotator : public platform::ComponentT<Rotator> {
public:
    float rpm = 10.0f;
    platform::Vec3 axis{1.0f, 0.0f, 0.0f};

    void Update() override;
    // Degrees turned in `seconds`.
    float DegreesIn(float seconds) const { return seconds * rpm * 360.0f / 60.0f; }
};
