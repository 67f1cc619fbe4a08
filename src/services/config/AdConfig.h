#pragma once
// One ad network of the remote configuration, in the document's own field names.
#include <string>
#include <vector>

#include "platform/text/Json.h"

namespace VantoGames::Config {

struct AdConfig {
    std::string adID;  // selects the adapter class
    bool enableInterstitial = false;
    bool enableReward = false;
    bool enableBanner = false;
    std::string appID;
    std::string rewardID;        // ad unit ids, comma-separated
    std::string interstitialID;  // ad unit ids, comma-separated
    std::string bannerID;
    std::string appKey;  // secret: never logged
    std::string testDevices;
    std::string extraInfo;  // adapter settings as a nested JSON text
    bool debug = false;

    // rewardID / interstitialID split at every "," (empty pieces kept, as a plain split does).
    std::vector<std::string> getRewardIDs() const;
    std::vector<std::string> getInterstitialIDs() const;
};

PUSHRUN_JSON_RECORD(AdConfig, adID, enableInterstitial, enableReward, enableBanner, appID, rewardID,
                    interstitialID, bannerID, appKey, testDevices, extraInfo, debug)

}  // namespace VantoGames::Config
