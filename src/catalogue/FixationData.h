#pragma once
// FixationData: the point-file reader. A point file is a JSON array of objects {"x", "y", "z"},
// integers in hundredths of a world unit; each becomes one local position, in file order.
//
// Bad data never stops a layout being built: empty text (what a missing file reads as, reported
// where it was read) is no positions without a word; text that is not a JSON array is one error
// line and no positions; an element that is not an object, or whose x, y or z is missing or not an integer,
// is skipped with one warning; other members are ignored.
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/IntVector3.h"
#include "platform/engine/Math.h"

class FixationData {
public:
    FixationData() = delete;

    // `source` names the file in the log lines.
    static std::vector<platform::Vec3> Translate(std::string_view text,
                                                 std::string_view source = "point file");
    static std::vector<IntVector3> ReadPoints(std::string_view text, std::string_view source = "point file");
    // The text of a point file holding `points`, one element per line.
    static std::string Write(const std::vector<platform::Vec3>& points);
};
