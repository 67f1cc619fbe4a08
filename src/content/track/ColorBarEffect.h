#pragma once
// ColorBarEffect: the colour-bar burst left where the board crossed a goal line: bright bars shoot
// up, fade out and the effect removes itself.
#include "platform/engine/Component.h"

class ColorBarEffect : public platform::ComponentT<ColorBarEffect> {
public:
    float riseTime = 0.35f;
    float fadeTime = 0.6f;
    float height = 7.0f;

    void Start() override;
    void Update() override;

private:
    float elapsed_ = 0;
};
