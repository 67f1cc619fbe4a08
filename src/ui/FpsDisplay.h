#pragma once
// FpsDisplay: a frame-rate readout for developers ("FPS：59"), refreshed twice a second.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

class FpsDisplay : public platform::ComponentT<FpsDisplay> {
public:
    float updateInterval = 0.5f;
    platform::Ref<platform::Text> text;
    double lastInterval = 0;
    int frames = 0;
    float fps = 0;

    void Start() override;
    void Update() override;
};
