#pragma once
// UiScore: the label in the 3D world that hangs below the current segment's goal and shows the
// segment's score against its target ("12/40", or "12" on a reward segment without a target).
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

class UiScore : public platform::ComponentT<UiScore> {
public:
    platform::Ref<platform::Text> score;

    // The open label; opened when there is none (or it was destroyed).
    static UiScore* Instance();
    // Opens the label and makes it follow the current goal at every physics step.
    static UiScore* OpenUi();
    static void CloseUi();

    void Move();
    void DisplayText();
    // The current segment's index in its map.
    static int LevelIndex();

    unsigned FrameHooks() const override { return 0; }

private:
    static inline platform::Ref<UiScore> _instance;
};
