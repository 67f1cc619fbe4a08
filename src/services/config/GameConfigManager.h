#pragma once
// GameConfigManager: starts the remote configuration chain before the first frame and applies the
// chosen configuration. It is made through Instance() by the scene builder (nothing finds it in
// the scene).
//
// Start-up (Start, before the first frame): the localized entry of the application record for the
// system language, event tracking with the record, then the download of the remote configuration
// from the entry's address (or the address given by SetConfigUrlOverride).
//
// A loaded configuration starts the web game centre when it enables it, shows or hides the
// game-centre buttons and starts the ad manager. The parts reached here are called through the
// hook lists below, which their owners (or the scene builder) fill in; an empty list means the
// part is not in the game, which is logged once when it would be called.
#include <functional>
#include <string>
#include <vector>

#include "base/MonoSington.h"
#include "platform/engine/Callback.h"
#include "services/config/AppConfig.h"
#include "services/config/GameConfig.h"

// The three callbacks the web game centre makes into the game.
struct GameCentreCallbacks {
    std::function<void()> onGameShowListener;              // the game is shown again
    std::function<void()> beforeVeskShowListener;          // the game centre is about to be shown
    std::function<void()> onVeskFinishNavigationListener;  // the game centre finished loading
};

class GameConfigManager : public MonoSington<GameConfigManager> {
public:
    // Replaces the application record's address pattern for this run ("" to use the record);
    // "{0}" and "{1}" are still filled in.
    static void SetConfigUrlOverride(std::string urlPattern) { configUrlOverride_ = std::move(urlPattern); }
    static const std::string& configUrlOverride() { return configUrlOverride_; }

    void Start() override;

    void OnConfigLoaded(GameConfig config);
    // Closes the loading bar; nothing else (no ad network starts without a configuration).
    void OnConfigFailed();

    // ---- the parts this component reaches ----
    // Event tracking started with the application record.
    platform::CallbackList<const VantoGames::BuildTools::Config::AppConfig&> startTracking;
    // The loading bar of the menus.
    platform::Action showLoadingBar;
    platform::Action closeLoadingBar;
    // The game-centre buttons of the menus: shown (true) or hidden (false).
    platform::CallbackList<bool> showGameCentreButtons;
    // The ad manager, started with the ad networks and the whole configuration.
    platform::CallbackList<const std::vector<VantoGames::Config::AdConfig>&, const GameConfig&>
        startAdManager;
    // The web game centre, started with its callbacks and its settings.
    platform::CallbackList<const GameCentreCallbacks&, const VeskRemoteConfig&> startGameCentre;

    // The address pattern used at start-up.
    const std::string& urlPattern() const { return urlPattern_; }

private:
    GameCentreCallbacks MakeGameCentreCallbacks();

    static inline std::string configUrlOverride_;
    std::string urlPattern_;
};
