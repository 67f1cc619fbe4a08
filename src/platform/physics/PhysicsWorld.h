#pragma once
// PhysicsWorld: the engine service that owns the Bullet world and keeps it in step with the scene.
//
// Once per fixed step (a physics hook, after the components' FixedUpdate and after physics hooks
// of a lower order) it:
//   1. pushes changes made by code into the simulation: transforms that changed teleport their
//      bodies and colliders, scale changes rebuild shapes, added and removed colliders rebuild
//      their bodies, and pending MovePosition / MoveRotation set the kinematic targets;
//   2. advances the simulation by exactly one step of Time::fixedDeltaTime() (no sub-steps, no
//      interpolation: the same inputs give the same results bit for bit);
//   3. writes the poses of bodies that moved back into their transforms;
//   4. sends trigger enter / stay / exit and collision enter to the components of both sides,
//      ordered by the colliders' registration order (never by address).
//
// The work per step is linear in the number of bodies and colliders plus the contacts; nothing is
// allocated once the containers have grown to the scene's size.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"

class btCollisionShape;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btPersistentManifold;

namespace platform {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineService {
public:
    // Order of the simulation among the physics hooks: hooks with a lower order run before it.
    static constexpr int kHookOrder = 1000;
    // Two colliders closer than this count as touching (contacts and triggers).
    static constexpr float kContactOffset = 0.01f;

    PhysicsWorld();  // for the current engine
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, made on first use.
    static PhysicsWorld& Get();
    // The world of the current engine if one exists.
    static PhysicsWorld* Find();

    // One step: sync, simulate `dt` seconds, write back, events. The physics hook calls it with
    // the fixed step; benchmarks and tools may call it directly.
    void Step(float dt);
    // Applies pending changes (transforms, colliders, bodies) to the simulation now.
    void SyncTransforms();

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& gravity);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;

    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return colliders_.size(); }
    long long stepCount() const { return stepCount_; }
    // For benchmarks: when on (for every world of the process), each step times the physics
    // engine's own simulation with the calling thread's CPU clock; the seconds add up here.
    static void MeasureNativeSteps(bool on);
    double nativeStepSeconds() const { return nativeStepSeconds_; }
    btDiscreteDynamicsWorld* native() const { return world_.get(); }

    // Shapes shared between equal colliders (the world keeps them only while someone uses them).
    std::shared_ptr<btCollisionShape> FindShape(const physics_detail::ShapeKey& key);
    void StoreShape(const physics_detail::ShapeKey& key, const std::shared_ptr<btCollisionShape>& shape);

private:
    double nativeStepSeconds_ = 0;
    friend class Rigidbody;
    friend class Collider;
    class PairFilter;

    // A pair of touching colliders found in one step; `key` orders them (lower seq first).
    struct PairRecord {
        std::uint64_t key;
        physics_detail::ColliderProxy* lo;
        physics_detail::ColliderProxy* hi;
        const btPersistentManifold* manifold;
        float distance;  // of the deepest point
        int point;       // the deepest point of the manifold
        bool trigger;
        bool loIsBody0;  // lo is the manifold's first object
    };
    // A record's place in the step's list, to be sorted by key.
    struct SortKey {
        std::uint64_t key;
        std::uint32_t index;
    };
    enum class EventKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    struct Event {
        EventKind kind;
        physics_detail::ColliderProxy* lo;
        physics_detail::ColliderProxy* hi;
        Vec3 point;
        Vec3 normalOnHi;  // points from lo toward hi
        Vec3 velocityLo;
        Vec3 velocityHi;
        int contacts;
    };

    // Registration, from the components.
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void MarkBodyDirty(Rigidbody* body);
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void MarkColliderDirty(Collider* collider);

    void PushChanges();
    void Flush();
    void UpdateCollider(Collider* c);
    void RebuildBody(Rigidbody* b);
    void PlaceOwnObject(Collider* c);
    void ApplyMoves();
    void WriteBack();
    static void ClearChangeMarks(Rigidbody* b, Transform* t);
    void CollectEvents();
    void DispatchEvents();
    void Deliver(Collider* self, Collider* other, EventKind kind, const Collision* collision);
    Rigidbody* FindOwner(const Collider* c) const;
    static physics_detail::ColliderProxy* ProxyOf(const physics_detail::ObjectInfo* info, int index);
    static Vec3 VelocityOf(const physics_detail::ColliderProxy* proxy);
    template <class T>
    static void SwapRemove(std::vector<T*>& list, T* item);
    void RefreshAllPairs();
    static bool WriteFilter(btCollisionObject* o, const physics_detail::ObjectInfo& info);
    void AddNativeBody(Rigidbody* b);
    void RemoveNativeBody(Rigidbody* b);
    void AddNativeObject(Collider* c);
    void RemoveNativeObject(Collider* c);

    Engine& engine_;
    int hookId_ = 0;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::uint32_t ignore_[Physics::kLayerCount] = {};  // bit b of row a: layers a and b do not meet
    long long stepCount_ = 0;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<PairFilter> filter_;
    std::shared_ptr<btCollisionShape> emptyShape_;

    std::vector<Rigidbody*> bodies_;
    std::vector<Transform*> bodyTransforms_;  // bodies_[i]'s transform, to read ahead in the step
    std::vector<std::uint32_t> written_;      // indices of the bodies written back this step
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> dirtyBodies_;
    std::vector<Collider*> dirtyColliders_;
    std::uint32_t nextSeq_ = 0;
    std::uint32_t nextBodyId_ = 0;
    std::vector<std::unique_ptr<physics_detail::ColliderProxy>> retired_;

    std::vector<PairRecord> previous_;  // the last step's pairs, sorted by key
    std::vector<PairRecord> current_;
    std::vector<PairRecord> found_;  // this step's contacts, in the dispatcher's order
    std::vector<SortKey> sortKeys_;
    std::vector<SortKey> sortScratch_;
    std::vector<std::uint32_t> sortCounts_;
    std::vector<Event> events_;
    std::vector<Component*> targets_;

    std::map<physics_detail::ShapeKey, std::weak_ptr<btCollisionShape>> shapes_;
    std::size_t shapesAtLastPrune_ = 0;
};

}  // namespace platform
