/*
 * Reports answer true at once, within the call; the arguments are ignored.
 */
#include "ui/detail/ServiceSeam.h"

namespace ui_detail {
void GameReport2(bool, int, std::function<void(bool)> reportCallback) {
    if (reportCallback) reportCallback(true);
}

void ShowVesk() {}

}  // namespace ui_detail
