// Language files: a refused file always says why (the loader's warning carries it), and an
// accepted one that dropped items says so too.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "ui/Lang.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz::Text(data, size));
    VantoGames::i18n::LocalizationData out;
    std::string problem;
    if (!VantoGames::i18n::Lang::Parse(text, out, problem)) {
        fuzz::Check(!problem.empty(), "language file refused without a reason");
        return 0;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const std::size_t items = doc.is_object() && doc.contains("items") ? doc["items"].size() : 0;
    fuzz::Check(out.items.size() <= items, "more texts than items");
    if (out.items.size() < items) fuzz::Check(!problem.empty(), "items dropped without a reason");
    return 0;
}
