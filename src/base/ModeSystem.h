#pragma once
// ModeSystem<T>: a finite-state machine keyed by an enumeration, with no transition table of its
// own. Whoever holds it switches by key; each state is a StateBase whose lists are run on entering,
// leaving and ticking.
//
// Switch rules:
// - There is no guard against switching to the current state: its leaving and then its entering
//   handlers run again.
// - CurrentTag holds the new key while the old state's leaving handlers run.
// - An entering handler may switch again; the inner switch completes first and the last switch wins.
// - A switch made inside a tick takes effect at once; the rest of that tick's list still runs.
// - Before the first switch a tick does nothing.
#include <map>
#include <memory>

#include "base/StateBase.h"
#include "platform/engine/Log.h"

namespace Tarvel2::ModeSystem {

template <class T>
class ModeSystem {
public:
    ModeSystem() = default;
    virtual ~ModeSystem() = default;
    ModeSystem(const ModeSystem&) = delete;
    ModeSystem& operator=(const ModeSystem&) = delete;

    // The key of the current state; T's zero value before the first switch.
    T CurrentTag() const { return _currentTag; }

    // The state for `key`, made empty when it is not there yet.
    StateBase& GetState(T key) {
        auto& slot = Dic[key];
        if (!slot) slot = std::make_unique<StateBase>();
        return *slot;
    }

    // The state for `key`, which must have been added. A missing key is logged and added empty, so
    // the caller gets a working state.
    StateBase& GetStateWithoutConfirm(T key) {
        auto it = Dic.find(key);
        if (it != Dic.end()) return *it->second;
        platform::Log::Error("state machine: no state {} was added; adding an empty one",
                             static_cast<long long>(key));
        return GetState(key);
    }

    virtual void SetState(T key) {
        GetState(key);
        SetStateWithoutConfirm(key);
    }

    void SetStateWithoutConfirm(T key) {
        _currentTag = key;
        if (_currentState) _currentState->DoBeforeLeaving();
        _currentState = &GetStateWithoutConfirm(key);
        _currentState->DoBeforeEntering();
    }

    void StateUpdate() {
        if (_currentState) _currentState->StateUpdate();
    }

protected:
    std::map<T, std::unique_ptr<StateBase>> Dic;

private:
    T _currentTag{};
    StateBase* _currentState = nullptr;
};

}  // namespace Tarvel2::ModeSystem
