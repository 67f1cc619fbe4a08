/*
 * Hooks the game-centre plugin to the configuration manager's startGameCentre event, whose handler
 * copies the received callbacks into the plugin's own listener type and passes them on to Init
 * with the settings.
 */
#include "content/gamecentre/GameCentreContent.h"

#include "services/config/GameConfigManager.h"
#include "services/gamecentre/VESKPlugin.h"

void AddGameCentreToScene() {
    VESKPlugin* plugin = VESKPlugin::Instance();
    GameConfigManager::Instance()->startGameCentre.Add(
        {plugin, [](const GameCentreCallbacks& callbacks, const VeskRemoteConfig& settings) {
             VESKPluginListener listener;
             listener.onGameShowListener = callbacks.onGameShowListener;
             listener.beforeVeskShowListener = callbacks.beforeVeskShowListener;
             listener.onVeskFinishNavigationListener = callbacks.onVeskFinishNavigationListener;
             // Fetched again when the event fires, so a null instance skips the start.
             if (VESKPlugin* vesk = VESKPlugin::Instance()) vesk->Init(std::move(listener), true, settings);
         }});
}
