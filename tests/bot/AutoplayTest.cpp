/*
 * Checks how the bot picks a place to steer to and how skill and seed shape its decisions.
 * Autoplay::ChooseTarget and BotSteering::BestCentre are tested with plain positions and need no
 * engine. BotSteering::Decide keeps state between calls, so its tests feed it increasing times and
 * one fixed view.
 */
#include <gtest/gtest.h>

#include "bot/Autoplay.h"
#include "bot/Steering.h"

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
        // The limits are -3 and 3, so the cluster at x 6 to 7 gives 3. From 0.5 the equal clusters
        // at -2 and 2 are 2.5 and 1.5 away, so 2 is chosen.
        EXPECT_NEAR(Autoplay::ChooseTarget(c.boardX, 4, -3, 3, c.items), c.expected, 1e-4f);
    }
}

}  // namespace

namespace {

using platform::Vec2;

BotSteering::View ViewOf(float boardX, std::vector<Vec2> items) {
    return {boardX, 4, -3.85f, 3.85f, std::move(items), {}};
}

TEST(BotSteeringTest, TheBoardGathersTheMostItemsWithoutLettingGoOfThoseItPushes) {
    struct Case {
        const char* rule;
        BotSteering::View view;
        // A range, because several centres can take the same items. With a width of 4, a centre at
        // 3 spans 1 to 5 and so takes the items at 2 and 4.5.
        float lo, hi;  // the expected centre lies in [lo, hi]
    };
    const Case cases[] = {
        {"nothing in view: stay", ViewOf(1, {}), 1, 1},
        {"a window of the board's width takes both near items", ViewOf(0, {{2, 6}, {4.5f, 6}, {-3, 12}}),
         2.8f, 3.85f},
        {"pushed items stay in front even for a richer cluster elsewhere",
         ViewOf(-2, {{-2.5f, 0.8f}, {-1.5f, 0.8f}, {3, 5}, {3.2f, 5}, {3.4f, 6}}), -2.5f, -0.85f},
        {"items beyond the look-ahead do not count", ViewOf(0, {{-3, 40}, {-3, 41}, {2, 8}}), 0.35f, 3.65f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // With a look-ahead of 20 the two items at distances 40 and 41 drop out, and the single
        // one at 8 decides the side.
        const float x = BotSteering::BestCentre(c.view, 20);
        EXPECT_GE(x, c.lo - 1e-4f);
        EXPECT_LE(x, c.hi + 1e-4f);
    }
}

TEST(BotSteeringTest, SkillSetsReactionNoiseAndLookAheadAndTheSeedRepeatsTheRun) {
    // Both bots share one seed, so the differences below come from skill alone.
    BotSteering newcomer(0, 5), strong(1, 5);
    EXPECT_GT(newcomer.ReactionSeconds(), strong.ReactionSeconds());
    EXPECT_GT(newcomer.AimNoise(), 0);
    EXPECT_EQ(strong.AimNoise(), 0);
    EXPECT_LT(newcomer.LookAhead(), strong.LookAhead());

    // A decision acts only after the reaction delay; until then the board holds its line.
    const BotSteering::View view = ViewOf(0, {{3, 5}, {3.5f, 5}});
    BotSteering bot(0.5f, 9);
    // The board is at 0 in this view, so a result of 0 means that it holds its place.
    EXPECT_EQ(bot.Decide(0.0, view), 0);
    EXPECT_EQ(bot.Decide(bot.ReactionSeconds() * 0.5, view), 0);
    const float later = bot.Decide(bot.ReactionSeconds() + 0.01, view);
    EXPECT_GT(later, 1.5f);

    // The same seed gives the same noisy decisions, another seed others.
    auto trace = [&](std::uint64_t seed) {
        // A low skill is needed here: at skill 1 the aim noise is 0, which would leave the seed
        // nothing to vary.
        BotSteering b(0.2f, seed);
        std::vector<float> out;
        // Forty decisions from 0 to 3.9 s, enough for differing noise to show in the results.
        for (int i = 0; i < 40; ++i) out.push_back(b.Decide(i * 0.1, view));
        return out;
    };
    EXPECT_EQ(trace(3), trace(3));
    EXPECT_NE(trace(3), trace(4));
}

}  // namespace
