#pragma once
// BtnController: the two buttons shown only when the web game centre is enabled (back to the game
// centre, and open the reward window), and the dimmed background behind that window.
#include "base/SingletonComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

class BtnController : public SingletonComponent<BtnController> {
public:
    platform::Ref<platform::Button> backToHomeBtn;
    platform::Ref<platform::Button> NewresultBtnRewardBtn;
    platform::Ref<platform::GameObject> NewresultRewardGo;
    platform::Ref<platform::Image> BlackGround;
    bool Opening = false;  // the reward window is open: a drag on the main menu does not start play

    void OpenRewardWindow();
    void OnBackToHome();
    void ShowBtn(bool show);

    unsigned FrameHooks() const override { return 0; }

protected:
    void AwakeValidly() override;
};
