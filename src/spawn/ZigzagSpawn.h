#pragma once
// ZigzagSpawn: ten items of one normal template laid out at build time in a zigzag across the
// track, two units to either side; its emitter hovers over them until the board enters.
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "spawn/SpawnBase.h"

class ZigzagSpawn : public platform::ComponentT<ZigzagSpawn, SpawnBase> {
public:
    static constexpr int kItems = 10;

    platform::Ref<platform::GameObject> fly;  // the emitter, a direct child of the spawner

    void BeginSpawn(int index, int ease, int normal) override;
    void Trigger() override;
};
