/*
 * Checks that the frame dispatcher forwards the engine's calls to its three lists and that the
 * global events reach their subscribers. Listeners append their names to a trace, so both the
 * order and the number of calls can be compared. The dispatcher and the events are reached through
 * static functions but live no longer than the current Engine, which is why an Engine has to exist
 * before they are used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GlobalDelegate.h"
#include "base/OptimizeUpdate.h"
#include "platform/engine/Engine.h"

using namespace platform;

namespace {

// A handler is given as object address plus member function, so the same pair can be built again
// later to remove it.
struct Listener {
    std::vector<std::string>* trace;
    std::string name;
    void Call() { trace->push_back(name); }
};

struct OptimizeUpdateTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> trace;
    // The listeners hold the address of trace, which has to outlive them; declared after it, they
    // are destroyed first.
    Listener frame{&trace, "frame"}, step{&trace, "step"}, late{&trace, "late"};
};

TEST_F(OptimizeUpdateTest, TheThreeListsFollowTheEnginesFrameStepAndAfterFrameCalls) {
    engine.SetFrameTime(0.04);  // two physics steps of 0.02 per frame
    OptimizeUpdate* d = OptimizeUpdate::Instance();
    d->RegisterUpdate({&frame, &Listener::Call});
    d->RegisterFixedUpdate({&step, &Listener::Call});
    d->RegisterLaterUpdate({&late, &Listener::Call});
    EXPECT_TRUE(trace.empty());  // nothing runs when it is made
    engine.RunFrame();
    engine.RunFrame();
    // The registration order across the lists does not matter: a frame gives its two steps, then
    // the frame call, then the late call, so two frames make eight entries.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"step", "step", "frame", "late", "step", "step", "frame", "late"}));

    trace.clear();
    d->DeleteUpdate({&frame, &Listener::Call});
    d->DeleteFixedUpdate({&step, &Listener::Call});
    d->DeleteLaterUpdate({&late, &Listener::Call});
    engine.RunFrame();
    EXPECT_TRUE(trace.empty());
}

TEST_F(OptimizeUpdateTest, RemovalTakesTheLaterEqualEntryAndARunningDispatchIsNotCut) {
    OptimizeUpdate* d = OptimizeUpdate::Instance();
    Listener a{&trace, "a"}, b{&trace, "b"}, never{&trace, "never"};
    int owner = 0;
    d->RegisterUpdate({&owner, [&] {
                           trace.push_back("remover");
                           d->DeleteUpdate({&b, &Listener::Call});  // b comes later: still runs now
                       }});
    d->RegisterUpdate({&a, &Listener::Call});
    d->RegisterUpdate({&b, &Listener::Call});
    d->RegisterUpdate({&a, &Listener::Call});
    // The list is now remover, a, b, a. Taking the later "a" leaves remover, a, b; taking the
    // earlier one would give remover, b, a.
    d->DeleteUpdate({&a, &Listener::Call});      // the later "a" goes
    d->DeleteUpdate({&never, &Listener::Call});  // never registered: unchanged
    // The first frame records remover, a, b although b is removed on the way. In the second, the
    // remover deletes a b that is already gone, and only remover and a are recorded.
    engine.RunFrame();
    engine.RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"remover", "a", "b", "remover", "a"}));
}

TEST_F(OptimizeUpdateTest, PauseAndContinueRaiseTheGlobalEvents) {
    OptimizeUpdate* d = OptimizeUpdate::Instance();
    d->Pause();  // no subscribers: nothing happens
    d->Continue();
    Listener into{&trace, "into"}, out{&trace, "out"};
    GlobalDelegate::IntoPause() += {&into, &Listener::Call};
    GlobalDelegate::OutPause() += {&out, &Listener::Call};
    d->Pause();
    d->Continue();
    d->Continue();
    EXPECT_EQ(trace, (std::vector<std::string>{"into", "out", "out"}));
}

TEST(GlobalDelegateTest, SubscriptionsEndWithTheEngine) {
    std::vector<std::string> trace;
    Listener l{&trace, "l"};
    {
        Engine first;
        // Subscribed under the first engine only. The Invoke in this block records "l", while the
        // one under the second engine finds no subscriber, so the trace holds a single entry.
        GlobalDelegate::OnLevelTrigger() += {&l, &Listener::Call};
        GlobalDelegate::OnLevelTrigger().Invoke();
    }
    Engine second;
    GlobalDelegate::OnLevelTrigger().Invoke();
    EXPECT_EQ(trace, std::vector<std::string>{"l"});
}

}  // namespace
