#pragma once
// Window: the SDL2 window with its OpenGL 3.3 core context, as an engine service.
//
//   Window& w = engine.Service<Window>();
//   if (!w.Open({.width = 1280, .height = 720})) { ... }   // logs why it failed
//
// Once open it:
//   - polls SDL's events in an input hook (order -1000): quit requests end the run, focus changes
//     reach SendApplicationFocus, F11 or Alt+Enter toggles fullscreen, and the pointer and keys feed
//     platform::Input (unless a ScriptedInput drives it);
//   - holds the game while the player is away from it (AwayPause): the window minimised, hidden
//     (a browser tab in the background) or without focus (another window in front);
//   - keeps platform::Screen at the drawable size;
//   - makes the Graphics service, which draws the 3D scene in a render hook at order 0;
//   - at render order 1000 writes the screen captures asked for, keeps a copy of the frame and
//     swaps the buffers.
// Vsync is off; the engine caps the frame rate at Time::targetFrameRate (60 when unset).
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/SdlInput.h"

struct SDL_Window;

namespace platform {

// Holds the game while the player is away from its window, as a phone holds an app in the
// background: the application is paused as for a full-screen ad (Engine::SendApplicationPause) and
// the sound is silenced (the audio service's master volume at 0); both come back on return. A
// volume someone else set while away is left as it is.
class AwayPause {
public:
    // The window's state after an event; pauses or resumes when being away changes.
    void Update(Engine& engine, bool focused, bool minimised, bool hidden);
    bool away() const { return away_; }

private:
    bool away_ = false;
    bool silenced_ = false;
    float volume_ = 1.0f;  // the master volume before the sound was silenced
};

struct WindowOptions {
    std::string title = "Pushrun";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool hidden = false;  // no window on the desktop (tests)
    // Screen reads between frames (Graphics::ReadPixels, CaptureScreen) return the presented
    // frame, which costs a copy of the whole screen every frame. Off, the copy is skipped and those
    // reads fail; a capture asked for with CaptureScreenshot still works (it reads before the swap).
    bool keepPresentedFrame = true;
};

class Window : public EngineService {
public:
    Window();
    ~Window() override;

    static Window* Current();  // the current engine's open window, or null

    bool Open(const WindowOptions& options = {});
    bool isOpen() const { return window_ != nullptr; }
    SDL_Window* sdlWindow() const { return window_; }
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }
    bool focused() const { return focused_; }
    // Minimised, hidden or without focus: the game is held (see AwayPause).
    bool away() const { return away_.away(); }

    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }

    // Writes a PNG of the screen as it is just before the next swap (logged on success and on
    // failure).
    void CaptureScreenshot(std::string path);

private:
    void PollEvents();
    void Present();
    void UpdateDrawableSize();

    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int inputHook_ = 0, presentHook_ = 0;
    int drawableW_ = 0, drawableH_ = 0;
    bool focused_ = true, minimised_ = false, hidden_ = false, openedHidden_ = false, fullscreen_ = false;
    AwayPause away_;
    std::vector<std::string> captures_;
    SdlInput input_;
};

namespace ScreenCapture {
// Asks the window to write the screen to `path` (a PNG) at the end of this frame's drawing.
// Headless: logs a line and writes nothing.
void CaptureScreenshot(const std::string& path);
}  // namespace ScreenCapture

}  // namespace platform
