#pragma once
// SingleSpawn: one flying emitter. BeginSpawn picks a normal item template, one of two path laws
// and the number of items to drop, which grows with the segment's target (on the first maps also
// with the map's level) and shrinks in hard mode (seven or more maps passed in a row). When the board enters the trigger
// volume the emitter weaves down the track for PassTimes seconds and drops its items through the
// first 55 % of the flight, then rises away.
//
// The timers of a flight outlive the spawner: once it is gone (its map discarded early) they do
// nothing more.
#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "spawn/SpawnBase.h"

class SingleSpawn : public platform::ComponentT<SingleSpawn, SpawnBase> {
public:
    // A path law: the emitter's local position for its start position and the elapsed time.
    using Path = std::function<platform::Vec3(const platform::Vec3& bornPlace, float deltaTime)>;

    static constexpr int kHardRun = 7;  // maps passed in a row from which hard mode holds

    platform::Ref<platform::GameObject> fly;  // the emitter, a direct child of the spawner
    int count = 30;                           // items to drop
    bool pathType = false;                    // true: DixPath, false: SinPath

    float Speed() const;
    float PassTimes() const;

    void BeginSpawn(int index, int ease, int normal) override;
    void Trigger() override;

    // The upper bound of the item count for a target `amount`.
    int ChangeMaxCount(int amount, int continuePassLevel);
    // From kTargetSizedLevel on: the item count, from 1.45 to 1.65 times the target plus a few
    // (from 1.3 times in hard mode), whatever the level.
    static int TargetSizedCount(int amount, int continuePassLevel);
    // The item count drawn from the bounds [low, high); when hard mode puts `high` at or below
    // `low`, a value from high + 1 to low (just `low` when they are equal).
    static int DrawCount(int low, int high);
    void Action(Path movePath);
    void RepeatSpawn();
    void FlyRotation();
    platform::Vec3 SinPath(const platform::Vec3& bornPlace, float deltaTime) const;
    platform::Vec3 DixPath(const platform::Vec3& bornPlace, float deltaTime) const;

private:
    int _level = 1;  // the map's level number, read by BeginSpawn
};
