#pragma once
// The two kinds of full-screen ad a placement can hold.
#include <cstdint>

namespace VantoGames::ad {

enum class AdType : std::int32_t { INTERSTITIAL = 0, REWARD_AD = 1 };

}  // namespace VantoGames::ad
