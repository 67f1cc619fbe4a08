#include "content/additions/AdditionContent.h"

#include "catalogue/GlobalParams.h"
#include "catalogue/RewardHooks.h"
#include "content/ContentShapes.h"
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
#include "player/Magnetism.h"

using namespace platform;
using content::Lit;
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

// A rotating board part: the "Cube" blade (solid, so it shoves the items it sweeps) about the
// part's origin at the board edge. `reach` is how far the blade goes out on either side of the
// pivot: both sides for the double board, one side for the single one.
GameObject* RotatingBoard(const char* path, const char* name, float inner, float outer) {
    GameObject* root = Resources::CreateTemplate(path, name);
    const float length = outer - inner;
    GameObject* cube = Shape(root, "Cube", PrimitiveType::Cube, {0.5f * (inner + outer), 0, 0},
                             {length, 0.55f, 0.3f}, Lit(Color32(209, 35, 35), name));
    cube->AddComponent<BoxCollider>();
    Shape(root, "Hub", PrimitiveType::Cylinder, {0, 0, 0}, {0.45f, 0.4f, 0.45f},
          Lit(Color32(60, 60, 70), "Hub"));
    return root;
}

// A wing: a blade from the board edge outward along the part's x axis; the effect turns it.
GameObject* Wing() {
    GameObject* root = Resources::CreateTemplate(AdditionPaths::WideAngle, "WideAngle");
    GameObject* cube = Shape(root, "Cube", PrimitiveType::Cube, {1.25f, 0, 0}, {2.5f, 0.6f, 0.25f},
                             Lit(Color32(209, 35, 35), "WideAngle"));
    cube->AddComponent<BoxCollider>();
    return root;
}

// The magnet field: a trigger sphere at the board's centre that pulls items, shown as a pale ring
// around the board.
GameObject* MagnetField() {
    GameObject* root = Resources::CreateTemplate(AdditionPaths::Magnetism, "Magnetism");
    auto* sphere = root->AddComponent<SphereCollider>();
    sphere->SetRadius(6.0f);
    sphere->SetIsTrigger(true);
    auto* magnet = root->AddComponent<Tarvel2::Compoment::Magnetism>();
    // Items only: the floating blocks of a break layout ("Break") would be dragged off the track.
    magnet->tags = {"Item"};
    auto field = Material::Create("Transparent", Color32(90, 180, 255, 70));
    field->SetName("MagnetField");
    Shape(root, "Field", PrimitiveType::Cylinder, {0, -0.38f, 0}, {12.0f, 0.01f, 12.0f}, field);
    auto ring = Material::Create("Transparent", Color32(120, 200, 255, 150));
    ring->SetName("MagnetRing");
    Shape(root, "Core", PrimitiveType::Cylinder, {0, -0.37f, 0}, {5.0f, 0.01f, 5.0f}, ring);
    return root;
}

}  // namespace

void ConnectAdditionLinks() {
    RewardHooks::Current().startAddition = [](AdditionType type) {
        if (std::shared_ptr<AdditionEfficacy> effect = Addition::ChoiceAddition(type)) effect->OnTrigger();
    };
}

void RegisterAdditionContent(Engine& /*engine*/) {
    ConnectAdditionLinks();
    Resources::RegisterTemplateFactory(AdditionPaths::Pickup, [] { return Pickup(); });
    Resources::RegisterTemplateFactory(AdditionPaths::DoubleBoard, [] {
        return RotatingBoard(AdditionPaths::DoubleBoard, "DoubleBoard", -1.6f, 1.6f);
    });
    Resources::RegisterTemplateFactory(AdditionPaths::SingleBoard, [] {
        return RotatingBoard(AdditionPaths::SingleBoard, "SingleBoard", 0.0f, 1.8f);
    });
    Resources::RegisterTemplateFactory(AdditionPaths::WideAngle, [] { return Wing(); });
    Resources::RegisterTemplateFactory(AdditionPaths::Magnetism, [] { return MagnetField(); });
}
