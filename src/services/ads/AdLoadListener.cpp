/*
 * Logs each preload result and then forwards it to the matching callback if one is set, so a
 * listener with empty fields still leaves a log line.
 */
#include "services/ads/AdLoadListener.h"

#include "platform/engine/Log.h"

namespace VantoGames::ad {

void AdLoadListener::onSuccess(const std::string& codeID) {
    platform::Log::Info("AdLoadListener {0} codeID:{1}", "onSuccess", codeID);
    if (onSuccessListener) onSuccessListener(codeID);
}

void AdLoadListener::onError(const std::string& codeID, const std::string& message) {
    platform::Log::Info("AdLoadListener {0} codeID:{1}, message:{2}", "onError", codeID, message);
    if (onErrorListener) onErrorListener(codeID, message);
}

}  // namespace VantoGames::ad
