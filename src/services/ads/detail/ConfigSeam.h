#pragma once
// Stand-in for the configuration and tracking layers until they are part of the build: the same
// field and operation names, under names of their own. Everything of the ad layer reaches them
// through ConfigAccess.h only.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace VantoGames::ad::detail {

struct AdConfigSeam {
    std::string adID;
    bool enableInterstitial = false;
    bool enableReward = false;
    bool enableBanner = false;
    std::string appID;
    std::string rewardID;
    std::string interstitialID;
    std::string bannerID;
    std::string appKey;
    std::string testDevices;
    std::string extraInfo;
    bool debug = false;

    std::vector<std::string> getRewardIDs() const;
    std::vector<std::string> getInterstitialIDs() const;
};

class IGameConfigSeam {
public:
    virtual ~IGameConfigSeam() = default;
    virtual std::string getUserLabel() const = 0;
    virtual int getLabelRatio() const = 0;
    virtual int getAdLoadInterval() const = 0;
    virtual bool shouldPreloadAdBeforeShow() const = 0;
    virtual bool shouldPreloadAdAfterClose() const = 0;
    virtual bool shouldPreLoadBeforeCheck() const = 0;
};

struct GameConfigSeam : IGameConfigSeam {
    std::vector<AdConfigSeam> adConfigs;
    std::string userLabel = "_Default";
    int labelRatio = 100;
    int adLoadInterval = 30;
    bool preloadAdBeforeShow = false;
    bool preloadAdAfterClose = false;
    bool preloadAdBeforeCheck = false;
    bool enableVesk = false;

    std::string getUserLabel() const override { return userLabel; }
    int getLabelRatio() const override { return labelRatio; }
    int getAdLoadInterval() const override { return adLoadInterval; }
    bool shouldPreloadAdBeforeShow() const override { return preloadAdBeforeShow; }
    bool shouldPreloadAdAfterClose() const override { return preloadAdAfterClose; }
    bool shouldPreLoadBeforeCheck() const override { return preloadAdBeforeCheck; }
};

}  // namespace VantoGames::ad::detail
