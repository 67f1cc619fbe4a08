// One fixed physics step with N balls in front of a moving kinematic board and one trigger volume:
// our physics layer (scene objects, sync both ways, events) against a bare Bullet world holding the
// same bodies with the same settings, in the same run. Both worlds hold the same objects in the same
// order and test the same pairs, so they simulate the same thing bit for bit; the benchmark checks
// that at the end of every run. The last line printed is the ratio of the two step times for 300
// balls.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;
constexpr float kBoardSpeed = 5.0f;
constexpr int kSteps = 150;  // timed steps per run: the board ploughs 15 units into the balls
constexpr int kRepetitions = 7;
constexpr int kAcross = 20;  // balls per row
constexpr float kSpacing = 1.05f;

// Where ball i starts: rows of kAcross, resting on the ground ahead of the board.
btVector3 BallPosition(int i) {
    return btVector3(-0.5f * kSpacing * (kAcross - 1) + kSpacing * static_cast<float>(i % kAcross), 0.5f,
                     2.0f + kSpacing * static_cast<float>(i / kAcross));
}
const btVector3 kGroundCentre(0, -0.5f, 100);
const btVector3 kGroundHalf(100, 0.5f, 200);
const btVector3 kBoardStart(0, 0.5f, 0);
const btVector3 kBoardHalf(11, 0.5f, 0.25f);
const btVector3 kTriggerCentre(0, 1, 8);  // already holds a few rows of balls
const btVector3 kTriggerHalf(12, 1, 2);

// The end state of a world: every object's pose, in the order of the world's object array.
std::uint64_t Fingerprint(const btCollisionWorld& world) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    const auto& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btTransform& t = objects[i]->getWorldTransform();
        for (int k = 0; k < 3; ++k) mix(t.getOrigin()[k]);
        for (int k = 0; k < 4; ++k) mix(t.getRotation()[k]);
    }
    return h;
}
// Fingerprints of every finished run, by variant and size ("pushrun/300").
std::map<std::string, std::vector<std::uint64_t>> gEndStates;

// The component a game would put on the trigger volume.
class Counter : public ComponentT<Counter> {
public:
    long long stays = 0, enters = 0;
    void OnTriggerEnter(Collider*) override { ++enters; }
    void OnTriggerStay(Collider*) override { ++stays; }
};

void BM_PushrunStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    auto toVec = [](const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); };
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition(toVec(kGroundCentre));
    ground->AddComponent<BoxCollider>()->SetSize(toVec(kGroundHalf) * 2.0f);
    GameObject* spawner = GameObject::Create("Spawner");
    for (int i = 0; i < n; ++i) {
        GameObject* ball = GameObject::Create("Ball", spawner->transform());
        ball->SetTag("Item");
        ball->transform()->SetPosition(toVec(BallPosition(i)));
        ball->AddComponent<Rigidbody>();
        ball->AddComponent<SphereCollider>();
    }
    GameObject* trigger = GameObject::Create("Goal");
    trigger->transform()->SetPosition(toVec(kTriggerCentre));
    auto* volume = trigger->AddComponent<BoxCollider>();
    volume->SetSize(toVec(kTriggerHalf) * 2.0f);
    volume->SetIsTrigger(true);
    auto* counter = trigger->AddComponent<Counter>();
    GameObject* board = GameObject::Create("Player");
    board->transform()->SetPosition(toVec(kBoardStart));
    board->AddComponent<BoxCollider>()->SetSize(toVec(kBoardHalf) * 2.0f);
    auto* rb = board->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);

    PhysicsWorld& world = PhysicsWorld::Get();
    Vec3 target = rb->position();
    // The first step adds the bodies to the simulation: not a steady step, so it is not timed (the
    // bare world takes one untimed step too).
    target.z += kBoardSpeed * kStep;
    rb->MovePosition(target);
    world.Step(kStep);
    for (auto _ : state) {
        target.z += kBoardSpeed * kStep;
        rb->MovePosition(target);
        world.Step(kStep);
    }
    gEndStates["pushrun/" + std::to_string(n)].push_back(Fingerprint(*world.native()));
    state.counters["stays"] = static_cast<double>(counter->stays);
    state.counters["enters"] = static_cast<double>(counter->enters);
}

void BM_BareBulletStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);

    // The pairs our layer tests: dynamic bodies meet everything, the kinematic board meets the balls
    // and the trigger volume (triggers see every body) but not the ground.
    const int staticGroup = btBroadphaseProxy::StaticFilter;
    const int groundMask =
        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^ btBroadphaseProxy::KinematicFilter;
    const int triggerMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    btBoxShape groundShape(kGroundHalf);
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), kGroundCentre));
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground.forceActivationState(ISLAND_SLEEPING);
    ground.setFriction(0.5f);
    world.addCollisionObject(&ground, staticGroup, groundMask);

    btBoxShape triggerShape(kTriggerHalf);
    btCollisionObject trigger;
    trigger.setCollisionShape(&triggerShape);
    trigger.setWorldTransform(btTransform(btQuaternion::getIdentity(), kTriggerCentre));
    trigger.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    trigger.forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(&trigger, staticGroup, triggerMask);

    btSphereShape ballShape(0.5f);
    btVector3 inertia(0, 0, 0);
    ballShape.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> balls;
    for (int i = 0; i < n; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &ballShape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), BallPosition(i));
        info.m_angularDamping = 0.05f;
        info.m_friction = 0.5f;
        info.m_linearSleepingThreshold = 0.05f;
        info.m_angularSleepingThreshold = 0.1f;
        balls.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(balls.back().get());
    }

    btBoxShape boardShape(kBoardHalf);
    // Our box collider keeps Bullet's default margin for a box this thick; the box constructor
    // alone would take a tenth of the smallest half size.
    boardShape.setMargin(0.04f);
    btRigidBody::btRigidBodyConstructionInfo boardInfo(0.0f, nullptr, &boardShape);
    boardInfo.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), kBoardStart);
    btRigidBody board(boardInfo);
    board.setCollisionFlags(board.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    board.forceActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&board, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);

    btTransform pose = board.getWorldTransform();
    pose.getOrigin().setZ(pose.getOrigin().z() + kBoardSpeed * kStep);
    board.setWorldTransform(pose);
    world.stepSimulation(kStep, 0, kStep);  // untimed, as in BM_PushrunStep
    for (auto _ : state) {
        pose.getOrigin().setZ(pose.getOrigin().z() + kBoardSpeed * kStep);
        board.setWorldTransform(pose);
        world.stepSimulation(kStep, 0, kStep);
    }

    gEndStates["bare/" + std::to_string(n)].push_back(Fingerprint(world));
    world.removeRigidBody(&board);
    for (auto& b : balls) world.removeRigidBody(b.get());
    world.removeCollisionObject(&trigger);
    world.removeCollisionObject(&ground);
}

// Every repetition is a benchmark of its own, registered so that the variants alternate (ours,
// bare, ours, bare, ...) for each size: drifts of the machine hit both alike.
void Register() {
    for (int n : {100, 300, 1000}) {
        for (int rep = 0; rep < kRepetitions; ++rep) {
            for (auto [name, fn] :
                 {std::pair{"pushrun", &BM_PushrunStep}, std::pair{"bare", &BM_BareBulletStep}}) {
                benchmark::RegisterBenchmark((std::string("physics_step/") + name).c_str(), fn)
                    ->Arg(n)
                    ->Iterations(kSteps)
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
}

// Collects every run's step time while printing as usual; the median of each variant counts.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> runs;  // "pushrun/300" -> microseconds per run
    void ReportRuns(const std::vector<Run>& list) override {
        for (const Run& r : list) {
            if (!r.aggregate_name.empty() || r.iterations == 0) continue;
            const std::string fn = r.run_name.function_name;
            runs[fn.substr(fn.find('/') + 1) + "/" + r.run_name.args].push_back(r.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(list);
    }
    std::map<std::string, double> Medians() const {
        std::map<std::string, double> out;
        for (auto [key, v] : runs) {
            std::sort(v.begin(), v.end());
            out[key] = v[v.size() / 2];
        }
        return out;
    }
};

}  // namespace

int main(int argc, char** argv) {
    Log::SetConsoleLevel(LogLevel::Warning);
    Register();
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto medians = reporter.Medians();
    double r300 = 0;
    for (int n : {100, 300, 1000}) {
        const auto ours = medians.find("pushrun/" + std::to_string(n));
        const auto bare = medians.find("bare/" + std::to_string(n));
        if (ours == medians.end() || bare == medians.end() || bare->second <= 0) continue;
        const double r = ours->second / bare->second;
        if (n == 300) r300 = r;
        std::printf("physics-overhead-ratio N=%d: %.3f (%.1f us against %.1f us)\n", n, r, ours->second,
                    bare->second);
    }
    // Every run of either variant must have ended in the same state, or they did not do the same work.
    for (int n : {100, 300, 1000}) {
        const auto ours = gEndStates.find("pushrun/" + std::to_string(n));
        const auto bare = gEndStates.find("bare/" + std::to_string(n));
        if (ours == gEndStates.end() || bare == gEndStates.end()) continue;
        bool same = true;
        for (std::uint64_t a : ours->second)
            for (std::uint64_t b : bare->second) same = same && a == b;
        std::printf("physics-same-simulation N=%d: %s\n", n, same ? "yes" : "NO");
    }
    std::printf("physics-overhead-ratio N=300: %.3f\n", r300);
    return 0;
}
