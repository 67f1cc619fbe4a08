/*
 * Checks the engine's frame loop: the order of component hooks, when objects wake and die, how
 * lookups treat inactive objects, and how many fixed steps fall into a frame. Recorder writes its
 * hook calls into one shared list, and tests clear that list just before the part they want to
 * compare. Frames run only when a test asks for them, so a call found in the list before RunFrame
 * came directly from creating, enabling or destroying something. Random numbers and missing
 * resources are covered at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"

using namespace platform;

namespace {

// Shared by all recorders, so that the order of calls between different objects can be seen.
std::vector<std::string> g_calls;

class Recorder : public ComponentT<Recorder> {
public:
    // Tests that set this do so after AddComponent has returned, so Awake and OnEnable are still
    // logged as "r".
    std::string id = "r";
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

struct EngineTest : ::testing::Test {
    Engine engine;
    void SetUp() override { g_calls.clear(); }
};

TEST_F(EngineTest, HookOrderOverTheFirstFrames) {
    engine.SetFrameTime(0.02);  // one fixed step per frame
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    // Both hooks run inside AddComponent, while Start waits for the first frame and comes before
    // that frame's fixed step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_calls.clear();
    engine.RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    g_calls.clear();
    engine.RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(EngineTest, DisabledAndInactiveComponentsGetNoCalls) {
    engine.SetFrameTime(0.02);
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    r->SetEnabled(false);
    g_calls.clear();
    engine.Step(3);
    EXPECT_TRUE(g_calls.empty());
    r->SetEnabled(true);
    go->SetActive(false);
    // Start is absent because no frame ran while the component was enabled. It follows in the
    // first frame after the object is active again.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnEnable", "r.OnDisable"}));
    g_calls.clear();
    engine.Step(3);
    EXPECT_TRUE(g_calls.empty());
    go->SetActive(true);
    engine.RunFrame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update",
                                                 "r.LateUpdate"}));
}

TEST_F(EngineTest, InactiveObjectAwakesWhenFirstActivated) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c", parent->transform());
    // The child itself is active, but its inactive parent holds back Awake until the parent is
    // switched on.
    child->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(EngineTest, DestroyAtEndOfFrameAndImmediate) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>()->id = "a";
    GameObject* child = GameObject::Create("child", a->transform());
    child->AddComponent<Recorder>()->id = "child";
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>()->id = "b";
    // Raw pointers would dangle once the objects are gone. A Ref turns empty instead, so it can
    // still be asked.
    Ref<GameObject> ra(a), rchild(child), rb(b);
    g_calls.clear();

    Destroy(a);
    EXPECT_TRUE(ra);  // still there until the frame ends
    DestroyImmediate(b);
    EXPECT_FALSE(rb);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy"}));
    g_calls.clear();

    engine.RunFrame();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rchild);  // children go with their parent
    // Hooks ran once each, after the frame's updates.
    const std::vector<std::string> tail(g_calls.end() - 4, g_calls.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"a.OnDisable", "child.OnDisable", "a.OnDestroy", "child.OnDestroy"}));
    // The reference is empty by now, so this passes null, which must do nothing.
    Destroy(ra.get());
    engine.RunFrame();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.OnDestroy"), 1);
}

TEST_F(EngineTest, ComponentCanBeDestroyedAlone) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    DestroyImmediate(r);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Ref<GameObject>(go).get(), go);
}

TEST_F(EngineTest, LookupByPathNameAndType) {
    GameObject* cam = GameObject::Create("Main Camera");
    GameObject* canvas = GameObject::Create("WorldCanvas", cam->transform());
    GameObject* label = GameObject::Create("Label", canvas->transform());
    label->AddComponent<Recorder>();
    EXPECT_EQ(GameObject::Find("Main Camera/WorldCanvas"), canvas);
    EXPECT_EQ(GameObject::Find("Main Camera/WorldCanvas/Label"), label);
    // A path given to GameObject::Find starts at a root object, while Transform::Find starts at
    // the children of its own object.
    EXPECT_EQ(GameObject::Find("WorldCanvas"), nullptr);  // not a root
    EXPECT_EQ(cam->transform()->Find("WorldCanvas/Label"), label->transform());
    EXPECT_EQ(FindObjectOfType<Recorder>(), label->GetComponent<Recorder>());
    label->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(GameObject::Find("Main Camera/WorldCanvas/Label"), nullptr);
}

// Frame time -> fixed steps in each of the first frames, for a fixed step of 0.02 s.
struct StepCase {
    double frameTime;
    float timeScale;
    // One entry for each frame to run, so its length also sets how many frames the test takes.
    std::vector<int> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StepCase.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << "frame " << c.frameTime << " s, scale " << c.timeScale;
}

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

class StepCounter : public ComponentT<StepCounter> {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST_P(FixedStepTest, StepsFollowScaledTime) {
    const StepCase& c = GetParam();
    Engine engine;
    engine.SetFrameTime(c.frameTime);
    Time::SetTimeScale(c.timeScale);
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    std::vector<int> got;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const int before = counter->steps;
        engine.RunFrame();
        got.push_back(counter->steps - before);
    }
    EXPECT_EQ(got, c.steps);
}

// Time left over carries into the next frame. At 1/60 s the first frame has 0.0167 s, too little
// for a step, and six frames have 0.1 s, which is 5 steps. The seventh reaches 0.1167 s, still 5,
// so it adds none. At 0.05 s the totals 2.5 and 5 give 2 steps, then 3.
INSTANTIATE_TEST_SUITE_P(Table, FixedStepTest,
                         ::testing::Values(StepCase{1.0 / 60, 1, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
                                           StepCase{0.02, 1, {1, 1, 1, 1}}, StepCase{0.05, 1, {2, 3, 2, 3}},
                                           StepCase{1.0 / 60, 0, {0, 0, 0, 0}},
                                           StepCase{1.0 / 60, 2, {1, 2, 2, 1, 2, 2}},
                                           StepCase{1.0, 1, {16, 17, 17}}),  // frame times are cut to 1/3 s
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RandomTest, BoundsAndRepeatability) {
    Random::Seed(42);
    std::vector<float> first;
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        // The whole-number range leaves out its upper bound, so 2 is the highest value, while the
        // float range may include its end.
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        const float f = Random::Range(1.0f, 2.0f);
        // The first 20 rounds are kept as pairs of whole number and float. Values this small are
        // exact as floats, so they can be compared for equality later.
        if (i < 20) first.insert(first.end(), {static_cast<float>(v), f});
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::Seed(42);
    for (std::size_t i = 0; i < first.size(); i += 2) {
        // The replay must draw a whole number and then a float, as the first loop did, because
        // both take from the same seeded sequence.
        EXPECT_EQ(Random::Range(0, 3), first[i]);
        EXPECT_EQ(Random::Range(1.0f, 2.0f), first[i + 1]);
    }
}

TEST_F(EngineTest, MissingResourcesLogOneLineAndReturnEmpty) {
    LogCapture log;
    Resources::SetRoot(PUSHRUN_SOURCE_DIR "/tests/platform/engine/no-such-folder");
    EXPECT_FALSE(Resources::LoadText("JSON/Missing").has_value());
    EXPECT_EQ(Resources::Load("Prefabs/Missing"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "JSON/Missing"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Prefabs/Missing"), 1);
    // The root is shared by the whole process, so later tests need it back. The checks above are
    // EXPECT and not ASSERT, so a failure does not skip this line.
    Resources::SetRoot(Resources::DefaultRoot());
}

}  // namespace
