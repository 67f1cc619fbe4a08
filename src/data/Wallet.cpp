/*
 * Keeps two gold totals in step: the record's gold and the one a plain revive restores. Each
 * change first passes Refused, then goes through Clamped or a check against the gold owned, so
 * neither total leaves its range. EarnOnMap is the one change that skips reviveTotal_, and that
 * difference is what RestoreReviveTotal takes back.
 */
#include "data/Wallet.h"

#include <algorithm>

#include "platform/engine/Log.h"

int Wallet::Clamped(int value, long long amount) {
    // The sum is made in long long because 999,999,999 plus a large int amount would overflow an
    // int; clamping comes before the cast back.
    return static_cast<int>(
        std::clamp<long long>(static_cast<long long>(value) + amount, 0, RoleDataContainer::kMaxGold));
}

bool Wallet::Refused(const char* what, int amount) const {
    if (amount >= 0) return false;
    platform::Log::Error("wallet: refused to {} {} gold (a negative amount); the total stays {}", what,
                         amount, Total());
    return true;
}

void Wallet::EarnOnMap(int amount) {
    if (Refused("earn", amount)) return;
    record_.gold = Clamped(record_.gold, amount);
}

void Wallet::Earn(int amount) {
    if (Refused("earn", amount)) return;
    record_.gold = Clamped(record_.gold, amount);
    reviveTotal_ = Clamped(reviveTotal_, amount);
}

bool Wallet::Spend(int price) {
    if (Refused("spend", price)) return false;
    // With this test first, the subtraction cannot go below 0 and needs no clamp.
    if (price > record_.gold) return false;
    record_.gold -= price;
    // Spent gold may include the map's earnings, which the revive's total never held: it stops at 0.
    reviveTotal_ = Clamped(reviveTotal_, -static_cast<long long>(price));
    return true;
}

void Wallet::Refund(int amount) {
    if (Refused("refund", amount)) return;
    record_.gold = Clamped(record_.gold, amount);
    reviveTotal_ = Clamped(reviveTotal_, amount);
}

void Wallet::RecordReviveTotal() {
    recorded_ = true;
    // Recorded at 100, then 30 earned on the map and 120 spent: gold is 10, the revive total stops
    // at 0, and a revive leaves 0.
    reviveTotal_ = record_.gold;
}

void Wallet::RestoreReviveTotal() {
    if (!recorded_) {
        platform::Log::Error("wallet: a revive before any map was recorded; the total stays {}", Total());
        return;
    }
    record_.gold = reviveTotal_;
}
