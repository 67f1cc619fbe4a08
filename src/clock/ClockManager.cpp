#include "clock/ClockManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Tarvel2::Clock {
namespace {

// The list entry of one timer. Entries compare by (timer, this type), so the entry made to remove
// a timer matches the one made to register it.
struct Tick {
    std::shared_ptr<IRegisterClock> clock;
    void operator()(float deltaTime) const { clock->OperationManner(deltaTime); }
};

std::shared_ptr<IRegisterClock> Holder(IRegisterClock& clock) {
    if (auto owned = clock.weak_from_this().lock()) return owned;
    return std::shared_ptr<IRegisterClock>(std::shared_ptr<void>(), &clock);  // not owning
}

}  // namespace

platform::CallbackList<float>* ClockManager::ListOf(ClockMode mode) {
    switch (mode) {
        case ClockMode::Update:
            return &clockUpdate;
        case ClockMode::FixedUpdate:
            return &clockFixedUpdate;
        case ClockMode::LaterUpdate:
            return &clockLaterUpdate;
    }
    return nullptr;
}

void ClockManager::RegisterClock(IRegisterClock& clock, ClockMode mode) {
    platform::CallbackList<float>* list = ListOf(mode);
    if (!list) {
        platform::Log::Warning("????");
        return;
    }
    list->Add(platform::Callback<float>(&clock, Tick{Holder(clock)}));
}

void ClockManager::LogoutClock(IRegisterClock& clock, ClockMode mode) {
    platform::CallbackList<float>* list = ListOf(mode);
    if (!list) {
        platform::Log::Warning("????");
        return;
    }
    list->Remove(platform::Callback<float>(&clock, Tick{}));
}

void ClockManager::Update() {
    if (clockUpdate) clockUpdate.Invoke(platform::Time::deltaTime());
}

void ClockManager::FixedUpdate() {
    // Inside a physics step the engine's frame delta is the step length.
    if (clockFixedUpdate) clockFixedUpdate.Invoke(platform::Time::deltaTime());
}

void ClockManager::LateUpdate() {
    if (clockLaterUpdate) clockLaterUpdate.Invoke(platform::Time::deltaTime());
}

}  // namespace Tarvel2::Clock
