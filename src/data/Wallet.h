#pragma once
// Wallet: the one owner of the player's gold. Every change of the record's gold goes through it,
// so the two totals it keeps always agree:
//
//   Total()        what the player owns now (the record's Gold, written to the save file);
//   ReviveTotal()  what a plain revive puts back: the total when the map being played was
//                  recorded, moved by every change made since then except gold scored on the map.
//
// So a plain revive takes back exactly the failed map's earnings: a skin bought meanwhile stays
// paid for and the gold of a video watched meanwhile stays owned. Both totals stay within
// 0 .. RoleDataContainer::kMaxGold (gold beyond the top is not counted).
//
// Amounts are never negative: a negative one is refused with an error line and changes nothing.
#include "data/RoleDataContainer.h"

class Wallet {
public:
    explicit Wallet(RoleDataContainer& record) : record_(record) {}
    Wallet(const Wallet&) = delete;
    Wallet& operator=(const Wallet&) = delete;

    // The gold the player owns.
    int Total() const { return record_.Gold(); }

    // Gold scored on the map being played: a plain revive takes it back.
    void EarnOnMap(int amount);
    // Gold the player keeps whatever happens to the map (a video's reward): a plain revive keeps it.
    void Earn(int amount);
    // Pays `price` when the player owns that much and returns true; otherwise changes nothing and
    // returns false. A plain revive does not give the price back.
    bool Spend(int price);
    // Gives back `amount` of a spend whose purchase could not be delivered.
    void Refund(int amount);

    // Notes the total as the one a plain revive restores (a map is recorded).
    void RecordReviveTotal();
    // The total a plain revive restores; the total itself until one was recorded.
    int ReviveTotal() const { return recorded_ ? reviveTotal_ : Total(); }
    // A plain revive: the total goes back to the recorded one. Before any record it changes
    // nothing (logged), so no gold is lost to a revive without a map.
    void RestoreReviveTotal();

private:
    // Adds `amount` (negative to take) to `value`, kept within 0 .. kMaxGold.
    static int Clamped(int value, long long amount);
    bool Refused(const char* what, int amount) const;

    RoleDataContainer& record_;
    bool recorded_ = false;
    int reviveTotal_ = 0;
};
