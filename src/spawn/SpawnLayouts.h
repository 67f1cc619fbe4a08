#pragma once
// The layout types of a segment: which spawner kind lays out its items, one registry row per type.
// A row is the whole definition of a type: its name, the resource path of its spawner template,
// the factory that puts its spawner on that template, the dressing the scene assembly builds
// around the spawner (emitters, spinner or nothing) and where the template's trigger volume
// stands, the segments of a normal map that may draw it, and whether it takes the developer test
// mode's point file choices. The scene assembly builds every type's template from its row alone;
// the catalogue resolves the rows' templates, in value order, for the segments. A type's value is
// its row's position; the developer test mode and the logs name types by it. The reward map's
// spawner is no layout type: the catalogue names it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class SpawnBase;
namespace platform {
class GameObject;
}

// What a type's template carries besides its spawner and trigger volume. Each dressing has a fixed
// list of moving parts, which the template's builder hands to the row's factory in this order.
enum class SpawnDressing : std::uint8_t {
    None,         // nothing (0 parts)
    Emitter,      // one flying emitter over the centre line (1 part)
    TwoEmitters,  // two flying emitters left of the centre line (2 parts: the outer one first)
    Spinner,      // a kinematic cross of bars low on the track, just past the trigger (1 part)
};

// Where a type's trigger volume stands, across the track.
enum class SpawnTrigger : std::uint8_t {
    Entry,   // where the board enters the segment (a kind whose Trigger starts its motion)
    Centre,  // nearer the spawner (a kind laid out in advance, whose Trigger starts nothing)
};

// Puts a type's spawner on its template's root `root`, hands it the dressing's moving parts, and
// returns it.
using SpawnFactory = SpawnBase* (*)(platform::GameObject& root, std::span<platform::GameObject* const> parts);

struct SpawnLayout {
    int type;                  // its value: the row's position
    const char* name;          // "Scatter"
    const char* templatePath;  // its spawner template; the template's root is named by the last part
    SpawnFactory make;         // its spawner
    SpawnDressing dressing;
    SpawnTrigger trigger;
    std::uint8_t segments;     // bit i set: segment i of a normal map may draw it
    bool testPoints;           // takes the test mode's point files (it lays out from point files)
};

namespace SpawnLayouts {
// Every type, in value order.
std::span<const SpawnLayout> All();
// The type of value `type`, or nullptr for a value that names none.
const SpawnLayout* Find(int type);
// The type named `name` (exactly), or nullptr.
const SpawnLayout* Named(std::string_view name);
// The types that segment `index` of a normal map may draw, in value order. A segment past the
// last one any row names draws as the first segment does.
std::vector<int> ForSegment(int index);
}  // namespace SpawnLayouts
