#pragma once
// ScatterSpawn: a grid of items laid out at build time, nine columns 1.5 apart across the track and
// rows 2 apart along it, centred across on the spawner and reaching one row further back than
// forward. On the first maps the grid has 2h + 2 rows (h = 15 % of the target, whole part); from
// kTargetSizedLevel on, about 2.1 items for each one the target asks (at least two rows). When the board enters the trigger volume the
// spinner, a kinematic body, weaves down the track through the grid for PassTimes seconds,
// spinning at +360 degrees a second and shoving the items about; then it sinks 10 units in one
// second and is hidden. It creates no items.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "spawn/SpawnBase.h"

class ScatterSpawn : public platform::ComponentT<ScatterSpawn, SpawnBase> {
public:
    static constexpr float SPACING_X = 1.5f;
    static constexpr float SPACING_Y = 2.0f;  // along the track (local z)
    // The grid's height: the items rest on the floor (at 0 they would start half inside it and
    // be thrown about when the physics pushes them out).
    static constexpr float GRID_Y = 0.45f;
    static constexpr float kSpin = 360.0f;    // degrees per second about the spinner's own y axis
    static constexpr float kSway = 5.5f;      // sideways amplitude of the spinner's run
    static constexpr float kSink = 10.0f;     // units the spinner sinks when its run ends

    platform::Ref<platform::GameObject> scatter;  // the spinner, a direct child of the spawner
    platform::Vec3 scatterBornPos{0.0f};

    float Speed() const;
    float PassTimes() const;

    void BeginSpawn(int index, int ease, int normal) override;
    void Trigger() override;
    void SpawnMatrix(const platform::GameObject* prefabs);
    // Half the row count less one for a target: whole part of (3 * target) * 0.05 in single precision.
    static int HalfRows(int target);
    // The grid's row count for a target on a map of `level`.
    static int Rows(int target, int level);
    static constexpr float kItemsPerTarget = 2.1f;
    void ScatterRotation(float deltaX);
    void ScatterMove(float deltaX);

private:
    // The spinner's local rotation in its run; ScatterMove applies it together with the position,
    // as one move of the spinner's body.
    platform::Quat _spinRotation{1, 0, 0, 0};
    int _rows = 2;  // the grid's rows, set by BeginSpawn
};
