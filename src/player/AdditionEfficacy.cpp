#include "player/AdditionEfficacy.h"

#include "base/GlobalDelegate.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"
#include "player/Picker.h"
#include "player/PlayerHost.h"

// The subscription holds the effect while it is active (nothing else does). The effect keeps no
// copy of it: that copy would hold the effect itself, and an effect still active when the game
// ends would never be freed. An entry made without the effect compares equal (same target, same
// lambda), which is what Remove needs.
platform::Action::Entry AdditionEfficacy::Subscription(std::shared_ptr<AdditionEfficacy> keep) {
    return platform::Action::Entry(this, [keep] {
        if (keep) keep->OnLevelTrigger();
    });
}

void AdditionEfficacy::OnTrigger() {
    if (_active) return;
    _active = true;
    GlobalDelegate::OnLevelTrigger().Add(Subscription(shared_from_this()));
    GetEfficacy();
}

void AdditionEfficacy::OnLevelTrigger() {
    if (!_active) return;
    // The handler holds the last reference; keep the effect alive to the end of this call.
    std::shared_ptr<AdditionEfficacy> keep = shared_from_this();
    _active = false;
    LoseEfficacy();
    GlobalDelegate::OnLevelTrigger().Remove(Subscription(nullptr));
}

Picker* AdditionEfficacy::Player() {
    const PlayerHost* host = PlayerHost::Get();
    return host ? host->Board() : nullptr;
}

platform::GameObject* AdditionEfficacy::Create(platform::Transform* parent) {
    const platform::GameObject* prefab = Prefab.get();
    if (!prefab || !parent) return nullptr;
    platform::GameObject* part = platform::Instantiate(prefab, parent);
    if (!part) return nullptr;
    part->transform()->SetLocalPosition(platform::Vec3(0.0f));
    part->transform()->SetLocalScale(platform::Vec3(0.0f));
    platform::Tween::Scale(part->transform(), platform::Vec3(1.0f), kGrowTime)
        .SetEase(platform::Ease::OutQuad);
    return part;
}

namespace {
platform::Transform* FindInAllChild(platform::Transform* root, const std::string& name) {
    if (!root) return nullptr;
    for (platform::Transform* child : root->children()) {
        if (child->gameObject()->name() == name) return child;
        if (platform::Transform* deeper = FindInAllChild(child, name)) return deeper;
    }
    return nullptr;
}
}  // namespace

void AdditionEfficacy::ChangeMaterialLikePlayer(platform::GameObject* obj, const std::string& name) {
    Picker* picker = Player();
    if (!obj || !picker) return;
    platform::Transform* child = FindInAllChild(obj->transform(), name);
    auto* renderer = child ? child->gameObject()->GetComponent<platform::Renderer>() : nullptr;
    if (!renderer) return;
    renderer->SetSharedMaterial(picker->GetPlayerMaterial());
}

void AdditionEfficacy::Destroy(platform::GameObject* obj) {
    if (!obj) return;
    // A part still growing in stops growing: the shrink runs its full time from where it is.
    platform::Tween::Kill(obj->transform());
    platform::Ref<platform::GameObject> ref(obj);
    platform::Tween::Scale(obj->transform(), platform::Vec3(kShrinkScale), kShrinkTime)
        .SetEase(platform::Ease::OutBack)
        .OnComplete([ref] {
            if (platform::GameObject* go = ref.get()) platform::Destroy(go);
        });
}
