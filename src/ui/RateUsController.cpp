/*
 * Shows and hides the panel by its scale, 0 or 1, and not by its active flag, so the object stays
 * active and reachable through instance between showings.
 */
#include "ui/RateUsController.h"

#include "platform/device/Device.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"

using platform::Vec3;

// A picture without a parent acts as its own panel, so the result is not null.
platform::Transform* RateUsController::Panel() const {
    platform::Transform* parent = transform()->parent();
    return parent ? parent : transform();
}

void RateUsController::Awake() {
    rateUsImage = GetComponent<platform::Image>();
    if (rateUsImage) rateUsImage->SetAlpha(0);
    Panel()->SetLocalScale(Vec3(0));
    instance = this;
    if (backBtn) backBtn->onClick += platform::Callback<>(this, &RateUsController::Back);
}

void RateUsController::Back() {
    Panel()->SetLocalScale(Vec3(0));
}

// The panel closes on a tap even when storePageUrl is empty and no page is opened.
void RateUsController::OnPointerClick(const platform::PointerEventData&) {
    if (!storePageUrl.empty()) platform::Device::OpenURL(storePageUrl);
    Panel()->SetLocalScale(Vec3(0));
}

void RateUsController::Show() {
    Panel()->SetLocalScale(Vec3(1));
    if (rateUsImage) platform::Tween::Fade(rateUsImage.get(), 1.0f, 0.5f);
}
