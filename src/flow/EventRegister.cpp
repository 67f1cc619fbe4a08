#include "flow/EventRegister.h"

#include <string>

#include "audio/SoundManager.h"
#include "clock/ClockTrigger.h"
#include "data/RoleData.h"
#include "flow/MainController.h"
#include "flow/RunStatus.h"
#include "platform/engine/Log.h"
#include "player/PickerVibrate.h"
#include "services/ads/RewardLib.h"
#include "services/tracking/DataTrackingManager.h"
#include "ui/UiManager.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

namespace {

SoundManager* Sound() {
    return SoundManager::instance.get();
}

void PlayClip(platform::AudioClipPtr SoundManager::*clip) {
    if (SoundManager* sound = Sound()) sound->PlayerClip(sound->*clip);
}

ScreenSeams& Screens() {
    return ScreenSeams::Get();
}

// The parameters of "Success" and "Fail": the level, the stage and both combined under `combinedKey`.
VantoGames::Tracking::TrackParams LevelAndStage(const char* combinedKey) {
    MainController* main = MainController::Instance();
    const std::string level = std::to_string(main->currentLevel());
    const std::string stage = std::to_string(main->Level());
    return {{"level", level}, {"stage", stage}, {combinedKey, level + " - " + stage}};
}

// Reopens the in-game screen and the main menu with the music back on (the fail screen's close and
// the success screens' continue).
void ReopenPlayScreens() {
    MainController* main = MainController::Instance();
    main->uiGame = Screens().OpenGame();
    main->mainMenu = Screens().OpenMainMenu();
}

}  // namespace

MainController* EventRegister::Main() const {
    return MainController::Instance();
}

void EventRegister::RegisterList() {
    _jumpHook->owner = this;
    Machine& m = *mSystem;
    m.GetState(GameState::Init).onEnter += {this, &EventRegister::InitGame};
    m.GetState(GameState::Init).onLeaving += {this, &EventRegister::HideMainMenuAndDisplayMain};
    m.GetState(GameState::Play).onUpdate += {this, &EventRegister::NormalMove};
    m.GetState(GameState::Judge).onEnter += {this, &EventRegister::CounterScore};
    m.GetState(GameState::JudgeWaitToGame).onEnter += {this, &EventRegister::WaitAnimation};
    m.GetState(GameState::Fail).onEnter += {this, &EventRegister::OpenFailUi};
    m.GetState(GameState::Success).onEnter += {this, &EventRegister::LoadSecondMap};
    m.GetState(GameState::Success).onUpdate += {this, &EventRegister::QuickMove};
    m.GetState(GameState::Wait).onEnter += {this, &EventRegister::PreparePlayNext};
    m.GetState(GameState::Wait).onLeaving += {this, &EventRegister::ResetAndSave};
}

void EventRegister::InitGame() {
    Main()->mainMenu = Screens().OpenMainMenu();
}

void EventRegister::HideMainMenuAndDisplayMain() {
    MainController* main = Main();
    if (main->mainMenu) main->mainMenu->HideMainTitle();
    UiManager::Instance()->CloseUi(UiTag::Main);
    Screens().mainMenu.open = false;
    if (main->uiGame) main->uiGame->DisplayAll();
    Screens().RefreshScore();
}

void EventRegister::NormalMove() {
    MainController* main = Main();
    main->PlayerAdvanceDirection(1);
    main->PlayerHorizontalDirection();
    if (main->player) main->player->RigidMove();
}

void EventRegister::CounterScore() {
    if (Main()->player) Main()->player->PushItem();
    Tarvel2::Clock::ClockTrigger::Create(
        2.0f, [this] { JudgeScore(); }, Tarvel2::Clock::ClockMode::Update);
}

void EventRegister::JudgeScore() {
    MainController* main = Main();
    const int target = main->CurrentTarget();
    mSystem->SetState(main->levelScore < target ? GameState::Fail : GameState::JudgeWaitToGame);
}

void EventRegister::WaitAnimation() {
    MainController* main = Main();
    VantoGames::Tracking::DataTrackingManager::trackEvent("Success", LevelAndStage("Level & Stage"));
    PlayClip(&SoundManager::passStage);
    if (main->Level() == 2)
        if (SoundManager* sound = Sound()) sound->BGMPause(false);
    if (main->map && !main->map->normalMap)
        if (SoundManager* sound = Sound()) sound->BGMPause(false);
    if (!main->map) {
        LevelUpAtPass();
        return;
    }
    main->map->GroundUp([this] { LevelUpAtPass(); },
                        [] {
                            if (GameScreenSeam* game = MainController::Instance()->uiGame)
                                game->SloganAnimation();
                        },
                        main->Level());
}

void EventRegister::LevelUpAtPass() {
    MainController* main = Main();
    if (main->map) main->map->ClearItem(main->Level());
    const int segments = main->map ? static_cast<int>(main->map->levels.size()) : 1;
    if (main->Level() + 1 < segments) {
        if (main->uiGame) main->uiGame->PassLevel();
        main->SetLevel(main->Level() + 1);
        mSystem->SetState(GameState::Play);
    } else {
        main->SetLevel(0);
        if (main->uiGame) main->uiGame->SetAllStar(true);
        mSystem->SetState(GameState::Success);
    }
    PickerVibrate::Vibrate();
}

void EventRegister::OpenFailUi() {
    MainController* main = Main();
    VantoGames::Tracking::DataTrackingManager::trackEvent("Fail", LevelAndStage("Level&Stage"));
    RunStatus::Get().failures += 1;
    main->SetContinuePassCount(0);
    PlayClip(&SoundManager::hitFaceClip);
    if (SoundManager* sound = Sound()) sound->BGMPause(true);
    UiManager::Instance()->CloseUi(UiTag::Game);
    Screens().game.open = false;
    UiManager::Instance()->CloseUi(UiTag::Main);
    Screens().mainMenu.open = false;

    FailScreenSeam* fail = Screens().OpenFail();
    fail->reviveWithOutAd.Clear();
    fail->reviveWithAd.Clear();
    fail->onClose.Clear();
    fail->reviveWithOutAd += {main, &MainController::Revive};
    fail->reviveWithAd += {main, &MainController::ReviveInLevel};
    fail->onClose += {this, [] {
                          ReopenPlayScreens();
                          if (SoundManager* sound = Sound()) sound->BGMPlay();
                      }};
    const int segments = main->map ? static_cast<int>(main->map->levels.size()) : 1;
    if (main->Level() + 1 >= segments) fail->reviveWithAd += {this, &EventRegister::ArmJumpButton};
}

void EventRegister::ArmJumpButton() {
    // Armed only when the revive went through (it is ignored outside Fail).
    if (!Main()->ReviveInLevelGranted()) return;
    UiManager::Instance()->GetUi(UiTag::Game);
    mSystem->GetState(GameState::Play).onEnter += {_jumpHook.get(), &JumpButtonHook::Show};
    mSystem->GetState(GameState::Play).onLeaving += {_jumpHook.get(), &JumpButtonHook::HideAndRemove};
}

void EventRegister::JumpButtonHook::Show() {
    Screens().game.jumpButton = true;
}

void EventRegister::JumpButtonHook::HideAndRemove() {
    Screens().game.jumpButton = false;
    Tarvel2::ModeSystem::StateBase& play = owner->mSystem->GetState(GameState::Play);
    play.onEnter -= {this, &JumpButtonHook::Show};
    play.onLeaving -= {this, &JumpButtonHook::HideAndRemove};
}

void EventRegister::LoadSecondMap() {
    MainController* main = Main();
    PlayClip(&SoundManager::handclapClip);
    PlayClip(&SoundManager::winClip);
    main->SetContinuePassCount(main->ContinuePassCount() + 1);
    main->preMap = main->SpawnNextMap(main->currentLevel() + 1);
}

void EventRegister::QuickMove() {
    MainController* main = Main();
    if (main->CheckNextLevel()) {
        mSystem->SetState(GameState::Wait);
        return;
    }
    main->PlayerHorizontalDirection();
    main->PlayerAdvanceDirection(3);
    if (main->player) main->player->RigidMove();
}

void EventRegister::PreparePlayNext() {
    MainController* main = Main();
    main->ChangeMap();
    UiManager::Instance()->CloseUi(UiTag::Game);
    Screens().game.open = false;
    UiManager::Instance()->CloseUi(UiTag::Main);
    Screens().mainMenu.open = false;
    ChoiceSuccessUi();
    RoleDataContainer& data = RoleData::Instance().Data;
    data.SetCurrentLevel(data.CurrentLevel() + 1);
    RunStatus::Get().mapsCompleted += 1;
}

void EventRegister::ChoiceSuccessUi() {
    const int level = Main()->currentLevel();
    const std::optional<int> offer = TrackSeams::Get().CheckLock();
    if (!offer) {
        SuccessScreenSeam* screen = Screens().OpenSuccessNormal();
        screen->progressHidden = true;
        screen->onClose.Clear();
        screen->onClose += {this, &EventRegister::ContinuePlay};
        return;
    }
    if (level % 3 != 0) {
        SuccessScreenSeam* screen = Screens().OpenSuccessNormal();
        screen->progressHidden = false;
        screen->onClose.Clear();
        screen->onClose += {this, &EventRegister::ContinuePlay};
    } else {
        RewardScreenSeam* screen = Screens().OpenSuccessReward();
        screen->continuePlay.Clear();
        screen->continuePlay += {this, &EventRegister::ContinuePlay};
        screen->offer = offer;
    }
    if (level == 3) Screens().ShowRatingPrompt();
}

void EventRegister::ContinuePlay() {
    UiManager::Instance()->OpenUi(UiTag::Game);
    ReopenPlayScreens();
    Screens().successNormal.open = false;
    Screens().successReward.open = false;
    mSystem->SetState(GameState::Init);
    if (SoundManager* sound = Sound()) sound->BGMPlay();
}

void EventRegister::ResetAndSave() {
    MainController* main = Main();
    if (main->uiGame) {
        main->uiGame->ResetLevel();
        main->uiGame->DisplayLevel();
    }
    RoleData::Instance().Save();
    NewLogic::RewardLib::ShowReward();
}
