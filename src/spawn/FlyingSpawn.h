#pragma once
// What the flying spawner kinds share: the emitter speed and flight time, and the emitter's spin
// and exit. An emitter flies `OperationLength` along the track at 1.5 times the board's speed,
// spinning at -720 degrees a second about its own vertical axis; when its flight ends it rises 20
// units in one second (in-out-back) and is hidden.
#include "spawn/SpawnBase.h"

namespace platform {
class GameObject;
}

namespace FlyingSpawn {

inline constexpr float kSpeedFactor = 1.5f;  // emitter speed over the board's forward speed
inline constexpr float kSpin = -720.0f;      // degrees per second about the emitter's own y axis
inline constexpr float kExitRise = 20.0f;    // units the emitter rises when its flight ends
inline constexpr float kExitTime = 1.0f;     // seconds of that rise

// The emitters' speed along the track and the flight time over OperationLength.
float Speed();
float PassTimes();
// One frame of an emitter's spin.
void Spin(platform::GameObject* fly);
// The end of a flight: rise, then hide.
void Leave(platform::GameObject* fly);
// Whole part, toward zero, of a single-precision product (the count formulas use it throughout).
inline int Whole(float value) {
    return static_cast<int>(value);
}

}  // namespace FlyingSpawn
