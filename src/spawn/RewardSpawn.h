#pragma once
// RewardSpawn: the single segment of a reward map. It takes one random reward template and one of
// the map's reward point pairs, places a double-size item at each giant position, then a
// template-size item at each tiny position. Reward segments have no target (itemCount 0). Trigger
// does nothing.
#include <vector>

#include "platform/engine/Math.h"
#include "spawn/SpawnBase.h"

class RewardSpawn : public platform::ComponentT<RewardSpawn, SpawnBase> {
public:
    void BeginSpawn(int index, int ease, int normal) override;
    void Trigger() override {}

    void SpawnGiant();
    void SpawnTiny();

    std::vector<platform::Vec3> _giantPos;
    std::vector<platform::Vec3> _tinyPos;
};
