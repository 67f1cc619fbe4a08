#pragma once
// BotSteering: how the autoplay bot decides where the board should be, as a person would. It sees
// only what is on screen: the board, the side bars and the items lying ahead within its look-ahead
// distance (never velocities or what the physics will do next). A skill from 0 to 1 sets
//  - the reaction delay: a decision acts only after 0.45 s at skill 0 down to 0.08 s at skill 1;
//  - the aim noise: each decision misses by a random amount, up to 0.9 units at skill 0, none at 1;
//  - the look-ahead: items count from 9 units ahead at skill 0 up to 30 units at skill 1;
//  - how carefully it keeps the items it already pushes in front of the board while it moves.
// The noise comes from the bot's own random source, seeded from the run's seed, so a seed gives the
// same run and the game's own random draws are not disturbed.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "platform/engine/Math.h"

class BotSteering {
public:
    struct View {
        float boardX = 0;
        float wide = 0;                     // board width
        float minX = 0, maxX = 0;           // the range of the board centre between the side bars
        std::vector<platform::Vec2> items;  // x and distance ahead of the board's centre
        // Floating blocks that drop when the board passes under them: x, distance ahead, and the
        // items each bursts into.
        std::vector<platform::Vec3> blocks;
    };

    explicit BotSteering(float skill = 0.5f, std::uint64_t seed = 1);

    float skill() const { return skill_; }
    float ReactionSeconds() const;
    float AimNoise() const;
    float LookAhead() const;

    // The board x to head for in this frame at time `now` (seconds), from this frame's view.
    float Decide(double now, const View& view);
    // The sideways move the bot's finger asks for this frame, at most `maxStep`.
    float StepTowards(float target, const View& view, float maxStep) const;
    void Reset();

    // The best centre for the board, without delay or noise: the window of the board's width that
    // gathers the most items, nearer ones weighing more, never letting go of the items already in
    // front of the board. Exposed for tests.
    static float BestCentre(const View& view, float lookAhead);

private:
    struct Decision {
        double at;
        float target;
    };
    float skill_;
    std::mt19937_64 rng_;
    std::deque<Decision> pending_;
    float applied_ = 0;
    bool hasApplied_ = false;
    double lastDecision_ = -1e9;
};
