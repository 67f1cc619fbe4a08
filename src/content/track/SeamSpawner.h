#pragma once
// SeamSpawner: a stand-in for the segment spawners until the spawner kinds join the build. It
// takes the segment's target from the level table (0 on a reward segment) and lays out nothing.
#include "world/detail/SpawnerSeam.h"

class SeamSpawner : public platform::ComponentT<SeamSpawner, SpawnerSeam> {
public:
    bool reward = false;

    void BeginSpawn(int index, int easeLevel, int norMal) override;
    void Trigger() override {}
};

// Registers stand-in spawner templates under the catalogue's spawner paths that nothing else has
// registered.
void RegisterSeamSpawners();
