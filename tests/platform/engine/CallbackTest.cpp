/*
 * Checks the callback list through the order in which its entries run. Entries pair a target with
 * a member function or a lambda, and equality of that pair decides what a removal takes out. The
 * tests cover duplicates, changes made during a run, copies that later diverge, and when two
 * lambdas count as equal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Callback.h"

using namespace platform;

namespace {

// Writes its name and the called method to a log shared by the listeners, so one vector shows the
// order across targets.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void A() { log->push_back(name + ".A"); }
    void B() { log->push_back(name + ".B"); }
};

TEST(CallbackListTest, OrderDuplicatesAndRemovalOfTheLastEqualEntry) {
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    Action list;
    list += {&x, &Listener::A};
    list += {&y, &Listener::A};
    list += {&x, &Listener::A};
    list += {&x, &Listener::B};
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "y.A", "x.A", "x.B"}));

    // Removing a pair never added changes nothing; removing x.A takes out the later one.
    EXPECT_FALSE(list.Remove({&y, &Listener::B}));
    EXPECT_TRUE(list.Remove({&x, &Listener::A}));
    log.clear();
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "y.A", "x.B"}));
}

TEST(CallbackListTest, InvocationWorksOnTheListAsItWasWhenItBegan) {
    std::vector<std::string> log;
    Action list;
    int target = 0;
    // Kept in a variable because each lambda expression has its own type: adding and removing must
    // use this same one for the entries to be equal.
    auto second = [&] { log.push_back("second"); };
    auto added = [&] { log.push_back("added"); };
    list += {&target, [&] {
                 log.push_back("first");
                 list -= {&target, second};  // removed now, still called in this run
                 list += {&target, added};   // first called next run
             }};
    list += {&target, second};
    // The first entry edits the list while it runs, yet this run still calls "second" and leaves
    // out "added".
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(CallbackListTest, ACopyKeepsItsEntriesWhateverTheOtherDoes) {
    std::vector<std::string> log;
    Listener x{&log, "x"}, y{&log, "y"};
    Action a;
    a += {&x, &Listener::A};
    Action b = a;
    a += {&y, &Listener::A};  // a alone gains y.A
    b -= {&x, &Listener::A};  // b alone loses x.A
    b += {&x, &Listener::B};
    a.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "y.A"}));
    log.clear();
    b.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"x.B"}));
    // Once nothing shares them, further changes still leave the other list alone.
    a -= {&y, &Listener::A};
    // Here a is left with x.A, while b holds x.B and then y.B.
    b += {&y, &Listener::B};
    log.clear();
    a.Invoke();
    b.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"x.A", "x.B", "y.B"}));
}

TEST(CallbackListTest, LambdasCompareBySiteAndTarget) {
    int calls = 0;
    int t1 = 0, t2 = 0;
    Action list;
    // Each call yields a lambda of the same type, so two entries made here are equal exactly when
    // their targets are.
    auto make = [&](int* t) { return Action::Entry(t, [&calls] { ++calls; }); };
    list += make(&t1);
    list += make(&t2);
    // Same text and same target, but written at another place, hence a different type and no
    // match.
    EXPECT_FALSE(list.Remove(Action::Entry(&t1, [&calls] { ++calls; })));  // another lambda
    EXPECT_TRUE(list.Remove(make(&t1)));
    list.Invoke();
    // Only the entry for t2 is left to run.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.Count(), 1u);
    Action empty;
    empty.Invoke();  // nothing happens
    EXPECT_TRUE(empty.Empty());
}

}  // namespace
