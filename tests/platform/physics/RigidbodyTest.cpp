/*
 * Builds small scenes of boxes and balls, runs them for a counted number of frames and checks
 * where the Bullet bodies end up, how fast they move and what was logged. The fixture fixes the
 * frame time at 0.02 s, so the expected positions and speeds can be worked out from the step
 * counts: 50 steps are one second. Scene changes come first, then engine.Step lets the simulation
 * act on them, and the checks read the results from transforms, bodies, event logs or world
 * counts. Only a few checks, such as the body counts after SetActive, look at effects that must
 * show without a step.
 */
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsTestSupport.h"
#include "platform/engine/Log.h"

using namespace platform;
using namespace physics_test;

namespace {

struct RigidbodyTest : ::testing::Test {
    Engine engine;
    void SetUp() override { engine.SetFrameTime(0.02); }  // one fixed step per frame
};

TEST_F(RigidbodyTest, KinematicBoardPushesARowOfSleepingBalls) {
    MakeGround();
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 5; ++i)
        balls.push_back(
            MakeBall("Ball" + std::to_string(i), Vec3(-3.0f + 1.5f * i, 0.5f, 3))->GetComponent<Rigidbody>());
    // The balls must be asleep before the board arrives, otherwise the test would not show that a
    // moving kinematic body wakes what it touches.
    engine.Step(200);  // four seconds at rest: they fall asleep
    for (Rigidbody* b : balls) EXPECT_TRUE(b->IsSleeping()) << b->gameObject()->name();

    // Ten units wide, the board spans x from -5 to 5 and so covers the whole row from -3 to 3. Its
    // front face starts at z = 0.25, clear of the balls at z = 3.
    GameObject* board = MakeBox("Board", Vec3(0, 0.5f, 0), Vec3(10, 1, 0.5f));
    auto* rb = board->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    board->AddComponent<Mover>()->velocity = Vec3(0, 0, 5);
    engine.Step(100);  // two seconds: ten units forward

    EXPECT_NEAR(board->transform()->position().z, 10.0f, 1e-3f);
    EXPECT_NEAR(board->transform()->position().x, 0.0f, 1e-5f);
    for (Rigidbody* b : balls) {
        const Vec3 p = b->position();
        // The board is 0.5 thick, so with its centre at z = 10 the front face is at 10.25. A ball
        // whose centre is behind that was passed through or left behind.
        EXPECT_GT(p.z, 10.0f + 0.25f) << b->gameObject()->name() << " is not ahead of the board";
        EXPECT_FALSE(b->IsSleeping());
    }
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheirNamesSay) {
    // After one step of 0.02 s without gravity, the velocity change along y for a push of 5.
    struct Case {
        const char* name;
        ForceMode mode;
        float mass;
        // VelocityChange and Acceleration ignore the mass, while Impulse and Force divide by it;
        // Acceleration and Force also scale with the step. For a push of 5 on mass 2, an impulse
        // gives 5 / 2 = 2.5 and a force gives 2.5 * 0.02 = 0.05.
        float expected;
    };
    const float dt = 0.02f;
    const Case cases[] = {
        {"velocity change, light", ForceMode::VelocityChange, 0.1f, 5.0f},
        {"velocity change, heavy", ForceMode::VelocityChange, 50.0f, 5.0f},
        {"impulse", ForceMode::Impulse, 2.0f, 2.5f},
        {"acceleration, heavy", ForceMode::Acceleration, 50.0f, 5.0f * dt},
        {"force", ForceMode::Force, 2.0f, 2.5f * dt},
    };
    for (const Case& c : cases) {
        GameObject* ball = MakeBall(c.name, Vec3(0, 10, 0));
        auto* rb = ball->GetComponent<Rigidbody>();
        rb->SetMass(c.mass);
        // With gravity on, one step would add about -0.2 to the y velocity, far more than the
        // tolerance of 1e-4.
        rb->SetUseGravity(false);
        rb->AddForce(Vec3(0, 5, 0), c.mode);
        engine.Step(1);
        EXPECT_NEAR(rb->velocity().y, c.expected, 1e-4f) << c.name;
        EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-6f) << c.name;
        // Removed at once because the next case puts its ball at the same spot, and two
        // overlapping balls would push each other apart.
        DestroyImmediate(ball);
    }
}

TEST_F(RigidbodyTest, KinematicRotationSweepsBallsAside) {
    MakeGround();
    GameObject* paddle = MakeBox("Paddle", Vec3(0, 0.5f, 0), Vec3(6, 1, 0.3f));
    auto* rb = paddle->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    // The ball is 2.5 units from the pivot, sqrt(2² + 1.5²), so it lies within the paddle's half
    // length of 3.
    GameObject* ball = MakeBall("Ball", Vec3(2, 0.5f, 1.5f));
    engine.Step(5);
    // A quarter turn about y over half a second; the arm reaching x = 2 meets the ball.
    for (int i = 1; i <= 25; ++i) {
        // Each frame moves the target on by 3.6 degrees, so the arm passes through the ball's
        // direction, about 37 degrees round from the x axis, instead of being sent to the end pose
        // in one go.
        rb->MoveRotation(QuatFromEuler(Vec3(0, -90.0f * i / 25.0f, 0)));
        engine.Step(1);
    }
    // The final angle of -90 degrees reads back as 270.
    EXPECT_NEAR(paddle->transform()->eulerAngles().y, 270.0f, 0.01f);
    // Compared exactly: neither gravity nor contact with the ball may shift a kinematic body.
    EXPECT_EQ(paddle->transform()->position(), Vec3(0, 0.5f, 0));
    const Vec3 p = ball->transform()->position();
    EXPECT_GT(glm::length(Vec3(p.x, 0, p.z) - Vec3(2, 0, 1.5f)), 0.5f) << "the ball was swept along";
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes) {
    GameObject* ball = MakeBall("Ball", Vec3(0, 5, 0));
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                       RigidbodyConstraints::FreezeRotation);
    // Unfrozen, a speed of 3 along x and z would carry the ball 0.6 units along each in the ten
    // steps, so the exact zeros below depend on the constraints.
    rb->AddForce(Vec3(3, 0, 3), ForceMode::VelocityChange);
    rb->AddTorque(Vec3(1, 1, 1), ForceMode::VelocityChange);
    engine.Step(10);
    const Vec3 p = ball->transform()->position();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_LT(p.y, 5.0f) << "gravity still acts along the free axis";
    EXPECT_EQ(rb->angularVelocity(), Vec3(0.0f));
}

TEST_F(RigidbodyTest, GravitySwitchFloatsAndDropsEvenAfterSleeping) {
    GameObject* ball = MakeBall("Ball", Vec3(0, 5, 0));
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    engine.Step(150);
    EXPECT_EQ(ball->transform()->position(), Vec3(0, 5, 0));
    EXPECT_TRUE(rb->IsSleeping());

    // The body is asleep here, and Bullet does not move a sleeping body, so the switch has to wake
    // it as well as restore gravity.
    rb->SetUseGravity(true);
    engine.Step(25);  // half a second: about 1.2 units down
    EXPECT_LT(ball->transform()->position().y, 5.0f - 1.0f);
    // Half a second at 9.81 gives a speed of about 4.9 downwards, which leaves some room below the
    // limit of 4.
    EXPECT_LT(rb->velocity().y, -4.0f);

    // The world's gravity reaches bodies too, sleeping or not.
    Physics::SetGravity(Vec3(0, 0, 0));
    // Clears the speed gained in the fall; without gravity the ball would otherwise keep drifting
    // and y would not hold still.
    rb->SetVelocity(Vec3(0, 0, 0));
    const float y = ball->transform()->position().y;
    engine.Step(10);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, y);
    // Positive y makes things fall upwards: 0.2 s gives a rise of about 0.2 units, twice what the
    // check asks for.
    Physics::SetGravity(Vec3(0, 9.81f, 0));
    engine.Step(10);
    EXPECT_GT(ball->transform()->position().y, y + 0.1f);
}

TEST_F(RigidbodyTest, ChildCollidersJoinTheBodyAndPushWithIt) {
    MakeGround();
    GameObject* target1 = MakeBall("First", Vec3(0, 0.5f, 3));
    GameObject* target2 = MakeBall("Second", Vec3(4, 0.5f, 3));

    // A kinematic board with no collider of its own passes through.
    GameObject* board = GameObject::Create("Board");
    board->transform()->SetPosition(Vec3(0, 0.5f, 0));
    auto* rb = board->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    auto* mover = board->AddComponent<Mover>();
    auto* boardLog = board->AddComponent<EventLog>();
    mover->velocity = Vec3(0, 0, 5);
    // One second carries the board from z = 0 to z = 5, right through the first ball's place at z
    // = 3.
    engine.Step(50);
    EXPECT_NEAR(target1->transform()->position().z, 3.0f, 1e-3f);

    // A part attached in front of it, off to the side, shoves the second ball.
    board->transform()->SetPosition(Vec3(0, 0.5f, 0));
    GameObject* part = GameObject::Create("Part", board->transform());
    part->transform()->SetLocalPosition(Vec3(4, 0, 1));
    // The part has a collider but no Rigidbody, so its shape has to join the body of its parent.
    // Its front face is at z = 1.25 and reaches the second ball, whose near side is at 2.5, after
    // about a quarter of a second.
    part->AddComponent<BoxCollider>()->SetSize(Vec3(2, 1, 0.5f));
    auto* ballLog = target2->AddComponent<EventLog>();
    engine.Step(50);
    EXPECT_GT(target2->transform()->position().z, board->transform()->position().z + 1.0f);
    ASSERT_GE(ballLog->Count("hit Part"), 1);
    // The hit names the part, but the body reported with it is the board's.
    EXPECT_EQ(ballLog->hits.front().rigidbody, rb);
    EXPECT_GE(boardLog->Count("hit Second"), 1) << "the body's object hears its parts' contacts";

    // Removing the part leaves the body without a shape again.
    Destroy(part);
    // Destroy is given a frame to take effect before the scene is laid out again.
    engine.Step(1);
    auto* ball = target2->GetComponent<Rigidbody>();
    ball->SetPosition(Vec3(4, 0.5f, 20));
    // Speed left over from the shove would carry the ball away from z = 20 and hide whether the
    // board touched it.
    ball->SetVelocity(Vec3(0));
    ball->SetAngularVelocity(Vec3(0));
    // From z = 17 the board travels five units to 22, crossing the ball's place at 20.
    board->transform()->SetPosition(Vec3(4, 0.5f, 17));
    engine.Step(50);
    EXPECT_GT(board->transform()->position().z, 21.0f);
    EXPECT_NEAR(target2->transform()->position().z, 20.0f, 0.01f);
}

TEST_F(RigidbodyTest, ScaleOfObjectAndParentsReachesTheShapes) {
    // Each shape rests on the ground with its centre at the expected height.
    struct Case {
        const char* name;
        std::function<void(GameObject*)> addCollider;
        Vec3 localScale;
        float parentScale;
        float restHeight;
    };
    auto sphere = [](GameObject* g) { g->AddComponent<SphereCollider>(); };
    auto box = [](GameObject* g) { g->AddComponent<BoxCollider>(); };
    auto capsule = [](GameObject* g) { g->AddComponent<CapsuleCollider>(); };    // upright, 2 tall
    auto cylinder = [](GameObject* g) { g->AddComponent<CylinderCollider>(); };  // upright, 2 tall
    auto cube = [](GameObject* g) {
        std::vector<Vec3> v;
        // The three low bits of i choose the signs of x, y and z, which yields the eight corners
        // of a unit cube; i = 5 (binary 101) gives (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            v.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        g->AddComponent<MeshCollider>()->SetVertices(v);
    };
    const Case cases[] = {
        {"sphere", sphere, Vec3(1), 1, 0.5f},
        {"sphere at double scale", sphere, Vec3(2), 1, 1.0f},
        {"sphere under a parent at double scale", sphere, Vec3(1), 2, 1.0f},
        {"box, tall", box, Vec3(1, 3, 1), 1, 1.5f},
        {"capsule", capsule, Vec3(1), 1, 1.0f},
        {"cylinder", cylinder, Vec3(1), 1, 1.0f},
        {"convex mesh", cube, Vec3(1), 1, 0.5f},
        {"convex mesh at five times", cube, Vec3(5), 1, 2.5f},
    };
    MakeGround();
    float x = -60;
    for (const Case& c : cases) {
        GameObject* parent = GameObject::Create(std::string(c.name) + " parent");
        parent->transform()->SetLocalScale(Vec3(c.parentScale));
        GameObject* item = GameObject::Create(c.name, parent->transform());
        // The position is in world space, so the parent's scale does not alter it. Starting 0.3
        // above the expected height makes the item fall and find its own rest height, rather than
        // pass by staying where it was put.
        item->transform()->SetPosition(Vec3(x, c.restHeight + 0.3f, 0));
        item->transform()->SetLocalScale(c.localScale);
        // The body is added before its collider, so it must also take up a shape that arrives
        // later.
        item->AddComponent<Rigidbody>();
        c.addCollider(item);
        // Fifteen units between items keep even the five-unit cube clear of its neighbours; the
        // last case stands at x = 45, short of the ball at x = 60 below.
        x += 15;
    }
    engine.Step(100);
    for (const Case& c : cases) {
        GameObject* item = GameObject::Find(std::string(c.name) + " parent/" + c.name);
        ASSERT_NE(item, nullptr) << c.name;
        // Convex hulls carry Bullet's collision margin around them.
        EXPECT_NEAR(item->transform()->position().y, c.restHeight, 0.05f) << c.name;
    }

    // Growing at run time: the ball rises to stand on its larger self.
    GameObject* grown = MakeBall("Grown", Vec3(60, 0.5f, 0));
    engine.Step(20);
    // The radius doubles from 0.5 to 1 while the centre is still at 0.5, so the ball starts half a
    // unit deep in the ground and contact has to lift it out.
    grown->transform()->SetLocalScale(Vec3(2));
    engine.Step(50);
    EXPECT_NEAR(grown->transform()->position().y, 1.0f, 0.02f);
}

TEST_F(RigidbodyTest, LayerMatrixDecidesWhatMeets) {
    MakeGround();
    Physics::IgnoreLayerCollision(8, 0);
    // Asked with the layers swapped, because a pair must be ignored in either order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
    GameObject* ghost = MakeBall("Ghost", Vec3(0, 2, 0));
    ghost->SetLayer(8);
    GameObject* solid = MakeBall("Solid", Vec3(3, 2, 0));
    engine.Step(50);
    // A second of free fall from y = 2 ends near -2.9, so a ghost below -1 has clearly gone
    // through the ground.
    EXPECT_LT(ghost->transform()->position().y, -1.0f);
    EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.02f);

    // Changing an object's layer and the matrix at run time both take effect.
    solid->SetLayer(8);
    engine.Step(25);
    EXPECT_LT(solid->transform()->position().y, 0.0f);
    // Passing false lets the pair collide again, so the late ball lands although it is on layer 8
    // too.
    Physics::IgnoreLayerCollision(8, 0, false);
    GameObject* late = MakeBall("Late", Vec3(6, 2, 0));
    late->SetLayer(8);
    engine.Step(50);
    EXPECT_NEAR(late->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, ObjectsLeaveAndRejoinWithTheirActiveState) {
    MakeGround();
    PhysicsWorld& world = PhysicsWorld::Get();
    GameObject* ball = MakeBall("Ball", Vec3(0, 3, 0));
    engine.Step(1);
    // The ground has a collider but no body, so only the ball counts here.
    EXPECT_EQ(world.bodyCount(), 1u);

    ball->SetActive(false);
    // Checked without a step in between: deactivating must take the body out of the world
    // immediately.
    EXPECT_EQ(world.bodyCount(), 0u);
    const float y = ball->transform()->position().y;
    engine.Step(20);
    EXPECT_EQ(ball->transform()->position().y, y) << "an inactive object does not fall";

    ball->SetActive(true);
    engine.Step(20);
    EXPECT_LT(ball->transform()->position().y, y - 0.5f);

    // A copy falls on its own; the original is not touched by the copy's motion.
    GameObject* copy = Instantiate(ball);
    // Moved before the next step, since the copy starts in the same place as the original and the
    // two would push each other apart.
    copy->transform()->SetPosition(Vec3(5, 8, 0));
    EXPECT_EQ(world.bodyCount(), 2u);
    engine.Step(100);
    EXPECT_NEAR(copy->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(copy->transform()->position().x, 5.0f, 0.02f);
    EXPECT_NEAR(ball->transform()->position().x, 0.0f, 0.02f);
    EXPECT_NE(copy->GetComponent<Rigidbody>()->nativeBody(), ball->GetComponent<Rigidbody>()->nativeBody());

    // A template's copy gets a body of its own too; the template itself has none.
    GameObject* tmpl = engine.CreateTemplateRoot("Item");
    tmpl->AddComponent<Rigidbody>();
    tmpl->AddComponent<SphereCollider>();
    EXPECT_FALSE(tmpl->GetComponent<Rigidbody>()->hasBody());
    GameObject* item = Instantiate(tmpl);
    EXPECT_TRUE(item->GetComponent<Rigidbody>()->hasBody());
    // The ball, its copy and the item; the template adds nothing to the count.
    EXPECT_EQ(world.bodyCount(), 3u);

    // Both ways of destroying are used, and after one step neither may leave a body or collider
    // behind.
    Destroy(copy);
    DestroyImmediate(item);
    engine.Step(1);
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_EQ(world.colliderCount(), 2u);  // the ground and the ball
}

TEST_F(RigidbodyTest, WritingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    GameObject* ball = MakeBall("Ball", Vec3(0, 0, 0));
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(1, 0, 0));
    engine.Step(10);
    EXPECT_NEAR(ball->transform()->position().x, 0.2f, 1e-4f);

    ball->transform()->SetPosition(Vec3(10, 0, 0));
    engine.Step(10);
    // Ten steps at speed 1 add 0.2 to the new position. A teleport that cleared the velocity would
    // leave the ball at 10, and one that counted the jump as motion would change its speed.
    EXPECT_NEAR(ball->transform()->position().x, 10.2f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);

    // A kinematic body moved by its transform teleports as well: nothing is shoved.
    rb->SetIsKinematic(true);
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));
    rb->SetPosition(Vec3(20, 0, 0));
    engine.Step(1);
    EXPECT_EQ(ball->transform()->position(), Vec3(20, 0, 0));
}

// Expects every listed body's transform to show the body's simulated pose.
void ExpectTransformsShowTheirBodies(const std::vector<Rigidbody*>& bodies, int step) {
    for (Rigidbody* rb : bodies) {
        const btTransform& pose = rb->nativeBody()->getWorldTransform();
        const Vec3 p = rb->transform()->position();
        const Quat q = rb->transform()->rotation();
        const btQuaternion r = pose.getRotation();
        const std::string where = rb->gameObject()->name() + " after step " + std::to_string(step);
        EXPECT_NEAR(glm::distance(p, Vec3(pose.getOrigin().x(), pose.getOrigin().y(), pose.getOrigin().z())),
                    0.0f, 1e-4f)
            << where;
        // A quaternion and its negative stand for the same rotation, so the absolute dot product
        // is compared with 1. Quat takes w first.
        EXPECT_NEAR(std::fabs(glm::dot(q, Quat(r.w(), r.x(), r.y(), r.z()))), 1.0f, 1e-5f) << where;
    }
}

TEST_F(RigidbodyTest, TransformsShowTheirBodiesUnderMovingParentsAndAfterRemovals) {
    // Tumbling balls under a turned, scaled root; and a falling body with falling bodies under it,
    // one of them registered before it (so written first) and one after.
    GameObject* root = GameObject::Create("Root");
    root->transform()->SetPosition(Vec3(1, 2, 3));
    root->transform()->SetRotation(QuatFromEuler(Vec3(0, 90, 30)));
    // Uneven scale together with the rotation makes the conversion from a world pose to a child's
    // local one depend on the parent's full transform.
    root->transform()->SetLocalScale(Vec3(2, 1, 0.5f));
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 3; ++i) {
        GameObject* ball = MakeBall("Ball" + std::to_string(i), Vec3(3.0f * i, 5, 0), root->transform());
        bodies.push_back(ball->GetComponent<Rigidbody>());
        bodies.back()->SetAngularVelocity(Vec3(1, 2, 3));
    }
    GameObject* carrier = MakeBall("Carrier", Vec3(20, 5, 0));
    // Taking the carrier's body out while Early is created, then putting it back, registers the
    // child ahead of its parent. Writing the carrier's transform afterwards moves Early along with
    // it, yet Early must still end up at its own body's pose.
    carrier->GetComponent<Rigidbody>()->SetEnabled(false);
    GameObject* early = MakeBall("Early", Vec3(23, 5, 0), carrier->transform());
    carrier->GetComponent<Rigidbody>()->SetEnabled(true);
    GameObject* late = MakeBall("Late", Vec3(26, 5, 0), carrier->transform());
    for (GameObject* g : {carrier, early, late}) bodies.push_back(g->GetComponent<Rigidbody>());
    bodies.back()->SetAngularVelocity(Vec3(0, 4, 0));

    for (int step = 1; step <= 30; ++step) {
        engine.Step(1);
        ExpectTransformsShowTheirBodies(bodies, step);
    }

    // A body leaving the simulation takes its place in the world's lists with it; the others keep
    // writing to their own transforms.
    Rigidbody* leaving = bodies[1];
    const Vec3 left = leaving->transform()->position();
    leaving->SetEnabled(false);
    // Dropped from the list because the check reads the native body, and this one is no longer
    // simulated.
    bodies.erase(bodies.begin() + 1);
    for (int step = 31; step <= 40; ++step) {
        engine.Step(1);
        ExpectTransformsShowTheirBodies(bodies, step);
    }
    EXPECT_EQ(leaving->transform()->position(), left);
}

TEST_F(RigidbodyTest, BadSettingsLogAndFallBack) {
    // Created before the bad values are set, so that the warnings they cause are captured.
    LogCapture log;
    GameObject* ball = MakeBall("Ball", Vec3(0, 5, 0));
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetMass(-3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "mass -3 is not a positive number"), 1);
    EXPECT_GT(rb->mass(), 0.0f);

    auto* sphere = ball->GetComponent<SphereCollider>();
    sphere->SetRadius(std::nanf(""));
    // The NaN is refused and the earlier radius stays, whereas a refused mass only has to leave
    // some positive value.
    EXPECT_EQ(sphere->radius(), 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "is not a number; keeping 0.5"), 1);

    GameObject* empty = GameObject::Create("Empty mesh");
    empty->AddComponent<MeshCollider>();
    engine.Step(1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "MeshCollider on 'Empty mesh' has no vertices"), 1);

    GameObject* odd = MakeBall("Odd layer", Vec3(5, 5, 0));
    odd->SetLayer(77);
    // The copy takes over layer 77 and gets a warning under its own name, which is the one counted
    // here.
    Instantiate(odd);
    EXPECT_EQ(log.Count(LogLevel::Warning, "layer 77 of 'Odd layer(Clone)' is outside 0..31"), 1);

    // One layer out of range is enough for a warning: 40 is beyond 31, while 1 is valid.
    Physics::IgnoreLayerCollision(40, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "IgnoreLayerCollision: layers 40 and 1"), 1);
}

}  // namespace
