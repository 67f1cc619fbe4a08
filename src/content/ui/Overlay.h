#pragma once
// The interface that lives in the scene from the start, on a canvas above the screens: the
// game-centre buttons with their reward window, the notice, the rating panel, the loading bar and
// (when `settings` ask for them) the developer aids.
#include "ui/UiSettings.h"

void BuildOverlay(const UiSettings& settings);
