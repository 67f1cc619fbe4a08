#pragma once
// Small scene pieces shared by the physics tests.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace physics_test {

using namespace platform;

// Records the physics events its object hears, as "enter <other>", "stay <other>", "exit <other>",
// "hit <other>".
class EventLog : public ComponentT<EventLog> {
public:
    std::vector<std::string> events;
    std::vector<Collision> hits;

    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    void OnTriggerEnter(Collider* other) override {
        events.push_back("enter " + other->gameObject()->name());
    }
    void OnTriggerStay(Collider* other) override { events.push_back("stay " + other->gameObject()->name()); }
    void OnTriggerExit(Collider* other) override { events.push_back("exit " + other->gameObject()->name()); }
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("hit " + c.gameObject->name());
        hits.push_back(c);
    }
};

// Moves its object by `velocity` each fixed step: through MovePosition when it has a body (as the
// board does), else by writing its transform.
class Mover : public ComponentT<Mover> {
public:
    Vec3 velocity{0.0f};
    void FixedUpdate() override {
        if (auto* rb = GetComponent<Rigidbody>()) {
            rb->MovePosition(rb->position() + velocity * Time::deltaTime());
        } else {
            transform()->Translate(velocity * Time::deltaTime(), true);
        }
    }
};

inline GameObject* MakeGround(float topY = 0.0f) {
    GameObject* g = GameObject::Create("Ground");
    g->transform()->SetPosition(Vec3(0, topY - 0.5f, 0));
    g->AddComponent<BoxCollider>()->SetSize(Vec3(200, 1, 200));
    return g;
}

inline GameObject* MakeBall(const std::string& name, const Vec3& pos, Transform* parent = nullptr) {
    GameObject* b = GameObject::Create(name, parent);
    b->transform()->SetPosition(pos);
    b->AddComponent<Rigidbody>();
    b->AddComponent<SphereCollider>();  // radius 0.5
    return b;
}

inline GameObject* MakeBox(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger = false) {
    GameObject* b = GameObject::Create(name);
    b->transform()->SetPosition(pos);
    auto* c = b->AddComponent<BoxCollider>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return b;
}

}  // namespace physics_test
