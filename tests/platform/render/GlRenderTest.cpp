// Renders known scenes with a real GL context (SDL's offscreen driver, or X11 under xvfb-run) and
// checks the pixels where the shapes stand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

using namespace platform;

namespace {

bool Near(Color a, Color b, float tol = 0.03f) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tol) return false;
    return true;
}
std::string Show(Color c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.3f %.3f %.3f)", c.r, c.g, c.b);
    return buf;
}

class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        RenderSettings::fog = false;
        WindowOptions wo;
        wo.width = 160;
        wo.height = 120;
        wo.hidden = true;
        ASSERT_TRUE(engine.Service<Window>().Open(wo)) << "no GL 3.3 context";
        graphics = Graphics::Current();
        ASSERT_NE(graphics, nullptr);
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Colors::black;
        go->transform()->SetPosition({0, 0, -10});
    }

    GameObject* Shape(PrimitiveType type, Vec3 at, std::shared_ptr<Material> m) {
        GameObject* go = CreatePrimitive(type, std::move(m));
        go->transform()->SetPosition(at);
        return go;
    }
    Color At(const Texture2D& t, Vec3 world) {
        const Vec3 p = camera->WorldToScreenPoint(world);
        return t.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    Engine engine{EngineOptions{}};
    Graphics* graphics = nullptr;
    Camera* camera = nullptr;
};

TEST_F(GlRenderTest, ShapesShowTheirColoursWhereTheyStandAndThePngMatches) {
    EXPECT_EQ(Screen::width(), 160);
    EXPECT_EQ(Screen::height(), 120);
    Shape(PrimitiveType::Cube, {-2.5f, 0, 0}, Material::Create("Unlit", Colors::red));
    Shape(PrimitiveType::Sphere, {2.5f, 0, 0}, Material::Create("Unlit", Colors::green));
    Shape(PrimitiveType::Cylinder, {0, 2, 0}, Material::Create("Unlit", Colors::blue))
        ->transform()
        ->SetLocalScale({1, 0.3f, 1});

    const std::string path = std::string(PUSHRUN_BINARY_DIR) + "/gl_render_test_shot.png";
    std::filesystem::remove(path);
    ScreenCapture::CaptureScreenshot(path);
    engine.Step(1);

    auto shot = graphics->CaptureScreen();
    ASSERT_TRUE(shot);
    const struct {
        Vec3 world;
        Color expected;
    } probes[] = {
        {{-2.5f, 0, 0}, Colors::red}, {{2.5f, 0, 0}, Colors::green}, {{0, 2, 0}, Colors::blue},
        {{0, 0, 0}, Colors::black},   {{0, -3, 0}, Colors::black},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(Near(At(*shot, p.world), p.expected))
            << "at " << p.world.x << "," << p.world.y << ": " << Show(At(*shot, p.world));
    // Left of the screen is left in the world.
    EXPECT_LT(camera->WorldToScreenPoint({-2.5f, 0, 0}).x, 80);

    ASSERT_TRUE(std::filesystem::exists(path));
    auto decoded = Texture2D::LoadFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 160);
    EXPECT_EQ(decoded->data(), shot->data()) << "the PNG holds the same picture";
}

// The game keeps no copy of the presented frame: a capture asked for before the frame still gets
// its picture (it is read before the swap), reads after the swap are refused with one warning
// instead of returning whatever the swapped buffer holds, and keeping frames again brings them back.
TEST_F(GlRenderTest, WithoutAKeptFrameOnlyCapturesAskedForBeforeTheFrameReadTheScreen) {
    graphics->SetKeepPresentedFrame(false);
    Shape(PrimitiveType::Cube, {0, 0, 0}, Material::Create("Unlit", Colors::red));
    const std::string path = std::string(PUSHRUN_BINARY_DIR) + "/gl_render_test_unkept.png";
    std::filesystem::remove(path);
    LogCapture log;
    ScreenCapture::CaptureScreenshot(path);
    engine.Step(1);
    auto asked = Texture2D::LoadFile(path);
    ASSERT_TRUE(asked) << "the capture asked for before the frame was written";
    EXPECT_TRUE(Near(At(*asked, {0, 0, 0}), Colors::red)) << Show(At(*asked, {0, 0, 0}));

    EXPECT_EQ(graphics->CaptureScreen(), nullptr);
    EXPECT_EQ(graphics->CaptureScreen(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "the presented frame is not kept"), 1);

    graphics->SetKeepPresentedFrame(true);
    engine.Step(1);
    auto kept = graphics->CaptureScreen();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(Near(At(*kept, {0, 0, 0}), Colors::red)) << Show(At(*kept, {0, 0, 0}));
    EXPECT_EQ(kept->data(), asked->data());
}

TEST_F(GlRenderTest, CameraRendersIntoATextureWithDepth) {
    // A red cube in front of a bigger green one: the depth buffer keeps the red one on top,
    // whichever is drawn first.
    Shape(PrimitiveType::Cube, {0, 0, 5}, Material::Create("Unlit", Colors::green))
        ->transform()
        ->SetLocalScale(Vec3(4));
    Shape(PrimitiveType::Cube, {0, 0, 0}, Material::Create("Unlit", Colors::red));
    auto rt = RenderTexture::Create(64, 48, 16);
    camera->targetTexture = rt;
    camera->gameObject()->SetActive(false);  // kept inactive between shots
    camera->gameObject()->SetActive(true);
    camera->Render();
    camera->gameObject()->SetActive(false);

    RenderTexture::SetActive(rt);
    auto pic = Texture2D::Create(64, 48, Colors::white);
    pic->ReadPixels({0, 0, 64, 48}, 0, 0);
    RenderTexture::SetActive(nullptr);
    EXPECT_TRUE(Near(pic->GetPixel(32, 24), Colors::red)) << Show(pic->GetPixel(32, 24));
    const Vec3 edge = camera->WorldToScreenPoint({1.5f, 0, 5});
    EXPECT_TRUE(Near(pic->GetPixel(static_cast<int>(edge.x), 24), Colors::green));
    EXPECT_TRUE(Near(pic->GetPixel(1, 1), Colors::black));
}

TEST_F(GlRenderTest, AThousandItemsInFiveColoursAreOneDrawCall) {
    std::shared_ptr<Material> mats[5];
    const Color colours[5] = {Colors::red, Colors::green, Colors::blue, Colors::white, Color(1, 1, 0, 1)};
    for (int i = 0; i < 5; ++i) mats[i] = Material::Create("Lit", colours[i]);
    for (int i = 0; i < 1000; ++i)
        Shape(PrimitiveType::Sphere,
              {static_cast<float>(i % 40) * 0.2f - 4, static_cast<float>(i / 40) * 0.2f - 2.5f, 5},
              mats[i % 5])
            ->transform()
            ->SetLocalScale(Vec3(0.15f));
    engine.Step(1);
    EXPECT_EQ(graphics->stats().drawCalls, 1);
    EXPECT_EQ(graphics->stats().renderers, 1000);
    // Spheres a few pixels across are drawn with the coarsest version of the mesh.
    const auto& sphere = Mesh::Builtin(PrimitiveType::Sphere);
    const long long coarsest = sphere->lods().back()->triangleCount();
    EXPECT_EQ(graphics->stats().triangles, 1000 * coarsest);
    // A sphere that fills much of the view gets the full mesh (in a batch of its own).
    GameObject* big = Shape(PrimitiveType::Sphere, {0, 0, 0}, mats[0]);
    big->transform()->SetLocalScale(Vec3(10));
    engine.Step(1);
    EXPECT_EQ(graphics->stats().triangles, 1000 * coarsest + sphere->triangleCount());
    EXPECT_EQ(graphics->stats().drawCalls, 2);
    DestroyImmediate(big);

    // With a shadow-casting light the depth pass adds one draw for the one mesh: the coarsest
    // shadow version, no finer than the drawn one.
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    sun->transform()->SetEulerAngles({50, 0, 0});
    engine.Step(1);
    EXPECT_EQ(graphics->stats().drawCalls, 2);
    const long long shadow = sphere->shadowLods().back()->triangleCount();
    EXPECT_LE(shadow, coarsest);
    EXPECT_EQ(graphics->stats().triangles, 1000 * (coarsest + shadow));
    // Things outside the view are not drawn.
    camera->transform()->SetEulerAngles({0, 180, 0});
    engine.Step(1);
    EXPECT_EQ(graphics->stats().renderers, 0);
}

// Materials that differ only in their colour share a draw and still show their own colours; one
// that differs in anything else (here the texture's scale) is drawn apart.
TEST_F(GlRenderTest, MaterialsThatDifferOnlyInColourShareADrawAndKeepTheirColours) {
    Shape(PrimitiveType::Cube, {-3, 0, 0}, Material::Create("Unlit", Colors::red));
    Shape(PrimitiveType::Cube, {0, 0, 0}, Material::Create("Unlit", Colors::green));
    auto scaled = Material::Create("Unlit", Colors::blue);
    scaled->mainTextureScale = {2, 2};
    Shape(PrimitiveType::Cube, {3, 0, 0}, scaled);
    engine.Step(1);
    EXPECT_EQ(graphics->stats().drawCalls, 2);
    auto shot = graphics->CaptureScreen();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(Near(At(*shot, {-3, 0, 0}), Colors::red)) << Show(At(*shot, {-3, 0, 0}));
    EXPECT_TRUE(Near(At(*shot, {0, 0, 0}), Colors::green)) << Show(At(*shot, {0, 0, 0}));
    EXPECT_TRUE(Near(At(*shot, {3, 0, 0}), Colors::blue)) << Show(At(*shot, {3, 0, 0}));
}

TEST_F(GlRenderTest, SpritesAndLightShaftsBlendByTheirTextureAndFade) {
    auto tex = Texture2D::Create(2, 1, Colors::red);
    tex->SetPixel(1, 0, Colors::blue);
    tex->filterMode = FilterMode::Point;
    GameObject* s = GameObject::Create("Sprite");
    s->AddComponent<SpriteRenderer>(Sprite::Create(tex, 1.0f / 3.0f));  // 6 x 3 units
    s->transform()->SetPosition({0, 2, 0});

    auto shaftMat = Material::Create("LightShaft", Colors::white);
    GameObject* shaft = Shape(PrimitiveType::Quad, {0, -2, 0}, shaftMat);
    shaft->transform()->SetLocalScale({2, 2, 1});

    shaftMat->SetFloat("_Fade", 0.0f);
    engine.Step(1);
    auto shot = graphics->CaptureScreen();
    EXPECT_TRUE(Near(At(*shot, {-1.5f, 2, 0}), Colors::red)) << Show(At(*shot, {-1.5f, 2, 0}));
    EXPECT_TRUE(Near(At(*shot, {1.5f, 2, 0}), Colors::blue)) << Show(At(*shot, {1.5f, 2, 0}));
    EXPECT_TRUE(Near(At(*shot, {0, -2, 0}), Colors::black)) << "a faded-out shaft shows nothing";

    shaftMat->SetFloat("_Fade", 0.5f);
    engine.Step(1);
    shot = graphics->CaptureScreen();
    EXPECT_TRUE(Near(At(*shot, {0, -2, 0}), Color(0.5f, 0.5f, 0.5f, 1), 0.04f))
        << Show(At(*shot, {0, -2, 0}));
}

TEST_F(GlRenderTest, LightShadowsFogAndSky) {
    // Light from straight above onto a white plane with a cube standing over it.
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->color = Colors::white;
    light->shadowStrength = 1;
    sun->transform()->SetEulerAngles({90, 0, 0});
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    Shape(PrimitiveType::Plane, {0, -1, 0}, Material::Create("Lit"));
    Shape(PrimitiveType::Cube, {0, 0.5f, 0}, Material::Create("Lit"));
    camera->transform()->SetPosition({0, 6, -6});
    camera->transform()->LookAt({0, -1, 0});
    engine.Step(1);
    auto shot = graphics->CaptureScreen();
    const Color open = At(*shot, {3, -1, 0});
    const Color shade = At(*shot, {0, -1, -0.45f});  // under the cube, in front of it
    EXPECT_GT(open.r, 0.85f) << Show(open);
    EXPECT_LT(shade.r, 0.4f) << Show(shade);

    // Far things take the fog colour; the sky shows the horizon colour straight ahead.
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 5;
    RenderSettings::fogEndDistance = 20;
    RenderSettings::fogColor = Colors::green;
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->transform()->SetPosition({0, 0, -10});
    camera->transform()->SetRotation(Quat(1, 0, 0, 0));
    Shape(PrimitiveType::Cube, {6, 0, 40}, Material::Create("Unlit", Colors::red))
        ->transform()
        ->SetLocalScale(Vec3(10));
    engine.Step(1);
    shot = graphics->CaptureScreen();
    EXPECT_TRUE(Near(At(*shot, {6, 0, 40}), Colors::green)) << Show(At(*shot, {6, 0, 40}));
    EXPECT_TRUE(Near(shot->GetPixel(5, 60), RenderSettings::skyHorizonColor, 0.05f))
        << Show(shot->GetPixel(5, 60));
    EXPECT_TRUE(Near(shot->GetPixel(80, 119),
                     RenderSettings::skyHorizonColor * 0.5f + RenderSettings::skyTopColor * 0.5f, 0.2f));

    // What is transparent blends over the sky (the sky is drawn before it, after what is opaque).
    RenderSettings::fog = false;
    const Color behind = At(*shot, {-3, 0, 0});
    GameObject* glass = GameObject::Create("Glass");
    glass->AddComponent<SpriteRenderer>(Sprite::Create(Texture2D::Create(4, 4, Colors::white), 4.0f))->color =
        Color(1, 0, 0, 0.5f);
    glass->transform()->SetPosition({-3, 0, 0});
    engine.Step(1);
    shot = graphics->CaptureScreen();
    const Color blend = Colors::red * 0.5f + behind * 0.5f;
    EXPECT_TRUE(Near(At(*shot, {-3, 0, 0}), blend, 0.04f)) << Show(At(*shot, {-3, 0, 0})) << " not " << Show(blend);
}

TEST_F(GlRenderTest, TexturesFarAwayShowTheMeanOfTheirTexelsAndOneTexelShowsItsColour) {
    // A quad a few pixels wide samples a small mipmap level: a red and blue checker shows purple
    // there (black would mean a level is missing, red or blue that the levels are not means).
    const auto checker = [](int w, int h) {
        auto t = Texture2D::Create(w, h, Colors::red);
        for (int y = 0; y < h; ++y)
            for (int x = (y + 1) % 2; x < w; x += 2) t->SetPixel(x, y, Colors::blue);
        return t;
    };
    const Color purple(0.5f, 0, 0.5f, 1);
    struct Case {
        const char* name;
        std::shared_ptr<Texture2D> texture;
        Color far;
        Vec3 at;
    };
    const Case cases[] = {
        {"64x64 checker", checker(64, 64), purple, {-4, 0, 0}},
        {"12x6 checker", checker(12, 6), purple, {0, 0, 0}},
        {"one green texel", Texture2D::Create(1, 1, Colors::green), Colors::green, {4, 0, 0}},
    };
    for (const Case& c : cases) {
        auto m = Material::Create("Unlit", Colors::white);
        m->SetMainTexture(c.texture);
        Shape(PrimitiveType::Quad, c.at, m)->transform()->SetLocalScale({0.3f, 0.3f, 1});
    }
    engine.Step(1);
    auto shot = graphics->CaptureScreen();
    ASSERT_TRUE(shot);
    for (const Case& c : cases)
        EXPECT_TRUE(Near(At(*shot, c.at), c.far, 0.05f)) << c.name << ": " << Show(At(*shot, c.at));
}

TEST_F(GlRenderTest, VertexColoursTintTheMaterialColourOfTheirMeshOnly) {
    // Cyan vertices under a yellow material show green; the plain mesh beside it stays yellow.
    auto yellow = Material::Create("Unlit", Color(1, 1, 0, 1));
    auto painted = CreatePrimitiveMesh(PrimitiveType::Cube);
    painted->SetColors(std::vector<Vec4>(painted->vertices().size(), Vec4(0, 1, 1, 1)));
    GameObject* a = Shape(PrimitiveType::Cube, {-2, 0, 0}, yellow);
    a->GetComponent<MeshFilter>()->SetSharedMesh(painted);
    Shape(PrimitiveType::Cube, {2, 0, 0}, yellow);
    engine.Step(1);
    auto shot = graphics->CaptureScreen();
    EXPECT_TRUE(Near(At(*shot, {-2, 0, 0}), Colors::green)) << Show(At(*shot, {-2, 0, 0}));
    EXPECT_TRUE(Near(At(*shot, {2, 0, 0}), Color(1, 1, 0, 1))) << Show(At(*shot, {2, 0, 0}));
}

TEST_F(GlRenderTest, OnlyCastersWhoseShadowCanBeSeenAreDrawnIntoTheShadowMap) {
    // Light going down and to the left (-x). The camera sees less than 0.8r to either side at r
    // ahead, where the shadow map is centred.
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->shadowStrength = 1;
    sun->transform()->SetEulerAngles({45, -90, 0});
    ASSERT_LT(sun->transform()->forward().x, -0.6f);
    const float r = RenderSettings::shadowDistance * 0.5f;
    Shape(PrimitiveType::Cube, {0, 0, r - 10}, Material::Create("Lit"));
    engine.Step(1);
    const long long alone = graphics->stats().triangles;
    const int cubeTriangles = Mesh::Builtin(PrimitiveType::Cube)->triangleCount();

    // Out of view on the left: its shadow falls further left, out of view too. The casters are the
    // same as before, so the map is not drawn again: only the first cube's own triangles count.
    GameObject* side = Shape(PrimitiveType::Cube, {-0.9f * r, 0, r - 10}, Material::Create("Lit"));
    engine.Step(1);
    EXPECT_EQ(graphics->stats().shadowPasses, 0);
    EXPECT_EQ(graphics->stats().triangles, alone - cubeTriangles);
    // Out of view on the right: its shadow falls into view.
    side->transform()->SetPosition({0.9f * r, 0, r - 10});
    engine.Step(1);
    EXPECT_EQ(graphics->stats().triangles, alone + cubeTriangles);
    // Off the shadow map.
    side->transform()->SetPosition({0.9f * r, 0, -r - 12});
    engine.Step(1);
    EXPECT_EQ(graphics->stats().triangles, alone);
}

}  // namespace

// The shadow map is kept while nothing that casts into it changes: a still scene samples the map
// drawn before (its shadows stay), and moving a caster, changing its mesh or moving the camera
// (the map's volume follows the view) draws it again.
TEST_F(GlRenderTest, TheShadowMapIsDrawnAgainOnlyWhenACasterOrTheLightsViewChanges) {
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->shadowStrength = 1;
    sun->transform()->SetEulerAngles({90, 0, 0});
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    Shape(PrimitiveType::Plane, {0, -1, 0}, Material::Create("Lit"));
    GameObject* cube = Shape(PrimitiveType::Cube, {0, 0.5f, 0}, Material::Create("Lit"));
    camera->transform()->SetPosition({0, 6, -6});
    camera->transform()->LookAt({0, -1, 0});
    const Vec3 under(0, -1, -0.45f);
    // A mesh of its own (without coarser versions, so that it casts with itself).
    auto own = Mesh::Create("Own");
    own->SetVertices(Mesh::Builtin(PrimitiveType::Cube)->vertices());
    own->SetTriangles(Mesh::Builtin(PrimitiveType::Cube)->triangles());
    own->RecalculateNormals();

    engine.Step(1);
    EXPECT_EQ(graphics->stats().shadowPasses, 1);
    auto first = graphics->CaptureScreen();
    ASSERT_TRUE(first);
    EXPECT_LT(At(*first, under).r, 0.4f) << Show(At(*first, under));

    engine.Step(1);
    EXPECT_EQ(graphics->stats().shadowPasses, 0) << "nothing changed";
    auto still = graphics->CaptureScreen();
    EXPECT_EQ(still->data(), first->data()) << "the kept map casts the same shadows";

    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"a caster moved", [&] { cube->transform()->SetPosition({2, 0.5f, 0}); }},
        {"a caster took another mesh", [&] { cube->GetComponent<MeshFilter>()->SetSharedMesh(own); }},
        {"a caster's mesh was edited",
         [&] {
             std::vector<Vec3> v = own->vertices();
             for (Vec3& p : v) p *= 1.5f;
             own->SetVertices(std::move(v));
         }},
        {"the camera moved", [&] { camera->transform()->SetPosition({0, 6, -2}); }},
    };
    for (const Change& c : changes) {
        c.apply();
        engine.Step(1);
        EXPECT_EQ(graphics->stats().shadowPasses, 1) << c.what;
        engine.Step(1);
        EXPECT_EQ(graphics->stats().shadowPasses, 0) << c.what << ", then nothing";
    }
    // The moved caster's shadow is where it now stands, not where the kept map had it.
    cube->transform()->SetPosition({3, 0.5f, 0});
    engine.Step(2);
    auto moved = graphics->CaptureScreen();
    EXPECT_LT(At(*moved, {3, -1, -0.45f}).r, 0.4f) << Show(At(*moved, {3, -1, -0.45f}));
    EXPECT_GT(At(*moved, under).r, 0.85f) << Show(At(*moved, under));
}
