#include "content/scenery/SceneryContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/GlobalParams.h"
#include "content/scenery/EnvironmentSpan.h"
#include "content/scenery/SceneryMeshes.h"
#include "content/track/TrackContent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "world/CameraController.h"
#include "world/EnvironmentEnsemble.h"
#include "world/GodRays.h"
#include "world/Rotator.h"

using platform::Color;
using platform::Color32;
using platform::GameObject;
using platform::Material;
using platform::Mesh;
using platform::PrimitiveType;
using platform::Vec3;
using namespace SceneryContent;

namespace {

// ---- building blocks ----

// The layout's own random source, so building scenery never moves the game's random sequence.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Value() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ % 100000u) / 100000.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Value(); }
    // Either side of the track: -1 or +1.
    float Side() { return Value() < 0.5f ? -1.0f : 1.0f; }
    template <class T>
    const T& Pick(const std::vector<T>& list) {
        return list[std::min(list.size() - 1,
                             static_cast<std::size_t>(Value() * static_cast<float>(list.size())))];
    }

private:
    std::uint32_t state_;
};

// One shared material per colour and shader, so each shape and colour is one instanced draw.
std::shared_ptr<Material> Paint(Color color, const std::string& shader = "Lit") {
    static std::vector<std::shared_ptr<Material>> made;
    for (const auto& m : made)
        if (m->color() == color && m->shader()->name() == shader) return m;
    auto m = Material::Create(shader, color);
    m->SetName("Scenery " + shader);
    made.push_back(m);
    return m;
}

// A white material of a shader for merged parts that carry their colours in their vertices.
std::shared_ptr<Material> VertexPainted(const std::string& shader) {
    static std::vector<std::shared_ptr<Material>> made;
    for (const auto& m : made)
        if (m->shader()->name() == shader) return m;
    auto m = Material::Create(shader, platform::Colors::white);
    m->SetName("Scenery " + shader + " (vertex colours)");
    made.push_back(m);
    return m;
}

// The built-in shapes, except the cylinder and the plane, which the scenery has with fewer faces.
const std::shared_ptr<Mesh>& Shape(PrimitiveType type) {
    if (type == PrimitiveType::Cylinder) return SceneryMeshes::Cylinder();
    if (type == PrimitiveType::Plane) return SceneryMeshes::Flat();
    return Mesh::Builtin(type);
}

GameObject* Part(GameObject* parent, const char* name, const std::shared_ptr<Mesh>& mesh,
                 std::shared_ptr<Material> material, Vec3 position, Vec3 scale, Vec3 euler = {0, 0, 0}) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition(position);
    go->transform()->SetLocalScale(scale);
    if (euler != Vec3(0, 0, 0)) go->transform()->SetLocalEulerAngles(euler);
    go->AddComponent<platform::MeshFilter>(mesh);
    go->AddComponent<platform::MeshRenderer>(std::move(material));
    return go;
}

GameObject* Group(GameObject* parent, const char* name, Vec3 position = {0, 0, 0}) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->transform()->SetLocalPosition(position);
    return go;
}

// What an environment looks like: its colours and how much of each kind of dressing it has.
struct Look {
    const char* name;
    Color ground;
    std::vector<Color> hills;
    std::vector<Color> crowns;
    Color trunk;
    Color rock;
    Color skyTop, skyHorizon, ambient;
    bool festive = false;
};

// Where the dressing of an environment goes: a span of z (relative to the map's origin) and the
// group it joins (the environment itself, or its Behind / Ahead group past the map's ends).
struct Spans {
    GameObject* root;
    GameObject* behind;
    GameObject* ahead;
    float length;
    // The group for a piece at z, and the piece's position made relative to that group.
    GameObject* For(float z) const { return z < 0 ? behind : (z >= length ? ahead : root); }
};

// Adds `piece` at world-relative position `at`, to the right group.
template <class Build>
void Place(const Spans& s, Vec3 at, Build build) {
    GameObject* group = s.For(at.z);
    build(group, at - group->transform()->localPosition());
}

// Flat ground of equal strips 8 deep (every map length is a multiple of 8), so that one material
// tiles the same on all of them and they draw as one: the map's own strips from z 0 to its end,
// and strips past each end (slightly lower, so that where a neighbour's ground lies over them
// nothing flickers).
void Ground(const Spans& s, Color colour) {
    constexpr float kWidth = 480.0f, kStrip = 8.0f, kBehind = 128.0f, kAhead = 192.0f;
    // The lower strips reach a little under the map's own, so no slit shows at the step.
    constexpr float kTuck = 2.0f;
    auto m = Paint(colour);
    if (!m->mainTexture()) {
        // The tile repeats every 8 units each way.
        m->SetMainTexture(SceneryMeshes::GroundTile());
        m->mainTextureScale = {kWidth / kStrip, 1.0f};
    }
    const auto& plane = Shape(PrimitiveType::Plane);  // 10 x 10
    const Vec3 scale(kWidth / 10, 1, kStrip / 10);
    for (float z = 0; z < s.length - 0.5f; z += kStrip)
        Part(s.root, "Ground", plane, m, {0, kGroundY, z + 0.5f * kStrip}, scale);
    for (float z = 0; z < kBehind; z += kStrip)
        Part(s.behind, "Ground", plane, m, {0, kGroundY - 0.06f, kTuck - z - 0.5f * kStrip}, scale);
    for (float z = 0; z < kAhead; z += kStrip)
        Part(s.ahead, "Ground", plane, m, {0, kGroundY - 0.06f, z + 0.5f * kStrip - kTuck}, scale);
}

// A z from the dressing's whole span: from before the start to past the end.
float AnyZ(Dice& d, const Spans& s) {
    return d.Range(-70.0f, s.length + 140.0f);
}

void Hills(Dice& d, const Spans& s, const Look& look, int count) {
    for (int i = 0; i < count; ++i) {
        const float z = AnyZ(d, s);
        const float x = d.Side() * d.Range(38.0f, 170.0f);
        const float w = d.Range(26.0f, 60.0f), h = d.Range(10.0f, 26.0f) * (std::abs(x) > 90 ? 1.6f : 1.0f);
        Place(s, {x, kGroundY - 0.25f * h, z}, [&](GameObject* g, Vec3 p) {
            Part(g, "Hill", Shape(PrimitiveType::Sphere), Paint(d.Pick(look.hills)), p,
                 {w, h, w * d.Range(0.8f, 1.3f)});
        });
    }
}

void Tree(GameObject* g, Vec3 p, Dice& d, const Look& look) {
    const float s = d.Range(0.8f, 1.4f);
    GameObject* tree = Group(g, "Tree", p);
    Part(tree, "Trunk", Shape(PrimitiveType::Cylinder), Paint(look.trunk), {0, 1.0f * s, 0},
         {0.5f * s, 1.0f * s, 0.5f * s});
    Part(tree, "Crown", Shape(PrimitiveType::Sphere), Paint(d.Pick(look.crowns)), {0, 3.0f * s, 0},
         Vec3(3.2f * s));
    if (d.Value() < 0.5f)
        Part(tree, "Crown", Shape(PrimitiveType::Sphere), Paint(d.Pick(look.crowns)),
             {0.7f * s, 4.4f * s, 0.3f * s}, Vec3(2.0f * s));
}

void Pine(GameObject* g, Vec3 p, Dice& d, const Look& look) {
    const float s = d.Range(0.9f, 1.6f);
    GameObject* tree = Group(g, "Pine", p);
    Part(tree, "Trunk", Shape(PrimitiveType::Cylinder), Paint(look.trunk), {0, 0.6f * s, 0},
         {0.45f * s, 0.6f * s, 0.45f * s});
    const Color crown = d.Pick(look.crowns);
    Part(tree, "Cone", SceneryMeshes::Cone(), Paint(crown), {0, 1.0f * s, 0}, {3.4f * s, 3.2f * s, 3.4f * s});
    Part(tree, "Cone", SceneryMeshes::Cone(), Paint(crown), {0, 2.8f * s, 0}, {2.5f * s, 2.8f * s, 2.5f * s});
}

void Rock(GameObject* g, Vec3 p, Dice& d, const Look& look) {
    const float s = d.Range(1.0f, 3.2f);
    Part(g, "Rock", SceneryMeshes::Rock(), Paint(look.rock), p,
         {s * d.Range(1.0f, 1.6f), s, s * d.Range(0.9f, 1.4f)}, {0, d.Range(0.0f, 360.0f), 0});
}

// Scatters `count` pieces over both sides, nearer the track than the hills.
void Scatter(Dice& d, const Spans& s, int count, float nearX, float farX,
             const std::function<void(GameObject*, Vec3)>& piece) {
    for (int i = 0; i < count; ++i) {
        const float z = AnyZ(d, s);
        // Denser near the track, where the camera sees most.
        const float t = d.Value();
        const float x = d.Side() * (nearX + (farX - nearX) * t * t);
        Place(s, {x, kGroundY, z}, piece);
    }
}

void Clouds(Dice& d, const Spans& s, int count) {
    auto white = Paint(Color32(255, 255, 255));
    for (int i = 0; i < count; ++i) {
        const float z = AnyZ(d, s);
        const float x = d.Side() * d.Range(30.0f, 110.0f);
        const float y = d.Range(14.0f, 24.0f);
        Place(s, {x, y, z}, [&](GameObject* g, Vec3 p) {
            GameObject* cloud = Group(g, "Cloud", p);
            const int puffs = 3 + static_cast<int>(d.Value() * 3);
            for (int k = 0; k < puffs; ++k) {
                const float r = d.Range(3.0f, 6.0f);
                Part(cloud, "Puff", Shape(PrimitiveType::Sphere), white,
                     {(static_cast<float>(k) - 0.5f * static_cast<float>(puffs)) * 3.2f, d.Range(-0.5f, 1.0f),
                      d.Range(-1.5f, 1.5f)},
                     {r * 1.3f, r * 0.8f, r});
            }
        });
    }
}

// Light shafts slanting down beside the track, each fading out as the camera comes near.
void Shafts(Dice& d, const Spans& s, int count, Color tint) {
    auto base = Material::Create("LightShaft", tint);
    base->SetName("Shaft");
    base->SetMainTexture(SceneryMeshes::Shaft());
    for (int i = 0; i < count; ++i) {
        const float z = d.Range(10.0f, s.length - 10.0f);
        const float x = d.Side() * d.Range(10.0f, 22.0f);
        GameObject* shaft =
            Part(s.root, "LightShaft", Shape(PrimitiveType::Quad), base, {x, kGroundY + 9.0f, z},
                 {d.Range(3.0f, 5.5f), 22.0f, 1.0f}, {0, 0, (x > 0 ? 1.0f : -1.0f) * d.Range(14.0f, 24.0f)});
        auto* rays = shaft->AddComponent<GodRays>();
        // Full from 40 units away, gone 14 units from the camera.
        rays->fadeDistanceStart = 14.0f;
        rays->fadeDistanceEnd = 40.0f;
        rays->animSpeed = d.Range(2.0f, 4.0f);
    }
}

// A windmill whose sails turn.
void Windmill(GameObject* g, Vec3 p, float facing) {
    GameObject* mill = Group(g, "Windmill", p);
    mill->transform()->SetLocalEulerAngles({0, facing, 0});
    Part(mill, "Tower", Shape(PrimitiveType::Cylinder), Paint(Color32(246, 240, 228)), {0, 4.0f, 0},
         {2.2f, 4.0f, 2.2f});
    Part(mill, "Roof", SceneryMeshes::Cone(), Paint(Color32(214, 120, 104)), {0, 8.0f, 0},
         {3.2f, 2.6f, 3.2f});
    GameObject* hub = Group(mill, "Sails", {0, 7.0f, -1.4f});
    auto* spin = hub->AddComponent<Rotator>();
    spin->axis = {0, 0, 1};
    spin->rpm = 9.0f;
    for (int k = 0; k < 4; ++k) {
        GameObject* arm = Group(hub, "Arm");
        arm->transform()->SetLocalEulerAngles({0, 0, 90.0f * static_cast<float>(k)});
        Part(arm, "Sail", Shape(PrimitiveType::Cube), Paint(Color32(250, 248, 240)), {0, 2.6f, 0},
             {0.9f, 4.6f, 0.12f});
    }
}

// A spinning pinwheel on a stick (the festive maps' windmills).
void Pinwheel(GameObject* g, Vec3 p, Dice& d, const std::vector<Color>& colours) {
    GameObject* wheel = Group(g, "Pinwheel", p);
    Part(wheel, "Stick", Shape(PrimitiveType::Cylinder), Paint(Color32(255, 255, 255)), {0, 2.5f, 0},
         {0.3f, 2.5f, 0.3f});
    GameObject* hub = Group(wheel, "Wheel", {0, 5.2f, -0.3f});
    auto* spin = hub->AddComponent<Rotator>();
    spin->axis = {0, 0, 1};
    spin->rpm = d.Range(20.0f, 35.0f);
    for (int k = 0; k < 4; ++k) {
        GameObject* arm = Group(hub, "Arm");
        arm->transform()->SetLocalEulerAngles({0, 0, 90.0f * static_cast<float>(k) + 20.0f});
        Part(arm, "Blade", Shape(PrimitiveType::Cube),
             Paint(colours[static_cast<std::size_t>(k) % colours.size()]), {0.5f, 1.1f, 0},
             {1.0f, 2.2f, 0.1f});
    }
}

// A precious thing turning slowly on the spot: a gold star or a gem.
void Spinner(GameObject* g, Vec3 p, Dice& d, const std::shared_ptr<Mesh>& mesh, Color colour, float size) {
    GameObject* holder = Group(g, "Spinner", p);
    auto* spin = holder->AddComponent<Rotator>();
    spin->axis = {0, 1, 0};
    spin->rpm = d.Range(8.0f, 16.0f);
    Part(holder, "Shape", mesh, Paint(colour), {0, 0, 0}, Vec3(size));
}

GameObject* BeginEnvironment(const std::string& path, const char* name, float length, const Look& look,
                             Spans& s) {
    GameObject* root = platform::Resources::CreateTemplate(path, name);
    auto* span = root->AddComponent<EnvironmentSpan>();
    span->length = length;
    span->skyTop = look.skyTop;
    span->skyHorizon = look.skyHorizon;
    span->ambient = look.ambient;
    s.root = root;
    s.behind = Group(root, "Behind");
    s.ahead = Group(root, "Ahead", {0, 0, length});
    s.length = length;
    span->behind = s.behind;
    span->ahead = s.ahead;
    Ground(s, look.ground);
    return root;
}

constexpr float NormalMapLength() {
    return 3 * TrackContent::kSegmentLength + TrackContent::kTunnelLength;
}
constexpr float RewardMapLength() {
    return TrackContent::kSegmentLength + TrackContent::kTunnelLength;
}

const Color kDaySkyTop = Color32(110, 180, 240), kDayHorizon = Color32(220, 238, 250);
const Color kDayAmbient = Color32(120, 127, 140);

// ---- the environments ----

GameObject* BuildMeadow() {
    const Look look{"Meadow",
                    Color32(170, 218, 140),
                    {Color32(140, 200, 118), Color32(122, 186, 112), Color32(158, 208, 128)},
                    {Color32(104, 184, 96), Color32(126, 198, 104), Color32(88, 168, 94)},
                    Color32(150, 112, 84),
                    Color32(176, 180, 190),
                    kDaySkyTop,
                    kDayHorizon,
                    kDayAmbient};
    Spans s{};
    GameObject* root = BeginEnvironment(kNormalPaths[0], "Meadow", NormalMapLength(), look, s);
    Dice d(11);
    Hills(d, s, look, 34);
    Scatter(d, s, 120, kClearHalfWidth + 1, 80, [&](GameObject* g, Vec3 p) { Tree(g, p, d, look); });
    Scatter(d, s, 40, kClearHalfWidth, 60, [&](GameObject* g, Vec3 p) { Rock(g, p, d, look); });
    // Flower dots near the track.
    const std::vector<Color> flowers = {Color32(255, 236, 160), Color32(255, 190, 200),
                                        Color32(250, 250, 250)};
    Scatter(d, s, 90, kClearHalfWidth, 40, [&](GameObject* g, Vec3 p) {
        Part(g, "Flower", Shape(PrimitiveType::Sphere), Paint(d.Pick(flowers)), p + Vec3(0, 0.3f, 0),
             Vec3(0.7f));
    });
    for (float z : {30.0f, 120.0f, 200.0f, 290.0f})
        Place(s, {(z > 100 && z < 250 ? -1.0f : 1.0f) * d.Range(24.0f, 34.0f), kGroundY, z},
              [&](GameObject* g, Vec3 p) { Windmill(g, p, d.Range(-20.0f, 20.0f)); });
    Clouds(d, s, 16);
    Shafts(d, s, 6, Color32(255, 250, 225));
    return root;
}

GameObject* BuildLake() {
    const Look look{"Lake",
                    Color32(182, 224, 158),
                    {Color32(150, 206, 136), Color32(132, 194, 128), Color32(170, 214, 150)},
                    {Color32(96, 178, 110), Color32(118, 192, 118)},
                    Color32(140, 106, 82),
                    Color32(168, 178, 190),
                    Color32(100, 176, 236),
                    Color32(214, 236, 248),
                    kDayAmbient};
    Spans s{};
    GameObject* root = BeginEnvironment(kNormalPaths[1], "Lake", NormalMapLength(), look, s);
    Dice d(23);
    // A long lake on the left with sandy shores, a pond on the right.
    auto water = Paint(Color32(120, 192, 232));
    auto shore = Paint(Color32(236, 222, 180));
    auto lake = [&](Vec3 centre, Vec3 size) {
        Place(s, centre, [&](GameObject* g, Vec3 p) {
            Part(g, "Shore", Shape(PrimitiveType::Cylinder), shore, p + Vec3(0, 0.02f, 0),
                 {size.x + 6.0f, 0.02f, size.z + 6.0f});
            Part(g, "Water", Shape(PrimitiveType::Cylinder), water, p + Vec3(0, 0.06f, 0),
                 {size.x, 0.02f, size.z});
        });
    };
    lake({-52, kGroundY, 110}, {60, 0, 200});
    lake({-60, kGroundY, -40}, {50, 0, 60});
    lake({46, kGroundY, 40}, {36, 0, 50});
    lake({54, kGroundY, 300}, {44, 0, 80});
    Hills(d, s, look, 24);
    // Trees and rocks keep off the water.
    auto dry = [](Vec3 p) {
        auto in = [&](float cx, float cz, float rx, float rz) {
            const float u = (p.x - cx) / rx, v = (p.z - cz) / rz;
            return u * u + v * v < 1.0f;
        };
        return !(in(-52, 110, 35, 105) || in(-60, -40, 30, 35) || in(46, 40, 23, 30) || in(54, 300, 27, 45));
    };
    Scatter(d, s, 110, kClearHalfWidth + 1, 80, [&](GameObject* g, Vec3 p) {
        if (dry(p + g->transform()->localPosition())) Tree(g, p, d, look);
    });
    Scatter(d, s, 50, kClearHalfWidth, 60, [&](GameObject* g, Vec3 p) {
        if (!dry(p + g->transform()->localPosition())) return;
        Rock(g, p, d, look);
    });
    // Reeds along the shores.
    auto reed = Paint(Color32(126, 168, 96));
    for (int i = 0; i < 60; ++i) {
        const float z = d.Range(0.0f, 210.0f);
        const float x =
            -52.0f + 31.0f * std::sqrt(std::max(0.0f, 1.0f - std::pow((z - 110.0f) / 103.0f, 2.0f)));
        Place(s, {x + d.Range(-1.0f, 1.0f), kGroundY, z}, [&](GameObject* g, Vec3 p) {
            Part(g, "Reed", Shape(PrimitiveType::Cylinder), reed, p + Vec3(0, 0.8f, 0),
                 {0.25f, 0.8f + d.Value() * 0.6f, 0.25f});
        });
    }
    // Little boats rocking on the lake: turning slowly.
    for (float z : {70.0f, 150.0f}) {
        Place(s, {-48, kGroundY + 0.4f, z}, [&](GameObject* g, Vec3 p) {
            GameObject* boat = Group(g, "Boat", p);
            auto* spin = boat->AddComponent<Rotator>();
            spin->axis = {0, 1, 0};
            spin->rpm = 1.5f;
            Part(boat, "Hull", Shape(PrimitiveType::Cube), Paint(Color32(232, 120, 100)), {0, 0, 0},
                 {2.2f, 0.8f, 5.0f});
            Part(boat, "Mast", Shape(PrimitiveType::Cylinder), Paint(Color32(246, 240, 228)), {0, 2.4f, 0},
                 {0.2f, 2.0f, 0.2f});
            Part(boat, "Sail", Shape(PrimitiveType::Cube), Paint(Color32(250, 250, 246)), {0, 2.8f, 0.9f},
                 {0.1f, 2.6f, 1.8f});
        });
    }
    Clouds(d, s, 14);
    Shafts(d, s, 5, Color32(240, 250, 255));
    return root;
}

GameObject* BuildPinewood() {
    const Look look{"Pinewood",
                    Color32(186, 222, 196),
                    {Color32(176, 212, 196), Color32(190, 220, 214), Color32(236, 244, 246)},
                    {Color32(86, 156, 120), Color32(104, 172, 130), Color32(74, 140, 112)},
                    Color32(136, 104, 86),
                    Color32(160, 170, 186),
                    Color32(120, 170, 226),
                    Color32(226, 238, 246),
                    Color32(124, 131, 145)};
    Spans s{};
    GameObject* root = BeginEnvironment(kNormalPaths[2], "Pinewood", NormalMapLength(), look, s);
    Dice d(37);
    Hills(d, s, look, 30);
    Scatter(d, s, 150, kClearHalfWidth + 1, 85, [&](GameObject* g, Vec3 p) { Pine(g, p, d, look); });
    Scatter(d, s, 60, kClearHalfWidth, 60, [&](GameObject* g, Vec3 p) { Rock(g, p, d, look); });
    // Snowy peaks far out.
    for (int i = 0; i < 12; ++i) {
        const float z = AnyZ(d, s), x = d.Side() * d.Range(120.0f, 190.0f), h = d.Range(40.0f, 70.0f);
        Place(s, {x, kGroundY, z}, [&](GameObject* g, Vec3 p) {
            Part(g, "Peak", SceneryMeshes::Cone(), Paint(Color32(178, 196, 214)), p, {h * 1.3f, h, h * 1.3f});
            Part(g, "Snow", SceneryMeshes::Cone(), Paint(Color32(248, 250, 252)), p + Vec3(0, h * 0.62f, 0),
                 {h * 1.3f * 0.4f, h * 0.4f, h * 1.3f * 0.4f});
        });
    }
    // Windmills on the clearings.
    for (float z : {60.0f, 170.0f, 260.0f})
        Place(s, {(z > 100 && z < 200 ? 1.0f : -1.0f) * d.Range(26.0f, 36.0f), kGroundY, z},
              [&](GameObject* g, Vec3 p) { Windmill(g, p, d.Range(-25.0f, 25.0f)); });
    Clouds(d, s, 12);
    Shafts(d, s, 7, Color32(235, 248, 255));
    return root;
}

const std::vector<Color> kConfetti = {Color32(255, 92, 120), Color32(255, 200, 61), Color32(46, 196, 241),
                                      Color32(160, 92, 255), Color32(59, 206, 106), Color32(255, 159, 28)};

GameObject* BuildFiesta() {
    const Look look{"Fiesta",
                    Color32(255, 228, 140),
                    {Color32(255, 184, 206), Color32(255, 206, 160), Color32(255, 170, 190)},
                    {Color32(255, 150, 190), Color32(255, 210, 120)},
                    Color32(255, 255, 255),
                    Color32(255, 220, 200),
                    Color32(255, 170, 200),
                    Color32(255, 236, 214),
                    Color32(146, 128, 120),
                    true};
    Spans s{};
    GameObject* root = BeginEnvironment(kRewardPaths[0], "Fiesta", RewardMapLength(), look, s);
    Dice d(53);
    Hills(d, s, look, 26);
    // Confetti strewn on the ground.
    Scatter(d, s, 260, kClearHalfWidth - 1, 70, [&](GameObject* g, Vec3 p) {
        Part(g, "Confetti", Shape(PrimitiveType::Cube), Paint(d.Pick(kConfetti)), p + Vec3(0, 0.03f, 0),
             {1.0f, 0.05f, 0.45f}, {0, d.Range(0.0f, 180.0f), 0});
    });
    // Balloons on strings.
    Scatter(d, s, 40, kClearHalfWidth + 2, 50, [&](GameObject* g, Vec3 p) {
        const float h = d.Range(5.0f, 9.0f);
        Part(g, "String", Shape(PrimitiveType::Cylinder), Paint(Color32(255, 255, 255)),
             p + Vec3(0, 0.5f * h, 0), {0.06f, 0.5f * h, 0.06f});
        Part(g, "Balloon", Shape(PrimitiveType::Sphere), Paint(d.Pick(kConfetti)), p + Vec3(0, h + 1.0f, 0),
             {1.8f, 2.2f, 1.8f});
    });
    Scatter(d, s, 24, kClearHalfWidth + 2, 45, [&](GameObject* g, Vec3 p) { Pinwheel(g, p, d, kConfetti); });
    // Gold stars turning on pillars beside the track.
    for (int i = 0; i < 10; ++i) {
        const float z = -10.0f + static_cast<float>(i) * 12.0f;
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * 14.5f;
            Place(s, {x, kGroundY, z}, [&](GameObject* g, Vec3 p) {
                Part(g, "Pillar", Shape(PrimitiveType::Cylinder), Paint(Color32(255, 170, 200)),
                     p + Vec3(0, 1.8f, 0), {1.2f, 1.8f, 1.2f});
                Spinner(g, p + Vec3(0, 5.6f, 0), d, SceneryMeshes::Star(), Color32(255, 200, 61), 3.0f);
            });
        }
    }
    Clouds(d, s, 10);
    Shafts(d, s, 6, Color32(255, 236, 180));
    return root;
}

GameObject* BuildCandy() {
    const Look look{"Candy",
                    Color32(255, 206, 222),
                    {Color32(206, 170, 255), Color32(170, 232, 214), Color32(255, 180, 206)},
                    {Color32(255, 140, 186), Color32(255, 200, 90)},
                    Color32(255, 255, 255),
                    Color32(255, 226, 236),
                    Color32(210, 160, 255),
                    Color32(255, 232, 242),
                    Color32(146, 124, 138),
                    true};
    Spans s{};
    GameObject* root = BeginEnvironment(kRewardPaths[1], "Candy", RewardMapLength(), look, s);
    Dice d(71);
    Hills(d, s, look, 30);
    // Lollipops with turning discs.
    Scatter(d, s, 40, kClearHalfWidth + 2, 60, [&](GameObject* g, Vec3 p) {
        const float h = d.Range(4.0f, 7.0f);
        Part(g, "Stick", Shape(PrimitiveType::Cylinder), Paint(Color32(255, 255, 255)),
             p + Vec3(0, 0.5f * h, 0), {0.35f, 0.5f * h, 0.35f});
        GameObject* top = Group(g, "Lolly", p + Vec3(0, h + 1.4f, 0));
        auto* spin = top->AddComponent<Rotator>();
        spin->axis = {0, 1, 0};
        spin->rpm = d.Range(6.0f, 14.0f);
        Part(top, "Disc", Shape(PrimitiveType::Cylinder), Paint(d.Pick(look.crowns)), {0, 0, 0},
             {3.0f, 0.3f, 3.0f}, {90, 0, 0});
        Part(top, "Swirl", Shape(PrimitiveType::Cylinder), Paint(Color32(255, 255, 255)), {0, 0, 0},
             {1.4f, 0.32f, 1.4f}, {90, 0, 0});
    });
    // Gumdrops.
    const std::vector<Color> drops = {Color32(255, 120, 160), Color32(255, 200, 61), Color32(120, 220, 200),
                                      Color32(180, 130, 255)};
    Scatter(d, s, 90, kClearHalfWidth, 60, [&](GameObject* g, Vec3 p) {
        const float r = d.Range(1.0f, 2.2f);
        Part(g, "Gumdrop", Shape(PrimitiveType::Sphere), Paint(d.Pick(drops)), p, {r * 2, r * 1.6f, r * 2});
    });
    // Confetti and gems along the track.
    Scatter(d, s, 160, kClearHalfWidth - 1, 50, [&](GameObject* g, Vec3 p) {
        Part(g, "Confetti", Shape(PrimitiveType::Cube), Paint(d.Pick(kConfetti)), p + Vec3(0, 0.03f, 0),
             {0.9f, 0.05f, 0.4f}, {0, d.Range(0.0f, 180.0f), 0});
    });
    const std::vector<Color> gems = {Color32(255, 200, 61), Color32(255, 92, 168), Color32(46, 196, 241)};
    for (int i = 0; i < 9; ++i) {
        const float z = -6.0f + static_cast<float>(i) * 13.0f;
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        Place(s, {side * 15.0f, kGroundY, z}, [&](GameObject* g, Vec3 p) {
            Part(g, "Plinth", Shape(PrimitiveType::Cylinder), Paint(Color32(255, 255, 255)),
                 p + Vec3(0, 1.2f, 0), {2.0f, 1.2f, 2.0f});
            Spinner(g, p + Vec3(0, 4.4f, 0), d, SceneryMeshes::Gem(),
                    gems[static_cast<std::size_t>(i) % gems.size()], 2.4f);
        });
    }
    Clouds(d, s, 10);
    Shafts(d, s, 6, Color32(255, 220, 240));
    return root;
}

// ---- the camera ----

// Fits the view to the screen's shape: a narrow (portrait) screen gets a wider vertical angle so
// that the track fits across it; a wide (landscape) one keeps the authored vertical angle and
// pulls the camera back a little, so that it sees as far ahead as a phone does and more of the
// scenery at the sides.
class CameraAspectFit : public platform::ComponentT<CameraAspectFit> {
public:
    float verticalFov = 60.0f;
    float minHorizontalFov = 44.0f;
    float portraitDistance = 22.0f;   // at 9:16 and narrower
    float landscapeDistance = 28.0f;  // at 16:9 and wider
    // The picture sits lower by these fractions of the screen's height, which keeps the far goal
    // and its score clear of the HUD across the top of the screen.
    float portraitShift = 0.07f;
    float landscapeShift = 0.09f;

    void LateUpdate() override {
        auto* camera = GetComponent<platform::Camera>();
        if (!camera) return;
        const float aspect = camera->aspect();
        if (aspect <= 0) return;
        const float needed = 2.0f * std::atan(std::tan(glm::radians(0.5f * minHorizontalFov)) / aspect);
        camera->fieldOfView = std::max(verticalFov, glm::degrees(needed));
        const float t = std::clamp((aspect - 9.0f / 16.0f) / (16.0f / 9.0f - 9.0f / 16.0f), 0.0f, 1.0f);
        camera->lensShiftY = portraitShift + (landscapeShift - portraitShift) * t;
        if (auto* follow = GetComponent<CameraController>())
            follow->distance = portraitDistance + (landscapeDistance - portraitDistance) * t;
    }
};

// ---- static batching ----

// Merges the still parts of an environment into a few big meshes: one per shader (and texture),
// per end group (the map's own part, Behind, Ahead), per side of the track and per stretch of 112
// units along it, so the scenery costs a few dozen renderers and draws instead of a thousand,
// while stretches out of view are still skipped. The plain colours of untextured parts go into
// the vertices (a white material of the same shader draws them), so parts of every colour share
// one mesh. Parts that move (spinning, facing the camera) stay as they are. Round shapes go in at
// a coarser level of detail: the look is low-poly anyway.
class StaticBatcher {
public:
    explicit StaticBatcher(GameObject* root) : root_(root) {}

    void Run() {
        std::vector<platform::MeshRenderer*> still;
        for (auto* r : root_->GetComponentsInChildren<platform::MeshRenderer>(true))
            if (IsStill(r)) still.push_back(r);
        for (auto* r : still) Add(r);
        for (auto& [key, batch] : batches_) Emit(key, batch);
        for (auto* r : still) {
            GameObject* go = r->gameObject();
            if (auto* filter = go->GetComponent<platform::MeshFilter>()) platform::DestroyImmediate(filter);
            platform::DestroyImmediate(r);
        }
        Prune(root_);
    }

private:
    struct Key {
        platform::Transform* group;
        Material* material;
        int stretch;
        int side;
        bool ground;
        bool operator<(const Key& o) const {
            return std::tie(group, material, stretch, side, ground) <
                   std::tie(o.group, o.material, o.stretch, o.side, o.ground);
        }
    };
    struct Batch {
        std::shared_ptr<Material> material;
        std::vector<Vec3> vertices, normals;
        std::vector<platform::Vec2> uv;
        std::vector<platform::Vec4> colors;  // empty: the material's own colour
        std::vector<std::uint32_t> triangles;
    };

    bool IsStill(const platform::MeshRenderer* r) const {
        if (!r->sharedMaterial() || r->sharedMaterial()->shader()->transparent() || !r->mesh()) return false;
        for (const platform::Transform* t = r->transform(); t && t != root_->transform(); t = t->parent())
            if (t->gameObject()->GetComponent<Rotator>() || t->gameObject()->GetComponent<GodRays>())
                return false;
        return true;
    }

    platform::Transform* GroupOf(const platform::Transform* t) const {
        for (const platform::Transform* at = t; at && at != root_->transform(); at = at->parent())
            if (at->parent() == root_->transform() &&
                (at->gameObject()->name() == "Behind" || at->gameObject()->name() == "Ahead"))
                return const_cast<platform::Transform*>(at);
        return root_->transform();
    }

    void Add(platform::MeshRenderer* r) {
        platform::Transform* group = GroupOf(r->transform());
        const platform::Mat4 toGroup =
            glm::inverse(group->localToWorldMatrix()) * r->transform()->localToWorldMatrix();
        const Vec3 at = Vec3(toGroup[3]) + group->localPosition();
        // Round shapes at a coarser level of detail: the second version for the small ones.
        std::shared_ptr<Mesh> mesh = r->mesh();
        if (const auto& lods = mesh->lods(); !lods.empty()) {
            const Vec3 size = r->transform()->lossyScale();
            mesh = std::max({size.x, size.y, size.z}) < 4.0f ? lods[std::min<std::size_t>(1, lods.size() - 1)]
                                                             : lods.front();
        }
        const bool ground = r->gameObject()->name() == "Ground";
        // An untextured material's colour goes into the vertices; textured ones stay as they are.
        const std::shared_ptr<Material>& own = r->sharedMaterial();
        const bool bake = !own->mainTexture();
        const std::shared_ptr<Material> material = bake ? VertexPainted(own->shader()->name()) : own;
        const Key key{group, material.get(), static_cast<int>(std::floor((at.z + 256.0f) / 112.0f)),
                      ground ? 0 : (at.x < 0 ? -1 : 1), ground};
        Batch& b = batches_[key];
        b.material = material;
        const auto base = static_cast<std::uint32_t>(b.vertices.size());
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toGroup)));
        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        const auto& uv = mesh->uv();
        for (std::size_t i = 0; i < v.size(); ++i) {
            b.vertices.push_back(Vec3(toGroup * platform::Vec4(v[i], 1.0f)));
            b.normals.push_back(glm::normalize(normalMatrix * (i < n.size() ? n[i] : Vec3(0, 1, 0))));
            b.uv.push_back(i < uv.size() ? uv[i] : platform::Vec2(0, 0));
            if (bake) b.colors.push_back(own->color());
        }
        const bool mirrored = glm::determinant(glm::mat3(toGroup)) < 0;
        const auto& tri = mesh->triangles();
        for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
            b.triangles.push_back(base + tri[i]);
            b.triangles.push_back(base + (mirrored ? tri[i + 2] : tri[i + 1]));
            b.triangles.push_back(base + (mirrored ? tri[i + 1] : tri[i + 2]));
        }
    }

    void Emit(const Key& key, Batch& b) {
        GameObject* go = GameObject::Create(key.ground ? "Ground" : "Still", key.group);
        auto mesh = Mesh::Create(key.ground ? "Ground" : "Still");
        mesh->SetVertices(std::move(b.vertices));
        mesh->SetNormals(std::move(b.normals));
        mesh->SetUV(std::move(b.uv));
        if (!b.colors.empty()) mesh->SetColors(std::move(b.colors));
        mesh->SetTriangles(std::move(b.triangles));
        go->AddComponent<platform::MeshFilter>(std::move(mesh));
        go->AddComponent<platform::MeshRenderer>(b.material);
    }

    // Removes objects left with nothing to draw, do or hold.
    static bool Prune(GameObject* go) {
        std::vector<platform::Transform*> children = go->transform()->children();
        bool keep = false;
        for (platform::Transform* child : children) {
            if (Prune(child->gameObject()))
                keep = true;
            else
                platform::DestroyImmediate(child->gameObject());
        }
        // Only the transform: an empty holder.
        return keep || go->components().size() > 1 || go->name() == "Behind" || go->name() == "Ahead";
    }

    GameObject* root_;
    std::map<Key, Batch> batches_;
};

template <GameObject* (*Build)()>
GameObject* Batched() {
    GameObject* root = Build();
    StaticBatcher(root).Run();
    return root;
}

}  // namespace

void RegisterSceneryContent() {
    platform::Resources::RegisterTemplateFactory(kNormalPaths[0], Batched<BuildMeadow>);
    platform::Resources::RegisterTemplateFactory(kNormalPaths[1], Batched<BuildLake>);
    platform::Resources::RegisterTemplateFactory(kNormalPaths[2], Batched<BuildPinewood>);
    platform::Resources::RegisterTemplateFactory(kRewardPaths[0], Batched<BuildFiesta>);
    platform::Resources::RegisterTemplateFactory(kRewardPaths[1], Batched<BuildCandy>);
}

void AddSceneryToScene() {
    GameObject* holder = GameObject::Create("EnvironmentEnsemble");
    holder->SetActive(false);
    auto* ensemble = holder->AddComponent<EnvironmentEnsemble>();
    std::vector<EnvironmentEnsemble::Template> normal, reward;
    for (const auto& path : kNormalPaths) normal.emplace_back(platform::Resources::Load(path));
    for (const auto& path : kRewardPaths) reward.emplace_back(platform::Resources::Load(path));
    ensemble->SetPrefabs(std::move(normal), std::move(reward));
    holder->SetActive(true);
}

GameObject* AddCameraToScene() {
    using platform::RenderSettings;
    // The camera carries the screens' world-space canvas (the floating score, the success
    // screen), so it is made from the canvas holder's template when the screens are registered.
    GameObject* cam = nullptr;
    if (GameObject* holder = platform::Engine::Current().FindTemplate("Prefabs/Canvas/Main Camera"))
        cam = platform::Instantiate(holder);
    if (!cam) cam = GameObject::Create("Main Camera");
    cam->SetName("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<platform::Camera>();
    camera->clearFlags = platform::CameraClearFlags::Skybox;
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 420.0f;
    cam->AddComponent<CameraAspectFit>();
    auto* follow = cam->AddComponent<CameraController>();
    follow->eulerAngle = {38.0f, 0.0f, 0.0f};
    follow->distance = 22.0f;
    follow->offset = {0.0f, 0.0f, 8.0f};
    follow->lockX = true;  // the track stays centred while the board steers
    follow->lockY = true;
    if (GameObject* board = GameObject::Find("Player")) follow->followObj = board;
    if (GlobalParams* params = GlobalParams::instance()) params->cameraController = follow;
    follow->Follow();  // in place for the very first frame

    GameObject* sun = GameObject::Create("Directional Light");
    auto* light = sun->AddComponent<platform::Light>();
    light->color = Color32(255, 248, 232);
    light->intensity = 0.9f;
    light->shadowStrength = 0.45f;
    sun->transform()->SetEulerAngles({50.0f, -25.0f, 0.0f});

    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 70.0f;
    RenderSettings::fogEndDistance = 190.0f;
    RenderSettings::skyTopColor = kDaySkyTop;
    RenderSettings::skyHorizonColor = kDayHorizon;
    RenderSettings::fogColor = kDayHorizon;
    RenderSettings::skyGroundColor = kDayHorizon;
    RenderSettings::ambientLight = kDayAmbient;
    RenderSettings::shadowDistance = 80.0f;
    return cam;
}
