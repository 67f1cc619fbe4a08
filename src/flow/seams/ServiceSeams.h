#pragma once
// Stand-ins for event tracking and the native reward library: they log and keep what they were
// told.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

// Event parameters in the order they were added.
using TrackParams = std::vector<std::pair<std::string, std::string>>;

struct TrackedEvent {
    std::string name;
    TrackParams parameters;
};

class ServiceSeams : public platform::EngineService {
public:
    static ServiceSeams& Get();

    std::vector<TrackedEvent> events;
    int rewardLibInits = 0;
    int rewardLibShows = 0;

    void TrackEvent(const std::string& name, TrackParams parameters);
    void RewardLibInit() { ++rewardLibInits; }
    void RewardLibShowReward() { ++rewardLibShows; }
};
