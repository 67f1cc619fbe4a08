/*
 * Follows the player's return to the game from the Java side's notice to an interstitial request,
 * along with the main thread dispatcher that carries it and the calls into the native reward
 * library. A notice arrives on another thread and is acted on only when the engine steps, so tests
 * leave and return, wait for the Java runtime to go idle, and then step. Skipping the wait would
 * let a step run before the notice was queued.
 */
#include "services/ads/ReenterAd.h"

#include <atomic>
#include <thread>

#include "AdsTestSupport.h"
#include "platform/android/JavaRuntime.h"
#include "platform/storage/JsonLines.h"
#include "services/ads/AdManager.h"
#include "services/ads/MainThreadDispatcher.h"
#include "services/ads/RewardLib.h"

using namespace adtest;
using platform::android::JavaRuntime;
using VantoGames::Thread::MainThreadDispatcher;

namespace {

class ReenterAdTest : public AdsTest {
protected:
    // The queue is cleared once the new engine stands, so that no action left from an earlier test
    // can run here with references to locals that are gone.
    void SetUp() override {
        AdsTest::SetUp();
        MainThreadDispatcher::Clear();
    }
    void StartReenterAd() {
        platform::GameObject::Create("ReenterAd")->AddComponent<ReenterAd>();
        engine->Step(1);  // its Start registers the listener
    }
    // The player leaves the game and comes back; the notice arrives on the Java side's thread.
    void LeaveAndReturn() {
        engine->SendApplicationFocus(false);
        engine->SendApplicationFocus(true);
    }
    // Reads the runtime's record file afresh each time, so the counts cover the whole test so far.
    std::vector<nlohmann::json> AndroidCalls(const std::string& method) {
        std::vector<nlohmann::json> out;
        for (const auto& line : JsonLines(JavaRuntime::Current().recordPath()))
            if (line.value("method", "") == method) out.push_back(line);
        return out;
    }
};

// One engine step is enough for the registration, and the component keeps the listener it handed
// over. The dispatcher must exist by then too, ready for a notice from the other thread.
TEST_F(ReenterAdTest, RegistersItsListenerWithTheAndroidApplicationOnce) {
    StartReenterAd();
    const auto calls = AndroidCalls("setStateListener");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["class"], "cn.vanto.game.android.MyApplication");
    EXPECT_NE(ReenterAd::Instance()->stateListener, nullptr);
    EXPECT_TRUE(MainThreadDispatcher::IsInstantiated());
}

// The notice did arrive, as the onForeground record shows, so the silence comes from the ad
// manager not being started. Events is called without a name, which rules out tracking events of
// all kinds.
TEST_F(ReenterAdTest, AReturnBeforeTheAdManagerStartedShowsNothingAndSendsNothing) {
    StartReenterAd();
    LeaveAndReturn();
    ASSERT_TRUE(JavaRuntime::Current().WaitIdle(30));
    engine->Step(2);
    EXPECT_EQ(AndroidCalls("onForeground").size(), 1u);
    EXPECT_TRUE(Events().empty());
}

// Returns are not merged: each gives one tracked check followed by a show request that asks about
// readiness again. That makes two questions and one show per return, and the first return is
// finished before the second begins.
TEST_F(ReenterAdTest, TwoReturnsInOneFrameMakeTwoChecksAndTwoShowRequests) {
    RegisterScripted("net");
    AdManager::Instance()->InitAd({Network("net")}, std::make_shared<TestConfig>());
    StartReenterAd();
    TakeCalls();
    LeaveAndReturn();
    LeaveAndReturn();
    ASSERT_TRUE(JavaRuntime::Current().WaitIdle(30));
    EXPECT_TRUE(Events().empty());  // nothing runs off the main loop
    engine->Step(1);
    EXPECT_EQ(Events("CanShowInterstitial").size(), 2u);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"net.canShowInterstitial", "net.canShowInterstitial",
                                        "net.showInterstitial:Comeback", "net.canShowInterstitial",
                                        "net.canShowInterstitial", "net.showInterstitial:Comeback"}));

    // Without an interstitial the return is only counted.
    made[0]->interstitialReady = false;
    LeaveAndReturn();
    ASSERT_TRUE(JavaRuntime::Current().WaitIdle(30));
    engine->Step(1);
    // Tracking events add up over the test, so this is the earlier 2 plus 1, while the call log
    // was emptied and holds only the single failed check.
    EXPECT_EQ(Events("CanShowInterstitial").size(), 3u);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"net.canShowInterstitial"}));
}

TEST_F(ReenterAdTest, TheDispatcherRunsWorkQueuedDuringItsDrainInTheSameOrNextFrame) {
    // Creates the dispatcher, so that the coming step has something that drains the queue.
    MainThreadDispatcher::Instance();
    std::vector<std::string> ran;
    std::atomic<bool> fromThreadQueued{false};
    std::thread other;
    MainThreadDispatcher::Enqueue(std::function<void()>([&] {
        ran.push_back("first");
        // The main loop may queue during the drain: it runs in this drain.
        MainThreadDispatcher::Enqueue(std::function<void()>([&] { ran.push_back("nested"); }));
        // Another thread waits for the drain to end; its action runs by the next frame.
        other = std::thread([&] {
            MainThreadDispatcher::Enqueue(std::function<void()>([&] { ran.push_back("other thread"); }));
            fromThreadQueued = true;
        });
    }));
    EXPECT_TRUE(ran.empty());
    engine->Step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "nested"}));
    // Joined only after the step. Joining inside the queued action would hang, because that thread
    // waits for the same drain to end. After the join its action is surely queued, which makes the
    // next step's result certain.
    other.join();
    ASSERT_TRUE(fromThreadQueued);
    engine->Step(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "nested", "other thread"}));
}

// Each call is passed on one for one, so two ShowReward calls give two records. No engine step or
// wait is needed before they can be read.
TEST_F(ReenterAdTest, RewardLibTellsTheNativeLibraryOfStartAndSavedLevels) {
    NewLogic::RewardLib::Init();
    NewLogic::RewardLib::ShowReward();
    NewLogic::RewardLib::ShowReward();
    EXPECT_EQ(AndroidCalls("init").size(), 1u);
    EXPECT_EQ(AndroidCalls("eventReward").size(), 2u);
}

}  // namespace
