/*
 * Starts the download of the remote configuration and hands the result to the parts of the game
 * through hook lists. Start notifies event tracking, settles the address and passes two handlers
 * to ConfigManager; OnConfigLoaded then starts the game centre, sets its buttons and starts the
 * ads, in that order. A hook list must be filled before it is reached, since an empty one is
 * skipped and not called later.
 */
#include "services/config/GameConfigManager.h"

#include <set>
#include <string>

#include "audio/SoundManager.h"
#include "platform/engine/Log.h"
#include "services/config/ConfigManager.h"

namespace Log = platform::Log;
using VantoGames::BuildTools::Config::AppConfig;
using VantoGames::Config::ConfigManager;

namespace {

// Calls the part's hooks; a part nobody registered is named once per run.
template <class List, class... A>
void CallPart(const List& list, const char* part, A&&... args) {
    if (list.Empty()) {
        // Each instantiation of the template has its own set. The two loading-bar lists share a
        // type and take no arguments, so "loading bar" is logged once for both.
        static std::set<std::string> named;
        if (named.insert(part).second) Log::Info("{}: not in the game", part);
        return;
    }
    list.Invoke(std::forward<A>(args)...);
}

void SetSoundOpen(bool open) {
    if (SoundManager* sound = SoundManager::instance.get()) sound->TempCloseSound(open);
}

}  // namespace

void GameConfigManager::Start() {
    const AppConfig& record = AppConfig::Instance();
    const auto entry = record.GetLocalizedConfig();
    CallPart(startTracking, "event tracking", record);
    urlPattern_ = configUrlOverride_.empty() ? entry.configURL : configUrlOverride_;
    // The loader outlives this component (it belongs to the engine): its handlers hold it weakly.
    platform::Ref<GameConfigManager> self(this);
    ConfigManager<GameConfig>::Instance()->Init(
        this, urlPattern_,
        [self](GameConfig config) {
            if (self) self->OnConfigLoaded(std::move(config));
        },
        [self] {
            if (self) self->OnConfigFailed();
        });
}

GameCentreCallbacks GameConfigManager::MakeGameCentreCallbacks() {
    GameCentreCallbacks callbacks;
    platform::Ref<GameConfigManager> self(this);
    callbacks.beforeVeskShowListener = [self] {
        SetSoundOpen(false);
        if (self) CallPart(self->showLoadingBar, "loading bar");
    };
    callbacks.onGameShowListener = [] { SetSoundOpen(true); };
    callbacks.onVeskFinishNavigationListener = [self] {
        if (self) CallPart(self->closeLoadingBar, "loading bar");
    };
    return callbacks;
}

void GameConfigManager::OnConfigLoaded(GameConfig config) {
    if (config.enableVesk && config.veskConfig) {
        CallPart(startGameCentre, "web game centre", MakeGameCentreCallbacks(), *config.veskConfig);
    } else {
        // No game centre will report the end of its navigation here, so the loading bar is closed
        // through the failure handler; the buttons and ads below still get their calls.
        OnConfigFailed();
    }
    CallPart(showGameCentreButtons, "game-centre buttons", config.enableVesk);
    CallPart(startAdManager, "ad manager", config.adConfigs, config);
}

void GameConfigManager::OnConfigFailed() {
    CallPart(closeLoadingBar, "loading bar");
}
