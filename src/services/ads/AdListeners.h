#pragma once
// Callback types of the ad layer: plain functions invoked with the network's code id.
#include <functional>
#include <string>

namespace VantoGames::ad {

using TTListenerParams1 = std::function<void(const std::string& codeID)>;
using TTListenerParams2 = std::function<void(const std::string& codeID, const std::string& message)>;

}  // namespace VantoGames::ad
