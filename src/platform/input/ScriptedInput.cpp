/*
 * Plays scripted pointer frames and key presses into Input: Tap() and Drag() only fill the queue,
 * and a hook held for this object's lifetime has Feed() take one frame from it per engine frame.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/engine/Screen.h"
#include "platform/input/Input.h"

namespace platform {

ScriptedInput::ScriptedInput() : engine_(&Engine::Current()) {
    hook_ = engine_->AddHook(
        Phase::Input, [this] { Feed(); }, -1000);
}

ScriptedInput::~ScriptedInput() {
    engine_->RemoveHook(hook_);
}

void ScriptedInput::Tap(Vec2 position) {
    Queue({true, position, {}});
    Queue({false, position, {}});
}

void ScriptedInput::Drag(Vec2 from, Vec2 to, int steps) {
    Queue({true, from, {}});
    for (int i = 1; i <= steps; ++i)
        Queue({true, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), {}});
    Queue({false, to, {}});
}

void ScriptedInput::SetScreenSize(int width, int height) {
    Screen::SetSize(width, height);
}

void ScriptedInput::Feed() {
    std::set<std::string> keys;
    keys.swap(keys_);
    if (!queue_.empty()) {
        Frame f = std::move(queue_.front());
        queue_.pop_front();
        keys.insert(f.keys.begin(), f.keys.end());
        // Kept in state_ so the pointer stays as the last queued frame left it once the queue runs
        // dry; a Hold() made while frames are queued is overwritten here.
        state_.held = f.held;
        state_.position = f.position;
    }
    Input::BeginFrame(state_.held, state_.position, std::move(keys));
}

}  // namespace platform
