#pragma once
// Small motions that make the screens feel alive, on unscaled time so they also run while the game
// is frozen:
// - PopIn: each time its object is shown it grows from 0.9 to full size over 0.25 s (out quad).
// - Breathe: the primary button swells to 1.05 and back every 1.2 s.
// - PressScale: a control shrinks to 0.95 while the pointer holds it.
// - Bob: a gentle sideways swing (the hand that shows how to start).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/EventHandlers.h"

class PopIn : public platform::ComponentT<PopIn> {
public:
    float duration = 0.25f;
    void OnEnable() override;
    void Update() override;

private:
    float t_ = 1;
};

class Breathe : public platform::ComponentT<Breathe> {
public:
    float period = 1.2f;
    float amount = 0.05f;
    void Update() override;

private:
    float t_ = 0;
};

class PressScale : public platform::ComponentT<PressScale>,
                   public platform::IPointerDownHandler,
                   public platform::IPointerUpHandler {
public:
    void OnPointerDown(const platform::PointerEventData& event) override;
    void OnPointerUp(const platform::PointerEventData& event) override;
    void OnDisable() override;
};

class Bob : public platform::ComponentT<Bob> {
public:
    platform::Vec2 swing{160, 0};  // canvas units, either side
    float period = 1.6f;
    void Awake() override;
    void Update() override;

private:
    platform::Vec3 origin_{0, 0, 0};
    float t_ = 0;
};
