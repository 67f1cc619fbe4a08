#pragma once
// Addition: a power-up pickup lying on a segment. It shows the world picture of one of the kinds
// the player owns, turning it about its own z axis at 30 degrees a second. When the board drives
// into its trigger volume the kind's effect starts (see AdditionEfficacy) and the pickup goes.
#include <memory>

#include "data/AdditionType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Renderer.h"

class AdditionEfficacy;

class Addition : public platform::ComponentT<Addition> {
public:
    static constexpr float kTurnSpeed = 30.0f;  // degrees per second of the picture's turn

    platform::Ref<platform::SpriteRenderer> image;  // the pickup's picture
    AdditionType additionType = AdditionType::Magnetism;

    // Places a pickup of a random owned kind under `parent` at `localPos` (nullptr without a
    // pickup template).
    static Addition* CreateAddition(platform::Transform* parent, const platform::Vec3& localPos);
    // Shows the world picture of `additionType`.
    void ImageDisplay();
    // The effect of a kind (its registry row's), or nullptr (logged) for a value that names no kind.
    static std::shared_ptr<AdditionEfficacy> ChoiceAddition(AdditionType type);

    void Update() override;
    void OnTriggerEnter(platform::Collider* other) override;
    bool taken() const { return _taken; }

private:
    bool _taken = false;
};
