#pragma once
// MediationExtraConfig: the mediation network's own settings, a JSON text in AdConfig::extraInfo.
#include <string>

#include "platform/text/Json.h"

namespace VantoGames::ad {

struct MediationExtraConfig {
    int bannerWidth = 0;
    int bannerHeight = 0;
    std::string bannerSize;  // a named banner size; wins over width and height when set
    int bannerPosition = 0;  // 1 top, 2 bottom
};

PUSHRUN_JSON_RECORD(MediationExtraConfig, bannerWidth, bannerHeight, bannerSize, bannerPosition)

}  // namespace VantoGames::ad
