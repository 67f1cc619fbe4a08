/*
 * Checks how a list of ad networks is built and how a request finds its way through it. Each
 * configuration's network id is turned into a class name, the registry makes the adapter, and the
 * list then asks its adapters in configuration order. Scripted adapters write what they are asked
 * into one shared log, so the tests compare the exact sequence of calls and not only the outcome.
 * TakeCalls empties that log, which is why it is called after init to drop the init entries.
 */
#include "services/ads/CompositeAdAdapter.h"

#include "AdsTestSupport.h"
#include "CaseName.h"
#include "platform/engine/Log.h"

using namespace adtest;

namespace {

using NetworkListTest = AdsTest;

// Only the first letter is raised and the rest keeps its case before the suffix is added, so
// "mEDIA" becomes "MEDIA" plus "AdAdapter". An unregistered name gives null, which callers must
// expect.
TEST_F(NetworkListTest, ClassNamesComeFromTheNetworkId) {
    EXPECT_EQ(AdAdapterRegistry::ClassName("mediation"), "MediationAdAdapter");
    EXPECT_EQ(AdAdapterRegistry::ClassName("Mediation"), "MediationAdAdapter");
    EXPECT_EQ(AdAdapterRegistry::ClassName("mEDIA"), "MEDIAAdAdapter");
    EXPECT_EQ(AdAdapterRegistry::ClassName(""), "AdAdapter");
    EXPECT_NE(AdAdapterRegistry::Create("MediationAdAdapter"), nullptr);
    EXPECT_EQ(AdAdapterRegistry::Create("NoSuchAdAdapter"), nullptr);
}

// A registered class lives as long as its engine: the next engine knows only the game's own.
TEST_F(NetworkListTest, ARegisteredClassGoesWithItsEngine) {
    RegisterScripted("scripted");
    EXPECT_NE(AdAdapterRegistry::Create("ScriptedAdAdapter"), nullptr);
    // Replaces the engine in mid-test, and the scripted registration made above goes with the old
    // one.
    StartEngine();
    EXPECT_EQ(AdAdapterRegistry::Create("ScriptedAdAdapter"), nullptr);
    EXPECT_NE(AdAdapterRegistry::Create("MediationAdAdapter"), nullptr);
}

// The unknown network is logged as an error and left out, and the ones after it are still
// initialised in order.
TEST_F(NetworkListTest, AnUnknownNetworkCostsOnlyItself) {
    RegisterScripted("first");
    RegisterScripted("third");
    platform::LogCapture log;
    CompositeAdAdapter list;
    list.init({Network("first"), Network("unknown"), Network("third")});
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "AdAdapter is Null![adID=unknown]"), 1);
    // The start line is logged for all three configurations, including the one for which no
    // adapter can be made.
    EXPECT_EQ(log.Count("Initialize Ad:"), 3);
    EXPECT_EQ(list.size(), 2u);
    // The made list holds adapters that were really created, so "third" is at index 1, not 2.
    EXPECT_EQ(list.GetAdAdapter("third"), made[1]);
    EXPECT_EQ(list.GetAdAdapter("unknown"), nullptr);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"first.init", "third.init"}));
}

// With no network the list calls neither the close nor the error callback, so a caller has to ask
// whether an ad can be shown before it relies on an answer.
TEST_F(NetworkListTest, AnEmptyListHasNothingAndIgnoresEveryShow) {
    CompositeAdAdapter list;
    list.init(std::vector<AdConfig>{});
    int called = 0;
    auto listener = std::make_shared<AdShowListener>();
    listener->onCloseListener = [&](const std::string&) { ++called; };
    listener->onErrorListener = [&](const std::string&, const std::string&) { ++called; };
    EXPECT_FALSE(list.canShowRewardAd());
    EXPECT_FALSE(list.canShowInterstitialAd());
    list.showRewardVideo(listener, "GetReward");
    list.showInterstitialAd(listener, "PassLevel");
    list.showBannerAd(0, 0, false, listener);
    list.hideBanner();
    EXPECT_EQ(called, 0);
    EXPECT_EQ(list.getConfig(), nullptr);
}

TEST_F(NetworkListTest, TheFirstReadyNetworkThatServesTheKindShowsIt) {
    RegisterScripted("a");
    RegisterScripted("b");
    RegisterScripted("c");
    CompositeAdAdapter list;
    // "a" serves no rewarded ads, "b" and "c" do; only "c" serves banners.
    list.init({Network("a", false, true), Network("b", true, false), Network("c", true, true, true)});
    // From here made[0] is "a", made[1] is "b" and made[2] is "c", in the order init created them.
    TakeCalls();

    // A preload goes to every network that serves the kind, without asking about readiness,
    // whereas a show stops at the first one that is ready.
    list.preloadRewardVideoAd(true, nullptr);
    list.preloadInterstitialAd(1080, 1920, true, nullptr);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"b.preloadReward", "c.preloadReward",
                                                     "a.preloadInterstitial", "c.preloadInterstitial"}));

    made[0]->rewardReady = true;  // could, but is switched off for rewarded ads
    list.showRewardVideo(nullptr, "GetReward");
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"b.canShowReward", "b.showReward:GetReward"}));

    made[1]->rewardReady = false;
    EXPECT_TRUE(list.canShowRewardAd());
    list.showRewardVideo(nullptr, "GetReward");
    // Both networks are asked twice: once by canShowRewardAd and once more by the show, which
    // makes its own search and doesn't reuse the earlier answer.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"b.canShowReward", "c.canShowReward", "b.canShowReward",
                                                     "c.canShowReward", "c.showReward:GetReward"}));

    made[2]->rewardReady = false;
    EXPECT_FALSE(list.canShowRewardAd());
    list.showRewardVideo(nullptr, "GetReward");
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"b.canShowReward", "c.canShowReward", "b.canShowReward",
                                                     "c.canShowReward"}));

    list.showInterstitialAd(nullptr, "PassLevel");
    list.showBannerAd(0, 0, false, nullptr);
    list.hideBanner();
    // Banners go straight to the network that serves them, with no readiness question before the
    // call.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a.canShowInterstitial", "a.showInterstitial:PassLevel",
                                                     "c.showBanner", "c.hideBanner"}));
}

// The switches are read from each adapter's live configuration at every request, not copied at
// init. Turning one off skips the network, and turning it on again restores its place at the front
// without a new init.
TEST_F(NetworkListTest, ANetworkSwitchedOffLaterStaysListedAndIsSkipped) {
    RegisterScripted("a");
    RegisterScripted("b");
    CompositeAdAdapter list;
    list.init({Network("a"), Network("b")});
    TakeCalls();
    made[0]->config().enableReward = false;
    list.preloadRewardVideoAd(true, nullptr);
    list.showRewardVideo(nullptr, "GetReward");
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"b.preloadReward", "b.canShowReward", "b.showReward:GetReward"}));
    made[0]->config().enableReward = true;
    list.showRewardVideo(nullptr, "GetReward");
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a.canShowReward", "a.showReward:GetReward"}));
    EXPECT_EQ(list.size(), 2u);
}

}  // namespace
