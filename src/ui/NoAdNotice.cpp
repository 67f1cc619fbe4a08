/*
 * Shows one shared notice screen, either with its own text or with a borrowed message, and pulses
 * the text with a clock. The clock's completion puts the own text and duration back and closes the
 * screen.
 */
#include "ui/NoAdNotice.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "ui/UiManager.h"
#include "ui/UiTag.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

NoAdNotice* NoAdNotice::OpenNoAdNotice() {
    platform::GameObject* go = UiManager::Instance()->OpenUi(UiTag::NoAdNotice);
    if (!go) return nullptr;
    go->transform()->SetAsLastSibling();
    auto* notice = go->GetComponent<NoAdNotice>();
    if (notice) notice->AdAnimation();
    return notice;
}

NoAdNotice* NoAdNotice::OpenMessage(const std::string& text, float seconds) {
    platform::GameObject* go = UiManager::Instance()->OpenUi(UiTag::NoAdNotice);
    if (!go) return nullptr;
    go->transform()->SetAsLastSibling();
    auto* notice = go->GetComponent<NoAdNotice>();
    if (!notice) return nullptr;
    // Saved only for the first message; a second one arriving meanwhile would otherwise record the
    // first message as the notice's own text.
    if (!notice->showingMessage_) {
        notice->ownText_ = notice->adText ? notice->adText->text() : std::string();
        notice->ownTime_ = notice->animationTime;
        notice->showingMessage_ = true;
    }
    if (notice->adText) notice->adText->SetText(text);
    notice->animationTime = seconds;
    notice->AdAnimation();
    return notice;
}

void NoAdNotice::RestoreOwnText() {
    if (!showingMessage_) return;
    showingMessage_ = false;
    if (adText) adText->SetText(ownText_);
    animationTime = ownTime_;
}

void NoAdNotice::AdAnimation() {
    // A pulse already running is rewound, so two clocks never drive the same text.
    if (c) {
        c->currentTime = 0;
        return;
    }
    FadeText(0);
    platform::Ref<NoAdNotice> self = this;
    // Half a sine wave: with animationTime 0.5, t = 0.25 gives sin(π/2) = 1, fully opaque, and t =
    // 0.5 is back at 0.
    c = Tarvel2::Clock::ClockContinuous::Create(animationTime, [self](float t) {
        if (self) self->FadeText(std::sin(t * 3.1415927f / self->animationTime));
    });
    c->OnComplete = [self] {
        if (!self) return;
        // Cleared so that the next AdAnimation creates a new clock instead of rewinding the
        // finished one.
        self->c = nullptr;
        self->RestoreOwnText();
        UiManager::Instance()->CloseUi(UiTag::NoAdNotice);
    };
}

void NoAdNotice::FadeText(float fade) {
    if (adText) adText->SetAlpha(std::clamp(fade, 0.0f, 1.0f));
}

void NoAdNotice::OnDestroy() {
    if (c) c->DeleteClock();
    c = nullptr;
}
