/*
 * Builds floating blocks and turns each one into ordinary items in two steps driven by physics
 * events. BeginSpawn chooses the template and the positions, and SpawnBreakCell makes a block with
 * its cell and its release trigger for each position. The trigger later switches the block's
 * gravity on, and the block's first fitting collision leads to Burst, which calls back into the
 * spawner for the items. Spawner, cell and trigger know each other through Ref fields that are
 * tested before use, as the other side may be gone by then.
 */
#include "spawn/BreakSpawn.h"

#include "catalogue/FixationData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"
#include "player/PickerVibrate.h"
#include "spawn/SpawnData.h"
#include "spawn/SpawnRandom.h"

void BreakSpawn::BeginSpawn(int index, int /*ease*/, int /*normal*/) {
    const std::vector<platform::GameObject*> templates = SpawnData::NormalTemplates();
    // One template is drawn per segment, so its blocks and the items they burst into all share it.
    prefabObj = templates.empty() ? nullptr : RandomElement(templates);
    const int level = mapLevel;
    const std::vector<std::string> files = SpawnData::BreakPoints(level, index);
    std::vector<platform::Vec3> positions;
    if (!files.empty()) {
        pointsChoice = platform::Random::Range(0, static_cast<int>(files.size()));
        positions = FixationData::Translate(files[static_cast<std::size_t>(pointsChoice)]);
    }
    itemCount = SpawnData::SegmentTarget(level, index);
    // Set before the loop, because each cell copies the number when it is made. A target of 10
    // gives 10 / 4 + 1 = 3 items a block, and a target of 3 still gives 1.
    breakCount = BreakCountFor(itemCount);
    for (const platform::Vec3& position : positions) SpawnBreakCell(position);
}

void BreakSpawn::SpawnBreakCell(const platform::Vec3& localPos) {
    const platform::GameObject* prefab = prefabObj.get();
    if (!prefab) return;
    platform::GameObject* block = platform::Instantiate(prefab, transform());
    if (!block) return;
    block->SetName(prefab->name());
    // OnCollisionEnter ignores this tag, so blocks that touch each other do not burst.
    block->SetTag("Break");
    block->transform()->SetLocalPosition(localPos);
    // Multiplies the template's own scale instead of replacing it: 0.2 becomes 1.0.
    block->transform()->SetLocalScale(block->transform()->localScale() * kBlockScale);
    auto* body = block->GetComponent<platform::Rigidbody>();
    if (body) body->SetUseGravity(false);
    auto* cell = block->AddComponent<BreakSpawnCell>();
    cell->breakCount = breakCount;
    cell->spawn = this;
    _breakCell = cell;
    if (!body) {
        platform::Log::Warning("BreakSpawn: item template \"{}\" has no rigid body; its block cannot drop",
                               prefab->name());
        return;
    }
    // CreateBreakTime places the trigger by world position, so the block's world position is
    // passed and not localPos.
    BreakItem::CreateBreakTime(block->transform()->position(), body, transform());
}

platform::GameObject* BreakSpawn::SpawnLittle(const platform::Vec3& v) {
    return SpawnItem(prefabObj.get(), transform(), v);
}

// ---- BreakItem ----

BreakItem* BreakItem::CreateBreakTime(const platform::Vec3& worldPos, platform::Rigidbody* r,
                                      platform::Transform* parent) {
    platform::GameObject* prefab = SpawnData::BreakCollider();
    if (!prefab) {
        platform::Log::Warning("BreakSpawn: no release-trigger template; the block stays afloat");
        return nullptr;
    }
    platform::GameObject* made = platform::Instantiate(prefab, parent);
    if (!made) return nullptr;
    made->transform()->SetPosition(worldPos);
    auto* release = made->GetComponent<BreakItem>();
    if (!release) {
        platform::Log::Warning("BreakSpawn: release-trigger template \"{}\" carries no BreakItem",
                               prefab->name());
        return nullptr;
    }
    // This is the body to release, not the trigger's parent in the scene.
    release->parent = r;
    return release;
}

void BreakItem::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->gameObject() || !other->gameObject()->CompareTag("Player")) return;
    Release();
}

// Works without the block's body as well: the drop is then skipped, but the trigger is still
// removed.
void BreakItem::Release() {
    if (platform::Rigidbody* body = parent.get()) {
        body->SetUseGravity(true);
        // A resting body may be asleep, and a sleeping body is not simulated until something wakes
        // it.
        body->WakeUp();
        const int a = platform::Random::Range(-1, 1);
        const int b = platform::Random::Range(-1, 1);
        const int c3 = platform::Random::Range(-1, 1);
        platform::Vec3 d(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c3));
        // All three numbers can be 0, and normalizing a zero vector would divide by zero. With
        // (-1, 0, -1) and n = 90 the turn is about (-63.6, 0, -63.6).
        if (glm::length(d) > 0) d = glm::normalize(d);
        const int n = platform::Random::Range(50, 360);
        platform::Tween::RigidRotate(body, d * static_cast<float>(n), 1.0f);
    }
    if (platform::Collider* collider = c.get()) collider->SetIsTrigger(false);
    // The solid collider leaves the simulation at once, so that no later physics step of this frame
    // meets it; the object itself goes at the end of the frame.
    gameObject()->SetActive(false);
    platform::Destroy(gameObject());
}

// ---- BreakSpawnCell ----

void BreakSpawnCell::OnCollisionEnter(const platform::Collision& collision) {
    if (_burst) return;
    // Prefers the object that carries the body, so a hit on a child collider is judged by the tag
    // of the whole object.
    platform::GameObject* other =
        collision.rigidbody ? collision.rigidbody->gameObject() : collision.gameObject;
    if (!other || other->CompareTag("Break") || other->CompareTag("Item")) return;
    Burst();
}

namespace {
// The vertices of the block's shape in the block's own space: the mesh of the block itself, or of
// the first child that draws one (item templates draw theirs on a scaled child).
std::vector<platform::Vec3> BlockVertices(platform::GameObject* block) {
    std::vector<platform::Vec3> out;
    auto* renderer = block->GetComponentInChildren<platform::MeshRenderer>(true);
    if (!renderer || !renderer->mesh()) return out;
    // Goes from mesh space to world space and back into block space, so the block's own scale
    // cancels out and only the child's remains. On a child scaled by 2 at the block's origin,
    // unrotated, the vertex (1, 0, 0) becomes (2, 0, 0).
    const platform::Mat4 toBlock =
        glm::inverse(block->transform()->localToWorldMatrix()) * renderer->transform()->localToWorldMatrix();
    for (const platform::Vec3& v : renderer->mesh()->vertices())
        out.push_back(platform::Vec3(toBlock * platform::Vec4(v, 1.0f)));
    return out;
}
}  // namespace

void BreakSpawnCell::Burst() {
    if (_burst) return;
    // Set first, so that further contacts or direct calls cannot create the items twice.
    _burst = true;
    platform::GameObject* block = gameObject();
    // Read the shape before the block is hidden (its world pose still holds).
    const std::vector<platform::Vec3> vertices = BlockVertices(block);
    const platform::Vec3 centre = block->transform()->localPosition();
    block->SetActive(false);
    BreakSpawn* owner = spawn.get();
    // With the spawner gone the block still disappears and the vibration still runs, but no items
    // are made.
    if (owner) {
        for (int i = 0; i < breakCount; ++i) {
            platform::Vec3 offset(0.0f);
            // A block without vertices bursts its items from its centre.
            if (!vertices.empty()) {
                const platform::Vec3& v =
                    vertices[platform::Random::Range(0, static_cast<int>(vertices.size()))];
                // The vertex in the block's own frame, five times over (the block's size); the
                // block's rotation is not applied.
                offset = v * BreakSpawn::kBlockScale;
            }
            // The block is a child of the spawner, so its local position is already in the
            // spawner's space. A centre of (0, 1, 4) and a vertex of (0.5, 0, 0) put the item at
            // (2.5, 1, 4). Vertices are drawn independently, so two items may share a place.
            owner->SpawnLittle(centre + offset);
        }
    }
    PickerVibrate::Vibrate();
}
