/*
 * Carries out what the two catalogue records do as offers and as shop articles. Pictures go
 * straight into the image, while captions pass through Translate. A grant first sets the ownership
 * flag in RoleData and then calls the matching hook from the engine's HookService, if one is
 * installed.
 */
#include "catalogue/AdditionProperty.h"
#include "catalogue/RewardHooks.h"
#include "catalogue/SkinParams.h"
#include "data/RoleData.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
struct HookService : platform::EngineService {
    RewardHooks hooks;
};
}  // namespace

RewardHooks& RewardHooks::Current() {
    return platform::Engine::Current().Service<HookService>().hooks;
}

// The engine test must come before Current(), which asks the running engine for its service.
std::string RewardHooks::Translate(const std::string& key) {
    if (!platform::Engine::Exists()) return key;
    const RewardHooks& h = Current();
    return h.translate ? h.translate(key) : key;
}

void AdditionProperty::RewardImageDisplay(platform::Image* image) {
    if (image) image->SetSprite(spriteInUi);
}

void AdditionProperty::TextDisplay(platform::Text* text) {
    if (text) text->SetText(RewardHooks::Translate("NEW POWERUP"));
}

void AdditionProperty::AdAction() {
    RoleData::Instance().SetItemData(static_cast<int>(type), true);
    const RewardHooks& h = RewardHooks::Current();
    if (h.startAddition) h.startAddition(type);
}

void SkinParams::RewardImageDisplay(platform::Image* image) {
    if (image) image->SetSprite(rewardSprite);
}

void SkinParams::TextDisplay(platform::Text* text) {
    if (text) text->SetText(RewardHooks::Translate("NEW SKIN"));
}

void SkinParams::AdAction() {
    // The flag is indexed by id, while GetLockSkin reads it by list position, so the two must
    // agree.
    RoleData::Instance().SetSkinData(id, true);
    const RewardHooks& h = RewardHooks::Current();
    if (h.changeBoardTexture) h.changeBoardTexture(texture2D);
}

void SkinParams::ShopImageDisplay(platform::Image* image) {
    if (image) image->SetSprite(sprite);
}
