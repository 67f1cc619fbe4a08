/*
 * Computes the binomial factors once at construction, so that Point only sums weighted key points.
 */
#include "world/BezierCurve.h"

#include <algorithm>
#include <cmath>

#include "world/MathP.h"

BezierCurve::BezierCurve(std::vector<platform::Vec3> keyPos) : keyPoints(std::move(keyPos)) {
    const auto n = static_cast<std::int32_t>(keyPoints.size());
    factor.reserve(keyPoints.size());
    for (std::int32_t i = 0; i < n; ++i) factor.push_back(MathP::Combination(n - 1, i));
}

platform::Vec3 BezierCurve::Point(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const int degree = static_cast<int>(keyPoints.size()) - 1;
    platform::Vec3 sum(0.0f);
    for (int i = 0; i <= degree; ++i) {
        // Three key points at t = 0.5 weigh 0.25, 0.5 and 0.25. At t = 0 pow(0, 0) is 1, so the
        // curve starts exactly on the first key point.
        const float weight = static_cast<float>(factor[static_cast<std::size_t>(i)]) *
                             std::pow(t, static_cast<float>(i)) *
                             std::pow(1.0f - t, static_cast<float>(degree - i));
        sum += weight * keyPoints[static_cast<std::size_t>(i)];
    }
    return sum;
}
