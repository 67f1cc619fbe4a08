/*
 * Looks up skins by id and lets a skin act as a reward offer.
 */
#include "ui/detail/CatalogueSeam.h"

#include "data/RoleData.h"
#include "platform/engine/Log.h"
#include "ui/Lang.h"

namespace ui_detail {

SkinEntry Catalogue::GetSkinParamsAtId(int id) const {
    for (const SkinEntry& s : skinParams)
        if (s.id == id) return s;
    platform::Log::Error("未配置");
    // An unknown id yields a default entry: id 0, price 0, null pictures.
    return {};
}

void SkinOffer::RewardImageDisplay(platform::Image* image) {
    if (image) image->SetSprite(skin_.rewardSprite);
}

void SkinOffer::TextDisplay(platform::Text* text) {
    if (text) text->SetText(VantoGames::i18n::Lang::Instance().translate("NEW SKIN"));
}

void SkinOffer::AdAction() {
    RoleData::Instance().SetSkinData(skin_.id, true);
    // Ownership is recorded even when no texture callback is set.
    if (auto& change = Catalogue::Get().changePickerTexture) change(skin_.texture2D);
}

}  // namespace ui_detail
