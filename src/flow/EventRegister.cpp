/*
 * Hangs the game's rules on the state machine: RegisterList subscribes the handlers to states
 * being entered, updated or left, and several handlers move the flow on themselves with SetState.
 * Judge leads to Fail or JudgeWaitToGame; a pass returns to Play until the map's last segment,
 * then goes through Success and Wait back to Init. The handlers share the map, player and screens
 * through MainController, and several check those pointers for null before use. Timers and screen
 * callbacks run later than the handler that made them, so the pass animation guards against late
 * or repeated calls.
 */
#include "flow/EventRegister.h"

#include <memory>
#include <string>

#include "audio/SoundManager.h"
#include "catalogue/GlobalParams.h"
#include "clock/ClockTrigger.h"
#include "data/RoleData.h"
#include "flow/MainController.h"
#include "flow/RunStatus.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "player/PickerVibrate.h"
#include "services/ads/RewardLib.h"
#include "services/tracking/DataTrackingManager.h"
#include "ui/FailMenu.h"
#include "ui/RateUsController.h"
#include "ui/SuccessNormal.h"
#include "ui/SuccessReward.h"
#include "ui/UiManager.h"
#include "ui/UiScore.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

namespace {

SoundManager* Sound() {
    return SoundManager::instance.get();
}

// Takes a pointer to member rather than a clip, so that the clip is read only once the sound
// manager is known to exist; without one nothing plays.
void PlayClip(platform::AudioClipPtr SoundManager::*clip) {
    if (SoundManager* sound = Sound()) sound->PlayerClip(sound->*clip);
}

void RefreshScoreLabel() {
    if (UiScore* label = UiScore::Instance()) label->DisplayText();
}

// The parameters of "Success" and "Fail": the level, the stage and both combined under `combinedKey`.
VantoGames::Tracking::TrackParams LevelAndStage(const char* combinedKey) {
    MainController* main = MainController::Instance();
    const std::string level = std::to_string(main->currentLevel());
    const std::string stage = std::to_string(main->Level());
    // Level() counts segments from 0, so the first segment of level 12 is sent as "12 - 0".
    return {{"level", level}, {"stage", stage}, {combinedKey, level + " - " + stage}};
}

// The rating prompt: its panel at full size, the picture fading in.
void ShowRatingPrompt() {
    RateUsController* rating = RateUsController::instance.get();
    if (!rating) return;
    if (platform::Transform* parent = rating->transform()->parent()) parent->SetLocalScale(platform::Vec3(1));
    if (rating->rateUsImage) platform::Tween::Fade(rating->rateUsImage.get(), 1.0f, 0.5f);
}

// Replaces what a screen's action holds by one callback bound to `owner`.
template <class Owner, class F>
void Hand(platform::Action& action, Owner* owner, F&& f) {
    action.Clear();
    action += platform::Action::Entry(owner, std::forward<F>(f));
}

}  // namespace

MainController* EventRegister::Main() const {
    return MainController::Instance();
}

void EventRegister::RegisterList() {
    // The hook needs its owner before it can be armed: HideAndRemove reaches the state machine
    // through it.
    _jumpHook->owner = this;
    GameMachine& m = *mSystem;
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
    MainMenu::OpenUi();
}

void EventRegister::HideMainMenuAndDisplayMain() {
    MainController* main = Main();
    if (main->mainMenu) main->mainMenu->HideMainTitle();
    UiManager::Instance()->CloseUi(UiTag::Main);
    if (main->uiGame) main->uiGame->DisplayAll();
    RefreshScoreLabel();
}

void EventRegister::NormalMove() {
    MainController* main = Main();
    main->PlayerAdvanceDirection(1);
    main->PlayerHorizontalDirection();
    if (main->player) main->player->RigidMove();
}

// Pushes the items on entering Judge but leaves the verdict to a timer 2 seconds later, so
// JudgeScore compares the score as it stands then, not as it was on entry.
void EventRegister::CounterScore() {
    if (Main()->player) Main()->player->PushItem();
    Tarvel2::Clock::ClockTrigger::Create(
        2.0f, [this] { JudgeScore(); }, Tarvel2::Clock::ClockMode::Update);
}

void EventRegister::JudgeScore() {
    MainController* main = Main();
    const int target = main->CurrentTarget();
    // Reaching the target exactly is a pass: with a target of 10, a score of 9 fails and 10 goes
    // on.
    mSystem->SetState(main->levelScore < target ? GameState::Fail : GameState::JudgeWaitToGame);
}

void EventRegister::WaitAnimation() {
    MainController* main = Main();
    // Sent before LevelUpAtPass changes the segment, so the event names the segment just passed.
    VantoGames::Tracking::DataTrackingManager::trackEvent("Success", LevelAndStage("Level & Stage"));
    PlayClip(&SoundManager::passStage);
    if (main->Level() == 2)
        if (SoundManager* sound = Sound()) sound->BGMPause(false);
    if (main->map && !main->map->normalMap)
        if (SoundManager* sound = Sound()) sound->BGMPause(false);
    if (!main->map) {
        // Nothing to animate: the pass completes at once.
        LevelUpAtPass();
        return;
    }
    // The completion runs once for this pass: from the animation's end, or from the fallback when
    // the animation could not run (no such segment, no goal floor, a floor destroyed mid-way) and
    // so never calls back. Without it the flow would stay in JudgeWaitToGame for good.
    const int pass = ++_passCount;
    // Shared by the animation's end and the fallback timer, each holding a copy with this pass's
    // number. If pass 4 ends normally, its timer later finds _passCompleted at 4 and does nothing;
    // if pass 5 has begun by then, the number no longer matches _passCount. The state test covers
    // a flow that has already left JudgeWaitToGame.
    auto done = [this, pass](const char* how) {
        if (pass != _passCount || _passCompleted == pass) return;
        if (mSystem->CurrentTag() != GameState::JudgeWaitToGame) return;
        // Marked before LevelUpAtPass changes the state, so a second call for this pass stops at
        // the first test.
        _passCompleted = pass;
        if (how) platform::Log::Warning("pass animation: {}; the pass completes without it", how);
        LevelUpAtPass();
    };
    main->map->GroundUp([done] { done(nullptr); },
                        [] {
                            if (UiGame* game = MainController::Instance()->uiGame.get())
                                game->SloganAnimation();
                        },
                        main->Level());
    Tarvel2::Clock::ClockTrigger::Create(
        kPassAnimationLimit, [done] { done("it did not finish"); }, Tarvel2::Clock::ClockMode::Update);
}

// Clears the passed segment, then either moves to the next one or ends the map. With three
// segments, passing 0 or 1 returns to Play on segment 1 or 2, while passing 2 resets the index to
// 0 and enters Success. ClearItem has to come before SetLevel, since it is given the old index.
void EventRegister::LevelUpAtPass() {
    MainController* main = Main();
    if (main->map) main->map->ClearItem(main->Level());
    if (main->Level() + 1 < main->SegmentCount()) {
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
    // The count of maps passed in a row, raised in LoadSecondMap, starts again from 0 at any
    // failure.
    main->SetContinuePassCount(0);
    PlayClip(&SoundManager::hitFaceClip);
    if (SoundManager* sound = Sound()) sound->BGMPause(true);
    UiManager::Instance()->CloseUi(UiTag::Game);
    UiManager::Instance()->CloseUi(UiTag::Main);

    FailMenu* fail = FailMenu::OpenUi();
    if (!fail) {
        platform::Log::Error("the fail screen could not be opened");
        return;
    }
    // The screen is made once and shown again for every failure: each opening replaces what the
    // previous one handed over.
    Hand(fail->reviveWithOutAd, main, [](MainController* controller) { controller->Revive(); });
    Hand(fail->reviveWithAd, main, [](MainController* controller) { controller->ReviveInLevel(); });
    Hand(fail->onClose, main, [](MainController* controller) {
        // OpenFailUi closed both screens, so closing the fail screen opens them again and stores
        // the results in the controller, where the other handlers look for them.
        controller->uiGame = UiGame::OpenUi();
        controller->mainMenu = MainMenu::OpenUi();
        if (SoundManager* sound = Sound()) sound->BGMPlay();
    });
    // On the map's last segment a granted revive also arms the skip button, right after it.
    if (main->Level() + 1 >= main->SegmentCount())
        fail->reviveWithAd += platform::Action::Entry(this, [this] { ArmJumpButton(); });
}

void EventRegister::ArmJumpButton() {
    // Armed only when the revive went through (it is ignored outside Fail).
    if (!Main()->ReviveInLevelGranted()) return;
    platform::GameObject* screen = UiManager::Instance()->GetUi(UiTag::Game);
    UiGame* game = screen ? screen->GetComponent<UiGame>() : nullptr;
    // Stays null when the game screen or its button is absent; Show then does nothing, and
    // HideAndRemove still unsubscribes.
    _jumpHook->jumpLevelButton = game ? game->jumpLevelButton.get() : nullptr;
    // The two callbacks are added as a pair and HideAndRemove takes both off, so one arming offers
    // the button for a single stay in Play.
    mSystem->GetState(GameState::Play).onEnter += {_jumpHook.get(), &JumpButtonHook::Show};
    mSystem->GetState(GameState::Play).onLeaving += {_jumpHook.get(), &JumpButtonHook::HideAndRemove};
}

void EventRegister::JumpButtonHook::Show() {
    if (platform::GameObject* button = jumpLevelButton.get()) button->SetActive(true);
}

void EventRegister::JumpButtonHook::HideAndRemove() {
    if (platform::GameObject* button = jumpLevelButton.get()) button->SetActive(false);
    Tarvel2::ModeSystem::StateBase& play = owner->mSystem->GetState(GameState::Play);
    play.onEnter -= {this, &JumpButtonHook::Show};
    // This removes the callback from the list that is calling it, so the list has to bear removal
    // during its own invocation.
    play.onLeaving -= {this, &JumpButtonHook::HideAndRemove};
}

void EventRegister::LoadSecondMap() {
    MainController* main = Main();
    PlayClip(&SoundManager::handclapClip);
    PlayClip(&SoundManager::winClip);
    main->SetContinuePassCount(main->ContinuePassCount() + 1);
    // The record's level advances only later, in PreparePlayNext, hence the + 1 to get the
    // following map.
    main->preMap = main->SpawnNextMap(main->currentLevel() + 1);
}

void EventRegister::QuickMove() {
    MainController* main = Main();
    // Tested before any movement, so the frame that reaches the next map changes state without
    // also moving the player.
    if (main->CheckNextLevel()) {
        mSystem->SetState(GameState::Wait);
        return;
    }
    main->PlayerHorizontalDirection();
    main->PlayerAdvanceDirection(3);
    if (main->player) main->player->RigidMove();
}

// The order matters: ChoiceSuccessUi runs before AdvanceLevel, so its tests on the level see the
// map just finished. The advance changes the record in memory; ResetAndSave writes it when Wait is
// left.
void EventRegister::PreparePlayNext() {
    Main()->ChangeMap();
    UiManager::Instance()->CloseUi(UiTag::Game);
    UiManager::Instance()->CloseUi(UiTag::Main);
    ChoiceSuccessUi();
    RoleDataContainer& data = RoleData::Instance().Data;
    data.AdvanceLevel();
    RunStatus::Get().mapsCompleted += 1;
}

void EventRegister::ChoiceSuccessUi() {
    const int level = Main()->currentLevel();
    GlobalParams* params = GlobalParams::instance();
    // The offer is null both when CheckLock returns nothing and when there are no GlobalParams;
    // either way the plain screen is shown and the rating prompt below is not reached.
    const std::shared_ptr<IRewardDisplay> offer = params ? params->CheckLock() : nullptr;
    if (!offer) {
        if (SuccessNormal* screen = SuccessNormal::OpenUi()) {
            screen->ProgressDisplayOrHide(true);
            Hand(screen->onClose, this, [this] { ContinuePlay(); });
        }
        return;
    }
    // With something to offer, levels 3, 6 and 9 get the reward screen, while levels such as 4 and
    // 5 get the plain one with its progress hidden.
    if (level % 3 != 0) {
        if (SuccessNormal* screen = SuccessNormal::OpenUi()) {
            screen->ProgressDisplayOrHide(false);
            Hand(screen->onClose, this, [this] { ContinuePlay(); });
        }
    } else if (SuccessReward* screen = SuccessReward::OpenUi()) {
        // The way onward is bound before the offer is displayed, so the screen can already
        // continue the game once it shows something.
        Hand(screen->continuePlay, this, [this] { ContinuePlay(); });
        screen->UiDisplay(offer);
    }
    if (level == 3) ShowRatingPrompt();
}

void EventRegister::ContinuePlay() {
    // Opened before the state change because leaving Wait runs ResetAndSave, which refreshes the
    // game screen's level display.
    UiManager::Instance()->OpenUi(UiTag::Game);
    MainMenu::OpenUi();
    mSystem->SetState(GameState::Init);
    if (SoundManager* sound = Sound()) sound->BGMPlay();
}

void EventRegister::ResetAndSave() {
    MainController* main = Main();
    if (main->uiGame) {
        main->uiGame->ResetLevel();
        main->uiGame->DisplayLevel();
    }
    // Runs after PreparePlayNext has advanced the level, so the file holds the map to be played
    // next.
    RoleData::Instance().Save();
    NewLogic::RewardLib::ShowReward();
}
