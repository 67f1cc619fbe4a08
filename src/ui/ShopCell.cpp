/*
 * Draws one skin and carries out its purchase and selection. Ownership and the current skin live
 * in RoleData, and the cell keeps only id and price, so each display method reads the record
 * afresh. Buying and selecting both end in onChanged.
 */
#include "ui/ShopCell.h"

#include "audio/SoundManager.h"
#include "catalogue/GlobalParams.h"
#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "player/Picker.h"

void ShopCell::InfoDisplay(const SkinParams& info) {
    // The id is set before the display calls, because the lock and the frame are looked up by it.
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
    RoleData& record = RoleData::Instance();
    // Payment comes first: a refused one leaves before the skin record is touched.
    if (!record.wallet().Spend(price)) {
        if (sound) sound->PlayerClip(sound->failClip);
        platform::Log::Info("钱不够");
        return;
    }
    record.SetSkinData(id, true);
    // Ownership is read back from the record, and only a confirmed one keeps the payment.
    if (!record.GetSkinData(id)) {
        // The record cannot hold this skin (an id outside its range, logged there): nothing was
        // bought, so nothing is paid.
        record.wallet().Refund(price);
        platform::Log::Error("shop: skin {} cannot be owned; its price {} is given back", id, price);
        if (sound) sound->PlayerClip(sound->failClip);
        return;
    }
    // Buying leaves CurrentSkin alone; wearing the new skin takes a separate ChangePickerTexture.
    if (sound) sound->PlayerClip(sound->coinsClip);
    LockDisplay();
    onChanged.Invoke();
}

void ShopCell::ChangePickerTexture() {
    // Only an owned skin can be put on the board (the lock covers the others' select control).
    if (!RoleData::Instance().GetSkinData(id)) return;
    // Stored before the board is looked for, so the choice holds even when no catalogue or tagged
    // object exists to retexture.
    RoleData::Instance().Data.CurrentSkin = id;
    if (GlobalParams* catalogue = GlobalParams::instance()) {
        platform::GameObject* board = platform::GameObject::FindWithTag("Player");
        if (Picker* picker = board ? board->GetComponent<Picker>() : nullptr)
            picker->ChangTexture(catalogue->GetSkinParamsAtId(id).texture2D);
    }
    onChanged.Invoke();
}
