#pragma once
// The screens' layout as data (pushrun --ui-dump FILE), for checks that need no picture: one JSON
// line each time the set of open screens or of modals in view changes, or a new segment starts
// ("event": "open"), and one more when that state has held for 0.6 s or is about to change
// ("event": "settled", entrances played). A line holds the frame, the window's size and safe
// rectangle, the open screens by tag, the game state, every visible picture ("panels", with
// "modal" for the card of a modal in view), control ("buttons") and text ("texts", with its drawn
// size in pixels) with its rectangle in window pixels ([x, y, width, height], origin top left), and
// the rectangles of the current segment's goal line and of its floating score (null when not in
// view). Works headless (nothing is drawn, everything is laid out).
#include <string>

// Starts writing to `file` (emptied first); false, with a log line, when it cannot be written.
bool StartUiDump(const std::string& file);
