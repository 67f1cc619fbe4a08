// Point files: every element the file holds and the layout lacks is named in a line, and the
// positions written back read as the same number of points.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "catalogue/FixationData.h"
#include "platform/text/Json.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    platform::LogCapture log;
    const std::vector<platform::Vec3> positions = FixationData::Translate(text, "fuzz points");

    const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    const auto value = platform::Json::Parse(text);
    const std::size_t elements = value && value->is_array() ? value->size() : 0;
    fuzz::Check(positions.size() <= elements, "more points than elements");
    if (!blank && (positions.size() < elements || !value || !value->is_array()))
        fuzz::Check(fuzz::Problems(log) > 0, "an element or the file was dropped without a line");

    const std::vector<IntVector3> again = FixationData::ReadPoints(FixationData::Write(positions), "written");
    fuzz::Check(again.size() == positions.size(), "written points do not read back");
    return 0;
}
