#include "ui/ShopCell.h"

#include "audio/SoundManager.h"
#include "catalogue/GlobalParams.h"
#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "player/Picker.h"
#include "ui/ShopController.h"

void ShopCell::InfoDisplay(const SkinParams& info) {
    id = info.id;
    price = info.price;
    if (shopImage) shopImage->SetSprite(info.sprite);
    PriceDisplay();
    LockDisplay();
    SelectedDisplay();
}

void ShopCell::PriceDisplay() {
    if (priceText) priceText->SetText(std::to_string(price));
}

void ShopCell::LockDisplay() {
    if (lockObj) lockObj->SetActive(!RoleData::Instance().GetSkinData(id));
}

void ShopCell::SelectedDisplay() {
    if (selectedObj) selectedObj->SetActive(RoleData::Instance().Data.CurrentSkin == id);
}

void ShopCell::BuySkin() {
    SoundManager* sound = SoundManager::instance.get();
    if (RoleData::Instance().Data.Gold < price) {
        if (sound) sound->PlayerClip(sound->failClip);
        platform::Log::Info("钱不够");
        return;
    }
    if (sound) sound->PlayerClip(sound->coinsClip);
    ShopController::ChangeGold(-price);
    RoleData::Instance().SetSkinData(id, true);
    LockDisplay();
    if (controller) controller->DisplayGold();
}

void ShopCell::ChangePickerTexture() {
    // Only an owned skin can be put on the board (the lock covers the others' select control).
    if (!RoleData::Instance().GetSkinData(id)) return;
    RoleData::Instance().Data.CurrentSkin = id;
    if (GlobalParams* catalogue = GlobalParams::instance()) {
        platform::GameObject* board = platform::GameObject::FindWithTag("Player");
        if (Picker* picker = board ? board->GetComponent<Picker>() : nullptr)
            picker->ChangTexture(catalogue->GetSkinParamsAtId(id).texture2D);
    }
    if (controller)
        for (auto& cell : controller->cells)
            if (cell) cell->SelectedDisplay();
}
