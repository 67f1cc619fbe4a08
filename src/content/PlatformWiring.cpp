#include "content/PlatformWiring.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/sdk/AdOverlayUi.h"
#include "platform/sdk/Mediation.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

void WirePlatformLayers() {
    // The tween's target may be the body itself or any component of its object (its transform).
    // A body outside the simulation (inactive object) is turned by its transform.
    Tween::SetRigidBodyRotator([](Component& target, const Quat& rotation) {
        auto* rb = dynamic_cast<Rigidbody*>(&target);
        if (!rb && target.gameObject()) rb = target.gameObject()->GetComponent<Rigidbody>();
        if (rb && rb->hasBody()) {
            rb->MoveRotation(rotation);
        } else if (Transform* t = target.transform()) {
            t->SetRotation(rotation);
        }
    });

    UiSystem::Get().SetViewProjectionProvider([]() -> std::optional<Mat4> {
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;  // nothing looks at the world: its canvases are not shown
        return cam->projectionMatrix() * cam->worldToCameraMatrix();
    });

    Engine& engine = Engine::Current();
    sdk::MediationAgent::Instance().SetView(&engine.Service<sdk::AdOverlayUi>());
}
