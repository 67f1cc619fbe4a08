/*
 * Hides the backdrop and wires both buttons on awake, then handles their clicks. Each widget
 * reference is tested before use, so a missing one disables only its own part.
 */
#include "ui/BtnController.h"

#include "audio/SoundManager.h"
#include "platform/tween/Tween.h"
#include "services/gamecentre/VESKPlugin.h"
#include "ui/LoadingController.h"

using platform::Vec3;

void BtnController::AwakeValidly() {
    if (BlackGround) {
        BlackGround->SetAlpha(0);
        // At scale 0 the backdrop covers nothing; OpenRewardWindow must set the scale back to 1,
        // or its fade would stay invisible.
        BlackGround->transform()->SetLocalScale(Vec3(0));
    }
    if (backToHomeBtn) backToHomeBtn->onClick += platform::Callback<>(this, &BtnController::OnBackToHome);
    if (NewresultBtnRewardBtn)
        NewresultBtnRewardBtn->onClick += platform::Callback<>(this, &BtnController::OpenRewardWindow);
}

void BtnController::OpenRewardWindow() {
    Opening = true;
    if (NewresultRewardGo) {
        NewresultRewardGo->SetActive(true);
        // The tween starts from the window's current scale, and OutBack overshoots 1 a little
        // before settling.
        platform::Tween::Scale(NewresultRewardGo->transform(), 1.0f, 0.3f).SetEase(platform::Ease::OutBack);
    }
    if (BlackGround) {
        BlackGround->transform()->SetLocalScale(Vec3(1));
        platform::Tween::Fade(BlackGround.get(), 0.8f, 0.3f);
    }
}

void BtnController::OnBackToHome() {
    if (LoadingController* loading = LoadingController::Instance()) loading->ShowLoadingBar();
    if (SoundManager* sound = SoundManager::instance.get()) sound->TempCloseSound(false);
    if (VESKPlugin* vesk = VESKPlugin::Instance()) vesk->showVESK(nullptr);
}

// Switches only the buttons; the reward window and its backdrop keep their state.
void BtnController::ShowBtn(bool show) {
    if (backToHomeBtn) backToHomeBtn->gameObject()->SetActive(show);
    if (NewresultBtnRewardBtn) NewresultBtnRewardBtn->gameObject()->SetActive(show);
}
