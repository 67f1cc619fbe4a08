// The theme file: a refused file always says why (the reader's error line carries it), an accepted
// one holds at least one theme, and every colour read is opaque with channels in 0..1.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "catalogue/ThemeColorData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

namespace {
void CheckColor(const platform::Color& c) {
    for (float v : {c.r, c.g, c.b}) fuzz::Check(v >= 0.0f && v <= 1.0f, "colour channel out of 0..1");
    fuzz::Check(c.a == 1.0f, "colour not opaque");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    const auto themes = ThemeColorData::Parse(text, &error);
    if (!themes) {
        fuzz::Check(!error.empty(), "theme file refused without a reason");
    } else {
        fuzz::Check(!themes->empty(), "theme file accepted with no theme");
        for (const ThemeColors& t : *themes) {
            CheckColor(t.groundColor);
            CheckColor(t.handrailColor);
        }
    }
    // The colour reader on its own, on the raw text.
    if (const auto c = ThemeColorData::Translate(text)) CheckColor(*c);
    return 0;
}
