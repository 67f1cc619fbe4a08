/*
 * Runs the game as a state machine ticked on the physics step, with the board, the map in play and
 * the map built ahead as its shared state. BeginWork connects the links, enters Init, builds the
 * first map and only then registers the tick. Requests to start, judge, skip or revive are
 * accepted in one particular state each, so a late or repeated request changes nothing. Maps put
 * into play pass through ReStartSystem, which keeps an inactive original of a normal map and hands
 * back a copy, so a failed map can be replaced by a fresh one. Dispose takes all this down,
 * starting with the tick.
 */
#include "flow/MainController.h"

#include <utility>

#include "base/GlobalDelegate.h"
#include "base/OptimizeUpdate.h"
#include "base/RegisterApi.h"
#include "catalogue/GlobalParams.h"
#include "clock/ClockManager.h"
#include "data/RoleData.h"
#include "flow/ReStartSystem.h"
#include "platform/engine/Callback.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerHost.h"
#include "services/ads/RewardLib.h"
#include "spawn/SpawnHost.h"
#include "ui/Lang.h"
#include "ui/NoAdNotice.h"
#include "ui/UiHost.h"
#include "ui/UiScore.h"
#include "world/EnvironmentEnsemble.h"
#include "world/LevelController.h"
#include "world/OptimizeMaterial.h"
#include "world/TunnelController.h"
#include "world/WorldHost.h"

namespace {

// Null is accepted, so callers can pass a reference's content unchecked. The immediate form
// removes the object before the call returns; the other leaves it until the end of the frame.
void DestroyIfAlive(platform::Object* object, bool immediate) {
    if (!object) return;
    if (immediate) {
        platform::DestroyImmediate(object);
    } else {
        platform::Destroy(object);
    }
}

void RefreshScoreLabel() {
    if (UiScore* label = UiScore::Instance()) label->DisplayText();
}

// Without GlobalParams the result is a default-made ThemeColors, so map building carries on
// without a theme.
ThemeColors RandomTheme() {
    GlobalParams* params = GlobalParams::instance();
    if (!params) {
        platform::Log::Error("MainController: there is no GlobalParams in the scene; maps stay white");
        return {};
    }
    return RegisterApi::RandomInList(params->themeColors, false);
}

void SetLoopColor(int level, const ThemeColors& colors) {
    if (OptimizeMaterial* materials = OptimizeMaterial::Instance()) materials->SetLoopColor(level, colors);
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
    RefreshScoreLabel();
}

// Measures from the board's starting place, not from the origin: with bornPlace.z at 2 and a map
// length of 100, the answer turns true at z = 102. Without a board or a map it is false.
bool MainController::CheckNextLevel() const {
    if (!player || !map) return false;
    return player->transform()->position().z - player->bornPlace.z >= map->Length();
}

// Handlers may ask for the state while they are still being registered, before _modeSystem is
// assigned; they then get Init.
GameState MainController::CurrentState() const {
    return _modeSystem ? _modeSystem->CurrentTag() : GameState::Init;
}

// An index outside the map gives 0 instead of reading past the list: with three segments, _level 3
// has no target. A segment without a spawner gives 0 too.
int MainController::CurrentTarget() const {
    if (!map || _level < 0 || _level >= static_cast<int>(map->levels.size())) return 0;
    LevelController* segment = map->levels[static_cast<std::size_t>(_level)].get();
    SpawnBase* spawner = segment ? segment->spawnBase.get() : nullptr;
    return spawner ? spawner->itemCount : 0;
}

int MainController::SegmentCount() const {
    return map ? static_cast<int>(map->levels.size()) : 1;
}

void MainController::Awake() {
    NewLogic::RewardLib::Init();
}

// Finds the board by its object name and opens both screens. A missing board is logged and leaves
// player empty, which is why the movement and revive methods test it before use.
void MainController::Constructor() {
    platform::GameObject* board = platform::GameObject::Find("Player");
    player = board ? board->GetComponent<Picker>() : nullptr;
    if (!player)
        platform::Log::Error("MainController: no board (a Picker on the object \"Player\") in the scene");
    uiGame = UiGame::OpenUi();
    if (uiGame) uiGame->HideAll();
    mainMenu = MainMenu::OpenUi();
}

// The controller's answers to the folders below the flow. Each interface is served from the
// engine for as long as this object lives (the controller holds it until it is disposed); a newer
// controller's links take over from an older one's.
class MainController::Links final : public SpawnHost, public WorldHost, public PlayerHost, public UiHost {
public:
    explicit Links(MainController& main) : main_(main) {}

    // SpawnHost
    void AddScore() override { main_.AddScore(); }
    GameState CurrentState() const override { return main_.CurrentState(); }
    bool IsTest() const override { return main_.isTest; }
    int ContinuePassCount() const override { return main_.ContinuePassCount(); }

    // WorldHost
    void StartJudge() override { main_.StartJudge(); }
    TestSettings Test() const override {
        return {main_.isTest, main_.levelType, main_.EaseLevel, main_.NormalLevel};
    }

    // PlayerHost
    Picker* Board() const override { return main_.player.get(); }

    // UiHost
    void StartPlay() override { main_.StartPlay(); }
    void JumpToNextLevel() override { main_.JumpToNextLevel(); }
    int LevelScore() const override { return main_.levelScore; }
    int LevelIndex() const override { return main_.Level(); }
    int SegmentTarget() const override { return main_.CurrentTarget(); }
    // Gives no anchor when there is no map, when the index is past the last segment, or when the
    // segment has no score position, so the caller must handle an empty result.
    std::optional<platform::Vec3> ScoreAnchor() const override {
        const MapSpawner* map = main_.map.get();
        if (!map || main_.Level() >= static_cast<int>(map->levels.size())) return std::nullopt;
        LevelController* segment = map->levels[static_cast<std::size_t>(main_.Level())].get();
        if (!segment || !segment->scorePos) return std::nullopt;
        return segment->scorePos->transform()->position();
    }

private:
    // Declared before the scopes because members are initialised in this order: the reference is
    // already bound when the scopes start offering this object to callers. On destruction the
    // scopes end first.
    MainController& main_;
    Provider<SpawnHost>::Scope spawnScope_{this};
    Provider<WorldHost>::Scope worldScope_{this};
    Provider<PlayerHost>::Scope playerScope_{this};
    Provider<UiHost>::Scope uiScope_{this};
};

void MainController::ConnectLinks() {
    _links.reset();  // a second start serves afresh rather than twice
    _links = std::make_shared<Links>(*this);
    // The first save of the run that cannot be written (a full disk, a folder made read-only) is
    // told to the player once; play goes on with the record in memory. The entry goes with the
    // controller.
    const platform::Callback<> notice(this, [] {
        NoAdNotice::OpenMessage(VantoGames::i18n::Lang::Instance().translate(kSaveFailedText), 3.0f);
    });
    platform::CallbackList<>& saveFailed = RoleData::Instance().onFirstSaveError;
    // Removing an equal entry before adding it leaves a single one, so a second start does not
    // show the notice twice.
    saveFailed -= notice;
    saveFailed += notice;
}

// The links come first so that handlers and newly built map parts can already reach the
// controller. Init is entered while there is still no map, so its enter handlers must cope with
// that. The tick comes last and therefore never runs before the first map is built.
void MainController::BeginWork(std::shared_ptr<StateHandlers> handlers) {
    ConnectLinks();
    FsmSystemBeginWork(std::move(handlers));
    SpawnFirstMap();
    ::OptimizeUpdate::Instance()->RegisterFixedUpdate({this, &MainController::OptimizeUpdate});
}

void MainController::FsmSystemBeginWork(std::shared_ptr<StateHandlers> handlers) {
    _handlers = std::move(handlers);
    _handlers->RegisterList();
    // Assigned before SetState so that enter handlers of Init which ask for the machine or its
    // state find it.
    _modeSystem = _handlers->Machine();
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
    // Scaled by the time step, so speed does not depend on the step rate: at 0.02 s, a speed of 10
    // and multiple 3, the board advances 0.6 units.
    const float step =
        platform::Time::deltaTime() * GlobalParams::AdvanceSpeed() * static_cast<float>(multiple);
    player->AddDelta(platform::Vec3(0, 0, 1) * step);
}

void MainController::AddScore() {
    // Counted before the label is refreshed, because the label's score is served from this field
    // through the links.
    ++levelScore;
    RefreshScoreLabel();
    RoleData::Instance().wallet().EarnOnMap(1);
    if (uiGame) uiGame->DisplayScore();
}

// Draws two themes at once, one for this map and one for the following level, so the next map's
// colours are settled before it is built. The map in play is what Record returns, which for a
// normal map is the copy, not the loaded object.
void MainController::SpawnFirstMap() {
    _currentMapColor = RandomTheme();
    _nextMapColor = RandomTheme();
    SetLoopColor(currentLevel(), _currentMapColor);
    SetLoopColor(currentLevel() + 1, _nextMapColor);
    map = ReStartSystem::Instance().Record(MapSpawner::LoadMap(currentLevel()));
    _environment = CreateEnvironment(map->transform(), map->normalMap);
    platform::Log::Info("current level: {}", currentLevel());
    FirstPrepare::Create(map->transform(), currentLevel());
}

MapSpawner* MainController::SpawnNextMap(int level) {
    // The themes move up by one: with A current and B next, the new map gets B and a fresh C
    // becomes the next theme.
    _currentMapColor = _nextMapColor;
    _nextMapColor = RandomTheme();
    SetLoopColor(level, _currentMapColor);
    MapSpawner* next = MapSpawner::LoadMap(level);
    // Placed end to end with the map in play: if that stands at z = 0 and is 120 long, the new one
    // starts at z = 120. Neither map nor preMap is changed here; the caller has to store the
    // result.
    if (map)
        next->transform()->SetPosition(map->transform()->position() +
                                       platform::Vec3(0, 0, 1) * map->Length());
    _preEnvironment = CreateEnvironment(next->transform(), next->normalMap);
    return next;
}

void MainController::ChangeMap() {
    SetLoopColor(currentLevel(), _nextMapColor);
    if (map) platform::Destroy(map->gameObject());
    if (_environment) platform::Destroy(_environment.get());
    if (!preMap) {
        platform::Log::Error("ChangeMap: there is no next map to change to");
        return;
    }
    // Moved before recording, so the kept original and the copy made from it both stand at the
    // origin, and later restarts begin there as well. The board then returns to its starting place
    // to match.
    preMap->transform()->SetPosition({0, 0, 0});
    map = ReStartSystem::Instance().Record(preMap.get());
    _environment = _preEnvironment;
    // The scenery was created for the map's earlier place ahead, so it is moved along separately.
    if (_environment) _environment->transform()->SetPosition(map->transform()->position());
    if (player) player->ResetPosition();
    FirstPrepare::Create(map->transform(), currentLevel() + 1);
    RefreshScoreLabel();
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
    map = fresh ? fresh->GetComponent<MapSpawner>() : nullptr;
    if (map) FirstPrepare::Create(map->transform(), currentLevel());
    // Switched last, so the Init handlers find the board, the segment index and the fresh map
    // already reset.
    _modeSystem->SetState(GameState::Init);
}

void MainController::ReviveInLevel() {
    // Written on each call, so an ignored request also clears the grant left by an earlier one.
    _reviveInLevelGranted = CurrentState() == GameState::Fail;
    if (!_reviveInLevelGranted) {
        platform::Log::Warning("revive after an ad ignored: the game is in {}, not Fail",
                               GameStateName(CurrentState()));
        return;
    }
    if (player) player->ResetPosition();
    // The segment to resume at: failing at index 0 gives 1, at 1 gives 2, and at 2 stays at 2. The
    // progress display is cleared and then advanced k times to agree with it.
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
        FirstPrepare* prep = FirstPrepare::Create(map->transform(), currentLevel());
        // The board was put back at its starting place above, so adding d lands it at segment k.
        // The start strip gets the same offset, keeping the two together.
        const platform::Vec3 forward(0, 0, d);
        if (player) {
            player->transform()->SetPosition(player->transform()->position() + forward);
            // The physics body is given the same position as the transform, so that the two agree
            // after the jump.
            if (platform::Rigidbody* body = player->rigid.get())
                body->SetPosition(player->transform()->position());
        }
        if (prep) prep->transform()->SetPosition(prep->transform()->position() + forward);
    }
    _modeSystem->SetState(GameState::Init);
}

void MainController::JumpToNextLevel() {
    if (CurrentState() != GameState::Play) {
        platform::Log::Warning("level skip ignored: the game is in {}, not Play",
                               GameStateName(CurrentState()));
        return;
    }
    // Invoked before the switch, so listeners run while the state is still Play.
    GlobalDelegate::OnLevelTrigger().Invoke();
    _modeSystem->SetState(GameState::JudgeWaitToGame);
}

// The tick is removed first so the machine cannot step over destroyed maps. The links stay up
// until the objects are destroyed and the level trigger has run, since those may still call the
// controller; the base class's disposal comes last.
void MainController::Dispose(bool immediate) {
    ::OptimizeUpdate::Instance()->DeleteFixedUpdate({this, &MainController::OptimizeUpdate});
    if (map) DestroyIfAlive(map->gameObject(), true);
    DestroyIfAlive(_environment.get(), true);
    if (preMap) DestroyIfAlive(preMap->gameObject(), true);
    DestroyIfAlive(_preEnvironment.get(), true);
    ReStartSystem::Instance().Dispose();
    Tarvel2::Clock::ClockManager::Instance()->Dispose(false);
    GlobalDelegate::OnLevelTrigger().Invoke();
    _links.reset();
    MonoSington<MainController>::Dispose(immediate);
}
