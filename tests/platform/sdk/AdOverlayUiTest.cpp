/*
 * Runs the SDK with a real UI overlay as its view and checks what a player would see and be able
 * to touch. The fixture builds a game canvas with one button, connects the overlay to the
 * mediation agent and steps the engine until a video is available. The tests then ask for an ad,
 * run a frame so that the overlay redraws, and read its texts. A UI raycast at the middle of the
 * screen tells whether the panel covers the button.
 */
#include "platform/sdk/AdOverlayUi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/sdk/Mediation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

using namespace platform;
using namespace platform::sdk;

namespace {

// A headless run with the SDK showing its ads through the UI overlay, over a game canvas.
struct AdOverlayUiTest : ::testing::Test {
    std::unique_ptr<Engine> engine;
    AdOverlayUi* view = nullptr;
    Graphic* gameButton = nullptr;

    void SetUp() override {
        // One folder per test: CTest runs the tests of this file side by side.
        const auto dir =
            std::filesystem::path(PUSHRUN_BINARY_DIR) / "test-data" /
            (std::string("AdOverlayUi_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the settings are on disk
        // before the Engine and the SDK start with this folder. No load delay and a two-second
        // video keep the tests short.
        std::ofstream(dir / MediationAgent::kSettingsFile) << R"({"loadDelay": 0, "rewardedSeconds": 2})";
        engine = std::make_unique<Engine>(EngineOptions{true, 1.0 / 60, dir.string()});
        Screen::SetSize(720, 1280);
        Input::Reset();

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* button = GameObject::Create("Button", canvas->transform());
        RectTransform::Of(button)->SetSizeDelta({400, 200});
        gameButton = button->AddComponent<Image>();

        view = &engine->Service<AdOverlayUi>();
        MediationAgent& agent = MediationAgent::Instance();
        agent.SetView(view);
        // The receiver must be there before the frames run, because events wait in a queue until
        // one exists.
        Instantiate(Resources::Load(MediationAgent::kEventReceiverPath))->SetPersistent();
        agent.Init("key", {AdUnits::kRewardedVideo, AdUnits::kInterstitial});
        engine->Step(2);
    }
    // The engine goes first, and the static input state is cleared afterwards for the next test.
    void TearDown() override {
        engine.reset();
        Input::Reset();
    }
};

TEST_F(AdOverlayUiTest, RewardedVideoPanelCountsDownThenOffersClose) {
    MediationAgent& agent = MediationAgent::Instance();
    ASSERT_TRUE(agent.IsRewardedVideoAvailable());
    EXPECT_FALSE(view->PanelShown());
    // (360, 640) is the middle of the 720x1280 screen, where the button lies. Checking it before
    // the ad proves that the later miss is the panel's doing.
    EXPECT_EQ(UiSystem::Get().Raycast({360, 640}), gameButton);

    agent.ShowRewardedVideo("Revive");
    engine->RunFrame();
    EXPECT_TRUE(view->PanelShown());
    EXPECT_FALSE(view->CloseShown());
    EXPECT_NE(view->TitleText().find("Rewarded video"), std::string::npos);
    EXPECT_EQ(view->CountdownText(), "Reward in 2 s");
    // The panel covers the game: the pointer reaches nothing beneath it.
    EXPECT_NE(UiSystem::Get().Raycast({360, 640}), gameButton);

    // 125 frames of 1/60 s are about 2.08 s, just past the two-second video.
    engine->Step(125);
    EXPECT_TRUE(view->CloseShown());
    EXPECT_EQ(view->CountdownText(), "Reward earned - close the video");

    agent.CloseAd();
    // The view changes when it is drawn, so a frame has to run between closing the ad and looking
    // at the panel.
    engine->RunFrame();
    EXPECT_FALSE(view->PanelShown());
    EXPECT_EQ(UiSystem::Get().Raycast({360, 640}), gameButton);
}

TEST_F(AdOverlayUiTest, InterstitialOffersCloseAtOnce) {
    MediationAgent& agent = MediationAgent::Instance();
    // An interstitial has to be requested, unlike the rewarded video, which the fixture finds
    // loaded after Init.
    agent.LoadInterstitial();
    engine->Step(2);
    ASSERT_TRUE(agent.IsInterstitialReady());
    agent.ShowInterstitial("Restart");
    engine->RunFrame();
    EXPECT_TRUE(view->PanelShown());
    EXPECT_TRUE(view->CloseShown());
    EXPECT_NE(view->TitleText().find("Advertisement"), std::string::npos);
}

}  // namespace
