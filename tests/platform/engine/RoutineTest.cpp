/*
 * Tests of coroutines that a component starts and the engine resumes as frames run. The coroutines
 * write frame numbers, strings or counts through pointers to locals of the test, which compares
 * them with what a known number of frames should give. A routine runs at once up to its first
 * wait, so some results exist before any frame has run. Frame numbers in a new engine count from
 * 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

class Host : public ComponentT<Host> {};

Routine Ticker(std::vector<long long>* frames, float seconds) {
    for (int i = 0; i < 3; ++i) {
        co_await WaitForSeconds(seconds);
        frames->push_back(Time::frameCount());
    }
}

TEST(RoutineTest, WaitsHonourTheTimeScale) {
    Engine engine;
    engine.SetFrameTime(0.1);
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    std::vector<long long> frames;
    RoutineHandle h = host->StartRoutine(Ticker(&frames, 0.25f));
    engine.Step(3);
    // At 0.1 s a frame the wait of 0.25 s is over in the third frame, at 0.3 s.
    EXPECT_EQ(frames, (std::vector<long long>{3}));
    Time::SetTimeScale(0);
    engine.Step(10);
    EXPECT_EQ(frames.size(), 1u);  // frozen
    Time::SetTimeScale(2);
    engine.Step(4);  // 0.2 s scaled per frame
    // The frozen frames are 4 to 13. Each wait counts from the frame that began it, so the extra
    // 0.05 s of the first wait is not carried over: frame 14 adds 0.2 s, frame 15 reaches 0.4 s,
    // and the third wait ends two frames later.
    EXPECT_EQ(frames, (std::vector<long long>{3, 15, 17}));
    EXPECT_FALSE(h.IsRunning());
}

Routine FrameSteps(std::vector<std::string>* log, bool* flag) {
    log->push_back("start");  // runs at once
    co_await NextFrame();
    log->push_back("frame");
    co_await WaitUntil([flag] { return *flag; });
    log->push_back("until");
    co_await WaitForEndOfFrame();
    log->push_back("end");
}

TEST(RoutineTest, FrameUntilAndEndOfFrame) {
    Engine engine;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    std::vector<std::string> log;
    bool flag = false;
    host->StartRoutine(FrameSteps(&log, &flag));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    engine.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "frame"}));
    flag = true;
    // One frame is enough for both entries: the condition is met and the end-of-frame wait it
    // leads to finishes within the same frame.
    engine.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "frame", "until", "end"}));
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child");
    co_await NextFrame();
    log->push_back("child done");
}

Routine Parent(std::vector<std::string>* log) {
    // The child starts inside this await, and the parent resumes in the frame in which the child
    // finishes, without a frame in between.
    co_await Child(log);
    log->push_back("parent");
}

TEST(RoutineTest, AwaitingARoutineRunsItFirst) {
    Engine engine;
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    std::vector<std::string> log;
    host->StartRoutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"child"}));
    engine.RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"child", "child done", "parent"}));
}

Routine Forever(int* count) {
    while (true) {
        ++*count;
        co_await NextFrame();
    }
}

TEST(RoutineTest, StopsWithItsComponentObjectOrByHandle) {
    Engine engine;
    int a = 0, b = 0, c = 0;
    GameObject* go = GameObject::Create("h");
    auto* h1 = go->AddComponent<Host>();
    auto* h2 = GameObject::Create("h2")->AddComponent<Host>();
    auto* h3 = GameObject::Create("h3")->AddComponent<Host>();
    h1->StartRoutine(Forever(&a));
    RoutineHandle hb = h2->StartRoutine(Forever(&b));
    h3->StartRoutine(Forever(&c));
    engine.Step(2);
    // One count when the routine was started and one for each of the two frames.
    EXPECT_EQ(a, 3);
    Destroy(go);
    // Stopping by handle and deactivating the object both act before the next frame, so b and c
    // stay at 3, while the destroyed object still gets one more resume.
    h2->StopRoutine(hb);
    h3->gameObject()->SetActive(false);
    engine.Step(3);
    EXPECT_EQ(a, 4);  // destroyed at the end of that frame
    EXPECT_EQ(b, 3);
    EXPECT_EQ(c, 3);
}

// A routine started during a frame (from Update or a fixed step) that waits for the next frame must
// not be resumed by the routine tick of the frame it was started in.
class StartsInPhase : public ComponentT<StartsInPhase> {
public:
    bool inFixed = false;
    std::vector<long long>* frames = nullptr;
    bool started = false;
    void FixedUpdate() override {
        if (inFixed) Begin();
    }
    void Update() override {
        if (!inFixed) Begin();
    }
    void Begin() {
        // The hooks call this again in later frames; without the guard each call would start
        // another routine and add more entries.
        if (started) return;
        started = true;
        StartRoutine(Record(frames));
    }
    static Routine Record(std::vector<long long>* frames) {
        frames->push_back(Time::frameCount());
        co_await NextFrame();
        frames->push_back(Time::frameCount());
    }
};

TEST(RoutineTest, NextFrameStartedInsideAFrameWaitsForTheFollowingFrame) {
    for (bool inFixed : {false, true}) {
        Engine engine;
        // The expected 1 needs a fixed step in the very first frame, which this frame time gives.
        engine.SetFrameTime(0.02);
        std::vector<long long> frames;
        auto* c = GameObject::Create("h")->AddComponent<StartsInPhase>();
        c->inFixed = inFixed;
        c->frames = &frames;
        engine.Step(3);
        EXPECT_EQ(frames, (std::vector<long long>{1, 2})) << (inFixed ? "fixed step" : "update");
    }
}

}  // namespace
