#include "ui/NoAdNotice.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "ui/detail/ScreenAccess.h"

NoAdNotice* NoAdNotice::OpenNoAdNotice() {
    platform::GameObject* go = ui_detail::OpenScreen(ui_detail::ScreenTag::NoAdNotice);
    if (!go) return nullptr;
    go->transform()->SetAsLastSibling();
    auto* notice = go->GetComponent<NoAdNotice>();
    if (notice) notice->AdAnimation();
    return notice;
}

void NoAdNotice::AdAnimation() {
    if (c) {
        c->currentTime = 0;
        return;
    }
    FadeText(0);
    platform::Ref<NoAdNotice> self = this;
    c = Tarvel2::Clock::ClockContinuous::Create(animationTime, [self](float t) {
        if (self) self->FadeText(std::sin(t * 3.1415927f / self->animationTime));
    });
    c->OnComplete = [self] {
        if (!self) return;
        self->c = nullptr;
        ui_detail::CloseScreen(ui_detail::ScreenTag::NoAdNotice);
    };
}

void NoAdNotice::FadeText(float fade) {
    if (adText) adText->SetAlpha(std::clamp(fade, 0.0f, 1.0f));
}

void NoAdNotice::OnDestroy() {
    if (c) c->DeleteClock();
    c = nullptr;
}
