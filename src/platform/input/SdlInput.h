#pragma once
// SdlInput: turns SDL's mouse, touch and keyboard events into platform::Input's frame state. The
// window hands it every event; once a frame Feed() passes the result on.
//
// The primary pointer is the left mouse button or the first finger down (touch events also arrive
// as mouse events from SDL; those copies are ignored). Positions are drawable pixels from the
// bottom-left corner, y up.
#include <cstdint>
#include <set>
#include <string>

#include "platform/engine/Math.h"

union SDL_Event;

namespace platform {

class SdlInput {
public:
    // `window*` is the window's size in SDL's coordinates, `drawable*` its size in pixels.
    void Handle(const SDL_Event& event, int windowW, int windowH, int drawableW, int drawableH);
    void Feed();
    // Forgets the pointer and keys (the window lost focus: a release never comes).
    void ReleaseAll();

private:
    bool held_ = false;
    bool pressedThisFrame_ = false;
    Vec2 position_{0, 0};
    std::int64_t finger_ = -1;  // the finger that is the primary pointer, or -1
    std::set<std::string> keys_;
};

}  // namespace platform
