// The flow through the game scene exactly as the game assembles it: the real screens, reached by
// the scripted pointer, connected to the main controller and the restart copy by the scene's own
// wiring (nothing here installs a hook of its own).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "SampleConfig.h"
#include "TempDir.h"
#include "catalogue/GlobalParams.h"
#include "content/GameScene.h"
#include "data/RoleData.h"
#include "flow/MainController.h"
#include "flow/ReStartSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/Mediation.h"
#include "platform/storage/Files.h"
#include "platform/text/Json.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "player/PickerVibrate.h"
#include "player/PlayerHost.h"
#include "services/ads/AdManager.h"
#include "services/config/GameConfig.h"
#include "spawn/SpawnHost.h"
#include "ui/FailMenu.h"
#include "ui/LoadingController.h"
#include "ui/ShopCell.h"
#include "ui/ShopController.h"
#include "ui/UiHost.h"
#include "ui/UiManager.h"
#include "world/LevelController.h"
#include "world/WorldHost.h"

using namespace platform;
using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

namespace {

struct FlowWiringTest : ::testing::Test {
    TempDir dir;
    LogCapture log;
    Engine engine{[this] {
        EngineOptions o;
        o.dataDir = dir.path();
        o.frameTime = 0.02;  // one physics step per frame
        return o;
    }()};
    ScriptedInput* input = nullptr;

    // The game scene on saved map 1 with `gold`, after its first frame: Init, the menu open.
    void Start(int gold) {
        // The ad SDK stand-in: ads load in half a second, a rewarded video lasts one.
        std::ofstream(dir / "ad-sdk.json") << R"({"loadDelay": 0.5, "rewardedSeconds": 1.0})";
        ASSERT_TRUE(Files::WriteAllText(dir / "save.json",
                                        R"({"CurrentLevel":1,"Gold":)" + std::to_string(gold) + "}"));
        PickerVibrate::Reset();
        Time::Reset();
        Input::Reset();
        Screen::SetSize(720, 1280);
        input = &engine.Service<ScriptedInput>();
        BuildGameScene();
        engine.RunFrame();
        ASSERT_EQ(State(), GameState::Init);
        if (LoadingController* loading = LoadingController::Instance()) loading->CloseLoadingBar();
        Seconds(0.1f);
    }

    // The ad manager starts with the sample remote document's networks, and its ads load.
    void AdsAvailable() {
        GameConfig config;
        ASSERT_NO_FATAL_FAILURE(ReadSampleConfig(config));
        VantoGames::ad::AdManager::Instance()->InitAd(config.adConfigs,
                                                      std::make_shared<const GameConfig>(config));
        Seconds(1.5f);
    }
    static sdk::MediationAgent& Agent() { return sdk::MediationAgent::Instance(); }
    bool Showing(sdk::AdOverlayKind kind) {
        return Agent().fullScreenAdShowing() && Agent().screen().overlay->kind == kind;
    }

    void Seconds(float s) { engine.Step(static_cast<int>(s * 50 + 0.5f)); }
    bool RunUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit && !done(); ++i) engine.RunFrame();
        return done();
    }

    static GameObject* Find(GameObject* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->name() == name) return root;
        for (Transform* c : root->transform()->children())
            if (GameObject* f = Find(c->gameObject(), name)) return f;
        return nullptr;
    }
    static GameObject* ScreenOf(UiTag tag) { return UiManager::Instance()->GetUi(tag); }
    // Taps the middle of `go` and lets the press and release run.
    void Tap(GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->activeInHierarchy()) << go->name();
        UiSystem::Get().UpdateLayout();
        Vec3 c[4];
        RectTransform::Of(go)->GetWorldCorners(c);
        input->Tap({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        engine.Step(3);
    }

    static MainController* Main() { return MainController::Instance(); }
    static GameState State() { return Main()->CurrentState(); }
    static int Gold() { return RoleData::Instance().wallet().Total(); }

    // In Play: scores `items` on the current segment, reaches its end and waits for the judgement.
    GameState PlaySegment(int items) {
        for (int i = 0; i < items; ++i) Main()->AddScore();
        Main()->StartJudge();
        RunUntil([] { return State() != GameState::Judge; });
        return State();
    }
    // In Play: passes every segment of the map and runs on until the maps are swapped.
    void CompleteMap() {
        const int segments = static_cast<int>(Main()->map->levels.size());
        for (int i = 0; i < segments; ++i) {
            ASSERT_EQ(PlaySegment(Main()->CurrentTarget()), GameState::JudgeWaitToGame);
            ASSERT_TRUE(RunUntil([] { return State() != GameState::JudgeWaitToGame; }));
        }
        ASSERT_EQ(State(), GameState::Success);
    }
    static void PlaceBoard(const Vec3& p) {
        Picker* board = Main()->player.get();
        board->transform()->SetPosition(p);
        if (Rigidbody* body = board->rigid.get()) body->SetPosition(p);
    }
};

// Gold the shop takes (a skin) and gives (its video) is part of the total a plain revive restores;
// the skin stays bought.
TEST_F(FlowWiringTest, ShopGoldSurvivesAPlainReviveAndTheBoughtSkinStaysOwned) {
    Start(5000);
    AdsAvailable();
    MainController* main = Main();
    ASSERT_EQ(RoleData::Instance().wallet().ReviveTotal(), 5000);

    Tap(Find(ScreenOf(UiTag::Main), "Shop"));
    ASSERT_TRUE(ScreenOf(UiTag::Shop)->activeSelf());
    ShopController* shop = ScreenOf(UiTag::Shop)->GetComponent<ShopController>();
    ShopCell* cell = shop->cells[3].get();
    const int price = GlobalParams::instance()->GetSkinParamsAtId(3).price;
    ASSERT_GT(price, 0);
    ASSERT_LE(price, 5000);
    ASSERT_FALSE(RoleData::Instance().GetSkinData(3));
    Tap(Find(cell->gameObject(), "Price"));
    ASSERT_TRUE(RoleData::Instance().GetSkinData(3));
    ASSERT_EQ(Gold(), 5000 - price);

    Tap(shop->AdGetGoldBtn->gameObject());
    ASSERT_TRUE(Showing(sdk::AdOverlayKind::RewardedVideo));
    Seconds(1.2f);
    Agent().CloseAd();
    Seconds(0.2f);
    const int afterShop = 5000 - price + ShopController::kGoldPerAd;
    ASSERT_EQ(Gold(), afterShop);
    Tap(Find(ScreenOf(UiTag::Shop), "Close"));
    ASSERT_TRUE(ScreenOf(UiTag::Main)->activeSelf());

    // Fail the first segment with gold earned on it, then take the plain revive.
    main->StartPlay();
    ASSERT_EQ(State(), GameState::Play);
    const int target = main->CurrentTarget();
    ASSERT_GT(target, 1);
    ASSERT_EQ(PlaySegment(target - 1), GameState::Fail);
    EXPECT_EQ(Gold(), afterShop + target - 1);
    FailMenu* fail = ScreenOf(UiTag::Fail)->GetComponent<FailMenu>();
    Seconds(1.0f);  // the decline shows late
    Tap(fail->NoThanksBtn->gameObject());
    if (Showing(sdk::AdOverlayKind::Interstitial)) Agent().CloseAd();
    Seconds(0.2f);

    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(Gold(), afterShop) << "the shop's gold was lost or refunded by the revive";
    EXPECT_TRUE(RoleData::Instance().GetSkinData(3));
    EXPECT_EQ(RoleData::Instance().wallet().ReviveTotal(), afterShop);
}

// Starting play (what a drag on the menu asks for) works from Init only; anywhere else it changes
// nothing, and the game goes on as it would have.
TEST_F(FlowWiringTest, StartingPlayOutsideInitChangesNothing) {
    Start(0);
    const auto startPlay = [] { UiHost::Get()->StartPlay(); };
    ASSERT_TRUE(UiHost::Get());
    MainController* main = Main();

    startPlay();
    ASSERT_EQ(State(), GameState::Play);
    const int target = main->CurrentTarget();
    for (int i = 0; i < target - 1; ++i) main->AddScore();
    main->StartJudge();
    ASSERT_EQ(State(), GameState::Judge);
    startPlay();
    EXPECT_EQ(State(), GameState::Judge);
    ASSERT_TRUE(RunUntil([] { return State() != GameState::Judge; }));
    ASSERT_EQ(State(), GameState::Fail);
    startPlay();
    EXPECT_EQ(State(), GameState::Fail);

    // A pass and its pause, the success run and the success screen.
    FailMenu* fail = ScreenOf(UiTag::Fail)->GetComponent<FailMenu>();
    fail->reviveWithOutAd();  // back to Init on the restarted map
    UiManager::Instance()->CloseUi(UiTag::Fail);
    fail->onClose();
    ASSERT_EQ(State(), GameState::Init);
    startPlay();
    ASSERT_EQ(PlaySegment(main->CurrentTarget()), GameState::JudgeWaitToGame);
    startPlay();
    EXPECT_EQ(State(), GameState::JudgeWaitToGame);
    ASSERT_TRUE(RunUntil([] { return State() == GameState::Play; }));
    ASSERT_EQ(main->Level(), 1);
    for (int segment = 1; segment < 3; ++segment) {
        ASSERT_EQ(PlaySegment(main->CurrentTarget()), GameState::JudgeWaitToGame);
        ASSERT_TRUE(RunUntil([] { return State() != GameState::JudgeWaitToGame; }));
    }
    ASSERT_EQ(State(), GameState::Success);
    startPlay();
    EXPECT_EQ(State(), GameState::Success);
    ASSERT_TRUE(RunUntil([] { return State() == GameState::Wait; }));
    startPlay();
    EXPECT_EQ(State(), GameState::Wait);
    EXPECT_EQ(RoleData::Instance().Data.CurrentLevel(), 2);
}

// The success run ends on the tick at which the board stands exactly one map length ahead of its
// starting place, not a tick later, and not before.
TEST_F(FlowWiringTest, TheSuccessRunEndsWhenTheBoardHasCoveredExactlyOneMapLength) {
    Start(0);
    MainController* main = Main();
    main->StartPlay();
    CompleteMap();
    const Vec3 born = main->player->bornPlace;
    const float length = main->map->Length();
    ASSERT_GT(length, 1.0f);
    const Vec3 atLength = born + Vec3(0, 0, length);
    ASSERT_EQ(atLength.z - born.z, length) << "the boundary is not exact in floats here";

    PlaceBoard(born + Vec3(0, 0, length - 0.01f));
    EXPECT_FALSE(main->CheckNextLevel());
    engine.RunFrame();  // one tick: not there yet, so the board runs on
    EXPECT_EQ(State(), GameState::Success);

    PlaceBoard(atLength);
    EXPECT_TRUE(main->CheckNextLevel());
    engine.RunFrame();
    EXPECT_EQ(State(), GameState::Wait);
}

// A board made wider than its segment's gap (as a size-up can make it) sits midway between the
// bars while the player drags, instead of jumping between the two limits.
TEST_F(FlowWiringTest, ABoardWiderThanTheGapStaysCentredWhileSteered) {
    Start(0);
    MainController* main = Main();
    main->StartPlay();
    Picker* board = main->player.get();
    const float left = main->map->LeftPos(main->Level()), right = main->map->RightPos(main->Level());
    const float centre = (left + right) / 2;
    const float usable = right - left - 2 * Picker::LIMIT_RANGE;
    ASSERT_GT(board->Wide(), 0.0f);
    const float k = 1.5f * usable / board->Wide();
    board->transform()->SetLocalScale(board->transform()->localScale() * Vec3(k, 1, 1));
    ASSERT_GT(board->Wide(), usable);
    // Off the middle to begin with: it goes back there at most 0.8 a step.
    const Vec3 p = board->transform()->position();
    PlaceBoard({centre + 1.2f, p.y, p.z});

    input->Drag({100, 600}, {700, 600}, 20);
    for (int step = 0; step < 20; ++step) {
        engine.RunFrame();
        const float x = board->transform()->position().x;
        ASSERT_LE(std::fabs(x - centre), step == 0 ? 0.4f + 1e-3f : 1e-3f) << "step " << step;
    }
    input->Drag({700, 600}, {60, 600}, 20);
    for (int step = 0; step < 20; ++step) {
        engine.RunFrame();
        ASSERT_NEAR(board->transform()->position().x, centre, 1e-3f) << "step " << step;
    }
    EXPECT_EQ(State(), GameState::Play);
}

// The folders below the flow reach the controller that runs, and only while it runs: once it is
// disposed they reach nothing, and asking makes no controller of its own.
TEST_F(FlowWiringTest, TheFoldersBelowReachTheRunningControllerUntilItIsDisposed) {
    Start(0);
    MainController* main = Main();
    ASSERT_TRUE(SpawnHost::Get() && WorldHost::Get() && PlayerHost::Get() && UiHost::Get());
    EXPECT_EQ(PlayerHost::Get()->Board(), main->player.get());
    UiHost::Get()->StartPlay();
    ASSERT_EQ(State(), GameState::Play);
    SpawnHost::Get()->AddScore();
    EXPECT_EQ(UiHost::Get()->LevelScore(), 1);
    EXPECT_EQ(SpawnHost::Get()->CurrentState(), GameState::Play);

    main->Dispose(true);
    EXPECT_EQ(SpawnHost::Get(), nullptr);
    EXPECT_EQ(WorldHost::Get(), nullptr);
    EXPECT_EQ(PlayerHost::Get(), nullptr);
    EXPECT_EQ(UiHost::Get(), nullptr);
    engine.RunFrame();
    EXPECT_TRUE(FindObjectsOfType<MainController>().empty());
}

}  // namespace
