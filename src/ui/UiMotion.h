#pragma once
// Small motions that make the screens feel alive, on unscaled time so they also run while the game
// is frozen:
// - PopIn: each time its object is shown it grows from `from` (0.9 by default) to full size over
//   0.25 s (out quad); with `overshoot` it springs past full size and back (out back), after
//   `delay` seconds in which it stays at `from` (0 hides it), so stars can pop one after another.
// - Breathe: the primary button swells to 1.05 and back every 1.2 s.
// - PressScale: a control shrinks to 0.95 while the pointer holds it.
// - Bob: a sideways swing (the hand that shows how to start); with `press` the object also dips
//   to that scale at each end of the swing, as a finger pressing down before it drags back.
// - Spin: a steady turn about the screen's axis (the glow behind a reward).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/EventHandlers.h"

class PopIn : public platform::ComponentT<PopIn> {
public:
    float duration = 0.25f;
    float from = 0.9f;
    float delay = 0;
    bool overshoot = false;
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
    float press = 1;  // scale at the ends of the swing (1: none)
    void Awake() override;
    void Update() override;

private:
    platform::Vec3 origin_{0, 0, 0};
    float t_ = 0;
};

class Spin : public platform::ComponentT<Spin> {
public:
    float degreesPerSecond = 30;
    void Update() override;

private:
    float angle_ = 0;
};

// The eases of the motions above, for k in [0, 1].
float EaseOutQuad(float k);
float EaseOutBack(float k);
