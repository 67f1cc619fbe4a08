#pragma once
// The bot's visit to the shop between maps: on the main menu it opens the shop, buys the cheapest
// locked skin it can afford (tapping its price) and closes the shop. It acts through the taps its
// player hands it, as a finger would.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

class ShopVisit {
public:
    // Taps the first of the named buttons found on screen (false: none), or a point on it.
    using TapButton = std::function<bool(const std::vector<std::string>& names)>;
    using Tap = std::function<void(platform::Vec2 at)>;

    // A new main menu after a map: one visit may follow.
    void Allow() { done_ = opened_ = bought_ = false; }
    // One frame on the main menu, `framesOnMenu` frames after it opened, `busy` while an earlier
    // gesture still plays; true while the visit goes on (the menu is left alone meanwhile).
    bool Step(int framesOnMenu, bool busy, const TapButton& tapButton, const Tap& tap);

    int skinsBought = 0;

private:
    bool done_ = true;  // no visit before the first map
    bool opened_ = false;
    bool bought_ = false;
};
