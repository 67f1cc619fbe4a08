// The save file: a refused file always says why (the loader's error line carries it); an accepted
// one holds a record inside its ranges, and writes back to a file that reads as the same record
// without a warning.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "data/RoleData.h"

// Loads the input as a save file, checks the resulting record, then sends that record through
// ToJson and FromJson into a second one and compares the two with Same. The range checks run
// before the round trip, so a bad first load is reported as such and not as a writing fault.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

namespace {
// Lists compare by length and element; a field left out here can change in the round trip
// unnoticed.
bool Same(const RoleDataContainer& a, const RoleDataContainer& b) {
    return a.CurrentLevel() == b.CurrentLevel() && a.Gold() == b.Gold() && a.CurrentSkin == b.CurrentSkin &&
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
    fuzz::Check(record.CurrentLevel() >= 1 && record.CurrentLevel() <= RoleDataContainer::kMaxLevel,
                "a loaded level is out of its range");
    fuzz::Check(record.Gold() >= 0 && record.Gold() <= RoleDataContainer::kMaxGold,
                "loaded gold is out of its range");
    // The emptiness test must precede Skin[0], which would otherwise read past an empty list.
    fuzz::Check(!record.Skin.empty() && record.Skin.size() <= RoleDataContainer::kMaxFlags &&
                    record.Skin[0] && !record.Item.empty() &&
                    record.Item.size() <= static_cast<std::size_t>(kAdditionKinds),
                "a loaded list is out of its range");
    // Bounds come before the index: with three skins, 3 stops at the size test, while 2 passes
    // only if Skin[2] is set.
    fuzz::Check(record.CurrentSkin >= 0 &&
                    static_cast<std::size_t>(record.CurrentSkin) < record.Skin.size() &&
                    record.Skin[static_cast<std::size_t>(record.CurrentSkin)],
                "the loaded skin is not an owned one");
    // Created after the first load, so warnings about the raw input do not count against the
    // written file.
    platform::LogCapture log;
    RoleDataContainer again;
    fuzz::Check(RoleData::FromJson(RoleData::ToJson(record), "written", again, problem),
                "a written save file is refused");
    fuzz::Check(Same(record, again), "a written save file reads back differently");
    fuzz::Check(fuzz::Problems(log) == 0, "a written save file reads with warnings");
    return 0;
}
