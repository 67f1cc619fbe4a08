#pragma once
// PlayerHost: what the power-ups ask of the game's flow, which sits above them: the board of the
// running game, the one an effect acts on. The main controller provides it for as long as it runs
// (Provider<PlayerHost>); without one there is no board and an effect does nothing.
#include "base/Provider.h"

class Picker;

class PlayerHost {
public:
    virtual ~PlayerHost() = default;

    virtual Picker* Board() const { return nullptr; }

    static PlayerHost* Get() { return Provider<PlayerHost>::Get(); }
};
