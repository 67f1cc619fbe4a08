#pragma once
// Temporary stand-in for the remote game configuration until it is on main: the three values the
// board reads from it, with the configuration's initial values. Replaced by the configuration's
// own reader once it lands.
namespace player_detail {

struct ConfigSeam {
    static inline int VibrateTime = 25;             // milliseconds of one vibration
    static inline float LimitVibrateTime = 0.025f;  // minimum seconds between two vibrations
    static inline float HorizontalSpeed = 3.3f;     // gain of the sideways steering
};

}  // namespace player_detail
