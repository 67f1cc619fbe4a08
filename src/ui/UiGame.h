#pragma once
// UiGame: the in-game HUD. The gold counter, the current and next level numbers, one star per
// passed segment, the praise slogan that pops up when a segment is passed, and the skip-level
// button that plays a rewarded ad.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Text.h"

class UiGame : public platform::ComponentT<UiGame> {
public:
    const std::vector<std::string> _sloganContent{"AWESOME!", "SUPER!", "PERFECT!", "GOOD JOB!", "AMAZING!"};
    std::vector<platform::Ref<platform::GameObject>> hides;
    platform::Ref<platform::GameObject> slogan;
    platform::Ref<platform::Text> sloganText;
    platform::Ref<platform::Text> scoreText;
    platform::Ref<platform::Text> currentLevel;
    platform::Ref<platform::Text> nextLevel;
    platform::Ref<platform::GameObject> jumpLevelButton;
    std::vector<platform::Ref<platform::GameObject>> levelIcons;

private:
    int _levelCount = 0;

public:
    static UiGame* OpenUi();

    void HideAll();
    void DisplayAll();
    void DisplayScore();
    void DisplayLevel();
    void SetAllStar(bool active);
    void ResetLevel();
    void PassLevel();
    void SloganAnimation();
    void JumpToNextLevel();
    // Normal time again in any frame in which the primary pointer goes down, until stopped.
    platform::Routine WaitTapResumeTime();

    int levelCount() const { return _levelCount; }
    // Seconds of real time a skip-level ad may take to appear before normal time comes back.
    static constexpr double kAdAppearTimeout = 1.5;

    unsigned FrameHooks() const override { return 0; }
};
