#pragma once
// An ad request of the game-centre page: the position key to show it at and the centre's ad
// settings for it (only the first entry is read).
#include <string>
#include <vector>

#include "platform/text/Json.h"

struct VESKAdConfig {
    std::string type;
    std::string sub_type;  // containing "INSPIRE": a rewarded video
    std::string code;
};
PUSHRUN_JSON_RECORD(VESKAdConfig, type, sub_type, code)

struct VESKAdConfigs {
    std::string name;  // the game's position key
    std::vector<VESKAdConfig> adconfig;
};
PUSHRUN_JSON_RECORD(VESKAdConfigs, name, adconfig)
