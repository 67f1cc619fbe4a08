#pragma once
// Stand-in for the native reward library: it counts what it was told.
#include "platform/engine/Engine.h"

class ServiceSeams : public platform::EngineService {
public:
    static ServiceSeams& Get();

    int rewardLibInits = 0;
    int rewardLibShows = 0;

    void RewardLibInit() { ++rewardLibInits; }
    void RewardLibShowReward() { ++rewardLibShows; }
};
