/*
 * Grows the child bars of a burst from the floor, then fades them and destroys the whole object,
 * driven by one elapsed time.
 */
#include "content/track/ColorBarEffect.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"

void ColorBarEffect::Start() {
    // Each burst fades on its own copies of the bar materials.
    for (platform::Renderer* r : gameObject()->GetComponentsInChildren<platform::Renderer>()) r->material();
}

void ColorBarEffect::Update() {
    elapsed_ += platform::Time::deltaTime();
    const float rise = std::min(1.0f, elapsed_ / riseTime);
    // Stays 0 until the rise is over; at 0.65 s it is (0.65 - 0.35) / 0.6 = 0.5, giving an alpha
    // of 0.425.
    const float fade = std::clamp((elapsed_ - riseTime) / fadeTime, 0.0f, 1.0f);
    for (platform::Transform* bar : transform()->children()) {
        platform::Vec3 s = bar->localScale();
        // Fast at first, then easing out: half way through the rise the height is 7 * (1 - 0.25) =
        // 5.25.
        s.y = std::max(0.01f, height * (1.0f - (1.0f - rise) * (1.0f - rise)));
        bar->SetLocalScale(s);
        bar->SetLocalPosition({bar->localPosition().x, s.y * 0.5f, bar->localPosition().z});
        if (auto* r = bar->gameObject()->GetComponent<platform::Renderer>()) {
            platform::Color c = r->material()->color();
            c.a = 0.85f * (1.0f - fade);
            r->material()->SetColor(c);
        }
    }
    if (fade >= 1.0f) platform::Destroy(gameObject());
}
