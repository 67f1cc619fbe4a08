#pragma once
// Ease curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1; the back and elastic curves
// leave 0..1 in between).
namespace platform {

enum class Ease { Linear, OutQuad, OutBounce, InOutBack, OutBack, InBack, OutElastic };

float EaseValue(Ease ease, float t);
const char* EaseName(Ease ease);

}  // namespace platform
