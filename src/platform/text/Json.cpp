/*
 * Wraps JSON parsing so that bad text gives an empty result instead of an exception, and walks
 * paths inside a parsed value. It also keeps a per-thread stack of read names, which lets a field
 * warning say which text it came from.
 */
#include "platform/text/Json.h"

#include <vector>

#include "platform/engine/Log.h"

namespace platform::Json {

std::optional<JsonValue> Parse(std::string_view text, std::string* error) {
    try {
        return JsonValue::parse(text);
    } catch (const JsonValue::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// The result points into root, so it is valid only while root lives and is not changed. An empty
// path gives root itself.
const JsonValue* Find(const JsonValue& root, std::initializer_list<PathStep> path) {
    const JsonValue* at = &root;
    for (const PathStep& step : path) {
        if (!step.isIndex) {
            if (!at->is_object()) return nullptr;
            const auto it = at->find(step.name);
            if (it == at->end()) return nullptr;
            at = &*it;
        } else {
            const std::size_t index = step.index;
            // A negative index was stored as SIZE_MAX by PathStep and so fails this bounds check.
            if (!at->is_array() || index >= at->size()) return nullptr;
            at = &(*at)[index];
        }
    }
    return at;
}

namespace detail {
namespace {
// Nested reads push and pop in pairs through ReadScope, so the last entry is the current read.
thread_local std::vector<std::string> g_reads;  // what is being read, innermost last
}

ReadScope::ReadScope(std::string_view what) {
    g_reads.emplace_back(what);
}
ReadScope::~ReadScope() {
    g_reads.pop_back();
}

void FieldProblem(std::string_view field, std::string_view problem) {
    const std::string_view what =
        g_reads.empty() ? std::string_view("JSON") : std::string_view(g_reads.back());
    Log::Warning("{}: field \"{}\" ignored: {}", what, field, problem);
}

void LogFailure(std::string_view what, std::string_view problem) {
    Log::Error("{}: cannot be read: {}", what, problem);
}

}  // namespace detail
}  // namespace platform::Json
