#pragma once
// What a pointer event tells its receiver: where the pointer is, where it went down, how far it
// moved since the last event, and which objects took the press and the drag.
//
// The objects are only valid during the call that receives the event.
#include "platform/engine/Math.h"

namespace platform {

class GameObject;

struct PointerEventData {
    Vec2 position{0, 0};                 // pixels, origin bottom-left
    Vec2 delta{0, 0};                    // movement since the previous event of this press
    Vec2 pressPosition{0, 0};            // where the pointer went down
    GameObject* pointerEnter = nullptr;  // the topmost object under the pointer, if any
    GameObject* pointerPress = nullptr;  // the object that took the press (click receiver)
    GameObject* pointerDrag = nullptr;   // the object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
    int button = 0;
    int clickCount = 0;
};

}  // namespace platform
