/*
 * Lays out a grid of items at build time and later drives a spinner through it. BeginSpawn takes
 * the target, derives the row count from it and fills the grid. Trigger records the spinner's
 * start pose and starts a clock whose ticks update the rotation and then move the spinner; when
 * the clock completes, a tween sinks and hides it. The callbacks hold weak references, so they do
 * nothing once the spawner or spinner is gone.
 */
#include "spawn/ScatterSpawn.h"

#include <algorithm>
#include <cmath>

#include "clock/ClockContinuous.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "spawn/FlyingSpawn.h"
#include "spawn/SpawnData.h"
#include "spawn/SpawnRandom.h"

float ScatterSpawn::Speed() const {
    return FlyingSpawn::Speed();
}
float ScatterSpawn::PassTimes() const {
    return FlyingSpawn::PassTimes();
}

void ScatterSpawn::BeginSpawn(int index, int /*ease*/, int /*normal*/) {
    const std::vector<platform::GameObject*> templates = SpawnData::NormalTemplates();
    prefabObj = templates.empty() ? nullptr : RandomElement(templates);
    const int level = mapLevel;
    itemCount = SpawnData::SegmentTarget(level, index);
    // Must come before SpawnMatrix, which reads `_rows`.
    _rows = Rows(itemCount, level);
    SpawnMatrix(prefabObj.get());
}

int ScatterSpawn::HalfRows(int target) {
    // The cast drops the fraction: a target of 30 gives 90 * 0.05 = 4.5, so 4, and Rows then makes
    // 2 * 4 + 2 = 10 rows.
    return static_cast<int>(static_cast<float>(3 * target) * 0.05f);
}

int ScatterSpawn::Rows(int target, int level) {
    if (level < kTargetSizedLevel) return 2 * HalfRows(target) + 2;
    // About 2.1 items for each one to score, in whole rows of nine; never fewer than two rows.
    const float items = static_cast<float>(std::max(target, 0)) * kItemsPerTarget;
    // Adding 0.5 before the cast rounds to the nearest row: a target of 40 gives 84 items, 84 / 9
    // + 0.5 = 9.83, so 9 rows and 81 items.
    return std::max(2, static_cast<int>(items / 9.0f + 0.5f));
}

void ScatterSpawn::SpawnMatrix(const platform::GameObject* prefabs) {
    if (!prefabs) return;
    // Rows from -(rows + 1) / 2 up: an even count reaches one row further back than forward.
    const int first = -(_rows + 1) / 2;
    // With 10 rows j runs from -5 to 4, so z goes from -10 to 8, while x goes from -6 to 6.
    for (int i = -4; i <= 4; ++i)
        for (int j = first; j < first + _rows; ++j)
            SpawnItem(prefabs, transform(),
                      {static_cast<float>(i) * SPACING_X, GRID_Y, static_cast<float>(j) * SPACING_Y});
}

void ScatterSpawn::Trigger() {
    platform::GameObject* spinner = scatter.get();
    if (!spinner) {
        platform::Log::Warning("ScatterSpawn \"{}\": no spinner", gameObject()->name());
        return;
    }
    // ScatterMove offsets from this fixed start at each tick instead of adding to the last
    // position, so it has to be stored before the clock runs.
    scatterBornPos = spinner->transform()->localPosition();
    _spinRotation = spinner->transform()->localRotation();
    platform::Ref<ScatterSpawn> self(this);
    auto run = Tarvel2::Clock::ClockContinuous::Create(PassTimes(), [self](float t) {
        if (ScatterSpawn* s = self.get()) {
            s->ScatterRotation(t);
            s->ScatterMove(t);
        }
    });
    run->OnComplete = [self] {
        ScatterSpawn* s = self.get();
        platform::GameObject* spinner = s ? s->scatter.get() : nullptr;
        if (!spinner) return;
        platform::Ref<platform::GameObject> ref(spinner);
        platform::Tween::LocalMove(spinner->transform(), {0, -kSink, 0}, 1.0f)
            .SetRelative()
            .SetEase(platform::Ease::InOutBack)
            .OnComplete([ref] {
                if (platform::GameObject* go = ref.get()) go->SetActive(false);
            });
    };
}

namespace {
// A spinner with a kinematic body is moved through the physics, so that it shoves the items it
// meets instead of jumping through them; one without a body is placed directly.
void Place(platform::GameObject* spinner, const platform::Vec3& localPos, const platform::Quat& localRot) {
    platform::Transform* t = spinner->transform();
    auto* body = spinner->GetComponent<platform::Rigidbody>();
    if (!body || !body->hasBody() || !body->isKinematic()) {
        t->SetLocalPosition(localPos);
        t->SetLocalRotation(localRot);
        return;
    }
    platform::Transform* parent = t->parent();
    // The body is moved in world space, so the local pose goes through the parent first.
    body->MovePosition(parent ? parent->TransformPoint(localPos) : localPos);
    body->MoveRotation(parent ? parent->rotation() * localRot : localRot);
}
}  // namespace

void ScatterSpawn::ScatterRotation(float /*deltaX*/) {
    const platform::Quat turn =
        glm::angleAxis(glm::radians(kSpin * platform::Time::deltaTime()), platform::Vec3(0, 1, 0));
    // Multiplying on the right turns about the spinner's own y axis; normalizing keeps rounding
    // errors from building up over many small turns.
    _spinRotation = glm::normalize(_spinRotation * turn);
}

void ScatterSpawn::ScatterMove(float deltaX) {
    platform::GameObject* spinner = scatter.get();
    if (!spinner) return;
    // The sine swings the spinner 5.5 units to either side of its start, one full swing in 2 * pi
    // / 5, about 1.26 seconds.
    const platform::Vec3 target =
        scatterBornPos + platform::Vec3(kSway * std::sin(5.0f * deltaX), 0, Speed() * deltaX);
    Place(spinner, target, _spinRotation);
}
