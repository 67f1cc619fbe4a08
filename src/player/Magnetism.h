#pragma once
// Magnetism: the magnet field of the magnet power-up. Its own collider is a trigger volume; each
// physics step every body inside it whose object carries one of `tags` is pulled toward the
// field's centre with a force of its mass times `force` times `intensity` (so every pulled body
// accelerates alike, whatever its mass and distance), except within `ignoreRange` of the centre.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class Collider;
}

namespace Tarvel2::Compoment {

class Magnetism : public platform::ComponentT<Magnetism> {
public:
    float intensity = 1.0f;
    float ignoreRange = 0.1f;
    float force = 50.0f;
    std::vector<std::string> tags;  // tags of the bodies it pulls (exact, case-sensitive)

    void Awake() override;
    void OnTriggerStay(platform::Collider* other) override;

private:
    platform::Ref<platform::Collider> c;
};

}  // namespace Tarvel2::Compoment
