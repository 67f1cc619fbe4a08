#include "content/track/TrackContent.h"

#include <memory>
#include <vector>

#include "base/RegisterApi.h"
#include "catalogue/CatalogueData.h"
#include "catalogue/GlobalParams.h"
#include "catalogue/LevelParams.h"
#include "catalogue/RewardHooks.h"
#include "content/additions/AdditionArt.h"
#include "content/track/ColorBarEffect.h"
#include "content/ui/UiArt.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "player/AdditionEfficacy.h"
#include "player/Picker.h"
#include "spawn/ScoreCounter.h"
#include "spawn/SpawnLayouts.h"
#include "world/CameraMove.h"
#include "world/LevelController.h"
#include "world/LevelsTrigger.h"
#include "world/MapSpawner.h"
#include "world/OptimizeMaterial.h"
#include "world/TunnelController.h"

using platform::Color32;
using platform::GameObject;
using platform::Vec3;

namespace {
using namespace TrackContent;

// The look of a themed piece before its loop's material replaces it (never seen in the game).
std::shared_ptr<platform::Material> PlaceholderMaterial() {
    // The cache holds a weak pointer, so the material is shared while some piece still uses it and
    // is made afresh after the last one has let go.
    static std::weak_ptr<platform::Material> shared;
    auto m = shared.lock();
    if (!m) {
        m = platform::Material::Create("Lit", Color32(200, 200, 200));
        m->SetName("TrackPlaceholder");
        shared = m;
    }
    return m;
}

std::shared_ptr<platform::Mesh> CubeMesh() {
    // Made on the first call and kept for the rest of the run; every drawn box shares this one
    // mesh and gets its size from its transform.
    static std::shared_ptr<platform::Mesh> mesh =
        platform::CreatePrimitiveMesh(platform::PrimitiveType::Cube);
    return mesh;
}

// A unit cube scaled to `scale` at `position` under `parent`, drawn with `material` (none: not
// drawn) and solid unless `collide` is false.
GameObject* Box(const char* name, GameObject* parent, Vec3 position, Vec3 scale,
                std::shared_ptr<platform::Material> material, bool collide = true) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalScale(scale);
    // Without a material the box gets neither mesh nor renderer, but it can still be solid.
    if (material) {
        go->AddComponent<platform::MeshFilter>(CubeMesh());
        go->AddComponent<platform::MeshRenderer>(std::move(material));
    }
    if (collide) go->AddComponent<platform::BoxCollider>();
    return go;
}

// A trigger volume of `size` centred at `position`.
GameObject* Volume(const char* name, GameObject* parent, Vec3 position, Vec3 size) {
    // Unlike Box, the size goes to the collider and the transform keeps its scale, so anything
    // hung under a volume is not stretched.
    GameObject* go = GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition(position);
    auto* box = go->AddComponent<platform::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return go;
}

platform::Renderer* RendererOf(GameObject* go) {
    return go->GetComponent<platform::Renderer>();
}

GameObject* BuildSegment() {
    const float L = kSegmentLength, half = 0.5f * kSegmentLength, side = 0.5f * kSegmentWidth;
    const float line = half - kGoalDepth;  // the counting line
    GameObject* root = platform::Engine::Current().CreateTemplateRoot("Level");
    auto* level = root->AddComponent<LevelController>();
    auto themed = PlaceholderMaterial();

    // Side pieces: the depth scale of the right one is the segment length.
    GameObject* right = Box("Right", root, {side, 0.6f, 0}, {0.6f, 1.2f, L}, themed);
    GameObject* left = Box("Left", root, {-side, 0.6f, 0}, {0.6f, 1.2f, L}, themed);
    level->right = right;
    level->left = left;

    // The driving floor and the sunken goal floor, together as deep as the segment.
    const float driveDepth = L - kGoalDepth;
    GameObject* ground = Box("OriginalGround", root, {0, -0.5f, -half + 0.5f * driveDepth},
                             {kSegmentWidth, 1, driveDepth}, themed);
    GameObject* goal = Box("ScoreGround", root, {0, -0.5f - kGoalSink, line + 0.5f * kGoalDepth},
                           {kSegmentWidth, 1, kGoalDepth}, themed);
    level->originalGround = ground;
    level->scoreGround = goal;
    level->grounds = {RendererOf(ground), RendererOf(goal)};

    // The counting line, a white stripe at the driving floor's front edge.
    Box("GoalLine", root, {0, 0.005f, line - 0.25f}, {kSegmentWidth - 0.6f, 0.01f, 0.5f},
        platform::Material::Create("Lit", Color32(255, 255, 255)), false);

    // Side bars hinged at their foot inside the side pieces; they swing outward when opened.
    auto bar = [&](const char* name, const char* meshName, float x) {
        GameObject* hinge = GameObject::Create(name, root->transform());
        hinge->transform()->SetLocalPosition({x, 0, 0});
        GameObject* mesh = Box(meshName, hinge, {0, 0.75f, 0}, {0.3f, 1.5f, L}, themed);
        return std::make_pair(hinge, mesh);
    };
    auto [leftBar, leftBarMesh] = bar("LeftBar", "LeftBarMesh", -side + 0.45f);
    auto [rightBar, rightBarMesh] = bar("RightBar", "RightBarMesh", side - 0.45f);
    level->leftBar = leftBar;
    level->rightBar = rightBar;

    // Handrails along the top of the side pieces, on posts.
    std::vector<platform::Ref<platform::Renderer>> rails = {
        RendererOf(right), RendererOf(left), RendererOf(leftBarMesh), RendererOf(rightBarMesh)};
    for (float x : {side, -side}) {
        rails.emplace_back(RendererOf(
            Box(x > 0 ? "RightRail" : "LeftRail", root, {x, 2.1f, 0}, {0.35f, 0.25f, L}, themed, false)));
        for (int k = 0; k <= 8; ++k) {
            const float z = -half + 1.0f + static_cast<float>(k) * (L - 2.0f) / 8.0f;
            rails.emplace_back(
                RendererOf(Box("RailPost", root, {x, 1.6f, z}, {0.22f, 0.9f, 0.22f}, themed, false)));
        }
    }
    level->handrails = rails;

    // The goal's counting volume, the end trigger, the colour-bar trigger, the score anchor.
    Volume("ScoreCounter", root, {0, -0.6f, line + 0.5f * kGoalDepth + 0.3f},
           {kSegmentWidth - 1.2f, 2.4f, kGoalDepth - 0.6f})
        ->AddComponent<ScoreCounter>();
    Volume("LevelsTrigger", root, {0, 1.0f, line - kTriggerBeforeLine + 0.5f},
           {kSegmentWidth - 1.2f, 2.0f, 1.0f})
        ->AddComponent<LevelsTrigger>();
    auto* bars = Volume("ColorBarTrigger", root, {0, 1.0f, line + 1.0f}, {kSegmentWidth - 1.2f, 2.0f, 1.0f})
                     ->AddComponent<ColorBarTrigger>();
    bars->colorBarTunnelPrefab = platform::Resources::Load(kColorBarPath);
    GameObject* anchor = GameObject::Create("ScorePos", root->transform());
    anchor->transform()->SetLocalPosition({0, 6.0f, line + 0.5f * kGoalDepth});
    level->scorePos = anchor;

    // Camera tilt volumes: lower the view over the items, raise it over the goal.
    // The view comes down as soon as the segment starts, so that its far goal shows early.
    auto* items = Volume("CameraMoveItems", root, {0, 1.0f, -half + 2.0f}, {kSegmentWidth - 1.2f, 2.0f, 1.0f})
                      ->AddComponent<CameraMove>();
    items->targetAngle = 40.0f;
    items->operationTime = 0.5f;
    auto* goalView =
        Volume("CameraMoveGoal", root, {0, 1.0f, line - 6.0f}, {kSegmentWidth - 1.2f, 2.0f, 1.0f})
            ->AddComponent<CameraMove>();
    goalView->targetAngle = 52.0f;
    goalView->operationTime = 0.6f;
    return root;
}

GameObject* BuildTunnel() {
    const float L = kTunnelLength, side = 0.5f * kSegmentWidth;
    GameObject* root = platform::Engine::Current().CreateTemplateRoot("Tunnel");
    auto* tunnel = root->AddComponent<TunnelController>();
    auto themed = PlaceholderMaterial();
    GameObject* under = Box("Under", root, {0, -0.5f, 0}, {kSegmentWidth, 1, L}, themed);
    tunnel->under = under;
    tunnel->ground = RendererOf(under);
    GameObject* right = Box("Right", root, {side, 0.6f, 0}, {0.6f, 1.2f, L}, themed);
    GameObject* left = Box("Left", root, {-side, 0.6f, 0}, {0.6f, 1.2f, L}, themed);
    tunnel->right = right;
    tunnel->left = left;
    // The roof is a gallery: a beam along each side and arches across, open in the middle, so that
    // the camera above sees the board and the track through it, and the arches rushing past show
    // the speed.
    GameObject* roof = Box("Roof", root, {side - 0.6f, 7.5f, 0}, {3.0f, 0.8f, L}, themed, false);
    tunnel->tunnel = RendererOf(roof);
    std::vector<platform::Ref<platform::Renderer>> rails = {RendererOf(right), RendererOf(left)};
    rails.emplace_back(RendererOf(Box("RoofLeft", root, {-side + 0.6f, 7.5f, 0}, {3.0f, 0.8f, L}, themed, false)));
    for (float x : {side + 0.8f, -side - 0.8f})
        rails.emplace_back(RendererOf(Box("Pillar", root, {x, 3.5f, 0}, {1.0f, 8.0f, L}, themed, false)));
    // Arches across the roof, thicker at both mouths.
    constexpr int kArches = 8;
    for (int i = 0; i < kArches; ++i) {
        const float z = -0.5f * L + 0.4f + (L - 0.8f) * static_cast<float>(i) / (kArches - 1);
        const bool mouth = i == 0 || i == kArches - 1;
        rails.emplace_back(RendererOf(Box("Rib", root, {0, mouth ? 8.2f : 7.9f, z},
                                          {kSegmentWidth + 3.4f, mouth ? 0.6f : 0.35f, mouth ? 0.8f : 0.45f},
                                          themed, false)));
    }
    tunnel->handrails = rails;
    return root;
}

GameObject* BuildFirst() {
    const float L = kFirstLength, side = 0.5f * kSegmentWidth;
    GameObject* root = platform::Engine::Current().CreateTemplateRoot("First");
    auto* first = root->AddComponent<FirstPrepare>();
    auto themed = PlaceholderMaterial();
    GameObject* under = Box("Under", root, {0, -0.5f, 0}, {kSegmentWidth, 1, L}, themed);
    first->under = under;
    first->ground = RendererOf(under);
    std::vector<platform::Ref<platform::Renderer>> rails;
    for (float x : {side, -side}) {
        rails.emplace_back(
            RendererOf(Box(x > 0 ? "Right" : "Left", root, {x, 0.6f, 0}, {0.6f, 1.2f, L}, themed)));
        rails.emplace_back(RendererOf(Box("Rail", root, {x, 2.1f, 0}, {0.35f, 0.25f, L}, themed, false)));
        for (float z : {-0.5f * L + 1.0f, 0.0f, 0.5f * L - 1.0f})
            rails.emplace_back(
                RendererOf(Box("RailPost", root, {x, 1.6f, z}, {0.22f, 0.9f, 0.22f}, themed, false)));
    }
    // A back wall closes the track behind the start.
    rails.emplace_back(
        RendererOf(Box("Back", root, {0, 0.6f, -0.5f * L + 0.3f}, {kSegmentWidth, 1.2f, 0.6f}, themed)));
    first->handrails = rails;
    return root;
}

// Builds ten thin bars, five colours along each side of the track. They start 0.01 high and
// without colliders; ColorBarEffect on the root finds them as its direct children, so a bar nested
// any deeper would not be moved.
GameObject* BuildColorBar() {
    GameObject* root = platform::Engine::Current().CreateTemplateRoot("ColorBar");
    root->AddComponent<ColorBarEffect>();
    const platform::Color colours[] = {Color32(255, 89, 94), Color32(255, 202, 58), Color32(138, 201, 38),
                                       Color32(25, 130, 196), Color32(106, 76, 147)};
    const float side = 0.5f * kSegmentWidth - 0.6f;
    int k = 0;
    for (float x : {-side, side}) {
        for (int i = 0; i < 5; ++i, ++k) {
            auto m = platform::Material::Create("Transparent", colours[i]);
            // Centres the five bars on the origin, from z -1.4 to 1.4. Every second bar is also
            // shifted 0.3 towards the middle of the track, which makes a zigzag.
            const float z = (static_cast<float>(i) - 2.0f) * 0.7f;
            Box("Bar", root, {x + (x > 0 ? -0.3f : 0.3f) * static_cast<float>(i % 2), 0, z},
                {0.35f, 0.01f, 0.35f}, m, false);
        }
    }
    (void)k;
    return root;
}

}  // namespace

void RegisterTrackContent() {
    platform::Resources::RegisterTemplateFactory(kLevelPath, BuildSegment);
    platform::Resources::RegisterTemplateFactory(kTunnelPath, BuildTunnel);
    platform::Resources::RegisterTemplateFactory(kFirstPath, BuildFirst);
    platform::Resources::RegisterTemplateFactory(kColorBarPath, BuildColorBar);
}

namespace {
// The catalogue's pictures by name: the skins' shop and reward pictures and board textures are the
// UI art's ("Skins/Shop/3", "Skins/Reward/3", "Skins/Texture/3"); a power-up's pictures, on the
// track and on the reward screen, are its badge, by the picture name its registry row gives.
::CatalogueAssets CataloguePictures() {
    ::CatalogueAssets assets;
    auto skinId = [](const std::string& name, const char* prefix) -> int {
        const std::string p = prefix;
        if (name.rfind(p, 0) != 0) return -1;
        try {
            return std::stoi(name.substr(p.size()));
        } catch (...) {
            return -1;
        }
    };
    assets.uiSprite = [skinId](const std::string& name) -> std::shared_ptr<platform::UiSprite> {
        if (int id = skinId(name, "Skins/Shop/"); id >= 0) return UiArt::SkinPicture(id, 192);
        if (int id = skinId(name, "Skins/Reward/"); id >= 0) return UiArt::SkinPicture(id, 320);
        return AdditionArt::UiSprite(name);  // a power-up's picture, or nullptr
    };
    assets.worldSprite = AdditionArt::WorldSprite;
    for (const AdditionKind& kind : AdditionKinds::All())
        assets.kinds.push_back({kind.name, kind.picture, kind.picture, kind.part});
    for (const SpawnLayout& layout : SpawnLayouts::All()) assets.layouts.push_back(layout.templatePath);
    assets.texture = [skinId](const std::string& name) -> std::shared_ptr<platform::Texture2D> {
        if (int id = skinId(name, "Skins/Texture/"); id >= 0) return UiArt::SkinTexture(id);
        return nullptr;
    };
    return assets;
}
}  // namespace

void AddTrackToScene() {
    GameObject* materials = GameObject::Create("OptimizeMaterial");
    materials->SetActive(false);
    auto* loops = materials->AddComponent<OptimizeMaterial>();
    auto base = platform::Material::Create("Lit", Color32(255, 255, 255));
    base->SetName("TrackBase");
    loops->SetBaseMaterial(base);
    loops->optimizeScoreCellMaterial = platform::Material::Create("Lit", Color32(255, 255, 255));
    loops->optimizeScoreCellMaterial->SetName("ScoreCell");
    materials->SetActive(true);

    GameObject* catalogue = GameObject::Create("GlobalParams");
    auto* params = catalogue->AddComponent<GlobalParams>();
    CatalogueData::Load(*params, CataloguePictures());

    GameObject* table = GameObject::Create("LevelParams");
    table->AddComponent<LevelParams>()->LoadTable(LevelParams::DataPath, params->preRewardLevel);

    // A skin won on the reward screen goes onto the board at once (the captions' translation is
    // the screens' content's).
    RewardHooks& hooks = RewardHooks::Current();
    hooks.changeBoardTexture = [](const std::shared_ptr<platform::Texture2D>& texture) {
        if (GameObject* board = GameObject::Find("Player"))
            if (auto* picker = board->GetComponent<Picker>()) picker->ChangTexture(texture);
    };
}

GameObject* BuildTrackPreview(int level) {
    GlobalParams* params = GlobalParams::instance();
    OptimizeMaterial* materials = OptimizeMaterial::Instance();
    // Both are put into the scene by AddTrackToScene; without them the preview logs an error and
    // returns null.
    if (!params || !materials) {
        platform::Log::Error("track preview: the track is not in the scene");
        return nullptr;
    }
    // The colours are set before the map is loaded, for this level and the next. The two draws are
    // independent, so both may pick the same theme.
    materials->SetLoopColor(level, RegisterApi::RandomInList(params->themeColors));
    materials->SetLoopColor(level + 1, RegisterApi::RandomInList(params->themeColors));
    MapSpawner* map = MapSpawner::LoadMap(level);
    FirstPrepare::Create(map->transform(), level);
    // The game scene brings its own camera and light, and its first map's scenery.
    if (platform::Camera::main()) return map->gameObject();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<platform::Camera>();
    camera->backgroundColor = Color32(150, 205, 240);
    // Looks at a point 46 units ahead and 17 below, which tilts the view down by about 20 degrees.
    cam->transform()->SetPosition({0, 17.0f, -30.0f});
    cam->transform()->LookAt(Vec3(0, 0, 16.0f));
    platform::RenderSettings::fogStartDistance = 90.0f;
    platform::RenderSettings::fogEndDistance = 320.0f;
    GameObject* sun = GameObject::Create("Directional Light");
    sun->AddComponent<platform::Light>();
    sun->transform()->SetEulerAngles({50, -30, 0});
    return map->gameObject();
}
