#pragma once
// Bootstrap: the scene component that starts the game. Before the game's first frame it sets the
// target frame rate, hands its four test settings to the main controller, starts the controller's
// work and registers the vibration rate limiter on the per-frame list.
#include "platform/engine/Component.h"

class Bootstrap : public platform::ComponentT<Bootstrap> {
public:
    bool isTest = false;  // test mode: the settings below steer level building
    int easeLevel = 0;    // point file number of segment 0 in test mode
    int levelType = 0;    // spawner kind of the middle segment in test mode
    int noramlLevel = 0;  // point file number of segment 1 in test mode

    static constexpr int kTargetFrameRate = 360;

    void Start() override;
};
