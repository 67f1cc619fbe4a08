#pragma once
// Provider<I>: the running engine's implementation of an interface I that a lower folder declares
// and a higher one implements (the spawners ask the game's flow to count a score, the screens ask
// it to start play). The lower folder calls Provider<I>::Get(); the implementer holds a
// Provider<I>::Scope for as long as it serves.
//
// The slot lives in the engine, so a fresh engine starts with no implementation and nothing has to
// be reset by hand; a scope that ends takes its implementation out again, unless a newer scope has
// replaced it meanwhile (the newest scope serves). Get() is nullptr without an engine or an
// implementation, and callers read that as "nothing": no score, no test mode, and so on.
#include "platform/engine/Engine.h"

template <class I>
class Provider {
public:
    Provider() = delete;

    static I* Get() {
        if (!platform::Engine::Exists()) return nullptr;
        Slot* slot = platform::Engine::Current().FindService<Slot>();
        return slot ? slot->current : nullptr;
    }

    class Scope {
    public:
        explicit Scope(I* implementation) : implementation_(implementation) {
            if (!platform::Engine::Exists()) return;
            engine_ = &platform::Engine::Current();
            engine_->Service<Slot>().current = implementation;
        }
        ~Scope() {
            // Only the engine it was made in holds the slot (a test's engine may be gone already).
            if (!engine_ || !platform::Engine::Exists() || &platform::Engine::Current() != engine_) return;
            if (Slot* slot = engine_->FindService<Slot>())
                if (slot->current == implementation_) slot->current = nullptr;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        I* implementation_;
        platform::Engine* engine_ = nullptr;
    };

private:
    struct Slot : platform::EngineService {
        I* current = nullptr;
    };
};
