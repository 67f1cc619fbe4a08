#include "content/board/BoardContent.h"

#include <memory>

#include "content/ContentShapes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "player/Picker.h"

using namespace platform;
using content::Lit;

namespace {

// Board measures: a wide, low pusher standing on the floor (y 0) at the start of the track.
constexpr float kBoardWidth = 6.0f;
constexpr float kBoardHeight = 0.8f;
constexpr float kBoardDepth = 0.6f;
constexpr float kBoardStartZ = -2.0f;

// A child showing a built-in shape.
GameObject* AddShape(GameObject* parent, const char* name, PrimitiveType type, const Vec3& scale,
                     std::shared_ptr<Material> material) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<MeshFilter>(Mesh::Builtin(type));
    go->AddComponent<MeshRenderer>(std::move(material));
    go->transform()->SetLocalScale(scale);
    return go;
}

// Items settle quickly: some damping on rolling and sliding, so a still pile goes to sleep soon
// while a pushed ball still rolls on.
void ItemBody(GameObject* root, float mass) {
    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(mass);
    body->SetDrag(0.1f);
    body->SetAngularDrag(0.6f);
}

GameObject* Board() {
    GameObject* root = Resources::CreateTemplate(BoardPaths::Player, "Player");
    root->SetTag("Player");
    root->transform()->SetPosition({0, kBoardHeight * 0.5f, kBoardStartZ});
    auto* body = root->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* box = root->AddComponent<BoxCollider>();
    box->SetSize({kBoardWidth, kBoardHeight, kBoardDepth});
    box->SetFriction(0.3f);

    GameObject* mesh = AddShape(root, "Board", PrimitiveType::Cube, {kBoardWidth, kBoardHeight, kBoardDepth},
                                Lit(Color32(209, 35, 35), "Board"));
    // A lighter edge along the top of the front, so the board reads as a pusher; the top itself
    // shows the board's colour (or skin).
    auto rim = Lit(Color32(255, 118, 104), "BoardRim");
    AddShape(root, "Rim", PrimitiveType::Cube, {kBoardWidth + 0.1f, 0.16f, 0.22f}, rim)
        ->transform()
        ->SetLocalPosition({0, kBoardHeight * 0.5f, kBoardDepth * 0.5f - 0.06f});

    GameObject* left = GameObject::Create("Left", root->transform());
    left->transform()->SetLocalPosition({-kBoardWidth * 0.5f, 0, 0});
    GameObject* right = GameObject::Create("Right", root->transform());
    right->transform()->SetLocalPosition({kBoardWidth * 0.5f, 0, 0});

    // The push plate: a thin solid slab that sweeps forward from the board during one stroke. It is
    // a kinematic body of its own, moved through the physics, so that it carries the velocity
    // that shoves the items in front of it (a moving part of the board's own shape would only
    // teleport through them).
    GameObject* push = GameObject::Create("Push", root->transform());
    auto* pushBody = push->AddComponent<Rigidbody>();
    pushBody->SetIsKinematic(true);
    pushBody->SetUseGravity(false);
    auto* plate = push->AddComponent<BoxCollider>();
    plate->SetSize({kBoardWidth - 0.2f, kBoardHeight * 0.8f, 0.3f});
    AddShape(push, "PushMesh", PrimitiveType::Cube, {kBoardWidth - 0.2f, kBoardHeight * 0.8f, 0.3f},
             Lit(Color32(250, 200, 40), "PushPlate"));
    push->transform()->SetLocalPosition({0, 0, Picker::kPushFrom});
    push->SetActive(false);

    auto* picker = root->AddComponent<Picker>();
    picker->left = left;
    picker->right = right;
    picker->rigid = body;
    picker->pushGameObject = push;
    picker->mesh = mesh->GetComponent<MeshRenderer>();
    return root;
}

GameObject* Ball(const std::string& path, const char* name, Color color, float diameter) {
    GameObject* root = Resources::CreateTemplate(path, name);
    ItemBody(root, 1.0f);
    root->AddComponent<SphereCollider>()->SetRadius(diameter * 0.5f);
    AddShape(root, "Mesh", PrimitiveType::Sphere, Vec3(diameter), Lit(color, name));
    return root;
}

GameObject* Box(const std::string& path, const char* name, Color color, float edge) {
    GameObject* root = Resources::CreateTemplate(path, name);
    ItemBody(root, 1.0f);
    root->AddComponent<BoxCollider>()->SetSize(Vec3(edge));
    AddShape(root, "Mesh", PrimitiveType::Cube, Vec3(edge), Lit(color, name));
    return root;
}

// Capsules lie along the track's cross axis; cylinders stand upright.
GameObject* Capsule(const std::string& path, const char* name, Color color) {
    GameObject* root = Resources::CreateTemplate(path, name);
    ItemBody(root, 1.0f);
    auto* c = root->AddComponent<CapsuleCollider>();
    c->SetRadius(0.25f);
    c->SetHeight(0.8f);
    c->SetDirection(0);
    GameObject* mesh = AddShape(root, "Mesh", PrimitiveType::Capsule, {0.5f, 0.4f, 0.5f}, Lit(color, name));
    mesh->transform()->SetLocalEulerAngles({0, 0, 90});
    return root;
}

GameObject* Cylinder(const std::string& path, const char* name, Color color, float diameter, float height) {
    GameObject* root = Resources::CreateTemplate(path, name);
    ItemBody(root, 1.0f);
    auto* c = root->AddComponent<CylinderCollider>();
    c->SetRadius(diameter * 0.5f);
    c->SetHeight(height);
    AddShape(root, "Mesh", PrimitiveType::Cylinder, {diameter, height * 0.5f, diameter}, Lit(color, name));
    return root;
}

GameObject* ScoreCell(const std::string& path, const char* name, PrimitiveType type) {
    GameObject* root = Resources::CreateTemplate(path, name);
    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(0.05f);
    if (type == PrimitiveType::Sphere)
        root->AddComponent<SphereCollider>()->SetRadius(0.12f);
    else
        root->AddComponent<BoxCollider>()->SetSize(Vec3(0.22f));
    // The shared score-cell material replaces this one when a cell is thrown.
    root->AddComponent<MeshFilter>(Mesh::Builtin(type));
    root->AddComponent<MeshRenderer>(Lit(Color32(255, 220, 60), name));
    root->transform()->SetLocalScale(Vec3(0.24f));
    return root;
}

}  // namespace

void RegisterBoardContent() {
    Resources::RegisterTemplateFactory(BoardPaths::Player, [] { return Board(); });

    const auto& n = BoardPaths::NormalItems;
    Resources::RegisterTemplateFactory(n[0],
                                       [p = n[0]] { return Ball(p, "Ball", Color32(40, 170, 255), 0.7f); });
    Resources::RegisterTemplateFactory(n[1],
                                       [p = n[1]] { return Box(p, "Cube", Color32(255, 150, 30), 0.6f); });
    Resources::RegisterTemplateFactory(n[2],
                                       [p = n[2]] { return Capsule(p, "Capsule", Color32(140, 230, 60)); });
    Resources::RegisterTemplateFactory(
        n[3], [p = n[3]] { return Cylinder(p, "Cylinder", Color32(240, 70, 190), 0.6f, 0.6f); });

    const auto& r = BoardPaths::RewardItems;
    Resources::RegisterTemplateFactory(
        r[0], [p = r[0]] { return Cylinder(p, "RewardCoin", Color32(255, 205, 40), 0.8f, 0.25f); });
    Resources::RegisterTemplateFactory(
        r[1], [p = r[1]] { return Box(p, "RewardGem", Color32(170, 90, 255), 0.7f); });

    const auto& s = BoardPaths::ScoreCells;
    Resources::RegisterTemplateFactory(
        s[0], [p = s[0]] { return ScoreCell(p, "ScoreCellCube", PrimitiveType::Cube); });
    Resources::RegisterTemplateFactory(
        s[1], [p = s[1]] { return ScoreCell(p, "ScoreCellBall", PrimitiveType::Sphere); });
}

GameObject* CreateBoard() {
    GameObject* board = Instantiate(Resources::Load(BoardPaths::Player), nullptr);
    if (board) board->SetName("Player");
    return board;
}
