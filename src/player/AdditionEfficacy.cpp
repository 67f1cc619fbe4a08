#include "player/AdditionEfficacy.h"

#include <iterator>

#include "base/GlobalDelegate.h"
#include "base/OptimizeUpdate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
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

// ---- The effects of the kinds ----

namespace {

// Spinning parts at both board edges, turning in opposite senses at 270 degrees a second from the
// physics-step list.
class RotateBoardEfficacy : public AdditionEfficacy {
public:
    static constexpr float RotateAngle = 270.0f;

    void GetEfficacy() override {
        Picker* picker = Player();
        if (!picker) return;
        _left = Create(picker->left ? picker->left->transform() : nullptr);
        _right = Create(picker->right ? picker->right->transform() : nullptr);
        ChangeMaterialLikePlayer(_left.get(), "Cube");
        ChangeMaterialLikePlayer(_right.get(), "Cube");
        _rotation = platform::Callback<>(this, [this] { Rotation(); });
        OptimizeUpdate::Instance()->RegisterFixedUpdate(_rotation);
    }
    void LoseEfficacy() override {
        if (_rotation) OptimizeUpdate::Instance()->DeleteFixedUpdate(_rotation);
        _rotation = {};
        Destroy(_left.get());
        Destroy(_right.get());
    }
    // One physics step of the spin.
    void Rotation() {
        const float step = RotateAngle * platform::Time::deltaTime();
        if (platform::GameObject* right = _right.get()) right->transform()->Rotate({0, -step, 0});
        if (platform::GameObject* left = _left.get()) left->transform()->Rotate({0, step, 0});
    }

    platform::Ref<platform::GameObject> _right;
    platform::Ref<platform::GameObject> _left;

private:
    platform::Callback<> _rotation;  // the entry on the physics-step list
};

// The whole board grows to 1.2 times its own size (out-elastic) and back at the end; overlapping
// size-ups do not stack, and the last to end brings the board back to its own size.
class SizeUpEfficacy : public AdditionEfficacy {
public:
    static constexpr float UP_SIZE = 1.2f;

    void GetEfficacy() override {
        Picker* picker = Player();
        if (!picker) return;
        if (!picker->ownScale) picker->ownScale = picker->transform()->localScale();
        playerOriginalScale = *picker->ownScale;
        board_ = picker;
        ++picker->sizeUps;
        picker->sizeTween.Kill();
        picker->sizeTween = platform::Tween::Scale(picker->transform(), playerOriginalScale * UP_SIZE, 0.5f)
                                .SetEase(platform::Ease::OutElastic);
    }
    void LoseEfficacy() override {
        // The board this effect grew, even when the controller has another one by now.
        Picker* picker = board_.get();
        board_ = nullptr;
        if (!picker) return;
        if (picker->sizeUps > 0) --picker->sizeUps;
        if (picker->sizeUps > 0) return;  // another size-up still holds the board enlarged
        picker->sizeTween.Kill();
        picker->sizeTween = platform::Tween::Scale(picker->transform(), playerOriginalScale, 0.5f)
                                .SetEase(platform::Ease::OutQuad);
    }

    platform::Vec3 playerOriginalScale{1.0f};  // the board's own scale, where the effect ends

private:
    platform::Ref<Picker> board_;
};

// Fixed wings at both edges at 45 degrees to the track: world yaw -45 for the right wing and 225
// for the left, a funnel opening forward.
class WideAngleEfficacy : public AdditionEfficacy {
public:
    static constexpr float angle = 45.0f;

    void GetEfficacy() override {
        Picker* picker = Player();
        if (!picker) return;
        _right = Create(picker->right ? picker->right->transform() : nullptr);
        _left = Create(picker->left ? picker->left->transform() : nullptr);
        if (platform::GameObject* right = _right.get()) right->transform()->SetEulerAngles({0, -angle, 0});
        if (platform::GameObject* left = _left.get())
            left->transform()->SetEulerAngles({0, 180.0f + angle, 0});
        ChangeMaterialLikePlayer(_right.get(), "Cube");
        ChangeMaterialLikePlayer(_left.get(), "Cube");
    }
    void LoseEfficacy() override {
        Destroy(_left.get());
        Destroy(_right.get());
    }

    platform::Ref<platform::GameObject> _right;
    platform::Ref<platform::GameObject> _left;
};

// A magnet field at the board's centre that moves with it (see Tarvel2::Compoment::Magnetism).
class MagnetismEfficacy : public AdditionEfficacy {
public:
    void GetEfficacy() override {
        Picker* picker = Player();
        if (!picker) return;
        magnetism = Create(picker->transform());
    }
    void LoseEfficacy() override { Destroy(magnetism.get()); }

    platform::Ref<platform::GameObject> magnetism;
};

template <class Effect>
std::shared_ptr<AdditionEfficacy> Make() {
    return std::make_shared<Effect>();
}

// The kinds, one row each, in value order. A new kind goes at the end: a row's position is the
// index of the kind's unlock flag in saved records.
constexpr AdditionKind kKinds[] = {
    {AdditionType::DoubleBoard, "DoubleBoard", Make<RotateBoardEfficacy>, "Prefabs/Additions/DoubleBoard",
     "Additions/DoubleBoard"},
    {AdditionType::SingleBoard, "SingleBoard", Make<RotateBoardEfficacy>, "Prefabs/Additions/SingleBoard",
     "Additions/SingleBoard"},
    {AdditionType::SizeUp, "SizeUp", Make<SizeUpEfficacy>, "", "Additions/SizeUp"},
    {AdditionType::WideAngle, "WideAngle", Make<WideAngleEfficacy>, "Prefabs/Additions/WideAngle",
     "Additions/WideAngle"},
    {AdditionType::Magnetism, "Magnetism", Make<MagnetismEfficacy>, "Prefabs/Additions/Magnetism",
     "Additions/Magnetism"},
};

}  // namespace

namespace AdditionKinds {

std::span<const AdditionKind> All() {
    return kKinds;
}

const AdditionKind* Find(AdditionType type) {
    const auto i = static_cast<std::size_t>(type);
    return type >= AdditionType{} && i < std::size(kKinds) ? &kKinds[i] : nullptr;
}

std::optional<AdditionType> Named(std::string_view name) {
    for (const AdditionKind& kind : kKinds)
        if (name == kind.name) return kind.type;
    return std::nullopt;
}

}  // namespace AdditionKinds
