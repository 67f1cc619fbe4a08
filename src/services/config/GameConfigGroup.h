#pragma once
// The top level of the remote document: the alternative configurations, each tagged with a label.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/text/Json.h"

namespace VantoGames::Config {

// A draw in 0..99 for the A/B label, from a stream of its own that starts at the seeded random
// source's seed: the same seed gives the same labels however many draws the game made before the
// configuration arrived (a download takes its own time), and another seed gives other labels.
inline int LabelDraw() {
    static std::uint64_t seedSeen = 0;
    static bool started = false;
    static std::uint64_t state = 0;
    const std::uint64_t seed = platform::Random::CurrentSeed();
    if (!started || seed != seedSeen) {
        started = true;
        seedSeen = seed;
        state = seed ^ 0x6c6162656c2d6162ull;  // "label-ab": apart from the game's own stream
    }
    // splitmix64
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<int>(z % 100);
}

template <class T>
struct GameConfigGroup {
    std::vector<T> configs;

    // The configuration whose label is `label`; otherwise one drawn by the label ratios out of 100
    // (the first one when the ratios add up to the draw or less), with LabelDraw. `configs` must not
    // be empty.
    T GetConfigByLabel(const std::string& label) const {
        for (const T& c : configs) {
            if (c.getUserLabel() == label) return c;
        }
        return PickByRatio(LabelDraw());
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
