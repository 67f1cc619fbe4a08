#include "spawn/SpawnLayouts.h"

#include <initializer_list>
#include <iterator>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "spawn/BreakSpawn.h"
#include "spawn/DoubleSpawn.h"
#include "spawn/FixationSpawn.h"
#include "spawn/ScatterSpawn.h"
#include "spawn/SingleSpawn.h"

namespace {

constexpr std::uint8_t Segments(std::initializer_list<int> indexes) {
    std::uint8_t bits = 0;
    for (int i : indexes) bits = static_cast<std::uint8_t>(bits | (1u << i));
    return bits;
}

// The factory of a spawner `Kind` whose members `Parts...` take the dressing's moving parts, one
// each, in the dressing's order: Make<SingleSpawn, &SingleSpawn::fly> for one emitter, Make<Kind>
// for a kind without moving parts. A row whose dressing has another number of parts than its kind
// takes is an error (logged); the members then take what parts there are, in order.
template <class Kind, auto... Parts>
SpawnBase* Make(platform::GameObject& root, std::span<platform::GameObject* const> parts) {
    Kind* kind = root.AddComponent<Kind>();
    if (parts.size() != sizeof...(Parts))
        platform::Log::Error(
            "spawner template \"{}\": its dressing has {} moving parts, its spawner takes {}", root.name(),
            parts.size(), sizeof...(Parts));
    [[maybe_unused]] std::size_t i = 0;
    ((i < parts.size() ? void(kind->*Parts = parts[i]) : void(), ++i), ...);
    return kind;
}

// The types, one row each, in value order. The first segment of a map is always laid out from a
// point file, the second is a scattered, shaped or breakable one, the third brings the flying
// emitters.
constexpr SpawnLayout kLayouts[] = {
    {0, "Scatter", "Prefabs/Spawn/ScatterSpawn", Make<ScatterSpawn, &ScatterSpawn::scatter>,
     SpawnDressing::Spinner, SpawnTrigger::Entry, Segments({1}), false},
    {1, "Single", "Prefabs/Spawn/SingleSpawn", Make<SingleSpawn, &SingleSpawn::fly>, SpawnDressing::Emitter,
     SpawnTrigger::Entry, Segments({2}), false},
    {2, "Double", "Prefabs/Spawn/DoubleSpawn", Make<DoubleSpawn, &DoubleSpawn::fly1, &DoubleSpawn::fly2>,
     SpawnDressing::TwoEmitters, SpawnTrigger::Entry, Segments({2}), false},
    {3, "Fixation", "Prefabs/Spawn/FixationSpawn", Make<FixationSpawn>, SpawnDressing::None,
     SpawnTrigger::Centre, Segments({0, 1}), true},
    {4, "Break", "Prefabs/Spawn/BreakSpawn", Make<BreakSpawn>, SpawnDressing::None, SpawnTrigger::Entry,
     Segments({1}), true},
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

const SpawnLayout* Named(std::string_view name) {
    for (const SpawnLayout& layout : kLayouts)
        if (name == layout.name) return &layout;
    return nullptr;
}

std::vector<int> ForSegment(int index) {
    std::vector<int> types;
    if (index >= 0 && index < 8)
        for (const SpawnLayout& layout : kLayouts)
            if (layout.segments & (1u << index)) types.push_back(layout.type);
    return types.empty() && index != 0 ? ForSegment(0) : types;
}

}  // namespace SpawnLayouts
