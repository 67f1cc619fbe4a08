#pragma once
// The identity message the game-centre page hands over: {"token": ..., "uid": ...}. The plugin
// reads the message as a dynamic JSON value (its "uid" may come as a number or as text); this
// record names its two keys.
#include <cstdint>
#include <string>

#include "platform/text/Json.h"

struct VESKConfig {
    std::string token;
    std::int32_t uid = 0;
};
PUSHRUN_JSON_RECORD(VESKConfig, token, uid)
