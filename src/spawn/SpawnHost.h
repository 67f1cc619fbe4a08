#pragma once
// SpawnHost: what the spawners and items ask of the game's flow, which sits above them: counting a
// scored item, the game state, the developer test mode and the run of maps passed in a row. The
// main controller provides it for as long as it runs (Provider<SpawnHost>). Without one, and for
// what a provider leaves out, an item scores nothing, the state reads Init, there is no test mode
// and no run.
#include "base/GameState.h"
#include "base/Provider.h"

class SpawnHost {
public:
    virtual ~SpawnHost() = default;

    // Raises the segment score and the gold by one.
    virtual void AddScore() {}
    virtual GameState CurrentState() const { return GameState::Init; }
    // The developer test mode is on (point files forced by index).
    virtual bool IsTest() const { return false; }
    // Maps passed in a row without a failure.
    virtual int ContinuePassCount() const { return 0; }

    static SpawnHost* Get() { return Provider<SpawnHost>::Get(); }
    // The run of the running game; none without a host.
    static int PassRun() {
        const SpawnHost* host = Get();
        return host ? host->ContinuePassCount() : 0;
    }
};
