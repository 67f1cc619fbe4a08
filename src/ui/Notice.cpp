/*
 * Plays the message as a chain of tweens on its image, its text and its own transform. ShowMessage
 * can be called again at any point of the chain, because it first returns everything to the start.
 */
#include "ui/Notice.h"

#include "platform/tween/Tween.h"

// The text is looked up on the image's first child; without one noticeText stays null and the
// other methods skip it.
void Notice::AwakeValidly() {
    noticeImage = GetComponent<platform::Image>();
    if (noticeImage && noticeImage->transform()->childCount() > 0)
        noticeText = noticeImage->transform()->GetChild(0)->gameObject()->GetComponent<platform::Text>();
}

void Notice::OnEnable() {
    FadeNow(0);
}

void Notice::FadeNow(float alpha) {
    if (noticeImage) noticeImage->SetAlpha(alpha);
    if (noticeText) noticeText->SetAlpha(alpha);
}

void Notice::ShowMessage() {
    // Tweens left from an earlier message would go on changing alpha and position against the new
    // ones.
    platform::Tween::Kill(noticeImage.get());
    platform::Tween::Kill(noticeText.get());
    platform::Tween::Kill(transform());
    FadeNow(0);
    if (posA) transform()->SetPosition(posA->transform()->position());
    if (noticeImage) platform::Tween::Fade(noticeImage.get(), 0.5f, 0.5f);
    if (noticeText) platform::Tween::Fade(noticeText.get(), 1.0f, 0.5f);
    if (!posB) return;
    platform::Ref<Notice> self = this;
    // The slide takes 0.5 s, the pause 0.5 s and the fade-out 0.2 s, so the message is gone after
    // about 1.2 s.
    platform::Tween::Move(transform(), posB->transform()->position(), 0.5f).OnComplete([self] {
        if (!self) return;
        if (self->noticeImage) platform::Tween::Fade(self->noticeImage.get(), 0.0f, 0.2f).SetDelay(0.5f);
        if (self->noticeText) platform::Tween::Fade(self->noticeText.get(), 0.0f, 0.2f).SetDelay(0.5f);
    });
}
