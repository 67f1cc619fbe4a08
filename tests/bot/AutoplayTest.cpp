#include <gtest/gtest.h>

#include "bot/Autoplay.h"

namespace {

using platform::Vec2;

TEST(AutoplayTest, TheBotHeadsForTheDensestClusterAheadWithinTheSteeringRange) {
    struct Case {
        const char* rule;
        float boardX;
        std::vector<Vec2> items;  // x, distance ahead
        float expected;
    };
    const Case cases[] = {
        {"no items: stay", 1.5f, {}, 1.5f},
        {"three together beat one alone", 0, {{-3, 5}, {2, 5}, {2.5f, 6}, {2.2f, 7}}, 2},
        {"near items weigh more than far ones",
         0,
         {{-2, 1}, {-2.2f, 2}, {2, 30}, {2.1f, 31}, {2.3f, 32}},
         -2},
        {"a cluster past the bars is met at the limit", 0, {{6, 4}, {6.5f, 4}, {7, 5}}, 3},
        {"equal clusters: the nearer side", 0.5f, {{-2, 5}, {2, 5}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_NEAR(Autoplay::ChooseTarget(c.boardX, 4, -3, 3, c.items), c.expected, 1e-4f);
    }
}

}  // namespace
