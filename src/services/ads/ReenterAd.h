#pragma once
// ReenterAd: registers the foreground listener with the Android application before its first
// frame, so that each return to the game can show an interstitial ("Comeback").
#include <memory>

#include "base/SingletonComponent.h"
#include "services/ads/ApplicationStateListener.h"

namespace VantoGames::ad {

class ReenterAd final : public SingletonComponent<ReenterAd> {
public:
    void Start() override;
    void Init() {}

    static constexpr const char* kApplicationClass = "cn.vanto.game.android.MyApplication";

    // Kept for the run so that the Android side's listener stays alive.
    std::shared_ptr<Android::ApplicationStateListener> stateListener;
};

}  // namespace VantoGames::ad
