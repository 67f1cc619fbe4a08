/*
 * Converts between point-file text and positions. ReadPoints parses and checks the text and keeps
 * whole hundredths; Translate runs it and scales the result to world units, and Write goes the
 * other way. Bad input shows up as log lines and a shorter or empty list, so a caller cannot tell
 * a broken file from an empty one by the result.
 */
#include "catalogue/FixationData.h"

#include <limits>

#include "platform/engine/Log.h"
#include "platform/text/Json.h"

namespace {
// Sets `out` only on success. A number written as 3.0 is stored as a float and is refused.
bool ReadCoordinate(const platform::JsonValue& element, const char* name, std::int32_t& out) {
    const auto it = element.find(name);
    if (it == element.end() || !it->is_number_integer()) return false;
    // An integer past the signed 64-bit range is kept unsigned and would read back wrapped.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
        return false;
    // The range is tested on the 64-bit value, before narrowing: 3000000000 is refused here
    // instead of turning negative in the cast.
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}
}  // namespace

std::vector<IntVector3> FixationData::ReadPoints(std::string_view text, std::string_view source) {
    std::vector<IntVector3> points;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return points;
    std::string error;
    const auto value = platform::Json::Parse(text, &error);
    if (!value) {
        platform::Log::Error("{}: not JSON ({}); no points", source, error);
        return points;
    }
    if (!value->is_array()) {
        platform::Log::Error("{}: expected an array of points, found {}; no points", source,
                             value->type_name());
        return points;
    }
    points.reserve(value->size());
    std::size_t index = 0;
    for (const auto& element : *value) {
        IntVector3 p;
        if (!element.is_object() || !ReadCoordinate(element, "x", p.x) ||
            !ReadCoordinate(element, "y", p.y) || !ReadCoordinate(element, "z", p.z)) {
            platform::Log::Warning("{}: point {} is not an object with integer x, y and z; skipped", source,
                                   index);
        } else {
            points.push_back(p);
        }
        // Skipped elements count too, so the warning gives the zero-based position in the file's
        // array.
        ++index;
    }
    return points;
}

std::vector<platform::Vec3> FixationData::Translate(std::string_view text, std::string_view source) {
    std::vector<platform::Vec3> positions;
    for (const IntVector3& p : ReadPoints(text, source)) positions.push_back(static_cast<platform::Vec3>(p));
    return positions;
}

std::string FixationData::Write(const std::vector<platform::Vec3>& points) {
    std::string out = "[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        const IntVector3 p(points[i]);
        // The comma goes before every element but the first, which leaves no trailing comma; an
        // empty list gives "[]".
        out += i == 0 ? "\n" : ",\n";
        out += fmt::format("  {{\"x\": {}, \"y\": {}, \"z\": {}}}", p.x, p.y, p.z);
    }
    out += points.empty() ? "]\n" : "\n]\n";
    return out;
}
