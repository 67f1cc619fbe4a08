/*
 * Opens the start screen through UiManager and passes its input on: the toggles write to the
 * player record and the sound manager, and a drag starts play through UiHost. Opening the shop
 * closes this screen and the HUD and pauses OptimizeUpdate; the callback handed to the shop undoes
 * all of that.
 */
#include "ui/MainMenu.h"

#include "audio/SoundManager.h"
#include "base/OptimizeUpdate.h"
#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "player/PickerVibrate.h"
#include "ui/BtnController.h"
#include "ui/Lang.h"
#include "ui/ShopController.h"
#include "ui/UiGame.h"
#include "ui/UiHost.h"
#include "ui/UiManager.h"
#include "ui/UiResources.h"
#include "ui/UiTag.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

MainMenu* MainMenu::OpenUi() {
    platform::GameObject* go = UiManager::Instance()->OpenUi(UiTag::Main);
    if (!go) return nullptr;
    go->transform()->SetAsLastSibling();
    auto* menu = go->GetComponent<MainMenu>();
    if (menu) menu->VibrateDisplay();
    return menu;
}

void MainMenu::Start() {
    if (VantoGames::i18n::Lang::Instance().Language() != "cn") return;
    if (auto logo = UiResources::LoadSprite("Lang/logo/brollo_logo03(1)"); logo && title)
        title->SetSprite(logo);
}

void MainMenu::HideMainTitle() {
    if (title) title->gameObject()->SetActive(false);
}

void MainMenu::OpenShop() {
    UiManager::Instance()->CloseUi(UiTag::Main);
    UiManager::Instance()->CloseUi(UiTag::Game);
    OptimizeUpdate::Instance()->Pause();
    ShopController::OpenUi([] {
        OptimizeUpdate::Instance()->Continue();
        // Back from the shop: shown again as it was, without moving it or refreshing the toggle.
        UiManager::Instance()->OpenUi(UiTag::Main);
        if (UiGame* hud = UiGame::OpenUi()) hud->DisplayAll();
    });
}

void MainMenu::VibrateDisplay() {
    // Set without notifying, so drawing the stored value is not taken for a change made by the
    // player.
    if (vibrate) vibrate->SetIsOnWithoutNotify(!RoleData::Instance().Data.Vibrate);
}

void MainMenu::SetVibrate(bool canVibrate) {
    // The argument is the toggle's state, so it is stored negated: toggle on (true) stores Vibrate
    // = false, matching VibrateDisplay.
    RoleData::Instance().Data.Vibrate = !canVibrate;
    PickerVibrate::Vibrate();
}

void MainMenu::SetSound(bool canPlaySound) {
    if (SoundManager* sound = SoundManager::instance.get()) sound->Mult(canPlaySound);
}

void MainMenu::OnBeginDrag(const platform::PointerEventData&) {
    BtnController* buttons = BtnController::Instance();
    // A drag made while BtnController is opening must not start play; without a BtnController the
    // drag counts.
    if (buttons && buttons->Opening) return;
    if (UiHost* host = UiHost::Get()) host->StartPlay();
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayerClip(sound->birdClip);
}

void MainMenu::OnDrag(const platform::PointerEventData&) {}
