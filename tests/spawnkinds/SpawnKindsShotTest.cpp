// A picture of the flying kinds at work: both emitters of a double spawner and a single one
// dropping their streams ahead of the board, which wears the wide-angle wings. Written to
// <build>/spawn-kinds/emitters-and-wings.png for a look; needs an (offscreen) window.
#include <filesystem>

#include "KindsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "player/Addition.h"
#include "player/AdditionEfficacy.h"
#include "spawn/DoubleSpawn.h"
#include "spawn/SingleSpawn.h"
#include "spawn/SpawnLayouts.h"

using namespace kinds_test;

namespace {

struct SpawnKindsShot : KindsWorld {};

TEST_F(SpawnKindsShot, EmittersDropTheirItemsAheadOfTheBoardWearingAPowerUp) {
    WindowOptions wo;
    wo.hidden = true;
    // A machine that cannot open a window skips the test instead of failing it. The window has to
    // be open before the screen can be captured below.
    if (!engine.Service<Window>().Open(wo)) GTEST_SKIP() << "no window";
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = Color32(150, 205, 240);
    cam->transform()->SetPosition({0, 9, -9});
    // From 9 units up and 9 behind the origin, the camera looks 28 degrees down along the track.
    cam->transform()->SetEulerAngles({28, 0, 0});
    GameObject* sun = GameObject::Create("Directional Light");
    sun->AddComponent<Light>();
    sun->transform()->SetEulerAngles({50, -30, 0});

    GameObject* floor = Floor();
    // Gives the floor something to draw: a cube 14 wide, the fixture's segment width, and 200
    // long.
    GameObject* look = GameObject::Create("FloorMesh", floor->transform());
    look->AddComponent<MeshFilter>(Mesh::Builtin(PrimitiveType::Cube));
    look->AddComponent<MeshRenderer>(Material::Create("Lit", Color32(150, 160, 150)));
    look->transform()->SetLocalScale({14, 1, 200});

    // Four units between the two spawners shift their trigger volumes by the same distance, so the
    // board sets off the double one first and the single one shortly after.
    MakeKind<DoubleSpawn>(SpawnLayouts::Named("Double")->templatePath, {0, 0, 32});
    MakeKind<SingleSpawn>(SpawnLayouts::Named("Single")->templatePath, {0, 0, 36});
    // At speed 6 the board covers 13.2 units in the 2.2 s below, from z -4 to about 9, so the
    // streams are already falling when the picture is taken.
    DrivingBoard(-4, 40, 6.0f);
    Addition::ChoiceAddition(AdditionType::WideAngle)->OnTrigger();
    RunSeconds(2.2f);

    auto shot = Graphics::Current()->CaptureScreen();
    ASSERT_NE(shot, nullptr);
    const std::string dir = std::string(PUSHRUN_BINARY_DIR) + "/spawn-kinds";
    // Makes the folder if needed; one that already exists is no error.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(ImageConversion::WritePNG(dir + "/emitters-and-wings.png", *shot));
    // Ends the wings only after the capture, since they would shrink away otherwise.
    GlobalDelegate::OnLevelTrigger().Invoke();
}

}  // namespace
