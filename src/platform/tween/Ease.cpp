/*
 * Turns linear progress into eased progress with closed-form curves that keep no state. EaseValue
 * settles both ends before it picks a curve, so the formulas need not hit 0 or 1 exactly. EaseName
 * gives an enumerator's spelling.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace platform {
namespace {

constexpr float kBack = 1.70158f;  // overshoot of the back curves (about 10%)
constexpr float kElasticPeriod = 0.3f;
constexpr float kTwoPi = 6.28318530718f;

// Four parabolas of one steepness: the shift centres t on an arc and the constant is that arc's
// lowest value, so neighbouring arcs meet at 1. At t = 0.5 the second arc gives 0.015625 + 0.75 =
// 0.765625.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            const float s = kBack * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::OutElastic: {
            const float s = kElasticPeriod / 4;
            // A sine that shrinks as t grows. Near t = 1 it still stands about 0.0005 above the
            // target, so the exact end comes from the early return above.
            return std::exp2(-10 * t) * std::sin((t - s) * kTwoPi / kElasticPeriod) + 1;
        }
    }
    return t;
}

const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InBack:
            return "InBack";
        case Ease::OutElastic:
            return "OutElastic";
    }
    return "?";
}

}  // namespace platform
