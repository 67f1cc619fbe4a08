// Rewarded requests of the fail screen and the skip-level button that are answered late, never, or
// after their screen was left: the real screens and the ad SDK stand-in, the web game centre in
// control of the ads, and a scripted game-centre API on 127.0.0.1 whose ad answers the test holds
// back and releases.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "ScreenFixture.h"
#include "platform/engine/Log.h"
#include "platform/net/Http.h"
#include "platform/sdk/Mediation.h"
#include "platform/text/Json.h"
#include "services/ads/AdManager.h"
#include "services/ads/AdUtils.h"
#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"
#include "services/config/GameConfigGroup.h"
#include "services/gamecentre/VESKPlugin.h"
#include "ui/FailMenu.h"
#include "ui/LoadingController.h"
#include "ui/MainMenu.h"
#include "ui/NoAdNotice.h"
#include "ui/UiGame.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

namespace {

// How the scripted centre answers the position-configuration request ("sys_config").
enum class AdAnswer { Held, Error500, RedirectLoop };

// A game-centre API on 127.0.0.1. A "sys_config" request is held until Release() (or answered with
// 500, or redirected to itself for good); the level report answers at once.
class ScriptedCentre {
public:
    explicit ScriptedCentre(AdAnswer mode) : mode_(mode) {
        server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.path.find("sys_config") == std::string::npos) {
                res.set_content("{}", "application/json");
                return;
            }
            const int ticket = asked_++;
            if (mode_ == AdAnswer::Error500) {
                res.status = 500;
                res.set_content("busy", "text/plain");
                return;
            }
            if (mode_ == AdAnswer::RedirectLoop) {
                res.status = 307;
                res.set_header("Location", req.path);
                return;
            }
            // Requests are let through in the order they came: a later one (the plain revive's
            // interstitial, say) never takes the release meant for an earlier one.
            std::unique_lock lock(mutex_);
            released_.wait(lock, [this, ticket] { return release_ > ticket || stopping_; });
            res.set_content("{}", "application/json");  // the caller's own kind of ad
        });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ScriptedCentre() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    // Lets the oldest request not yet let through answer.
    void Release() {
        {
            std::lock_guard lock(mutex_);
            ++release_;
        }
        released_.notify_all();
    }
    int asked() const { return asked_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    AdAnswer mode_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<int> asked_{0};
    std::mutex mutex_;
    std::condition_variable released_;
    int release_ = 0;
    bool stopping_ = false;
};

class AdRequestTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        Frames(2);
        LoadingController::Instance()->CloseLoadingBar();
        hud_ = UiGame::OpenUi();
        MainMenu::OpenUi();
        ASSERT_NE(hud_, nullptr);
        Frames(1);
    }

    // The sample remote document's first configuration, its ads loaded; with `centre`, the game
    // centre at that address controls the ads (with the default load limit).
    void StartAds(const ScriptedCentre* centre) {
        GameConfig config;
        ASSERT_NO_FATAL_FAILURE(ReadSampleConfig(config));
        config.enableVesk = centre != nullptr;
        if (centre) {
            VeskRemoteConfig vesk;
            vesk.adUseVeskControl = true;
            vesk.veskURL = centre->base() + "/gamecenter/index.html?channel={0}&key={1}&uid={2}&muid={3}";
            vesk.veskApiURL = centre->base();
            vesk.veskChannel = "test";
            vesk.veskKey = "key-of-the-test";
            config.veskConfig = vesk;
            VantoGames::Config::ConfigManager<GameConfig>::Instance()->config = config;
            VESKPlugin::Instance()->Init({}, true, vesk);
        }
        VantoGames::ad::AdManager::Instance()->InitAd(config.adConfigs,
                                                      std::make_shared<const GameConfig>(config));
        Seconds(1.5f);
    }

    // Frames with the HTTP answers taken in, a little real time between them so that the scripted
    // centre can answer.
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            platform::Http::Instance().Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            Frames(1);
        }
    }
    // Pumps until `done` holds, for at most 20 s of real time.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) Pump(1);
        return done();
    }
    // Pumps past the ad load limit.
    void PumpPastLoadLimit() {
        Pump(static_cast<int>((VantoGames::ad::AdUtils::kAdLoadLimitSeconds + 0.5) * 60));
    }

    static platform::sdk::MediationAgent& Agent() { return platform::sdk::MediationAgent::Instance(); }
    bool RewardedShowing() {
        return Agent().fullScreenAdShowing() &&
               Agent().screen().overlay->kind == platform::sdk::AdOverlayKind::RewardedVideo;
    }
    bool Open(UiTag tag) {
        platform::GameObject* go = Screen(tag);
        return go && go->activeSelf();
    }

    // The fail screen with its three actions noted in `calls`, as the flow hands them over (the
    // close opens the HUD and the main menu again).
    FailMenu* OpenFail(std::string& calls) {
        UiManager::Instance()->CloseUi(UiTag::Game);
        UiManager::Instance()->CloseUi(UiTag::Main);
        FailMenu* fail = FailMenu::OpenUi();
        fail->reviveWithOutAd.Clear();
        fail->reviveWithAd.Clear();
        fail->onClose.Clear();
        fail->reviveWithOutAd += platform::Callback<>(&calls, [&calls] { calls += "revive;"; });
        fail->reviveWithAd += platform::Callback<>(&calls, [&calls] { calls += "reviveInLevel;"; });
        fail->onClose += platform::Callback<>(&calls, [&calls] {
            calls += "close;";
            UiGame::OpenUi();
            MainMenu::OpenUi();
        });
        return fail;
    }
    void Decline() {
        Seconds(1.0f);  // the decline button shows after 0.9 s
        Tap(Screen(UiTag::Fail)->GetComponent<FailMenu>()->NoThanksBtn->gameObject());
    }

    platform::LogCapture log_;
    UiGame* hud_ = nullptr;
};

TEST_F(AdRequestTest, ARewardedReviveLeftBehindShowsNoAdAndChangesNoScreen) {
    ScriptedCentre centre(AdAnswer::Held);
    StartAds(&centre);
    std::string calls;
    FailMenu* fail = OpenFail(calls);
    Tap(Find(Screen(UiTag::Fail), "Revive"));  // the video revive: the centre holds its answer
    ASSERT_TRUE(PumpUntil([&] { return centre.asked() == 1; }));
    Decline();
    EXPECT_EQ(calls, "revive;close;");
    ASSERT_FALSE(Open(UiTag::Fail));
    // Play goes on; then the answer arrives: no ad, no second close, the HUD stays as it was.
    UiManager::Instance()->CloseUi(UiTag::Main);
    centre.Release();
    ASSERT_TRUE(PumpUntil([&] { return log_.Contains("answered after the request was given up"); }));
    Pump(30);
    EXPECT_FALSE(RewardedShowing());
    EXPECT_EQ(calls, "revive;close;");
    EXPECT_FALSE(Open(UiTag::Main));
    EXPECT_FALSE(Open(UiTag::Fail));
    EXPECT_EQ(fail->pendingRequest(), nullptr);
}

TEST_F(AdRequestTest, AVideoThatOpensAfterTheScreenWasLeftGrantsNothing) {
    StartAds(nullptr);
    std::string calls;
    OpenFail(calls);
    Tap(Find(Screen(UiTag::Fail), "Revive"));
    ASSERT_TRUE(RewardedShowing());
    // The screen goes while the video plays (the flow moved on); the video is watched to its end.
    UiManager::Instance()->CloseUi(UiTag::Fail);
    UiManager::Instance()->CloseUi(UiTag::Main);
    Seconds(1.2f);
    Agent().CloseAd();
    Seconds(0.5f);
    EXPECT_EQ(calls, "");
    EXPECT_FALSE(Open(UiTag::Main));
    EXPECT_EQ(log_.Count(platform::LogLevel::Warning, "the reward arrived after its request was given up"),
              1);

    // Shown again, the screen's own reward goes through once.
    FailMenu* fail = OpenFail(calls);
    Tap(Find(Screen(UiTag::Fail), "Revive"));
    ASSERT_TRUE(RewardedShowing());
    Seconds(1.2f);
    Agent().CloseAd();
    Seconds(0.5f);
    EXPECT_EQ(calls, "reviveInLevel;close;");
    fail->Revive();  // a late press of the decline on the screen already left
    EXPECT_EQ(calls, "reviveInLevel;close;");
}

class CentreMisbehaves : public AdRequestTest, public ::testing::WithParamInterface<AdAnswer> {};

TEST_P(CentreMisbehaves, AReviveOfferGetsAnAdOrTheNoAdNotice) {
    ScriptedCentre centre(GetParam());
    StartAds(&centre);
    std::string calls;
    OpenFail(calls);
    Tap(Find(Screen(UiTag::Fail), "Revive"));
    PumpPastLoadLimit();
    EXPECT_TRUE(RewardedShowing() || log_.Count("我们不打广告 :-D ") == 1);
    EXPECT_TRUE(Open(UiTag::Fail));  // the player can choose again
    if (GetParam() == AdAnswer::Held) {
        centre.Release();  // the answer after the limit shows no ad
        ASSERT_TRUE(PumpUntil([&] { return log_.Contains("answered after the request was given up"); }));
        Pump(20);
        EXPECT_FALSE(RewardedShowing());
    }
    EXPECT_EQ(calls, "");
}

INSTANTIATE_TEST_SUITE_P(Answers, CentreMisbehaves,
                         ::testing::Values(AdAnswer::Error500, AdAnswer::Held, AdAnswer::RedirectLoop),
                         [](const auto& info) {
                             switch (info.param) {
                                 case AdAnswer::Error500:
                                     return "Error500";
                                 case AdAnswer::Held:
                                     return "Stalls";
                                 default:
                                     return "RedirectLoop";
                             }
                         });

TEST_F(AdRequestTest, SkipLevelTimeComesBackOnEveryEndingWhateverScreenIsOpen) {
    ScriptedCentre centre(AdAnswer::Held);
    StartAds(&centre);
    int skips = 0;
    Flow().jumpToNextLevel = [&] { ++skips; };
    UiManager::Instance()->CloseUi(UiTag::Main);
    hud_->jumpLevelButton->SetActive(true);

    // The HUD closes before the answer; the ad then appears and is closed early.
    Tap(hud_->jumpLevelButton.get());
    UiManager::Instance()->CloseUi(UiTag::Game);
    centre.Release();
    ASSERT_TRUE(PumpUntil([&] { return RewardedShowing(); }));
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    Pump(20);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);  // frozen while it plays
    Agent().CloseAd();
    Pump(20);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_EQ(skips, 0);

    // Watched to its end with the HUD closed: normal time and the skip.
    UiGame::OpenUi();
    Seconds(1.5f);
    Tap(hud_->jumpLevelButton.get());
    UiManager::Instance()->CloseUi(UiTag::Game);
    centre.Release();
    ASSERT_TRUE(PumpUntil([&] { return RewardedShowing(); }));
    Pump(80);
    Agent().CloseAd();
    Pump(20);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_EQ(skips, 1);

    // No answer within the limit: the notice, time untouched; the answer after it shows nothing.
    UiGame::OpenUi();
    hud_->jumpLevelButton->SetActive(true);
    Seconds(1.5f);
    const int notices = log_.Count("我们不打广告 :-D ");
    Tap(hud_->jumpLevelButton.get());
    PumpPastLoadLimit();
    EXPECT_EQ(log_.Count("我们不打广告 :-D "), notices + 1);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    centre.Release();
    ASSERT_TRUE(PumpUntil([&] { return log_.Contains("answered after the request was given up"); }));
    Pump(20);
    EXPECT_FALSE(RewardedShowing());
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_EQ(skips, 1);
}

}  // namespace
