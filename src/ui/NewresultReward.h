#pragma once
// NewresultReward: the reward window of the web game centre, opened from the HUD's reward button.
#include "base/SingletonComponent.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"

class NewresultReward : public SingletonComponent<NewresultReward> {
public:
    platform::Ref<platform::Image> BlackGround;

    void Back();
    void GetReward();

    unsigned FrameHooks() const override { return 0; }
};
