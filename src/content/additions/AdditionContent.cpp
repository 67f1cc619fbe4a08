#include "content/additions/AdditionContent.h"

#include "catalogue/GlobalParams.h"
#include "catalogue/RewardHooks.h"
#include "content/ContentShapes.h"
#include "content/additions/AdditionArt.h"
#include "flow/MainController.h"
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
#include "player/AdditionLinks.h"
#include "world/detail/WorldLinks.h"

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
    volume->SetCenter({0, 1.2f, 0});
    auto glow = Material::Create("Transparent", Color32(255, 240, 150, 110));
    glow->SetName("PickupGlow");
    Shape(root, "Glow", PrimitiveType::Cylinder, {0, 0.02f, 0}, {2.2f, 0.01f, 2.2f}, glow);
    GameObject* image = GameObject::Create("Image", root->transform());
    image->transform()->SetLocalPosition({0, 1.5f, 0});
    auto* sprite = image->AddComponent<SpriteRenderer>();
    root->AddComponent<Addition>()->image = sprite;
    return root;
}

}  // namespace

void ConnectAdditionLinks() {
    AdditionLinks::additionalPrefab = []() -> GameObject* {
        GlobalParams* p = GlobalParams::instance();
        return p ? p->additionalPrefab.get() : nullptr;
    };
    AdditionLinks::property = [](AdditionType type) {
        AdditionLinks::Entry entry;
        if (GlobalParams* p = GlobalParams::instance()) {
            const AdditionProperty property = p->AdditionPropertyChoice(type);
            entry.spriteInWorld = property.spriteInWorld;
            entry.prefab = property.prefab.get();
        }
        return entry;
    };
    // The controller in the scene, if there is one: asking for its instance would make one.
    AdditionLinks::player = []() -> Picker* {
        const std::vector<MainController*> found = FindObjectsOfType<MainController>();
        return found.empty() ? nullptr : found.front()->player.get();
    };
    WorldLinks::createAddition = [](Transform* parent, const Vec3& localPosition) {
        Addition::CreateAddition(parent, localPosition);
    };
    RewardHooks::Current().startAddition = [](AdditionType type) {
        if (std::shared_ptr<AdditionEfficacy> effect = Addition::ChoiceAddition(type)) effect->OnTrigger();
    };
}

void RegisterAdditionContent(Engine& /*engine*/) {
    ConnectAdditionLinks();
    Resources::RegisterTemplateFactory(AdditionPaths::Pickup, [] { return Pickup(); });
    AdditionArt::RegisterParts();
}
