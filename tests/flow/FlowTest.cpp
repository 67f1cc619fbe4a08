// The game's flow driven through its state machine: the scene is the real game scene with its map,
// board and spawners (their targets set by the test), the screens are bare templates carrying the
// real screen components, and everything is reached the way the game reaches it (the controller's
// operations, the screens' callbacks, the timers of the clock).
#include <gtest/gtest.h>


#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "TempDir.h"
#include "audio/SoundManager.h"
#include "base/GlobalDelegate.h"
#include "catalogue/GlobalParams.h"
#include "content/GameScene.h"
#include "data/RoleData.h"
#include "flow/MainController.h"
#include "flow/ReStartSystem.h"
#include "flow/RunStatus.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/storage/Files.h"
#include "platform/ui/Text.h"
#include "player/PickerVibrate.h"
#include "ui/FailMenu.h"
#include "ui/Lang.h"
#include "ui/MainMenu.h"
#include "ui/NoAdNotice.h"
#include "ui/RateUsController.h"
#include "ui/SuccessNormal.h"
#include "ui/SuccessReward.h"
#include "ui/UiGame.h"
#include "ui/UiManager.h"
#include "ui/UiScore.h"
#include "world/LevelController.h"

using namespace platform;
using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;
namespace fs = std::filesystem;

namespace {

EngineOptions InFolder(const TempDir& dir) {
    EngineOptions o;
    o.dataDir = dir.path();
    o.frameTime = 0.02;  // one physics step per frame
    return o;
}

// Parameters in the order they were added.
using Params = std::vector<std::pair<std::string, std::string>>;

struct TrackedEvent {
    std::string name;
    Params parameters;
};

struct FlowTest : ::testing::Test {
    TempDir dir;
    LogCapture log;
    Engine engine{InFolder(dir)};

    static constexpr int kTarget = 5;  // the target every normal segment gets here

    // Bare screens: each template carries its screen component and the parts the flow switches
    // (progress icons, the skip button, the success screen's progress, the rating panel).
    static void RegisterScreens() {
        GameObject* game = Resources::CreateTemplate("Prefabs/Ui/Game", "Game");
        auto* hud = game->AddComponent<UiGame>();
        for (int i = 0; i < 3; ++i) {
            GameObject* icon = GameObject::Create("Star" + std::to_string(i), game->transform());
            icon->SetActive(false);
            hud->levelIcons.push_back(icon);
        }
        GameObject* jump = GameObject::Create("Jump", game->transform());
        jump->SetActive(false);
        hud->jumpLevelButton = jump;
        Resources::CreateTemplate("Prefabs/Ui/Main", "Main")->AddComponent<MainMenu>();
        Resources::CreateTemplate("Prefabs/Ui/Fail", "Fail")->AddComponent<FailMenu>();
        GameObject* success = Resources::CreateTemplate("Prefabs/Ui/SuccessNormal", "SuccessNormal");
        success->AddComponent<SuccessNormal>()->progressObj =
            GameObject::Create("Progress", success->transform());
        Resources::CreateTemplate("Prefabs/Ui/SuccessReward", "SuccessReward")->AddComponent<SuccessReward>();
        GameObject* score = Resources::CreateTemplate("Prefabs/Ui/Score", "Score");
        score->AddComponent<UiScore>()->score =
            GameObject::Create("Text", score->transform())->AddComponent<Text>();
        GameObject::Create("Canvas");
        GameObject::Create("WorldCanvas", GameObject::Create("Main Camera")->transform());
        GameObject* notice = Resources::CreateTemplate("Prefabs/Ui/NoADNotice", "NoAdNotice");
        notice->AddComponent<NoAdNotice>()->adText =
            GameObject::Create("Text", notice->transform())->AddComponent<Text>();
        GameObject* panel = GameObject::Create("RatePanel");
        GameObject::Create("RateUs", panel->transform())->AddComponent<RateUsController>();
    }

    // Every normal segment of `map` requires kTarget items.
    static void GiveTargets(MapSpawner* map) {
        if (!map || !map->normalMap) return;
        for (auto& segment : map->levels) {
            if (!segment) continue;
            if (!segment->spawnBase) {
                ADD_FAILURE() << "segment " << segment->index << " has no spawner";
                continue;
            }
            segment->spawnBase->itemCount = kTarget;
        }
    }
    // The map in play and its kept copy, from which restarts are made.
    static void GiveTargets() {
        GiveTargets(Main()->map.get());
        if (GameObject* kept = ReStartSystem::Instance().mapFull())
            GiveTargets(kept->GetComponent<MapSpawner>());
    }

    template <class T>
    static T* Screen(UiTag tag) {
        GameObject* go = UiManager::Instance()->GetUi(tag);
        return go ? go->GetComponent<T>() : nullptr;
    }
    static bool IsOpen(UiTag tag) {
        GameObject* go = UiManager::Instance()->GetUi(tag);
        return go && go->activeSelf();
    }
    static UiGame* Hud() { return Screen<UiGame>(UiTag::Game); }
    static bool JumpButtonShown() { return Hud()->jumpLevelButton->activeSelf(); }
    static bool AllStars() {
        for (auto& icon : Hud()->levelIcons)
            if (!icon->activeSelf()) return false;
        return true;
    }
    static bool RatingShown() {
        return RateUsController::instance->transform()->parent()->localScale() == Vec3(1);
    }
    // What the fail screen does once its revive (or its rewarded ad) went through.
    static void PressFail(bool withAd) {
        FailMenu* fail = Screen<FailMenu>(UiTag::Fail);
        ASSERT_NE(fail, nullptr);
        if (withAd) {
            fail->reviveWithAd();
        } else {
            fail->reviveWithOutAd();
        }
        UiManager::Instance()->CloseUi(UiTag::Fail);
        if (fail->onClose) fail->onClose();
    }
    static void CloseSuccess() {
        if (IsOpen(UiTag::SuccessReward)) {
            SuccessReward* screen = Screen<SuccessReward>(UiTag::SuccessReward);
            UiManager::Instance()->CloseUi(UiTag::SuccessReward);
            screen->continuePlay();
        } else {
            SuccessNormal* screen = Screen<SuccessNormal>(UiTag::SuccessNormal);
            ASSERT_NE(screen, nullptr);
            UiManager::Instance()->CloseUi(UiTag::SuccessNormal);
            screen->onClose();
        }
    }

    // Starts the game on saved map `level` with `gold`; the main menu is open after the first frame.
    void Start(int level = 1, int gold = 0) {
        PickerVibrate::Reset();
        if (level != 1 || gold != 0) {
            const std::string save =
                "{\"CurrentLevel\":" + std::to_string(level) + ",\"Gold\":" + std::to_string(gold) + "}";
            ASSERT_TRUE(Files::WriteAllText(dir.path() + "/save.json", save));
        }
        RegisterScreens();
        BuildGameScene();
        engine.RunFrame();
        ASSERT_EQ(State(), GameState::Init);
        GiveTargets();
        // Something to offer on the reward screen: a skin not owned yet.
        GlobalParams* catalogue = GlobalParams::instance();
        ASSERT_NE(catalogue, nullptr);
        SkinParams locked;
        locked.id = static_cast<int>(catalogue->skinParams.size());
        locked.rewardSprite = std::make_shared<UiSprite>();
        catalogue->skinParams.push_back(locked);
    }

    static MainController* Main() { return MainController::Instance(); }
    static GameState State() { return Main()->CurrentState(); }
    // The "Success" and "Fail" events sent so far, read from the tracking manager's log lines.
    std::vector<TrackedEvent> Events() const {
        static const std::string marker = "trackEvent:";
        std::vector<TrackedEvent> out;
        for (const LogLine& line : log.Lines()) {
            const auto at = line.text.find(marker);
            const auto comma = line.text.find(", jsonParams:");
            if (at == std::string::npos || comma == std::string::npos) continue;
            TrackedEvent e{line.text.substr(at + marker.size(), comma - at - marker.size()), {}};
            if (e.name != "Success" && e.name != "Fail") continue;
            const auto json = nlohmann::ordered_json::parse(line.text.substr(comma + 13));
            for (const auto& [key, value] : json.items())
                e.parameters.emplace_back(key, value.get<std::string>());
            out.push_back(std::move(e));
        }
        return out;
    }
    static int Gold() { return RoleData::Instance().wallet().Total(); }
    static int SavedLevel() { return RoleData::Instance().Data.CurrentLevel(); }
    bool SaveWritten() const { return Files::Exists(dir.path() + "/save.json"); }
    int SavedOnDisk() const {
        auto text = Files::ReadAllText(dir.path() + "/save.json");
        if (!text) return -1;
        return nlohmann::json::parse(*text).value("CurrentLevel", -1);
    }

    // Frames until `done` holds (at most `limit`); false when it never did.
    bool RunUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.RunFrame();
        }
        return done();
    }
    bool RunUntilState(GameState s, int limit = 2000) {
        return RunUntil([s] { return State() == s; }, limit);
    }

    static void Score(int items) {
        for (int i = 0; i < items; ++i) Main()->AddScore();
    }
    // In Play: scores `items`, reaches the segment's end and waits for the judgement.
    GameState PlaySegment(int items) {
        Score(items);
        Main()->StartJudge();
        EXPECT_EQ(State(), GameState::Judge);
        RunUntil([] { return State() != GameState::Judge; });
        return State();
    }
    // In Play: passes the segment and waits until the pass animation has finished.
    void PassSegment() {
        ASSERT_EQ(PlaySegment(Main()->CurrentTarget()), GameState::JudgeWaitToGame);
        ASSERT_TRUE(RunUntil([] { return State() != GameState::JudgeWaitToGame; }));
    }
    // From Init: plays the whole map and runs on until the success or reward screen waits.
    void CompleteMap() {
        Main()->StartPlay();
        ASSERT_EQ(State(), GameState::Play);
        const int segments = static_cast<int>(Main()->map->levels.size());
        for (int i = 0; i < segments; ++i) PassSegment();
        ASSERT_EQ(State(), GameState::Success);
        GiveTargets(Main()->preMap.get());  // the next map, recorded when the maps are swapped
        ASSERT_TRUE(RunUntilState(GameState::Wait));
    }
    // From Init: fails segment `segment` of the map (passing the ones before it).
    void FailAt(int segment) {
        Main()->StartPlay();
        for (int i = 0; i < segment; ++i) PassSegment();
        ASSERT_EQ(Main()->Level(), segment);
        ASSERT_EQ(PlaySegment(Main()->CurrentTarget() - 1), GameState::Fail);
    }
};

TEST_F(FlowTest, ANormalMapIsPlayedSegmentBySegmentRunOnAndSwappedAndTheSaveIsWrittenWhenWaitIsLeft) {
    Start();
    EXPECT_TRUE(IsOpen(UiTag::Main));
    MainController* main = Main();
    const float startZ = main->player->transform()->position().z;

    main->StartPlay();
    EXPECT_EQ(State(), GameState::Play);
    EXPECT_FALSE(IsOpen(UiTag::Main));
    engine.Step(10);  // ten physics steps at the advance speed
    EXPECT_NEAR(main->player->transform()->position().z - startZ,
                10 * 0.02f * GlobalParams::instance()->advanceSpeed, 1e-3);

    // Segment 0: the end is reached, the plate pushes, and the score is judged 2 s later.
    Score(main->CurrentTarget());
    EXPECT_EQ(Gold(), main->CurrentTarget());
    main->StartJudge();
    EXPECT_TRUE(main->player->pushGameObject->activeSelf());  // the push plate strokes
    engine.Step(95);
    EXPECT_EQ(State(), GameState::Judge);
    ASSERT_TRUE(RunUntilState(GameState::JudgeWaitToGame, 10));
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].name, "Success");
    EXPECT_EQ(Events()[0].parameters, (Params{{"level", "1"}, {"stage", "0"}, {"Level & Stage", "1 - 0"}}));
    ASSERT_TRUE(RunUntilState(GameState::Play));
    EXPECT_EQ(main->Level(), 1);
    EXPECT_EQ(main->levelScore, 0);
    EXPECT_EQ(Hud()->levelCount(), 1);
    EXPECT_EQ(Device::vibrations().size(), 1u);

    PassSegment();
    EXPECT_EQ(State(), GameState::Play);
    EXPECT_EQ(main->Level(), 2);

    // The last segment: the music fades and the next map is built directly ahead.
    SoundManager* sound = SoundManager::instance.get();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->musicChannel()->isPlaying());
    ASSERT_EQ(PlaySegment(main->CurrentTarget()), GameState::JudgeWaitToGame);
    EXPECT_EQ(Events().back().parameters[2].second, "1 - 2");
    ASSERT_TRUE(RunUntilState(GameState::Success));
    EXPECT_LT(sound->musicChannel()->volume(), 0.9f);  // fading out
    EXPECT_EQ(main->Level(), 0);
    EXPECT_TRUE(AllStars());
    EXPECT_EQ(main->ContinuePassCount(), 1);
    ASSERT_TRUE(main->preMap);
    EXPECT_FLOAT_EQ(main->preMap->transform()->position().z,
                    main->map->transform()->position().z + main->map->Length());
    MapSpawner* next = main->preMap.get();

    // Success runs on at triple speed until one map length is covered, then the maps are swapped.
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    EXPECT_EQ(main->map->gameObject()->name(), next->gameObject()->name());
    EXPECT_EQ(main->map->transform()->position(), Vec3(0, 0, 0));
    EXPECT_EQ(main->player->transform()->position(), main->player->bornPlace);
    EXPECT_EQ(ReStartSystem::Instance().mapFull(), next->gameObject());
    EXPECT_FALSE(next->gameObject()->activeSelf());
    EXPECT_EQ(SavedLevel(), 2);
    EXPECT_FALSE(IsOpen(UiTag::Game));
    EXPECT_TRUE(IsOpen(UiTag::SuccessNormal));
    EXPECT_TRUE(Screen<SuccessNormal>(UiTag::SuccessNormal)->progressObj->activeSelf());
    EXPECT_FALSE(SaveWritten());  // raised in memory only
    EXPECT_EQ(log.Count("RewardLib ShowReward"), 0);

    // Closing the success screen returns to the menu; leaving Wait writes the save.
    CloseSuccess();
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(SavedOnDisk(), 2);
    EXPECT_EQ(log.Count("RewardLib ShowReward"), 1);
    EXPECT_TRUE(IsOpen(UiTag::Main));
    EXPECT_TRUE(IsOpen(UiTag::Game));
    EXPECT_EQ(Hud()->levelCount(), 0);
    EXPECT_TRUE(sound->musicChannel()->isPlaying());
    EXPECT_EQ(RunStatus::Get().mapsCompleted, 1);
}

// Moving to another segment shows that segment's target with a score of 0: the score is cleared
// and the index set before the floating label is refreshed.
TEST_F(FlowTest, SettingTheSegmentClearsTheScoreThenShowsTheNewSegmentsTarget) {
    Start();
    MainController* main = Main();
    ASSERT_GE(main->map->levels.size(), 2u);
    main->map->levels[1]->spawnBase->itemCount = kTarget + 2;
    main->StartPlay();
    Score(3);
    const Text* label = UiScore::Instance()->score.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "3/" + std::to_string(kTarget));

    main->SetLevel(1);
    EXPECT_EQ(main->levelScore, 0);
    EXPECT_EQ(label->text(), "0/" + std::to_string(kTarget + 2));
}

TEST_F(FlowTest, AMissedTargetFailsAndAPlainReviveRestartsTheMapWithTheRecordedGold) {
    Start(1, 5);
    const auto before = Files::ReadAllText(dir.path() + "/save.json");
    MainController* main = Main();
    main->StartPlay();
    PassSegment();
    ASSERT_EQ(Gold(), 5 + kTarget);
    const int gold = Gold();
    // One item short of the target fails; the gold earned stays until the revive.
    ASSERT_EQ(PlaySegment(main->CurrentTarget() - 1), GameState::Fail);
    EXPECT_EQ(Gold(), gold + main->CurrentTarget() - 1);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[1].name, "Fail");
    EXPECT_EQ(Events()[1].parameters, (Params{{"level", "1"}, {"stage", "1"}, {"Level&Stage", "1 - 1"}}));
    EXPECT_TRUE(IsOpen(UiTag::Fail));
    EXPECT_FALSE(IsOpen(UiTag::Game));
    EXPECT_FALSE(IsOpen(UiTag::Main));
    EXPECT_TRUE(SoundManager::instance->musicChannel()->isPaused() ||
                !SoundManager::instance->musicChannel()->isPlaying());
    EXPECT_EQ(RunStatus::Get().failures, 1);

    Ref<GameObject> failed = main->map->gameObject();
    PressFail(false);
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(main->Level(), 0);
    EXPECT_EQ(Gold(), 5);
    EXPECT_EQ(Hud()->levelCount(), 0);
    EXPECT_EQ(main->player->transform()->position(), main->player->bornPlace);
    engine.RunFrame();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(main->map->gameObject()->activeInHierarchy());
    EXPECT_EQ(main->map->levels.size(), 3u);
    EXPECT_EQ(Files::ReadAllText(dir.path() + "/save.json"), before);  // a failure never writes the save

    // The map can be failed and restarted again from the same kept copy.
    FailAt(0);
    PressFail(false);
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(Gold(), 5);
    // The fail screen's close reopens the play screens with the music.
    EXPECT_TRUE(IsOpen(UiTag::Main));
    EXPECT_TRUE(SoundManager::instance->musicChannel()->isPlaying());
}

struct ReviveCase {
    int failedSegment;
    int resumeSegment;
    bool jumpButton;
    friend void PrintTo(const ReviveCase& c, std::ostream* os) {
        *os << "failed on segment " << c.failedSegment;
    }
};

class ReviveInLevelTest : public FlowTest, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(ReviveInLevelTest, AReviveAfterAnAdResumesBehindTheFailedSegmentWithTheGoldKept) {
    const ReviveCase c = GetParam();
    Start();
    MainController* main = Main();
    FailAt(c.failedSegment);
    const int gold = Gold();
    float hidden = 0;
    for (int i = 0; i < c.resumeSegment; ++i)
        hidden += main->map->levels[static_cast<std::size_t>(i)]->Length();

    PressFail(true);
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(main->Level(), c.resumeSegment);
    EXPECT_EQ(Hud()->levelCount(), c.resumeSegment);
    EXPECT_EQ(Gold(), gold);
    EXPECT_NEAR(main->player->transform()->position().z - main->player->bornPlace.z, hidden, 1e-4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(main->map->levels[static_cast<std::size_t>(i)]->gameObject()->activeSelf(),
                  i >= c.resumeSegment);

    // The jump button appears only when play resumes on the last segment, and only until Play is left.
    EXPECT_FALSE(JumpButtonShown());
    main->StartPlay();
    EXPECT_EQ(JumpButtonShown(), c.jumpButton);
    main->StartJudge();
    EXPECT_FALSE(JumpButtonShown());
    EXPECT_EQ(main->ModeSystem()->GetState(GameState::Play).onEnter.Count(), 0u);
    EXPECT_EQ(main->ModeSystem()->GetState(GameState::Play).onLeaving.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Segments, ReviveInLevelTest,
                         ::testing::Values(ReviveCase{0, 1, false}, ReviveCase{1, 2, false},
                                           ReviveCase{2, 2, true}),
                         [](const auto& info) {
                             return "Failed" + std::to_string(info.param.failedSegment);
                         });

TEST_F(FlowTest, TheJumpButtonSkipsTheSegmentAndDoesNotComeBackOnLaterMaps) {
    Start();
    MainController* main = Main();
    FailAt(2);
    PressFail(true);
    main->StartPlay();
    ASSERT_TRUE(JumpButtonShown());
    int triggers = 0;
    GlobalDelegate::OnLevelTrigger() += {&triggers, [&triggers] { ++triggers; }};
    main->JumpToNextLevel();  // the skip after its rewarded ad
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(State(), GameState::JudgeWaitToGame);
    EXPECT_FALSE(JumpButtonShown());
    EXPECT_EQ(Events().back().name, "Success");
    EXPECT_EQ(Events().back().parameters[1].second, "2");
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    CloseSuccess();
    main->StartPlay();
    EXPECT_FALSE(JumpButtonShown());
}

TEST_F(FlowTest, ARewardThatArrivesInTheWrongStateIsIgnored) {
    Start();
    MainController* main = Main();
    // Revives outside Fail do nothing (and a revive after an ad arms no jump button).
    main->Revive();
    main->ReviveInLevel();
    EXPECT_EQ(State(), GameState::Init);
    main->StartPlay();
    EXPECT_FALSE(JumpButtonShown());
    EXPECT_EQ(log.Count(LogLevel::Warning, "ignored"), 2);

    // A skip that lands after the board reached the segment's end: the pending judgement switches
    // once, and only once.
    Score(main->CurrentTarget() - 1);
    main->StartJudge();
    main->JumpToNextLevel();
    EXPECT_EQ(State(), GameState::Judge);
    ASSERT_TRUE(RunUntilState(GameState::Fail));
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].name, "Fail");
    // A skip on the fail screen neither passes the segment nor revives.
    main->JumpToNextLevel();
    EXPECT_EQ(State(), GameState::Fail);
    // The real revive still works afterwards.
    PressFail(true);
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(main->Level(), 1);
    // A second press of the same revive (a duplicate reward) is ignored.
    PressFail(true);
    EXPECT_EQ(main->Level(), 1);
}

// The goal floor missing, or destroyed while it rises: the animation never calls back, and the
// pass must complete all the same, once.
struct PassAnimationTest : FlowTest, ::testing::WithParamInterface<bool> {};

TEST_P(PassAnimationTest, APassWhoseAnimationCannotRunStillGoesOn) {
    const bool destroyMidway = GetParam();
    Start();
    MainController* main = Main();
    main->StartPlay();
    LevelController* segment = main->map->levels[0].get();
    if (!destroyMidway) segment->scoreGround = nullptr;
    ASSERT_EQ(PlaySegment(main->CurrentTarget()), GameState::JudgeWaitToGame);
    if (destroyMidway) {
        engine.Step(5);
        ASSERT_TRUE(segment->scoreGround);
        Destroy(segment->scoreGround.get());
    }
    ASSERT_TRUE(RunUntil([] { return State() != GameState::JudgeWaitToGame; }, 400));
    EXPECT_EQ(State(), GameState::Play);
    EXPECT_EQ(main->Level(), 1);
    engine.Step(300);  // nothing completes it a second time
    EXPECT_EQ(main->Level(), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "pass animation: it did not finish"), 1);
}

INSTANTIATE_TEST_SUITE_P(Floors, PassAnimationTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DestroyedMidway" : "Missing"; });

TEST_F(FlowTest, TheJudgingDelayRunsOnScaledTime) {
    Start();
    MainController* main = Main();
    main->StartPlay();
    Score(kTarget);
    main->StartJudge();
    Time::SetTimeScale(0);  // an advertisement holds the game
    engine.Step(300);
    EXPECT_EQ(State(), GameState::Judge);
    Time::SetTimeScale(1);
    EXPECT_TRUE(RunUntilState(GameState::JudgeWaitToGame, 110));
}

TEST_F(FlowTest, ARewardMapGoesFromItsJudgementStraightToSuccessWithTheMusicFaded) {
    Start(4);
    MainController* main = Main();
    ASSERT_FALSE(main->map->normalMap);
    EXPECT_EQ(ReStartSystem::Instance().mapFull(), nullptr);  // a reward map is not copied
    main->StartPlay();
    ASSERT_EQ(PlaySegment(0), GameState::JudgeWaitToGame);  // no target: always passed
    EXPECT_EQ(Events()[0].parameters, (Params{{"level", "4"}, {"stage", "0"}, {"Level & Stage", "4 - 0"}}));
    ASSERT_TRUE(RunUntilState(GameState::Success));
    EXPECT_LT(SoundManager::instance->musicChannel()->volume(), 0.9f);  // fading out
    EXPECT_EQ(main->Level(), 0);
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    EXPECT_EQ(SavedLevel(), 5);
    EXPECT_TRUE(main->map->normalMap);
}

struct SuccessScreenCase {
    bool locked;
    int level;  // the map completed
    bool reward;
    bool progressHidden;
    bool rating;
    friend void PrintTo(const SuccessScreenCase& c, std::ostream* os) {
        *os << "map " << c.level << (c.locked ? ", something locked" : ", all unlocked");
    }
};

class SuccessScreenTest : public FlowTest, public ::testing::WithParamInterface<SuccessScreenCase> {};

TEST_P(SuccessScreenTest, TheRewardScreenComesEveryThirdMapWhileSomethingIsLocked) {
    const SuccessScreenCase c = GetParam();
    Start(c.level);
    GlobalParams* catalogue = GlobalParams::instance();
    if (!c.locked) {
        catalogue->properties.clear();
        catalogue->skinParams.clear();
    }
    ASSERT_EQ(catalogue->CheckLock() != nullptr, c.locked);
    CompleteMap();
    EXPECT_EQ(IsOpen(UiTag::SuccessReward), c.reward);
    EXPECT_EQ(IsOpen(UiTag::SuccessNormal), !c.reward);
    if (!c.reward) {
        EXPECT_EQ(Screen<SuccessNormal>(UiTag::SuccessNormal)->progressObj->activeSelf(), !c.progressHidden);
    }
    EXPECT_EQ(RatingShown(), c.rating);
    CloseSuccess();  // either screen continues the same way
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(SavedOnDisk(), c.level + 1);
}

INSTANTIATE_TEST_SUITE_P(Maps, SuccessScreenTest,
                         ::testing::Values(SuccessScreenCase{true, 2, false, false, false},
                                           SuccessScreenCase{true, 3, true, false, true},
                                           SuccessScreenCase{true, 6, true, false, false},
                                           SuccessScreenCase{false, 3, false, true, false},
                                           SuccessScreenCase{false, 5, false, true, false}),
                         [](const auto& info) {
                             return std::string(info.param.locked ? "Locked" : "AllUnlocked") + "Map" +
                                    std::to_string(info.param.level);
                         });

TEST_F(FlowTest, ContinuePassCountCountsMapsSinceTheLastFailure) {
    Start();
    MainController* main = Main();
    for (int n = 1; n <= 2; ++n) {
        CompleteMap();
        EXPECT_EQ(main->ContinuePassCount(), n);
        CloseSuccess();
    }
    FailAt(1);
    EXPECT_EQ(main->ContinuePassCount(), 0);
    EXPECT_EQ(SavedOnDisk(), 3);
}

TEST_F(FlowTest, GoldTheShopAddsOrSpendsSurvivesAPlainRevive) {
    Start(1, 50);
    MainController* main = Main();
    Wallet& wallet = RoleData::Instance().wallet();
    EXPECT_EQ(wallet.ReviveTotal(), 50);
    wallet.Earn(30);                // gold from an ad in the shop
    ASSERT_TRUE(wallet.Spend(20));  // a skin bought
    EXPECT_EQ(Gold(), 60);
    FailAt(1);
    EXPECT_GT(Gold(), 60);
    PressFail(false);
    EXPECT_EQ(Gold(), 60);

    // After a revive after an ad the earned gold is kept; a plain revive later goes back to the
    // recorded total, shop changes included.
    FailAt(0);
    PressFail(true);
    EXPECT_GT(Gold(), 60);
    const int kept = Gold();
    ASSERT_TRUE(wallet.Spend(kept));  // everything spent
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(wallet.ReviveTotal(), 0);  // never below nothing
    main->StartPlay();
    ASSERT_EQ(PlaySegment(0), GameState::Fail);
    PressFail(false);
    EXPECT_EQ(Gold(), 0);
}

// The real executable, headless: the status file written at the end parses and names the state.
TEST_F(FlowTest, ProgressAtTheTopOfItsRangeStaysThere) {
    Start(RoleDataContainer::kMaxLevel, RoleDataContainer::kMaxGold);
    CompleteMap();
    EXPECT_EQ(Gold(), RoleDataContainer::kMaxGold);
    CloseSuccess();
    EXPECT_EQ(SavedLevel(), RoleDataContainer::kMaxLevel);  // the last map is played again
    EXPECT_EQ(SavedOnDisk(), RoleDataContainer::kMaxLevel);
}

TEST_F(FlowTest, SavesThatCannotBeWrittenAreToldOnceAndCounted) {
    Start();
    RoleData::Instance().GetSkinData(200);  // a record larger than the files may grow
    FileSizeLimit limit(64);
    ASSERT_TRUE(limit.ok());
    CompleteMap();
    CloseSuccess();  // leaving Wait saves
    const bool toldAfterFirst = IsOpen(UiTag::NoAdNotice);
    const std::string told = Screen<NoAdNotice>(UiTag::NoAdNotice)->adText->text();
    engine.Step(300);  // the notice goes
    const bool goneAfterFirst = !IsOpen(UiTag::NoAdNotice);
    CompleteMap();
    CloseSuccess();
    const bool toldAgain = IsOpen(UiTag::NoAdNotice);
    limit.Lift();

    EXPECT_TRUE(toldAfterFirst);
    EXPECT_EQ(told, VantoGames::i18n::Lang::Instance().translate(MainController::kSaveFailedText));
    EXPECT_TRUE(goneAfterFirst);
    EXPECT_FALSE(toldAgain);  // once, not at every save
    EXPECT_EQ(RoleData::Instance().saveErrors(), 2);
    EXPECT_EQ(nlohmann::json::parse(RunStatus::ToJson(1, 1)).value("saveErrors", -1), 2);
    EXPECT_EQ(SavedLevel(), 3);  // play went on with the record in memory
    EXPECT_FALSE(SaveWritten());
}

TEST(StatusFileTest, AHeadlessRunWritesItsStatusAtExit) {
    TempDir dir;
    const std::string status = dir.path() + "/status.json";
    const std::string command = std::string("\"") + PUSHRUN_BINARY_DIR +
                                "/bin/pushrun\" --headless --frames 600 --seed 7 --data-dir \"" + dir.path() +
                                "/data\" --status-file \"" + status +
                                // No configuration server (a dev server left running on the default
                                // address would hand the run a label).
                                "\" --config-url 'http://127.0.0.1:9/{0}/GameConfig.json?t={1}' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto text = Files::ReadAllText(status);
    ASSERT_TRUE(text);
    const nlohmann::json j = nlohmann::json::parse(*text);
    EXPECT_EQ(j["state"], "Init");
    EXPECT_EQ(j["currentLevel"], 1);
    EXPECT_EQ(j["gold"], 0);
    EXPECT_EQ(j["segment"], 0);
    EXPECT_EQ(j["segmentScore"], 0);
    // The target is the first segment spawner's own: level 1's first entry of the level table.
    const auto table =
        Files::ReadAllText(std::string(PUSHRUN_BINARY_DIR) + "/bin/resources/Levels/LevelTable.json");
    ASSERT_TRUE(table);
    const int firstScore =
        nlohmann::json::parse(*table)["levelInfos"][0]["difficulty"][0]["score"].get<int>();
    ASSERT_GT(firstScore, 0);
    EXPECT_EQ(j["segmentTarget"], firstScore);
    EXPECT_EQ(j["mapsCompleted"], 0);
    EXPECT_EQ(j["failures"], 0);
    EXPECT_EQ(j["frames"], 600);
    EXPECT_EQ(j["seed"], 7);
    EXPECT_EQ(j["userLabel"], "");  // a fresh data folder holds no label
    const std::string config = j["configState"].get<std::string>();
    EXPECT_TRUE(config == "waiting" || config == "loaded" || config == "broken") << config;
    // Nothing else is left in the folder: the write went through a temporary file.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace
