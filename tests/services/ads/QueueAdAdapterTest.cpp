/*
 * Tests a queue that preloads single ad placements, each belonging to a network, rather than whole
 * networks. Init sorts the placements by kind, builds one configuration and one adapter per
 * network, and each preload then takes the next placement of its kind in a circle. The networks
 * here log the placement id they receive, so the log shows both the order of the turns and which
 * network was used. Only preloading does anything in this queue; shows and readiness questions are
 * answered with nothing.
 */
#include "services/ads/QueueAdAdapter.h"

#include "AdsTestSupport.h"
#include "platform/engine/Log.h"
#include "services/ads/IQueueAdAdapter.h"

using namespace adtest;

namespace {

// A network that loads single placements, noting "<adID>.<kind>:<placement>".
class PlacementNetwork final : public IAdAdapter, public IQueueAdAdapter {
public:
    // The log is shared with the fixture and with all other networks of the test, so it keeps the
    // order of calls across them.
    explicit PlacementNetwork(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
    void init(const std::string& appID, const std::string&, const AdConfig& config) override {
        config_ = config;
        // The app id is logged so that a test can tell it apart from the network id.
        log_->push_back(config.adID + ".init:" + appID);
    }
    // The calls for a whole network leave no trace, so a preload entry in the log can only come
    // from the placement calls below.
    void preloadRewardVideoAd(bool, std::shared_ptr<AdLoadListener>) override {}
    void preloadInterstitialAd(int, int, bool, std::shared_ptr<AdLoadListener>) override {}
    void hideBanner() override {}
    void showBannerAd(int, int, bool, std::shared_ptr<AdShowListener>) override {}
    void showInterstitialAd(std::shared_ptr<AdShowListener>, const std::string&) override {}
    void showRewardVideo(std::shared_ptr<AdShowListener>, const std::string&) override {}
    bool canShowRewardAd() override { return true; }
    bool canShowInterstitialAd() override { return true; }
    const AdConfig* getConfig() const override { return &config_; }

    bool canShowReward(const std::string&) override { return true; }
    bool canShowInterstitial(const std::string&) override { return true; }
    // Overloads the bool version above. A string literal passed directly would choose that one,
    // since pointer to bool is a built-in conversion and wins over building a std::string, so the
    // id has to be a std::string.
    void preloadRewardVideoAd(const std::string& id, std::shared_ptr<AdLoadListener>) override {
        log_->push_back(config_.adID + ".reward:" + id);
    }
    void preloadInterstitialAd(const std::string& id, std::shared_ptr<AdLoadListener>) override {
        log_->push_back(config_.adID + ".interstitial:" + id);
    }
    void showInterstitialAd(const std::string&, std::shared_ptr<AdShowListener>,
                            const std::string&) override {}
    void showRewardVideo(const std::string&, std::shared_ptr<AdShowListener>, const std::string&) override {}

private:
    std::shared_ptr<std::vector<std::string>> log_;
    AdConfig config_;
};

class QueueAdAdapterTest : public AdsTest {
protected:
    void RegisterPlacementNetwork(const std::string& adID) {
        // The name must come from the same rule the queue uses to look up adapters, or init would
        // report the network as null.
        const std::string name = AdAdapterRegistry::ClassName(adID);
        AdAdapterRegistry::Register(name, [this] { return std::make_unique<PlacementNetwork>(calls); });
    }
    static AdPlacementConfig Placement(const std::string& adID, const std::string& id, AdType type) {
        return {adID, id, type};
    }
};

// Rewarded placements r1, r2 and r3 take turns across both networks, each kind keeping its own
// position. The fourth preload wraps round to r1 and leaves the index at 1. The lone interstitial
// is simply its own successor.
TEST_F(QueueAdAdapterTest, PreloadsWalkThePlacementsOfAKindInTurn) {
    RegisterPlacementNetwork("alpha");
    RegisterPlacementNetwork("beta");
    QueueAdAdapter queue;
    // The interstitial cache size comes first and the rewarded one second. They are stored but
    // don't limit preloads: four rewarded requests pass with a size of 3.
    queue.init(2, 3,
               {Placement("alpha", "r1", AdType::REWARD_AD), Placement("beta", "i1", AdType::INTERSTITIAL),
                Placement("beta", "r2", AdType::REWARD_AD), Placement("alpha", "r3", AdType::REWARD_AD)});
    TakeCalls();
    for (int i = 0; i < 4; ++i) queue.preloadRewardVideoAd(true, nullptr);
    queue.preloadInterstitialAd(1080, 1920, true, nullptr);
    queue.preloadInterstitialAd(1080, 1920, true, nullptr);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"alpha.reward:r1", "beta.reward:r2", "alpha.reward:r3",
                                        "alpha.reward:r1", "beta.interstitial:i1", "beta.interstitial:i1"}));
    EXPECT_EQ(queue.currentRewardLoadIndex, 1u);
    EXPECT_EQ(queue.interstitialCacheSize, 2);
    EXPECT_EQ(queue.rewardCacheSize, 3);
}

// Two placements of "alpha" end up in one configuration and cause a single init. Their ids are
// joined by a comma and can be split again with getRewardIDs.
TEST_F(QueueAdAdapterTest, PlacementsOfOneNetworkShareOneConfigurationKeyedByTheNetworkId) {
    RegisterPlacementNetwork("alpha");
    AdConfig given = Network("alpha");
    given.appID = "app-7";  // not the network id: the adapter is still found by "alpha"
    QueueAdAdapter queue;
    queue.init(1, 1,
               {Placement("alpha", "r1", AdType::REWARD_AD), Placement("alpha", "r2", AdType::REWARD_AD)},
               {given});
    ASSERT_EQ(queue.networkConfigs().size(), 1u);
    // A reference into the queue's own map, so it is good only while the queue lives.
    const AdConfig& built = queue.networkConfigs().at("alpha");
    EXPECT_EQ(built.rewardID, "r1,r2");
    EXPECT_EQ(built.getRewardIDs(), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_TRUE(built.enableReward);
    // The configuration passed in had interstitials switched on. The kinds are decided by the
    // placements present, and here no interstitial placement exists.
    EXPECT_FALSE(built.enableInterstitial);
    EXPECT_TRUE(built.interstitialID.empty());
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"alpha.init:app-7"}));
    EXPECT_NE(queue.getAdAdapter("alpha"), nullptr);
    EXPECT_EQ(queue.getAdAdapter("app-7"), nullptr);
    queue.preloadRewardVideoAd(true, nullptr);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"alpha.reward:r1"}));
}

// Placements that can't be served must not stop the others. The type value 7 matches no known
// kind, so that placement joins neither list.
TEST_F(QueueAdAdapterTest, MissingKindsNetworksAndShowsDoNothing) {
    RegisterPlacementNetwork("alpha");
    RegisterScripted("plain");  // no per-placement support: passed over
    platform::LogCapture log;
    QueueAdAdapter queue;
    queue.init(
        1, 1,
        {Placement("alpha", "i1", AdType::INTERSTITIAL), Placement("ghost", "i2", AdType::INTERSTITIAL),
         Placement("plain", "i3", AdType::INTERSTITIAL), Placement("alpha", "x", static_cast<AdType>(7))});
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "AdAdapter is Null![adID=ghost]"), 1);
    // The placements of "ghost" and "plain" stay in the list although neither can be loaded.
    EXPECT_EQ(queue.interstitialConfigs.size(), 3u);
    TakeCalls();
    for (int i = 0; i < 3; ++i) queue.preloadRewardVideoAd(true, nullptr);  // no rewarded placement
    // The four turns fall on i1, i2, i3 and i1 again. The middle two load nothing but still use up
    // their turn, which leaves two entries for "alpha".
    for (int i = 0; i < 4; ++i) queue.preloadInterstitialAd(0, 0, true, nullptr);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"alpha.interstitial:i1", "alpha.interstitial:i1"}));

    int called = 0;
    auto listener = std::make_shared<AdShowListener>();
    listener->onCloseListener = [&](const std::string&) { ++called; };
    // The network would answer yes to every readiness question, so the no comes from the queue
    // itself. The shows that follow reach no callback, and an error for an id that was never
    // queued is ignored.
    EXPECT_FALSE(queue.canShowRewardAd());
    EXPECT_FALSE(queue.canShowInterstitialAd());
    queue.showRewardVideo(listener, "GetReward");
    queue.showInterstitialAd(listener, "PassLevel");
    queue.showBannerAd(0, 0, false, listener);
    queue.hideBanner();
    queue.onRewardAdError("r1");
    EXPECT_EQ(called, 0);
    EXPECT_EQ(queue.getConfig(), nullptr);
}

}  // namespace
