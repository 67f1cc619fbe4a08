#include "spawn/FlyingSpawn.h"

#include "catalogue/GlobalParams.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"

namespace FlyingSpawn {

float Speed() {
    return GlobalParams::AdvanceSpeed() * kSpeedFactor;
}

float PassTimes() {
    const float speed = Speed();
    // A board that does not move would make the flight endless; such an emitter leaves at once.
    return speed > 0 ? SpawnBase::OperationLength / speed : 0.0f;
}

void Spin(platform::GameObject* fly) {
    if (fly) fly->transform()->Rotate({0, kSpin * platform::Time::deltaTime(), 0});
}

void Leave(platform::GameObject* fly) {
    if (!fly) return;
    platform::Ref<platform::GameObject> ref(fly);
    platform::Tween::LocalMove(fly->transform(), {0, kExitRise, 0}, kExitTime)
        .SetRelative()
        .SetEase(platform::Ease::InOutBack)
        .OnComplete([ref] {
            if (platform::GameObject* go = ref.get()) go->SetActive(false);
        });
}

}  // namespace FlyingSpawn
