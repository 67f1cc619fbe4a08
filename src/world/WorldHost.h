#pragma once
// WorldHost: what the maps and segments ask of the game's flow, which sits above them: switching
// play to judging when the board reaches a segment's end, and the developer test settings. The main
// controller provides it for as long as it runs (Provider<WorldHost>). Without one, and for what a
// provider leaves out, there is no judging and no test mode.
#include "base/Provider.h"

class WorldHost {
public:
    // The developer test settings: test mode, the forced layout type of the second segment, and
    // the forced point files of the first and second segment.
    struct TestSettings {
        bool isTest = false;
        int levelType = 0;
        int easeLevel = 0;
        int normalLevel = 0;
    };

    virtual ~WorldHost() = default;

    // Switches play to judging (the board reached a segment's end).
    virtual void StartJudge() {}
    virtual TestSettings Test() const { return {}; }

    static WorldHost* Get() { return Provider<WorldHost>::Get(); }
    // The running game's settings; none (no test mode) without a host.
    static TestSettings CurrentTest() {
        const WorldHost* host = Get();
        return host ? host->Test() : TestSettings{};
    }
};
