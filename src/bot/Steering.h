#pragma once
// BotSteering: how the autoplay bot decides where the board should be, as a person would. It sees
// only what is on screen: the board, the side bars and the items lying ahead within its look-ahead
// distance (never velocities or what the physics will do next). A skill from 0 to 1 sets
//  - the reaction delay: a decision acts only after 0.45 s at skill 0 down to 0.15 s at skill 1;
//  - the aim noise: each decision misses by a random amount, up to 0.9 units at skill 0, none at 1;
//  - the overshoot: a long move first goes past its aim (by 12 % of the way at skill 1, 37 % at 0)
//    and is corrected a moment later;
//  - lapses: now and then (about once every 4 s at skill 0, never at 1) it looks away for 0.3 to
//    0.8 s and keeps its last aim;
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
    float Overshoot() const;       // share of a move's length it goes past the aim
    float LapsesPerSecond() const;
    bool Lapsing(double now) const { return now < lapseUntil_; }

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
    float aim_ = 0;               // the aim the overshoot settles on
    double correctAt_ = -1;       // when the overshoot is corrected (-1: none pending)
    double lapseUntil_ = -1;
};

// FingerModel: how far the board moves for a finger movement, learned from what the bot sees (a
// person does not know the game's steering gain either). It starts from a guess, anchors the finger
// and the board together when the finger touches down and whenever the finger has rested a moment
// (the board has caught up), and each time compares how far the board went with how far the
// finger went since the last anchor to correct its gain. Between anchors it predicts where the
// board will end up for the finger's position.
class FingerModel {
public:
    explicit FingerModel(float gainGuess = 0.01f) : gain_(gainGuess) {}
    void TouchDown(float pointer, float board);
    // One frame: the finger's position, the board as seen, whether the finger moved in each of the
    // last two frames, and the range of the board (a board held at a bar teaches nothing).
    void Observe(float pointer, float board, int stillFrames, float minX, float maxX);
    float Predict(float pointer) const { return board_ + gain_ * (pointer - pointer_); }
    float gain() const { return gain_; }  // board units per pixel

private:
    float gain_;
    float pointer_ = 0, board_ = 0;
};
