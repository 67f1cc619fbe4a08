#pragma once
// RoleDataContainer: the player's record, with its first-run values.
#include <vector>

class RoleDataContainer {
public:
    int Gold = 0;  // gold total

private:
    int currentLevel = 1;  // number of the map being played, counted from 1

public:
    int CurrentSkin = 0;  // id of the skin applied to the board
    bool Vibrate = true;  // vibration enabled
    // Skin[i]: skin i is owned; Item[i]: power-up kind i is unlocked. Both grow on demand through
    // RoleData and never shrink.
    std::vector<bool> Skin{true};
    std::vector<bool> Item{true};

    int CurrentLevel() const { return currentLevel; }
    void SetCurrentLevel(int level) { currentLevel = level; }
};
