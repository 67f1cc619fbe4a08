/*
 * Opens the boost screen with the wallet's current total and sells boosts from that same wallet,
 * rewriting the total after each purchase.
 */
#include "ui/BoostMenu.h"

#include <string>

#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "ui/UiManager.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

BoostMenu* BoostMenu::OpenUi() {
    platform::GameObject* go = UiManager::Instance()->OpenUi(UiTag::Boost);
    auto* menu = go ? go->GetComponent<BoostMenu>() : nullptr;
    if (menu && menu->gold) menu->gold->SetText(std::to_string(RoleData::Instance().wallet().Total()));
    return menu;
}

void BoostMenu::Buy() {
    // Spend's result decides the sale: a refusal returns before the count or the shown total
    // changes.
    if (!RoleData::Instance().wallet().Spend(kPrice)) {
        platform::Log::Info("钱不够");
        return;
    }
    ++bought;
    if (gold) gold->SetText(std::to_string(RoleData::Instance().wallet().Total()));
}
