#pragma once
// ShopController: the shop screen. Skins are bought with gold and selected for the board; a button
// gives 1000 gold per rewarded ad, five per visit, then rests for a day once five were watched in
// one visit.
//
// Stored settings: "LookShopAdCount" (ads still allowed, default 5) and "LastBuyByShopGetSkin"
// (when the allowance was last used up, in the device culture's general date-and-time form; a
// text of another culture is read in the year-first form, and an unreadable one counts as long
// ago, so the allowance can never be lost to a culture change).
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class ShopCell;

class ShopController : public platform::ComponentT<ShopController> {
public:
    platform::Ref<platform::Text> gold;
    std::vector<platform::Ref<ShopCell>> cells;
    platform::Ref<platform::Button> AdGetGoldBtn;

private:
    std::function<void()> _onClose;
    int _count = kAdsPerVisit;

public:
    static constexpr const char* kCountKey = "LookShopAdCount";
    static constexpr const char* kDateKey = "LastBuyByShopGetSkin";
    static constexpr const char* kDefaultDate = "1970/10/17 0:00:00";
    static constexpr int kGoldPerAd = 1000;
    static constexpr int kAdsPerVisit = 5;

    static ShopController* OpenUi(std::function<void()> onClose);
    void CloseUi();
    void GetGold();
    void DisplayAllCell();
    void DisplayGold();
    // A cell bought or selected its skin: the gold and every cell's frame are shown afresh.
    void CellChanged();

    int count() const { return _count; }

    void OnEnable() override;
    unsigned FrameHooks() const override { return 0; }

private:
    void RewardStep();
};
