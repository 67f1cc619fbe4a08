#pragma once
// NoAdNotice: a brief pulse of text shown when a rewarded ad was asked for and none can be shown.
// The text fades in and out over half a sine wave; another request while it shows starts it over.
// OpenMessage shows another text the same way, for longer; the notice's own text and duration come
// back when it ends.
#include <memory>
#include <string>

#include "clock/ClockContinuous.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

class NoAdNotice : public platform::ComponentT<NoAdNotice> {
public:
    platform::Ref<platform::Text> adText;
    std::shared_ptr<Tarvel2::Clock::ClockContinuous> c;
    float animationTime = 0.5f;

    static NoAdNotice* OpenNoAdNotice();
    // The notice with `text` (already translated) over `seconds`.
    static NoAdNotice* OpenMessage(const std::string& text, float seconds);
    void AdAnimation();
    void FadeText(float fade);

    void OnDestroy() override;

private:
    void RestoreOwnText();
    std::string ownText_;
    float ownTime_ = 0;
    bool showingMessage_ = false;
    unsigned FrameHooks() const override { return 0; }
};
