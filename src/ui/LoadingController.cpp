/*
 * Animates the bar's width with the routine Fill, which both Start and ShowLoadingBar launch. Fill
 * measures the background again through BarFull on each frame, so the bar follows a background
 * that is resized meanwhile.
 */
#include "ui/LoadingController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

using platform::RectTransform;

RectTransform* LoadingController::LoadingBarBgRect() const {
    if (!loadingBarRect) return nullptr;
    platform::Transform* parent = loadingBarRect->transform()->parent();
    return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// Reads 0 when the bar, its parent or the parent's rectangle is absent, so callers need no null
// check.
float LoadingController::BarFull() const {
    RectTransform* bg = LoadingBarBgRect();
    return bg ? bg->rect().width : 0;
}

void LoadingController::Start() {
    loading = StartRoutine(Fill());
}

void LoadingController::ShowLoadingBar() {
    // The panel may be hidden; a routine runs only on an active object, so show it first.
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
    loading = StartRoutine(Fill());
}

void LoadingController::CloseLoadingBar() {
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
}

platform::Routine LoadingController::Fill() {
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
    float t = 0;
    while (true) {
        t += platform::Time::deltaTime();
        // At t = 1 the bar has half the background's width and at t = 2 all of it; the loop ends
        // on the first frame with t above 2.05.
        if (RectTransform* bar = loadingBarRect.get())
            bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, BarFull() * 0.5f * t);
        if (t - 2 > 0.05f) break;
        co_await platform::NextFrame();
    }
}
