#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

using namespace platform;

namespace {

struct EaseCase {
    Ease ease;
    float at25, at50, at75;
};

// Reference values of the standard curves (back overshoot 1.70158, elastic period 0.3).
const EaseCase kCases[] = {
    {Ease::Linear, 0.25f, 0.5f, 0.75f},
    {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
    {Ease::OutBounce, 0.472656f, 0.765625f, 0.972656f},
    {Ease::InOutBack, -0.099682f, 0.5f, 1.099682f},
    {Ease::OutBack, 0.817410f, 1.087697f, 1.064137f},
    {Ease::InBack, -0.064137f, -0.087698f, 0.182590f},
    {Ease::OutElastic, 0.911612f, 1.015625f, 1.005524f},
};

}  // namespace

TEST(Ease, ValuesAtFixedTimes) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_FLOAT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.at50, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 0.75f), c.at75, 1e-5f);
        // The end is exact, so a finished tween lands on its target value.
        EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
        // Progress outside 0..1 is held at the ends.
        EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
    }
}

TEST(Ease, CurvesAreContinuousNearTheEnds) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, 1e-4f), 0.0f, 0.01f);
        EXPECT_NEAR(EaseValue(c.ease, 1.0f - 1e-4f), 1.0f, 0.01f);
    }
}
