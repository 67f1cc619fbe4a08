#pragma once
// SpawnKindLinks: what the flying, scattered and breakable spawner kinds read from the world and
// the flow beyond SpawnLinks: the run of maps passed in a row, the owning segment's width, the
// break point files and the release-trigger template. The scene assembly connects them; an entry
// left empty reads as no run, width 10, no break files and no release trigger.
#include <functional>
#include <string>
#include <vector>

class SpawnBase;
namespace platform {
class GameObject;
}

struct SpawnKindLinks {
    // Maps passed in a row without a failure (the main controller's ContinuePassCount).
    static inline std::function<int()> continuePassCount;
    // The width of the segment that owns a spawner.
    static inline std::function<float(const SpawnBase&)> segmentWidth;
    // The texts of the break point files of segment `index` of level `level`'s table entry.
    static inline std::function<std::vector<std::string>(int level, int index)> breakPoints;
    // The catalogue's release-trigger template.
    static inline std::function<platform::GameObject*()> breakCollider;

    static int ContinuePassCount() { return continuePassCount ? continuePassCount() : 0; }
    // The width read for a spawner without a segment.
    static constexpr float kNoSegmentWidth = 10.0f;
    static float SegmentWidth(const SpawnBase& s) { return segmentWidth ? segmentWidth(s) : kNoSegmentWidth; }

    // Forgets every connection (tests).
    static void Reset() {
        continuePassCount = nullptr;
        segmentWidth = nullptr;
        breakPoints = nullptr;
        breakCollider = nullptr;
    }
};
