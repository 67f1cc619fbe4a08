#pragma once
// The one seeded random source of the game. Integer draws include the lower bound and exclude the
// upper one; float draws include both bounds. The same seed gives the same sequence on every
// machine (the generator and the mapping to ranges are our own, not the standard library's).
#include <cstdint>

namespace platform::Random {

void Seed(std::uint64_t seed);
std::uint64_t CurrentSeed();
// [min, max) for integers; returns min when max <= min.
int Range(int min, int max);
// [min, max] for floats.
float Range(float min, float max);
// [0, 1].
float Value();
// The next raw 32-bit draw.
std::uint32_t Next();

}  // namespace platform::Random
