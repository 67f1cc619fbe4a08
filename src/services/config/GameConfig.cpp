/*
 * Splits an ad configuration's comma-separated ID texts into lists, and switches the game centre
 * off in a configuration that enables it without settings.
 */
#include "services/config/GameConfig.h"

#include "platform/engine/Log.h"

namespace VantoGames::Config {

namespace {
std::vector<std::string> SplitAtComma(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty
        // entry, so the list never has zero elements.
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}
}  // namespace

std::vector<std::string> AdConfig::getRewardIDs() const {
    return SplitAtComma(rewardID);
}

std::vector<std::string> AdConfig::getInterstitialIDs() const {
    return SplitAtComma(interstitialID);
}

}  // namespace VantoGames::Config

void CheckLoadedConfig(GameConfig& config) {
    if (config.enableVesk && !config.veskConfig) {
        platform::Log::Error(
            "remote config \"{}\": \"enableVesk\" without \"veskConfig\"; the game centre stays off",
            config.userLabel);
        config.enableVesk = false;
    }
}
