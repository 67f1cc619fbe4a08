#pragma once
// AdditionEfficacy: the effect of one power-up on the board, a plain object without a scene
// presence of its own. OnTrigger subscribes it to the segment-end event (GlobalDelegate::
// OnLevelTrigger) and applies it; the event ends it (LoseEfficacy) and unsubscribes it. The
// subscription owns the effect: once it has ended, the object is released, and its parts finish
// their shrinking on their own.
//
// The power-up kinds are the rows of one registry (AdditionKinds, below): each row names the kind,
// the effect its pickup starts, the part template the effect attaches and the picture the kind
// shows. A kind's value (AdditionType) is its row's position, which is also the index of its
// unlock flag in the player record: rows are only ever appended. The effect classes are private
// to AdditionEfficacy.cpp, beside their rows; everything else reaches them through the registry.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/AdditionType.h"
#include "platform/engine/Callback.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class Picker;

class AdditionEfficacy : public std::enable_shared_from_this<AdditionEfficacy> {
public:
    static constexpr float kGrowTime = 0.5f;    // seconds a part takes to grow in
    static constexpr float kShrinkTime = 0.5f;  // ... and to shrink away
    static constexpr float kShrinkScale = 0.1f;

    virtual ~AdditionEfficacy() = default;

    virtual void GetEfficacy() = 0;
    virtual void LoseEfficacy() = 0;

    // Start: subscribe to the segment end, then apply.
    void OnTrigger();
    // End: undo, then unsubscribe.
    void OnLevelTrigger();
    bool active() const { return _active; }

    // The board of the running game (PlayerHost); none without one.
    static Picker* Player();
    void CreateEfficacy(platform::GameObject* prefab) { Prefab = prefab; }
    // A copy of Prefab under `parent`, growing in from scale 0 to 1.
    platform::GameObject* Create(platform::Transform* parent);
    // Gives the child of `obj` named `name` the board's own material.
    static void ChangeMaterialLikePlayer(platform::GameObject* obj, const std::string& name);
    // Shrinks `obj` to 0.1 (out-back) and then destroys it.
    static void Destroy(platform::GameObject* obj);

protected:
    platform::Ref<platform::GameObject> Prefab;

private:
    platform::Action::Entry Subscription(std::shared_ptr<AdditionEfficacy> keep);

    bool _active = false;
};

// One power-up kind.
struct AdditionKind {
    AdditionType type;           // its value: the row's position
    const char* name;            // "WideAngle": its name in the catalogue file and in the logs
    std::shared_ptr<AdditionEfficacy> (*effect)();  // makes the effect its pickup starts
    const char* part;            // the resource path of the part template it attaches ("": none)
    const char* picture;         // its picture's name, on the track and on the reward screen
};

namespace AdditionKinds {
// Every kind, in value order.
std::span<const AdditionKind> All();
// The kind of `type`, or nullptr for a value that names no kind.
const AdditionKind* Find(AdditionType type);
// The kind called `name` (exact), if there is one.
std::optional<AdditionType> Named(std::string_view name);
}  // namespace AdditionKinds
