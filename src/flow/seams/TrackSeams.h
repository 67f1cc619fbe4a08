#pragma once
// Stand-ins for the map, the start strip, the themes and the catalogue values that
// the flow uses.
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Color.h"

// A map theme: ground colour and handrail colour.
struct ThemeSeam {
    platform::Color ground{1, 1, 1, 1};
    platform::Color handrail{1, 1, 1, 1};
    bool operator==(const ThemeSeam&) const = default;
};

// One level segment of a stand-in map.
struct SegmentSeam {
    float length = 40;    // along z
    int itemCount = 10;   // the segment's target
    float halfWidth = 4;  // the side bounds are at -halfWidth and +halfWidth
};

// A map: a run of segments (child objects "Level0", "Level1", ...) and a tunnel.
class MapSeam : public platform::ComponentT<MapSeam> {
public:
    bool normalMap = true;
    std::vector<SegmentSeam> levels;
    float tunnelLength = 20;
    // Seconds from GroundUp to the floor being up, and again to the bars being open.
    float passStepSeconds = 0.5f;

    // A new map at the origin for map number `level`: every fourth map is a one-segment reward map
    // without target, the others have three segments.
    static MapSeam* LoadMap(int level);

    float Length() const;
    float LeftPos(int level) const;
    float RightPos(int level) const;
    // The pass animation: `onFloorUp` runs when the floor is up, `onBarsOpen` when the bars are open.
    void GroundUp(std::function<void()> onBarsOpen, std::function<void()> onFloorUp, int level);
    void ClearItem(int level);
    // Hides segments 0 .. k-1 and returns their total length.
    float ReSetPosition(int k);
};

// Catalogue values, the material sets and the offer of locked things.
class TrackSeams : public platform::EngineService {
public:
    static TrackSeams& Get();

    float advanceSpeed = 10;
    std::vector<ThemeSeam> themeColors = {
        {{0.95f, 0.75f, 0.3f, 1}, {0.2f, 0.5f, 0.9f, 1}},
        {{0.5f, 0.85f, 0.55f, 1}, {0.9f, 0.3f, 0.4f, 1}},
        {{0.7f, 0.6f, 0.95f, 1}, {0.95f, 0.85f, 0.2f, 1}},
    };
    // What a reward screen would offer (a locked power-up or skin); none when all are unlocked.
    std::optional<int> lockedOffer = 0;
    // The theme applied to each of the two material sets (odd and even map numbers).
    ThemeSeam loopColor[2];

    ThemeSeam RandomTheme() const;
    void SetLoopColor(int level, const ThemeSeam& colors);
    std::optional<int> CheckLock() const { return lockedOffer; }
};

// The start strip, a child of the map just behind its origin.
platform::GameObject* CreateStartStripSeam(platform::Transform* parent, int level);
