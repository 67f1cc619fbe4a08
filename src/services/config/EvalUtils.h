#pragma once
// Evaluates a boolean condition written with "&&", "||" and "!" against named values and a fresh
// random draw "RAND" from 0 to 99.
//
// The condition is first rewritten as plain text ("&&" -> "And", "||" -> "Or", "!" -> "Not ") and
// then read by a small expression language in the style of a table's computed column:
//   - names refer to the values; a name is letters, digits and '_' not starting with a digit, or any
//     text in square brackets ("[user-level]"). Names are matched without regard to case, like the
//     keywords "And", "Or", "Not", "true" and "false".
//   - "=" and "<>" compare integers or booleans; "<", ">", "<=", ">=" compare integers;
//     "+", "-", "*", "/", "%" and unary "-" work on integers in 64 bits (division truncates towards
//     zero, the remainder takes the sign of the dividend); parentheses group.
//   - from loosest to tightest: Or, And, Not, comparisons, "+" "-", "*" "/" "%", unary "-".
//   - types are checked before anything is evaluated: And/Or/Not need booleans and arithmetic needs
//     integers even in a branch that is not reached; And and Or stop at the first operand that
//     decides the result.
// A condition that does not parse, names a missing value, mixes types, divides by zero, overflows
// 64 bits or does not yield a boolean throws EvalException.
#include <climits>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace NewLogic::eval {

class EvalException : public std::runtime_error {
public:
    // `position` is 1-based in the rewritten condition; 0 when the problem has no place in it.
    explicit EvalException(const std::string& message, std::size_t position = 0)
        : std::runtime_error(message), position_(position) {}
    std::size_t position() const { return position_; }

private:
    std::size_t position_;
};

// One named value: a boolean, a 32-bit or a 64-bit integer. Any other arithmetic value is taken as
// a 32-bit integer (floating-point values rounded to the nearest, ties to even); one that does not
// fit throws EvalException.
class EvalValue {
public:
    enum class Type { Bool, Int32, Int64 };

    EvalValue(bool value) : type_(Type::Bool), value_(value ? 1 : 0) {}
    EvalValue(std::int32_t value) : type_(Type::Int32), value_(value) {}
    EvalValue(std::int64_t value) : type_(Type::Int64), value_(value) {}
    // `long long` is a 64-bit integer even where it is not the same type as std::int64_t.
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::same_as<T, bool> && !std::same_as<T, std::int32_t> &&
             !std::same_as<T, std::int64_t>) EvalValue(T value) {
        if constexpr (std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8) {
            type_ = Type::Int64;
            value_ = static_cast<std::int64_t>(value);
        } else if constexpr (std::is_integral_v<T>) {
            type_ = Type::Int32;
            bool fits;
            if constexpr (std::is_signed_v<T>) {
                fits = static_cast<std::int64_t>(value) >= INT32_MIN &&
                       static_cast<std::int64_t>(value) <= INT32_MAX;
            } else {
                fits = static_cast<std::uint64_t>(value) <= static_cast<std::uint64_t>(INT32_MAX);
            }
            value_ = ToInt32(fits, static_cast<std::int64_t>(value));
        } else {
            type_ = Type::Int32;
            value_ = RoundToInt32(static_cast<double>(value));
        }
    }
    // A text or pointer would otherwise quietly become a boolean.
    template <class T>
    EvalValue(T*) = delete;

    Type type() const { return type_; }
    bool AsBool() const { return value_ != 0; }
    std::int64_t AsInt() const { return value_; }
    // "true"/"false" or the decimal number.
    std::string ToString() const;

    friend bool operator==(const EvalValue&, const EvalValue&) = default;

private:
    static std::int64_t ToInt32(bool fits, std::int64_t value);
    static std::int64_t RoundToInt32(double value);

    Type type_ = Type::Int32;
    std::int64_t value_ = 0;
};

// The values in the order the caller lists them; that order is the order of the debug lines.
using EvalValues = std::vector<std::pair<std::string, EvalValue>>;

class EvalUtils {
public:
    EvalUtils() = delete;

    // True when `expression` holds for `values` and one draw of platform::Random::Range(0, 100)
    // named "RAND". Writes "key=<name>, value=<value>" for each value first. "RAND" and "RESULT"
    // (in any case) and names repeated (in any case) may not be keys of `values`.
    static bool EvalExpression(const std::string& expression, const EvalValues& values);
};

}  // namespace NewLogic::eval
