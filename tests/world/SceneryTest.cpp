// The camera (follow point, locked axes, tilt volumes), the scenery motion (spin, light shafts),
// the Bezier curve, the environment set and the game's environment templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "WorldFixture.h"
#include "base/OptimizeUpdate.h"
#include "catalogue/GlobalParams.h"
#include "content/ContentRegistry.h"
#include "content/scenery/EnvironmentSpan.h"
#include "content/scenery/SceneryContent.h"
#include "content/scenery/SceneryMeshes.h"
#include "content/track/TrackContent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "world/BezierCurve.h"
#include "world/CameraController.h"
#include "world/CameraMove.h"
#include "world/EnvironmentEnsemble.h"
#include "world/GodRays.h"
#include "world/Rotator.h"

using platform::GameObject;
using platform::Vec3;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class SceneryTest : public WorldFixture {
protected:
    // A board and a camera following it from (30, 0, 0) at distance 10.
    CameraController* MakeCamera(GameObject* board, bool lockX) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<platform::Camera>();
        auto* c = cam->AddComponent<CameraController>();
        c->eulerAngle = {30, 0, 0};
        c->distance = 10;
        c->offset = {0, 1, 2};
        c->followObj = board;
        c->lockX = lockX;
        return c;
    }
    GameObject* MakeBoard() {
        GameObject* board = GameObject::Create("Player");
        board->SetTag("Player");
        return board;
    }
};

TEST_F(SceneryTest, FollowPointLiesOnTheSphereOfTheTwoAngles) {
    GameObject* board = MakeBoard();
    CameraController* c = MakeCamera(board, false);
    // Straight behind and raised: 5 up, 8.66 back.
    ExpectNear(c->FollowPoint(), {0, 5, -8.6603f});
    c->eulerAngle = {0, 90, 0};
    ExpectNear(c->FollowPoint(), {10, 0, 0});
    c->eulerAngle = {90, 0, 0};
    ExpectNear(c->FollowPoint(), {0, 10, 0});
}

TEST_F(SceneryTest, CameraFollowsAfterTheFrameAndKeepsItsStartOnLockedAxes) {
    GameObject* board = MakeBoard();
    board->transform()->SetPosition({1, 0, 0});
    CameraController* c = MakeCamera(board, true);
    engine->Step(1);
    ExpectNear(c->StaticPoint(), {1, 1, 2});
    ExpectNear(c->transform()->position(), Vec3(1, 1, 2) + c->FollowPoint());

    // Sideways motion is not followed on the locked x; forward and up are.
    board->transform()->SetPosition({4, 0.5f, 20});
    engine->Step(1);
    ExpectNear(c->transform()->position(), Vec3(1, 1.5f, 22) + c->FollowPoint());
    // It looks at the focus point.
    ExpectNear(c->transform()->forward(), glm::normalize(-c->FollowPoint()));

    // Without the lock the camera goes sideways with the board.
    c->lockX = false;
    engine->Step(1);
    EXPECT_NEAR(c->transform()->position().x, 4.0f, 1e-4f);

    // Work done in Update (after which the follow runs) is seen in the same frame.
    c->followObj = nullptr;
    ExpectNear(c->DynamicPoint(), {0, 1, 2});
}

TEST_F(SceneryTest, TiltAngleOverItsTime) {
    struct Case {
        float from, to, elapsed, duration, expected;
    };
    const Case cases[] = {
        {30, 45, 0.0f, 0.5f, 30},    {30, 45, 0.25f, 0.5f, 37.5f},
        {30, 45, 0.5f, 0.5f, 45},    {30, 45, 0.8f, 0.5f, 45},  // capped at the target
        {50, 40, 0.1f, 0.4f, 47.5f}, {30, 45, 0.0f, 0.0f, 45},  // no duration: at once
    };
    for (const Case& k : cases)
        EXPECT_FLOAT_EQ(CameraMove::TiltAngle(k.from, k.to, k.elapsed, k.duration), k.expected)
            << k.from << "->" << k.to << " at " << k.elapsed;
}

TEST_F(SceneryTest, TiltVolumeFiresOnceBlocksNothingAndTiltsOverTime) {
    GameObject* catalogue = GameObject::Create("GlobalParams");
    auto* params = catalogue->AddComponent<GlobalParams>();
    GameObject* board = MakeBoard();
    CameraController* c = MakeCamera(board, false);
    c->eulerAngle = {30, 20, 5};
    params->cameraController = c;

    GameObject* volume = GameObject::Create("CameraMove");
    auto* box = volume->AddComponent<platform::BoxCollider>();
    box->SetIsTrigger(true);
    auto* move = volume->AddComponent<CameraMove>();
    move->targetAngle = 45;
    move->operationTime = 0.5f;

    GameObject* item = GameObject::Create("Item");
    auto* itemCollider = item->AddComponent<platform::SphereCollider>();
    move->OnTriggerEnter(itemCollider);  // not the board: nothing happens
    EXPECT_TRUE(box->enabled());

    auto* boardCollider = board->AddComponent<platform::BoxCollider>();
    move->OnTriggerEnter(boardCollider);
    // Off, not turned solid: nothing bounces off where the volume was.
    EXPECT_FALSE(box->enabled());
    EXPECT_TRUE(box->isTrigger());

    engine->SetFrameTime(0.05);
    engine->Step(5);  // 0.25 s
    EXPECT_NEAR(c->eulerAngle.x, 37.5f, 0.8f);
    EXPECT_FLOAT_EQ(c->eulerAngle.y, 0.0f);
    EXPECT_FLOAT_EQ(c->eulerAngle.z, 0.0f);
    engine->Step(10);
    EXPECT_FLOAT_EQ(c->eulerAngle.x, 45.0f);
}

TEST_F(SceneryTest, RotatorTurnsSixtyDegreesPerSecondAtTenRpm) {
    GameObject* go = GameObject::Create("Spinner");
    auto* r = go->AddComponent<Rotator>();
    r->axis = {0, 1, 0};
    EXPECT_FLOAT_EQ(r->DegreesIn(1.0f), 60.0f);
    engine->SetFrameTime(0.05);
    engine->Step(11);  // the first frame has no time yet
    const float turned = glm::degrees(glm::angle(go->transform()->localRotation()));
    EXPECT_NEAR(turned, 30.0f, 3.1f);
    // About its own axis: an object turned on its side spins about its local x when asked to.
    ExpectNear(glm::axis(go->transform()->localRotation()), {0, 1, 0});
}

TEST_F(SceneryTest, GodRaysFadeWithDistanceFaceAwayAndScroll) {
    GameObject* go = GameObject::Create("Shaft");
    go->AddComponent<platform::MeshFilter>(platform::Mesh::Builtin(platform::PrimitiveType::Quad));
    auto shared = platform::Material::Create("LightShaft");
    auto* renderer = go->AddComponent<platform::MeshRenderer>(shared);
    auto* rays = go->AddComponent<GodRays>();
    engine->Step(1);
    // Its own material instance, so each shaft fades on its own.
    ASSERT_TRUE(rays->Material());
    EXPECT_NE(rays->Material(), shared);
    EXPECT_EQ(renderer->material(), rays->Material());

    struct Case {
        float distance, fade;
    };
    for (const Case k : {Case{0, 1}, Case{5, 1}, Case{7.5f, 0.5f}, Case{10, 0}, Case{30, 0}})
        EXPECT_FLOAT_EQ(rays->FadeAt(k.distance), k.fade) << k.distance;

    // A camera 7.5 units off to the side and 4 above: the height along the shaft's up axis does
    // not count; the shaft turns its forward away from the camera.
    go->transform()->SetPosition({0, 2, 0});
    rays->Face({7.5f, 6, 0}, 0.0f);
    EXPECT_FLOAT_EQ(rays->Material()->GetFloat("_Fade"), 0.5f);
    ExpectNear(go->transform()->forward(), {-1, 0, 0});
    ExpectNear(go->transform()->up(), {0, 1, 0});

    // Scroll: time x 0.01 x animSpeed, wrapped into [0, 1).
    EXPECT_NEAR(rays->ScrollAfter(0.5f, 2.0f), 0.56f, 1e-5f);
    EXPECT_NEAR(rays->ScrollAfter(0.99f, 1.0f), 0.02f, 1e-5f);
    const float before = rays->YOffset();
    rays->Face({7.5f, 6, 0}, 1.0f);
    EXPECT_NEAR(rays->YOffset(), before + 0.03f, 1e-5f);
    EXPECT_FLOAT_EQ(rays->Material()->GetFloat("_YOffset"), rays->YOffset());
}

TEST_F(SceneryTest, BezierCurves) {
    const BezierCurve line({{0, 0, 0}, {2, 4, 0}});
    ExpectNear(line.Point(0.25f), {0.5f, 1, 0});
    ExpectNear(line[0.5f], {1, 2, 0});
    const BezierCurve arc({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}});
    ExpectNear(arc.Point(0.5f), {1, 1, 0});
    EXPECT_EQ(arc.Factor(), (std::vector<std::int32_t>{1, 2, 1}));
    // t is clamped to the curve's ends.
    ExpectNear(arc.Point(-1), {0, 0, 0});
    ExpectNear(arc.Point(3), {2, 0, 0});
    const BezierCurve cubic({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    EXPECT_EQ(cubic.Factor(), (std::vector<std::int32_t>{1, 3, 3, 1}));
    ExpectNear(cubic.Point(0.5f), {0.5f, 0.75f, 0});
}

TEST_F(SceneryTest, EnvironmentComesFromTheSetOfTheMapKindAtTheMapsPlace) {
    GameObject* normal = platform::Resources::CreateTemplate("Test/Normal", "NormalEnv");
    GameObject* reward = platform::Resources::CreateTemplate("Test/Reward", "RewardEnv");
    GameObject* holder = GameObject::Create("EnvironmentEnsemble");
    auto* ensemble = holder->AddComponent<EnvironmentEnsemble>();
    ASSERT_EQ(EnvironmentEnsemble::Instance(), ensemble);
    ensemble->SetPrefabs({normal}, {reward});

    GameObject* map = GameObject::Create("Map");
    GameObject* next = GameObject::Create("Map", map->transform());
    next->transform()->SetLocalPosition({0, 0, 224});
    for (int i = 0; i < 5; ++i) {  // a one-template set always yields that template
        GameObject* env = ensemble->CreateEnvironment(map->transform(), true);
        ASSERT_TRUE(env);
        EXPECT_EQ(env->name(), "NormalEnv");
        EXPECT_EQ(env->transform()->parent(), nullptr);
    }
    // A reward map after a normal one still takes its scenery from the reward set, placed at the
    // map's world position and not under it.
    GameObject* env = ensemble->CreateEnvironment(next->transform(), false);
    ASSERT_TRUE(env);
    EXPECT_EQ(env->name(), "RewardEnv");
    EXPECT_EQ(env->transform()->parent(), nullptr);
    ExpectNear(env->transform()->position(), {0, 0, 224});

    ensemble->SetPrefabs({}, {reward});
    EXPECT_EQ(ensemble->CreateEnvironment(map->transform(), true), nullptr);
}

class SceneryContentTest : public SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        RegisterContent(*engine);
        AddSceneryToScene();
    }
};

TEST_F(SceneryContentTest, TheGameHasThreeNormalAndTwoRewardEnvironments) {
    EnvironmentEnsemble* ensemble = EnvironmentEnsemble::Instance();
    ASSERT_TRUE(ensemble);
    EXPECT_EQ(ensemble->NormalPrefabs().size(), 3u);
    EXPECT_EQ(ensemble->RewardPrefabs().size(), 2u);
    const float normalLength = 3 * TrackContent::kSegmentLength + TrackContent::kTunnelLength;
    const float rewardLength = TrackContent::kSegmentLength + TrackContent::kTunnelLength;
    for (bool normal : {true, false}) {
        for (const auto& t : normal ? ensemble->NormalPrefabs() : ensemble->RewardPrefabs()) {
            ASSERT_TRUE(t.get());
            auto* span = t->GetComponent<EnvironmentSpan>();
            ASSERT_TRUE(span) << t->name();
            EXPECT_FLOAT_EQ(span->length, normal ? normalLength : rewardLength) << t->name();
            // Static scenery in few renderers and draws: the still parts are merged by material and
            // stretch; only the moving decoration (spinning, light shafts) keeps its own parts.
            int shafts = 0, still = 0;
            std::set<const void*> materials;
            for (auto* r : t->GetComponentsInChildren<platform::MeshRenderer>(true)) {
                if (r->GetComponent<GodRays>()) {
                    ++shafts;
                    continue;
                }
                materials.insert(r->sharedMaterial().get());
                bool moving = false;
                for (auto* at = r->transform(); at; at = at->parent())
                    if (at->gameObject()->GetComponent<Rotator>()) moving = true;
                if (moving) continue;
                ++still;
                if (r->gameObject()->name() == "Ground") continue;
                // Nothing of the scenery stands on the track or at its edge.
                const platform::Mat4 m = r->transform()->localToWorldMatrix();
                float nearest = 1e9f;
                for (const Vec3& v : r->mesh()->vertices())
                    nearest = std::min(nearest, std::abs((m * platform::Vec4(v, 1)).x));
                EXPECT_GE(nearest, SceneryContent::kClearHalfWidth - 3.0f) << t->name();
            }
            EXPECT_LE(still, 200) << t->name();
            EXPECT_LE(materials.size(), 40u) << t->name();
            EXPECT_GE(shafts, 3) << t->name();
            EXPECT_GE(t->GetComponentsInChildren<Rotator>(true).size(), 2u) << t->name();
        }
    }
}

TEST_F(SceneryContentTest, NeighbouringEnvironmentsHideTheirOverlapAndShowItAgainOnSwap) {
    EnvironmentEnsemble* ensemble = EnvironmentEnsemble::Instance();
    GameObject* map = GameObject::Create("Map");
    GameObject* current = ensemble->CreateEnvironment(map->transform(), true);
    ASSERT_TRUE(current);
    auto* a = current->GetComponent<EnvironmentSpan>();
    engine->Step(1);
    EXPECT_TRUE(a->ahead->activeSelf());
    EXPECT_TRUE(a->behind->activeSelf());

    // The next map is built directly ahead.
    GameObject* nextMap = GameObject::Create("Map");
    nextMap->transform()->SetPosition({0, 0, a->length});
    GameObject* next = ensemble->CreateEnvironment(nextMap->transform(), false);
    ASSERT_TRUE(next);
    auto* b = next->GetComponent<EnvironmentSpan>();
    engine->Step(1);
    EXPECT_FALSE(a->ahead->activeSelf());
    EXPECT_TRUE(a->behind->activeSelf());
    EXPECT_FALSE(b->behind->activeSelf());
    EXPECT_TRUE(b->ahead->activeSelf());

    // The swap: the current scenery goes, the next moves to the origin and shows all of itself.
    platform::Destroy(current);
    next->transform()->SetPosition({0, 0, 0});
    engine->Step(2);
    EXPECT_TRUE(b->behind->activeSelf());
    EXPECT_TRUE(b->ahead->activeSelf());
}

TEST_F(SceneryContentTest, TheGameCameraFollowsTheBoardAndIsTheCataloguesController) {
    GameObject* catalogue = GameObject::Create("GlobalParams");
    auto* params = catalogue->AddComponent<GlobalParams>();
    GameObject* board = MakeBoard();
    GameObject* cam = AddCameraToScene();
    auto* c = cam->GetComponent<CameraController>();
    ASSERT_TRUE(c);
    EXPECT_EQ(params->cameraController.get(), c);
    EXPECT_EQ(c->followObj.get(), board);
    EXPECT_EQ(platform::Camera::main(), cam->GetComponent<platform::Camera>());
    engine->Step(1);
    // Behind and above the board, looking ahead of it.
    EXPECT_LT(cam->transform()->position().z, board->transform()->position().z);
    EXPECT_GT(cam->transform()->position().y, 5.0f);
    EXPECT_GT(cam->transform()->forward().z, 0.0f);
}

}  // namespace

namespace {

// Every triangle of a convex shape faces away from its centre, as the renderer's culling expects.
TEST(SceneryMeshTest, ConvexShapesWindOutward) {
    struct Case {
        const char* name;
        const std::shared_ptr<platform::Mesh>& mesh;
        Vec3 centre;
    };
    const Case cases[] = {{"cylinder", SceneryMeshes::Cylinder(), {0, 0, 0}},
                          {"cone", SceneryMeshes::Cone(), {0, 0.3f, 0}},
                          {"gem", SceneryMeshes::Gem(), {0, 0, 0}},
                          {"flat", SceneryMeshes::Flat(), {0, -1, 0}}};
    for (const Case& k : cases) {
        const auto& v = k.mesh->vertices();
        const auto& t = k.mesh->triangles();
        ASSERT_GT(t.size(), 0u) << k.name;
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - k.centre), 0.0f)
                << k.name << " triangle " << i / 3;
        }
    }
}

}  // namespace
