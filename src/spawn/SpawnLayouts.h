#pragma once
// The layout types of a segment: which spawner kind lays out its items, one registry row per type.
// A row names the type, the spawner template that makes its spawner (registered under that
// resource path by the scene assembly, which dresses it with its emitters or spinner), the
// segments of a normal map that may draw it, and whether it takes the developer test mode's point
// file choices. A type's value is its row's position; the developer test mode and the logs name
// types by it. The reward map's spawner is no layout type: the catalogue names it.
#include <cstdint>
#include <span>
#include <vector>

struct SpawnLayout {
    int type;                  // its value: the row's position
    const char* name;          // "Scatter"
    const char* templatePath;  // the resource path of its spawner template
    std::uint8_t segments;     // bit i set: segment i of a normal map may draw it
    bool testPoints;           // takes the test mode's point files (it lays out from point files)
};

namespace SpawnLayouts {
// Every type, in value order.
std::span<const SpawnLayout> All();
// The type of value `type`, or nullptr for a value that names none.
const SpawnLayout* Find(int type);
// The types that segment `index` of a normal map may draw, in value order. A segment past the
// last one any row names draws as the first segment does.
std::vector<int> ForSegment(int index);
}  // namespace SpawnLayouts
