#pragma once
// StateBase: one state of a ModeSystem, a bag of three callback lists that whoever builds the
// machine fills from outside.
#include "platform/engine/Callback.h"

namespace Tarvel2::ModeSystem {

class StateBase {
public:
    virtual ~StateBase() = default;

    platform::Action onEnter;    // run when the state is entered
    platform::Action onLeaving;  // run when the state is left
    platform::Action onUpdate;   // run at each tick while the state is current

    virtual void DoBeforeEntering() {
        if (onEnter) onEnter.Invoke();
    }
    virtual void StateUpdate() {
        if (onUpdate) onUpdate.Invoke();
    }
    virtual void DoBeforeLeaving() {
        if (onLeaving) onLeaving.Invoke();
    }
};

}  // namespace Tarvel2::ModeSystem
