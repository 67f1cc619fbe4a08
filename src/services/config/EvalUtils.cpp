/*
 * Decides a textual condition over named integers and booleans, such as "level >= 5 And Not vip".
 * EvalExpression rewrites the C-style operators to words, collects the values and a random number
 * as columns, and passes both through a lexer and a recursive-descent parser. The parser checks
 * operand types while it builds the tree, so the evaluator can work on plain 64-bit integers and
 * mainly has overflow and zero divisors to watch for. Tree nodes refer to columns by index, so
 * parser and evaluator must get the same list. A condition that cannot be read or computed ends in
 * an EvalException.
 */
#include "services/config/EvalUtils.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace NewLogic::eval {

std::string EvalValue::ToString() const {
    if (type_ == Type::Bool) return AsBool() ? "true" : "false";
    return std::to_string(value_);
}

// The caller makes the range test in its own type and passes the outcome, since a wide unsigned
// value could already have changed when converted to the signed parameter.
std::int64_t EvalValue::ToInt32(bool fits, std::int64_t value) {
    if (!fits) throw EvalException("value does not fit a 32-bit integer");
    return value;
}

std::int64_t EvalValue::RoundToInt32(double value) {
    // In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // The range is tested after rounding, so 2147483647.4 is accepted and 2147483647.5, which
    // rounds up to 2147483648, is refused. Writing the test as a negated "in range" also refuses
    // NaN, for which both comparisons are false.
    if (!(rounded >= static_cast<double>(INT32_MIN) && rounded <= static_cast<double>(INT32_MAX))) {
        throw EvalException(fmt::format("value {} does not fit a 32-bit integer", value));
    }
    return static_cast<std::int64_t>(rounded);
}

namespace {

// Deeper conditions than this are refused before they can exhaust the stack; real ones are a few
// levels deep.
constexpr int kMaxDepth = 256;

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is required: std::tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Copies the stretches between matches into a new string and continues behind each match, so
// inserted text is not searched again. `from` must not be empty, or the search would never
// advance.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

// A column of the one-row table: its value is both its type and its cell.
struct Column {
    std::string name;
    std::string key;  // lower case, for matching names
    EvalValue value;
};

// The static type of a subexpression, known before anything is evaluated. There is no conversion
// between the two kinds.
enum class Kind { Bool, Int };

const char* KindName(Kind kind) {
    return kind == Kind::Bool ? "a boolean" : "an integer";
}

// ---- Tokens ----

enum class Tok { End, Name, Number, True, False, And, Or, Not, Op, LParen, RParen };

struct Token {
    Tok type = Tok::End;
    std::string text;  // the name, the operator, or the token as written
    std::int64_t number = 0;
    std::size_t pos = 0;  // 1-based
};

// Builds the errors for one condition. The text is quoted as rewritten, because positions count in
// that form, and the written form is added when the two differ. Both throwing methods are
// [[noreturn]], which lets callers leave out a return after them.
class Failure {
public:
    Failure(const std::string& rewritten, const std::string& original) {
        where_ = rewritten == original
                     ? fmt::format("condition \"{}\"", rewritten)
                     : fmt::format("condition \"{}\" (written \"{}\")", rewritten, original);
    }
    [[noreturn]] void At(std::size_t pos, const std::string& problem) const {
        throw EvalException(fmt::format("{}: {} at position {}", where_, problem, pos), pos);
    }
    [[noreturn]] void Whole(const std::string& problem) const {
        throw EvalException(fmt::format("{}: {}", where_, problem));
    }

private:
    std::string where_;
};

std::string Describe(const Token& t) {
    if (t.type == Tok::End) return "the end of the condition";
    return fmt::format("'{}'", t.text);
}

// Splits the condition into tokens and closes the list with an End token. Only the spelling is
// checked here; whether the tokens form a condition is left to the parser.
std::vector<Token> Lex(const std::string& text, const Failure& fail) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    auto isNameStart = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token t;
        t.pos = i + 1;
        if (isNameStart(c)) {
            std::size_t end = i;
            while (end < text.size() && isNameChar(text[end])) ++end;
            t.text = text.substr(i, end - i);
            // Keywords are recognised in any letter case, while the token keeps its spelling for
            // error messages.
            const std::string lower = Lower(t.text);
            t.type = lower == "and"     ? Tok::And
                     : lower == "or"    ? Tok::Or
                     : lower == "not"   ? Tok::Not
                     : lower == "true"  ? Tok::True
                     : lower == "false" ? Tok::False
                                        : Tok::Name;
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            std::size_t end = i;
            std::int64_t value = 0;
            bool overflow = false;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
                const int digit = text[end] - '0';
                // Tests before multiplying, so the signed value cannot overflow. With
                // 922337203685477580 read so far, a next digit 7 passes because the limit is
                // 922337203685477580, while 8 lowers the limit to 922337203685477579 and is
                // refused. Scanning goes on after an overflow so that the message shows the whole
                // number.
                if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) overflow = true;
                if (!overflow) value = value * 10 + digit;
                ++end;
            }
            t.type = Tok::Number;
            t.text = text.substr(i, end - i);
            t.number = value;
            if (overflow) fail.At(t.pos, fmt::format("number {} does not fit 64 bits", t.text));
            i = end;
        } else if (c == '[') {
            // Brackets take everything up to the next ']' as a name, without trimming. This allows
            // names with spaces, and words that would otherwise be keywords: [and] is a variable.
            const std::size_t close = text.find(']', i + 1);
            if (close == std::string::npos) fail.At(t.pos, "'[' without a closing ']'");
            t.type = Tok::Name;
            t.text = text.substr(i + 1, close - i - 1);
            if (t.text.empty()) fail.At(t.pos, "empty name '[]'");
            i = close + 1;
        } else if (c == '(' || c == ')') {
            t.type = c == '(' ? Tok::LParen : Tok::RParen;
            t.text = std::string(1, c);
            ++i;
        } else if (c == '<' || c == '>') {
            t.type = Tok::Op;
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            // The two-character operators are tried first; otherwise "<=" would become "<"
            // followed by "=". The characters must be adjacent.
            if (next == '=' || (c == '<' && next == '>')) {
                t.text = text.substr(i, 2);
                i += 2;
            } else {
                t.text = std::string(1, c);
                ++i;
            }
        } else if (c == '=' || c == '+' || c == '-' || c == '*' || c == '/' || c == '%') {
            // A minus is always an operator here, never part of a number; ParseUnary decides
            // whether it negates or subtracts.
            t.type = Tok::Op;
            t.text = std::string(1, c);
            ++i;
        } else {
            fail.At(t.pos, fmt::format("unexpected character '{}'", c));
        }
        tokens.push_back(std::move(t));
    }
    // The End token lets the parser peek without a bounds check. Its position is one past the last
    // character, where an error about a missing operand points.
    Token end;
    end.pos = text.size() + 1;
    tokens.push_back(end);
    return tokens;
}

// ---- Syntax tree, typed while it is built ----

enum class Op { Literal, Column, Neg, Not, And, Or, Eq, Ne, Lt, Gt, Le, Ge, Add, Sub, Mul, Div, Mod };

// One operation or leaf. Leaves have no children, Neg and Not use only lhs, and the other
// operations use both.
struct Node {
    Op op = Op::Literal;
    Kind kind = Kind::Int;
    std::size_t pos = 0;
    // Height of the subtree, 1 for a leaf. It bounds the recursion of the evaluator and of the
    // destructor.
    int depth = 1;
    std::int64_t literal = 0;  // Literal: the value (booleans as 0/1); Column: the column index
    std::unique_ptr<Node> lhs, rhs;
};
using NodePtr = std::unique_ptr<Node>;

// One method per precedence level, from loosest to tightest: Or, And, Not, comparison, additive,
// multiplicative, unary minus, primary. Each level parses its operands with the next tighter one,
// and the loops make equal operators group from the left, so 10 - 3 - 2 is 5. The columns and the
// Failure are held by reference and must outlive the parser.
class Parser {
public:
    Parser(std::vector<Token> tokens, const std::vector<Column>& columns, const Failure& fail)
        : tokens_(std::move(tokens)), columns_(columns), fail_(fail) {}

    NodePtr ParseCondition() {
        if (Peek().type == Tok::End) fail_.At(Peek().pos, "empty condition");
        NodePtr root = ParseOr();
        // Without this test a valid beginning would be accepted and the rest ignored, as in "a = 1
        // b".
        if (Peek().type != Tok::End) {
            fail_.At(Peek().pos, fmt::format("expected an operator or the end, found {}", Describe(Peek())));
        }
        return root;
    }

private:
    // Counts the recursive calls in progress. ParseOr is entered once for the whole condition and
    // once per parenthesis, so 255 nested parentheses reach the limit of 256 and one more is
    // refused.
    struct DepthGuard {
        DepthGuard(Parser& p, std::size_t pos) : parser(p) {
            if (++parser.depth_ > kMaxDepth) parser.fail_.At(pos, "condition nested too deeply");
        }
        ~DepthGuard() { --parser.depth_; }
        Parser& parser;
    };

    const Token& Peek() const { return tokens_[next_]; }
    // Must not be called on the End token, since next_ would then leave the list. Returned
    // references stay valid because the list is not changed after construction.
    const Token& Take() { return tokens_[next_++]; }

    NodePtr Make(Op op, Kind kind, std::size_t pos, NodePtr lhs, NodePtr rhs = nullptr) {
        auto node = std::make_unique<Node>();
        node->op = op;
        node->kind = kind;
        node->pos = pos;
        // A chain such as 1 + 1 + 1 is built by a loop without deeper parser calls, yet each
        // operator makes the tree one level higher. DepthGuard does not see this, so the height is
        // limited here as well: 255 chained additions give height 256, and one more fails.
        node->depth = 1 + std::max(lhs->depth, rhs ? rhs->depth : 0);
        if (node->depth > kMaxDepth) fail_.At(pos, "condition nested too deeply");
        node->lhs = std::move(lhs);
        node->rhs = std::move(rhs);
        return node;
    }

    // Reports the position of the operator, not that of the operand with the wrong type.
    void Need(const Node& operand, Kind kind, const Token& op) const {
        if (operand.kind != kind) {
            fail_.At(op.pos, fmt::format("'{}' needs {} operand, found {}", op.text, KindName(kind),
                                         KindName(operand.kind)));
        }
    }

    NodePtr ParseOr() {
        DepthGuard guard(*this, Peek().pos);
        NodePtr lhs = ParseAnd();
        while (Peek().type == Tok::Or) {
            const Token op = Take();
            NodePtr rhs = ParseAnd();
            // Both sides are parsed before their types are checked, so a syntax error on the right
            // is reported ahead of a type error on the left.
            Need(*lhs, Kind::Bool, op);
            Need(*rhs, Kind::Bool, op);
            lhs = Make(Op::Or, Kind::Bool, op.pos, std::move(lhs), std::move(rhs));
        }
        return lhs;
    }

    NodePtr ParseAnd() {
        NodePtr lhs = ParseNot();
        while (Peek().type == Tok::And) {
            const Token op = Take();
            NodePtr rhs = ParseNot();
            Need(*lhs, Kind::Bool, op);
            Need(*rhs, Kind::Bool, op);
            lhs = Make(Op::And, Kind::Bool, op.pos, std::move(lhs), std::move(rhs));
        }
        return lhs;
    }

    // Not binds looser than a comparison: "Not a = b" means Not (a = b). The method calls itself
    // for its operand, so "Not Not a" is accepted.
    NodePtr ParseNot() {
        if (Peek().type != Tok::Not) return ParseComparison();
        const Token op = Take();
        DepthGuard guard(*this, op.pos);
        NodePtr operand = ParseNot();
        Need(*operand, Kind::Bool, op);
        return Make(Op::Not, Kind::Bool, op.pos, std::move(operand));
    }

    static std::optional<Op> ComparisonOp(const Token& t) {
        if (t.type != Tok::Op) return std::nullopt;
        if (t.text == "=") return Op::Eq;
        if (t.text == "<>") return Op::Ne;
        if (t.text == "<") return Op::Lt;
        if (t.text == ">") return Op::Gt;
        if (t.text == "<=") return Op::Le;
        if (t.text == ">=") return Op::Ge;
        return std::nullopt;
    }

    // Comparisons group from the left and yield a boolean. "1 < 2 = True" is therefore valid,
    // while "1 < 2 < 3" fails because the second "<" gets a boolean on its left.
    NodePtr ParseComparison() {
        NodePtr lhs = ParseAdditive();
        while (std::optional<Op> cmp = ComparisonOp(Peek())) {
            const Token op = Take();
            NodePtr rhs = ParseAdditive();
            if (*cmp == Op::Eq || *cmp == Op::Ne) {
                // Equality accepts two booleans or two integers but no mixture, so "True = 1" is
                // an error. The ordering operators take integers only.
                if (lhs->kind != rhs->kind) {
                    fail_.At(op.pos, fmt::format("'{}' compares {} with {}", op.text, KindName(lhs->kind),
                                                 KindName(rhs->kind)));
                }
            } else {
                Need(*lhs, Kind::Int, op);
                Need(*rhs, Kind::Int, op);
            }
            lhs = Make(*cmp, Kind::Bool, op.pos, std::move(lhs), std::move(rhs));
        }
        return lhs;
    }

    NodePtr ParseAdditive() {
        NodePtr lhs = ParseMultiplicative();
        while (Peek().type == Tok::Op && (Peek().text == "+" || Peek().text == "-")) {
            const Token op = Take();
            NodePtr rhs = ParseMultiplicative();
            Need(*lhs, Kind::Int, op);
            Need(*rhs, Kind::Int, op);
            lhs = Make(op.text == "+" ? Op::Add : Op::Sub, Kind::Int, op.pos, std::move(lhs), std::move(rhs));
        }
        return lhs;
    }

    NodePtr ParseMultiplicative() {
        NodePtr lhs = ParseUnary();
        while (Peek().type == Tok::Op && (Peek().text == "*" || Peek().text == "/" || Peek().text == "%")) {
            const Token op = Take();
            NodePtr rhs = ParseUnary();
            Need(*lhs, Kind::Int, op);
            Need(*rhs, Kind::Int, op);
            const Op which = op.text == "*" ? Op::Mul : op.text == "/" ? Op::Div : Op::Mod;
            lhs = Make(which, Kind::Int, op.pos, std::move(lhs), std::move(rhs));
        }
        return lhs;
    }

    // Binds tighter than the binary operators and may repeat: "2 - -3" is 5 and "--3" is 3.
    NodePtr ParseUnary() {
        if (Peek().type != Tok::Op || Peek().text != "-") return ParsePrimary();
        const Token op = Take();
        DepthGuard guard(*this, op.pos);
        NodePtr operand = ParseUnary();
        Need(*operand, Kind::Int, op);
        return Make(Op::Neg, Kind::Int, op.pos, std::move(operand));
    }

    NodePtr Leaf(Op op, Kind kind, std::size_t pos, std::int64_t literal) {
        auto node = std::make_unique<Node>();
        node->op = op;
        node->kind = kind;
        node->pos = pos;
        node->literal = literal;
        return node;
    }

    NodePtr ParsePrimary() {
        // The reference remains usable after Take(), which moves only the index.
        const Token& t = Peek();
        switch (t.type) {
            case Tok::Number:
                Take();
                return Leaf(Op::Literal, Kind::Int, t.pos, t.number);
            case Tok::True:
            case Tok::False:
                Take();
                return Leaf(Op::Literal, Kind::Bool, t.pos, t.type == Tok::True ? 1 : 0);
            case Tok::Name: {
                Take();
                const std::string key = Lower(t.text);
                // Names match without regard to letter case. The node stores the column's index
                // instead of its value, and takes its kind from that value.
                for (std::size_t i = 0; i < columns_.size(); ++i) {
                    if (columns_[i].key == key) {
                        const Kind kind =
                            columns_[i].value.type() == EvalValue::Type::Bool ? Kind::Bool : Kind::Int;
                        return Leaf(Op::Column, kind, t.pos, static_cast<std::int64_t>(i));
                    }
                }
                // Reached only when no column matched; EvalExpression refuses a value of this
                // name, so the special message cannot hide a real one.
                if (key == "result")
                    fail_.At(t.pos, "'RESULT' is the condition's own value and cannot be used in it");
                fail_.At(t.pos, fmt::format("unknown variable '{}'", t.text));
            }
            case Tok::LParen: {
                Take();
                // Starts again at the loosest level, which is how parentheses override precedence.
                // No node is made for them, so they add nothing to the tree's height.
                NodePtr inner = ParseOr();
                if (Peek().type != Tok::RParen)
                    fail_.At(Peek().pos, fmt::format("expected ')', found {}", Describe(Peek())));
                Take();
                return inner;
            }
            default:
                fail_.At(t.pos, fmt::format("expected a value, found {}", Describe(t)));
        }
    }

    std::vector<Token> tokens_;
    std::size_t next_ = 0;
    int depth_ = 0;
    const std::vector<Column>& columns_;
    const Failure& fail_;
};

// ---- Evaluation of a typed tree ----

class Evaluator {
public:
    Evaluator(const std::vector<Column>& columns, const Failure& fail) : columns_(columns), fail_(fail) {}

    // Booleans come back as 0 or 1.
    std::int64_t Eval(const Node& n) const {
        std::int64_t out = 0;
        switch (n.op) {
            case Op::Literal:
                return n.literal;
            case Op::Column:
                return columns_[static_cast<std::size_t>(n.literal)].value.AsInt();
            case Op::Not:
                return Eval(*n.lhs) ? 0 : 1;
            case Op::And:
                // The right side is evaluated only when the left side does not settle the result.
                // With n = 0, "n <> 0 And 10 / n > 1" is false rather than a division by zero.
                // Operand types were checked during parsing even for a side that is skipped.
                return Eval(*n.lhs) && Eval(*n.rhs) ? 1 : 0;
            case Op::Or:
                return Eval(*n.lhs) || Eval(*n.rhs) ? 1 : 0;
            default:
                break;
        }
        if (n.op == Op::Neg) {
            const std::int64_t v = Eval(*n.lhs);
            // Only the smallest 64-bit integer has no negation. It cannot be written as a literal
            // but can be computed, as in -9223372036854775807 - 1.
            if (__builtin_sub_overflow(std::int64_t{0}, v, &out)) fail_.At(n.pos, "integer overflow");
            return out;
        }
        // Only binary operations get this far, so both children exist. Both are evaluated, left
        // first, so of two failing operands the left one is reported.
        const std::int64_t a = Eval(*n.lhs);
        const std::int64_t b = Eval(*n.rhs);
        switch (n.op) {
            case Op::Eq:
                return a == b;
            case Op::Ne:
                return a != b;
            case Op::Lt:
                return a < b;
            case Op::Gt:
                return a > b;
            case Op::Le:
                return a <= b;
            case Op::Ge:
                return a >= b;
            case Op::Add:
                if (__builtin_add_overflow(a, b, &out)) fail_.At(n.pos, "integer overflow");
                return out;
            case Op::Sub:
                if (__builtin_sub_overflow(a, b, &out)) fail_.At(n.pos, "integer overflow");
                return out;
            case Op::Mul:
                if (__builtin_mul_overflow(a, b, &out)) fail_.At(n.pos, "integer overflow");
                return out;
            case Op::Div:
            case Op::Mod:
                if (b == 0) fail_.At(n.pos, "division by zero");
                // The quotient would be one above the largest 64-bit integer, which makes both /
                // and % undefined in C++. The remainder is mathematically 0 and is returned
                // directly; the division is an error.
                if (a == std::numeric_limits<std::int64_t>::min() && b == -1) {
                    if (n.op == Op::Mod) return 0;
                    fail_.At(n.pos, "integer overflow");
                }
                // Division truncates toward zero and the remainder takes the sign of the left
                // operand: -7 / 2 is -3 and -7 % 2 is -1.
                return n.op == Op::Div ? a / b : a % b;
            default:
                fail_.Whole("internal error: unknown operator");
        }
    }

private:
    const std::vector<Column>& columns_;
    const Failure& fail_;
};

}  // namespace

// Returns the truth of the condition for the given values. The names are checked before the
// condition is parsed, so a reserved or repeated name throws even if the condition does not use
// it.
bool EvalUtils::EvalExpression(const std::string& expression, const EvalValues& values) {
    std::string rewritten = expression;
    ReplaceAll(rewritten, "&&", "And");
    ReplaceAll(rewritten, "||", "Or");
    // The trailing space keeps the word apart from its operand: "!vip" becomes "Not vip".
    ReplaceAll(rewritten, "!", "Not ");
    const Failure fail(rewritten, expression);

    std::vector<Column> columns;
    columns.reserve(values.size() + 1);
    for (const auto& [name, value] : values) {
        platform::Log::Info("key={}, value={}", name, value.ToString());
        const std::string key = Lower(name);
        // The test uses the lower-case key, so "Rand" and "RESULT" are refused too.
        if (key == "rand" || key == "result") {
            throw EvalException(fmt::format("'{}' is reserved and cannot be the name of a value", name));
        }
        for (const Column& c : columns) {
            // Names that differ only in letter case would match the same word in a condition, and
            // the lookup would silently take the first.
            if (c.key == key) {
                throw EvalException(fmt::format("the names '{}' and '{}' are the same value", c.name, name));
            }
        }
        columns.push_back(Column{name, key, value});
    }
    // The number is drawn once per call, whether or not the condition mentions it. Every RAND in
    // one condition is therefore the same number, and "RAND < 30 Or RAND >= 70" tests a single
    // draw.
    columns.push_back(
        Column{"RAND", "rand", EvalValue(static_cast<std::int32_t>(platform::Random::Range(0, 100)))});

    Parser parser(Lex(rewritten, fail), columns, fail);
    const NodePtr root = parser.ParseCondition();
    // An integer is not taken as a truth value: "level + 1" is refused here, before evaluation,
    // whatever level holds.
    if (root->kind != Kind::Bool) fail.Whole(fmt::format("yields {}, not a boolean", KindName(root->kind)));
    return Evaluator(columns, fail).Eval(*root) != 0;
}

}  // namespace NewLogic::eval
