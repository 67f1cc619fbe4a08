/*
 * Checks the condition language of EvalUtils::EvalExpression: what parses, how operators group,
 * how booleans and integers mix, and what an evaluation reports when it fails. A table of cases
 * feeds one parameterized test, which compares either the truth value or the message and position
 * of the EvalException. The tests after it cover what a table row cannot show: the random draw
 * behind RAND, the log lines of an evaluation, refused names, deep nesting and the conversion of
 * C++ numbers to EvalValue. The RAND test replays the shared generator of platform::Random, so it
 * seeds again before each pass it compares.
 */
#include "services/config/EvalUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

using NewLogic::eval::EvalException;
using NewLogic::eval::EvalUtils;
using NewLogic::eval::EvalValue;
using NewLogic::eval::EvalValues;

namespace {

// Fails means an EvalException was thrown. It is kept apart from False so that a broken condition
// cannot pass for one that does not hold.
enum class Outcome { True, False, Fails };

// One row of the table. The last two fields have defaults, so rows that expect a truth value leave
// them out.
struct Case {
    const char* rule;
    const char* condition;
    EvalValues values;
    Outcome outcome;
    const char* error = "";   // part of the message when it fails
    std::size_t errorAt = 0;  // expected position when it fails; 0: not checked
};

// GoogleTest finds this by argument-dependent lookup and prints the condition for a parameter,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << '"' << c.condition << '"';
}

// Above 4294967295, so the value fits no 32-bit integer, signed or unsigned, and has to travel as
// 64 bits.
constexpr std::int64_t kBig = 5000000000;
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

class EvalExpressionTest : public ::testing::TestWithParam<Case> {};

TEST_P(EvalExpressionTest, Evaluates) {
    const Case& c = GetParam();
    if (c.outcome == Outcome::Fails) {
        try {
            // Getting past this line means nothing was thrown; the result is kept only to be named
            // in the failure message.
            const bool result = EvalUtils::EvalExpression(c.condition, c.values);
            FAIL() << "expected a failure, got " << result;
        } catch (const EvalException& e) {
            // A substring match, so a row quotes just the telling part of the message. A failing
            // row that gives no text accepts any message.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            // Positions count from 1, which leaves 0 free for "not checked". In "x / 0 = 0" the
            // division sign is character 3; in "x >" the missing operand is reported at 4, one
            // past the end.
            if (c.errorAt != 0) {
                EXPECT_EQ(e.position(), c.errorAt) << e.what();
            }
        }
    } else {
        // No catch here: an exception from a row that expects a value ends the test as a failure.
        EXPECT_EQ(EvalUtils::EvalExpression(c.condition, c.values), c.outcome == Outcome::True);
    }
}

// The precedence rows use values for which the wrong grouping gives another answer: a || b && c
// with true, false, false is true, but (a || b) && c would be false. Symbols are turned into words
// before parsing, which explains some odd rows: the '!' of "x != 3" reads as Not, and "a&&b"
// without blanks becomes the single name aAndb. Reported positions still refer to the text as it
// was written. The 64-bit comparison works out as 5000000000 - 4999999995 = 5.
const Case kCases[] = {
    // Logic and precedence
    {"a and not b with a true and b false", "a && !b", {{"a", true}, {"b", false}}, Outcome::True},
    {"a and not b with b true", "a && !b", {{"a", true}, {"b", true}}, Outcome::False},
    {"not binds tighter than and", "!a && b", {{"a", false}, {"b", false}}, Outcome::False},
    {"and binds tighter than or", "a || b && c", {{"a", true}, {"b", false}, {"c", false}}, Outcome::True},
    {"and binds tighter than a later or",
     "a && b || c",
     {{"a", false}, {"b", true}, {"c", true}},
     Outcome::True},
    {"comparison binds tighter than not", "!x = 3", {{"x", 4}}, Outcome::True},
    {"not of not", "!!a", {{"a", true}}, Outcome::True},
    {"keywords ignore case", "a aNd NoT b oR FALSE", {{"a", true}, {"b", false}}, Outcome::True},
    {"names ignore case", "LeVeL >= 5", {{"level", 7}}, Outcome::True},
    {"boolean literals", "TRUE <> false", {}, Outcome::True},
    {"bracketed names", "[user-level] >= 5", {{"user-level", 7}}, Outcome::True},
    {"an empty map allows RAND alone", "RAND >= 0 && RAND <= 99", {}, Outcome::True},

    // Comparisons
    {"inequality is written with angle brackets", "x <> 3", {{"x", 4}}, Outcome::True},
    {"inequality of equal values", "x <> 3", {{"x", 3}}, Outcome::False},
    {"bang equals becomes not equals and does not parse",
     "x != 3",
     {{"x", 4}},
     Outcome::Fails,
     "found 'Not'",
     3},
    {"double equals does not parse", "x == 3", {{"x", 3}}, Outcome::Fails, "expected a value, found '='", 4},
    {"comparisons at the bound",
     "x <= 3 && x >= 3 && !(x < 3) && !(x > 3) && x = 3",
     {{"x", 3}},
     Outcome::True},
    {"strict comparisons", "2 < 3 && 3 > 2", {}, Outcome::True},
    {"booleans compare equal", "a = b", {{"a", true}, {"b", true}}, Outcome::True},
    {"booleans compare unequal", "a <> b", {{"a", true}, {"b", false}}, Outcome::True},
    {"booleans are not ordered",
     "a < b",
     {{"a", true}, {"b", false}},
     Outcome::Fails,
     "'<' needs an integer operand",
     3},
    {"a boolean is not compared with an integer",
     "a = 1",
     {{"a", true}},
     Outcome::Fails,
     "compares a boolean with an integer"},
    {"32 and 64 bit values compare", "n = big - 4999999995", {{"n", 5}, {"big", kBig}}, Outcome::True},

    // Arithmetic
    {"multiplication before addition", "1 + 2 * 3 = 7", {}, Outcome::True},
    {"parentheses group", "(1 + 2) * 3 = 9", {}, Outcome::True},
    {"subtraction is left associative", "10 - 4 - 3 = 3", {}, Outcome::True},
    {"division is left associative", "100 / 10 / 5 = 2", {}, Outcome::True},
    {"division truncates toward zero", "-7 / 2 = -3", {}, Outcome::True},
    {"remainder takes the sign of the dividend", "-7 % 3 = -1 && 7 % -3 = 1", {}, Outcome::True},
    {"unary minus", "-x = 0 - 5 && 2 - -3 = 5", {{"x", 5}}, Outcome::True},
    {"32 bit values add in 64 bits", "n + 1 > n", {{"n", kMax32}}, Outcome::True},
    {"64 bit overflow fails", "big + 1 > 0", {{"big", kMax64}}, Outcome::Fails, "integer overflow", 5},
    {"negating the most negative value fails",
     "-small > 0",
     {{"small", kMin64}},
     Outcome::Fails,
     "integer overflow"},
    {"most negative value over minus one fails",
     "small / -1 < 0",
     {{"small", kMin64}},
     Outcome::Fails,
     "integer overflow"},
    {"division by zero fails", "x / 0 = 0", {{"x", 1}}, Outcome::Fails, "division by zero", 3},
    {"remainder by a zero value fails",
     "x % y = 0",
     {{"x", 1}, {"y", 0}},
     Outcome::Fails,
     "division by zero"},
    {"literal beyond 64 bits fails",
     "99999999999999999999 > 0",
     {},
     Outcome::Fails,
     "does not fit 64 bits",
     1},
    {"decimal literal does not parse", "x < 1.5", {{"x", 1}}, Outcome::Fails, "unexpected character '.'", 6},

    // Types and failures
    {"or over two integers fails",
     "a || b",
     {{"a", 1}, {"b", 2}},
     Outcome::Fails,
     "'Or' needs a boolean operand, found an integer",
     3},
    {"not over an integer fails", "!x", {{"x", 1}}, Outcome::Fails, "'Not' needs a boolean operand", 1},
    {"types are checked in a branch that is not reached",
     "true || x",
     {{"x", 1}},
     Outcome::Fails,
     "'Or' needs a boolean operand"},
    {"and stops at a false operand", "false && 1 / 0 = 0", {}, Outcome::False},
    {"or stops at a true operand", "true || 1 / 0 = 0", {}, Outcome::True},
    {"an integer result is not a condition", "x + 1", {{"x", 1}}, Outcome::Fails, "yields an integer"},
    {"missing variable fails", "level >= 5", {}, Outcome::Fails, "unknown variable 'level'", 1},
    {"empty condition fails", "", {}, Outcome::Fails, "empty condition"},
    {"blank condition fails", "   ", {}, Outcome::Fails, "empty condition"},
    {"unclosed parenthesis fails", "(x > 1", {{"x", 2}}, Outcome::Fails, "expected ')'", 7},
    {"stray closing parenthesis fails", "x > 1)", {{"x", 2}}, Outcome::Fails, "found ')'", 6},
    {"trailing operator fails", "x >", {{"x", 2}}, Outcome::Fails, "found the end of the condition", 4},
    {"single ampersand fails",
     "a & b",
     {{"a", true}, {"b", true}},
     Outcome::Fails,
     "unexpected character '&'",
     3},
    {"operators written without blanks join the names",
     "a&&b",
     {{"a", true}, {"b", true}},
     Outcome::Fails,
     "unknown variable 'aAndb'"},
    {"the result column cannot be used",
     "RESULT",
     {},
     Outcome::Fails,
     "'RESULT' is the condition's own value"},
    {"unclosed bracketed name fails", "[a = 1", {{"a", 1}}, Outcome::Fails, "without a closing ']'", 1},
};

// Makes a separate test of each row, so one failing condition does not hide the rest. The names
// CaseName produces must differ from row to row.
INSTANTIATE_TEST_SUITE_P(Conditions, EvalExpressionTest, ::testing::ValuesIn(kCases), CaseName<Case>);

// Records a sequence of draws, then seeds again and lets the evaluations consume the same
// sequence. An evaluation that drew twice, or not at all, would shift the sequence and soon miss a
// comparison.
TEST(EvalExpressionRandTest, EachEvaluationUsesOneFreshDraw) {
    constexpr int kDraws = 2000;
    constexpr std::uint64_t kSeed = 20240611;
    platform::Random::Seed(kSeed);
    std::vector<int> draws;
    for (int i = 0; i < kDraws; ++i) draws.push_back(platform::Random::Range(0, 100));

    const EvalValues level{{"level", 7}};
    // Back to the start of the sequence just recorded, so evaluation number i meets draw number i.
    platform::Random::Seed(kSeed);
    for (int d : draws) {
        // The literal is the recorded draw, so this holds only if RAND came from the same range, 0
        // to 99, and took the next number.
        ASSERT_TRUE(EvalUtils::EvalExpression("RAND = " + std::to_string(d), level)) << d;
    }

    // level >= 5 && RAND < 30 holds for exactly the draws 0 to 29.
    platform::Random::Seed(kSeed);
    // Keyed by the draw: repeated draws overwrite their entry, and what remains is one answer for
    // each distinct number.
    std::map<int, bool> byDraw;
    for (int d : draws) byDraw[d] = EvalUtils::EvalExpression("level >= 5 && RAND < 30", level);
    // The count of 30 below makes sense only if each number from 0 to 99 came up. With 2000 draws
    // that is practically certain; a much smaller kDraws could leave gaps.
    ASSERT_EQ(byDraw.size(), 100u);
    int holding = 0;
    for (const auto& [d, result] : byDraw) {
        EXPECT_EQ(result, d < 30) << d;
        holding += result ? 1 : 0;
    }
    EXPECT_EQ(holding, 30);

    // The generator runs on from here without a new seed; the two bounds have to hold for whatever
    // comes next.
    for (int i = 0; i < kDraws; ++i) {
        ASSERT_FALSE(EvalUtils::EvalExpression("RAND < 0", {}));
        ASSERT_TRUE(EvalUtils::EvalExpression("RAND < 100", {}));
    }
}

// The names are deliberately unsorted, so a container that sorts its keys would show up as a wrong
// order.
TEST(EvalExpressionLogTest, WritesOneLinePerValueInTheGivenOrder) {
    platform::LogCapture capture;
    const EvalValues values{{"zeta", true}, {"n", -3}, {"big", kBig}, {"alpha", false}};
    EXPECT_TRUE(EvalUtils::EvalExpression("zeta", values));
    // This condition does not parse, yet its values are logged too: they are written before the
    // failure is raised.
    EXPECT_THROW(EvalUtils::EvalExpression("n !=", values), EvalException);

    const std::vector<std::string> once{"key=zeta, value=true", "key=n, value=-3",
                                        "key=big, value=5000000000", "key=alpha, value=false"};
    // Two evaluations, the good one and the failing one, so the four lines are expected twice and
    // nothing else between or after them.
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    std::vector<std::string> written;
    for (const platform::LogLine& line : capture.Lines()) written.push_back(line.text);
    EXPECT_EQ(written, expected);
}

// Names are compared without regard to case, so "rand" collides with the built-in RAND and "a"
// with "A".
TEST(EvalExpressionKeysTest, ReservedAndRepeatedNamesAreRefused) {
    const EvalValues refused[] = {
        {{"RAND", 5}},
        {{"rand", 5}},
        {{"Result", true}},
        {{"a", 1}, {"A", 2}},
    };
    for (const EvalValues& values : refused) {
        // The condition mentions none of the names, which shows that the values themselves are
        // refused, used or not.
        EXPECT_THROW(EvalUtils::EvalExpression("true", values), EvalException) << values.front().first;
    }
}

// Each of the long conditions must end in an EvalException, where unlimited recursion would crash
// the test program. The 100 levels evaluated first show that ordinary nesting stays within the
// limit.
TEST(EvalExpressionDepthTest, DeepConditionsFailInsteadOfExhaustingTheStack) {
    // nested(2) gives "((x)) = 1".
    auto nested = [](int depth) { return std::string(depth, '(') + "x" + std::string(depth, ')') + " = 1"; };
    const EvalValues x{{"x", 1}};
    EXPECT_TRUE(EvalUtils::EvalExpression(nested(100), x));

    // A flat sum has no parentheses, but 20000 additions still build a deep tree when each sum is
    // the left operand of the next.
    std::string chain = "x";
    for (int i = 0; i < 20000; ++i) chain += " + x";
    const std::string deep[] = {nested(20000), std::string(20000, '!') + "true",
                                std::string(20000, '-') + "x = 1", chain + " > 0"};
    for (const std::string& condition : deep) {
        try {
            EvalUtils::EvalExpression(condition, x);
            ADD_FAILURE() << "expected a failure for " << condition.substr(0, 20);
        } catch (const EvalException& e) {
            // The message is checked as well, since a mere syntax error would also throw an
            // EvalException.
            EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos);
        }
    }
}

// Covers which C++ types become Int32 and which stay Int64. Fractions are rounded to the nearest
// integer with halves going to the even one: 2.5 gives 2, 3.5 gives 4 and -1.6 gives -2.
TEST(EvalValueTest, OtherValuesAreTakenAs32BitIntegers) {
    struct Taken {
        EvalValue value;
        EvalValue::Type type;
        std::int64_t number;
    };
    const Taken taken[] = {
        {EvalValue(std::int16_t{-7}), EvalValue::Type::Int32, -7},
        {EvalValue(std::uint8_t{200}), EvalValue::Type::Int32, 200},
        {EvalValue(std::uint32_t{kMax32}), EvalValue::Type::Int32, kMax32},
        {EvalValue(kBig), EvalValue::Type::Int64, kBig},
        {EvalValue(static_cast<long long>(kBig)), EvalValue::Type::Int64, kBig},
        {EvalValue(2.5), EvalValue::Type::Int32, 2},
        {EvalValue(3.5), EvalValue::Type::Int32, 4},
        {EvalValue(-1.6f), EvalValue::Type::Int32, -2},
    };
    for (const Taken& t : taken) {
        EXPECT_EQ(t.value.type(), t.type) << t.number;
        EXPECT_EQ(t.value.AsInt(), t.number);
    }
    // Numbers that do not fit are refused and not wrapped: 3000000000 is above the 32-bit maximum
    // of 2147483647, whether it arrives as an unsigned integer or as the double 3e9. NaN has no
    // integer value at all.
    EXPECT_THROW(EvalValue(std::uint32_t{3000000000u}), EvalException);
    EXPECT_THROW(EvalValue(std::numeric_limits<std::uint64_t>::max()), EvalException);
    EXPECT_THROW(EvalValue(std::nan("")), EvalException);
    EXPECT_THROW(EvalValue(3e9), EvalException);
    // A converted value also has to work as an operand: -7 * 2 = -14.
    EXPECT_TRUE(EvalUtils::EvalExpression("s * 2 = -14", {{"s", std::int16_t{-7}}}));
}

}  // namespace
