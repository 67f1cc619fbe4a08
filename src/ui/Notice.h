#pragma once
// Notice: the message that slides in when a reward of the game centre's window was taken.
#include "base/SingletonComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Notice : public SingletonComponent<Notice> {
public:
    platform::Ref<platform::GameObject> posA;
    platform::Ref<platform::GameObject> posB;
    platform::Ref<platform::Image> noticeImage;
    platform::Ref<platform::Text> noticeText;

    void ShowMessage();

    void OnEnable() override;
    unsigned FrameHooks() const override { return 0; }

protected:
    void AwakeValidly() override;

private:
    void FadeNow(float alpha);
};
