/*
 * Ties a component to the running engine: enabling, disabling and routine calls go to
 * Engine::Current(), and the queries combine the component's own flags with the state of its
 * object.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform {

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && !IsPendingDestroy() && gameObject_ &&
           gameObject_->activeInHierarchy() && !gameObject_->IsPendingDestroy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes here; no hook runs, because AwakeAndEnable and
    // Disable are reached only while the object is active in the hierarchy.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || IsDestroyed()) return;
    Engine& e = Engine::Current();
    if (enabled) {
        e.AwakeAndEnable(this);
    } else {
        e.Disable(this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    Engine::Current().StopRoutine(handle);
}

void Component::StopAllRoutines() {
    Engine::Current().StopRoutinesOf(this);
}

}  // namespace platform
