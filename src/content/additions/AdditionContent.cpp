/*
 * Registers the power-up templates and lets a granted power-up start its effect. The pickup is
 * only described here by a factory under its path, while AdditionArt registers the kinds' parts.
 * The reward hook is separate from the pickup: it goes from the kind straight to its effect, with
 * no object on the track.
 */
#include "content/additions/AdditionContent.h"

#include "catalogue/GlobalParams.h"
#include "catalogue/RewardHooks.h"
#include "content/ContentShapes.h"
#include "content/additions/AdditionArt.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "player/Addition.h"
#include "player/AdditionEfficacy.h"

using namespace platform;
using content::Shape;

namespace {

// The pickup: the kind's picture standing upright above a glowing disc, in a trigger volume as wide
// as the board.
GameObject* Pickup() {
    GameObject* root = Resources::CreateTemplate(AdditionPaths::Pickup, "Additional");
    auto* volume = root->AddComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    volume->SetSize({3.0f, 2.4f, 1.6f});
    // Half the height: the 2.4 high volume spans y 0 to 2.4, so it stands on the floor.
    volume->SetCenter({0, 1.2f, 0});
    auto glow = Material::Create("Transparent", Color32(255, 240, 150, 110));
    glow->SetName("PickupGlow");
    Shape(root, "Glow", PrimitiveType::Cylinder, {0, 0.02f, 0}, {2.2f, 0.01f, 2.2f}, glow);
    GameObject* image = GameObject::Create("Image", root->transform());
    image->transform()->SetLocalPosition({0, 1.5f, 0});
    auto* sprite = image->AddComponent<SpriteRenderer>();
    // The renderer starts without a sprite; Addition reaches it through this pointer.
    root->AddComponent<Addition>()->image = sprite;
    return root;
}

}  // namespace

void ConnectAdditionLinks() {
    RewardHooks::Current().startAddition = [](AdditionType type) {
        // A kind for which ChoiceAddition gives null starts nothing. This pointer is released
        // right after OnTrigger.
        if (std::shared_ptr<AdditionEfficacy> effect = Addition::ChoiceAddition(type)) effect->OnTrigger();
    };
}

void RegisterAdditionContent(Engine& /*engine*/) {
    ConnectAdditionLinks();
    Resources::RegisterTemplateFactory(AdditionPaths::Pickup, [] { return Pickup(); });
    AdditionArt::RegisterParts();
}
