/*
 * Checks the three kinds of timer and the manager that runs them. Timers are created through
 * static Create functions, registered with ClockManager under a mode, and advanced by the engine's
 * matching call, so the tests set a frame time, run frames and compare the recorded callbacks. The
 * table covers timing for single timers, and the fixture tests cover modes, order, rewinding,
 * removal and destroyed targets. The last test fixes the order between the frame dispatcher and
 * the timers within a step.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "CaseName.h"

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/OptimizeUpdate.h"
#include "clock/ClockContinuous.h"
#include "clock/ClockManager.h"
#include "clock/ClockRepetition.h"
#include "clock/ClockTrigger.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

using namespace platform;
using namespace Tarvel2::Clock;

namespace {

using Trace = std::vector<std::string>;

enum class Kind { Trigger, Repetition, Continuous };

struct TimingCase {
    const char* rule;
    Kind kind;
    // Time is added in whole ticks and compared with this value. A trigger of 2 s with steps of
    // 0.6 s reaches 0.6, 1.2, 1.8 and 2.4, so it fires on the fourth tick, 0.4 s late.
    float time;        // delay, spacing or duration
    // Read for repetitions only. A count of 0 makes Create return null, while -2 still gives one
    // call and then completes.
    int count;         // repetitions
    // With spacing 1, count 3 and steps of 1 s, true puts the calls at ticks 0, 1 and 2, and false
    // at 1, 2 and 3.
    bool immediately;  // first repetition inside Create
    // A repetition starts again from zero after each call. With spacing 1 and steps of 0.7 s it is
    // due at 1.4 s, on tick 2, and the extra 0.4 s is dropped, so the next call comes on tick 4
    // and not on tick 3.
    float step;        // frame time of every tick
    int ticks;
    Trace expected;  // "t<tick> <event>"; tick 0 is Create itself
    bool running;    // still registered after the last tick
};

// Makes a failing row show its rule instead of the bytes of the struct.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.rule;
}

class Timings : public ::testing::TestWithParam<TimingCase> {};

TEST_P(Timings, Hold) {
    const TimingCase& c = GetParam();
    Engine engine;
    // Raised so that the long steps in the table, up to 1 s, reach the timers uncut.
    Time::SetMaximumDeltaTime(10);
    engine.SetFrameTime(c.step);
    Trace trace;
    int tick = 0;
    // Captures tick by reference, so an entry carries the tick at which the callback runs and not
    // the one at which the timer was made.
    auto note = [&](const std::string& what) { trace.push_back(fmt::format("t{} {}", tick, what)); };

    bool made = true;
    {  // The caller drops the timer at once: the manager keeps it while it runs.
        switch (c.kind) {
            case Kind::Trigger:
                ClockTrigger::Create(
                    c.time, [&] { note("fire"); }, ClockMode::Update);
                break;
            case Kind::Repetition: {
                auto r = ClockRepetition::Create(
                    c.time, c.count, [&](int n) { note(fmt::format("rep {}", n)); }, c.immediately,
                    ClockMode::Update);
                made = r != nullptr;
                // Set only after Create has returned. A repetition of one with immediately has
                // finished by then, which is why its row expects "t0 rep 0" and no "complete".
                if (r) r->OnComplete = [&] { note("complete"); };
                break;
            }
            case Kind::Continuous: {
                auto k = ClockContinuous::Create(
                    c.time, [&](float t) { note(fmt::format("elapsed {:.2f}", t)); }, ClockMode::Update);
                k->OnComplete = [&] { note("complete"); };
                break;
            }
        }
    }
    // Counts with the outer variable, because that is the one note() reads.
    for (tick = 1; tick <= c.ticks; ++tick) engine.RunFrame();

    EXPECT_EQ(trace, c.expected);
    // A finished timer must have left the manager's list, and one still running must be its only
    // entry.
    EXPECT_EQ(ClockManager::Instance()->clockUpdate.Count(), c.running ? 1u : 0u);
    if (c.kind == Kind::Repetition) {
        EXPECT_EQ(made, c.count != 0);
    }
}

// clang-format off
const TimingCase kTimingCases[] = {
    {"trigger of 2 s with 0.5 s steps fires on the fourth tick",
     Kind::Trigger, 2, 0, false, 0.5f, 6, {"t4 fire"}, false},
    {"trigger of 2 s with 0.6 s steps fires on the fourth tick",
     Kind::Trigger, 2, 0, false, 0.6f, 6, {"t4 fire"}, false},
    {"trigger of 0 s fires at the first tick, not in Create",
     Kind::Trigger, 0, 0, false, 0.1f, 3, {"t1 fire"}, false},
    {"trigger of a negative delay fires at the first tick",
     Kind::Trigger, -1, 0, false, 0.1f, 3, {"t1 fire"}, false},
    {"trigger not yet due is still running",
     Kind::Trigger, 1, 0, false, 0.3f, 3, {}, true},
    {"repetition with immediately calls back with 0 in Create",
     Kind::Repetition, 1, 3, true, 1, 4,
     {"t0 rep 0", "t1 rep 1", "t2 rep 2", "t2 complete"}, false},
    {"repetition without immediately starts one spacing later",
     Kind::Repetition, 1, 3, false, 1, 4,
     {"t1 rep 0", "t2 rep 1", "t3 rep 2", "t3 complete"}, false},
    {"repetition drops the overshoot so spacing rounds up to whole ticks",
     Kind::Repetition, 1, 2, false, 0.7f, 5,
     {"t2 rep 0", "t4 rep 1", "t4 complete"}, false},
    {"repetition with negative spacing repeats every tick with the same count",
     Kind::Repetition, -1, 3, true, 0.1f, 3,
     {"t0 rep 0", "t1 rep 0", "t2 rep 0", "t3 rep 0"}, true},
    {"repetition with a count below 1 completes after the first",
     Kind::Repetition, 0.5f, -2, false, 0.5f, 3,
     {"t1 rep 0", "t1 complete"}, false},
    {"repetition of one with immediately completes inside Create",
     Kind::Repetition, 1, 1, true, 1, 3, {"t0 rep 0"}, false},
    {"repetition with a count of 0 is never made",
     Kind::Repetition, 1, 0, true, 1, 3, {}, false},
    {"continuous of 1 s with 0.4 s steps reports elapsed time and completes once",
     Kind::Continuous, 1, 0, false, 0.4f, 5,
     {"t1 elapsed 0.40", "t2 elapsed 0.80", "t3 elapsed 1.20", "t3 complete"}, false},
    {"continuous of 0 s reports one tick and completes",
     Kind::Continuous, 0, 0, false, 0.25f, 2,
     {"t1 elapsed 0.25", "t1 complete"}, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Clock, Timings, ::testing::ValuesIn(kTimingCases), CaseName<TimingCase>);

struct ClockManagerTest : ::testing::Test {
    Engine engine;
    LogCapture log;
    Trace trace;
};

TEST_F(ClockManagerTest, EachModeTicksFromItsEngineCallWithItsOwnTime) {
    engine.SetFrameTime(0.04);  // two physics steps of 0.02 per frame
    // The three timers are made in the order fixed, later, frame, but the trace follows the
    // engine's order within a frame. A duration of 100 s keeps them all running to the end.
    ClockContinuous::Create(
        100, [&](float t) { trace.push_back(fmt::format("fixed {:.2f}", t)); }, ClockMode::FixedUpdate);
    ClockContinuous::Create(
        100, [&](float t) { trace.push_back(fmt::format("later {:.2f}", t)); }, ClockMode::LaterUpdate);
    ClockContinuous::Create(
        100, [&](float t) { trace.push_back(fmt::format("frame {:.2f}", t)); }, ClockMode::Update);
    engine.Step(2);
    // In each frame the fixed timer advances twice by 0.02 and the other two once by 0.04, so all
    // three reach 0.08 after two frames.
    EXPECT_EQ(trace, (Trace{"fixed 0.02", "fixed 0.04", "frame 0.04", "later 0.04", "fixed 0.06",
                            "fixed 0.08", "frame 0.08", "later 0.08"}));
}

TEST_F(ClockManagerTest, AnUnknownModeLogsAndNeverRuns) {
    // The delay is 0, so the timer would fire on the first tick if it had been put on a list.
    // Create still returns an object, which is used below.
    auto t = ClockTrigger::Create(
        0, [&] { trace.push_back("fired"); }, static_cast<ClockMode>(3));
    EXPECT_EQ(log.Count("????"), 1);
    engine.Step(3);
    EXPECT_TRUE(trace.empty());
    // Removal looks at the mode as well, so it logs the same message a second time.
    t->DeleteClock();
    EXPECT_EQ(log.Count("????"), 2);
    ClockManager* m = ClockManager::Instance();
    EXPECT_EQ(m->clockUpdate.Count() + m->clockFixedUpdate.Count() + m->clockLaterUpdate.Count(), 0u);
}

TEST_F(ClockManagerTest, TimersRunInCreationOrderAndOnesMadeDuringATickWaitForTheNext) {
    int tick = 0;
    ClockTrigger::Create(0, [&] {
        trace.push_back(fmt::format("t{} A", tick));
        // Made while the list is being run. B has no delay either, but it first runs on the next
        // tick, giving "t2 B, made by A" after C has had its turn in tick 1.
        ClockTrigger::Create(0, [&] { trace.push_back(fmt::format("t{} B, made by A", tick)); });
    });
    ClockTrigger::Create(0, [&] { trace.push_back(fmt::format("t{} C", tick)); });
    for (tick = 1; tick <= 3; ++tick) engine.RunFrame();
    EXPECT_EQ(trace, (Trace{"t1 A", "t1 C", "t2 B, made by A"}));
}

TEST_F(ClockManagerTest, AContinuousRunRewoundByItsOwnCallbackGoesOn) {
    // The end is judged on the elapsed time as the callback left it.
    engine.SetFrameTime(0.25);
    // The callback needs the timer that Create has not returned yet, so it goes through a variable
    // filled in afterwards. Being weak, that variable does not keep the timer alive.
    std::weak_ptr<ClockContinuous> self;
    bool rewound = false;
    auto run = ClockContinuous::Create(0.5f, [&](float t) {
        trace.push_back(fmt::format("{:.2f}", t));
        if (t >= 0.5f && !rewound) {
            rewound = true;
            // At 0.50 the run would end, but the check made after the callback sees 0 and lets it
            // go on for another 0.25 and 0.50. The flag limits this to one rewind.
            self.lock()->currentTime = 0;
        }
    });
    self = run;
    run->OnComplete = [&] { trace.push_back("complete"); };
    // Four frames are enough for the expected entries; the other two show that "complete" is not
    // repeated.
    engine.Step(6);
    EXPECT_EQ(trace, (Trace{"0.25", "0.50", "0.25", "0.50", "complete"}));
}

TEST_F(ClockManagerTest, TimersCanBeDroppedRestartedOrGoWithTheManager) {
    engine.SetFrameTime(0.25);
    auto dropped = ClockTrigger::Create(0.5f, [&] { trace.push_back("dropped fired"); });
    // The per-tick callback is left empty, so only the completion can be seen.
    auto restarted = ClockContinuous::Create(0.5f, {});
    restarted->OnComplete = [&] { trace.push_back("restarted done"); };
    // The manager holds no share in a timer registered by hand, so this local has to live until it
    // has fired.
    ClockTrigger kept(0.5f, [&] { trace.push_back("hand-registered fired"); });  // not shared: not owned
    kept.Register(ClockMode::Update);

    engine.RunFrame();
    dropped->DeleteClock();
    // All three timers stand at 0.25 here. The next frame brings the untouched one to 0.50 and it
    // fires, while the restarted one is back at 0.25 and needs one more frame.
    restarted->currentTime = 0;
    engine.RunFrame();
    EXPECT_EQ(trace, Trace{"hand-registered fired"});
    engine.RunFrame();
    EXPECT_EQ(trace, (Trace{"hand-registered fired", "restarted done"}));

    trace.clear();
    ClockTrigger::Create(0.5f, [&] { trace.push_back("pending fired"); });
    ClockManager::Instance()->Dispose(false);
    // Four frames make 1 s, well past the delay of 0.5 s, so a timer that had survived the manager
    // would have fired.
    engine.Step(4);
    EXPECT_TRUE(trace.empty());
}

}  // namespace

namespace {
class Alarm : public platform::ComponentT<Alarm> {
public:
    int rang = 0;
    void Ring() { ++rang; }
};
}  // namespace

// A timer whose function is bound to a component (as a Callback) never calls it once it is gone.
TEST_F(ClockManagerTest, ATimerBoundToADestroyedComponentNeverFires) {
    auto* kept = platform::GameObject::Create("Kept")->AddComponent<Alarm>();
    auto* gone = platform::GameObject::Create("Gone")->AddComponent<Alarm>();
    // The Callback is bound to the component itself, which lets it notice that its target is gone;
    // a lambda holding a raw pointer could not.
    ClockTrigger::Create(0.05f, platform::Callback<>(kept, &Alarm::Ring), ClockMode::Update);
    ClockTrigger::Create(0.05f, platform::Callback<>(gone, &Alarm::Ring), ClockMode::Update);
    engine.Step(1);
    // Destroyed at once and not at the end of a frame, so the target is already gone in every
    // frame that follows.
    platform::DestroyImmediate(gone->gameObject());
    engine.Step(10);
    // The destroyed component can no longer be read, so only the surviving one's count is checked;
    // it also shows that the timers really ran.
    EXPECT_EQ(kept->rang, 1);
}

namespace {

// The state machine ticks on the dispatcher's physics-step list and the judging delay is a clock
// timer: within one step the dispatcher runs first, whichever of the two was made first.
TEST(ClockOrder, TheFrameDispatcherRunsBeforeTheTimersWhicheverWasMadeFirst) {
    Engine engine;
    Trace trace;
    // The manager is made and subscribed first on purpose: if the order followed creation, "clock"
    // would lead the trace.
    ClockManager::Instance()->clockFixedUpdate +=
        platform::Callback<float>(&trace, [&trace](float) { trace.push_back("clock"); });
    OptimizeUpdate::Instance()->RegisterFixedUpdate(
        platform::Callback<>(&trace, [&trace] { trace.push_back("dispatcher"); }));
    engine.Run(10);
    // Stops the test here when too little was recorded, since the lines below index the first two
    // entries.
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[0], "dispatcher");
    EXPECT_EQ(trace[1], "clock");
}

}  // namespace
