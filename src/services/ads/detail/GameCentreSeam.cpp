/*
 * Keeps the game centre's show handler in a service of the current engine and passes ad requests
 * to it. Registering needs an existing engine; a request without one is answered with false.
 */
#include "services/ads/detail/GameCentreSeam.h"

#include "platform/engine/Engine.h"

namespace VantoGames::ad::detail {
namespace {

// One handler per engine, so that a test's engine never sees another's.
struct GameCentreHandler : platform::EngineService {
    GameCentreShowHandler handler;
};

GameCentreHandler& Slot() {
    return platform::Engine::Current().Service<GameCentreHandler>();
}

}  // namespace

void SetGameCentreShowHandler(GameCentreShowHandler handler) {
    Slot().handler = std::move(handler);
}

bool GameCentreShowAD(std::shared_ptr<AdShowListener> listener, const std::string& position,
                      bool interstitial, std::function<void()> failCallback, const std::string& veskPos,
                      std::function<void()> adWillShowCallback) {
    // Asked first because Slot() goes through the current engine.
    if (!platform::Engine::Exists()) return false;
    const GameCentreShowHandler& handler = Slot().handler;
    if (!handler) return false;
    handler(std::move(listener), position, interstitial, std::move(failCallback), veskPos,
            std::move(adWillShowCallback));
    // True means that the request was handed over, not that an ad was shown; the handler reports
    // through the callbacks it received.
    return true;
}

}  // namespace VantoGames::ad::detail
