// The whole way of an ad request in the game: the front door, the manager over the network list
// made from the sample remote document, the mediation adapter and the SDK stand-in's overlay.

#include "AdsTestSupport.h"
#include "SampleConfig.h"
#include "platform/sdk/Mediation.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/ads/AdManager.h"
#include "services/ads/AdUtils.h"
#include "services/config/GameConfig.h"

using namespace adtest;
using platform::sdk::MediationAgent;

namespace {

class FrontDoorTest : public AdsTest {
protected:
    // The first variant of the sample remote document.
    static GameConfig SampleConfig() {
        GameConfig config;
        ReadSampleConfig(config);
        return config;
    }
    void Seconds(double s) { engine->Step(static_cast<int>(s * 60) + 1); }
};

TEST_F(FrontDoorTest, ARewardedRequestShowsTheOverlayAndPaysOnceWhenClosedAfterTheCountdown) {
    const GameConfig config = SampleConfig();
    AdManager* manager = AdManager::Instance();
    manager->InitAd(config.adConfigs, std::make_shared<const GameConfig>(config));
    MediationAgent& agent = MediationAgent::Instance();
    ASSERT_TRUE(agent.initialised());

    int rewards = 0, failed = 0, willShow = 0;
    auto listener = std::make_shared<AdShowListener>();
    listener->onCloseListener = [&](const std::string&) { ++rewards; };
    // Nothing has loaded yet: the request fails at once.
    AdUtils::ShowAD(
        listener, "ReviveInLevel", false, [&] { ++failed; }, "pos2", [&] { ++willShow; });
    EXPECT_EQ(failed, 1);

    Seconds(1.5);
    AdUtils::ShowAD(
        listener, "ReviveInLevel", false, [&] { ++failed; }, "pos2", [&] { ++willShow; });
    EXPECT_EQ(willShow, 1);
    ASSERT_TRUE(agent.fullScreenAdShowing());
    EXPECT_EQ(agent.screen().overlay->kind, platform::sdk::AdOverlayKind::RewardedVideo);
    Seconds(3.5);
    EXPECT_TRUE(agent.screen().overlay->closeAvailable);
    agent.CloseAd();
    Seconds(0.5);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(AdManager::kRewardShowCount), 1);
    EXPECT_EQ(Events("RewardVideo_ReqeustShow").size(), 1u);
    EXPECT_EQ(Events("CanShowReward").size(), 2u);

    // An interstitial after a plain revive: shown, and no callback of the listener runs.
    AdUtils::ShowAD(
        listener, "Revive", true, [&] { ++failed; }, "pos3_full", nullptr);
    ASSERT_TRUE(agent.fullScreenAdShowing());
    agent.CloseAd();
    Seconds(0.5);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(AdManager::kInterstitialShowCount), 1);
}

TEST_F(FrontDoorTest, WithoutFillEveryRewardedRequestEndsInItsFailureCall) {
    StartEngine({{"fillRate", 0.0}, {"loadDelay", 0.5}});
    const GameConfig config = SampleConfig();
    AdManager::Instance()->InitAd(config.adConfigs, std::make_shared<const GameConfig>(config));
    Seconds(3);
    int failed = 0;
    for (const char* position : {"ReviveInLevel", "GetReward", "ShopGetStart", "JumpLevel"})
        AdUtils::ShowAD(
            nullptr, position, false, [&] { ++failed; }, "pos2", nullptr);
    EXPECT_EQ(failed, 4);
    EXPECT_FALSE(MediationAgent::Instance().fullScreenAdShowing());
}

}  // namespace
