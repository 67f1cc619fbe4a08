// Callbacks and references that belong to scene objects: what happens to them when their owner is
// destroyed, when the tree holding them is cloned, and when a clone is taken of a live or an
// inactive tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

using namespace platform;

namespace {

// A button-like source of events and a handler that counts them.
class Clicker : public ComponentT<Clicker> {
public:
    Action onClick;
    CallbackList<int> onValue;
};

class Handler : public ComponentT<Handler> {
public:
    int clicks = 0;
    int lastValue = 0;
    void OnClick() { ++clicks; }
    void OnValue(int v) { lastValue = v; }
};

TEST(OwnedCallbackTest, DestroyedTargetIsSkippedAndDroppedFromTheList) {
    Engine engine;
    auto* h = GameObject::Create("h")->AddComponent<Handler>();
    auto* other = GameObject::Create("o")->AddComponent<Handler>();
    Action list;
    list += {h, &Handler::OnClick};
    list += {h, [](Handler* self) { self->clicks += 10; }};
    list += {other, &Handler::OnClick};
    int plain = 0;
    list += {&plain, [&plain] { ++plain; }};  // not an engine object: as bound
    list.Invoke();
    EXPECT_EQ(h->clicks, 11);

    Callback<> single(h, &Handler::OnClick);
    DestroyImmediate(h->gameObject());
    EXPECT_TRUE(single.Expired());
    EXPECT_FALSE(single);
    single();  // does nothing (the object is gone, its memory freed at the end of the frame)
    list.Invoke();
    EXPECT_EQ(list.Count(), 2u);  // both entries of the destroyed handler dropped
    EXPECT_EQ(other->clicks, 2);
    EXPECT_EQ(plain, 2);
    engine.RunFrame();
    list.Invoke();  // the handler's memory is gone now; nothing touches it
    EXPECT_EQ(other->clicks, 3);
}

TEST(OwnedCallbackTest, ClonedButtonCallsTheHandlerOfTheClone) {
    Engine engine;
    LogCapture log;
    GameObject* root = Resources::CreateTemplate("Prefabs/Screen", "Screen");
    auto* button = GameObject::Create("Button", root->transform())->AddComponent<Clicker>();
    auto* handler = root->AddComponent<Handler>();
    GameObject* outsider = GameObject::Create("Outsider");
    auto* outside = outsider->AddComponent<Handler>();
    button->onClick += {handler, &Handler::OnClick};
    button->onClick += {handler, [](Handler* self) { self->clicks += 100; }};
    button->onClick += {outside, &Handler::OnClick};
    button->onValue += {handler, &Handler::OnValue};

    GameObject* copy = Instantiate(root);
    auto* cbutton = copy->transform()->Find("Button")->gameObject()->GetComponent<Clicker>();
    auto* chandler = copy->GetComponent<Handler>();
    ASSERT_TRUE(cbutton && chandler);
    cbutton->onClick.Invoke();
    cbutton->onValue.Invoke(5);
    EXPECT_EQ(chandler->clicks, 101);
    EXPECT_EQ(chandler->lastValue, 5);
    EXPECT_EQ(handler->clicks, 0);  // the template's handler is not called
    EXPECT_EQ(outside->clicks, 1);  // a target outside the tree stays
    // The template's own list is untouched.
    button->onClick.Invoke();
    EXPECT_EQ(handler->clicks, 101);
    EXPECT_EQ(chandler->clicks, 101);
    // Removing by (target, member) works on the clone with the clone as target.
    EXPECT_TRUE(cbutton->onClick.Remove({chandler, &Handler::OnClick}));
    EXPECT_FALSE(log.Contains("still calls the original"));

    // A lambda that captured its owner cannot follow the clone: that is said out loud.
    button->onClick += {handler, [handler] { ++handler->clicks; }};
    Instantiate(root);
    EXPECT_EQ(log.Count(LogLevel::Warning, "still calls the original"), 1);
}

// Something implemented by components, held through Ref as the game holds its displays.
class IDisplay {
public:
    virtual ~IDisplay() = default;
    virtual int Shown() const = 0;
};

class Display : public IDisplay, public ComponentT<Display> {
public:
    int shown = 3;
    int Shown() const override { return shown; }
};

class DisplayUser : public ComponentT<DisplayUser> {
public:
    Ref<IDisplay> display;
};

TEST(OwnedCallbackTest, RefToAnInterfaceExpiresAndFollowsClones) {
    Engine engine;
    GameObject* root = Resources::CreateTemplate("Prefabs/Shop", "Shop");
    auto* display = GameObject::Create("Display", root->transform())->AddComponent<Display>();
    auto* user = root->AddComponent<DisplayUser>();
    user->display = display;
    ASSERT_EQ(user->display->Shown(), 3);

    GameObject* copy = Instantiate(root);
    auto* cuser = copy->GetComponent<DisplayUser>();
    auto* cdisplay = copy->transform()->Find("Display")->gameObject()->GetComponent<Display>();
    EXPECT_EQ(cuser->display.get(), static_cast<IDisplay*>(cdisplay));
    DestroyImmediate(cdisplay->gameObject());
    EXPECT_FALSE(cuser->display);
    EXPECT_EQ(user->display.get(), static_cast<IDisplay*>(display));
}

// ---- a map-like tree: a spawner with a timer, items it references, a trigger calling back ------

class Timer : public ComponentT<Timer> {
public:
    float every = 0.1f;
    float elapsed = 0;  // run-time state: a clone starts afresh (see OnCloned)
    Action onFire;
    void OnCloned() override { elapsed = 0; }
    void Update() override {
        elapsed += Time::deltaTime();
        if (elapsed + 1e-6f >= every) {
            elapsed = 0;
            onFire.Invoke();
        }
    }
};

class Trigger : public ComponentT<Trigger> {
public:
    CallbackList<GameObject*> onEnter;
};

class Spawner : public ComponentT<Spawner> {
public:
    Ref<GameObject> item;  // the item template, inside the map
    std::vector<Ref<GameObject>> spawned;
    Ref<Trigger> trigger;
    int hits = 0;
    int awakes = 0, starts = 0;
    static inline int s_fires = 0;
    void Awake() override { ++awakes; }
    void Start() override { ++starts; }
    // Counters are run-time state: a copy of a live spawner starts from zero.
    void OnCloned() override { hits = awakes = starts = 0; }
    void Spawn() {
        ++s_fires;
        GameObject* made = Instantiate(item.get(), transform());
        made->SetActive(true);
        spawned.push_back(made);
        if (trigger) trigger->onEnter.Invoke(made);
    }
    void OnHit(GameObject* /*item*/) { ++hits; }
};

struct MapParts {
    GameObject* root;
    Spawner* spawner;
    Timer* timer;
    Trigger* trigger;
};

MapParts Parts(GameObject* root) {
    GameObject* s = root->transform()->Find("Spawner")->gameObject();
    return {root, s->GetComponent<Spawner>(), s->GetComponent<Timer>(),
            root->transform()->Find("Goal")->gameObject()->GetComponent<Trigger>()};
}

GameObject* BuildMap() {
    GameObject* root = GameObject::Create("Map");
    GameObject* s = GameObject::Create("Spawner", root->transform());
    GameObject* item = GameObject::Create("Item", s->transform());
    item->SetActive(false);
    auto* spawner = s->AddComponent<Spawner>();
    auto* timer = s->AddComponent<Timer>();
    auto* trigger = GameObject::Create("Goal", root->transform())->AddComponent<Trigger>();
    spawner->item = item;
    spawner->trigger = trigger;
    timer->onFire += {spawner, &Spawner::Spawn};
    trigger->onEnter += {spawner, &Spawner::OnHit};
    return root;
}

TEST(CloneSafetyTest, MapClonedLiveAndInactivePlaysOnItsOwnAndIsDestroyedCleanly) {
    Engine engine;
    Spawner::s_fires = 0;
    MapParts live = Parts(BuildMap());
    engine.Step(7);  // ~0.117 s: one spawn
    ASSERT_EQ(live.spawner->spawned.size(), 1u);
    ASSERT_EQ(live.spawner->hits, 1);

    // A live copy: its timer, trigger and references are its own.
    MapParts copy = Parts(Instantiate(live.root));
    EXPECT_EQ(copy.spawner->spawned.size(), 1u);  // references to items of the tree follow it
    EXPECT_EQ(copy.spawner->spawned[0].get()->transform()->parent(), copy.spawner->transform());
    EXPECT_EQ(copy.spawner->item.get()->transform()->parent(), copy.spawner->transform());
    EXPECT_EQ(copy.timer->elapsed, 0.0f);

    // The restart copy: taken of the live map while it is inactive, it stays asleep.
    live.root->SetActive(false);
    MapParts spare = Parts(Instantiate(live.root));
    live.root->SetActive(true);
    EXPECT_FALSE(spare.root->activeInHierarchy());
    engine.Step(12);  // 0.2 s
    EXPECT_EQ(spare.spawner->awakes, 0);
    EXPECT_EQ(spare.spawner->starts, 0);
    EXPECT_EQ(spare.spawner->spawned.size(), 1u);
    EXPECT_EQ(spare.spawner->hits, 0);
    EXPECT_EQ(live.spawner->spawned.size(), 3u);
    EXPECT_EQ(copy.spawner->spawned.size(), 3u);
    EXPECT_EQ(live.spawner->hits, 3);
    EXPECT_EQ(copy.spawner->hits, 2);  // the copy's trigger calls the copy's spawner

    // The live map goes; the spare takes over, calling nothing of the destroyed one.
    Destroy(live.root);
    Destroy(copy.root);
    spare.root->SetActive(true);
    EXPECT_EQ(spare.spawner->awakes, 1);
    const int firesBefore = Spawner::s_fires;
    engine.Step(7);
    EXPECT_EQ(spare.spawner->starts, 1);
    EXPECT_EQ(spare.spawner->spawned.size(), 2u);
    EXPECT_EQ(spare.spawner->hits, 1);
    EXPECT_EQ(Spawner::s_fires, firesBefore + 1);
    DestroyImmediate(spare.root);
    engine.Step(3);
    EXPECT_EQ(Spawner::s_fires, firesBefore + 1);
}

// ---- frame order, start queue, pending destroy ----------------------------------------------

std::vector<std::string>* g_order = nullptr;

class Early : public ComponentT<Early> {
public:
    int ExecutionOrder() const override { return -10; }
    void FixedUpdate() override { g_order->push_back("early"); }
};
class Late : public ComponentT<Late> {
public:
    int ExecutionOrder() const override { return 10; }
    void FixedUpdate() override { g_order->push_back("late"); }
};
class Plain : public ComponentT<Plain> {
public:
    void FixedUpdate() override { g_order->push_back("plain"); }
};

// Makes an early component during its own pass: the running pass must neither call anything twice
// nor skip anything.
class Maker : public ComponentT<Maker> {
public:
    int ExecutionOrder() const override { return 5; }
    bool made = false;
    void FixedUpdate() override {
        g_order->push_back("maker");
        if (!made) {
            made = true;
            GameObject::Create("new")->AddComponent<Early>();
        }
    }
};

TEST(FrameOrderTest, ComponentOrderedBeforeOthersMadeDuringAPassJoinsAfterIt) {
    Engine engine;
    std::vector<std::string> order;
    g_order = &order;
    GameObject::Create("m")->AddComponent<Maker>();
    GameObject::Create("l")->AddComponent<Late>();
    engine.SetFrameTime(0.02);
    engine.RunFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"maker", "late"}));
    order.clear();
    engine.RunFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"early", "maker", "late"}));
    g_order = nullptr;
}

TEST(FrameOrderTest, ExecutionOrderBeatsCreationOrder) {
    Engine engine;
    std::vector<std::string> order;
    g_order = &order;
    GameObject::Create("a")->AddComponent<Late>();
    GameObject::Create("b")->AddComponent<Plain>();
    GameObject::Create("c")->AddComponent<Early>();
    GameObject::Create("d")->AddComponent<Late>();
    engine.SetFrameTime(0.02);
    engine.RunFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"early", "plain", "late", "late"}));
    g_order = nullptr;
}

class Counter : public ComponentT<Counter> {
public:
    int starts = 0, updates = 0;
    int* tally = nullptr;  // counts updates where it outlives the component
    Ref<GameObject> victim;
    void Start() override { ++starts; }
    void Update() override {
        ++updates;
        if (tally) ++*tally;
        if (victim) Destroy(victim.get());
    }
};

TEST(FrameOrderTest, StartIsQueuedWhenTheComponentBecomesActive) {
    Engine engine;
    GameObject* hidden = GameObject::Create("Overlay");
    hidden->SetActive(false);
    auto* c = GameObject::Create("Card", hidden->transform())->AddComponent<Counter>();
    engine.Step(5);
    EXPECT_EQ(engine.PendingStartCount(), 0u);  // nothing re-queued frame after frame
    EXPECT_EQ(c->starts, 0);
    hidden->SetActive(true);
    hidden->SetActive(false);
    hidden->SetActive(true);
    EXPECT_EQ(engine.PendingStartCount(), 1u);
    engine.RunFrame();
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 1);
    c->SetEnabled(false);
    c->SetEnabled(true);
    EXPECT_EQ(engine.PendingStartCount(), 0u);  // started once only
}

TEST(FrameOrderTest, ObjectDestroyedThisFrameHearsNoMoreHooks) {
    Engine engine;
    int ownUpdates = 0, childUpdates = 0;
    auto* killer = GameObject::Create("Killer")->AddComponent<Counter>();
    GameObject* victim = GameObject::Create("Victim");
    GameObject::Create("Child", victim->transform())->AddComponent<Counter>()->tally = &childUpdates;
    victim->AddComponent<Counter>()->tally = &ownUpdates;
    engine.RunFrame();
    ASSERT_EQ(ownUpdates, 1);
    killer->victim = victim;
    Ref<GameObject> watch = victim;
    engine.RunFrame();  // the killer runs first and destroys the victim: its tree is skipped
    EXPECT_EQ(ownUpdates, 1);
    EXPECT_EQ(childUpdates, 1);
    EXPECT_FALSE(watch);  // gone at the end of that frame
}

}  // namespace
