#pragma once
// AdLoadListener: the callbacks of one preload request. Both fields may be empty.
#include <string>

#include "services/ads/AdListeners.h"

namespace VantoGames::ad {

class AdLoadListener {
public:
    TTListenerParams1 onSuccessListener;
    TTListenerParams2 onErrorListener;

    void onSuccess(const std::string& codeID);
    void onError(const std::string& codeID, const std::string& message);
};

}  // namespace VantoGames::ad
