#pragma once
// GlobalDelegate: the static events through which loosely coupled parts of the game signal each
// other.
//
// - IntoPause: raised by OptimizeUpdate::Pause (the shop opens from the main menu).
// - OutPause: raised by OptimizeUpdate::Continue (the shop closes).
// - OnLevelTrigger: raised when a level segment's end is reached or skipped and when the main
//   controller is torn down; active power-ups end on it.
//
// The lists live as long as the engine that runs the game (the process, in the game), so a
// subscriber can never outlive the run it subscribed in.
#include "platform/engine/Callback.h"
#include "platform/engine/Engine.h"

class GlobalDelegate {
public:
    GlobalDelegate() = delete;

    static platform::Action& IntoPause() { return Lists().intoPause; }
    static platform::Action& OutPause() { return Lists().outPause; }
    static platform::Action& OnLevelTrigger() { return Lists().onLevelTrigger; }

private:
    struct Events : platform::EngineService {
        platform::Action intoPause;
        platform::Action outPause;
        platform::Action onLevelTrigger;
    };
    static Events& Lists() { return platform::Engine::Current().Service<Events>(); }
};
