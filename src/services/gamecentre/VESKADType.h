#pragma once
#include <cstdint>

// The kind of ad the game centre wants at a position.
enum class VESKADType : std::int32_t { REWARD = 0, FULLSCREEN = 1 };
