#include "content/PlatformWiring.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/sdk/AdOverlayUi.h"
#include "platform/sdk/Mediation.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

void WirePlatformLayers() {
    Tween::SetRigidBodyRotator([](Component& body, const Quat& rotation) {
        if (auto* rb = dynamic_cast<Rigidbody*>(&body)) {
            rb->MoveRotation(rotation);
        } else if (Transform* t = body.transform()) {
            t->SetRotation(rotation);
        }
    });

    UiSystem::Get().SetViewProjectionProvider([] {
        Camera* cam = Camera::main();
        return cam ? cam->projectionMatrix() * cam->worldToCameraMatrix() : Mat4(1.0f);
    });

    Engine& engine = Engine::Current();
    sdk::MediationAgent::Instance().SetView(&engine.Service<sdk::AdOverlayUi>());
}
