/*
 * Runs the shop screen: it fills the cells from the catalogue, shows the wallet's gold and hands
 * out gold for rewarded ads. The ad allowance lives in PlayerPrefs as a count and the date it ran
 * out; OnEnable decides from them whether the button is offered, and RewardStep updates them. The
 * callback given to OpenUi runs when CloseUi leaves the screen.
 */
#include "ui/ShopController.h"

#include <memory>

#include "catalogue/GlobalParams.h"
#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/text/Culture.h"
#include "services/ads/AdUtils.h"
#include "ui/NoAdNotice.h"
#include "ui/ShopCell.h"
#include "ui/UiManager.h"
#include "ui/UiTag.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

using platform::PlayerPrefs::GetInt;
using platform::PlayerPrefs::GetString;
using platform::PlayerPrefs::SetInt;
using platform::PlayerPrefs::SetString;

ShopController* ShopController::OpenUi(std::function<void()> onClose) {
    platform::GameObject* go = UiManager::Instance()->OpenUi(UiTag::Shop);
    auto* shop = go ? go->GetComponent<ShopController>() : nullptr;
    if (!shop) return nullptr;
    shop->_onClose = std::move(onClose);
    shop->DisplayGold();
    shop->DisplayAllCell();
    return shop;
}

void ShopController::OnEnable() {
    _count = GetInt(kCountKey, kAdsPerVisit);
    const std::string stored = GetString(kDateKey, kDefaultDate);
    auto last = platform::Culture::Current().Parse(stored);
    double elapsed = 1e9;  // unreadable: long ago
    if (last) {
        elapsed = platform::DaysBetween(*last, platform::LocalDateTime::Now());
    } else {
        platform::Log::Warning("shop: the stored date \"{}\" cannot be read; the gold button is offered",
                               stored);
    }
    // The date is written only when the allowance runs out. Used up 12 hours ago gives 0.5 and
    // hides the button; 36 hours ago gives 1.5, which shows it and refills the count to five. A
    // visit that stopped at three left keeps the old date, so the next one also starts at five if
    // that date is over a day back.
    const bool rested = elapsed > 1.0;
    if (AdGetGoldBtn) AdGetGoldBtn->gameObject()->SetActive(rested);
    if (rested) {
        SetInt(kCountKey, kAdsPerVisit);
        _count = kAdsPerVisit;
    }
}

void ShopController::CloseUi() {
    UiManager::Instance()->CloseUi(UiTag::Shop);
    if (_onClose) {
        // Moved out and cleared before the call, so it runs once per opening and a callback that
        // opens the shop again can store a new one without losing it.
        auto close = std::move(_onClose);
        _onClose = nullptr;
        close();
    }
}

void ShopController::GetGold() {
    auto listener = std::make_shared<VantoGames::ad::AdShowListener>();
    // The ad may close after this component is gone, so the handler checks a Ref instead of using
    // a bare pointer.
    platform::Ref<ShopController> self = this;
    listener->onCloseListener = [self](const std::string&) {
        if (self) self->RewardStep();
    };
    VantoGames::ad::AdUtils::ShowAD(
        listener, "ShopGetStart", false,
        [] {
            NoAdNotice::OpenNoAdNotice();
            platform::Log::Info("我们不打广告 :-D ");
        },
        "pos2", nullptr);
}

void ShopController::RewardStep() {
    // One rewarded ad: from 5 the count goes to 4 and the button stays; the fifth brings it to 0,
    // which hides the button and stamps the date that starts the rest.
    _count -= 1;
    RoleData::Instance().wallet().Earn(kGoldPerAd);
    DisplayGold();
    SetInt(kCountKey, _count);
    if (_count <= 0) {
        if (AdGetGoldBtn) AdGetGoldBtn->gameObject()->SetActive(false);
        SetString(kDateKey, platform::Culture::Current().Format(platform::LocalDateTime::Now()));
    }
    // Saved once at the end, so the count and the date of this step are written out together.
    platform::PlayerPrefs::Save();
}

void ShopController::DisplayAllCell() {
    // A cell without a skin in the catalogue is not shown.
    for (auto& cell : cells)
        if (cell) cell->gameObject()->SetActive(false);
    GlobalParams* catalogue = GlobalParams::instance();
    if (!catalogue) return;
    for (const SkinParams& skin : catalogue->skinParams) {
        // The skin's id is its index into cells: with six cells, ids 0 to 5 are valid. Other ids,
        // and empty slots, are logged and skipped while the remaining skins still show.
        if (skin.id < 0 || skin.id >= static_cast<int>(cells.size()) || !cells[skin.id]) {
            platform::Log::Error("shop: no cell for skin {}", skin.id);
            continue;
        }
        cells[skin.id]->gameObject()->SetActive(true);
        cells[skin.id]->InfoDisplay(skin);
    }
}

void ShopController::DisplayGold() {
    if (gold) gold->SetText(std::to_string(RoleData::Instance().wallet().Total()));
}

void ShopController::CellChanged() {
    DisplayGold();
    // Selecting one skin must also take the frame off the previous one, so each cell checks again.
    for (auto& cell : cells)
        if (cell) cell->SelectedDisplay();
}
