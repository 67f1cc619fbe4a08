#pragma once
// PickerVibrate: the game-wide vibration front, a rate limit in front of the device vibrator.
//
// Vibrate asks for one short vibration: while `_limit` is true it starts a device vibration of the
// configured `VibrateTime` milliseconds if the player's vibration switch is on, and in either case
// clears `_limit`. CountLimit (run every frame from the frame dispatcher) counts the frame time
// while `_limit` is false and sets it again once the configured `LimitVibrateTime` seconds have
// passed. Requests in between are dropped, not queued.
class PickerVibrate {
public:
    PickerVibrate() = delete;

    static inline bool _limit = true;    // a vibration is allowed now
    static inline float _deltaTime = 0;  // seconds since the last vibration

    static void Vibrate();
    // Every frame: while a vibration is not allowed, count the frame time; once the limit time has
    // passed, reset the count and allow one again.
    static void CountLimit();

    // The configured length of one vibration (milliseconds) and the minimum time between two.
    static int VibrateTime();
    static float LimitVibrateTime();

    // Back to the start state (tests, a new engine).
    static void Reset() {
        _limit = true;
        _deltaTime = 0;
    }
};
