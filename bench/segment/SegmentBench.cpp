// The heaviest segment the level table can build: the scatter layout of the largest target (its
// grid holds the most items, all awake at once) with its spinner running through it and the board
// pushing in behind. One physics step of it through our layer (scene objects, sync both ways,
// trigger and contact events) against a bare Bullet world holding the same bodies with the same
// shapes and settings, whose board and spinner replay the poses ours took. Repetitions alternate
// (ours, bare, ours, ...); the medians count. Prints the item count and
// "physics-overhead-ratio heaviest-segment: R".
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "content/board/BoardContent.h"
#include "content/spawn/SpawnContent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "spawn/ScatterSpawn.h"
#include "spawn/SpawnKindLinks.h"
#include "spawn/SpawnLinks.h"
#include "world/LevelParams.h"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;
constexpr int kSteps = 150;  // three seconds of the spinner's run
constexpr int kRepetitions = 7;
constexpr float kBoardSpeed = 10.0f;
const Vec3 kGroundCentre(0, -0.5f, 0);
const Vec3 kGroundSize(14, 1, 120);

struct Heaviest {
    int level = 1;
    int target = 0;
    int items = 0;
};

// The largest scatter grid of the level table (scatter layouts stand at the second segment).
Heaviest FindHeaviest() {
    Heaviest h;
    GameObject* go = GameObject::Create("LevelParams");
    auto* table = go->AddComponent<LevelParams>();
    table->LoadTable();
    for (int level = 1; level <= 400; ++level) {
        const LevelInfo& info = table->GetData(level);
        if (info.difficulty.size() < 2) continue;
        const int target = info.difficulty[1].score;
        const int items = 9 * (2 * ScatterSpawn::HalfRows(target) + 2);
        if (items > h.items) h = {level, target, items};
    }
    Destroy(go);
    return h;
}

// The poses the kinematic bodies took in one step of our run.
struct Poses {
    btTransform board, spinner;
};

struct OurRun {
    double micros = 0;
    std::vector<Poses> poses;
    // The starting state of every body, for the bare world.
    struct Body {
        btCollisionShape* shape;
        float mass;
        btVector3 inertia;
        btTransform pose;
        float friction, restitution, linearDamping, angularDamping;
        bool kinematic;
        int role;  // 0 item, 1 board, 2 spinner
    };
    std::vector<Body> bodies;
};

double RunBare(const OurRun& ours);

// One repetition: our run, then the bare world's (it borrows our shapes, so it runs while our
// engine still lives). Returns both step times in microseconds.
std::pair<double, double> RunPair(const Heaviest& h) {
    const bool snapshot = true;
    OurRun out;
    EngineOptions options;
    options.frameTime = kStep;
    Engine engine(options);
    Resources::SetRoot(PUSHRUN_SOURCE_DIR "/resources");
    RegisterBoardContent();
    RegisterSpawnContent(engine);
    SpawnLinks::normalPrefabs = [] {
        return std::vector<GameObject*>{Resources::Load(BoardPaths::NormalItems[0])};
    };
    SpawnLinks::mapLevel = [h](const SpawnBase&) { return h.level; };
    SpawnLinks::segmentScore = [h](int, int) { return h.target; };
    SpawnKindLinks::advanceSpeed = [] { return kBoardSpeed; };

    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition(kGroundCentre);
    ground->AddComponent<BoxCollider>()->SetSize(kGroundSize);
    GameObject* spawnerObject = Instantiate(Resources::Load(SpawnKindPaths::Scatter), nullptr);
    auto* scatter = spawnerObject->GetComponent<ScatterSpawn>();
    scatter->BeginSpawn(1, -1, -1);
    GameObject* board = CreateBoard();
    board->transform()->SetPosition({0, 0.4f, -32});
    engine.RunFrame();  // everything joins the simulation
    scatter->Trigger();

    auto* boardBody = board->GetComponent<Rigidbody>();
    auto* spinnerBody = scatter->scatter->GetComponent<Rigidbody>();
    if (snapshot) {
        for (Rigidbody* rb : FindObjectsOfType<Rigidbody>()) {
            btRigidBody* b = rb->nativeBody();
            if (!b) continue;
            const btVector3 inv = b->getInvInertiaDiagLocal();
            auto safe = [](float v) { return v > 0 ? 1.0f / v : 0.0f; };
            out.bodies.push_back({b->getCollisionShape(), rb->isKinematic() ? 0.0f : rb->mass(),
                                  btVector3(safe(inv.x()), safe(inv.y()), safe(inv.z())),
                                  b->getWorldTransform(), b->getFriction(), b->getRestitution(),
                                  b->getLinearDamping(), b->getAngularDamping(), rb->isKinematic(),
                                  rb == boardBody     ? 1
                                  : rb == spinnerBody ? 2
                                                      : 0});
        }
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    Vec3 target = boardBody->position();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
        target.z += kBoardSpeed * kStep;
        boardBody->MovePosition(target);
        const float t = static_cast<float>(i + 1) * kStep;
        scatter->ScatterRotation(t);
        scatter->ScatterMove(t);
        world.Step(kStep);
        if (snapshot)
            out.poses.push_back({boardBody->nativeBody()->getWorldTransform(),
                                 spinnerBody->nativeBody()->getWorldTransform()});
    }
    out.micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kSteps;
    const double bare = RunBare(out);
    SpawnLinks::Reset();
    SpawnKindLinks::Reset();
    return {out.micros, bare};
}

double RunBare(const OurRun& ours) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);

    btBoxShape groundShape(btVector3(kGroundSize.x, kGroundSize.y, kGroundSize.z) * 0.5f);
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground.setFriction(0.5f);
    world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* board = nullptr;
    btRigidBody* spinner = nullptr;
    for (const auto& b : ours.bodies) {
        btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, b.shape, b.inertia);
        info.m_startWorldTransform = b.pose;
        info.m_friction = b.friction;
        info.m_restitution = b.restitution;
        info.m_linearDamping = b.linearDamping;
        info.m_angularDamping = b.angularDamping;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies.back().get();
        if (b.kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->forceActivationState(DISABLE_DEACTIVATION);
        }
        world.addRigidBody(body);
        if (b.role == 1) board = body;
        if (b.role == 2) spinner = body;
    }
    const auto start = std::chrono::steady_clock::now();
    for (const Poses& p : ours.poses) {
        if (board) board->setWorldTransform(p.board);
        if (spinner) spinner->setWorldTransform(p.spinner);
        world.stepSimulation(kStep, 0, kStep);
    }
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kSteps;
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
    return micros;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    Log::SetConsoleLevel(LogLevel::Warning);
    Heaviest heaviest;
    {
        Engine engine;
        Resources::SetRoot(PUSHRUN_SOURCE_DIR "/resources");
        heaviest = FindHeaviest();
    }
    std::vector<double> ours, bare;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        const auto [o, b] = RunPair(heaviest);
        ours.push_back(o);
        bare.push_back(b);
    }
    const double o = Median(ours), b = Median(bare);
    std::printf("heaviest-segment: level %d, scatter target %d, %d items awake, spinner running\n",
                heaviest.level, heaviest.target, heaviest.items);
    std::printf("heaviest-segment step: %.1f us through our layer against %.1f us bare\n", o, b);
    std::printf("physics-overhead-ratio heaviest-segment: %.3f\n", b > 0 ? o / b : 0.0);
    return 0;
}
