#pragma once
// What the object pools have in common: a line of parked (inactive) scene objects for one name,
// taken from in the pool's own order, and the unparented named clone made when none is parked.
//
// A line holds weak references, so an object destroyed elsewhere while parked (with its scene, or
// by a caller that kept it) is dropped when the line reaches it instead of being handed out.
#include <deque>
#include <string>

#include "platform/engine/Object.h"

namespace platform {
class GameObject;
}

namespace IdleObjects {

using Line = std::deque<platform::Ref<platform::GameObject>>;

// Which end of a line the next object comes from: the last parked (a stack) or the first (a queue).
enum class Order { LastParkedFirst, FirstParkedFirst };

// The next parked object that still exists, taken out of `line` and activated; nullptr when the
// line holds none (destroyed entries met on the way are removed).
platform::GameObject* Take(Line& line, Order order);

// Deactivates `object` and adds it to the end of `line`.
void Park(Line& line, platform::GameObject* object);

// A clone of `prefab` with no parent, named `name` (as active as the template is).
platform::GameObject* CloneNamed(const platform::GameObject* prefab, const std::string& name);

}  // namespace IdleObjects
