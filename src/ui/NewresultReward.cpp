/*
 * Closes the reward window with two independent tweens and answers a reward tap with the Notice
 * message.
 */
#include "ui/NewresultReward.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"
#include "ui/BtnController.h"
#include "ui/Notice.h"

using platform::Vec3;

// Opening is cleared at once, before the tweens finish. The window shrinks in 0.2 s and the
// background fades in 0.4 s, so each callback holds its own Ref and checks it.
void NewresultReward::Back() {
    if (BtnController* buttons = BtnController::Instance()) buttons->Opening = false;
    if (BlackGround) {
        platform::Ref<platform::Image> bg = BlackGround;
        platform::Tween::Fade(bg.get(), 0.0f, 0.4f).OnComplete([bg] {
            if (bg) bg->transform()->SetLocalScale(Vec3(0));
        });
    }
    platform::Ref<platform::GameObject> window = gameObject();
    platform::Tween::Scale(transform(), 0.0f, 0.2f).OnComplete([window] {
        if (window) window->SetActive(false);
    });
}

void NewresultReward::GetReward() {
    if (Notice* notice = Notice::Instance()) notice->ShowMessage();
}
