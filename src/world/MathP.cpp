#include "world/MathP.h"

#include <limits>

#include "platform/engine/Log.h"

std::int32_t MathP::Factorial(std::int32_t n) {
    std::int64_t result = 1;
    for (std::int32_t i = 2; i <= n; ++i) {
        result *= i;
        if (result > std::numeric_limits<std::int32_t>::max()) {
            platform::Log::Error("MathP.Factorial({}) does not fit 32 bits", n);
            return std::numeric_limits<std::int32_t>::max();
        }
    }
    return static_cast<std::int32_t>(result);
}

std::int32_t MathP::Combination(std::int32_t amount, std::int32_t index) {
    if (index < 0 || index > amount) return 0;
    const std::int32_t k = index < amount - index ? index : amount - index;
    // After step i the value is C(amount - k + i, i), an integer, and it only grows up to the
    // result, so stopping at the 32-bit limit loses nothing that fits.
    std::int64_t result = 1;
    for (std::int32_t i = 1; i <= k; ++i) {
        result = result * (amount - k + i) / i;
        if (result > std::numeric_limits<std::int32_t>::max()) {
            platform::Log::Error("MathP.Combination({}, {}) does not fit 32 bits", amount, index);
            return std::numeric_limits<std::int32_t>::max();
        }
    }
    return static_cast<std::int32_t>(result);
}
