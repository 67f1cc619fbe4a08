#pragma once
// BezierCurve: the Bezier curve of degree n - 1 with n key points as its control points; each key
// point is weighted by its binomial coefficient C(n - 1, i).
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

class BezierCurve {
public:
    explicit BezierCurve(std::vector<platform::Vec3> keyPos);

    // The point at t, t clamped to [0, 1]; the origin for a curve without key points.
    platform::Vec3 Point(float t) const;
    platform::Vec3 operator[](float t) const { return Point(t); }

    const std::vector<platform::Vec3>& KeyPoints() const { return keyPoints; }
    const std::vector<std::int32_t>& Factor() const { return factor; }

private:
    std::vector<platform::Vec3> keyPoints;
    std::vector<std::int32_t> factor;
};
