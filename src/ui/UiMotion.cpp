#include "ui/UiMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

using platform::Time;
using platform::Vec3;

void PopIn::OnEnable() {
    t_ = 0;
    transform()->SetLocalScale(Vec3(0.9f));
}

void PopIn::Update() {
    if (t_ >= duration) return;
    t_ = std::min(duration, t_ + Time::unscaledDeltaTime());
    const float k = t_ / duration;
    const float eased = 1 - (1 - k) * (1 - k);
    transform()->SetLocalScale(Vec3(0.9f + 0.1f * eased));
}

void Breathe::Update() {
    t_ = std::fmod(t_ + Time::unscaledDeltaTime(), period);
    const float s = 1 + amount * 0.5f * (1 - std::cos(t_ / period * 6.2831853f));
    transform()->SetLocalScale(Vec3(s, s, 1));
}

void PressScale::OnPointerDown(const platform::PointerEventData&) {
    transform()->SetLocalScale(Vec3(0.95f, 0.95f, 1));
}

void PressScale::OnPointerUp(const platform::PointerEventData&) {
    transform()->SetLocalScale(Vec3(1));
}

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
}
