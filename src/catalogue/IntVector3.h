#pragma once
// IntVector3: a position in hundredths of a world unit, as point files store it.
#include <cmath>
#include <cstdint>

#include "platform/engine/Math.h"

struct IntVector3 {
    std::int32_t x = 0, y = 0, z = 0;

    IntVector3() = default;
    IntVector3(std::int32_t x_, std::int32_t y_, std::int32_t z_) : x(x_), y(y_), z(z_) {}
    // Each coordinate times 100, truncated toward zero (1.239 gives 123, -1.239 gives -123); beyond
    // the 32-bit range it stops at the nearest end, and a NaN gives 0.
    explicit IntVector3(const platform::Vec3& p)
        : x(Hundredths(p.x)), y(Hundredths(p.y)), z(Hundredths(p.z)) {}

    explicit operator platform::Vec3() const {
        return {static_cast<float>(x) * 0.01f, static_cast<float>(y) * 0.01f, static_cast<float>(z) * 0.01f};
    }
    friend bool operator==(const IntVector3&, const IntVector3&) = default;

private:
    static std::int32_t Hundredths(float v) {
        const double h = std::trunc(static_cast<double>(v * 100.0f));
        if (std::isnan(h)) return 0;
        if (h <= static_cast<double>(INT32_MIN)) return INT32_MIN;
        if (h >= static_cast<double>(INT32_MAX)) return INT32_MAX;
        return static_cast<std::int32_t>(h);
    }
};
