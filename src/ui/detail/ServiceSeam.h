#pragma once
// The web game centre as the screens call it, until it joins the build: its result report answers
// "show your ad" (as it does when the report fails), opening it does nothing.
#include <functional>
#include <string>

namespace ui_detail {

void GameReport2(bool success, int level, std::function<void(bool)> reportCallback);
void ShowVesk();

}  // namespace ui_detail
