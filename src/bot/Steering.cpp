#include "bot/Steering.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCarryAhead = 1.4f;  // items this close in front of the board are being pushed
constexpr float kEdgeKeep = 0.35f;   // keep a carried item this far inside the board's edge
constexpr float kBlockHalf = 1.5f;   // the board drops a block when it passes this near its centre

bool Carried(const BotSteering::View& v, const platform::Vec2& item) {
    return item.y >= -0.2f && item.y <= kCarryAhead && std::fabs(item.x - v.boardX) <= v.wide * 0.5f + 0.1f;
}

}  // namespace

BotSteering::BotSteering(float skill, std::uint64_t seed)
    : skill_(std::clamp(skill, 0.0f, 1.0f)), rng_(seed * 0x9E3779B97F4A7C15ull + 0x5EEDull) {}

float BotSteering::ReactionSeconds() const {
    return 0.15f + 0.30f * (1.0f - skill_);
}

float BotSteering::Overshoot() const {
    return 0.12f + 0.25f * (1.0f - skill_);
}

float BotSteering::LapsesPerSecond() const {
    const float clumsy = 1.0f - skill_;
    return 0.25f * clumsy * clumsy;
}

float BotSteering::AimNoise() const {
    return 0.9f * (1.0f - skill_);
}

float BotSteering::LookAhead() const {
    return 9.0f + 21.0f * skill_;
}

void BotSteering::Reset() {
    pending_.clear();
    hasApplied_ = false;
    lastDecision_ = -1e9;
    correctAt_ = -1;
    lapseUntil_ = -1;
}

float BotSteering::BestCentre(const View& v, float lookAhead) {
    const float lo = std::min(v.minX, v.maxX), hi = std::max(v.minX, v.maxX);
    if (v.minX > v.maxX) return (v.minX + v.maxX) * 0.5f;
    const float half = v.wide * 0.5f;
    const float reach = std::max(0.2f, half - kEdgeKeep);

    // Items already pushed bound where the board may go: it keeps all of them in front if it can.
    float carryLo = lo, carryHi = hi;
    bool carrying = false;
    float carriedMin = 1e9f, carriedMax = -1e9f;
    for (const platform::Vec2& item : v.items)
        if (Carried(v, item)) {
            carrying = true;
            carriedMin = std::min(carriedMin, item.x);
            carriedMax = std::max(carriedMax, item.x);
        }
    if (carrying) {
        if (carriedMax - carriedMin <= 2 * reach) {
            carryLo = std::max(lo, carriedMax - reach);
            carryHi = std::min(hi, carriedMin + reach);
        } else {
            // More than the board can hold: stay over their middle.
            carryLo = carryHi = std::clamp((carriedMin + carriedMax) * 0.5f, lo, hi);
        }
        if (carryLo > carryHi) carryLo = carryHi = std::clamp(v.boardX, lo, hi);
    }

    // Candidate centres: staying put, and where a window edge or its middle meets an item or a
    // block. Each is scored as it comes (in that order; the first of equal scores wins).
    float best = std::clamp(v.boardX, carryLo, carryHi);
    float bestScore = -1e9f;
    auto consider = [&](float c) {
        c = std::clamp(c, carryLo, carryHi);
        float score = 0;
        for (const platform::Vec2& item : v.items) {
            if (item.y > lookAhead || item.y < -0.2f) continue;
            if (std::fabs(item.x - c) > reach + 1e-3f) continue;
            // Nearer items weigh more: there is less time left to reach them; the reachable ones
            // (the board moves sideways about as fast as forward) count fully.
            score += 1.0f / (1.0f + std::max(0.0f, item.y) / 8.0f);
        }
        for (const platform::Vec3& block : v.blocks) {
            if (block.y > lookAhead || std::fabs(block.x - c) > half + kBlockHalf) continue;
            score += block.z / (1.0f + std::max(0.0f, block.y) / 8.0f);
        }
        score -= 0.02f * std::fabs(c - v.boardX);
        if (score > bestScore + 1e-4f) {
            bestScore = score;
            best = c;
        }
    };
    consider(v.boardX);
    for (const platform::Vec2& item : v.items) {
        if (item.y > lookAhead) continue;
        consider(item.x);
        consider(item.x - reach);
        consider(item.x + reach);
    }
    for (const platform::Vec3& block : v.blocks) {
        if (block.y > lookAhead) continue;
        consider(block.x);
        consider(block.x - (half + kBlockHalf) + 0.2f);
        consider(block.x + (half + kBlockHalf) - 0.2f);
    }
    return best;
}

float BotSteering::Decide(double now, const View& v) {
    // A person looks again every so often; the look's result acts after the reaction delay. While
    // looking away (a lapse) no new look is taken.
    const double interval = std::max(0.05, 0.5 * ReactionSeconds());
    if (now - lastDecision_ >= interval && !Lapsing(now)) {
        const double since = lastDecision_ < -1e8 ? 0.0 : now - lastDecision_;
        lastDecision_ = now;
        const float rate = LapsesPerSecond();
        if (rate > 0 && std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < rate * static_cast<float>(since)) {
            lapseUntil_ = now + std::uniform_real_distribution<double>(0.3, 0.8)(rng_);
        } else {
            float aim = BestCentre(v, LookAhead());
            const float noise = AimNoise();
            if (noise > 0) {
                std::normal_distribution<float> n(0.0f, noise * 0.5f);
                aim += std::clamp(n(rng_), -noise, noise);
            }
            aim = std::clamp(aim, std::min(v.minX, v.maxX), std::max(v.minX, v.maxX));
            pending_.push_back({now + ReactionSeconds(), aim});
        }
    }
    while (!pending_.empty() && pending_.front().at <= now) {
        const float aim = pending_.front().target;
        const double at = pending_.front().at;
        pending_.pop_front();
        const float from = hasApplied_ ? applied_ : v.boardX;
        const float way = aim - from;
        aim_ = aim;
        applied_ = aim;
        correctAt_ = -1;
        // A long move goes past its aim first; the correction comes a moment later.
        if (std::fabs(way) > 0.6f) {
            applied_ = std::clamp(aim + way * Overshoot(), std::min(v.minX, v.maxX), std::max(v.minX, v.maxX));
            correctAt_ = at + 0.1 + 0.15 * (1.0 - skill_) + std::fabs(way) * 0.04;
        }
        hasApplied_ = true;
    }
    if (correctAt_ >= 0 && now >= correctAt_) {
        applied_ = aim_;
        correctAt_ = -1;
    }
    return hasApplied_ ? applied_ : v.boardX;
}

void FingerModel::TouchDown(float pointer, float board) {
    pointer_ = pointer;
    board_ = board;
}

void FingerModel::Observe(float pointer, float board, int stillFrames, float minX, float maxX) {
    if (stillFrames < 2) return;
    const float moved = pointer - pointer_;
    const bool atBar = board <= std::min(minX, maxX) + 0.05f || board >= std::max(minX, maxX) - 0.05f;
    if (std::fabs(moved) > 15.0f && !atBar) {
        const float seen = (board - board_) / moved;
        if (seen > 0) gain_ = 0.5f * gain_ + 0.5f * seen;
    }
    pointer_ = pointer;
    board_ = board;
}

float BotSteering::StepTowards(float target, const View& v, float maxStep) const {
    float limit = maxStep;
    // With items in front the finger moves gently, so they are not flung off the board's side.
    for (const platform::Vec2& item : v.items)
        if (Carried(v, item)) {
            limit = std::min(limit, 0.25f + 0.25f * skill_);
            break;
        }
    const float dx = target - v.boardX;
    if (std::fabs(dx) < 0.03f) return 0;
    return std::clamp(dx, -limit, limit);
}
