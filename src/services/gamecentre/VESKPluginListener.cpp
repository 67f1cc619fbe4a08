/*
 * Calls a callback field only when it is set, because invoking an empty std::function would throw
 * std::bad_function_call.
 */
#include "services/gamecentre/VESKPluginListener.h"

void VESKPluginListener::onGameShow() const {
    if (onGameShowListener) onGameShowListener();
}

void VESKPluginListener::beforeVeskShow() const {
    if (beforeVeskShowListener) beforeVeskShowListener();
}

void VESKPluginListener::onVeskFinishNavigation() const {
    if (onVeskFinishNavigationListener) onVeskFinishNavigationListener();
}
