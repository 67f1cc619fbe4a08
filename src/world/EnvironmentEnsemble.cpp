/*
 * Publishes the scene's ensemble and copies environments from the template set that matches the
 * map's kind.
 */
#include "world/EnvironmentEnsemble.h"

#include "base/RegisterApi.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

void EnvironmentEnsemble::Awake() {
    _instance = this;
}

void EnvironmentEnsemble::OnDestroy() {
    // Clears the reference only if it still points here, so a later instance that took over in
    // Awake stays published.
    if (_instance.get() == this) _instance.Reset();
}

platform::GameObject* EnvironmentEnsemble::CreateEnvironment(platform::Transform* parent, bool normal) {
    const Template chosen = RegisterApi::RandomInList(normal ? normalPrefabs : rewardPrefabs);
    const platform::GameObject* original = chosen.get();
    if (!original) return nullptr;
    platform::GameObject* environment = platform::Instantiate(original);
    if (!environment) return nullptr;
    environment->SetName(original->name());
    if (parent) environment->transform()->SetPosition(parent->position());
    return environment;
}
