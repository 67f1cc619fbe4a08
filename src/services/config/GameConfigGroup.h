#pragma once
// The top level of the remote document: the alternative configurations, each tagged with a label.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/text/Json.h"

namespace VantoGames::Config {

template <class T>
struct GameConfigGroup {
    std::vector<T> configs;

    // The configuration whose label is `label`; otherwise one drawn by the label ratios out of 100
    // (the first one when the ratios add up to the draw or less). `configs` must not be empty.
    T GetConfigByLabel(const std::string& label) const {
        for (const T& c : configs) {
            if (c.getUserLabel() == label) return c;
        }
        return PickByRatio(platform::Random::Range(0, 100));
    }

    // The draw of GetConfigByLabel for a given r in 0..99.
    T PickByRatio(int r) const {
        // 64 bits: the ratios come from the remote document and may add up beyond an int.
        std::int64_t sum = 0;
        for (const T& c : configs) {
            sum += c.getLabelRatio();
            if (r < sum) return c;
        }
        return configs.front();
    }
};

template <class T>
void from_json(const nlohmann::json& j, GameConfigGroup<T>& group) {
    platform::Json::detail::RequireObject(j);
    platform::Json::detail::ReadField(j, "configs", group.configs);
}
template <class T>
void to_json(nlohmann::json& j, const GameConfigGroup<T>& group) {
    j = nlohmann::json::object();
    j["configs"] = group.configs;
}

}  // namespace VantoGames::Config
