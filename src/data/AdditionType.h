#pragma once
// A power-up kind. The value is the index of the kind's unlock flag in the player record and the
// position of the kind's row in the kind registry (player/AdditionEfficacy.h), which says what
// kinds there are. The names below are those of the first kinds, for code that means one of them.
#include <cstdint>

enum class AdditionType : std::int32_t {
    DoubleBoard = 0,
    SingleBoard = 1,
    SizeUp = 2,
    WideAngle = 3,
    Magnetism = 4,
};
