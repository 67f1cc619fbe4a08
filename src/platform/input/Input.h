#pragma once
// Input as the game reads it: the primary pointer (left mouse button or first touch), its position
// in pixels (origin bottom-left, y up, as screen-space UI expects), and keys pressed this frame.
//
// A source feeds it once a frame, in the engine's Input phase: the window layer from SDL events,
// or a ScriptedInput that tests and bots drive frame by frame.
#include <deque>
#include <set>
#include <string>

#include "platform/engine/Math.h"

namespace platform {

class Input {
public:
    // The pointer is held / went down this frame / went up this frame.
    static bool GetMouseButton(int button = 0) { return button == 0 && held_; }
    static bool GetMouseButtonDown(int button = 0) { return button == 0 && pressed_; }
    static bool GetMouseButtonUp(int button = 0) { return button == 0 && released_; }
    static Vec2 mousePosition() { return position_; }
    static int touchCount() { return held_ ? 1 : 0; }
    // Keys by SDL key name ("Escape", "F12", "S", "Space").
    static bool GetKeyDown(const std::string& key) { return keysDown_.count(key) > 0; }
    // Every key that went down this frame (an input recording keeps them).
    static const std::set<std::string>& KeysDown() { return keysDown_; }

    // Called by the feeding source at the start of a frame with the pointer's state now and the
    // keys that went down since the last frame. A press and release within one frame still
    // counts as a press this frame and a release the next.
    static void BeginFrame(bool held, Vec2 position, std::set<std::string> keysDown = {});
    static void Reset();

private:
    static inline bool held_ = false;
    static inline bool pressed_ = false;
    static inline bool released_ = false;
    static inline Vec2 position_{0, 0};
    static inline std::set<std::string> keysDown_;
};

inline void Input::BeginFrame(bool held, Vec2 position, std::set<std::string> keysDown) {
    pressed_ = held && !held_;
    released_ = !held && held_;
    held_ = held;
    position_ = position;
    keysDown_ = std::move(keysDown);
}

inline void Input::Reset() {
    held_ = pressed_ = released_ = false;
    position_ = {0, 0};
    keysDown_.clear();
}

}  // namespace platform
