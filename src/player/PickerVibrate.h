#pragma once
// PickerVibrate: the rate limit in front of the device vibrator. A vibration is allowed while
// `_limit` is true; taking one clears it, and CountLimit (run every frame from the frame
// dispatcher) sets it again once `LimitVibrateTime` seconds of frame time have passed. Requests in
// between are dropped, not queued.
//
// Only the limiter's clock lives here so far; the request side (the device vibration of
// `VibrateTime` milliseconds when the player's switch is on) clears `_limit` when it vibrates.
class PickerVibrate {
public:
    PickerVibrate() = delete;

    static inline bool _limit = true;               // a vibration is allowed now
    static inline float _deltaTime = 0;             // seconds since the last vibration
    static inline float LimitVibrateTime = 0.025f;  // minimum seconds between two vibrations

    // Every frame: while a vibration is not allowed, count the frame time; once the limit time has
    // passed, reset the count and allow one again.
    static void CountLimit();
};
