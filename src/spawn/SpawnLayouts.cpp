#include "spawn/SpawnLayouts.h"

#include <initializer_list>
#include <iterator>

namespace {

constexpr std::uint8_t Segments(std::initializer_list<int> indexes) {
    std::uint8_t bits = 0;
    for (int i : indexes) bits = static_cast<std::uint8_t>(bits | (1u << i));
    return bits;
}

// The types, one row each, in value order. The first segment of a map is always laid out from a
// point file, the second is a scattered, shaped or breakable one, the third brings the flying
// emitters.
constexpr SpawnLayout kLayouts[] = {
    {0, "Scatter", "Prefabs/Spawn/ScatterSpawn", Segments({1}), false},
    {1, "Single", "Prefabs/Spawn/SingleSpawn", Segments({2}), false},
    {2, "Double", "Prefabs/Spawn/DoubleSpawn", Segments({2}), false},
    {3, "Fixation", "Prefabs/Spawn/FixationSpawn", Segments({0, 1}), true},
    {4, "Break", "Prefabs/Spawn/BreakSpawn", Segments({1}), true},
};

}  // namespace

namespace SpawnLayouts {

std::span<const SpawnLayout> All() {
    return kLayouts;
}

const SpawnLayout* Find(int type) {
    return type >= 0 && static_cast<std::size_t>(type) < std::size(kLayouts)
               ? &kLayouts[static_cast<std::size_t>(type)]
               : nullptr;
}

std::vector<int> ForSegment(int index) {
    std::vector<int> types;
    if (index >= 0 && index < 8)
        for (const SpawnLayout& layout : kLayouts)
            if (layout.segments & (1u << index)) types.push_back(layout.type);
    return types.empty() && index != 0 ? ForSegment(0) : types;
}

}  // namespace SpawnLayouts
