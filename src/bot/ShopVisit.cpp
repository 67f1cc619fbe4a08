// The bot's visit to the shop between maps: on the main menu it opens the shop, buys the cheapest
// locked skin it can afford (tapping its price) and closes the shop.
#include <algorithm>

#include "bot/Autoplay.h"
#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/RectTransform.h"
#include "ui/ShopCell.h"
#include "ui/ShopController.h"

namespace {

ShopController* OpenShop() {
    for (ShopController* shop : platform::FindObjectsOfType<ShopController>())
        if (shop->gameObject()->activeInHierarchy()) return shop;
    return nullptr;
}

platform::Vec2 CentreOf(platform::GameObject* go) {
    auto* rect = go ? go->GetComponent<platform::RectTransform>() : nullptr;
    if (!rect) return {0, 0};
    platform::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

}  // namespace

bool Autoplay::VisitShop() {
    if (shopDone_) return false;
    ShopController* shop = OpenShop();
    if (!shop) {
        if (shopOpened_) {  // it was open and is closed again: the visit is over
            shopDone_ = true;
            return false;
        }
        if (framesInState_ < 10) return true;  // let the menu settle first
        if (!TapButton({"Shop"})) {
            shopDone_ = true;  // no shop on this menu
            return false;
        }
        shopOpened_ = true;
        return true;
    }
    if (framesInState_ % 20 != 0 || input_->pending() > 0) return true;
    const int gold = RoleData::Instance().wallet().Total();
    ShopCell* cheapest = nullptr;
    for (const auto& ref : shop->cells) {
        ShopCell* cell = ref.get();
        if (!cell || !cell->lockObj || !cell->lockObj->activeInHierarchy()) continue;
        if (cell->skinPrice() > gold) continue;
        if (!cheapest || cell->skinPrice() < cheapest->skinPrice()) cheapest = cell;
    }
    if (cheapest && !boughtThisVisit_) {
        platform::GameObject* price = nullptr;
        if (platform::Transform* t = cheapest->lockObj->transform()->Find("Price")) price = t->gameObject();
        platform::Log::Info("autoplay: buys skin {} for {} gold", cheapest->skinId(), cheapest->skinPrice());
        Tap(CentreOf(price ? price : cheapest->lockObj.get()));
        boughtThisVisit_ = true;
        ++skinsBought;
        return true;
    }
    TapButton({"Close"});
    return true;
}
