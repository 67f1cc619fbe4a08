#pragma once
// FixationSpawn: a shaped layout. At build time it places one item of a random normal template at
// each position of one of the segment's graph point files (positions relative to the spawner) and
// takes the segment's target from the level table. In developer test mode the point file of the
// first and second segment can be forced by index. Trigger does nothing.
#include "spawn/SpawnBase.h"

class FixationSpawn : public platform::ComponentT<FixationSpawn, SpawnBase> {
public:
    void BeginSpawn(int index, int ease, int normal) override;
    void Trigger() override {}
};
