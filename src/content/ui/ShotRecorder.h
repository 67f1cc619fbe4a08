#pragma once
// Screenshots for looking at the screens from outside (pushrun --shots DIR): a PNG each time a
// screen opens, named by order and screen ("03-Fail.png"), taken once its entrance animation has
// played; one a second into each segment of play ("04-Play-L2-S1.png"); and one half a second
// after a segment was passed, while its goal rises ("05-Pass-L2-S1.png"). Needs a window.
#include <string>

void StartScreenShots(const std::string& folder);
