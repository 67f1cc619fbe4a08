#pragma once
// ScriptedInput: the input source of tests and bots. It feeds platform::Input once a frame (an
// input hook at order -1000) from a queue of frames, then from the state set directly.
//
//   auto& in = engine.Service<ScriptedInput>();
//   in.Tap({360, 640});                 // down next frame, up the frame after
//   in.Drag({100, 500}, {300, 500}, 10); // press, 10 frames of movement, release
//   in.PressKey("D");                   // down in the next frame only
//   in.Hold({50, 50}); ... in.Release();
//
// While it exists the window does not feed Input from the mouse.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace platform {

class ScriptedInput : public EngineService {
public:
    struct Frame {
        bool held = false;
        Vec2 position{0, 0};
        std::set<std::string> keys;
    };

    ScriptedInput();  // on the current engine
    ~ScriptedInput() override;

    // Frames played one per frame; once played out, the last one's pointer state holds.
    void Queue(Frame frame) { queue_.push_back(std::move(frame)); }
    void Queue(const std::vector<Frame>& frames) {
        queue_.insert(queue_.end(), frames.begin(), frames.end());
    }
    std::size_t pending() const { return queue_.size(); }
    void ClearQueue() { queue_.clear(); }

    // The state that holds when the queue is empty.
    void Hold(Vec2 position) { state_ = {true, position, {}}; }
    void MoveTo(Vec2 position) { state_.position = position; }
    void Release() { state_.held = false; }
    // Queued: pointer down at `position` for one frame, up the next.
    void Tap(Vec2 position);
    // Queued: down at `from`, `steps` frames moving evenly to `to` (held), then up at `to`.
    void Drag(Vec2 from, Vec2 to, int steps);
    // The key goes down in the next frame.
    void PressKey(std::string key) { keys_.insert(std::move(key)); }
    // Sets platform::Screen, as a window of that drawable size would.
    void SetScreenSize(int width, int height);

private:
    void Feed();
    Engine* engine_;
    int hook_;
    std::deque<Frame> queue_;
    Frame state_;
    std::set<std::string> keys_;
};

}  // namespace platform
