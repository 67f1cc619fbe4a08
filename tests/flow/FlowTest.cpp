// The game's flow driven through its state machine: the scene is the real game scene, the map,
// board and screens are the flow's stand-ins, and everything is reached the way the game reaches
// it (the controller's operations, the screens' callbacks, the timers of the clock).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "base/GlobalDelegate.h"
#include "content/GameScene.h"
#include "data/RoleData.h"
#include "flow/MainController.h"
#include "flow/ReStartSystem.h"
#include "flow/RunStatus.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/storage/Files.h"
#include "player/PickerVibrate.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "pushrun-flow-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

EngineOptions InFolder(const TempDir& dir) {
    EngineOptions o;
    o.dataDir = dir.path;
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

    // Starts the game on saved map `level` with `gold`; the main menu is open after the first frame.
    void Start(int level = 1, int gold = 0) {
        PickerVibrate::Reset();
        if (level != 1 || gold != 0) {
            const std::string save =
                "{\"CurrentLevel\":" + std::to_string(level) + ",\"Gold\":" + std::to_string(gold) + "}";
            ASSERT_TRUE(Files::WriteAllText(dir.path + "/save.json", save));
        }
        BuildGameScene();
        engine.RunFrame();
        ASSERT_EQ(State(), GameState::Init);
    }

    static MainController* Main() { return MainController::Instance(); }
    static GameState State() { return Main()->CurrentState(); }
    static ScreenSeams& Screens() { return ScreenSeams::Get(); }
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
    static int Gold() { return RoleData::Instance().Data.Gold; }
    static int SavedLevel() { return RoleData::Instance().Data.CurrentLevel(); }
    bool SaveWritten() const { return Files::Exists(dir.path + "/save.json"); }
    int SavedOnDisk() const {
        auto text = Files::ReadAllText(dir.path + "/save.json");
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
    EXPECT_TRUE(Screens().mainMenu.open);
    EXPECT_FALSE(Screens().game.elementsShown);
    MainController* main = Main();
    const float startZ = main->player->transform()->position().z;

    main->StartPlay();
    EXPECT_EQ(State(), GameState::Play);
    EXPECT_FALSE(Screens().mainMenu.open);
    EXPECT_TRUE(Screens().mainMenu.titleHidden);
    EXPECT_TRUE(Screens().game.elementsShown);
    engine.Step(10);  // ten physics steps at the advance speed
    EXPECT_NEAR(main->player->transform()->position().z - startZ, 10 * 0.02f * TrackSeams::Get().advanceSpeed,
                1e-3);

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
    EXPECT_EQ(Screens().game.starCount, 1);
    EXPECT_EQ(Screens().game.slogans, 1);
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
    EXPECT_TRUE(Screens().game.allStars);
    EXPECT_EQ(main->ContinuePassCount(), 1);
    ASSERT_TRUE(main->preMap);
    EXPECT_FLOAT_EQ(main->preMap->transform()->position().z,
                    main->map->transform()->position().z + main->map->Length());
    MapSeam* next = main->preMap.get();

    // Success runs on at triple speed until one map length is covered, then the maps are swapped.
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    EXPECT_EQ(main->map->gameObject()->name(), next->gameObject()->name());
    EXPECT_EQ(main->map->transform()->position(), Vec3(0, 0, 0));
    EXPECT_EQ(main->player->transform()->position(), main->player->bornPlace);
    EXPECT_EQ(ReStartSystem::Instance().mapFull(), next->gameObject());
    EXPECT_FALSE(next->gameObject()->activeSelf());
    EXPECT_EQ(SavedLevel(), 2);
    EXPECT_FALSE(Screens().game.open);
    EXPECT_TRUE(Screens().successNormal.open);
    EXPECT_FALSE(Screens().successNormal.progressHidden);
    EXPECT_FALSE(SaveWritten());  // raised in memory only
    EXPECT_EQ(log.Count("RewardLib ShowReward"), 0);

    // Closing the success screen returns to the menu; leaving Wait writes the save.
    Screens().successNormal.onClose.Invoke();
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(SavedOnDisk(), 2);
    EXPECT_EQ(log.Count("RewardLib ShowReward"), 1);
    EXPECT_TRUE(Screens().mainMenu.open);
    EXPECT_TRUE(Screens().game.open);
    EXPECT_EQ(Screens().game.starCount, 0);
    EXPECT_TRUE(sound->musicChannel()->isPlaying());
    EXPECT_EQ(RunStatus::Get().mapsCompleted, 1);
}

TEST_F(FlowTest, AMissedTargetFailsAndAPlainReviveRestartsTheMapWithTheRecordedGold) {
    Start(1, 5);
    const auto before = Files::ReadAllText(dir.path + "/save.json");
    MainController* main = Main();
    main->StartPlay();
    PassSegment();
    ASSERT_EQ(Gold(), 5 + main->map->levels[0].itemCount);
    const int gold = Gold();
    // One item short of the target fails; the gold earned stays until the revive.
    ASSERT_EQ(PlaySegment(main->CurrentTarget() - 1), GameState::Fail);
    EXPECT_EQ(Gold(), gold + main->CurrentTarget() - 1);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[1].name, "Fail");
    EXPECT_EQ(Events()[1].parameters, (Params{{"level", "1"}, {"stage", "1"}, {"Level&Stage", "1 - 1"}}));
    EXPECT_TRUE(Screens().fail.open);
    EXPECT_FALSE(Screens().game.open);
    EXPECT_FALSE(Screens().mainMenu.open);
    EXPECT_TRUE(SoundManager::instance->musicChannel()->isPaused() ||
                !SoundManager::instance->musicChannel()->isPlaying());
    EXPECT_EQ(RunStatus::Get().failures, 1);

    Ref<GameObject> failed = main->map->gameObject();
    Screens().fail.reviveWithOutAd.Invoke();
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(main->Level(), 0);
    EXPECT_EQ(Gold(), 5);
    EXPECT_EQ(Screens().game.starCount, 0);
    EXPECT_EQ(main->player->transform()->position(), main->player->bornPlace);
    engine.RunFrame();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(main->map->gameObject()->activeInHierarchy());
    EXPECT_EQ(main->map->levels.size(), 3u);
    EXPECT_EQ(Files::ReadAllText(dir.path + "/save.json"), before);  // a failure never writes the save

    // The map can be failed and restarted again from the same kept copy.
    FailAt(0);
    Screens().fail.reviveWithOutAd.Invoke();
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(Gold(), 5);
    // The fail screen's close reopens the play screens with the music.
    Screens().fail.onClose.Invoke();
    EXPECT_TRUE(Screens().mainMenu.open);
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
    for (int i = 0; i < c.resumeSegment; ++i) hidden += main->map->levels[static_cast<std::size_t>(i)].length;

    Screens().fail.reviveWithAd.Invoke();
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(main->Level(), c.resumeSegment);
    EXPECT_EQ(Screens().game.starCount, c.resumeSegment);
    EXPECT_EQ(Gold(), gold);
    EXPECT_NEAR(main->player->transform()->position().z - main->player->bornPlace.z, hidden, 1e-4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(main->map->transform()->Find("Level" + std::to_string(i))->gameObject()->activeSelf(),
                  i >= c.resumeSegment);

    // The jump button appears only when play resumes on the last segment, and only until Play is left.
    EXPECT_FALSE(Screens().game.jumpButton);
    main->StartPlay();
    EXPECT_EQ(Screens().game.jumpButton, c.jumpButton);
    main->StartJudge();
    EXPECT_FALSE(Screens().game.jumpButton);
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
    Screens().fail.reviveWithAd.Invoke();
    main->StartPlay();
    ASSERT_TRUE(Screens().game.jumpButton);
    int triggers = 0;
    GlobalDelegate::OnLevelTrigger() += {&triggers, [&triggers] { ++triggers; }};
    main->JumpToNextLevel();  // the skip after its rewarded ad
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(State(), GameState::JudgeWaitToGame);
    EXPECT_FALSE(Screens().game.jumpButton);
    EXPECT_EQ(Events().back().name, "Success");
    EXPECT_EQ(Events().back().parameters[1].second, "2");
    ASSERT_TRUE(RunUntilState(GameState::Wait));
    Screens().successNormal.onClose.Invoke();
    main->StartPlay();
    EXPECT_FALSE(Screens().game.jumpButton);
}

TEST_F(FlowTest, ARewardThatArrivesInTheWrongStateIsIgnored) {
    Start();
    MainController* main = Main();
    // Revives outside Fail do nothing (and a revive after an ad arms no jump button).
    main->Revive();
    main->ReviveInLevel();
    EXPECT_EQ(State(), GameState::Init);
    main->StartPlay();
    EXPECT_FALSE(Screens().game.jumpButton);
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
    Screens().fail.reviveWithAd.Invoke();
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_EQ(main->Level(), 1);
    // A second press of the same revive (a duplicate reward) is ignored.
    Screens().fail.reviveWithAd.Invoke();
    EXPECT_EQ(main->Level(), 1);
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
    if (!c.locked) TrackSeams::Get().lockedOffer = std::nullopt;
    CompleteMap();
    EXPECT_EQ(Screens().successReward.open, c.reward);
    EXPECT_EQ(Screens().successNormal.open, !c.reward);
    if (c.reward) {
        EXPECT_EQ(Screens().successReward.offer, TrackSeams::Get().lockedOffer);
    } else {
        EXPECT_EQ(Screens().successNormal.progressHidden, c.progressHidden);
    }
    EXPECT_EQ(Screens().ratingPrompts, c.rating ? 1 : 0);
    // Either screen continues the same way.
    if (c.reward) {
        Screens().successReward.continuePlay.Invoke();
    } else {
        Screens().successNormal.onClose.Invoke();
    }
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
        Screens().successNormal.onClose.Invoke();
    }
    FailAt(1);
    EXPECT_EQ(main->ContinuePassCount(), 0);
    EXPECT_EQ(SavedOnDisk(), 3);
}

TEST_F(FlowTest, GoldTheShopAddsOrSpendsSurvivesAPlainRevive) {
    Start(1, 50);
    MainController* main = Main();
    ReStartSystem& restart = ReStartSystem::Instance();
    EXPECT_EQ(restart.scoreOriginal(), 50);
    restart.ChangeGoldFromShop(+30);  // gold from an ad in the shop
    restart.ChangeGoldFromShop(-20);  // a skin bought
    EXPECT_EQ(Gold(), 60);
    FailAt(1);
    EXPECT_GT(Gold(), 60);
    Screens().fail.reviveWithOutAd.Invoke();
    EXPECT_EQ(Gold(), 60);

    // After a revive after an ad the earned gold is kept; a plain revive later goes back to the
    // recorded total, shop changes included.
    FailAt(0);
    Screens().fail.reviveWithAd.Invoke();
    EXPECT_GT(Gold(), 60);
    const int kept = Gold();
    restart.ChangeGoldFromShop(-kept);  // everything spent
    EXPECT_EQ(Gold(), 0);
    EXPECT_EQ(restart.scoreOriginal(), 0);  // never below nothing
    main->StartPlay();
    ASSERT_EQ(PlaySegment(0), GameState::Fail);
    Screens().fail.reviveWithOutAd.Invoke();
    EXPECT_EQ(Gold(), 0);
}

// The real executable, headless: the status file written at the end parses and names the state.
TEST(StatusFileTest, AHeadlessRunWritesItsStatusAtExit) {
    TempDir dir;
    const std::string status = dir.path + "/status.json";
    const std::string command = std::string("\"") + PUSHRUN_BINARY_DIR +
                                "/bin/pushrun\" --headless --frames 600 --seed 7 --data-dir \"" + dir.path +
                                "/data\" --status-file \"" + status + "\" >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto text = Files::ReadAllText(status);
    ASSERT_TRUE(text);
    const nlohmann::json j = nlohmann::json::parse(*text);
    EXPECT_EQ(j["state"], "Init");
    EXPECT_EQ(j["currentLevel"], 1);
    EXPECT_EQ(j["gold"], 0);
    EXPECT_EQ(j["segment"], 0);
    EXPECT_EQ(j["segmentScore"], 0);
    EXPECT_GT(j["segmentTarget"].get<int>(), 0);
    EXPECT_EQ(j["mapsCompleted"], 0);
    EXPECT_EQ(j["failures"], 0);
    EXPECT_EQ(j["frames"], 600);
    EXPECT_EQ(j["seed"], 7);
    // Nothing else is left in the folder: the write went through a temporary file.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace
