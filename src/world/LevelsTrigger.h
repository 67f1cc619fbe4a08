#pragma once
// LevelsTrigger: the segment end. When the board enters it, judging starts, the segment-end event
// is raised (active power-ups end on it) and the trigger hides itself, so it fires once per copy.
// ColorBarTrigger: when the board enters it, a colour-bar effect appears at its place and the
// trigger goes away. Both ignore every collider not tagged "Player".
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

class LevelsTrigger : public platform::ComponentT<LevelsTrigger> {
public:
    void OnTriggerEnter(platform::Collider* other) override;
};

class ColorBarTrigger : public platform::ComponentT<ColorBarTrigger> {
public:
    platform::Ref<platform::GameObject> colorBarTunnelPrefab;

    void OnTriggerEnter(platform::Collider* other) override;
};
