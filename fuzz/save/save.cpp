// The save file: a refused file always says why (the loader's error line carries it); an accepted
// one writes back to a file that reads as the same record without a warning.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "data/RoleData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

namespace {
bool Same(const RoleDataContainer& a, const RoleDataContainer& b) {
    return a.CurrentLevel() == b.CurrentLevel() && a.Gold == b.Gold && a.CurrentSkin == b.CurrentSkin &&
           a.Vibrate == b.Vibrate && a.Skin == b.Skin && a.Item == b.Item;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    RoleDataContainer record;
    std::string problem;
    if (!RoleData::FromJson(text, "fuzz save", record, problem)) {
        fuzz::Check(!problem.empty(), "save file refused without a reason");
        return 0;
    }
    platform::LogCapture log;
    RoleDataContainer again;
    fuzz::Check(RoleData::FromJson(RoleData::ToJson(record), "written", again, problem),
                "a written save file is refused");
    fuzz::Check(Same(record, again), "a written save file reads back differently");
    fuzz::Check(fuzz::Problems(log) == 0, "a written save file reads with warnings");
    return 0;
}
