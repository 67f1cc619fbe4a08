// The general object pool: objects by resource path, the oldest parked one handed out first, the
// template loaded once per name, and objects of unknown names left alone.
#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "spawn/ObjectPool.h"

using namespace platform;

namespace {

constexpr const char* kBall = "Prefabs/Pool/Ball";

struct ObjectPoolTest : ::testing::Test {
    TempDir dir;
    LogCapture log;
    Engine engine{[this] {
        EngineOptions o;
        o.dataDir = dir.path();
        return o;
    }()};

    // A template at `path` whose one child is named `mark`, so a clone tells which template it came from.
    static GameObject* Template(const std::string& path, const std::string& mark) {
        GameObject* root = Resources::CreateTemplate(path, "Template");
        GameObject::Create(mark, root->transform());
        return root;
    }
    static std::string Mark(GameObject* go) {
        auto& children = go->transform()->children();
        return children.empty() ? "" : children[0]->gameObject()->name();
    }
    static std::size_t Parked(const std::string& name) {
        auto it = ObjectPool::Instance().pool().find(name);
        return it == ObjectPool::Instance().pool().end() ? 0 : it->second.size();
    }
};

TEST_F(ObjectPoolTest, ObjectsComeBackOldestFirstAndTheTemplateIsLoadedOncePerName) {
    Template(kBall, "First");
    EXPECT_EQ(log.Count(LogLevel::Info, "构造"), 0);
    ObjectPool& pool = ObjectPool::Instance();
    EXPECT_EQ(&ObjectPool::Instance(), &pool);
    EXPECT_EQ(log.Count(LogLevel::Info, "构造"), 1);  // built once, on first use

    GameObject* a = pool.GetObj(kBall);
    GameObject* b = pool.GetObj(kBall);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "nothing parked: a new clone each time";
    EXPECT_EQ(a->name(), kBall);
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(Mark(a), "First");

    // Another template registered at the same path later is never loaded: the first one is kept.
    Template(kBall, "Second");
    EXPECT_EQ(Mark(pool.GetObj(kBall)), "First");
    ASSERT_EQ(pool.prefabs().count(kBall), 1u);

    // Parking puts the object at the origin, unrotated and inactive; it comes back active.
    a->transform()->SetPosition({3, 4, 5});
    a->transform()->SetEulerAngles({0, 90, 0});
    pool.Recycleobj(a);
    pool.Recycleobj(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->position(), Vec3(0, 0, 0));
    EXPECT_EQ(a->transform()->rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(Parked(kBall), 2u);
    EXPECT_EQ(pool.GetObj(kBall), a) << "first parked, first out";
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(pool.GetObj(kBall), b);
    GameObject* c = pool.GetObj(kBall);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(Mark(c), "First");
}

TEST_F(ObjectPoolTest, AnObjectWhoseNameHasNoQueueIsLeftUntouched) {
    Template(kBall, "First");
    ObjectPool& pool = ObjectPool::Instance();
    GameObject* stranger = GameObject::Create("Stranger");
    stranger->transform()->SetPosition({1, 2, 3});
    pool.Recycleobj(stranger);
    pool.Recycleobj(nullptr);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(stranger->transform()->position(), Vec3(1, 2, 3));
    EXPECT_TRUE(pool.pool().empty());

    // Forgetting the queues: parked objects stay in the scene but are no longer handed out, the
    // template stays loaded, and a name that lost its queue is a stranger again until asked for.
    GameObject* parked = pool.GetObj(kBall);
    GameObject* out = pool.GetObj(kBall);
    pool.Recycleobj(parked);
    pool.ClearObjTool();
    EXPECT_TRUE(pool.pool().empty());
    EXPECT_FALSE(parked->IsDestroyed());
    EXPECT_EQ(pool.prefabs().count(kBall), 1u);
    out->transform()->SetPosition({7, 0, 0});
    pool.Recycleobj(out);
    EXPECT_TRUE(out->activeSelf());
    EXPECT_EQ(out->transform()->position(), Vec3(7, 0, 0));
    Template(kBall, "Second");
    GameObject* fresh = pool.GetObj(kBall);
    EXPECT_NE(fresh, parked);
    EXPECT_EQ(Mark(fresh), "First");
}

TEST_F(ObjectPoolTest, AMissingTemplateGivesNothingAndADestroyedParkedObjectIsSkipped) {
    ObjectPool& pool = ObjectPool::Instance();
    EXPECT_EQ(pool.GetObj(kBall), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, kBall), 1);
    EXPECT_EQ(pool.prefabs().count(kBall), 0u) << "a failed load is not kept";
    Template(kBall, "First");  // registered later: found on the next request
    GameObject* a = pool.GetObj(kBall);
    ASSERT_NE(a, nullptr);

    GameObject* b = pool.GetObj(kBall);
    pool.Recycleobj(a);
    pool.Recycleobj(b);
    DestroyImmediate(a);  // destroyed elsewhere while parked
    EXPECT_EQ(pool.GetObj(kBall), b);
    EXPECT_EQ(Parked(kBall), 0u);
}

}  // namespace
