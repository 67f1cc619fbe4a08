#include <gtest/gtest.h>

#include <algorithm>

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

namespace {

using platform::Vec2;

TEST(BotSteeringTest, EvenAStrongBotReactsAfterAFifthOfASecondOvershootsALongMoveAndCorrectsIt) {
    BotSteering strong(1, 2);
    EXPECT_GE(strong.ReactionSeconds(), 0.15f);
    EXPECT_EQ(strong.LapsesPerSecond(), 0);
    EXPECT_GT(BotSteering(0, 2).LapsesPerSecond(), 0);

    // Items far to the right: the aim, once it acts, goes past them and comes back.
    const BotSteering::View view = {0, 2, -3.85f, 3.85f, {{2.5f, 6}, {2.6f, 6}}, {}};
    const float best = BotSteering::BestCentre(view, strong.LookAhead());
    std::vector<float> trace;
    for (int frame = 0; frame < 60; ++frame) trace.push_back(strong.Decide(frame / 60.0, view));
    const float peak = *std::max_element(trace.begin(), trace.end());
    EXPECT_EQ(trace[static_cast<std::size_t>(0.14 * 60)], 0) << "nothing acts before the reaction time";
    EXPECT_GT(peak, best + 0.1f) << "the first move overshoots";
    EXPECT_NEAR(trace.back(), best, 1e-4f) << "and is corrected";
}

TEST(BotSteeringTest, ANewcomerLooksAwayNowAndThenAndHoldsItsAimMeanwhile) {
    // Items that jump from side to side each tenth of a second: a bot that never lapses follows
    // them; a newcomer's aim now and then stays put for longer than its reaction time allows.
    BotSteering newcomer(0, 11);
    int lapses = 0;
    bool was = false;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        const float side = (frame / 6) % 2 ? 2.5f : -2.5f;
        newcomer.Decide(frame / 60.0, {0, 2, -3.85f, 3.85f, {{side, 5}}, {}});
        const bool now = newcomer.Lapsing(frame / 60.0);
        lapses += now && !was;
        was = now;
    }
    EXPECT_GE(lapses, 5);   // about 15 a minute
    EXPECT_LE(lapses, 30);
}

TEST(FingerModelTest, TheBoardsGainIsLearnedFromWhatTheBoardDid) {
    // The game moves the board 0.03 units a pixel; the first guess is a third of that.
    FingerModel finger(0.01f);
    finger.TouchDown(360, 0);
    float pointer = 360, board = 0;
    for (int move = 0; move < 6; ++move) {
        pointer += 40;  // the finger moves, then rests two frames while the board catches up
        board = std::min(3.8f, board + 40 * 0.03f);
        finger.Observe(pointer, board, 0, -3.85f, 3.85f);
        finger.Observe(pointer, board, 2, -3.85f, 3.85f);
        if (board >= 3.5f) {
            pointer -= 200;
            board -= 200 * 0.03f;
            finger.Observe(pointer, board, 2, -3.85f, 3.85f);
        }
    }
    EXPECT_NEAR(finger.gain(), 0.03f, 0.002f);
    EXPECT_NEAR(finger.Predict(pointer + 10), board + 0.3f, 0.03f);
    // A board held at its bar teaches nothing.
    const float learned = finger.gain();
    finger.Observe(pointer + 100, 3.85f, 2, -3.85f, 3.85f);
    EXPECT_EQ(finger.gain(), learned);
}

TEST(AutoplayTest, TheBotThatFailsOnPurposeKeepsToTheEdgeWhereTheFewestItemsAndBlocksLie) {
    // A board 6 wide whose centre ranges over -2.85..2.85: from either edge it still covers the
    // middle of the lane.
    struct Case {
        const char* rule;
        BotSteering::View view;
        int side, expected;
    };
    const Case cases[] = {
        {"items on the left: over to the right", {-2.85f, 6, -2.85f, 2.85f, {{-2, 3}, {-1, 4}, {-2.6f, 5}}, {}}, -1, 1},
        {"items on the right: stays left", {-2.85f, 6, -2.85f, 2.85f, {{2, 3}, {1.3f, 4}}, {}}, -1, -1},
        {"the middle is met from both edges and decides nothing", {2.85f, 6, -2.85f, 2.85f, {{0, 2}, {0, 4}, {0, 6}}, {}}, 1, 1},
        {"a slight gain is not worth the sweep across", {2.85f, 6, -2.85f, 2.85f, {{2.6f, 28}}, {}}, 1, 1},  // far ahead
        {"a floating block weighs more than an item", {2.85f, 6, -2.85f, 2.85f, {{-2.6f, 3}, {-1.3f, 3}}, {{2.6f, 4, 3}}}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(Autoplay::AvoidSide(c.view, c.side), c.expected);
    }
}

}  // namespace
