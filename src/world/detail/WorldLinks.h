#pragma once
// WorldLinks: what the maps and segments take from the layers above the world (the main
// controller's judging and test settings) and from the power-up pickups, which are not built yet.
// Those install the functions at start-up; an entry left empty reads as "nothing": no test mode,
// no judging, no pickup placed.
#include <functional>

#include "platform/engine/Math.h"

namespace platform {
class Transform;
}

struct WorldLinks {
    // Switches play to judging (the board reached a segment's end).
    static inline std::function<void()> startJudge;
    // Places a power-up pickup under `parent` at `localPosition`.
    static inline std::function<void(platform::Transform* parent, const platform::Vec3& localPosition)>
        createAddition;

    // The developer test settings: test mode, the forced layout type of the second segment, and
    // the forced point files of the first and second segment.
    struct TestSettings {
        bool isTest = false;
        int levelType = 0;
        int easeLevel = 0;
        int normalLevel = 0;
    };
    static inline std::function<TestSettings()> testSettings;

    static TestSettings Test() { return testSettings ? testSettings() : TestSettings{}; }

    // Forgets every connection (tests).
    static void Reset() {
        startJudge = nullptr;
        createAddition = nullptr;
        testSettings = nullptr;
    }
};
