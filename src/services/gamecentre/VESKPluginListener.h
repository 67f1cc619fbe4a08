#pragma once
// The game's callbacks from the web game centre. Every field may be empty.
#include <functional>

using VESKListenerNoParam = std::function<void()>;

class VESKPluginListener {
public:
    VESKListenerNoParam onGameShowListener;              // the game is shown again
    VESKListenerNoParam beforeVeskShowListener;          // the game centre is about to be shown
    VESKListenerNoParam onVeskFinishNavigationListener;  // the game centre finished loading

    // Each invokes its field when it is set.
    void onGameShow() const;
    void beforeVeskShow() const;
    void onVeskFinishNavigation() const;
};
