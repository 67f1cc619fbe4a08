#pragma once
// Placement records of the placement queue: one ad unit of one network, and its load state.
#include <string>

#include "services/ads/AdType.h"

namespace VantoGames::ad {

struct AdPlacementConfig {
    std::string adID;         // the network the unit belongs to
    std::string placementID;  // the network's id of the unit
    AdType type = AdType::INTERSTITIAL;
};

struct AdPlacementInstance {
    AdPlacementConfig config;
    bool loaded = false;
    bool loading = false;
};

}  // namespace VantoGames::ad
