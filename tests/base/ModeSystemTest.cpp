/*
 * Checks the rules of the mode state machine by recording what its handlers do. The table rows
 * each drive a fresh Machine through a lambda, the handlers append to one Trace, and that trace is
 * compared in order with the expected list before the current tag is compared as well. The
 * separate tests at the end cover one state object per key, the error logged for a key that was
 * never added, and a lookup table that keeps the first value. Log counts depend on a LogCapture
 * that is created before the calls it observes.
 */
#include <gtest/gtest.h>

#include "CaseName.h"

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/ConfigBase.h"
#include "base/GameState.h"
#include "base/ModeSystem.h"
#include "platform/engine/Log.h"

using namespace platform;
using Tarvel2::ModeSystem::ModeSystem;
using Tarvel2::ModeSystem::StateBase;

namespace {

using Machine = ModeSystem<GameState>;
using Trace = std::vector<std::string>;

// Handlers that write "<State>.enter", "<State>.leave" and "<State>.tick".
void Attach(Machine& m, GameState s, Trace& t) {
    // The name is copied into each handler because the handlers run after Attach has returned. The
    // trace is captured by reference, so it must stay alive for as long as a handler may run.
    const std::string name = GameStateName(s);
    StateBase& state = m.GetState(s);
    state.onEnter += {&t, [&t, name] { t.push_back(name + ".enter"); }};
    state.onLeaving += {&t, [&t, name] { t.push_back(name + ".leave"); }};
    state.onUpdate += {&t, [&t, name] { t.push_back(name + ".tick"); }};
}

// One row of the table: run drives the machine, and afterwards the trace and the tag must equal
// expected and finalTag.
struct SwitchCase {
    const char* rule;
    std::function<void(Machine&, Trace&)> run;
    Trace expected;
    GameState finalTag;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the rule instead of the
// raw bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.rule;
}

class SwitchRules : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchRules, Hold) {
    const SwitchCase& c = GetParam();
    Machine m;
    Trace trace;
    c.run(m, trace);
    EXPECT_EQ(trace, c.expected) << c.rule;
    EXPECT_EQ(m.CurrentTag(), c.finalTag) << c.rule;
}

// clang-format off
const SwitchCase kSwitchCases[] = {
    {"before the first switch the tag is the zero value and a tick does nothing",
     [](Machine& m, Trace& t) {
         Attach(m, GameState::Init, t);
         // The tag already reads Init, but no state has been entered, so the attached Init.tick
         // must not show up.
         m.StateUpdate();
     },
     {}, GameState::Init},
    {"the first switch enters without leaving anything",
     [](Machine& m, Trace& t) {
         Attach(m, GameState::Init, t);
         m.SetState(GameState::Init);
         m.StateUpdate();
     },
     {"Init.enter", "Init.tick"}, GameState::Init},
    {"switching to the current state leaves and enters it again",
     [](Machine& m, Trace& t) {
         Attach(m, GameState::Init, t);
         m.SetState(GameState::Init);
         m.SetState(GameState::Init);
     },
     {"Init.enter", "Init.leave", "Init.enter"}, GameState::Init},
    {"a leaving handler sees the new tag while the old state is still the one ticked",
     [](Machine& m, Trace& t) {
         Attach(m, GameState::Init, t);
         Attach(m, GameState::Play, t);
         // Added after the handlers from Attach, so "Init.leave" is recorded before this one runs.
         m.GetState(GameState::Init).onLeaving += {&m, [&m, &t] {
             t.push_back("leaving sees " + GameStateName(m.CurrentTag()));
             // Ticking from inside the leaving handler separates the two values: the tag already
             // says Play, yet the tick lands in Init.
             m.StateUpdate();
         }};
         m.SetState(GameState::Init);
         m.SetState(GameState::Play);
     },
     {"Init.enter", "Init.leave", "leaving sees Play", "Init.tick", "Play.enter"}, GameState::Play},
    {"an entering handler that switches again: the inner switch completes and the last one wins",
     [](Machine& m, Trace& t) {
         Attach(m, GameState::Init, t);
         Attach(m, GameState::Play, t);
         Attach(m, GameState::Judge, t);
         // Runs after Attach's own handler, hence "Play.enter" comes first. The nested call then
         // leaves Play and enters Judge before the outer SetState(Play) returns, and the outer
         // call must not put the tag back to Play.
         m.GetState(GameState::Play).onEnter += {&m, [&m] { m.SetState(GameState::Judge); }};
         m.SetState(GameState::Init);
         m.SetState(GameState::Play);
         m.StateUpdate();
     },
     {"Init.enter", "Init.leave", "Play.enter", "Play.leave", "Judge.enter", "Judge.tick"}, GameState::Judge},
    {"a switch inside a tick takes effect at once and the rest of that tick still runs",
     [](Machine& m, Trace& t) {
         Attach(m, GameState::Judge, t);
         // Play gets no Attach, so its entering and leaving add nothing to the trace and only the
         // two tick handlers speak for it.
         StateBase& play = m.GetState(GameState::Play);
         play.onUpdate += {&m, [&m, &t] {
             t.push_back("first tick handler");
             m.SetState(GameState::Judge);
         }};
         play.onUpdate += {&t, [&t] { t.push_back("second tick handler"); }};
         m.SetState(GameState::Play);
         // This tick gives three entries, "first tick handler", "Judge.enter" and "second tick
         // handler"; the next one reaches Judge alone and gives "Judge.tick".
         m.StateUpdate();
         m.StateUpdate();
     },
     {"first tick handler", "Judge.enter", "second tick handler", "Judge.tick"}, GameState::Judge},
    {"a key with no handlers becomes an empty state whose ticks do nothing",
     [](Machine& m, Trace& t) {
         Attach(m, GameState::Init, t);
         m.SetState(GameState::Init);
         // Wait has no handlers, but the switch still has to leave Init and move the tag.
         m.SetState(GameState::Wait);
         m.StateUpdate();
         m.StateUpdate();
     },
     {"Init.enter", "Init.leave"}, GameState::Wait},
    {"the same handler added twice runs twice",
     [](Machine& m, Trace& t) {
         auto twice = [&t] { t.push_back("entered"); };
         // Both additions use the same owner and the same callable, which shows that equal
         // handlers are not merged into one.
         m.GetState(GameState::Fail).onEnter += {&t, twice};
         m.GetState(GameState::Fail).onEnter += {&t, twice};
         m.SetState(GameState::Fail);
     },
     {"entered", "entered"}, GameState::Fail},
    {"handlers can be removed while the machine runs",
     [](Machine& m, Trace& t) {
         // Kept in a variable so that the removal below can pass the same owner and callable as
         // the addition.
         auto once = [&t] { t.push_back("one-shot enter"); };
         Attach(m, GameState::Init, t);
         m.GetState(GameState::Play).onEnter += {&t, once};
         m.SetState(GameState::Play);
         // The machine is in Play here. The handler has run once already, so the second entry into
         // Play at the end records nothing.
         m.GetState(GameState::Play).onEnter -= {&t, once};
         m.SetState(GameState::Init);
         m.SetState(GameState::Play);
     },
     {"one-shot enter", "Init.enter", "Init.leave"}, GameState::Play},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(ModeSystem, SwitchRules, ::testing::ValuesIn(kSwitchCases), CaseName<SwitchCase>);

// States are compared by address: callers may hold the reference, and both lookups must lead to
// that same object.
TEST(ModeSystemTest, GetStateKeepsOneStatePerKey) {
    Machine m;
    StateBase& first = m.GetState(GameState::Success);
    EXPECT_EQ(&m.GetState(GameState::Success), &first);
    EXPECT_EQ(&m.GetStateWithoutConfirm(GameState::Success), &first);
}

TEST(ModeSystemTest, AKeyThatWasNeverAddedIsLoggedAndGivesAWorkingEmptyState) {
    LogCapture log;
    Machine m;
    m.SetStateWithoutConfirm(GameState::Wait);
    EXPECT_EQ(m.CurrentTag(), GameState::Wait);
    // The missing key is reported, but the switch goes through all the same: the tag is Wait and
    // the tick below works on an empty state.
    EXPECT_EQ(log.Count(LogLevel::Error, "no state"), 1);
    m.StateUpdate();
    // The first switch has stored a state for Wait, so this lookup finds it and the error count
    // stays at 1.
    m.GetStateWithoutConfirm(GameState::Wait);
    EXPECT_EQ(log.Count(LogLevel::Error, "no state"), 1);
}

// ConfigBase is used through static functions, so its entries are not tied to an object. A key
// type of its own gives this test a table that nothing else fills.
enum class Key { First, Second };

TEST(ConfigBaseTest, AddOnceAndLookUp) {
    using Table = Tarvel2::FrameWorks::ConfigBase<Key, std::string>;
    LogCapture log;
    Table::AddData(Key::First, "kept");
    // The first value wins: the second add leaves "kept" in place and only logs a warning.
    Table::AddData(Key::First, "ignored");
    EXPECT_EQ(log.Count(LogLevel::Warning, "It has existed"), 1);
    EXPECT_EQ(Table::GetData(Key::First), std::optional<std::string>("kept"));
    // Counted before the missing key is looked up, to show that a successful lookup logs nothing.
    EXPECT_EQ(log.Count("not find key"), 0);
    EXPECT_EQ(Table::GetData(Key::Second), std::nullopt);
    EXPECT_EQ(log.Count(LogLevel::Warning, "not find key"), 1);
}

}  // namespace
