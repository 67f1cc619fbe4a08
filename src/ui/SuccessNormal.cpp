/*
 * Fills the passed-map screen with the level title and the progress of a three-level cycle, and
 * leaves it on a tap or the continue button, which share Continue. The current level is read from
 * RoleData at each display.
 */
#include "ui/SuccessNormal.h"

#include <string>

#include "data/RoleData.h"
#include "ui/Lang.h"
#include "ui/ResultAds.h"
#include "ui/UiManager.h"
#include "ui/UiTag.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

std::string SuccessNormal::TitleFor(int level) {
    // The pattern comes from a language file: its {0} is replaced as text, so a stray brace can
    // never stop the screen.
    std::string title = VantoGames::i18n::Lang::Instance().translate("LEVEL{0}");
    const std::string number = std::to_string(level);
    // The search resumes behind the inserted number: for level 12, "LEVEL{0}" becomes "LEVEL12"
    // and the next search starts at index 7. Inserted text is never scanned again, so the loop
    // ends.
    for (std::size_t at = title.find("{0}"); at != std::string::npos;
         at = title.find("{0}", at + number.size()))
        title.replace(at, 3, number);
    return title;
}

SuccessNormal* SuccessNormal::OpenUi() {
    platform::GameObject* go = UiManager::Instance()->OpenUi(UiTag::SuccessNormal);
    auto* screen = go ? go->GetComponent<SuccessNormal>() : nullptr;
    if (screen && screen->titleText)
        screen->titleText->SetText(TitleFor(RoleData::Instance().Data.CurrentLevel()));
    return screen;
}

void SuccessNormal::ProgressDisplayOrHide(bool hide) {
    if (hide) {
        HideProgress();
    } else {
        DisplayProgress(RoleData::Instance().Data.CurrentLevel());
    }
}

void SuccessNormal::HideProgress() {
    if (progressObj) progressObj->SetActive(false);
}

void SuccessNormal::DisplayProgress(int level) {
    if (progressObj) progressObj->SetActive(true);
    // Level 7 gives step 1, shown as "1/3" with a fill of 0.334; level 8 gives "2/3" and 0.668; a
    // multiple of three shows "0/3" and an empty bar.
    const int step = level % 3;
    if (textProgress) textProgress->SetText(std::to_string(step) + "/3");
    if (rewardProgress) rewardProgress->SetFillAmount(step * 0.334f);
}

void SuccessNormal::OnPointerClick(const platform::PointerEventData&) {
    Continue();
}

void SuccessNormal::Continue() {
    ResultAds::InterstitialStep("PassLevel");
    // Copied and cleared before it runs, so a second Continue finds nothing to invoke and a
    // handler set during the call is kept.
    const platform::Action close = onClose;
    onClose.Clear();
    close.Invoke();
    UiManager::Instance()->CloseUi(UiTag::SuccessNormal);
}
