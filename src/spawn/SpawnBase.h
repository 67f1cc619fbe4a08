#pragma once
// SpawnBase: the item spawner of one level segment, the base of every spawner kind.
//
// The segment clones a spawner template as its child, calls SetController with itself, gives it
// its map's level and its own width (mapLevel, segmentWidth) and then calls BeginSpawn once; the
// kind reads its templates, target and point files for that level from the catalogue and the level
// table (SpawnData), lays out (or prepares) the segment's items there and sets `itemCount`,
// the number of items that must be scored to pass the segment (0: no target). When the board (tag
// "Player") first enters the spawner's trigger volume, Trigger starts the kind's motion; later
// entries and other colliders do nothing. Clear destroys the items this spawner made.
//
// The owning segment is kept as a reference that a cloned map remaps to its own copy. It is held
// as a component reference so that this header needs nothing of the world folder: the segment
// passes itself to SetController, and readers that know the segment's type get it back with
// controller<LevelController>().
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class LevelController;
namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class SpawnBase : public platform::Component {
public:
    // Track length a moving emitter travels; moving kinds take their path time from it.
    static constexpr float OperationLength = 50.0f;
    // From this level on, the kinds that make their own items (the single emitter and the scatter
    // grid) size them from the segment's target alone, in the same proportion as the double
    // emitter, so that a target asks for the same share of what is offered whichever kind the
    // segment draws. The first maps keep the counts they were tuned and pictured with.
    static constexpr int kTargetSizedLevel = 5;

    SpawnBase();
    SpawnBase(const SpawnBase& other);
    ~SpawnBase() override;

    // Stores the segment that owns this spawner (called right after the spawner is cloned).
    template <class C>
    void SetController(C* levelController) {
        _levelController = static_cast<platform::Component*>(levelController);
    }
    // The owning segment, or nullptr before SetController (or once it is destroyed).
    template <class C = LevelController>
    C* controller() const {
        return static_cast<C*>(_levelController.get());
    }

    // Prepares the segment's items. `index` is the segment's 0-based position in its map;
    // `easeLevel` and `norMal` are the developer test-mode point-file choices for the first and
    // second segment, or -1.
    virtual void BeginSpawn(int index, int easeLevel, int norMal) = 0;
    // Starts the spawner's motion; called once, when the board first enters the trigger volume.
    virtual void Trigger() = 0;

    // Clones `prefabs` under `parent` at `localPos`, named exactly as the template, with an Item
    // component and the tag "Item"; appends it to `items` and returns it.
    platform::GameObject* SpawnItem(const platform::GameObject* prefabs, platform::Transform* parent,
                                    const platform::Vec3& localPos);
    // Destroys the items of this spawner that still exist, then forgets them all.
    void Clear();

    void OnTriggerEnter(platform::Collider* other) override;
    // A copy (a map duplicated for a restart) keeps every choice and laid-out item, its references
    // pointing into the copy, and triggers again.
    void OnCloned() override { _haveTrigger = false; }

    platform::Ref<platform::Component> _levelController;     // the owning LevelController
    platform::Ref<platform::GameObject> prefabObj;           // the item template chosen by BeginSpawn
    std::vector<platform::Ref<platform::GameObject>> items;  // every item made, in creation order
    int itemCount = 0;                                       // items to score to pass the segment
    // What the owning segment tells its spawner before BeginSpawn: the level number of its map
    // and its width (the segment's own values when it has none).
    int mapLevel = 1;
    float segmentWidth = 10.0f;
    int pointsChoice = -1;  // the point file laid out: its position in the segment's list (-1: none)
    bool _haveTrigger = false;                               // Trigger has fired
};
