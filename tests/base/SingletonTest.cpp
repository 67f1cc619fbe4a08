/*
 * Checks the creation, lookup and end of two kinds of singleton component. MonoSington always
 * makes its own object and ignores a component already in the scene, while SingletonComponent
 * adopts an active one and makes one only when there is none. Manager writes its creation steps to
 * a global trace, Service counts its accepted awakenings, and captured log lines show which path
 * Instance() took. The objects belong to an Engine, so the fixtures make a new one for each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/MonoSington.h"
#include "base/SingletonComponent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace platform;

namespace spine_test {

// Global because Instance() creates the Manager itself, which leaves no chance to hand it a trace.
std::vector<std::string> g_trace;

// Records what it saw of its own instance at creation and in Constructor().
class Manager : public MonoSington<Manager> {
public:
    void Awake() override {
        g_trace.push_back(std::string("Awake, instance ") + (_instance ? "set" : "empty"));
    }
    void Constructor() override {
        g_trace.push_back(std::string("Constructor, instance ") +
                          (_instance.get() == this ? "is this" : "other"));
    }
};

// AwakeValidly runs only for a component accepted as the instance, so a count of 0 marks a
// rejected duplicate.
class Service : public SingletonComponent<Service> {
public:
    int validAwakes = 0;
    void AwakeValidly() override { ++validAwakes; }
};

}  // namespace spine_test

using spine_test::g_trace;
using spine_test::Manager;
using spine_test::Service;

struct MonoSingtonTest : ::testing::Test {
    Engine engine;
    // The trace outlives a single test, so leftovers from an earlier one have to go before entries
    // are compared.
    void SetUp() override { g_trace.clear(); }
};

TEST_F(MonoSingtonTest, InstanceMakesAPersistentObjectNamedAfterTheTypeThenCallsConstructor) {
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "spine_test.Manager");
    EXPECT_TRUE(m->gameObject()->isPersistent());
    // The component's own creation code runs before it is published, Constructor after.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Awake, instance empty", "Constructor, instance is this"}));
    EXPECT_EQ(Manager::Instance(), m);
    // Still two entries, so the second Instance() call neither created anything nor ran
    // Constructor() again.
    EXPECT_EQ(g_trace.size(), 2u);
}

TEST_F(MonoSingtonTest, InstanceNeverAdoptsAComponentAlreadyInTheScene) {
    // The placed component is alive and active, yet Instance() still builds a separate one.
    auto* placed = GameObject::Create("placed")->AddComponent<Manager>();
    EXPECT_NE(Manager::Instance(), placed);
}

TEST_F(MonoSingtonTest, DisposeForgetsAtOnceAndTheNextInstanceIsFresh) {
    Manager* first = Manager::Instance();
    // The Ref turns false once the object is destroyed, which makes the moment of destruction
    // observable.
    Ref<GameObject> firstObject = first->gameObject();

    first->Dispose(false);  // the object goes at the end of the frame, the instance at once
    EXPECT_TRUE(firstObject);
    // Cleared so that the comparison below covers the second creation alone.
    g_trace.clear();
    Manager* second = Manager::Instance();
    EXPECT_NE(second, first);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Awake, instance empty", "Constructor, instance is this"}));
    // The first object is destroyed during this frame, after the second instance has been
    // published. Its end must not reset the instance, which the next Instance() call confirms.
    engine.RunFrame();
    EXPECT_FALSE(firstObject);
    EXPECT_EQ(Manager::Instance(), second);

    Ref<GameObject> secondObject = second->gameObject();
    // With true the object is destroyed inside the call, so the Ref is empty without a frame in
    // between.
    second->Dispose(true);
    EXPECT_FALSE(secondObject);
}

TEST(MonoSingtonEngineTest, AnInstanceDoesNotOutliveItsEngine) {
    {
        Engine first;
        Manager::Instance();
    }
    Engine second;
    g_trace.clear();
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    // Two new entries mean that a Manager was really created under the second engine, and the
    // single root object is its own.
    EXPECT_EQ(g_trace.size(), 2u);
    EXPECT_EQ(second.RootObjects().size(), 1u);
}

struct SingletonComponentTest : ::testing::Test {
    Engine engine;
    LogCapture log;
};

TEST_F(SingletonComponentTest, AComponentPlacedInTheSceneIsTheInstanceAndNothingIsLogged) {
    GameObject* go = GameObject::Create("Placed");
    auto* placed = go->AddComponent<Service>();
    // Adding the component is enough: it has become the instance and its object persistent before
    // Instance() is ever called.
    EXPECT_EQ(placed->validAwakes, 1);
    EXPECT_TRUE(go->isPersistent());
    EXPECT_TRUE(Service::IsInstantiated());
    EXPECT_EQ(Service::Instance(), placed);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonComponentTest, WithoutOneInTheSceneItIsMadeOnceWithItsShortName) {
    // Asked before Instance(), and the query itself must not create anything; otherwise the
    // creation line would not be counted once below.
    EXPECT_FALSE(Service::IsInstantiated());
    Service* made = Service::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Service::Instance(), made);
    EXPECT_EQ(log.Count(LogLevel::Info, "Create singleton object: Service"), 1);
    // The creation message is the only line, so the normal path gives neither the warning nor the
    // error.
    EXPECT_EQ(log.Lines().size(), 1u);
    // The short name is used here, unlike the MonoSington object, whose name includes the
    // namespace.
    EXPECT_EQ(made->gameObject()->name(), "Service");
    EXPECT_TRUE(made->gameObject()->isPersistent());
    EXPECT_EQ(made->validAwakes, 1);
}

TEST_F(SingletonComponentTest, ADuplicateDestroysItselfAtCreationAndItsObjectStays) {
    Service* first = Service::Instance();
    GameObject* other = GameObject::Create("Other");
    auto* duplicate = other->AddComponent<Service>();
    // Only the component goes, and it goes within AddComponent; the object it was added to stays
    // usable without it.
    EXPECT_TRUE(duplicate->IsDestroyed());
    EXPECT_EQ(duplicate->validAwakes, 0);
    EXPECT_FALSE(other->IsDestroyed());
    EXPECT_EQ(other->GetComponent<Service>(), nullptr);
    EXPECT_EQ(Service::Instance(), first);
    // Two more frames show that the duplicate's removal does not clear the real instance later on.
    engine.Step(2);
    EXPECT_EQ(Service::Instance(), first);
}

TEST_F(SingletonComponentTest, AnInactiveComponentIsNotAdopted) {
    GameObject* hidden = GameObject::Create("Hidden");
    // Deactivated before the component is added, so the component never becomes active and
    // Instance() has to make another.
    hidden->SetActive(false);
    hidden->AddComponent<Service>();
    Service* made = Service::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->gameObject(), hidden);
    EXPECT_EQ(log.Count("Create singleton object: Service"), 1);
}

// No Engine is created here. The search fails with a warning, then the creation fails with an
// error, and the caller gets a null pointer it must check for.
TEST(SingletonComponentNoEngineTest, WithNoSceneToMakeItInItLogsBothLinesAndReturnsNone) {
    LogCapture log;
    EXPECT_EQ(Service::Instance(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Can't find singleton object: Service"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Can't create singleton object: Service"), 1);
}
