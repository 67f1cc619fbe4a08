#include "content/spawn/SpawnContent.h"

#include <string>
#include <vector>

#include "content/ContentShapes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "spawn/BreakSpawn.h"
#include "spawn/RewardSpawn.h"
#include "spawn/SpawnLayouts.h"

using namespace platform;
using content::Lit;
using content::Shape;
using namespace SpawnKindLayout;

namespace {

// The trigger volume across the track, at `z` along it.
void AddTrigger(GameObject* root, float z) {
    auto* trigger = root->AddComponent<BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetSize({14.0f, 3.0f, 1.0f});
    trigger->SetCenter({0, 1.5f, z});
}

// An emitter: a small flying saucer with a coloured light under it (it carries no collider; the
// items it drops fall from under it).
GameObject* Emitter(GameObject* spawner, const char* name, float x, Color light) {
    GameObject* fly = GameObject::Create(name, spawner->transform());
    fly->transform()->SetLocalPosition({x, kEmitterY, kEmitterZ});
    Shape(fly, "Body", PrimitiveType::Sphere, {0, 0.25f, 0}, {1.6f, 0.7f, 1.6f},
          Lit(Color32(220, 225, 235), "EmitterBody"));
    Shape(fly, "Ring", PrimitiveType::Cylinder, {0, 0.1f, 0}, {2.6f, 0.08f, 2.6f},
          Lit(Color32(70, 75, 90), "EmitterRing"));
    // Two fins, so that the spin shows.
    Shape(fly, "Fin", PrimitiveType::Cube, {1.35f, 0.1f, 0}, {0.6f, 0.12f, 0.3f}, Lit(light, "EmitterFin"));
    Shape(fly, "Fin", PrimitiveType::Cube, {-1.35f, 0.1f, 0}, {0.6f, 0.12f, 0.3f}, Lit(light, "EmitterFin"));
    Shape(fly, "Light", PrimitiveType::Sphere, {0, -0.12f, 0}, {0.7f, 0.35f, 0.7f},
          Lit(light, "EmitterLight"));
    return fly;
}

// The spinner: a kinematic cross of two bars low on the track, moved through the physics.
GameObject* Spinner(GameObject* spawner) {
    GameObject* spinner = GameObject::Create("Scatter", spawner->transform());
    spinner->transform()->SetLocalPosition({0, 0.45f, kSpinnerZ});
    auto* body = spinner->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto bars = Lit(Color32(250, 210, 50), "Spinner");
    for (float yaw : {0.0f, 90.0f}) {
        GameObject* bar = Shape(spinner, "Bar", PrimitiveType::Cube, {0, 0, 0}, {3.6f, 0.5f, 0.45f}, bars);
        bar->transform()->SetLocalEulerAngles({0, yaw, 0});
        bar->AddComponent<BoxCollider>();
    }
    Shape(spinner, "Hub", PrimitiveType::Cylinder, {0, 0.1f, 0}, {0.8f, 0.4f, 0.8f},
          Lit(Color32(60, 60, 70), "Hub"));
    return spinner;
}

// A dressing's objects under `spawner`, its moving parts in the order SpawnDressing gives.
std::vector<GameObject*> Dress(GameObject* spawner, SpawnDressing dressing) {
    switch (dressing) {
        case SpawnDressing::None:
            return {};
        case SpawnDressing::Emitter:
            return {Emitter(spawner, "Fly", 0.0f, Color32(255, 200, 40))};
        case SpawnDressing::TwoEmitters:
            // The first swings from its start to 11 units to the right, the second 5 units to
            // either side. Both start left of the centre line, so that their first drops (all
            // that a short stream has) lie within one board's width of each other.
            return {Emitter(spawner, "Fly1", -5.5f, Color32(60, 220, 255)),
                    Emitter(spawner, "Fly2", -1.5f, Color32(255, 90, 200))};
        case SpawnDressing::Spinner:
            return {Spinner(spawner)};
    }
    return {};
}

// A layout type's template, all from its row: the root named as the path's last part, the
// dressing, the spawner its factory makes (handed the dressing's moving parts) and the trigger.
GameObject* LayoutTemplate(const SpawnLayout& layout) {
    const std::string path = layout.templatePath;
    GameObject* root = Resources::CreateTemplate(path, path.substr(path.rfind('/') + 1));
    const std::vector<GameObject*> parts = Dress(root, layout.dressing);
    layout.make(*root, parts);
    AddTrigger(root, layout.trigger == SpawnTrigger::Entry ? kTriggerZ : kLaidOutTriggerZ);
    return root;
}

// The reward map's spawner, laid out in advance: nothing but the component and its trigger.
GameObject* Reward() {
    GameObject* root = Resources::CreateTemplate(SpawnKindPaths::Reward, "RewardSpawn");
    root->AddComponent<RewardSpawn>();
    AddTrigger(root, kLaidOutTriggerZ);
    return root;
}

// The release trigger of a block: a tall slab across the whole track, well before the block, so that
// the board always releases a block while it is still far behind it, wherever it steers. The block
// falls for about half a second and bursts on the floor; its items appear up to three units high and
// fall for most of a second more, while the board covers another eight units: released any later,
// they would rain down behind the board.
GameObject* BreakCollider() {
    GameObject* root = Resources::CreateTemplate(SpawnKindPaths::BreakCollider, "BreakCollider");
    auto* volume = root->AddComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    volume->SetSize({30.0f, 8.0f, 2.0f});
    volume->SetCenter({0, -1.0f, -17.0f});
    root->AddComponent<BreakItem>()->c = volume;
    return root;
}

}  // namespace

void RegisterSpawnContent(Engine& /*engine*/) {
    for (const SpawnLayout& layout : SpawnLayouts::All())
        Resources::RegisterTemplateFactory(layout.templatePath, [&layout] { return LayoutTemplate(layout); });
    Resources::RegisterTemplateFactory(SpawnKindPaths::Reward, [] { return Reward(); });
    Resources::RegisterTemplateFactory(SpawnKindPaths::BreakCollider, [] { return BreakCollider(); });
}
