#pragma once
// Colours are four floats from 0 to 1 (red, green, blue, alpha), as glm vectors so that they mix
// and scale like any other vector (`c.r`, `c.a`, glm::mix).
#include <cstdint>

#include "platform/engine/Math.h"

namespace platform {

using Color = Vec4;

namespace Colors {
inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color black{0, 0, 0, 1};
inline constexpr Color clear{0, 0, 0, 0};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color green{0, 1, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
inline constexpr Color yellow{1, 0.92f, 0.016f, 1};
inline constexpr Color gray{0.5f, 0.5f, 0.5f, 1};
}  // namespace Colors

// A colour from 0-255 channels.
constexpr Color Color32(int r, int g, int b, int a = 255) {
    return Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                 static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f);
}

}  // namespace platform
