#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "PhysicsTestSupport.h"

using namespace platform;
using namespace physics_test;

namespace {

struct RunResult {
    std::vector<float> state;  // every body's position, rotation and velocity
    std::vector<std::string> events;
};

// A pile of balls and boxes dropped in front of a kinematic board that pushes them through a
// trigger volume; some items are cloned and some destroyed on the way.
RunResult RunScene() {
    Engine engine;
    engine.SetFrameTime(1.0 / 60.0);  // fixed steps fall unevenly into frames
    MakeGround();
    GameObject* spawner = GameObject::Create("Spawner");
    spawner->transform()->SetPosition(Vec3(0.5f, 0, 2));
    std::vector<GameObject*> items;
    for (int i = 0; i < 60; ++i) {
        const Vec3 p(-4.0f + (i % 8) * 1.1f + 0.01f * (i % 3), 0.6f + (i / 8) * 1.2f, 0.05f * (i % 5));
        GameObject* item = i % 4 == 3 ? MakeBox("Item" + std::to_string(i), Vec3(0), Vec3(0.9f))
                                      : MakeBall("Item" + std::to_string(i), Vec3(0));
        if (!item->GetComponent<Rigidbody>()) item->AddComponent<Rigidbody>()->SetMass(2);
        item->transform()->SetParent(spawner->transform());
        item->transform()->SetLocalPosition(p);
        items.push_back(item);
    }
    GameObject* goal = MakeBox("Goal", Vec3(0, 1, 9), Vec3(12, 2, 2), true);
    auto* goalLog = goal->AddComponent<EventLog>();
    GameObject* board = MakeBox("Board", Vec3(0, 0.5f, -1), Vec3(10, 1, 0.5f));
    board->AddComponent<Rigidbody>()->SetIsKinematic(true);
    board->AddComponent<Mover>()->velocity = Vec3(0, 0, 4);
    auto* boardLog = board->AddComponent<EventLog>();

    for (int frame = 0; frame < 240; ++frame) {
        if (frame == 60)
            Instantiate(items[5], spawner->transform())->transform()->SetLocalPosition(Vec3(0, 4, 1));
        if (frame == 90) Destroy(items[10]);
        if (frame == 120) board->GetComponent<Mover>()->velocity = Vec3(2, 0, 4);
        engine.RunFrame();
    }

    RunResult r;
    for (auto* rb : FindObjectsOfType<Rigidbody>()) {
        const Vec3 p = rb->position();
        const Quat q = rb->rotation();
        const Vec3 v = rb->velocity();
        r.state.insert(r.state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z});
    }
    r.events = goalLog->events;
    r.events.insert(r.events.end(), boardLog->events.begin(), boardLog->events.end());
    return r;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsEndBitForBitEqual) {
    const RunResult a = RunScene();
    const RunResult b = RunScene();
    ASSERT_EQ(a.state.size(), b.state.size());
    ASSERT_GT(a.state.size(), 500u);
    EXPECT_EQ(std::memcmp(a.state.data(), b.state.data(), a.state.size() * sizeof(float)), 0);
    EXPECT_EQ(a.events, b.events);
    // The run did something worth comparing: items reached the goal and the board hit items.
    EXPECT_GT(std::count_if(a.events.begin(), a.events.end(),
                            [](const std::string& e) { return e.rfind("enter", 0) == 0; }),
              10);
    EXPECT_GT(std::count_if(a.events.begin(), a.events.end(),
                            [](const std::string& e) { return e.rfind("hit", 0) == 0; }),
              10);
}

}  // namespace
