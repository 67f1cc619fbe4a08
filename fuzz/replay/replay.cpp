// Input recordings (--replay FILE): a file that is no recording is refused with a reason; one that
// is read writes back as a recording that reads the same again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bot/Replay.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    RecordedRun run;
    std::string error;
    if (!RecordedRun::FromJson(text, run, error)) {
        fuzz::Check(!error.empty(), "a file refused without a reason");
        return 0;
    }
    RecordedRun again;
    fuzz::Check(RecordedRun::FromJson(run.ToJson(), again, error), "a written recording does not read back");
    fuzz::Check(again.frames.size() == run.frames.size() && again.seed == run.seed && again.maps == run.maps &&
                    again.screenWidth == run.screenWidth && again.screenHeight == run.screenHeight,
                "a written recording reads back otherwise");
    for (std::size_t i = 0; i < run.frames.size(); ++i)
        fuzz::Check(again.frames[i].held == run.frames[i].held && again.frames[i].keys == run.frames[i].keys,
                    "a frame reads back otherwise");
    return 0;
}
