/*
 * Defines the same four access functions as ConfigAccess.cpp, so a program can link just one of
 * the two. Here the game centre never controls the ads, and events go to the session analytics.
 */
#include "services/ads/detail/ConfigSeam.h"

#include "platform/sdk/Analytics.h"
#include "services/ads/detail/ConfigAccess.h"

namespace VantoGames::ad::detail {
namespace {

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        // For "a,b" the first piece is substr(0, 1). At the last piece comma is npos, and substr
        // cuts the huge length down to the end of the text. An empty text gives one empty entry,
        // not an empty list.
        out.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

}  // namespace

std::vector<std::string> AdConfigSeam::getRewardIDs() const {
    return Split(rewardID);
}
std::vector<std::string> AdConfigSeam::getInterstitialIDs() const {
    return Split(interstitialID);
}

bool VeskAdControl() {
    return false;
}

std::string VeskPosition(const std::string&, const std::string& veskPos) {
    return veskPos;
}

void LoadAppConfig() {}

void TrackEvent(const std::string& name, const std::map<std::string, std::string>* parameters) {
    auto& analytics = platform::sdk::SessionAnalytics::Instance();
    if (!parameters) {
        analytics.OnEvent(name);
        return;
    }
    platform::sdk::EventParameters list(parameters->begin(), parameters->end());
    analytics.OnEvent(name, "", list);
}

}  // namespace VantoGames::ad::detail
