/*
 * Flies two emitters forward on different sine paths while each drops its own run of items.
 * BeginSpawn picks a template for each emitter and the number of drops, so it has to run before
 * Trigger, which starts one clock for the movement and one per emitter for the drops. The clock
 * callbacks hold a Ref to the spawner and do nothing once it is gone.
 */
#include "spawn/DoubleSpawn.h"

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

float DoubleSpawn::Speed() const {
    return FlyingSpawn::Speed();
}
float DoubleSpawn::PassTimes() const {
    return FlyingSpawn::PassTimes();
}

void DoubleSpawn::BeginSpawn(int index, int /*ease*/, int /*normal*/) {
    const std::vector<platform::GameObject*> templates = SpawnData::NormalTemplates();
    prefab1 = templates.empty() ? nullptr : RandomElement(templates);
    prefab2 = templates.empty() ? nullptr : RandomElement(templates);
    const int level = mapLevel;
    const int amount = SpawnData::SegmentTarget(level, index);
    const int low = ChangeMinCount(amount, SpawnHost::PassRun());
    const int high = Whole(static_cast<float>(amount) * 0.9f) + 5;
    // The count is per emitter. A target of 20 below kHardRun gives low = 16 and high = 18 + 5 =
    // 23.
    count = platform::Random::Range(low, high);
    // Small targets can draw fewer drops than the target (a target of 3 in hard mode draws from 1):
    // such a segment could never be passed, and a revive would replay it. Both emitters together
    // drop more than the target, so that one item missed does not decide it (a target of 2 drew
    // one item each a fifth of the time and failed the first maps' players for a single miss).
    count = std::max(count, amount / 2 + 1);
    itemCount = amount;
}

// From kHardRun on, the lower bound falls from 80 to 65 percent of the target: 13 instead of 16
// for a target of 20.
int DoubleSpawn::ChangeMinCount(int amount, int continuePassLevel) {
    if (continuePassLevel < kHardRun) return Whole(static_cast<float>(amount) * 0.8f);
    platform::Log::Info("难");
    return Whole(static_cast<float>(amount) * 0.65f);
}

void DoubleSpawn::Trigger() {
    platform::GameObject* a = fly1.get();
    platform::GameObject* b = fly2.get();
    if (!a || !b) {
        platform::Log::Warning("DoubleSpawn \"{}\": an emitter is missing; nothing drops",
                               gameObject()->name());
        return;
    }
    // The paths are computed from these starting places and the elapsed time, not added up step by
    // step, so the frame rate does not change them.
    const platform::Vec3 bornPlace1 = a->transform()->localPosition();
    const platform::Vec3 bornPlace2 = b->transform()->localPosition();
    platform::Ref<DoubleSpawn> self(this);
    auto flight =
        Tarvel2::Clock::ClockContinuous::Create(PassTimes(), [self, bornPlace1, bornPlace2](float t) {
            DoubleSpawn* s = self.get();
            if (!s) return;
            s->FlyMove(s->fly1.get(), &DoubleSpawn::Fly1Path, bornPlace1, t);
            s->FlyMove(s->fly2.get(), &DoubleSpawn::Fly2Path, bornPlace2, t);
        });
    flight->OnComplete = [self] {
        DoubleSpawn* s = self.get();
        if (!s) return;
        s->FlyDisable(s->fly1.get());
        s->FlyDisable(s->fly2.get());
    };
    FlySpawn(a, prefab1.get());
    FlySpawn(b, prefab2.get());
}

void DoubleSpawn::FlySpawn(platform::GameObject* fly, platform::GameObject* prefab) {
    // Also keeps the interval below from dividing by zero.
    if (count <= 0) return;
    platform::Ref<DoubleSpawn> self(this);
    platform::Ref<platform::GameObject> emitter(fly);
    platform::Ref<platform::GameObject> item(prefab);
    Tarvel2::Clock::ClockRepetition::Create(
        PassTimes() / (static_cast<float>(count) * 1.5f), count,
        [self, emitter, item](int) {
            DoubleSpawn* s = self.get();
            platform::GameObject* f = emitter.get();
            if (!s || !f || !item) return;
            // The position is read at the moment of the drop, so the items trace the emitter's
            // path.
            s->SpawnItem(item.get(), s->transform(), f->transform()->localPosition());
        },
        true);
}

void DoubleSpawn::FlyMove(platform::GameObject* fly, PathMove pathMove, const platform::Vec3& bornPlace,
                          float realTime) {
    if (!fly) return;
    FlyRotation(fly);
    fly->transform()->SetLocalPosition(pathMove(*this, bornPlace, realTime));
}

platform::Vec3 DoubleSpawn::Fly1Path(const DoubleSpawn& s, const platform::Vec3& bornPlace, float t) {
    // The absolute value keeps the swing on one side, between 0 and 11 from the start. At t = 0.5
    // the offset is 11 * sin(1.5), about 10.97.
    return bornPlace + platform::Vec3(11.0f * std::fabs(std::sin(3.0f * t)), 0, s.Speed() * t);
}

platform::Vec3 DoubleSpawn::Fly2Path(const DoubleSpawn& s, const platform::Vec3& bornPlace, float t) {
    // Swings to both sides, between -5 and 5, at the same forward speed as the other emitter.
    return bornPlace + platform::Vec3(5.0f * std::sin(3.0f * t), 0, s.Speed() * t);
}

void DoubleSpawn::FlyRotation(platform::GameObject* fly) {
    FlyingSpawn::Spin(fly);
}

void DoubleSpawn::FlyDisable(platform::GameObject* fly) {
    FlyingSpawn::Leave(fly);
}
