#include "platform/physics/PhysicsWorld.h"

#include <time.h>

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <algorithm>
#include <bit>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

using namespace physics_detail;

namespace {

int LayerOf(const GameObject* go) {
    const int layer = go->layer();
    return layer >= 0 && layer < Physics::kLayerCount ? layer : 0;
}

// Said once when an object joins the simulation; the hot paths use LayerOf quietly.
void WarnOfBadLayer(const GameObject* go) {
    const int layer = go->layer();
    if (layer < 0 || layer >= Physics::kLayerCount)
        Log::Warning("physics: layer {} of '{}' is outside 0..{}; it collides as layer 0", layer, go->name(),
                     Physics::kLayerCount - 1);
}

const ObjectInfo* InfoOf(const btCollisionObject* o) {
    return static_cast<const ObjectInfo*>(o->getUserPointer());
}

// Sorts by key, stably: a radix sort over the bits in which the keys differ, in digits of up to 11
// bits. Keys are pairs of registration numbers, so a scene's keys differ in two short runs of bits
// and sort in two to four passes: several times faster, for the thousand or so contacts of a step,
// than sorting by comparisons, whose branches the processor cannot predict.
template <class Item>
void RadixSortByKey(std::vector<Item>& items, std::vector<Item>& scratch,
                    std::vector<std::uint32_t>& counts) {
    const std::size_t n = items.size();
    if (n < 2) return;
    std::uint64_t all = ~std::uint64_t{0}, any = 0;
    for (const Item& it : items) {
        all &= it.key;
        any |= it.key;
    }
    std::uint64_t differ = all ^ any;
    scratch.resize(n);
    while (differ != 0) {
        const int shift = std::countr_zero(differ);
        const std::uint64_t window = (differ >> shift) & 0x7ff;
        const int bits = 64 - std::countl_zero(window);
        differ &= ~(((std::uint64_t{1} << bits) - 1) << shift);
        const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
        counts.assign(std::size_t{1} << bits, 0);
        for (const Item& it : items) ++counts[(it.key >> shift) & mask];
        std::uint32_t sum = 0;
        for (std::uint32_t& c : counts) {
            const std::uint32_t count = c;
            c = sum;
            sum += count;
        }
        for (const Item& it : items) scratch[counts[(it.key >> shift) & mask]++] = it;
        items.swap(scratch);
    }
}

constexpr int kManifoldsAhead = 8;
constexpr int kRecordsAhead = 4;

// Asks for the parts of a manifold that reading its contacts touches: the first contact point's
// distance (some 100 bytes in) and the object pointers and point count (which lie just before
// the public companion ids).
void PrefetchManifold(const btPersistentManifold* m) {
    const char* base = reinterpret_cast<const char*>(m);
    __builtin_prefetch(base + 64);
    __builtin_prefetch(base + 128);
    const char* tail = reinterpret_cast<const char*>(&m->m_companionIdA);
    __builtin_prefetch(tail - 28);
    __builtin_prefetch(tail);
}

}  // namespace

// Keeps pairs that can never matter out of the narrow phase (see ShouldPair).
class PhysicsWorld::PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& world) : ignore_(world.ignore_) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return ShouldPair(p0->m_collisionFilterGroup, p0->m_collisionFilterMask, p1->m_collisionFilterGroup,
                          p1->m_collisionFilterMask, ignore_);
    }

private:
    const std::uint32_t* ignore_;
};

static_assert(Physics::kLayerCount <= (1 << kFilterLayerBits), "a layer must fit the filter group");

// Puts the object's filter data into its broadphase proxy; true when that changed it (the pairs the
// broadphase keeps were filtered with the old data: refresh the proxy).
bool PhysicsWorld::WriteFilter(btCollisionObject* o, const ObjectInfo& info) {
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy) return false;
    const int group = FilterGroup(info), mask = FilterMask(info);
    if (proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask) return false;
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    return true;
}

// The collider behind one side of a contact: the object's own collider, or the part of a body's
// shape that the contact point names.
ColliderProxy* PhysicsWorld::ProxyOf(const ObjectInfo* info, int index) {
    if (!info) return nullptr;
    if (!info->manyParts) return info->single;
    const auto& parts = info->body->parts_;
    std::size_t k = 0;
    if (index >= 0 && static_cast<std::size_t>(index) < parts.size()) k = static_cast<std::size_t>(index);
    return parts[k]->proxy_.get();
}

// The velocity a contact met: a dynamic body's from before the step (after it, the contact has
// already stopped it), a kinematic body's motion of this step.
Vec3 PhysicsWorld::VelocityOf(const ColliderProxy* p) {
    const Rigidbody* rb = p->collider ? p->collider->attached_ : nullptr;
    if (!rb) return Vec3(0.0f);
    return rb->isKinematic_ ? rb->velocity() : rb->velocityBeforeStep_;
}

template <class T>
void PhysicsWorld::SwapRemove(std::vector<T*>& list, T* item) {
    const int index = item->worldIndex_;
    item->worldIndex_ = -1;
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() ||
        list[static_cast<std::size_t>(index)] != item)
        return;
    T* last = list.back();
    list[static_cast<std::size_t>(index)] = last;
    last->worldIndex_ = index;
    list.pop_back();
}

PhysicsWorld::PhysicsWorld() : engine_(Engine::Current()) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static objects are re-bounded by hand when they move; everything else is active.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PairFilter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    emptyShape_ = std::make_shared<btEmptyShape>();
    hookId_ = engine_.AddHook(
        Phase::Physics, [this] { Step(Time::fixedDeltaTime()); }, kHookOrder);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveHook(hookId_);
    // The scene goes first, so normally nothing is left; detach whatever still is.
    while (!colliders_.empty()) RemoveCollider(colliders_.back());
    while (!bodies_.empty()) RemoveBody(bodies_.back());
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
}

PhysicsWorld& PhysicsWorld::Get() {
    return Engine::Current().Service<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    return Engine::Exists() ? Engine::Current().FindService<PhysicsWorld>() : nullptr;
}

// ---- settings ------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBt(gravity));
    // Bullet only updates awake bodies; do all of them and wake them to feel the change.
    for (Rigidbody* b : bodies_) {
        b->ApplyGravity();
        if (!b->isKinematic_) b->body_->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Physics::kLayerCount || b < 0 || b >= Physics::kLayerCount) {
        Log::Warning("IgnoreLayerCollision: layers {} and {} must lie in 0..{}; nothing changed", a, b,
                     Physics::kLayerCount - 1);
        return;
    }
    const std::uint32_t before = ignore_[a];
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
    if (ignore_[a] != before) RefreshAllPairs();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= Physics::kLayerCount || b < 0 || b >= Physics::kLayerCount) return false;
    return (ignore_[a] >> b) & 1u;
}

void PhysicsWorld::RefreshAllPairs() {
    auto& objects = world_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) world_->refreshBroadphaseProxy(objects[i]);
}

// ---- shapes --------------------------------------------------------------------------------

std::shared_ptr<btCollisionShape> PhysicsWorld::FindShape(const ShapeKey& key) {
    auto it = shapes_.find(key);
    return it == shapes_.end() ? nullptr : it->second.lock();
}

void PhysicsWorld::StoreShape(const ShapeKey& key, const std::shared_ptr<btCollisionShape>& shape) {
    shapes_[key] = shape;
    if (shapes_.size() > 2 * shapesAtLastPrune_ + 64) {
        std::erase_if(shapes_, [](const auto& entry) { return entry.second.expired(); });
        shapesAtLastPrune_ = shapes_.size();
    }
}

// ---- registration --------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (b->world_) return;
    b->world_ = this;
    b->worldIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(b);
    bodyTransforms_.push_back(b->transform());

    btRigidBody::btRigidBodyConstructionInfo info(b->isKinematic_ ? 0.0f : b->mass_, nullptr,
                                                  emptyShape_.get());
    b->body_ = std::make_unique<btRigidBody>(info);
    btRigidBody* body = b->body_.get();
    b->info_.isBody = true;
    b->info_.body = b;
    if (++nextBodyId_ == 0) ++nextBodyId_;  // 0 means no body
    b->info_.bodyId = nextBodyId_;
    WarnOfBadLayer(b->gameObject());
    b->info_.layer = LayerOf(b->gameObject());
    body->setUserPointer(&b->info_);
    const Transform* t = b->transform();
    const btTransform pose = ToBt(t->rotation(), t->position());
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    // Items roll slowly towards the goal; Bullet's default thresholds would freeze them mid-way.
    body->setSleepingThresholds(0.05f, 0.1f);
    b->ApplyKinematicFlags();
    b->SetDrag(b->drag_);
    b->SetAngularDrag(b->angularDrag_);
    b->SetConstraints(b->constraints_);
    b->ApplyMassProps();
    b->builtScale_ = Abs(t->lossyScale());
    MarkBodyDirty(b);

    // Colliders below that were static (or belonged to a body further up) now belong here.
    for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>())
        if (c->world_ == this) MarkColliderDirty(c);
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (b->world_ != this) return;
    RemoveNativeBody(b);
    if (b->dirty_) {
        std::erase(dirtyBodies_, b);
        b->dirty_ = false;
    }
    for (Collider* c : b->attached_) {
        c->attached_ = nullptr;
        if (c->proxy_) {
            c->proxy_->body = nullptr;
            c->proxy_->bodyId = 0;
        }
        MarkColliderDirty(c);  // finds a body further up, or becomes static
    }
    b->attached_.clear();
    b->parts_.clear();
    b->info_.single = nullptr;
    b->info_.manyParts = false;
    b->triggers_.clear();
    b->body_.reset();
    b->compound_.reset();
    b->partShapes_.clear();
    // The transforms' list mirrors the bodies' one, which SwapRemove shrinks the same way.
    if (const auto index = static_cast<std::size_t>(b->worldIndex_);
        b->worldIndex_ >= 0 && index < bodies_.size() && bodies_[index] == b) {
        bodyTransforms_[index] = bodyTransforms_.back();
        bodyTransforms_.pop_back();
    }
    SwapRemove(bodies_, b);
    b->world_ = nullptr;
    b->hasMovePosition_ = b->hasMoveRotation_ = b->movedThisStep_ = false;
}

void PhysicsWorld::MarkBodyDirty(Rigidbody* b) {
    if (b->dirty_ || b->world_ != this) return;
    b->dirty_ = true;
    dirtyBodies_.push_back(b);
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->world_) return;
    c->world_ = this;
    c->worldIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    c->proxy_ = std::make_unique<ColliderProxy>();
    c->proxy_->collider = c;
    c->proxy_->seq = ++nextSeq_;
    c->proxy_->single = c->proxy_.get();
    c->proxy_->singleSeq = c->proxy_->seq;
    if (!c->gameObject()->GetComponent<Rigidbody>()) WarnOfBadLayer(c->gameObject());
    c->attached_ = nullptr;
    c->shapeDirty_ = true;
    MarkColliderDirty(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (c->world_ != this) return;
    RemoveNativeObject(c);
    c->object_.reset();
    if (Rigidbody* b = c->attached_) {
        std::erase(b->attached_, c);
        std::erase(b->triggers_, c);
        // The body's parts keep their order until the rebuild; only the step reads them.
        MarkBodyDirty(b);
        c->attached_ = nullptr;
    }
    if (c->dirty_) {
        std::erase(dirtyColliders_, c);
        c->dirty_ = false;
    }
    SwapRemove(colliders_, c);
    c->shape_.reset();
    c->proxy_->collider = nullptr;
    retired_.push_back(std::move(c->proxy_));
    c->world_ = nullptr;
}

void PhysicsWorld::MarkColliderDirty(Collider* c) {
    if (c->dirty_ || c->world_ != this) return;
    c->dirty_ = true;
    dirtyColliders_.push_back(c);
}

void PhysicsWorld::AddNativeBody(Rigidbody* b) {
    if (b->inWorld_) return;
    world_->addRigidBody(b->body_.get(), FilterGroup(b->info_), FilterMask(b->info_));
    b->inWorld_ = true;
    b->ApplyGravity();  // adding resets a body's gravity to the world's
}

void PhysicsWorld::RemoveNativeBody(Rigidbody* b) {
    if (!b->inWorld_) return;
    world_->removeRigidBody(b->body_.get());
    b->inWorld_ = false;
}

void PhysicsWorld::AddNativeObject(Collider* c) {
    if (c->objectInWorld_) return;
    world_->addCollisionObject(c->object_.get(), FilterGroup(*c->proxy_), FilterMask(*c->proxy_));
    c->objectInWorld_ = true;
}

void PhysicsWorld::RemoveNativeObject(Collider* c) {
    if (!c->objectInWorld_) return;
    world_->removeCollisionObject(c->object_.get());
    c->objectInWorld_ = false;
}

// ---- syncing the scene into the simulation ------------------------------------------------

Rigidbody* PhysicsWorld::FindOwner(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                rb && rb->world_ == this && !rb->IsDestroyed())
                return rb;
    return nullptr;
}

void PhysicsWorld::PushChanges() {
    for (Rigidbody* b : bodies_) {
        GameObject* go = b->gameObject();
        Transform* t = go->transform();
        const int layer = LayerOf(go);
        if (layer != b->info_.layer) {
            b->info_.layer = layer;
            WriteFilter(b->body_.get(), b->info_);
            if (b->inWorld_) world_->refreshBroadphaseProxy(b->body_.get());
            if (!b->isKinematic_) b->body_->activate(true);
        }
        if (!t->hasChanged) continue;
        t->hasChanged = false;
        // Code moved the object: teleport (no velocity, nothing pushed).
        btRigidBody* body = b->body_.get();
        const btTransform pose = ToBt(t->rotation(), t->position());
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        if (!b->isKinematic_) body->activate(true);
        if (Abs(t->lossyScale()) != b->builtScale_) {
            for (Collider* c : b->attached_) MarkColliderDirty(c);
            MarkBodyDirty(b);
        }
    }
    for (Collider* c : colliders_) {
        Transform* t = c->transform();
        if (t->hasChanged) {
            t->hasChanged = false;
            MarkColliderDirty(c);
        } else if (c->proxy_->layer != LayerOf(c->gameObject())) {
            MarkColliderDirty(c);
        }
    }
}

void PhysicsWorld::Flush() {
    for (std::size_t i = 0; i < dirtyColliders_.size(); ++i) {
        Collider* c = dirtyColliders_[i];
        c->dirty_ = false;
        UpdateCollider(c);
    }
    dirtyColliders_.clear();
    for (std::size_t i = 0; i < dirtyBodies_.size(); ++i) {
        Rigidbody* b = dirtyBodies_[i];
        b->dirty_ = false;
        RebuildBody(b);
    }
    dirtyBodies_.clear();
}

void PhysicsWorld::SyncTransforms() {
    PushChanges();
    Flush();
}

void PhysicsWorld::UpdateCollider(Collider* c) {
    ColliderProxy& proxy = *c->proxy_;
    Rigidbody* owner = FindOwner(c);
    bool filterChanged = false;
    if (owner != c->attached_) {
        if (Rigidbody* old = c->attached_) {
            std::erase(old->attached_, c);
            std::erase(old->triggers_, c);
            MarkBodyDirty(old);
        }
        c->attached_ = owner;
        if (owner) {
            owner->attached_.push_back(c);
            MarkBodyDirty(owner);
        }
        filterChanged = true;
    }

    const Transform* t = c->transform();
    const Vec3 scale = Abs(t->lossyScale());
    bool shapeChanged = false;
    if (c->shapeDirty_ || scale != c->shapeScale_) {
        c->shape_ = c->MakeShape(*this, scale);
        c->shapeScale_ = scale;
        c->shapeDirty_ = false;
        shapeChanged = true;
    }

    bool poseChanged = false;
    if (owner) {
        // Pose relative to the body's unscaled frame, from the local values alone, so that it
        // does not drift while the body moves.
        Vec3 p = c->center_;
        Quat q(1, 0, 0, 0);
        const Transform* ownerTransform = owner->transform();
        for (const Transform* x = t; x && x != ownerTransform; x = x->parent()) {
            p = x->localPosition() + x->localRotation() * (x->localScale() * p);
            q = x->localRotation() * q;
        }
        p = ownerTransform->lossyScale() * p;
        q = glm::normalize(q);
        if (p != c->offsetPosition_ || q != c->offsetRotation_) {
            c->offsetPosition_ = p;
            c->offsetRotation_ = q;
            poseChanged = true;
        }
    }

    const int layer = LayerOf(c->gameObject());
    if (layer != proxy.layer) filterChanged = true;
    proxy.layer = layer;
    proxy.body = owner;
    proxy.bodyId = owner ? owner->info_.bodyId : 0;
    proxy.kind = c->isTrigger_ ? ObjectKind::Trigger : ObjectKind::Static;

    if (owner && !c->isTrigger_) {
        // A part of its body's shape.
        RemoveNativeObject(c);
        c->object_.reset();
        if (shapeChanged || poseChanged) MarkBodyDirty(owner);
        return;
    }

    // Static geometry, a static trigger, or a trigger riding on its body: an object of its own.
    if (!c->shape_) {
        RemoveNativeObject(c);
        return;
    }
    if (!c->object_) {
        c->object_ = std::make_unique<btCollisionObject>();
        c->object_->setUserPointer(static_cast<ObjectInfo*>(&proxy));
        shapeChanged = true;
    }
    btCollisionObject* o = c->object_.get();
    int flags = o->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    flags |= owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    // A riding trigger moves every step and must stay awake; static objects sleep, so that
    // resting bodies on them can sleep too.
    o->forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    o->setFriction(c->friction_);
    o->setRestitution(c->bounciness_);
    if (shapeChanged) o->setCollisionShape(c->shape_.get());
    // A trigger whose body left was detached from it already; its proxy still says riding.
    if (WriteFilter(o, proxy)) filterChanged = true;
    PlaceOwnObject(c);
    if (!c->objectInWorld_) {
        AddNativeObject(c);
    } else if (shapeChanged || filterChanged) {
        world_->refreshBroadphaseProxy(o);
    } else {
        world_->updateSingleAabb(o);
    }
}

void PhysicsWorld::PlaceOwnObject(Collider* c) {
    if (!c->object_) return;
    if (c->attached_ && c->attached_->body_) {
        c->object_->setWorldTransform(c->attached_->body_->getWorldTransform() *
                                      ToBt(c->offsetRotation_, c->offsetPosition_));
    } else {
        const Transform* t = c->transform();
        c->object_->setWorldTransform(ToBt(t->rotation(), t->TransformPoint(c->center_)));
    }
}

void PhysicsWorld::RebuildBody(Rigidbody* b) {
    if (!b->body_) return;
    btRigidBody* body = b->body_.get();
    // Keep the old shapes alive until the body no longer points at them.
    std::vector<std::shared_ptr<btCollisionShape>> oldShapes;
    oldShapes.swap(b->partShapes_);
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b->compound_);

    b->parts_.clear();
    b->triggers_.clear();
    for (Collider* c : b->attached_) {
        if (c->isTrigger_) {
            b->triggers_.push_back(c);
        } else if (c->shape_) {
            b->parts_.push_back(c);
            b->partShapes_.push_back(c->shape_);
        }
    }
    b->info_.manyParts = b->parts_.size() > 1;
    b->info_.single = b->parts_.size() == 1 ? b->parts_[0]->proxy_.get() : nullptr;
    b->info_.singleSeq = b->info_.single ? b->info_.single->seq : 0;
    btCollisionShape* shape = emptyShape_.get();
    if (b->parts_.size() == 1 && b->parts_[0]->offsetPosition_ == Vec3(0.0f) &&
        b->parts_[0]->offsetRotation_ == Quat(1, 0, 0, 0)) {
        shape = b->parts_[0]->shape_.get();
    } else if (!b->parts_.empty()) {
        // A tree only pays off for many parts.
        b->compound_ =
            std::make_unique<btCompoundShape>(b->parts_.size() > 8, static_cast<int>(b->parts_.size()));
        for (Collider* c : b->parts_)
            b->compound_->addChildShape(ToBt(c->offsetRotation_, c->offsetPosition_), c->shape_.get());
        shape = b->compound_.get();
    }
    body->setCollisionShape(shape);
    const Collider* first = b->parts_.empty() ? nullptr : b->parts_.front();
    body->setFriction(first ? first->friction_ : 0.5f);
    body->setRestitution(first ? first->bounciness_ : 0.0f);
    b->ApplyMassProps();
    b->builtScale_ = Abs(b->transform()->lossyScale());
    if (!b->inWorld_) {
        AddNativeBody(b);
    } else {
        world_->refreshBroadphaseProxy(body);  // drops the pairs cached for the old shape
    }
    for (Collider* c : b->triggers_) PlaceOwnObject(c);
}

void PhysicsWorld::ApplyMoves() {
    for (Rigidbody* b : bodies_) {
        btRigidBody* body = b->body_.get();
        if (b->hasMovePosition_ || b->hasMoveRotation_) {
            btTransform pose = body->getWorldTransform();
            if (b->hasMovePosition_) pose.setOrigin(ToBt(b->movePosition_));
            if (b->hasMoveRotation_) pose.setRotation(ToBt(b->moveRotation_));
            // A kinematic body keeps its previous pose as the start of its motion: the step derives
            // the velocity that pushes others from it. A dynamic body simply jumps.
            body->setWorldTransform(pose);
            if (!b->isKinematic_) {
                body->setInterpolationWorldTransform(pose);
                body->activate(true);
            }
            b->hasMovePosition_ = b->hasMoveRotation_ = false;
            b->movedThisStep_ = true;
        } else {
            b->movedThisStep_ = !b->isKinematic_ && body->isActive();
        }
        if (!b->isKinematic_) b->velocityBeforeStep_ = FromBt(body->getLinearVelocity());
        for (Collider* c : b->triggers_) PlaceOwnObject(c);
    }
}

void PhysicsWorld::WriteBack() {
    // The bodies and transforms lie all over the heap and the step has pushed them out of the
    // cache: ask for the ones a few places ahead while writing this one.
    constexpr std::size_t kAhead = 4;
    const std::size_t n = bodies_.size();
    const Transform* inverseOf = nullptr;
    unsigned long long inverseVersion = 0;
    Quat inverse(1, 0, 0, 0);
    bool wroteParent = false;
    written_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) __builtin_prefetch(bodies_[i + 2 * kAhead]);
        if (i + kAhead < n) {
            __builtin_prefetch(bodies_[i + kAhead]->body_.get());
            __builtin_prefetch(bodyTransforms_[i + kAhead]);
        }
        Rigidbody* b = bodies_[i];
        btRigidBody* body = b->body_.get();
        if (!b->movedThisStep_ && (b->isKinematic_ || !body->isActive())) continue;
        b->movedThisStep_ = false;
        const btTransform& pose = body->getWorldTransform();
        Transform* t = bodyTransforms_[i];
        const Vec3 p = FromBt(pose.getOrigin());
        const Quat q = FromBt(pose.getRotation());
        Transform* parent = t->parent();
        if (parent && !parent->parent()) {
            // What SetPositionAndRotation computes, with the parent's inverse rotation (four
            // divisions) taken once for all the bodies under it rather than twice for each.
            if (parent != inverseOf || parent->version() != inverseVersion) {
                inverseOf = parent;
                inverseVersion = parent->version();
                inverse = glm::inverse(parent->localRotation());
            }
            const Vec3 u = inverse * (p - parent->localPosition());
            const Vec3& s = parent->localScale();
            t->SetLocalPosition(
                Vec3(s.x != 0 ? u.x / s.x : 0, s.y != 0 ? u.y / s.y : 0, s.z != 0 ? u.z / s.z : 0));
            t->SetLocalRotation(inverse * q);
        } else {
            t->SetPositionAndRotation(p, q);
        }
        written_.push_back(static_cast<std::uint32_t>(i));
        if (t->childCount() > 0) wroteParent = true;
        ClearChangeMarks(b, t);
    }
    // A body under another one that was written after it has just been carried along by its
    // ancestor's move (its change mark says so): write it again, until none is left (each round
    // only reaches further down the hierarchy).
    for (bool again = wroteParent; again;) {
        again = false;
        for (std::uint32_t i : written_) {
            Transform* t = bodyTransforms_[i];
            if (!t->hasChanged) continue;
            const btTransform& pose = bodies_[i]->body_->getWorldTransform();
            t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            ClearChangeMarks(bodies_[i], t);
            again = true;
        }
    }
}

// A pose written from the simulation is not a teleport for the next step. Colliders on children
// were marked too (colliders on the object itself share its transform).
void PhysicsWorld::ClearChangeMarks(Rigidbody* b, Transform* t) {
    t->hasChanged = false;
    if (t->childCount() > 0)
        for (Collider* c : b->attached_) c->transform()->hasChanged = false;
}

// ---- the step ------------------------------------------------------------------------------

namespace {
bool g_measureNativeSteps = false;

double ThreadCpuSeconds() {
    timespec ts{};
#ifdef CLOCK_THREAD_CPUTIME_ID
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
#else
    clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
}  // namespace

void PhysicsWorld::MeasureNativeSteps(bool on) {
    g_measureNativeSteps = on;
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f)) return;
    PushChanges();
    Flush();
    ApplyMoves();
    if (g_measureNativeSteps) {
        const double before = ThreadCpuSeconds();
        world_->stepSimulation(dt, 0, dt);
        nativeStepSeconds_ += ThreadCpuSeconds() - before;
    } else {
        world_->stepSimulation(dt, 0, dt);
    }
    ++stepCount_;
    WriteBack();
    // Proxies retired before the comparison are referenced by the last step's records only.
    const std::size_t retiredBefore = retired_.size();
    CollectEvents();
    DispatchEvents();
    retired_.erase(retired_.begin(), retired_.begin() + static_cast<std::ptrdiff_t>(retiredBefore));
}

void PhysicsWorld::CollectEvents() {
    found_.clear();
    sortKeys_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    btPersistentManifold* const* all = manifolds > 0 ? dispatcher_->getInternalManifoldPointer() : nullptr;
    for (int i = 0; i < manifolds; ++i) {
        // The manifolds and the objects' records lie all over the heap: ask for the ones a few
        // places ahead while reading this one (a prefetch never faults, so guessing is safe).
        if (i + kManifoldsAhead < manifolds) PrefetchManifold(all[i + kManifoldsAhead]);
        if (i + kRecordsAhead < manifolds) {
            const btPersistentManifold* ahead = all[i + kRecordsAhead];
            __builtin_prefetch(ahead->getBody0()->getUserPointer());
            __builtin_prefetch(ahead->getBody1()->getUserPointer());
        }
        const btPersistentManifold* m = all[i];
        const int n = m->getNumContacts();
        int best = -1;
        float bestDistance = kContactOffset;
        for (int k = 0; k < n; ++k) {
            const float d = m->getContactPoint(k).getDistance();
            if (d < bestDistance || (best < 0 && d <= kContactOffset)) {
                best = k;
                bestDistance = d;
            }
        }
        if (best < 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(best);
        const ObjectInfo* ia = InfoOf(m->getBody0());
        const ObjectInfo* ib = InfoOf(m->getBody1());
        ColliderProxy* pa = ProxyOf(ia, pt.m_index0);
        ColliderProxy* pb = ProxyOf(ib, pt.m_index1);
        if (!pa || !pb || pa == pb) continue;
        const bool trigger = ia->kind == ObjectKind::Trigger || ib->kind == ObjectKind::Trigger;
        const std::uint32_t seqA = ia->manyParts ? pa->seq : ia->singleSeq;
        const std::uint32_t seqB = ib->manyParts ? pb->seq : ib->singleSeq;
        const bool aLo = seqA < seqB;
        ColliderProxy* lo = aLo ? pa : pb;
        ColliderProxy* hi = aLo ? pb : pa;
        const std::uint64_t key = aLo ? (static_cast<std::uint64_t>(seqA) << 32) | seqB
                                      : (static_cast<std::uint64_t>(seqB) << 32) | seqA;
        sortKeys_.push_back(SortKey{key, static_cast<std::uint32_t>(found_.size())});
        found_.push_back(PairRecord{key, lo, hi, m, bestDistance, best, trigger, aLo});
    }
    // Order the pairs by key; a pair met in several manifolds (parts of compound bodies) counts
    // once, with its deepest contact.
    RadixSortByKey(sortKeys_, sortScratch_, sortCounts_);
    current_.clear();
    for (const SortKey& sk : sortKeys_) {
        const PairRecord& r = found_[sk.index];
        if (!current_.empty() && current_.back().key == r.key) {
            if (r.distance < current_.back().distance) current_.back() = r;
            continue;
        }
        current_.push_back(r);
    }

    // Compare with the last step: new pairs enter, kept pairs stay, lost pairs exit. Colliders that
    // left the simulation in between get no exit.
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < current_.size() || j < previous_.size()) {
        if (j >= previous_.size() || (i < current_.size() && current_[i].key < previous_[j].key)) {
            const PairRecord& r = current_[i++];
            Event e{r.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter,
                    r.lo,
                    r.hi,
                    {},
                    {},
                    {},
                    {},
                    0};
            if (!r.trigger) {
                const btManifoldPoint& pt = r.manifold->getContactPoint(r.point);
                e.point = (FromBt(pt.m_positionWorldOnA) + FromBt(pt.m_positionWorldOnB)) * 0.5f;
                // The normal on the second object points toward the first.
                const Vec3 normalOnB = FromBt(pt.m_normalWorldOnB);
                e.normalOnHi = r.loIsBody0 ? -normalOnB : normalOnB;
                e.velocityLo = VelocityOf(r.lo);
                e.velocityHi = VelocityOf(r.hi);
                e.contacts = r.manifold->getNumContacts();
            }
            events_.push_back(e);
        } else if (i >= current_.size() || previous_[j].key < current_[i].key) {
            const PairRecord& r = previous_[j++];
            if (r.trigger && r.lo->collider && r.hi->collider)
                events_.push_back(Event{EventKind::TriggerExit, r.lo, r.hi, {}, {}, {}, {}, 0});
        } else {
            const PairRecord& r = current_[i];
            ++i;
            ++j;
            if (r.trigger) events_.push_back(Event{EventKind::TriggerStay, r.lo, r.hi, {}, {}, {}, {}, 0});
        }
    }
    previous_.swap(current_);
}

void PhysicsWorld::DispatchEvents() {
    for (std::size_t k = 0; k < events_.size(); ++k) {
        const Event e = events_[k];
        for (int side = 0; side < 2; ++side) {
            ColliderProxy* self = side == 0 ? e.lo : e.hi;
            ColliderProxy* other = side == 0 ? e.hi : e.lo;
            // Earlier handlers may have removed either collider.
            if (!self->collider || !other->collider) break;
            if (e.kind == EventKind::CollisionEnter) {
                Collision c;
                c.collider = other->collider;
                c.gameObject = other->collider->gameObject();
                c.rigidbody = other->collider->attached_;
                c.point = e.point;
                c.normal = side == 0 ? -e.normalOnHi : e.normalOnHi;
                c.relativeVelocity = side == 0 ? e.velocityHi - e.velocityLo : e.velocityLo - e.velocityHi;
                c.contactCount = e.contacts;
                Deliver(self->collider, other->collider, e.kind, &c);
            } else {
                Deliver(self->collider, other->collider, e.kind, nullptr);
            }
        }
    }
}

void PhysicsWorld::Deliver(Collider* self, Collider* other, EventKind kind, const Collision* collision) {
    // The collider's object hears it, and so does its body's object when that is another one.
    targets_.clear();
    GameObject* go = self->gameObject();
    for (const auto& comp : go->components()) targets_.push_back(comp.get());
    if (Rigidbody* rb = self->attached_; rb && rb->gameObject() != go)
        for (const auto& comp : rb->gameObject()->components()) targets_.push_back(comp.get());
    // Handlers may add components; the list above is what was there when the event came.
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        Component* comp = targets_[i];
        if (comp->IsDestroyed() || !comp->isActiveAndEnabled()) continue;
        switch (kind) {
            case EventKind::TriggerEnter:
                comp->OnTriggerEnter(other);
                break;
            case EventKind::TriggerStay:
                comp->OnTriggerStay(other);
                break;
            case EventKind::TriggerExit:
                comp->OnTriggerExit(other);
                break;
            case EventKind::CollisionEnter:
                comp->OnCollisionEnter(*collision);
                break;
        }
    }
}

}  // namespace platform
