/*
 * Runs the game's start-up and shutdown in two ways: in process, one engine frame at a time, and
 * as the built executable launched through the shell. The in-process tests build the scene or a
 * bare bootstrap object, run a first frame so that the controller exists in its Init state, then
 * check that controller, the captured log and the static vibration fields. Each test has its own
 * temporary data folder, so a save written by one cannot change the level another one logs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "base/GlobalDelegate.h"
#include "base/OptimizeUpdate.h"
#include "clock/ClockTrigger.h"
#include "content/GameScene.h"
#include "flow/Bootstrap.h"
#include "flow/MainController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/Files.h"
#include "player/PickerVibrate.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

EngineOptions InFolder(const TempDir& dir) {
    EngineOptions o;
    o.dataDir = dir.path();
    o.frameTime = 0.02;  // one physics step per frame
    return o;
}

// Member order matters: the folder must exist before the engine's options are built from its path,
// and the log capture is in place before the engine is constructed. Destruction runs in reverse,
// so the engine goes first.
struct StartUpTest : ::testing::Test {
    TempDir dir;
    LogCapture log;
    Engine engine{InFolder(dir)};
};

TEST_F(StartUpTest, TheGameSceneStartsTheSpineBeforeTheFirstFrameWork) {
    BuildGameScene();
    EXPECT_EQ(log.Count("game state"), 0);  // nothing runs before the first frame
    engine.RunFrame();

    EXPECT_EQ(Time::targetFrameRate(), 360);
    MainController* main = MainController::Instance();
    ASSERT_NE(main->ModeSystem(), nullptr);
    EXPECT_EQ(main->ModeSystem()->CurrentTag(), GameState::Init);
    EXPECT_EQ(log.Count(LogLevel::Info, "game state: Init"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "current level: 1"), 1);
    EXPECT_EQ(main->gameObject()->name(), "MainController");
    EXPECT_TRUE(main->gameObject()->isPersistent());
    // A first run loads the record but writes no file.
    EXPECT_FALSE(Files::Exists(dir.path() + "/save.json"));

    // The machine ticks once per physics step from the dispatcher.
    int ticks = 0;
    main->ModeSystem()->GetState(GameState::Init).onUpdate += {&ticks, [&ticks] { ++ticks; }};
    engine.Step(5);
    EXPECT_EQ(ticks, 5);
    // A frame of 0.06 s holds three physics steps of 0.02 s, so two frames add 6 ticks to the 5
    // already counted.
    engine.SetFrameTime(0.06);
    engine.Step(2);
    EXPECT_EQ(ticks, 5 + 6);
}

TEST_F(StartUpTest, TheEditorValuesReachTheControllerAndTheSavedLevelIsLogged) {
    // The save has to be on disk before the first frame, because the level is read and logged
    // during it.
    ASSERT_TRUE(Files::WriteAllText(dir.path() + "/save.json", R"({"CurrentLevel":7,"Gold":30})"));
    auto* b = GameObject::Create("Bootstrap")->AddComponent<Bootstrap>();
    b->isTest = true;
    b->easeLevel = 3;
    b->levelType = 2;
    b->noramlLevel = 4;
    engine.RunFrame();
    MainController* main = MainController::Instance();
    EXPECT_TRUE(main->isTest);
    EXPECT_EQ(main->EaseLevel, 3);
    EXPECT_EQ(main->levelType, 2);
    EXPECT_EQ(main->NormalLevel, 4);
    EXPECT_EQ(log.Count("current level: 7"), 1);

    // The settings belong to that controller: one made afresh starts without them.
    main->Dispose(true);
    // The old pointer must not be used after the disposal; asking for the instance again creates a
    // new controller with default values.
    MainController* fresh = MainController::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isTest);
    EXPECT_EQ(fresh->EaseLevel, 0);
    EXPECT_EQ(fresh->levelType, 0);
    EXPECT_EQ(fresh->NormalLevel, 0);
}

TEST_F(StartUpTest, TheVibrationLimiterCountsFrameTimeFromThePerFrameList) {
    BuildGameScene();
    engine.SetFrameTime(0.01);
    engine.RunFrame();
    // Set only after the first frame, so that frame's time is not counted. Two frames of 0.01 s
    // then give 0.02 and the limit holds; the third lifts it and sets the count back to zero.
    PickerVibrate::_limit = false;  // a vibration was just taken
    PickerVibrate::_deltaTime = 0;
    engine.Step(2);
    EXPECT_FALSE(PickerVibrate::_limit);
    EXPECT_FLOAT_EQ(PickerVibrate::_deltaTime, 0.02f);
    engine.RunFrame();
    EXPECT_TRUE(PickerVibrate::_limit);
    EXPECT_EQ(PickerVibrate::_deltaTime, 0);
    engine.RunFrame();  // allowed again: nothing is counted
    EXPECT_EQ(PickerVibrate::_deltaTime, 0);
}

TEST_F(StartUpTest, DisposeStopsTheTickDropsTimersAndRaisesTheLevelTrigger) {
    BuildGameScene();
    engine.RunFrame();
    MainController* main = MainController::Instance();
    int ticks = 0, triggers = 0, fired = 0;
    main->ModeSystem()->GetState(GameState::Init).onUpdate += {&ticks, [&ticks] { ++ticks; }};
    GlobalDelegate::OnLevelTrigger() += {&triggers, [&triggers] { ++triggers; }};
    Tarvel2::Clock::ClockTrigger::Create(0.1f, [&fired] { ++fired; });
    engine.RunFrame();
    EXPECT_EQ(ticks, 1);

    // Taken before the disposal, since the controller can't be asked for its object afterwards;
    // the reference turns false once the object is destroyed.
    Ref<GameObject> controller = main->gameObject();
    main->Dispose(true);
    EXPECT_FALSE(controller);
    EXPECT_EQ(triggers, 1);
    // Twenty frames of 0.02 s cover 0.4 s, well past the 0.1 s timer, so a timer that had survived
    // would have fired.
    engine.Step(20);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(fired, 0);
}

// The real executable, headless, in a fresh data folder.
TEST(HeadlessRunTest, StartsThroughBootstrapEntersInitAndLogsIt) {
    TempDir dir;
    const std::string logFile = dir.path() + "/run.log";
    const std::string command = std::string("\"") + PUSHRUN_BINARY_DIR +
                                "/bin/pushrun\" --headless --frames 120" + " --data-dir \"" + dir.path() +
                                "/data\" --log-file \"" + logFile + "\" >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    const auto init = log.find("game state: Init");
    const auto level = log.find("current level: 1");
    const auto stop = log.find("pushrun stopped after 120 frames");
    ASSERT_NE(init, std::string::npos) << log;
    ASSERT_NE(level, std::string::npos) << log;
    ASSERT_NE(stop, std::string::npos) << log;
    // The offsets in the log text give the order of the lines: Init was entered before the stop
    // message was written.
    EXPECT_LT(init, stop);
    EXPECT_FALSE(Files::Exists(dir.path() + "/data/save.json"));
}

}  // namespace
