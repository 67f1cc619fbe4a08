/*
 * Runs a pickup from placing to collection. It is copied from the catalogue's template, given a
 * random kind and that kind's world sprite, and turned every frame until a collider tagged Player
 * enters it. The kind then selects an effect, which is triggered before the pickup is removed.
 * Sprites and effect prefabs come from the catalogue, the effects themselves from AdditionKinds.
 */
#include "player/Addition.h"

#include "catalogue/GlobalParams.h"
#include "data/RoleData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "player/AdditionEfficacy.h"

namespace {
// A kind's catalogue entry (a miss is logged by the catalogue); empty without a catalogue.
AdditionProperty Entry(AdditionType type) {
    const GlobalParams* catalogue = GlobalParams::instance();
    return catalogue ? catalogue->AdditionPropertyChoice(type) : AdditionProperty{};
}
}  // namespace

Addition* Addition::CreateAddition(platform::Transform* parent, const platform::Vec3& localPos) {
    const GlobalParams* catalogue = GlobalParams::instance();
    platform::GameObject* prefab = catalogue ? catalogue->additionalPrefab.get() : nullptr;
    if (!prefab) {
        platform::Log::Warning("Addition: the catalogue has no pickup template; no pickup placed");
        return nullptr;
    }
    platform::GameObject* made = platform::Instantiate(prefab, parent);
    auto* pickup = made ? made->GetComponent<Addition>() : nullptr;
    if (!pickup) {
        platform::Log::Warning("Addition: pickup template \"{}\" carries no Addition", prefab->name());
        // The copy already exists under the parent, so it is removed before giving up.
        if (made) platform::Destroy(made);
        return nullptr;
    }
    made->transform()->SetLocalPosition(localPos);
    pickup->additionType =
        RoleData::Instance().RandomItem(static_cast<int>(AdditionKinds::All().size()));
    // Has to follow the choice of additionType, which selects the sprite.
    pickup->ImageDisplay();
    return pickup;
}

void Addition::ImageDisplay() {
    if (platform::SpriteRenderer* renderer = image.get())
        renderer->sprite = Entry(additionType).spriteInWorld;
}

// Returns null for a kind AdditionKinds does not know, so callers must check. Otherwise the effect
// has already received its prefab and is ready for OnTrigger.
std::shared_ptr<AdditionEfficacy> Addition::ChoiceAddition(AdditionType type) {
    const AdditionProperty entry = Entry(type);
    const AdditionKind* kind = AdditionKinds::Find(type);
    if (!kind) {
        platform::Log::Error("no exist tag!");
        return nullptr;
    }
    std::shared_ptr<AdditionEfficacy> effect = kind->effect();
    effect->CreateEfficacy(entry.prefab.get());
    return effect;
}

void Addition::Update() {
    // Scaling by the frame time keeps the turn per second the same at any frame rate.
    if (platform::SpriteRenderer* renderer = image.get())
        renderer->transform()->Rotate({0, 0, kTurnSpeed * platform::Time::deltaTime()});
}

void Addition::OnTriggerEnter(platform::Collider* other) {
    if (_taken || !other || !other->gameObject() || !other->gameObject()->CompareTag("Player")) return;
    // Set before the effect runs, so another trigger entry cannot apply it twice.
    _taken = true;
    if (std::shared_ptr<AdditionEfficacy> effect = ChoiceAddition(additionType)) effect->OnTrigger();
    // Hides the pickup at once, whenever Destroy takes effect. This happens even if no effect was
    // found.
    gameObject()->SetActive(false);
    platform::Destroy(gameObject());
}
