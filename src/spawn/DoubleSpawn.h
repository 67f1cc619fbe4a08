#pragma once
// DoubleSpawn: two flying emitters side by side, each dropping its own stream of its own normal
// item template. `fly1` swings up to 11 units to the positive side of its start, `fly2` 5 units to
// both sides; neither depends on the segment's width. Each drops `count` items through about the
// first two thirds of the flight; hard mode lowers the lower bound of the count.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Color.h"
#include "spawn/SpawnBase.h"

class DoubleSpawn : public platform::ComponentT<DoubleSpawn, SpawnBase> {
public:
    using PathMove = platform::Vec3 (*)(const DoubleSpawn&, const platform::Vec3&, float);

    static constexpr int kHardRun = 7;  // maps passed in a row from which hard mode holds

    platform::Ref<platform::GameObject> fly1;  // first emitter, a direct child of the spawner
    platform::Ref<platform::GameObject> fly2;  // second emitter
    platform::Ref<platform::GameObject> prefab1;
    platform::Ref<platform::GameObject> prefab2;
    platform::Color color = platform::Colors::white;  // read by nothing
    int count = 10000;                                // items each emitter drops

    float Speed() const;
    float PassTimes() const;

    void BeginSpawn(int index, int ease, int normal) override;
    void Trigger() override;

    // The lower bound of the item count for a target `amount`.
    int ChangeMinCount(int amount, int continuePassLevel);
    void FlySpawn(platform::GameObject* fly, platform::GameObject* prefab);
    void FlyMove(platform::GameObject* fly, PathMove pathMove, const platform::Vec3& bornPlace,
                 float realTime);
    static platform::Vec3 Fly1Path(const DoubleSpawn& s, const platform::Vec3& bornPlace, float realTime);
    static platform::Vec3 Fly2Path(const DoubleSpawn& s, const platform::Vec3& bornPlace, float realTime);
    void FlyRotation(platform::GameObject* fly);
    void FlyDisable(platform::GameObject* fly);
};
