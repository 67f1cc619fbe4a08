// The engine's slot for an interface that a higher folder implements: who serves, and when it stops.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "base/Provider.h"
#include "platform/engine/Engine.h"

namespace {

struct Answer {
    virtual ~Answer() = default;
    virtual int Value() const = 0;
};
struct Fixed final : Answer {
    explicit Fixed(int v) : value(v) {}
    int Value() const override { return value; }
    int value;
};

int Served() {
    const Answer* a = Provider<Answer>::Get();
    return a ? a->Value() : -1;
}

TEST(ProviderTest, TheNewestScopeServesAndAnOlderOneEndingLeavesItInPlace) {
    platform::Engine engine;
    EXPECT_EQ(Served(), -1);
    Fixed first(1), second(2);
    auto older = std::make_unique<Provider<Answer>::Scope>(&first);
    EXPECT_EQ(Served(), 1);
    {
        Provider<Answer>::Scope newer(&second);
        EXPECT_EQ(Served(), 2);
        older.reset();  // the older one goes while the newer serves
        EXPECT_EQ(Served(), 2);
    }
    EXPECT_EQ(Served(), -1);  // nothing falls back to an implementation that was replaced
}

TEST(ProviderTest, EachEngineStartsWithoutAndAScopeOutlivingItsEngineIsHarmless) {
    Fixed one(1);
    std::optional<Provider<Answer>::Scope> stray;
    {
        platform::Engine engine;
        stray.emplace(&one);
        EXPECT_EQ(Served(), 1);
    }
    EXPECT_EQ(Served(), -1);  // no engine
    platform::Engine fresh;
    EXPECT_EQ(Served(), -1);  // what the last engine served is gone with it
    stray.reset();            // ends after its engine: touches nothing of this one
    Fixed two(2);
    Provider<Answer>::Scope scope(&two);
    EXPECT_EQ(Served(), 2);
}

}  // namespace
