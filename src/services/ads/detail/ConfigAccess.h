#pragma once
// The ad layer's view of the remote configuration and of event tracking.
#include <map>
#include <string>

#include "services/config/AdConfig.h"
#include "services/config/IGameConfig.h"

namespace VantoGames::ad {

using VantoGames::Config::AdConfig;
using VantoGames::Config::IGameConfig;

namespace detail {

// Whether the current configuration enables the web game centre and lets it control the ads.
bool VeskAdControl();
// The game centre's position name for `position` in the current configuration, else `veskPos`.
std::string VeskPosition(const std::string& position, const std::string& veskPos);
// Seconds a rewarded request through the game centre may wait for its answer: the configuration's
// "adLoadMaxTime" (milliseconds) when it is positive, else `fallback`; kept within 1 to 60 s.
double AdLoadLimitSeconds(double fallback);
// Makes sure the application record is loaded.
void LoadAppConfig();
// One tracking event; `parameters` null for an event without parameters.
void TrackEvent(const std::string& name, const std::map<std::string, std::string>* parameters);

}  // namespace detail
}  // namespace VantoGames::ad
