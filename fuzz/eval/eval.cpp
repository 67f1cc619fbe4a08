// The condition evaluator: any text either gives a result or throws EvalException with a message
// (which the caller logs); nothing else escapes and nothing hangs.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "services/config/EvalUtils.h"

using namespace NewLogic::eval;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const EvalValues values = {
        {"level", EvalValue(std::int32_t{7})},
        {"gold", EvalValue(std::int64_t{9000000000})},
        {"big", EvalValue(std::int64_t{INT64_MAX})},
        {"small", EvalValue(std::int64_t{INT64_MIN})},
        {"vip", EvalValue(true)},
        {"user-level", EvalValue(std::int32_t{-3})},
    };
    const std::string expression(fuzz::Text(data, size));
    try {
        (void)EvalUtils::EvalExpression(expression, values);
    } catch (const EvalException& e) {
        fuzz::Check(e.what()[0] != '\0', "condition refused without a message");
    }
    return 0;
}
