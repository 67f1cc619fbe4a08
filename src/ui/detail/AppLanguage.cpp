#include "ui/detail/AppLanguage.h"

#include "platform/text/Culture.h"

namespace ui_detail {

std::string AppLanguageCode() {
    // Chinese, Simplified Chinese and Traditional Chinese all share the language "zh".
    return platform::Culture::Current().language() == "zh" ? "cn" : "en";
}

}  // namespace ui_detail
