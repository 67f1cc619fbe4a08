/*
 * Builds a small display scene under one root object: a camera, a light, a tiled ground, six
 * coloured shapes and a long double row of white spheres. Everything hangs under the root, which
 * is returned to the caller. The cubes keep turning through a component that runs each frame.
 */
#include "content/DemoScene.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {

// Turns its object about the vertical axis.
class Spin : public ComponentT<Spin> {
public:
    explicit Spin(float degreesPerSecond = 30) : speed(degreesPerSecond) {}
    // Scaling by the frame time keeps the speed in degrees per second whatever the frame rate.
    void Update() override { transform()->Rotate(Vec3(0, speed * Time::deltaTime(), 0)); }
    float speed;
};

std::shared_ptr<Texture2D> Checker(Color a, Color b) {
    auto t = Texture2D::Create(64, 64);
    // Squares are 8 pixels wide: pixel (0, 0) gives an even sum and takes b, pixel (8, 0) an odd
    // one and takes a. Eight squares a side is an even number, so the pattern continues without a
    // seam when the texture repeats.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) t->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? a : b);
    t->SetName("Checker");
    return t;
}

}  // namespace

GameObject* BuildDemoScene() {
    GameObject* root = GameObject::Create("Demo");

    GameObject* cam = GameObject::Create("Main Camera", root->transform());
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition(Vec3(0, 4.5f, -9));
    // The camera must already be in place, since the direction to the target depends on where it
    // stands.
    cam->transform()->LookAt(Vec3(0, 0.6f, 1));

    GameObject* sun = GameObject::Create("Directional Light", root->transform());
    sun->AddComponent<Light>();
    sun->transform()->SetEulerAngles(Vec3(50, -30, 0));

    auto ground = Material::Create("Lit");
    ground->SetName("Ground");
    ground->SetMainTexture(Checker(Color32(120, 200, 110), Color32(100, 180, 95)));
    // 40 wide and 160 long, from behind the camera to past the fog's end, so the row of spheres
    // below stands on ground all the way into the distance.
    ground->mainTextureScale = Vec2(4, 16);
    GameObject* plane = CreatePrimitive(PrimitiveType::Plane, ground);
    plane->transform()->SetParent(root->transform(), false);
    plane->transform()->SetLocalPosition(Vec3(0, 0, 60));
    plane->transform()->SetLocalScale(Vec3(4, 1, 16));

    struct Shape {
        PrimitiveType type;
        Vec3 position;
        Color color;
    };
    const Shape shapes[] = {
        {PrimitiveType::Cube, {-3, 0.5f, 0}, Color32(235, 70, 60)},
        {PrimitiveType::Sphere, {-1, 0.5f, 0}, Color32(60, 130, 240)},
        {PrimitiveType::Cylinder, {1, 1, 0}, Color32(250, 200, 40)},
        {PrimitiveType::Capsule, {3, 1, 0}, Color32(170, 90, 220)},
        {PrimitiveType::Sphere, {-2, 0.5f, 3}, Color32(250, 140, 40)},
        {PrimitiveType::Cube, {2, 0.5f, 3}, Color32(60, 200, 190)},
    };
    for (const Shape& s : shapes) {
        GameObject* go = CreatePrimitive(s.type, Material::Create("Lit", s.color));
        go->transform()->SetParent(root->transform(), false);
        go->transform()->SetLocalPosition(s.position);
        // Turning about the vertical axis shows only on the cubes, as the other shapes are round
        // about it. At 40 degrees a second a full turn takes 9 seconds.
        if (s.type == PrimitiveType::Cube) go->AddComponent<Spin>(40.0f);
    }
    // A row of spheres fading into the fog.
    auto row = Material::Create("Lit", Color32(255, 255, 255));
    for (int i = 0; i < 30; ++i) {
        GameObject* go = CreatePrimitive(PrimitiveType::Sphere, row);
        go->transform()->SetParent(root->transform(), false);
        // The integer division i / 2 puts two spheres at each distance, one on either side: 0 and
        // 1 at z = 6, 28 and 29 at z = 118.
        go->transform()->SetLocalPosition(
            Vec3(i % 2 ? 5.0f : -5.0f, 0.5f, 6.0f + static_cast<float>(i / 2) * 8.0f));
    }
    return root;
}
