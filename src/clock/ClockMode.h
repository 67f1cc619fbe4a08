#pragma once
#include <cstdint>

namespace Tarvel2::Clock {

// Which of the clock manager's lists a timer is ticked from.
enum class ClockMode : std::int32_t {
    Update = 0,       // each frame, with the frame time
    FixedUpdate = 1,  // at each physics step, with the step length
    LaterUpdate = 2,  // each frame after all per-frame work, with the frame time
};

}  // namespace Tarvel2::Clock
