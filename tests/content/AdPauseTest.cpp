// A full-screen ad over the real game scene: the ad SDK stand-in pauses the application while its
// overlay is up, the game holds underneath (no game time, no fixed steps, no physics), the
// overlay's countdown runs on, and play goes on from where it was once the ad is closed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "content/GameScene.h"
#include "flow/MainController.h"
#include "platform/android/JavaRuntime.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sdk/Mediation.h"
#include "services/ads/AdManager.h"
#include "services/config/GameConfig.h"
#include "services/config/GameConfigManager.h"

using namespace platform;
using platform::sdk::MediationAgent;

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pushrun-adpause-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Counts the application pauses a scene component hears and the fixed steps it gets.
class PauseProbe final : public ComponentT<PauseProbe> {
public:
    void OnApplicationPause(bool paused) override { (paused ? pauses : resumes)++; }
    void FixedUpdate() override { ++fixedSteps; }
    unsigned FrameHooks() const override { return kFixedUpdate; }
    int pauses = 0, resumes = 0, fixedSteps = 0;
};

struct AdPauseTest : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        Resources::SetRoot(std::string(PUSHRUN_SOURCE_DIR) + "/resources");
        EngineOptions o;
        o.dataDir = dir.path;
        engine = std::make_unique<Engine>(o);
        // The SDK's ads load at once and a rewarded video runs 3 seconds.
        ASSERT_TRUE(std::ofstream(dir.path + "/" + MediationAgent::kSettingsFile)
                    << R"({"loadDelay": 0, "rewardedSeconds": 3, "interstitialSeconds": 2})");
        // No configuration server: a dev server left running on the default address would load a
        // configuration that starts the ads again with its own networks.
        GameConfigManager::SetConfigUrlOverride("http://127.0.0.1:9/{0}/GameConfig.json?t={1}");
        BuildGameScene();
        engine->Step(2);
        // The ad manager as a loaded configuration starts it, with the mediation network.
        VantoGames::Config::AdConfig network;
        network.adID = "mediation";
        network.appKey = "test-key";
        network.enableReward = network.enableInterstitial = true;
        auto config = std::make_shared<GameConfig>();
        config->adConfigs = {network};
        VantoGames::ad::AdManager::Instance()->InitAd(config->adConfigs, config);
        probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
        ASSERT_TRUE(RunUntil([] { return MediationAgent::Instance().IsInterstitialReady(); }));
    }
    void TearDown() override {
        engine.reset();
        GameConfigManager::SetConfigUrlOverride("");
    }

    bool RunUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) engine->RunFrame();
        return done();
    }
    static MediationAgent& Agent() { return MediationAgent::Instance(); }
    static float BoardZ() { return GameObject::Find("Player")->transform()->position().z; }
    // Taps the overlay's close button as a finger would.
    void TapClose() {
        ASSERT_TRUE(Agent().fullScreenAdShowing());
        const auto& r = Agent().screen().overlay->closeButton;
        engine->Service<ScriptedInput>().Tap({r.x + r.width / 2, r.y + r.height / 2});
        engine->Step(3);
    }

    PauseProbe* probe = nullptr;
};

TEST_F(AdPauseTest, AReentryAdDuringPlayHoldsTheBoardWhereItWasUntilItIsClosed) {
    MainController::Instance()->StartPlay();
    ASSERT_EQ(MainController::Instance()->CurrentState(), GameState::Play);
    engine->Step(30);
    const float before = BoardZ();
    engine->Step(10);
    const float perFrame = (BoardZ() - before) / 10;
    ASSERT_GT(perFrame, 0) << "the board runs in play";

    // The player leaves and comes back: the return shows the "Comeback" interstitial.
    engine->SendApplicationFocus(false);
    engine->SendApplicationFocus(true);
    ASSERT_TRUE(android::JavaRuntime::Current().WaitIdle(30));
    ASSERT_TRUE(RunUntil([] { return Agent().fullScreenAdShowing(); }, 5));
    EXPECT_TRUE(engine->applicationPaused());
    EXPECT_EQ(probe->pauses, 1);

    const float held = BoardZ();
    const double gameTime = Time::time();
    const int steps = probe->fixedSteps;
    const double shown = Agent().screen().overlay->elapsed;
    engine->Step(240);  // four seconds under the ad
    EXPECT_EQ(BoardZ(), held);
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_EQ(probe->fixedSteps, steps);
    EXPECT_EQ(MainController::Instance()->CurrentState(), GameState::Play);
    ASSERT_TRUE(Agent().fullScreenAdShowing());
    EXPECT_NEAR(Agent().screen().overlay->elapsed - shown, 4.0, 0.05) << "the ad's own clock runs";

    TapClose();
    EXPECT_FALSE(Agent().fullScreenAdShowing());
    EXPECT_FALSE(engine->applicationPaused());
    EXPECT_EQ(probe->resumes, 1);
    // The frames since the tap ran as usual; none of the ad's time is made up.
    EXPECT_LE(BoardZ() - held, 3 * perFrame + 1e-4f);
    engine->Step(10);
    EXPECT_NEAR(BoardZ() - held, 13 * perFrame, 3 * perFrame);
    EXPECT_GT(probe->fixedSteps, steps);
    EXPECT_EQ(MainController::Instance()->CurrentState(), GameState::Play);
}

TEST_F(AdPauseTest, ARewardedVideoCountsDownUnderThePauseAndPaysAfterTheGameResumed) {
    bool rewarded = false;
    bool pausedAtReward = true;
    auto listener = std::make_shared<VantoGames::ad::AdShowListener>();
    listener->onCloseListener = [&](const std::string&) {
        rewarded = true;
        pausedAtReward = Engine::Current().applicationPaused();
    };
    ASSERT_TRUE(RunUntil([] { return VantoGames::ad::AdManager::Instance()->canShowRewardAd(); }));
    VantoGames::ad::AdManager::Instance()->ShowRewardBasedVideoWithKey(listener, "ReviveInLevel");
    ASSERT_TRUE(Agent().fullScreenAdShowing());
    EXPECT_TRUE(engine->applicationPaused());
    const double gameTime = Time::time();

    engine->Step(120);  // two of its three seconds: no close button yet
    EXPECT_FALSE(Agent().screen().overlay->closeAvailable);
    EXPECT_NEAR(Agent().screen().overlay->secondsLeft, 1.0, 0.05);
    engine->Step(70);
    ASSERT_TRUE(Agent().screen().overlay->closeAvailable);
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_FALSE(rewarded);

    TapClose();
    EXPECT_TRUE(rewarded);
    EXPECT_FALSE(pausedAtReward) << "the reward reaches a running game";
    EXPECT_FALSE(engine->applicationPaused());
    EXPECT_EQ(probe->pauses, 1);
    EXPECT_EQ(probe->resumes, 1);
}

}  // namespace
