/*
 * Animates the scale, position or rotation of the object each component sits on. The timed ones
 * advance their own clock in Update and write the transform outright, so two that set the scale of
 * one object overwrite each other.
 */
#include "ui/UiMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

using platform::Time;
using platform::Vec3;

float EaseOutQuad(float k) {
    return 1 - (1 - k) * (1 - k);
}

// Passes 1 and comes back: k = 0.5 gives about 1 - 0.338 + 0.425 = 1.088, and k = 1 gives 1.
float EaseOutBack(float k) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    const float m = k - 1;
    return 1 + c3 * m * m * m + c1 * m * m;
}

void PopIn::OnEnable() {
    t_ = 0;
    transform()->SetLocalScale(Vec3(from, from, 1));
}

void PopIn::Update() {
    const float total = delay + duration;
    if (t_ >= total) return;
    // Capped at the total so the last step lands on full size, after which Update leaves the scale
    // alone.
    t_ = std::min(total, t_ + Time::unscaledDeltaTime());
    if (t_ < delay) return;
    const float k = duration > 0 ? (t_ - delay) / duration : 1;
    const float eased = overshoot ? EaseOutBack(k) : EaseOutQuad(k);
    const float s = from + (1 - from) * eased;
    transform()->SetLocalScale(Vec3(s, s, 1));
}

void Breathe::Update() {
    t_ = std::fmod(t_ + Time::unscaledDeltaTime(), period);
    // The cosine starts at 1, so the swell begins at scale 1 without a jump and peaks at
    // mid-period: 1 + 0.05 * 0.5 * 2 = 1.05.
    const float s = 1 + amount * 0.5f * (1 - std::cos(t_ / period * 6.2831853f));
    transform()->SetLocalScale(Vec3(s, s, 1));
}

void PressScale::OnPointerDown(const platform::PointerEventData&) {
    transform()->SetLocalScale(Vec3(0.95f, 0.95f, 1));
}

void PressScale::OnPointerUp(const platform::PointerEventData&) {
    transform()->SetLocalScale(Vec3(1));
}

// An object hidden while held may get no pointer-up and would come back shrunk.
void PressScale::OnDisable() {
    transform()->SetLocalScale(Vec3(1));
}

void Bob::Awake() {
    origin_ = transform()->localPosition();
}

void Bob::Update() {
    t_ = std::fmod(t_ + Time::unscaledDeltaTime(), period);
    const float s = std::sin(t_ / period * 6.2831853f);
    transform()->SetLocalPosition(origin_ + Vec3(swing.x * s, swing.y * s, 0));
    if (press != 1) {
        // Near either end (|s| close to 1) the finger is pressed down.
        const float down = std::clamp((std::fabs(s) - 0.75f) / 0.25f, 0.0f, 1.0f);
        // With press = 0.8, s = 0.875 gives down = 0.5 and a scale of 0.9.
        const float scale = 1 + (press - 1) * down;
        transform()->SetLocalScale(Vec3(scale, scale, 1));
    }
}

void Spin::Update() {
    angle_ = std::fmod(angle_ + degreesPerSecond * Time::unscaledDeltaTime(), 360.0f);
    transform()->SetLocalEulerAngles(Vec3(0, 0, angle_));
}
