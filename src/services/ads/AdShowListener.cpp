/*
 * Logs each ad event, then forwards it to the matching callback if one is set, since calling an
 * empty std::function throws. Only the close event looks at the abandoned state; the other five
 * still reach their callbacks after the request is given up.
 */
#include "services/ads/AdShowListener.h"

#include "platform/engine/Log.h"

namespace VantoGames::ad {

using platform::Log::Info;

void AdShowListener::onAdClicked(const std::string& codeID) {
    Info("AdShowListener onAdClicked {0} codeID:{1}", "onAdClicked", codeID);
    if (onAdClickedListener) onAdClickedListener(codeID);
}

void AdShowListener::onAdShow(const std::string& codeID) {
    Info("AdShowListener onAdShow {0} codeID:{1}", "onAdShow", codeID);
    if (onAdShowListener) onAdShowListener(codeID);
}

void AdShowListener::onDissmiss(const std::string& codeID) {
    Info("AdShowListener onDissmiss {0} codeID:{1}", "onDissmiss", codeID);
    if (onDissmissListener) onDissmissListener(codeID);
}

void AdShowListener::onError(const std::string& codeID, const std::string& message) {
    Info("AdShowListener onError {0} codeID:{1}, message:{2}", "onError", codeID, message);
    if (onErrorListener) onErrorListener(codeID, message);
}

void AdShowListener::onComplete(const std::string& codeID) {
    Info("AdShowListener onComplete {0} codeID:{1}", "onComplete", codeID);
    if (onCompleteListener) onCompleteListener(codeID);
}

void AdShowListener::onClose(const std::string& codeID) {
    Info("AdShowListener onClose {0} codeID:{1}", "onClose", codeID);
    // Nothing clears this flag, so a new request needs a fresh listener.
    if (abandoned_) {
        // Limits the warning to one per listener: a second late close writes just the info line
        // above and returns.
        if (!dropLogged_)
            platform::Log::Warning("ad {}: the reward arrived after its request was given up; dropped",
                                   codeID);
        dropLogged_ = true;
        return;
    }
    if (onCloseListener) onCloseListener(codeID);
}

}  // namespace VantoGames::ad
