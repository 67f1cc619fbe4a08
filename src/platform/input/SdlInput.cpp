/*
 * Reduces SDL events to one pointer and a set of pressed keys, gathered between frames and handed
 * to Input by Feed(). Mouse and touch share position_ and held_, and finger_ decides who may write
 * them: while a finger is tracked, the mouse and other fingers are ignored. A frame's events must
 * go through Handle() before Feed(), which then clears the key presses and the press mark.
 */
#include "platform/input/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/input/Input.h"

namespace platform {

void SdlInput::Handle(const SDL_Event& e, int windowW, int windowH, int drawableW, int drawableH) {
    const float sx = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.0f;
    auto fromWindow = [&](int x, int y) {
        // SDL counts rows from the top, so y is flipped: in a window 100 high drawn at 200 pixels,
        // y = 99 gives 0 and y = 0 gives 198. A position below the window stays at 0.
        return Vec2(static_cast<float>(x) * sx, std::max(0.0f, static_cast<float>(windowH - 1 - y) * sy));
    };
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && finger_ < 0)
                position_ = fromWindow(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ >= 0)
                break;
            position_ = fromWindow(e.button.x, e.button.y);
            held_ = true;
            pressedThisFrame_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ >= 0)
                break;
            position_ = fromWindow(e.button.x, e.button.y);
            held_ = false;
            break;
        case SDL_FINGERDOWN:
            if (finger_ >= 0) break;
            finger_ = static_cast<std::int64_t>(e.tfinger.fingerId);
            // SDL gives finger coordinates as fractions of the window, so they scale by the
            // drawable size directly.
            position_ = Vec2(e.tfinger.x * static_cast<float>(drawableW),
                             (1.0f - e.tfinger.y) * static_cast<float>(drawableH));
            held_ = true;
            pressedThisFrame_ = true;
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (static_cast<std::int64_t>(e.tfinger.fingerId) != finger_) break;
            position_ = Vec2(e.tfinger.x * static_cast<float>(drawableW),
                             (1.0f - e.tfinger.y) * static_cast<float>(drawableH));
            if (e.type == SDL_FINGERUP) {
                held_ = false;
                finger_ = -1;
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) keys_.insert(SDL_GetKeyName(e.key.keysym.sym));
            break;
        default:
            break;
    }
}

void SdlInput::Feed() {
    // A press released within the same frame still shows as held for this one frame.
    Input::BeginFrame(held_ || pressedThisFrame_, position_, std::move(keys_));
    // The move leaves keys_ with unspecified content, so empty it before the next frame's presses
    // are added.
    keys_.clear();
    pressedThisFrame_ = false;
}

void SdlInput::ReleaseAll() {
    held_ = false;
    pressedThisFrame_ = false;
    finger_ = -1;
}

}  // namespace platform
