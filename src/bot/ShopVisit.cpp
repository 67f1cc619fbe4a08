/*
 * Drives a shop visit as a small state machine, called once per menu frame. Step looks the shop up
 * afresh each time, so the scene decides which branch runs, while done_, opened_ and bought_
 * remember how far the visit has come. Returning false hands the menu back to the caller, and once
 * done_ is set nothing happens until Allow clears it.
 */
#include "bot/ShopVisit.h"

#include "data/RoleData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/RectTransform.h"
#include "ui/ShopCell.h"
#include "ui/ShopController.h"

namespace {

ShopController* OpenShop() {
    for (ShopController* shop : platform::FindObjectsOfType<ShopController>())
        if (shop->gameObject()->activeInHierarchy()) return shop;
    return nullptr;
}

// Averages two opposite corners, so corners at (100, 200) and (300, 260) give (200, 230). A null
// object or one without a RectTransform yields (0, 0).
platform::Vec2 CentreOf(platform::GameObject* go) {
    auto* rect = go ? go->GetComponent<platform::RectTransform>() : nullptr;
    if (!rect) return {0, 0};
    platform::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

}  // namespace

bool ShopVisit::Step(int framesOnMenu, bool busy, const TapButton& tapButton, const Tap& tap) {
    if (done_) return false;
    ShopController* shop = OpenShop();
    if (!shop) {
        if (opened_) {  // it was open and is closed again: the visit is over
            done_ = true;
            return false;
        }
        if (framesOnMenu < 10) return true;  // let the menu settle first
        if (!tapButton({"Shop"})) {
            done_ = true;  // no shop on this menu
            return false;
        }
        opened_ = true;
        return true;
    }
    // At most one action every 20 menu frames, and none while a gesture plays, so each tap can
    // take effect before the next decision.
    if (framesOnMenu % 20 != 0 || busy) return true;
    const int gold = RoleData::Instance().wallet().Total();
    ShopCell* cheapest = nullptr;
    for (const auto& ref : shop->cells) {
        ShopCell* cell = ref.get();
        if (!cell || !cell->lockObj || !cell->lockObj->activeInHierarchy()) continue;
        if (cell->skinPrice() > gold) continue;
        // The strict comparison keeps the earlier cell when prices tie.
        if (!cheapest || cell->skinPrice() < cheapest->skinPrice()) cheapest = cell;
    }
    // One purchase per visit: with bought_ set, the next beat falls through to the close button.
    if (cheapest && !bought_) {
        platform::GameObject* price = nullptr;
        if (platform::Transform* t = cheapest->lockObj->transform()->Find("Price")) price = t->gameObject();
        platform::Log::Info("autoplay: buys skin {} for {} gold", cheapest->skinId(), cheapest->skinPrice());
        tap(CentreOf(price ? price : cheapest->lockObj.get()));
        bought_ = true;
        ++skinsBought;
        return true;
    }
    tapButton({"Close"});
    return true;
}
