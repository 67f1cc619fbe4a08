#include "flow/MainController.h"

#include "base/GlobalDelegate.h"
#include "base/OptimizeUpdate.h"
#include "clock/ClockManager.h"
#include "data/RoleData.h"
#include "flow/ReStartSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "services/ads/RewardLib.h"
#include "spawn/SpawnLinks.h"
#include "world/EnvironmentEnsemble.h"
#include "world/detail/WorldLinks.h"

namespace {

void DestroyIfAlive(platform::Object* object, bool immediate) {
    if (!object) return;
    if (immediate) {
        platform::DestroyImmediate(object);
    } else {
        platform::Destroy(object);
    }
}

// The scenery of the map whose root is `parent`, from the scene's environment set.
platform::GameObject* CreateEnvironment(platform::Transform* parent, bool normal) {
    EnvironmentEnsemble* ensemble = EnvironmentEnsemble::Instance();
    if (!ensemble) {
        platform::Log::Warning("no environment set in the scene: the map stands without scenery");
        return nullptr;
    }
    return ensemble->CreateEnvironment(parent, normal);
}

}  // namespace

int MainController::currentLevel() const {
    return RoleData::Instance().Data.CurrentLevel();
}

void MainController::SetLevel(int level) {
    levelScore = 0;
    _level = level;
    ScreenSeams::Get().RefreshScore();
}

bool MainController::CheckNextLevel() const {
    if (!player || !map) return false;
    return player->transform()->position().z - player->bornPlace.z >= map->Length();
}

GameState MainController::CurrentState() const {
    return _modeSystem ? _modeSystem->CurrentTag() : GameState::Init;
}

int MainController::CurrentTarget() const {
    if (!map || _level < 0 || _level >= static_cast<int>(map->levels.size())) return 0;
    return map->levels[static_cast<std::size_t>(_level)].itemCount;
}

void MainController::Awake() {
    NewLogic::RewardLib::Init();
}

void MainController::Constructor() {
    platform::GameObject* board = platform::GameObject::Find("Player");
    player = board ? board->GetComponent<Picker>() : nullptr;
    if (!player)
        platform::Log::Error("MainController: no board (a Picker on the object \"Player\") in the scene");
    uiGame = ScreenSeams::Get().OpenGame();
    uiGame->HideAll();
    mainMenu = ScreenSeams::Get().OpenMainMenu();
}

void MainController::ConnectLinks() {
    // The spawners and the segments reach the controller through these; they read the instance of
    // the moment, so a controller made afresh is reached as well.
    SpawnLinks::addScore = [] { MainController::Instance()->AddScore(); };
    SpawnLinks::currentState = [] { return MainController::Instance()->CurrentState(); };
    SpawnLinks::isTest = [] { return MainController::Instance()->isTest; };
    WorldLinks::startJudge = [] { MainController::Instance()->StartJudge(); };
    WorldLinks::testSettings = [] {
        MainController* main = MainController::Instance();
        return WorldLinks::TestSettings{main->isTest, main->levelType, main->EaseLevel, main->NormalLevel};
    };
}

void MainController::BeginWork() {
    ConnectLinks();
    FsmSystemBeginWork();
    SpawnFirstMap();
    ::OptimizeUpdate::Instance()->RegisterFixedUpdate({this, &MainController::OptimizeUpdate});
}

void MainController::FsmSystemBeginWork() {
    _eventRegister = std::make_shared<EventRegister>();
    _eventRegister->RegisterList();
    _modeSystem = _eventRegister->mSystem;
    _modeSystem->SetState(GameState::Init);
    platform::Log::Info("game state: {}", GameStateName(_modeSystem->CurrentTag()));
}

void MainController::OptimizeUpdate() {
    if (_modeSystem) _modeSystem->StateUpdate();
}

void MainController::StartPlay() {
    if (_modeSystem && _modeSystem->CurrentTag() == GameState::Init) _modeSystem->SetState(GameState::Play);
}

void MainController::StartJudge() {
    if (_modeSystem && _modeSystem->CurrentTag() == GameState::Play) _modeSystem->SetState(GameState::Judge);
}

void MainController::PlayerHorizontalDirection() {
    if (player && map) player->PlayerMove(map->LeftPos(_level), map->RightPos(_level));
}

void MainController::PlayerAdvanceDirection(int multiple) {
    if (!player) return;
    const float step =
        platform::Time::deltaTime() * TrackSeams::Get().advanceSpeed * static_cast<float>(multiple);
    player->AddDelta(platform::Vec3(0, 0, 1) * step);
}

void MainController::AddScore() {
    ++levelScore;
    ScreenSeams::Get().RefreshScore();
    RoleData::Instance().Data.Gold += 1;
    if (uiGame) uiGame->DisplayScore();
}

void MainController::SpawnFirstMap() {
    TrackSeams& track = TrackSeams::Get();
    _currentMapColor = track.RandomTheme();
    _nextMapColor = track.RandomTheme();
    track.SetLoopColor(currentLevel(), _currentMapColor);
    track.SetLoopColor(currentLevel() + 1, _nextMapColor);
    map = ReStartSystem::Instance().Record(MapSeam::LoadMap(currentLevel()));
    _environment = CreateEnvironment(map->transform(), map->normalMap);
    platform::Log::Info("current level: {}", currentLevel());
    CreateStartStripSeam(map->transform(), currentLevel());
}

MapSeam* MainController::SpawnNextMap(int level) {
    TrackSeams& track = TrackSeams::Get();
    _currentMapColor = _nextMapColor;
    _nextMapColor = track.RandomTheme();
    track.SetLoopColor(level, _currentMapColor);
    MapSeam* next = MapSeam::LoadMap(level);
    if (map)
        next->transform()->SetPosition(map->transform()->position() +
                                       platform::Vec3(0, 0, 1) * map->Length());
    _preEnvironment = CreateEnvironment(next->transform(), next->normalMap);
    return next;
}

void MainController::ChangeMap() {
    TrackSeams::Get().SetLoopColor(currentLevel(), _nextMapColor);
    if (map) platform::Destroy(map->gameObject());
    if (_environment) platform::Destroy(_environment.get());
    if (!preMap) {
        platform::Log::Error("ChangeMap: there is no next map to change to");
        return;
    }
    preMap->transform()->SetPosition({0, 0, 0});
    map = ReStartSystem::Instance().Record(preMap.get());
    _environment = _preEnvironment;
    if (_environment) _environment->transform()->SetPosition(map->transform()->position());
    if (player) player->ResetPosition();
    CreateStartStripSeam(map->transform(), currentLevel() + 1);
    ScreenSeams::Get().RefreshScore();
}

void MainController::Revive() {
    if (CurrentState() != GameState::Fail) {
        platform::Log::Warning("revive ignored: the game is in {}, not Fail", GameStateName(CurrentState()));
        return;
    }
    if (player) player->ResetPosition();
    SetLevel(0);
    if (uiGame) uiGame->ResetLevel();
    if (map) platform::Destroy(map->gameObject());
    platform::GameObject* fresh = ReStartSystem::Instance().ResetMap();
    map = fresh ? fresh->GetComponent<MapSeam>() : nullptr;
    if (map) CreateStartStripSeam(map->transform(), currentLevel());
    _modeSystem->SetState(GameState::Init);
}

void MainController::ReviveInLevel() {
    _reviveInLevelGranted = CurrentState() == GameState::Fail;
    if (!_reviveInLevelGranted) {
        platform::Log::Warning("revive after an ad ignored: the game is in {}, not Fail",
                               GameStateName(CurrentState()));
        return;
    }
    if (player) player->ResetPosition();
    const int k = _level == 0 ? 1 : 2;
    SetLevel(k);
    if (uiGame) {
        uiGame->ResetLevel();
        for (int i = 0; i < k; ++i) uiGame->PassLevel();
    }
    if (map) platform::Destroy(map->gameObject());
    map = ReStartSystem::Instance().ResetMapInLevel();
    if (map) {
        const float d = map->ReSetPosition(k);
        platform::GameObject* prep = CreateStartStripSeam(map->transform(), currentLevel());
        const platform::Vec3 forward(0, 0, d);
        if (player) {
            player->transform()->SetPosition(player->transform()->position() + forward);
            if (platform::Rigidbody* body = player->rigid.get())
                body->SetPosition(player->transform()->position());
        }
        prep->transform()->SetPosition(prep->transform()->position() + forward);
    }
    _modeSystem->SetState(GameState::Init);
}

void MainController::JumpToNextLevel() {
    if (CurrentState() != GameState::Play) {
        platform::Log::Warning("level skip ignored: the game is in {}, not Play",
                               GameStateName(CurrentState()));
        return;
    }
    GlobalDelegate::OnLevelTrigger().Invoke();
    _modeSystem->SetState(GameState::JudgeWaitToGame);
}

void MainController::Dispose(bool immediate) {
    ::OptimizeUpdate::Instance()->DeleteFixedUpdate({this, &MainController::OptimizeUpdate});
    if (map) DestroyIfAlive(map->gameObject(), true);
    DestroyIfAlive(_environment.get(), true);
    if (preMap) DestroyIfAlive(preMap->gameObject(), true);
    DestroyIfAlive(_preEnvironment.get(), true);
    ReStartSystem::Instance().Dispose();
    Tarvel2::Clock::ClockManager::Instance()->Dispose(false);
    GlobalDelegate::OnLevelTrigger().Invoke();
    MonoSington<MainController>::Dispose(immediate);
}
