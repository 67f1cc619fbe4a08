#pragma once
// MathP: factorial and binomial coefficient on 32-bit integers (the weights of Bezier curves).
#include <cstdint>

class MathP {
public:
    MathP() = delete;

    // n! (1 for 0 and 1, and for negative n). Beyond 12! the value does not fit: it is logged
    // once per call and the largest 32-bit value is returned.
    static std::int32_t Factorial(std::int32_t n);
    // amount over index; 0 when index is outside 0..amount. Computed by the multiplicative
    // formula in 64 bits, so every coefficient that fits 32 bits is exact (C(30, 15) too); one
    // that does not is logged and saturated.
    static std::int32_t Combination(std::int32_t amount, std::int32_t index);
};
