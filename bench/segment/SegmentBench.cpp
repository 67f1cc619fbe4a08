// The heaviest segment the level table can build: the scatter layout of the largest target (its
// grid holds the most items, all awake at once) with its spinner running through it and the board
// pushing in behind. One physics step of it through our layer (scene objects, sync both ways,
// trigger and contact events) against a bare Bullet world holding the same bodies with the same
// shapes and settings (sleep thresholds included), whose board and spinner replay the poses ours
// took. Repetitions alternate (ours, bare, ours, ...); the medians count. The reward layout with the
// most items is measured the same way (the board pushing through it), and the one whose bare step
// costs more is the heaviest segment (a reward map's pushed pile costs more a step than a larger
// scatter grid). Each case checks that the two worlds end in the same state (every body's position
// after every step, and how many sleep at the end). The bare world is copied from ours before
// either has stepped: a step leaves state in a world that no copy of the bodies carries (contact
// points with the impulses that warm-start the next solve, sleep timers), so a copy taken after
// one would start from another state. Prints the item counts and
// "physics-overhead-ratio heaviest-segment: R". An argument sets the number of steps (150).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/FixationData.h"
#include "catalogue/GlobalParams.h"
#include "catalogue/LevelParams.h"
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
#include "spawn/RewardSpawn.h"
#include "spawn/ScatterSpawn.h"
#include "spawn/SpawnLayouts.h"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;
int kSteps = 150;  // three seconds of the spinner's run
constexpr int kRepetitions = 7;
constexpr float kBoardSpeed = GlobalParams::kDefaultAdvanceSpeed;  // what the emitters read here
const Vec3 kGroundCentre(0, -0.5f, 0);
const Vec3 kGroundSize(14, 1, 120);

struct Heaviest {
    int level = 1;
    int target = 0;
    int items = 0;
    // A reward map instead: its layout pair (point texts) and its item count.
    bool reward = false;
    std::string tiny, giant;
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
        if (items > h.items) {
            h.level = level;
            h.target = target;
            h.items = items;
        }
    }
    Destroy(go);
    return h;
}

// The reward layout pair with the most items among the reward levels of the table.
Heaviest FindHeaviestReward() {
    Heaviest h;
    h.reward = true;
    GameObject* go = GameObject::Create("LevelParams");
    const int period = go->AddComponent<GlobalParams>()->preRewardLevel;
    auto* table = go->AddComponent<LevelParams>();
    table->LoadTable();
    for (int level = std::max(1, period); period > 0 && level <= 400; level += period) {
        for (const RewardPositions& r : table->GetData(level).rewardPoints) {
            const int n = static_cast<int>(FixationData::Translate(r.rewardTinyPoints.text()).size() +
                                           FixationData::Translate(r.rewardGiantPoints.text()).size());
            if (n > h.items) {
                h.level = level;
                h.items = n;
                h.tiny = r.rewardTinyPoints.text();
                h.giant = r.rewardGiantPoints.text();
            }
        }
    }
    Destroy(go);
    return h;
}

struct OurRun {
    double micros = 0;
    // Every collision object of our world at the start (bodies, static colliders, triggers), in
    // the world's own order, for the bare world to copy.
    struct Object {
        const btCollisionObject* native;
        const btRigidBody* body;  // null for colliders without a body
        btCollisionShape* shape;
        btTransform pose;
        int flags, group, mask, activation;
        float friction, restitution, rollingFriction, spinningFriction, contactThreshold;
        void* user;
        float mass, linearDamping, angularDamping, linearSleep, angularSleep;
        btVector3 inertia, linearVelocity, angularVelocity, linearFactor, angularFactor, gravity;
        int bodyFlags;
    };
    std::vector<Object> objects;
    // After each step, the pose of every object that the simulation does not move (kinematic
    // bodies, static colliders, triggers riding on bodies), by index in `objects`.
    std::vector<std::vector<std::pair<std::size_t, btTransform>>> moved;
    // The position of every object after each step.
    std::vector<std::vector<btVector3>> positions;
    int asleep = 0;  // dynamic bodies asleep at the end of our run
    btOverlapFilterCallback* filter = nullptr;
};

// How far the bare world's end differs from ours.
struct BareRun {
    double micros = 0;
    double maxOffset = 0;  // the largest distance between a body's end positions in the two worlds
    int asleep = 0;
    int sameSteps = 0;  // the steps after which every position was the same in both (within 0.1 mm)
};

bool IsDynamic(const OurRun::Object& o) {
    return o.body &&
           !(o.flags & (btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
}

BareRun RunBare(const OurRun& ours);

// One repetition: our run, then the bare world's (it borrows our shapes, so it runs while our
// engine still lives).
std::pair<OurRun, BareRun> RunPair(const Heaviest& h) {
    const bool snapshot = true;
    OurRun out;
    EngineOptions options;
    options.frameTime = kStep;
    Engine engine(options);
    Resources::SetRoot(PUSHRUN_SOURCE_DIR "/resources");
    RegisterBoardContent();
    RegisterSpawnContent(engine);
    // The catalogue and the level table of the case: one entry, every segment with its target.
    auto* catalogue = GameObject::Create("GlobalParams")->AddComponent<GlobalParams>();
    catalogue->normalPrefabs = {GlobalParams::Template(Resources::Load(BoardPaths::NormalItems[0]))};
    catalogue->rewardPrefabs = {GlobalParams::Template(Resources::Load(BoardPaths::RewardItems[0]))};
    catalogue->advanceSpeed = kBoardSpeed;
    LevelInfo info;
    info.maxLevel = 1 << 30;
    for (int i = 0; i < 3; ++i) info.difficulty.push_back(Difficulty{h.target, {}});
    if (h.reward)
        info.rewardPoints.emplace_back(TextAsset::FromText("tiny", h.tiny),
                                       TextAsset::FromText("giant", h.giant));
    GameObject::Create("LevelParams")->AddComponent<LevelParams>()->SetLevelInfos({info});

    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition(kGroundCentre);
    ground->AddComponent<BoxCollider>()->SetSize(kGroundSize);
    ScatterSpawn* scatter = nullptr;
    float boardZ = -32;
    if (h.reward) {
        GameObject* spawnerObject = Instantiate(Resources::Load(SpawnKindPaths::Reward), nullptr);
        auto* spawn = spawnerObject->GetComponent<RewardSpawn>();
        spawn->mapLevel = h.level;
        spawn->BeginSpawn(0, -1, -1);
        // The board starts just short of the layout, so that it pushes into it at once.
        float nearest = 1e9f;
        for (const Vec3& p : spawn->_tinyPos) nearest = std::min(nearest, p.z);
        for (const Vec3& p : spawn->_giantPos) nearest = std::min(nearest, p.z);
        if (nearest < 1e9f) boardZ = nearest - 2.0f;
    } else {
        GameObject* spawnerObject =
            Instantiate(Resources::Load(SpawnLayouts::Named("Scatter")->templatePath), nullptr);
        scatter = spawnerObject->GetComponent<ScatterSpawn>();
        scatter->mapLevel = h.level;
        scatter->BeginSpawn(1, -1, -1);
    }
    GameObject* board = CreateBoard();
    board->transform()->SetPosition({0, 0.4f, boardZ});
    if (scatter) scatter->Trigger();

    // Everything joins the simulation without a step (see the top of the file).
    auto* boardBody = board->GetComponent<Rigidbody>();
    PhysicsWorld& world = PhysicsWorld::Get();
    world.SyncTransforms();
    if (snapshot) {
        const btCollisionObjectArray& all = world.native()->getCollisionObjectArray();
        out.filter = static_cast<btHashedOverlappingPairCache*>(
                         world.native()->getBroadphase()->getOverlappingPairCache())
                         ->getOverlapFilterCallback();
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject* o = all[i];
            OurRun::Object c{};
            c.native = o;
            c.body = btRigidBody::upcast(o);
            c.shape = const_cast<btCollisionShape*>(o->getCollisionShape());
            c.pose = o->getWorldTransform();
            c.flags = o->getCollisionFlags();
            c.group = o->getBroadphaseHandle()->m_collisionFilterGroup;
            c.mask = o->getBroadphaseHandle()->m_collisionFilterMask;
            c.activation = o->getActivationState();
            c.friction = o->getFriction();
            c.restitution = o->getRestitution();
            c.rollingFriction = o->getRollingFriction();
            c.spinningFriction = o->getSpinningFriction();
            c.contactThreshold = o->getContactProcessingThreshold();
            c.user = o->getUserPointer();
            if (const btRigidBody* b = c.body) {
                c.mass = b->getInvMass() > 0 ? 1.0f / b->getInvMass() : 0.0f;
                const btVector3 inv = b->getInvInertiaDiagLocal();
                auto safe = [](float v) { return v > 0 ? 1.0f / v : 0.0f; };
                c.inertia = btVector3(safe(inv.x()), safe(inv.y()), safe(inv.z()));
                c.linearDamping = b->getLinearDamping();
                c.angularDamping = b->getAngularDamping();
                c.linearSleep = b->getLinearSleepingThreshold();
                c.angularSleep = b->getAngularSleepingThreshold();
                c.linearVelocity = b->getLinearVelocity();
                c.angularVelocity = b->getAngularVelocity();
                c.linearFactor = b->getLinearFactor();
                c.angularFactor = b->getAngularFactor();
                c.gravity = b->getGravity();
                c.bodyFlags = b->getFlags();
            }
            out.objects.push_back(c);
        }
    }

    Vec3 target = boardBody->position();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
        target.z += kBoardSpeed * kStep;
        boardBody->MovePosition(target);
        const float t = static_cast<float>(i + 1) * kStep;
        if (scatter) {
            scatter->ScatterRotation(t);
            scatter->ScatterMove(t);
        }
        world.Step(kStep);
        if (snapshot) {
            auto& at = out.positions.emplace_back();
            for (const OurRun::Object& o : out.objects)
                at.push_back(o.native->getWorldTransform().getOrigin());
            auto& moved = out.moved.emplace_back();
            for (std::size_t k = 0; k < out.objects.size(); ++k)
                if (!IsDynamic(out.objects[k]))
                    moved.emplace_back(k, out.objects[k].native->getWorldTransform());
        }
    }
    out.micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kSteps;
    // The end state, body by body in the order of the snapshot.
    for (const OurRun::Object& o : out.objects)
        if (IsDynamic(o) && !o.native->isActive()) ++out.asleep;
    const BareRun bare = RunBare(out);
    return {std::move(out), bare};
}

BareRun RunBare(const OurRun& ours) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    // The same pair filter (it reads the layers from the objects' user data).
    if (ours.filter) broadphase.getOverlappingPairCache()->setOverlapFilterCallback(ours.filter);

    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (const OurRun::Object& o : ours.objects) {
        btCollisionObject* made = nullptr;
        if (o.body) {
            btRigidBody::btRigidBodyConstructionInfo info(o.mass, nullptr, o.shape, o.inertia);
            info.m_startWorldTransform = o.pose;
            info.m_friction = o.friction;
            info.m_restitution = o.restitution;
            info.m_rollingFriction = o.rollingFriction;
            info.m_spinningFriction = o.spinningFriction;
            info.m_linearDamping = o.linearDamping;
            info.m_angularDamping = o.angularDamping;
            // The same sleep settings as ours.
            info.m_linearSleepingThreshold = o.linearSleep;
            info.m_angularSleepingThreshold = o.angularSleep;
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(o.flags);
            body->setFlags(o.bodyFlags);
            body->setLinearFactor(o.linearFactor);
            body->setAngularFactor(o.angularFactor);
            body->setUserPointer(o.user);
            body->setContactProcessingThreshold(o.contactThreshold);
            world.addRigidBody(body.get(), o.group, o.mask);
            body->setGravity(o.gravity);
            body->setLinearVelocity(o.linearVelocity);
            body->setAngularVelocity(o.angularVelocity);
            body->forceActivationState(o.activation);
            made = body.get();
            objects.push_back(std::move(body));
        } else {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(o.shape);
            object->setWorldTransform(o.pose);
            object->setCollisionFlags(o.flags);
            object->setFriction(o.friction);
            object->setRestitution(o.restitution);
            object->setRollingFriction(o.rollingFriction);
            object->setSpinningFriction(o.spinningFriction);
            object->setUserPointer(o.user);
            object->setContactProcessingThreshold(o.contactThreshold);
            world.addCollisionObject(object.get(), o.group, o.mask);
            object->forceActivationState(o.activation);
            made = object.get();
            objects.push_back(std::move(object));
        }
        (void)made;
    }
    BareRun run;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration compared{};
    bool same = true;
    for (std::size_t k = 0; k < ours.moved.size(); ++k) {
        for (const auto& [index, pose] : ours.moved[k]) {
            btCollisionObject* o = objects[index].get();
            if (o->getWorldTransform() == pose) continue;
            o->setWorldTransform(pose);
            if (!o->isKinematicObject()) world.updateSingleAabb(o);
        }
        world.stepSimulation(kStep, 0, kStep);
        // The comparison is not part of the step time.
        const auto before = std::chrono::steady_clock::now();
        double offset = 0;
        for (std::size_t i = 0; i < objects.size(); ++i)
            offset = std::max(
                offset, static_cast<double>(
                            objects[i]->getWorldTransform().getOrigin().distance(ours.positions[k][i])));
        same = same && offset < 1e-4;
        if (same) run.sameSteps = static_cast<int>(k + 1);
        run.maxOffset = offset;
        compared += std::chrono::steady_clock::now() - before;
    }
    run.micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start - compared)
            .count() /
        kSteps;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (IsDynamic(ours.objects[i]) && !objects[i]->isActive()) ++run.asleep;
    for (auto& o : objects) {
        if (auto* b = btRigidBody::upcast(o.get()))
            world.removeRigidBody(b);
        else
            world.removeCollisionObject(o.get());
    }
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The medians of the repetitions of one segment, and the end-state comparison of the last.
struct Figures {
    double ours = 0, bare = 0, maxOffset = 0;
    int asleepOurs = 0, asleepBare = 0, bodies = 0, sameSteps = kSteps;
};

Figures Measure(const Heaviest& h) {
    std::vector<double> ours, bare;
    Figures f;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        const auto [o, b] = RunPair(h);
        ours.push_back(o.micros);
        bare.push_back(b.micros);
        f.maxOffset = std::max(f.maxOffset, b.maxOffset);
        f.sameSteps = std::min(f.sameSteps, b.sameSteps);
        f.asleepOurs = o.asleep;
        f.asleepBare = b.asleep;
        f.bodies = static_cast<int>(o.objects.size());
    }
    f.ours = Median(ours);
    f.bare = Median(bare);
    return f;
}

void PrintEndState(const char* what, const Figures& f) {
    std::printf(
        "%s end state: %s (%d objects; every position the same in both worlds for %d of %d steps, bodies "
        "apart by up to %.4f m at the end; %d bodies asleep in ours and %d in the bare world)\n",
        what, f.sameSteps == kSteps && f.asleepOurs == f.asleepBare ? "the same" : "DIFFERENT", f.bodies,
        f.sameSteps, kSteps, f.maxOffset, f.asleepOurs, f.asleepBare);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        kSteps = std::max(1, std::atoi(argv[1]));  // a shorter or longer run, to see where the worlds part
    Log::SetConsoleLevel(LogLevel::Warning);
    Heaviest scatter, reward;
    {
        Engine engine;
        Resources::SetRoot(PUSHRUN_SOURCE_DIR "/resources");
        scatter = FindHeaviest();
        reward = FindHeaviestReward();
    }
    const Figures s = Measure(scatter);
    std::printf("heaviest scatter segment: level %d, scatter target %d, %d items awake, spinner running\n",
                scatter.level, scatter.target, scatter.items);
    std::printf("scatter segment step: %.1f us through our layer against %.1f us bare (ratio %.3f)\n", s.ours,
                s.bare, s.bare > 0 ? s.ours / s.bare : 0.0);
    PrintEndState("scatter segment", s);
    Figures heaviest = s;
    if (reward.items > 0) {
        const Figures r = Measure(reward);
        std::printf("heaviest reward map: level %d, %d items, the board pushing through them\n", reward.level,
                    reward.items);
        std::printf("reward map step: %.1f us through our layer against %.1f us bare (ratio %.3f)\n", r.ours,
                    r.bare, r.bare > 0 ? r.ours / r.bare : 0.0);
        PrintEndState("reward map", r);
        const bool rewardHeavier = r.bare > s.bare;
        if (rewardHeavier) heaviest = r;
        std::printf("heaviest-segment: the %s (a bare step of %.1f us against %.1f us)\n",
                    rewardHeavier ? "reward map" : "scatter segment", std::max(r.bare, s.bare),
                    std::min(r.bare, s.bare));
    }
    std::printf("physics-overhead-ratio heaviest-segment: %.3f\n",
                heaviest.bare > 0 ? heaviest.ours / heaviest.bare : 0.0);
    return 0;
}
