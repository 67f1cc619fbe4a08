#pragma once
// The web game centre's ad entry as the front door sees it. The game centre registers its
// handler when it is part of the build; until then GameCentreShowAD answers false.
#include <functional>
#include <memory>
#include <string>

#include "services/ads/AdShowListener.h"

namespace VantoGames::ad::detail {

using GameCentreShowHandler =
    std::function<void(std::shared_ptr<AdShowListener> listener, const std::string& position,
                       bool interstitial, std::function<void()> failCallback, const std::string& veskPos,
                       std::function<void()> adWillShowCallback)>;

void SetGameCentreShowHandler(GameCentreShowHandler handler);

// Hands the request to the game centre; false when none is registered.
bool GameCentreShowAD(std::shared_ptr<AdShowListener> listener, const std::string& position,
                      bool interstitial, std::function<void()> failCallback, const std::string& veskPos,
                      std::function<void()> adWillShowCallback);

}  // namespace VantoGames::ad::detail
