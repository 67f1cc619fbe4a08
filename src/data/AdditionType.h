#pragma once
// The power-up kinds. The value is also the index of the kind's unlock flag in the player record.
#include <cstdint>

enum class AdditionType : std::int32_t {
    DoubleBoard = 0,
    SingleBoard = 1,
    SizeUp = 2,
    WideAngle = 3,
    Magnetism = 4,
};

// The number of kinds: the player record keeps at most this many unlock flags.
constexpr int kAdditionKinds = static_cast<int>(AdditionType::Magnetism) + 1;
