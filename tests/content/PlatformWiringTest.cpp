// The platform layers as the game wires them: tween rotations through the physics, and the UI
// drawn with the 3D scene in a real window (SDL's offscreen driver), and the pointer from either
// input source reaching the UI.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/PlatformWiring.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/Mediation.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

// A fresh data folder (the ad stand-in keeps its record there), removed afterwards.
struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pushrun-wiring-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

GameObject* UiBox(const std::string& name, Transform* parent, Vec2 pos, Vec2 size,
                  Vec2 anchor = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return go;
}

bool OpenHiddenWindow(Engine& engine, int width, int height) {
    WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.hidden = true;
    return engine.Service<Window>().Open(wo);
}

// The scene's main camera, clearing to `background`.
Camera* MainCamera(Color background) {
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    auto* camera = camObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    return camera;
}

bool Near(Color a, Color b, float tol = 0.04f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

}  // namespace

TEST(PlatformWiringTest, RigidRotateTurnsTheBodyThroughThePhysicsAndSweepsBalls) {
    // The tween may name the body or its transform; either way the turn goes through the physics.
    for (const bool viaTransform : {false, true}) {
        SCOPED_TRACE(viaTransform ? "target: the transform" : "target: the rigid body");
        TempDir dir;
        Engine engine{EngineOptions{true, 1.0 / 60, dir.path}};
        WirePlatformLayers();

        GameObject* ground = GameObject::Create("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({50, 1, 50});
        GameObject* paddle = GameObject::Create("Paddle");
        paddle->transform()->SetPosition({0, 0.5f, 0});
        paddle->AddComponent<BoxCollider>()->SetSize({6, 1, 0.3f});
        auto* body = paddle->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        GameObject* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition({2, 0.5f, 1.5f});
        ball->AddComponent<Rigidbody>();
        ball->AddComponent<SphereCollider>();
        engine.Step(5);

        // A quarter turn about y in half a second: the arm reaching x = 2 meets the ball.
        Component* target = viaTransform ? static_cast<Component*>(paddle->transform()) : body;
        Tween::RigidRotate(target, {0, -90, 0}, 0.5f).SetEase(Ease::Linear);
        engine.Step(15);
        EXPECT_LT(body->angularVelocity().y, -1.0f) << "a turn through the body has the velocity of the turn";
        engine.Step(30);

        EXPECT_NEAR(paddle->transform()->eulerAngles().y, 270.0f, 0.05f);
        EXPECT_EQ(paddle->transform()->position(), Vec3(0, 0.5f, 0));
        const Vec3 p = ball->transform()->position();
        EXPECT_GT(glm::length(Vec3(p.x, 0, p.z) - Vec3(2, 0, 1.5f)), 0.5f) << "the ball was swept along";
    }
}

TEST(PlatformWiringTest, WorldCanvasesNeedAMainCamera) {
    TempDir dir;
    Engine engine{EngineOptions{true, 1.0 / 60, dir.path}};
    WirePlatformLayers();
    // A canvas at the origin, two units wide: with no camera it must not stand in for the screen.
    GameObject* world = GameObject::Create("WorldCanvas");
    world->AddComponent<Canvas>(RenderMode::WorldSpace);
    world->GetComponent<RectTransform>()->SetSizeDelta({200, 200});
    world->transform()->SetLocalScale(Vec3(0.01f));
    UiBox("Panel", world->transform(), {0, 0}, {200, 200})->AddComponent<Image>();
    const Vec2 centre(Screen::width() / 2.0f, Screen::height() / 2.0f);
    auto worldLists = [] {
        int n = 0;
        for (const UiDrawList& list : UiSystem::Get().BuildDrawLists()) n += list.depthTest ? 1 : 0;
        return n;
    };
    EXPECT_EQ(worldLists(), 0);
    EXPECT_EQ(UiSystem::Get().Raycast(centre), nullptr);

    // A camera two units behind it, looking at it: now it shows and is hit.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0, 0, -2});
    EXPECT_EQ(worldLists(), 1);
    EXPECT_NE(UiSystem::Get().Raycast(centre), nullptr);
}

// A camera at the origin looking along +z; a world canvas 10 units ahead holds a picture (a
// render-layer sprite) and the letter L; a cube stands between the camera and part of the picture;
// a screen canvas puts a white square over a second cube.
TEST(PlatformWiringTest, WorldAndScreenCanvasesDrawWithTheSceneInTheWindow) {
    TempDir dir;
    Engine engine{EngineOptions{false, 1.0 / 60, dir.path}};
    WirePlatformLayers();  // before the window opens, as the game does
    RenderSettings::Reset();
    RenderSettings::fog = false;
    ASSERT_TRUE(OpenHiddenWindow(engine, 400, 600)) << "no GL 3.3 context";
    Camera* camera = MainCamera(Colors::black);

    // The picture's texture: top row red | blue, bottom row green | yellow (rows stored bottom-up).
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1), green(0, 1, 0, 1), yellow(1, 1, 0, 1),
        grey(0.5f, 0.5f, 0.5f, 1);
    auto texture = Texture2D::Create(2, 2);
    texture->SetPixel(0, 1, red);
    texture->SetPixel(1, 1, blue);
    texture->SetPixel(0, 0, green);
    texture->SetPixel(1, 0, yellow);
    texture->filterMode = FilterMode::Point;
    auto sprite = Sprite::Create(texture, 2);

    GameObject* world = GameObject::Create("WorldCanvas");
    world->AddComponent<Canvas>(RenderMode::WorldSpace);
    world->GetComponent<RectTransform>()->SetSizeDelta({600, 300});
    world->transform()->SetPosition({0, 0, 10});
    world->transform()->SetLocalScale(Vec3(0.01f));
    // Picture over x -3..0, label over x 0..3 (world units), both y -1.5..1.5.
    UiBox("Picture", world->transform(), {-150, 0}, {300, 300})
        ->AddComponent<Image>(UiSprite::FromSprite(sprite));
    auto* label = UiBox("Label", world->transform(), {150, 0}, {300, 300})->AddComponent<Text>("L");
    label->fontSize = 220;
    label->alignment = TextAnchor::MiddleCenter;
    label->SetColor({1, 1, 1, 1});

    // In front of the picture's lower-left quarter.
    GameObject* near = CreatePrimitive(PrimitiveType::Cube, Material::Create("Unlit", grey));
    near->transform()->SetPosition(Vec3(-2.25f, -0.75f, 10) * 0.5f);
    near->transform()->SetLocalScale(Vec3(0.5f));
    // Below the canvas, with the screen square over its centre.
    GameObject* under = CreatePrimitive(PrimitiveType::Cube, Material::Create("Unlit", green));
    under->transform()->SetPosition({0, -3, 8});
    under->transform()->SetLocalScale(Vec3(2));

    engine.RunFrame();  // sizes the screen
    const Vec3 underOnScreen = camera->WorldToScreenPoint(under->transform()->position());
    GameObject* hud = GameObject::Create("Hud");
    auto* hudCanvas = hud->AddComponent<Canvas>();
    const float s = hudCanvas->scaleFactor();
    UiBox("Square", hud->transform(), Vec2(underOnScreen) / s, Vec2(40) / s, {0, 0})->AddComponent<Image>();
    engine.RunFrame();

    Graphics* graphics = Graphics::Current();
    ASSERT_NE(graphics, nullptr);
    const auto shot = graphics->CaptureScreen();
    ASSERT_NE(shot, nullptr);
    ImageConversion::WritePNG(std::string(PUSHRUN_BINARY_DIR) + "/wiring_canvases.png", *shot);
    auto at = [&](Vec3 worldPoint) {
        const Vec3 p = camera->WorldToScreenPoint(worldPoint);
        return shot->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    auto show = [](Color c) { return testing::PrintToString(std::vector<float>{c.r, c.g, c.b}); };

    // The picture, upright and not mirrored, with the cube hiding its lower-left quarter.
    EXPECT_TRUE(Near(at({-2.25f, 0.75f, 10}), red)) << show(at({-2.25f, 0.75f, 10}));
    EXPECT_TRUE(Near(at({-0.75f, 0.75f, 10}), blue)) << show(at({-0.75f, 0.75f, 10}));
    EXPECT_TRUE(Near(at({-0.75f, -0.75f, 10}), yellow)) << show(at({-0.75f, -0.75f, 10}));
    EXPECT_TRUE(Near(at({-2.25f, -0.75f, 10}), grey))
        << "the nearer cube covers the canvas: " << show(at({-2.25f, -0.75f, 10}));

    // The letter L reads as L: ink down its left side and along its bottom, none at its top right.
    const Vec3 lo = camera->WorldToScreenPoint({0, -1.5f, 10}),
               hi = camera->WorldToScreenPoint({3, 1.5f, 10});
    int x0 = shot->width(), y0 = shot->height(), x1 = -1, y1 = -1;
    auto ink = [&](int x, int y) {
        const Color c = shot->GetPixel(x, y);
        return c.r > 0.75f && c.g > 0.75f && c.b > 0.75f;
    };
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
        for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x)
            if (ink(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_GT(x1 - x0, 10) << "no letter drawn on the world canvas";
    ASSERT_GT(y1 - y0, 20);
    auto count = [&](float fx0, float fy0, float fx1, float fy1) {  // fractions of the ink's box, y up
        int n = 0;
        for (int y = y0 + static_cast<int>(fy0 * (y1 - y0)); y <= y0 + static_cast<int>(fy1 * (y1 - y0)); ++y)
            for (int x = x0 + static_cast<int>(fx0 * (x1 - x0)); x <= x0 + static_cast<int>(fx1 * (x1 - x0));
                 ++x)
                n += ink(x, y) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(0.0f, 0.6f, 0.3f, 1.0f), 0) << "the upright stroke is on the left";
    EXPECT_GT(count(0.6f, 0.0f, 1.0f, 0.15f), 0) << "the foot points right";
    EXPECT_EQ(count(0.5f, 0.4f, 1.0f, 1.0f), 0)
        << "nothing at the top right: the letter is mirrored or upside down";

    // The screen canvas draws over the scene (the 40-pixel square is centred on the cube).
    const int ux = static_cast<int>(underOnScreen.x), uy = static_cast<int>(underOnScreen.y);
    EXPECT_TRUE(Near(shot->GetPixel(ux + 15, uy - 15), {1, 1, 1, 1}))
        << show(shot->GetPixel(ux + 15, uy - 15));
    EXPECT_TRUE(Near(shot->GetPixel(ux + 40, uy), green))
        << "the cube around the square: " << show(shot->GetPixel(ux + 40, uy));
}

// The pointer fed in the input phase (by the window from SDL's events, or by a scripted source
// that overrides it) is what the UI's event system sees in the same frame.
TEST(PlatformWiringTest, ThePointerReachesTheUiInTheFrameItArrives) {
    for (const bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "scripted input" : "window events");
        Input::Reset();
        TempDir dir;
        Engine engine{EngineOptions{false, 1.0 / 60, dir.path}};
        WirePlatformLayers();
        ASSERT_TRUE(OpenHiddenWindow(engine, 400, 600)) << "no GL 3.3 context";
        ScriptedInput* in = scripted ? &engine.Service<ScriptedInput>() : nullptr;

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* play = UiBox("Play", canvas->transform(), {0, 0}, {400, 400});
        play->AddComponent<Image>();
        int clicks = 0;
        play->AddComponent<Button>()->onClick += {play, [&clicks] { ++clicks; }};
        engine.RunFrame();

        // The screen centre: window (200, 300) from the top-left is pixel (200, 299) from the bottom.
        auto button = [](Uint32 type) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = 200;
            e.button.y = 300;
            SDL_PushEvent(&e);
        };
        if (scripted) {
            in->Queue({true, {200, 299}, {}});
            button(SDL_MOUSEBUTTONDOWN);  // ignored while the scripted source drives the pointer
        } else {
            button(SDL_MOUSEBUTTONDOWN);
        }
        engine.RunFrame();
        EXPECT_TRUE(Input::GetMouseButtonDown());
        EXPECT_EQ(Input::mousePosition(), Vec2(200, 299));
        EXPECT_TRUE(UiSystem::Get().eventSystem().IsPressing(play)) << "the press reached the UI this frame";

        if (scripted) {
            in->Queue({false, {200, 299}, {}});
        } else {
            button(SDL_MOUSEBUTTONUP);
        }
        engine.RunFrame();
        EXPECT_TRUE(Input::GetMouseButtonUp());
        EXPECT_EQ(clicks, 1) << "the click came in the frame of the release";
        engine.RunFrame();
        EXPECT_EQ(clicks, 1);
    }
    Input::Reset();
}

TEST(PlatformWiringTest, AnAdCoversTheGameWithItsPanelAndCloseButton) {
    TempDir dir;
    std::ofstream(dir.path + "/" + sdk::MediationAgent::kSettingsFile) << R"({"loadDelay": 0})";
    Engine engine{EngineOptions{false, 1.0 / 60, dir.path}};
    WirePlatformLayers();
    RenderSettings::Reset();
    ASSERT_TRUE(OpenHiddenWindow(engine, 360, 640)) << "no GL 3.3 context";
    MainCamera(Color(0, 1, 0, 1));

    sdk::MediationAgent& agent = sdk::MediationAgent::Instance();
    Instantiate(Resources::Load(sdk::MediationAgent::kEventReceiverPath))->SetPersistent();
    agent.Init("key", {sdk::AdUnits::kInterstitial});
    agent.LoadInterstitial();
    engine.Step(2);
    ASSERT_TRUE(agent.IsInterstitialReady());
    agent.ShowInterstitial("Restart");
    engine.Step(2);

    const auto shot = Graphics::Current()->CaptureScreen();
    ASSERT_NE(shot, nullptr);
    ImageConversion::WritePNG(std::string(PUSHRUN_BINARY_DIR) + "/wiring_ad.png", *shot);
    const sdk::AdOverlay& overlay = *agent.screen().overlay;
    const sdk::AdRect close = overlay.closeButton;
    // The game's green is gone under the panel; the close button stands out in light grey.
    EXPECT_TRUE(Near(shot->GetPixel(20, 320), Color(0.08f, 0.09f, 0.16f, 1), 0.06f));
    EXPECT_TRUE(Near(shot->GetPixel(static_cast<int>(close.x + 3), static_cast<int>(close.y + 3)),
                     Color(0.9f, 0.9f, 0.92f, 1), 0.06f));
}
