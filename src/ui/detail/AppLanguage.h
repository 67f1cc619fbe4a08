#pragma once
// The language code of the application record ("cn" for a Chinese system language, else "en"),
// read here until the application record itself is available to the screens.
#include <string>

namespace ui_detail {

std::string AppLanguageCode();

}  // namespace ui_detail
