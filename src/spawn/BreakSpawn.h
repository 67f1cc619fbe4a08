#pragma once
// BreakSpawn: large floating blocks at the positions of one of the segment's break point files.
// Each block is a clone of the spawner's item template five times its size, tagged "Break", with
// gravity off; it carries a BreakSpawnCell and has a release trigger (BreakItem) at its place.
// When the board enters a release trigger the block drops and tumbles; on its first contact with
// anything but another block or an item (the floor, the board) it bursts into `breakCount`
// ordinary items scattered over its surface. Blocks are never counted. Trigger does nothing.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "spawn/SpawnBase.h"

namespace platform {
class Collider;
class Rigidbody;
}  // namespace platform

class BreakSpawn;

// The component of one block.
class BreakSpawnCell : public platform::ComponentT<BreakSpawnCell> {
public:
    platform::Ref<BreakSpawn> spawn;  // the spawner that owns the block; burst items join its items
    int breakCount = 0;               // items this block bursts into

    void OnCollisionEnter(const platform::Collision& collision) override;
    // The burst: hides the block and creates its items (public for the tests and the bot).
    void Burst();
    bool burst() const { return _burst; }

private:
    bool _burst = false;
};

// The release trigger of one block, a child of the spawner (the catalogue's breakCollider).
class BreakItem : public platform::ComponentT<BreakItem> {
public:
    platform::Ref<platform::Collider> c;        // becomes solid when the block is released
    platform::Ref<platform::Rigidbody> parent;  // the block's body

    // Clones the release-trigger template under `parent` at `worldPos`, bound to the block body `r`.
    static BreakItem* CreateBreakTime(const platform::Vec3& worldPos, platform::Rigidbody* r,
                                      platform::Transform* parent);
    void OnTriggerEnter(platform::Collider* other) override;
    // The release: gravity on, a tumble to a random turn, the trigger gone.
    void Release();
};

class BreakSpawn : public platform::ComponentT<BreakSpawn, SpawnBase> {
public:
    static constexpr float kBlockScale = 5.0f;  // blocks are the item template five times over

    int breakCount = 10;
    platform::Ref<BreakSpawnCell> _breakCell;  // the block built last

    void BeginSpawn(int index, int ease, int normal) override;
    void Trigger() override {}

    // Items each block bursts into for a segment target.
    static int BreakCountFor(int score) { return score / 4 + 1; }
    void SpawnBreakCell(const platform::Vec3& localPos);
    platform::GameObject* SpawnLittle(const platform::Vec3& v);
};
