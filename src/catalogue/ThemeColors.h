#pragma once
// ThemeColors: one colour theme of a map, a ground colour for every floor and a handrail colour for
// every handrail and the tunnel body. The themes are read from the theme file (ThemeColorData).
#include "platform/render/Color.h"

struct ThemeColors {
    platform::Color groundColor{1, 1, 1, 1};
    platform::Color handrailColor{1, 1, 1, 1};

    ThemeColors() = default;
    ThemeColors(platform::Color ground, platform::Color handrail)
        : groundColor(ground), handrailColor(handrail) {}
};
