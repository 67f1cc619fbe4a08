#pragma once
// IntVector3: a position in hundredths of a world unit, as point files store it.
#include <cstdint>

#include "platform/engine/Math.h"

struct IntVector3 {
    std::int32_t x = 0, y = 0, z = 0;

    IntVector3() = default;
    IntVector3(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}
    // Each coordinate times 100, truncated toward zero (1.239 gives 123, -1.239 gives -123).
    explicit IntVector3(const platform::Vec3& p)
        : x(static_cast<std::int32_t>(p.x * 100.0f)),
          y(static_cast<std::int32_t>(p.y * 100.0f)),
          z(static_cast<std::int32_t>(p.z * 100.0f)) {}

    explicit operator platform::Vec3() const {
        return {static_cast<float>(x) * 0.01f, static_cast<float>(y) * 0.01f, static_cast<float>(z) * 0.01f};
    }
    friend bool operator==(const IntVector3&, const IntVector3&) = default;
};
