/*
 * Opens the score label through the screen manager, keeps it in one static reference and has it
 * moved on fixed updates to the anchor the host reports. OpenUi registers Move and CloseUi takes
 * it out again. Moving does not refresh the text: DisplayText has to be called when the score or
 * target changes.
 */
#include "ui/UiScore.h"

#include <string>

#include "base/OptimizeUpdate.h"
#include "platform/engine/GameObject.h"
#include "ui/UiHost.h"
#include "ui/UiManager.h"
#include "ui/UiTag.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

UiScore* UiScore::Instance() {
    if (UiScore* live = _instance.get()) return live;
    return OpenUi();
}

UiScore* UiScore::OpenUi() {
    platform::GameObject* go = UiManager::Instance()->OpenUi(UiTag::Score);
    UiScore* label = go ? go->GetComponent<UiScore>() : nullptr;
    if (!label) return nullptr;
    OptimizeUpdate::Instance()->RegisterFixedUpdate(platform::Callback<>(label, &UiScore::Move));
    _instance = label;
    return label;
}

void UiScore::CloseUi() {
    UiManager::Instance()->CloseUi(UiTag::Score);
    // Has to come before the Reset below, because the label is needed to name the callback being
    // removed.
    if (UiScore* label = _instance.get())
        OptimizeUpdate::Instance()->DeleteFixedUpdate(platform::Callback<>(label, &UiScore::Move));
    _instance.Reset();
}

int UiScore::LevelIndex() {
    const UiHost* host = UiHost::Get();
    return host ? host->LevelIndex() : 0;
}

void UiScore::Move() {
    const UiHost* host = UiHost::Get();
    if (!host) return;
    // With no anchor the label stays where it last was.
    if (auto at = host->ScoreAnchor()) transform()->SetPosition(*at + platform::Vec3(0, -3, 0));
}

void UiScore::DisplayText() {
    const UiHost* host = UiHost::Get();
    // Without a host both numbers are 0, so the label reads "0".
    const int levelScore = host ? host->LevelScore() : 0;
    const int itemCount = host ? host->SegmentTarget() : 0;
    if (!score) return;
    score->SetText(itemCount != 0 ? std::to_string(levelScore) + "/" + std::to_string(itemCount)
                                  : std::to_string(levelScore));
}
