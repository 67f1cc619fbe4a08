// The level table: a table that does not parse names itself in an error line; every problem the
// check finds is an error line; looking up any level of a parsed table is safe.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"
#include "FuzzSupport.h"
#include "catalogue/LevelParams.h"
#include "platform/engine/GameObject.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    fuzz::TheEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the catalogue's reward period (-2 .. 13), the rest is the table.
    const int preRewardLevel = size > 0 ? data[0] % 16 - 2 : 4;
    const std::string_view text = size > 0 ? fuzz::Text(data + 1, size - 1) : std::string_view();
    platform::LogCapture log;
    auto infos = LevelParams::ParseTable(text, "fuzz table");
    if (!infos) {
        fuzz::Check(log.Count(platform::LogLevel::Error, "fuzz table") > 0, "table refused without a line");
        return 0;
    }
    const int before = log.Count(platform::LogLevel::Error, "");
    const std::vector<std::string> problems = LevelParams::CheckTable(*infos, preRewardLevel, "fuzz table");
    fuzz::Check(log.Count(platform::LogLevel::Error, "") - before >= static_cast<int>(problems.size()),
                "a problem of the table was not logged");

    platform::GameObject* holder = platform::GameObject::Create("LevelParams");
    LevelParams* params = holder->AddComponent<LevelParams>();
    params->SetLevelInfos(std::move(*infos));
    for (int level : {INT_MIN, -1, 0, 1, 2, 7, 50, 1000, INT_MAX}) (void)params->GetData(level);
    platform::DestroyImmediate(holder);
    fuzz::TheEngine().Step();  // the frame end frees what was destroyed
    return 0;
}
