#pragma once
// The ad layer's view of the configuration and of event tracking.
#include <map>
#include <string>

#include "services/ads/detail/ConfigSeam.h"

namespace VantoGames::ad {

using AdConfig = detail::AdConfigSeam;
using IGameConfig = detail::IGameConfigSeam;

namespace detail {

// Whether the current configuration hands ad requests to the web game centre.
bool VeskAdControl();
// The game centre's position name for `position`, else `veskPos`.
std::string VeskPosition(const std::string& position, const std::string& veskPos);
// Makes sure the application record is loaded.
void LoadAppConfig();
// One tracking event; `parameters` null for an event without parameters.
void TrackEvent(const std::string& name, const std::map<std::string, std::string>* parameters);

}  // namespace detail
}  // namespace VantoGames::ad
