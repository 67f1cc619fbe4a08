#pragma once
// MediationPauseHook: passes the application's pause and resume on to the mediation SDK.
#include "platform/engine/Component.h"

namespace VantoGames::ad {

class MediationPauseHook final : public platform::ComponentT<MediationPauseHook> {
public:
    void OnApplicationPause(bool paused) override;
};

}  // namespace VantoGames::ad
