#pragma once
// UiHost: what the screens ask of the game's flow. The flow sits above the screens (it opens them),
// so it provides this for as long as it runs (Provider<UiHost>): the main controller. Without one a screen works on its own, and what a provider
// leaves out is the same: its requests do nothing and what it reads is 0 / none.
#include <optional>

#include "base/Provider.h"
#include "platform/engine/Math.h"

class UiHost {
public:
    virtual ~UiHost() = default;

    virtual void StartPlay() {}                   // Init -> Play; nothing in any other state
    virtual void JumpToNextLevel() {}             // the current segment counts as passed
    virtual int LevelScore() const { return 0; }  // the current segment's score
    virtual int LevelIndex() const { return 0; }  // the current segment's index in its map
    // The current segment's target (0 on a reward segment).
    virtual int SegmentTarget() const { return 0; }
    // World position of the current segment's score anchor, or none while there is no map.
    virtual std::optional<platform::Vec3> ScoreAnchor() const { return std::nullopt; }

    static UiHost* Get() { return Provider<UiHost>::Get(); }
};
