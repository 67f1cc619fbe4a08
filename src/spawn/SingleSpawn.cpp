/*
 * Flies one emitter down the track while it drops a counted stream of items. BeginSpawn settles
 * the template, the path shape, the item count and the target. Trigger wraps the chosen path in a
 * function and passes it to Action, which starts two clocks: one moves and spins the emitter until
 * it leaves, the other drops items at the emitter's current position. Both use PassTimes, so
 * flight and drops keep the same time scale, and both look the spawner up through a weak
 * reference.
 */
#include "spawn/SingleSpawn.h"

#include <algorithm>
#include <cmath>

#include "clock/ClockContinuous.h"
#include "clock/ClockRepetition.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "spawn/FlyingSpawn.h"
#include "spawn/SpawnData.h"
#include "spawn/SpawnHost.h"
#include "spawn/SpawnRandom.h"

using FlyingSpawn::Whole;

float SingleSpawn::Speed() const {
    return FlyingSpawn::Speed();
}
float SingleSpawn::PassTimes() const {
    return FlyingSpawn::PassTimes();
}

void SingleSpawn::BeginSpawn(int index, int /*ease*/, int /*normal*/) {
    const std::vector<platform::GameObject*> templates = SpawnData::NormalTemplates();
    prefabObj = templates.empty() ? nullptr : RandomElement(templates);
    // The upper bound is exclusive, so this is an even choice between DixPath (true) and SinPath
    // (false).
    pathType = platform::Random::Range(0, 2) > 0;

    // Has to be set before ChangeMaxCount, which reads `_level`.
    _level = mapLevel;
    const int amount = SpawnData::SegmentTarget(_level, index);
    if (_level >= kTargetSizedLevel) {
        count = TargetSizedCount(amount, SpawnHost::PassRun());
    } else {
        // For level 5 and a target of 30, low is 30 + 1 + 10 = 41. The normal upper bound falls
        // between 47 and 61, the hard one between 36 and 45, so in hard mode `high` can end up
        // below `low`.
        const int low = amount + std::clamp(Whole(static_cast<float>(_level) * 0.2f), 0, 20) + 10;
        const int high = ChangeMaxCount(amount, SpawnHost::PassRun());
        count = DrawCount(low, high);
    }
    itemCount = amount;
}

int SingleSpawn::TargetSizedCount(int amount, int continuePassLevel) {
    // One stream is easier to follow than two, so it drops a little fewer than the pair's 1.6 to
    // 1.8 times the target; hard mode lowers the lower bound as the pair's does.
    const float t = static_cast<float>(std::max(amount, 0));
    // For a target of 25 the bounds are 36 + 2 = 38 and 41 + 6 = 47, so 38 to 46 items drop; hard
    // mode lowers the first bound to 32 + 2 = 34.
    int low = Whole(t * 1.45f) + 2;
    if (continuePassLevel >= kHardRun) {
        platform::Log::Info("难");
        low = Whole(t * 1.3f) + 2;
    }
    return DrawCount(low, Whole(t * 1.65f) + 6);
}

int SingleSpawn::ChangeMaxCount(int amount, int continuePassLevel) {
    const int a = std::clamp(Whole(static_cast<float>(_level) * 0.4f), 0, 40);
    // Drawn in both branches, so that a seeded run draws the same sequence whatever the mode.
    const int r = platform::Random::Range(15, 30);
    if (continuePassLevel < kHardRun) return r + amount + a;
    platform::Log::Info("难");
    return platform::Random::Range(5, 15) + amount +
           std::clamp(Whole(static_cast<float>(_level) * 0.2f), 0, 20);
}

// Accepts the bounds in either order. `low` can be drawn and `high` cannot, unless they are equal:
// (41, 47) gives 41 to 46, and (41, 36) gives 37 to 41.
int SingleSpawn::DrawCount(int low, int high) {
    if (high > low) return platform::Random::Range(low, high);
    if (high == low) return low;
    return platform::Random::Range(high + 1, low + 1);
}

void SingleSpawn::Trigger() {
    platform::Ref<SingleSpawn> self(this);
    // The path type is copied here, so a flight keeps its shape to the end.
    auto bound = [self, dix = pathType](const platform::Vec3& bornPlace, float t) {
        SingleSpawn* s = self.get();
        if (!s) return bornPlace;
        return dix ? s->DixPath(bornPlace, t) : s->SinPath(bornPlace, t);
    };
    Action(bound);
}

void SingleSpawn::Action(Path movePath) {
    platform::GameObject* emitter = fly.get();
    if (!emitter) {
        platform::Log::Warning("SingleSpawn \"{}\": no emitter; nothing drops", gameObject()->name());
        return;
    }
    // Read before the flight starts: each tick places the emitter relative to this point, not to
    // its last position.
    const platform::Vec3 bornPlace = emitter->transform()->localPosition();
    platform::Ref<SingleSpawn> self(this);
    auto flight = Tarvel2::Clock::ClockContinuous::Create(PassTimes(), [self, movePath, bornPlace](float t) {
        SingleSpawn* s = self.get();
        platform::GameObject* f = s ? s->fly.get() : nullptr;
        if (!f) return;
        s->FlyRotation();
        f->transform()->SetLocalPosition(movePath(bornPlace, t));
    });
    flight->OnComplete = [self] {
        if (SingleSpawn* s = self.get()) FlyingSpawn::Leave(s->fly.get());
    };
    RepeatSpawn();
}

void SingleSpawn::RepeatSpawn() {
    // Also keeps the division below from meeting a zero count.
    if (count <= 0) return;
    platform::Ref<SingleSpawn> self(this);
    // The drops are spread over the first 55 % of the flight: with a flight of 4 seconds and 44
    // items, one falls every 2.2 / 44 = 0.05 seconds.
    Tarvel2::Clock::ClockRepetition::Create(
        PassTimes() * 0.55f / static_cast<float>(count), count,
        [self](int) {
            SingleSpawn* s = self.get();
            platform::GameObject* f = s ? s->fly.get() : nullptr;
            if (!f || !s->prefabObj) return;
            s->SpawnItem(s->prefabObj.get(), s->transform(), f->transform()->localPosition());
        },
        true);
}

void SingleSpawn::FlyRotation() {
    FlyingSpawn::Spin(fly.get());
}

platform::Vec3 SingleSpawn::SinPath(const platform::Vec3& bornPlace, float t) const {
    const float width = segmentWidth;
    // A smooth weave whose reach follows the segment: a width of 10 swings 2 units to either side.
    return bornPlace + platform::Vec3(width * 0.2f * std::sin(5.0f * t), 0, Speed() * t);
}

platform::Vec3 SingleSpawn::DixPath(const platform::Vec3& bornPlace, float t) const {
    const float width = segmentWidth;
    // The absolute value keeps -limit from exceeding limit, which std::clamp requires.
    const float limit = 0.3f * std::fabs(width);
    // The wave is far taller than the limit, so the emitter waits at one edge and then crosses
    // quickly to the other. With a width of 10 the limit is 3, reached about 0.05 seconds after
    // the start, while each half wave lasts about 1.05 seconds.
    return bornPlace + platform::Vec3(std::clamp(20.0f * std::sin(3.0f * t), -limit, limit), 0, Speed() * t);
}
