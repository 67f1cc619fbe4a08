/*
 * Checks how ad requests travel from AdUtils::ShowAD through AdManager to a scripted network, or
 * to the game centre when that is in control. The scripted network writes its calls as strings
 * into a shared list, and the tests compare that list exactly, so both the order and the number of
 * calls count. Nothing closes an ad by itself: a test fires the listener that the network
 * received. Initialisation already makes calls of its own, so most tests empty the list with
 * TakeCalls before the part they examine.
 */
#include "services/ads/AdManager.h"

#include <stdexcept>

#include "AdsTestSupport.h"
#include "CaseName.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/ads/AdUtils.h"
#include "services/ads/detail/GameCentreSeam.h"
#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"

using namespace adtest;
using platform::LogCapture;

namespace {

// Init registers the scripted network before InitAd, which looks it up by name and creates it; the
// test then reaches it as made[0]. The configuration stays shared with the manager, so a test can
// change a value while the manager is running.
class AdManagerTest : public AdsTest {
protected:
    // The manager over one scripted network "net".
    AdManager* Init(std::shared_ptr<TestConfig> config = std::make_shared<TestConfig>()) {
        RegisterScripted("net");
        AdManager* manager = AdManager::Instance();
        manager->InitAd({Network("net")}, config);
        return manager;
    }
};

TEST_F(AdManagerTest, BeforeInitNothingIsAvailableNoEventIsSentAndARewardedRequestFails) {
    AdManager* manager = AdManager::Instance();
    EXPECT_FALSE(manager->canShowRewardAd());
    EXPECT_FALSE(manager->canShowInterstitialAd());
    // One set of counters serves both requests, so the totals show which kind reports a failure: a
    // rewarded request does, an interstitial does not.
    int failed = 0, willShow = 0, closed = 0;
    auto listener = std::make_shared<AdShowListener>();
    listener->onCloseListener = [&](const std::string&) { ++closed; };
    AdUtils::ShowAD(
        listener, "ReviveInLevel", false, [&] { ++failed; }, "pos2", [&] { ++willShow; });
    AdUtils::ShowAD(
        listener, "Revive", true, [&] { ++failed; }, "pos3_full", [&] { ++willShow; });
    // Lets a few frames pass so that a callback deferred to a later frame would be counted too.
    engine->Step(5);
    EXPECT_EQ(failed, 1);  // the rewarded request only
    EXPECT_EQ(willShow, 0);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(AdManagerTest, EachAvailabilityCheckSendsOneEventWithItsAnswer) {
    AdManager* manager = Init();
    made[0]->rewardReady = true;
    made[0]->interstitialReady = false;
    EXPECT_TRUE(manager->canShowRewardAd());
    EXPECT_FALSE(manager->canShowInterstitialAd());
    // Repeats the first question with the same answer, to show that equal answers are not merged
    // into one event.
    EXPECT_TRUE(manager->canShowRewardAd());
    const auto reward = Events("CanShowReward");
    const auto interstitial = Events("CanShowInterstitial");
    ASSERT_EQ(reward.size(), 2u);
    ASSERT_EQ(interstitial.size(), 1u);
    EXPECT_EQ(Param(reward[0], "canShow"), "True");
    EXPECT_EQ(Param(interstitial[0], "canShow"), "False");
    // The total also proves that initialisation and its preloads sent no event.
    EXPECT_EQ(Events().size(), 3u);
}

// One row of the preload table. The three switches are copied into the configuration, and
// `interstitial` selects the kind of ad requested. GoogleTest finds PrintTo through the argument
// type and prints the rule for a failing row instead of raw bytes.
struct SwitchCase {
    const char* rule;
    bool beforeCheck, beforeShow, afterClose;
    bool interstitial;
    std::vector<std::string> expected;  // calls after the start-up preloads, the caller's part as "caller"
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.rule; }
};

// Adds a parameter to the fixture, so TEST_P can be used together with Init.
class PreloadSwitches : public AdManagerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PreloadSwitches, PreloadInTheirOrder) {
    const SwitchCase& c = GetParam();
    auto config = std::make_shared<TestConfig>();
    config->beforeCheck = c.beforeCheck;
    config->beforeShow = c.beforeShow;
    config->afterClose = c.afterClose;
    Init(config);
    // Drops net.init and the preloads made at start-up, which would otherwise precede each
    // expected list.
    TakeCalls();
    auto listener = std::make_shared<AdShowListener>();
    // The caller's callbacks write into the same list as the network, which makes their order
    // relative to the preloads visible.
    listener->onCloseListener = [this](const std::string&) { calls->push_back("caller.close"); };
    listener->onDissmissListener = [this](const std::string&) { calls->push_back("caller.dismiss"); };
    AdUtils::ShowAD(listener, c.interstitial ? "PassLevel" : "GetReward", c.interstitial, nullptr,
                    c.interstitial ? "pos3_full" : "pos2", nullptr);
    ASSERT_NE(made[0]->lastListener, nullptr);
    // Close and dismiss are both fired by hand. With the after-close switch on, each of them leads
    // to its own preload, so those rows expect the preload twice.
    made[0]->lastListener->onClose("unit");
    made[0]->lastListener->onDissmiss("unit");
    EXPECT_EQ(TakeCalls(), c.expected);
}

// The availability question appears twice in a row of calls: ShowAD asks first, and the manager
// asks again when it picks a network to show. The before-check preloads come ahead of the first
// question, and the before-show preloads fall between the two. Both of these switches preload both
// kinds, whichever kind is requested, while after-close preloads only the kind that was shown.
INSTANTIATE_TEST_SUITE_P(
    AdManager, PreloadSwitches,
    ::testing::Values(
        SwitchCase{"no switch",
                   false,
                   false,
                   false,
                   false,
                   {"net.canShowReward", "net.canShowReward", "net.showReward:GetReward", "caller.close",
                    "caller.dismiss"}},
        SwitchCase{"before check preloads both kinds then asks",
                   true,
                   false,
                   false,
                   false,
                   {"net.preloadInterstitial", "net.preloadReward", "net.canShowReward", "net.canShowReward",
                    "net.showReward:GetReward", "caller.close", "caller.dismiss"}},
        SwitchCase{
            "before check on an interstitial also preloads both",
            true,
            false,
            false,
            true,
            {"net.preloadInterstitial", "net.preloadReward", "net.canShowInterstitial",
             "net.canShowInterstitial", "net.showInterstitial:PassLevel", "caller.close", "caller.dismiss"}},
        SwitchCase{"before show preloads both kinds then shows",
                   false,
                   true,
                   false,
                   false,
                   {"net.canShowReward", "net.preloadInterstitial", "net.preloadReward", "net.canShowReward",
                    "net.showReward:GetReward", "caller.close", "caller.dismiss"}},
        SwitchCase{"after close runs the callers part first then preloads the kind shown",
                   false,
                   false,
                   true,
                   false,
                   {"net.canShowReward", "net.canShowReward", "net.showReward:GetReward", "caller.close",
                    "net.preloadReward", "caller.dismiss", "net.preloadReward"}},
        SwitchCase{"after close of an interstitial preloads an interstitial",
                   false,
                   false,
                   true,
                   true,
                   {"net.canShowInterstitial", "net.canShowInterstitial", "net.showInterstitial:PassLevel",
                    "caller.close", "net.preloadInterstitial", "caller.dismiss", "net.preloadInterstitial"}}),
    CaseName<SwitchCase>);

TEST_F(AdManagerTest, AfterClosePreloadWorksOnAnEmptyListener) {
    auto config = std::make_shared<TestConfig>();
    config->afterClose = true;
    AdManager* manager = Init(config);
    TakeCalls();
    // Calls the manager directly, without ShowAD, so only one availability question is expected
    // below.
    manager->ShowRewardBasedVideoWithKey(nullptr, "ShopGetStart");
    // The network gets a listener even though the caller gave none, because the after-close
    // preload hangs on it.
    ASSERT_NE(made[0]->lastListener, nullptr);
    made[0]->lastListener->onClose("unit");
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"net.canShowReward", "net.showReward:ShopGetStart",
                                                     "net.preloadReward"}));
}

TEST_F(AdManagerTest, PeriodicPreloadsRunOnGameTimeAndAnIntervalOfZeroPreloadsOnce) {
    auto config = std::make_shared<TestConfig>();
    config->interval = 0;
    Init(config);
    // Sixty steps make one second, so this is ten seconds in which a repeating routine would show
    // itself.
    engine->Step(600);
    // The list was not emptied after Init, so it holds the start-up calls, and each preload occurs
    // exactly once.
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"net.init", "net.preloadInterstitial", "net.preloadReward"}));

    // With an interval the routines come round again after that much game time, and not while the
    // game's time stands still.
    StartEngine();
    // Drops the network of the first run, so that made[0] would again be the one created by the
    // next Init.
    made.clear();
    config = std::make_shared<TestConfig>();
    config->interval = 2;
    Init(config);
    TakeCalls();
    engine->Step(60);  // 1 s
    EXPECT_TRUE(TakeCalls().empty());
    // Together with the 60 steps before, this makes 121, one frame beyond the two seconds, so the
    // check does not sit on the exact boundary.
    engine->Step(61);  // past 2 s
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"net.preloadInterstitial", "net.preloadReward"}));
    platform::Time::SetTimeScale(0);
    // Five seconds' worth of frames, but with a time scale of 0 no game time passes and the wait
    // does not advance.
    engine->Step(300);
    EXPECT_TRUE(TakeCalls().empty());
    platform::Time::SetTimeScale(1);
    // A changed interval is read on the next cycle.
    config->interval = 0;
    // The wait in progress began with the interval of 2, so it still finishes within these 130
    // frames and preloads once more. Only then is the 0 read, which ends the routines.
    engine->Step(130);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"net.preloadInterstitial", "net.preloadReward"}));
    engine->Step(300);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(AdManagerTest, ShowCountersGrowAndAreWrittenOutEvenWhenNoNetworkCouldShow) {
    AdManager* manager = AdManager::Instance();
    manager->InitAd(std::vector<AdConfig>{}, std::make_shared<TestConfig>());  // no network at all
    manager->ShowRewardBasedVideoWithKey(nullptr, "GetReward");
    manager->ShowRewardBasedVideoWithKey(nullptr, "GetReward");
    manager->ShowInterstitialWithKey(nullptr, "PassLevel");
    // The counters count requests, not ads shown: two rewarded calls give 2 although there is no
    // network to serve them.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(AdManager::kRewardShowCount), 2);
    EXPECT_EQ(platform::PlayerPrefs::GetInt(AdManager::kInterstitialShowCount), 1);
    // On disk already, without anybody else saving the settings.
    platform::PlayerPrefsStore onDisk(dir + "/settings.json");
    // A second store reads the settings file itself, so these values cannot come from the memory
    // of the first one.
    EXPECT_EQ(onDisk.GetInt(AdManager::kRewardShowCount), 2);
    EXPECT_EQ(onDisk.GetInt(AdManager::kInterstitialShowCount), 1);
    EXPECT_EQ(Events("RewardVideo_ReqeustShow").size(), 2u);
    EXPECT_EQ(Events("Interstitial_RequestShow").size(), 1u);
}

TEST_F(AdManagerTest, AThrowingWillShowCallbackIsLoggedAndTheRewardedAdIsStillRequested) {
    Init();
    TakeCalls();
    LogCapture log;
    int failed = 0;
    // The exception must stop inside ShowAD. It is logged, it does not count as a failed ad, and
    // the request goes on to the network.
    AdUtils::ShowAD(
        nullptr, "JumpLevel", false, [&] { ++failed; }, "pos2", [] { throw std::runtime_error("boom"); });
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(log.Count(platform::LogLevel::Error, "boom"), 1);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"net.canShowReward", "net.canShowReward",
                                                     "net.showReward:JumpLevel"}));
}

TEST_F(AdManagerTest, AnUnavailableAdThroughTheFrontDoor) {
    Init();
    made[0]->rewardReady = false;
    made[0]->interstitialReady = false;
    TakeCalls();
    int failed = 0, willShow = 0;
    AdUtils::ShowAD(
        nullptr, "Revive", true, [&] { ++failed; }, "pos3_full", [&] { ++willShow; });
    // For an interstitial the failure callback stays silent, so a caller cannot rely on it to
    // continue the game.
    EXPECT_EQ(failed, 0);  // an interstitial reports nothing
    AdUtils::ShowAD(
        nullptr, "ReviveInLevel", false, [&] { ++failed; }, "pos2", [&] { ++willShow; });
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(willShow, 0);
    // Each request asks only once here. The second question belongs to showing, which is not
    // reached after a negative answer, and for the same reason the will-show callback is not run.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"net.canShowInterstitial", "net.canShowReward"}));
}

TEST_F(AdManagerTest, ABannerWishedBeforeInitIsShownByInit) {
    AdManager* manager = AdManager::Instance();
    // No network exists yet, so the manager can only remember the wish.
    manager->showBannerAd();
    RegisterScripted("net");
    manager->InitAd({Network("net", true, true, true)}, std::make_shared<TestConfig>());
    manager->hideBanner();
    // The remembered banner is shown straight after the network's initialisation and ahead of the
    // preloads.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"net.init", "net.showBanner", "net.preloadInterstitial",
                                                     "net.preloadReward", "net.hideBanner"}));
}

}  // namespace

namespace {

TEST_F(AdManagerTest, WithTheGameCentreInControlRequestsGoThereWithTheMappedPosition) {
    Init();
    // Has no effect while the game centre takes the requests; it makes the fallback to the manager
    // fail further down.
    made[0]->rewardReady = false;
    TakeCalls();
    GameConfig loaded;
    loaded.enableVesk = true;
    loaded.veskConfig = VeskRemoteConfig{};
    // Only GetReward is mapped. PassLevel has no entry and therefore keeps the position its caller
    // passed, pos3_full.
    loaded.veskConfig->veskPositions = {{"GetReward", "pos7"}};
    VantoGames::Config::ConfigManager<GameConfig>::Instance()->config = loaded;
    // Control needs enableVesk together with adUseVeskControl, and the latter is on in a default
    // VeskRemoteConfig.
    EXPECT_TRUE(AdUtils::enableVeskAdControl());

    std::vector<std::string> handed;
    // The handler refers to the local list `handed`, so it must be removed before this test ends;
    // setting a null handler below does that.
    detail::SetGameCentreShowHandler(
        [&](std::shared_ptr<AdShowListener> listener, const std::string& position, bool interstitial,
            std::function<void()>, const std::string& veskPos, std::function<void()>) {
            handed.push_back(position + (interstitial ? "/interstitial/" : "/rewarded/") + veskPos +
                             (listener ? "" : "/no listener"));
        });
    LogCapture log;
    int failed = 0;
    AdUtils::ShowAD(
        nullptr, "GetReward", false, [&] { ++failed; }, "pos2", nullptr);
    AdUtils::ShowAD(nullptr, "PassLevel", true, nullptr, "pos3_full", nullptr);
    // Neither entry ends in "/no listener", although both callers passed null: ShowAD supplies a
    // listener of its own.
    EXPECT_EQ(handed,
              (std::vector<std::string>{"GetReward/rewarded/pos7", "PassLevel/interstitial/pos3_full"}));
    // Logged once for two requests, since only the mapped one has its position replaced.
    EXPECT_EQ(log.Count("use vesk pos:pos7"), 1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(TakeCalls().empty());  // the ad manager was not asked

    // Without the game centre in the build a rewarded request still ends in an ad or its failure.
    detail::SetGameCentreShowHandler(nullptr);
    AdUtils::ShowAD(
        nullptr, "GetReward", false, [&] { ++failed; }, "pos2", nullptr);
    // With no handler the request falls back to the manager, whose network has no rewarded ad
    // ready, so the failure callback runs once.
    EXPECT_EQ(failed, 1);

    // Game centre on, but not in control of the ads: the manager decides.
    loaded.veskConfig->adUseVeskControl = false;
    VantoGames::Config::ConfigManager<GameConfig>::Instance()->config = loaded;
    // enableVesk is still true here, so adUseVeskControl alone is enough to give the ads back to
    // the manager.
    EXPECT_FALSE(AdUtils::enableVeskAdControl());
}

}  // namespace
