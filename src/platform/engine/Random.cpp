/*
 * Produces random numbers from one shared state: Seed() fills it, Next() advances it, and the
 * integer and float draws each map one Next() result onto their range. An extra draw anywhere
 * therefore shifts all later results.
 */
#include "platform/engine/Random.h"

namespace platform::Random {
namespace {

// xoshiro128** seeded through splitmix64.
struct State {
    std::uint32_t s[4];
    std::uint64_t seed = 0;
};

State g_state;

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k) {
    // Needs k from 1 to 31, as a shift by 32 is undefined.
    return (x << k) | (x >> (32 - k));
}

// Defined after g_state, so that state is initialised before the default seed is stored in it.
struct Init {
    Init() { Seed(1); }
} g_init;

}  // namespace

void Seed(std::uint64_t seed) {
    g_state.seed = seed;
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix(x), b = SplitMix(x);
    g_state.s[0] = static_cast<std::uint32_t>(a);
    g_state.s[1] = static_cast<std::uint32_t>(a >> 32);
    g_state.s[2] = static_cast<std::uint32_t>(b);
    g_state.s[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint64_t CurrentSeed() {
    return g_state.seed;
}

std::uint32_t Next() {
    std::uint32_t* s = g_state.s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, since the distance between two ints can overflow an int. For
    // Range(10, 16) the span is 6, and a draw of 2^31 gives r = 3, so 13.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift maps a 32-bit draw onto the span without a modulo bias worth noticing.
    const std::uint64_t r = (static_cast<std::uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

float Value() {
    // Dividing by the largest draw, 2^32 - 1, makes exactly 1 reachable.
    return static_cast<float>(static_cast<double>(Next()) / 4294967295.0);
}

float Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace platform::Random
