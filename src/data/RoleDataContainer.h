#pragma once
// RoleDataContainer: the player's record, with its first-run values.
//
// The ranges a record holds (a save file with a value outside them loads the first-run value):
//   Gold         0 .. kMaxGold
//   CurrentLevel 1 .. kMaxLevel
//   CurrentSkin  an owned skin: 0 .. Skin.size() - 1 with Skin[CurrentSkin] true
//   Skin         1 .. kMaxFlags entries, the first true (skin 0 is the board's own look)
//   Item         1 .. kMaxFlags entries (one per power-up kind; flags of kinds this build does
//                not know are kept as they are)
// The level changes through AdvanceLevel and the gold only through the Wallet, which both stay
// inside the ranges, so no sum can overflow: the game reads level + 1 and gold + an ad's 1000 freely.
#include <vector>

class RoleDataContainer {
public:
    static constexpr int kMaxGold = 999'999'999;
    static constexpr int kMaxLevel = 999'999;
    static constexpr int kMaxFlags = 4096;

    // The gold total. Written only by the Wallet, and by RoleData when it reads the save file.
    int Gold() const { return gold; }

private:
    friend class Wallet;
    friend class RoleData;
    int gold = 0;
    int currentLevel = 1;  // number of the map being played, counted from 1

public:
    int CurrentSkin = 0;  // id of the skin applied to the board
    bool Vibrate = true;  // vibration enabled
    // Skin[i]: skin i is owned; Item[i]: power-up kind i is unlocked. Both grow on demand through
    // RoleData and never shrink.
    std::vector<bool> Skin{true};
    std::vector<bool> Item{true};

    int CurrentLevel() const { return currentLevel; }
    // Kept within 1 .. kMaxLevel.
    void SetCurrentLevel(int level) { currentLevel = level < 1 ? 1 : level > kMaxLevel ? kMaxLevel : level; }
    // The next map; the last one is played again once kMaxLevel is reached.
    void AdvanceLevel() { SetCurrentLevel(currentLevel < kMaxLevel ? currentLevel + 1 : kMaxLevel); }
};
