#pragma once
// JSON: a dynamic value (nlohmann::json) and records read field by field.
//
// A record type lists its fields once, at namespace scope beside the type:
//
//   struct AdConfig { std::string adID; bool enableReward = false; std::vector<int> ids; };
//   PUSHRUN_JSON_RECORD(AdConfig, adID, enableReward, ids)
//
//   AdConfig c;                                  // keeps its initial values where the text is silent
//   bool ok = platform::Json::ReadInto(text, c, "Remote config");
//
// Reading matches the member names exactly: a missing member (or null) keeps the record's current
// value, an unknown member is skipped, an array replaces the whole list, a nested record is read
// the same way. A member of the wrong type keeps its value and logs one warning naming the field;
// only text that is not JSON, or is not an object, fails the read.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace platform {

using JsonValue = nlohmann::json;

namespace Json {

// The parsed value, or nullopt when `text` is not JSON (`error` then says why).
std::optional<JsonValue> Parse(std::string_view text, std::string* error = nullptr);

// The value at a path of member names and array indices, or nullptr when any step is missing or
// of the wrong kind:  Find(v, {"result", "position", pos, "adconfig", 0, "sub_type"}).
struct PathStep {
    PathStep(const char* member) : name(member) {}
    PathStep(std::string_view member) : name(member) {}
    PathStep(const std::string& member) : name(member) {}
    PathStep(int index) : isIndex(true), index(index < 0 ? SIZE_MAX : static_cast<std::size_t>(index)) {}
    PathStep(std::size_t index) : isIndex(true), index(index) {}
    std::string_view name;
    bool isIndex = false;
    std::size_t index = 0;
};
const JsonValue* Find(const JsonValue& root, std::initializer_list<PathStep> path);

namespace detail {
// Collects problems of the read in progress (per thread) so the caller's log line can name them.
struct ReadScope {
    explicit ReadScope(std::string_view what);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
};
void FieldProblem(std::string_view field, std::string_view problem);
void LogFailure(std::string_view what, std::string_view problem);

// Whether a JSON number fits the integer type T (the conversion itself would wrap it, or for a
// fraction beyond the range be undefined).
template <class T>
bool FitsInteger(const JsonValue& v) {
    using Limits = std::numeric_limits<T>;
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= static_cast<std::int64_t>(Limits::min()) &&
               (n < 0 || static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(Limits::max()));
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        return d > static_cast<double>(Limits::min()) - 1.0 && d < static_cast<double>(Limits::max()) + 1.0;
    }
    return true;  // not a number: the conversion reports the wrong type
}

template <class T>
void ReadField(const JsonValue& j, const char* name, T& member) {
    const auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (!FitsInteger<T>(*it)) {
            FieldProblem(name, "the number " + it->dump() + " is out of range");
            return;
        }
    }
    try {
        T value = member;  // nested records keep their own initial values
        it->get_to(value);
        member = std::move(value);
    } catch (const std::exception& e) {
        FieldProblem(name, e.what());
    }
}

inline void RequireObject(const JsonValue& j) {
    if (!j.is_object())
        throw std::invalid_argument(std::string("expected an object, found ") + j.type_name());
}
}  // namespace detail

// Reads `text` into `record` (see above). On failure the record is untouched and one error line
// names `what` and the problem.
template <class T>
bool ReadInto(std::string_view text, T& record, std::string_view what = "JSON") {
    std::string error;
    const auto value = Parse(text, &error);
    if (!value) {
        detail::LogFailure(what, error);
        return false;
    }
    if (!value->is_object()) {
        detail::LogFailure(what, std::string("expected an object, found ") + value->type_name());
        return false;
    }
    detail::ReadScope scope(what);
    T copy = record;
    from_json(*value, copy);
    record = std::move(copy);
    return true;
}

// A fresh record read from `text`, or nullopt.
template <class T>
std::optional<T> Read(std::string_view text, std::string_view what = "JSON") {
    T record{};
    if (!ReadInto(text, record, what)) return std::nullopt;
    return record;
}

// Every field, by name; `indent` < 0 writes one line.
template <class T>
std::string Write(const T& record, int indent = -1) {
    JsonValue j;
    to_json(j, record);
    return j.dump(indent, ' ', false, JsonValue::error_handler_t::replace);
}

}  // namespace Json
}  // namespace platform

#define PUSHRUN_JSON_READ_FIELD(field) \
    ::platform::Json::detail::ReadField(pushrun_json_j, #field, pushrun_json_t.field);
#define PUSHRUN_JSON_WRITE_FIELD(field) pushrun_json_j[#field] = pushrun_json_t.field;

// Declares the JSON fields of a record type (public members); use it in the type's namespace.
#define PUSHRUN_JSON_RECORD(Type, ...)                                                                     \
    [[maybe_unused]] inline void from_json(const ::nlohmann::json& pushrun_json_j, Type& pushrun_json_t) { \
        ::platform::Json::detail::RequireObject(pushrun_json_j);                                           \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PUSHRUN_JSON_READ_FIELD, __VA_ARGS__))                    \
    }                                                                                                      \
    [[maybe_unused]] inline void to_json(::nlohmann::json& pushrun_json_j, const Type& pushrun_json_t) {   \
        pushrun_json_j = ::nlohmann::json::object();                                                       \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PUSHRUN_JSON_WRITE_FIELD, __VA_ARGS__))                   \
    }
