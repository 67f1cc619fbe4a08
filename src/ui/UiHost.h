#pragma once
// UiHost: what the screens ask of the game's flow. The flow sits above the screens (it opens them),
// so it provides this for as long as it runs (Provider<UiHost>): the main controller, and the
// restart copy for the shop's gold. Without one a screen works on its own: its requests do
// nothing and what it reads is 0 / none.
#include <optional>

#include "base/Provider.h"
#include "platform/engine/Math.h"

class UiHost {
public:
    virtual ~UiHost() = default;

    virtual void StartPlay() = 0;           // Init -> Play; nothing in any other state
    virtual void JumpToNextLevel() = 0;     // the current segment counts as passed
    virtual int LevelScore() const = 0;     // the current segment's score
    virtual int LevelIndex() const = 0;     // the current segment's index in its map
    virtual int SegmentTarget() const = 0;  // the current segment's target (0 on a reward segment)
    // World position of the current segment's score anchor, or none while there is no map.
    virtual std::optional<platform::Vec3> ScoreAnchor() const = 0;
    // Gold the shop adds (positive) or spends (negative), applied to the saved total and to the
    // total a plain revive restores.
    virtual void ChangeGoldFromShop(int amount) = 0;

    static UiHost* Get() { return Provider<UiHost>::Get(); }
};
