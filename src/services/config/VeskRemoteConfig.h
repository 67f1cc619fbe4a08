#pragma once
// Settings of the web game centre as the remote configuration carries them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/Json.h"

// Maps one of the game's ad position keys to the game centre's position name.
struct VeskPosition {
    std::string vantoPos;
    std::string veskPos;
};
PUSHRUN_JSON_RECORD(VeskPosition, vantoPos, veskPos)

struct VeskRemoteConfig {
    bool adUseVeskControl = true;
    std::string veskURL;  // page address pattern: {0} channel, {1} key, {2} user id, {3} device id
    std::string veskApiURL;
    std::string veskChannel;
    std::string veskKey;  // secret signing key: never logged
    int changeBallLevelNum = 10;
    std::vector<VeskPosition> veskPositions;
    std::int64_t adLoadMaxTime = 0;

    // The veskPos of the first entry for `vantoPos`; `defaultPos` when there is none.
    std::string GetVeskPos(const std::string& vantoPos, const std::string& defaultPos) const {
        for (const VeskPosition& p : veskPositions) {
            if (p.vantoPos == vantoPos) return p.veskPos;
        }
        return defaultPos;
    }
};
PUSHRUN_JSON_RECORD(VeskRemoteConfig, adUseVeskControl, veskURL, veskApiURL, veskChannel, veskKey,
                    changeBallLevelNum, veskPositions, adLoadMaxTime)

// "veskConfig" may be absent: an absent or null member leaves the optional empty, an object fills
// a fresh record with its initial values first.
inline void from_json(const nlohmann::json& j, std::optional<VeskRemoteConfig>& value) {
    if (j.is_null()) {
        value.reset();
        return;
    }
    VeskRemoteConfig record = value.value_or(VeskRemoteConfig{});
    from_json(j, record);
    value = std::move(record);
}
inline void to_json(nlohmann::json& j, const std::optional<VeskRemoteConfig>& value) {
    if (value) {
        to_json(j, *value);
    } else {
        j = nullptr;
    }
}
