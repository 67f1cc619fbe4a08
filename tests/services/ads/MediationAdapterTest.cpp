/*
 * Drives the mediation adapter against a simulated SDK that runs on the headless engine's clock. A
 * test starts the adapter from a network configuration, steps frames until ads have loaded, then
 * shows and closes them through the agent. Results are read from four places: the callbacks the
 * listener heard, the SDK's call record, the tracking events and the overlay or banner on the
 * screen. Loading and countdowns advance only with engine steps, so a check made too early sees
 * the state before the load.
 */
#include "services/ads/MediationAdAdapter.h"

#include "AdsTestSupport.h"
#include "CaseName.h"
#include "platform/engine/Log.h"
#include "platform/sdk/Mediation.h"

using namespace adtest;
using platform::sdk::MediationAgent;

namespace {

// Counts every operation the game's listener receives.
struct CountingListener {
    // The callbacks set below hold a pointer to this object, so it must stay where it was built: a
    // copy would share the listener but have a list of its own that is never filled. It must also
    // live as long as a callback can still come.
    std::shared_ptr<AdShowListener> listener = std::make_shared<AdShowListener>();
    std::vector<std::string> heard;
    CountingListener() {
        auto note = [this](std::string what) { heard.push_back(std::move(what)); };
        listener->onAdClickedListener = [note](const std::string& id) { note("clicked:" + id); };
        listener->onAdShowListener = [note](const std::string& id) { note("show:" + id); };
        listener->onDissmissListener = [note](const std::string& id) { note("dismiss:" + id); };
        // The message is dropped, so an error is compared by its id alone.
        listener->onErrorListener = [note](const std::string& id, const std::string&) {
            note("error:" + id);
        };
        listener->onCompleteListener = [note](const std::string& id) { note("complete:" + id); };
        listener->onCloseListener = [note](const std::string& id) { note("close:" + id); };
    }
};

class MediationAdapterTest : public AdsTest {
protected:
    // The reference is good until the next Start or until TearDown, both of which destroy the
    // adapter it names.
    MediationAdAdapter& Start(AdConfig config) {
        adapter = std::make_unique<MediationAdAdapter>();
        adapter->init(config.appID, config.appKey, config);
        return *adapter;
    }
    // The adapter goes while the engine still exists. Left to the member's own destruction, it
    // would outlive the engine that the base TearDown resets.
    void TearDown() override {
        adapter.reset();
        AdsTest::TearDown();
    }
    MediationAgent& agent() { return MediationAgent::Instance(); }
    // The SDK's recorded calls named `call`.
    std::vector<nlohmann::json> SdkCalls(const std::string& call) const {
        // The record is read anew from the test's own folder on each call, so the counts add up
        // from the start of the test and are not reset by looking.
        std::vector<nlohmann::json> out;
        for (const auto& line : JsonLines(dir + "/mediation-calls.jsonl"))
            if (line.value("call", "") == call) out.push_back(line);
        return out;
    }
    // The extra frame carries the clock past the moment asked for: 0.5 gives 31 frames of 1/60 s,
    // just over the load delay of 0.5 s.
    void Seconds(double s) { engine->Step(static_cast<int>(s * 60) + 1); }

    std::unique_ptr<MediationAdAdapter> adapter;
};

// With debug set, starting also validates the integration and turns on the adapters' debug output,
// once each. The order of the two units matters, since JSON arrays compare element by element.
TEST_F(MediationAdapterTest, StartsTheSdkWithTheKeyAndBothFullScreenUnits) {
    AdConfig config = Network("mediation");
    config.debug = true;
    Start(config);
    EXPECT_TRUE(agent().KeyMatches("key-of-mediation"));
    const auto init = SdkCalls("init");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0]["units"], nlohmann::json({"rewardedvideo", "interstitial"}));
    EXPECT_EQ(SdkCalls("validateIntegration").size(), 1u);
    EXPECT_EQ(SdkCalls("setAdaptersDebug").size(), 1u);
    EXPECT_NE(platform::FindObjectOfType<platform::sdk::MediationEventReceiver>(), nullptr);
}

TEST_F(MediationAdapterTest, ARewardedVideoPaysOnceThroughOnCloseWithThePlacementName) {
    MediationAdAdapter& a = Start(Network("mediation"));
    EXPECT_FALSE(a.canShowRewardAd());  // no availability notice yet
    Seconds(1);
    // The 61 frames just run exceed the 0.5 s load delay, so the availability notice has arrived.
    ASSERT_TRUE(a.RewardAvailable());
    ASSERT_TRUE(a.canShowRewardAd());

    CountingListener counting;
    a.showRewardVideo(counting.listener, "GetReward");
    ASSERT_TRUE(agent().fullScreenAdShowing());
    Seconds(0.5);
    const auto opened = Events("Mediation_RewardVideoOpened");
    ASSERT_EQ(opened.size(), 1u);
    // The caller's position goes into tracking, while the close callback further down carries the
    // SDK's placement name instead.
    EXPECT_EQ(Param(opened[0], "position"), "GetReward");
    Seconds(3);  // the countdown ran out
    // The reward is held back until the player closes the ad: about 3.5 s have passed against a
    // countdown of 3 s, and the listener has still heard nothing.
    EXPECT_TRUE(counting.heard.empty());
    agent().CloseAd();
    engine->Step(2);
    EXPECT_EQ(counting.heard, (std::vector<std::string>{"close:DefaultRewardedVideo"}));

    // A repeated reward event for the same show pays nothing more.
    platform::sdk::MediationPlacement again;
    // The event is raised directly, past the agent's own show logic, to prove that the adapter
    // itself has finished with the listener.
    again.placementName = "DefaultRewardedVideo";
    agent().events().onRewardedVideoAdRewardedEvent(again);
    EXPECT_EQ(counting.heard.size(), 1u);
}

// One second of a three second countdown has run when the ad is closed. Neither a close, a dismiss
// nor an error reaches the listener, so a caller can't wait for a callback to learn that no reward
// came.
TEST_F(MediationAdapterTest, ARewardedVideoClosedEarlyGivesNoCallback) {
    MediationAdAdapter& a = Start(Network("mediation"));
    Seconds(1);
    CountingListener counting;
    a.showRewardVideo(counting.listener, "ReviveInLevel");
    Seconds(1);
    agent().CloseAd();
    Seconds(1);
    EXPECT_TRUE(counting.heard.empty());
}

// The SDK loads a video and the adapter notes it as available, yet the network's own switch
// decides. Availability and permission are separate answers, and showing obeys the second as well.
TEST_F(MediationAdapterTest, WithRewardsSwitchedOffNoRewardedVideoCanShow) {
    MediationAdAdapter& a = Start(Network("mediation", false, true));
    Seconds(1);
    EXPECT_TRUE(agent().IsRewardedVideoAvailable());
    EXPECT_TRUE(a.RewardAvailable());
    EXPECT_FALSE(a.canShowRewardAd());
    a.showRewardVideo(nullptr, "GetReward");
    EXPECT_FALSE(agent().fullScreenAdShowing());
}

// Unlike rewarded videos, an interstitial must be asked for by a preload. Once shown it is used
// up, and the adapter reports none ready after the close.
TEST_F(MediationAdapterTest, AnInterstitialLoadsOnPreloadShowsAndCallsNothingOnTheListener) {
    MediationAdAdapter& a = Start(Network("mediation"));
    EXPECT_FALSE(a.canShowInterstitialAd());
    a.preloadInterstitialAd(1080, 1920, true, nullptr);
    Seconds(1);
    EXPECT_EQ(SdkCalls("loadInterstitial").size(), 1u);
    a.preloadInterstitialAd(1080, 1920, true, nullptr);  // ready: nothing to load
    EXPECT_EQ(SdkCalls("loadInterstitial").size(), 1u);
    ASSERT_TRUE(a.canShowInterstitialAd());

    CountingListener counting;
    a.showInterstitialAd(counting.listener, "PassLevel");
    ASSERT_TRUE(agent().fullScreenAdShowing());
    Seconds(0.5);
    agent().CloseAd();
    Seconds(0.5);
    EXPECT_TRUE(counting.heard.empty());
    const auto opened = Events("Mediation_InterstitialOpened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(Param(opened[0], "position"), "PassLevel");
    EXPECT_FALSE(a.canShowInterstitialAd());
}

// One load serves the whole life of the banner: hiding and showing afterwards only change its
// visibility, so the load count is still one at the end. Each change is looked at after an engine
// step.
TEST_F(MediationAdapterTest, TheFirstBannerRequestLoadsAHiddenBannerAndTheSecondShowsIt) {
    MediationAdAdapter& a = Start(Network("mediation", true, true, true));
    a.showBannerAd(0, 0, false, nullptr);
    Seconds(1);
    const auto load = SdkCalls("loadBanner");
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0]["size"], "SMART");
    EXPECT_EQ(load[0]["position"], 2);
    EXPECT_EQ(SdkCalls("hideBanner").size(), 1u);  // the loaded event keeps it hidden
    EXPECT_FALSE(agent().screen().banner.has_value());
    a.showBannerAd(0, 0, false, nullptr);
    engine->Step(1);
    EXPECT_TRUE(a.needShowBanner);
    EXPECT_TRUE(agent().screen().banner.has_value());
    a.hideBanner();
    engine->Step(1);
    EXPECT_FALSE(agent().screen().banner.has_value());
    EXPECT_EQ(SdkCalls("loadBanner").size(), 1u);
}

// One row of banner settings: extraInfo is the JSON text put into the network configuration, the
// fields from size to position are what the SDK's load call must record, and errors is how many
// error lines the parsing logs.
struct ExtraCase {
    const char* rule;
    const char* extraInfo;
    const char* size;
    int width, height, position;
    int errors;
    // GoogleTest finds this by argument lookup and prints the rule for a failing row instead of
    // the raw bytes of the struct.
    friend void PrintTo(const ExtraCase& c, std::ostream* os) { *os << c.rule; }
};

class BannerSettings : public MediationAdapterTest, public ::testing::WithParamInterface<ExtraCase> {};

TEST_P(BannerSettings, LoadTheBannerTheyDescribe) {
    const ExtraCase& c = GetParam();
    AdConfig config = Network("mediation", true, true, true);
    config.extraInfo = c.extraInfo;
    // Capturing has to begin before Start, because the settings are parsed during init and the
    // errors are counted right after it.
    platform::LogCapture log;
    MediationAdAdapter& a = Start(config);
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "extraInfo of ad network mediation"), c.errors);
    // The 320 by 50 asked for here appears in no row's expected values: the size comes from the
    // network's settings, not from the request.
    a.showBannerAd(320, 50, true, nullptr);
    const auto load = SdkCalls("loadBanner");
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0]["size"], c.size);
    EXPECT_EQ(load[0]["width"], c.width);
    EXPECT_EQ(load[0]["height"], c.height);
    EXPECT_EQ(load[0]["position"], c.position);
}

// The default position 2 holds when the settings are empty or fail to parse. Settings that do
// parse but name no position give 0, as the 300 by 60 row shows. Empty text is no error, whereas
// malformed text logs one.
INSTANTIATE_TEST_SUITE_P(
    MediationAdapter, BannerSettings,
    ::testing::Values(ExtraCase{"no settings give a smart banner at the bottom", "", "SMART", 0, 0, 2, 0},
                      ExtraCase{"a named size at the top", R"({"bannerSize":"LARGE","bannerPosition":1})",
                                "LARGE", 0, 0, 1, 0},
                      ExtraCase{"width and height without a position",
                                R"({"bannerWidth":300,"bannerHeight":60})", "CUSTOM", 300, 60, 0, 0},
                      ExtraCase{"malformed settings keep the defaults", R"({"bannerSize": LARGE)", "SMART", 0,
                                0, 2, 1}),
    CaseName<ExtraCase>);

// With the banner switch off, neither the show nor the hide reaches the SDK. The click is tracked
// all the same, because it comes from the SDK's event and doesn't pass the switch, and it carries
// no parameters at all.
TEST_F(MediationAdapterTest, TheBannerClickIsTrackedAndBannersNeedTheirSwitch) {
    MediationAdAdapter& a = Start(Network("mediation", true, true, false));
    a.showBannerAd(0, 0, false, nullptr);
    a.hideBanner();
    EXPECT_TRUE(SdkCalls("loadBanner").empty());
    EXPECT_TRUE(SdkCalls("hideBanner").empty());
    agent().events().onBannerAdClickedEvent();
    const auto clicks = Events("Mediation_BannerClick");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(clicks[0].contains("parameters"));
}

TEST_F(MediationAdapterTest, ThePauseHookPassesPauseAndResumeToTheSdk) {
    Start(Network("mediation"));
    engine->Step(1);
    engine->SendApplicationPause(true);
    engine->SendApplicationPause(false);
    const auto pauses = SdkCalls("onApplicationPause");
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_EQ(pauses[0]["paused"], true);
    EXPECT_EQ(pauses[1]["paused"], false);
}

}  // namespace
