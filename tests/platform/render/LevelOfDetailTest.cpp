// The coarser versions of the round shapes must not show: a lit shape standing over lit ground,
// drawn at the largest size on screen where each version (and each shadow version) is used, is
// compared with the same shape drawn and shadowed by its full mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr float kDistance = 10;

class LevelOfDetailTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.hidden = true;
        ASSERT_TRUE(engine.Service<Window>().Open(wo)) << "no GL 3.3 context";
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Colors::black;
        cam->transform()->SetPosition({0, 0, -kDistance});
        GameObject* sun = GameObject::Create("Sun");
        sun->AddComponent<Light>()->shadowStrength = 1;
        sun->transform()->SetEulerAngles({50, -30, 0});
        ground = CreatePrimitive(PrimitiveType::Plane, Material::Create("Lit", Color32(120, 200, 110)));
    }

    std::vector<Color> Shot() {
        engine.Step(1);
        auto shot = Graphics::Current()->CaptureScreen();
        std::vector<Color> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) out.push_back(shot->GetPixel(x, y));
        return out;
    }

    Engine engine{EngineOptions{}};
    Camera* camera = nullptr;
    GameObject* ground = nullptr;
};

bool Differs(const Color& a, const Color& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 24.0f / 255.0f) return true;
    return false;
}

TEST_F(LevelOfDetailTest, CoarserVersionsLookLikeTheFullMeshWhereTheyAreUsed) {
    // The sizes where a version or a shadow version takes over from a finer one, just below.
    std::vector<float> sizes{150};
    std::vector<float> limits(std::begin(Mesh::kLodPixels), std::end(Mesh::kLodPixels));
    limits.insert(limits.end(), std::begin(Mesh::kShadowLodPixels), std::end(Mesh::kShadowLodPixels));
    for (float limit : limits)
        if (std::find(sizes.begin(), sizes.end(), limit * 0.97f) == sizes.end())
            sizes.push_back(limit * 0.97f);

    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule}) {
        const auto& builtin = Mesh::Builtin(type);
        const auto full = CreatePrimitiveMesh(type);  // the same shape without coarser versions
        GameObject* shape = CreatePrimitive(type, Material::Create("Lit", Color32(235, 70, 60)));
        auto* filter = shape->GetComponent<MeshFilter>();
        for (float pixels : sizes) {
            SCOPED_TRACE(builtin->name() + " at " + std::to_string(pixels) + " pixels");
            // Scaled so that its largest side covers `pixels` on screen, tilted, over the ground.
            const float across = pixels * 2 * kDistance * std::tan(glm::radians(camera->fieldOfView * 0.5f)) /
                                 static_cast<float>(kHeight);
            const float scale = across / builtin->bounds().size().y;
            shape->transform()->SetLocalScale(Vec3(scale));
            shape->transform()->SetEulerAngles({type == PrimitiveType::Capsule ? 70.0f : 20.0f, 30, 0});
            ground->transform()->SetPosition({0, -across * 0.6f, 0});

            shape->SetActive(false);
            const auto empty = Shot();
            shape->SetActive(true);
            filter->SetSharedMesh(full);
            const auto reference = Shot();
            filter->SetSharedMesh(builtin);
            const auto coarse = Shot();

            // The outline of the shape and its shadow: their pixels next to a pixel of neither.
            auto covered = [&](int x, int y) {
                return Differs(empty[static_cast<std::size_t>(y * kWidth + x)],
                               reference[static_cast<std::size_t>(y * kWidth + x)]);
            };
            int outline = 0, differing = 0;
            for (int y = 1; y + 1 < kHeight; ++y)
                for (int x = 1; x + 1 < kWidth; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y * kWidth + x);
                    if (Differs(reference[i], coarse[i])) ++differing;
                    if (covered(x, y) && (!covered(x - 1, y) || !covered(x + 1, y) || !covered(x, y - 1) ||
                                          !covered(x, y + 1)))
                        ++outline;
                }
            ASSERT_GT(outline, 0);
            // Flat facets move the outline by under a pixel and shade a little differently: no more
            // pixels differ than the outline has.
            EXPECT_LE(differing, outline) << differing << " pixels differ, the outline has " << outline;
        }
        DestroyImmediate(shape);
    }
}

}  // namespace
