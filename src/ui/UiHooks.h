#pragma once
// What the screens ask of the game's flow. The flow sits above the screens (it opens them), so the
// screens reach it through these functions, which the scene assembly points at the main
// controller and the restart copy. An unset function does nothing and reads as 0 / none, so a
// screen works on its own in a test.
#include <functional>
#include <optional>

#include "platform/engine/Math.h"

struct UiHooks {
    std::function<void()> startPlay;        // Init -> Play; nothing in any other state
    std::function<void()> jumpToNextLevel;  // the current segment counts as passed
    std::function<int()> levelScore;        // the current segment's score
    std::function<int()> levelIndex;        // the current segment's index in its map
    std::function<int()> segmentTarget;     // the current segment's target (0 on a reward segment)
    // World position of the current segment's score anchor, or none while there is no map.
    std::function<std::optional<platform::Vec3>()> scoreAnchor;

    static UiHooks& Get() {
        static UiHooks hooks;
        return hooks;
    }
};
