/*
 * Opens the SDL window with its OpenGL context, passes SDL events to the engine and puts finished
 * frames on screen. Open() hooks PollEvents() into the engine's Input phase and Present() into its
 * Render phase, and the destructor takes both out again. Window events update the focus, minimised
 * and hidden flags, which AwayPause folds into one pause signal while it mutes the sound.
 * Screenshots are only queued when asked for; Present() writes them.
 */
#define GL_GLEXT_PROTOTYPES
#include "platform/render/Window.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/gl.h>
#endif
#include <SDL2/SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"

#ifdef __EMSCRIPTEN__
// The page hands in the safe area (what no notch, rounded corner or system bar covers) as insets
// in canvas pixels, at the start and again after every resize or rotation.
extern "C" EMSCRIPTEN_KEEPALIVE void pushrun_set_safe_insets(int left, int top, int right, int bottom) {
    // The insets are read back after setting them, because Screen may not take them over. A
    // mismatch with the arguments means they were refused, and comparing with the earlier values
    // keeps a repeated call from logging again.
    const platform::ScreenInsets before = platform::Screen::safeInsets();
    platform::Screen::SetSafeInsets({left, top, right, bottom});
    const platform::ScreenInsets now = platform::Screen::safeInsets();
    if (now.left != left || now.top != top || now.right != right || now.bottom != bottom)
        platform::Log::Warning("safe area: insets {} {} {} {} ignored for a {}x{} screen", left, top, right, bottom,
                               platform::Screen::width(), platform::Screen::height());
    else if (now.left != before.left || now.top != before.top || now.right != before.right ||
             now.bottom != before.bottom)
        platform::Log::Info("safe area: insets left {}, top {}, right {}, bottom {} of {}x{}", now.left, now.top,
                            now.right, now.bottom, platform::Screen::width(), platform::Screen::height());
}
#endif

namespace platform {

void AwayPause::Update(Engine& engine, bool focused, bool minimised, bool hidden) {
    const bool away = !focused || minimised || hidden;
    // Only a change of the combined state goes further. Losing focus and then being minimised
    // pauses once, and the game resumes only when all three reasons are gone.
    if (away == away_) return;
    away_ = away;
    Log::Info("window {}: game {}", away ? (minimised ? "minimised" : hidden ? "hidden" : "without focus") : "back",
              away ? "held, sound off" : "goes on");
    AudioSystem* audio = AudioSystem::Find();
    // silenced_ is set only when there was a volume to save, so coming back never restores one
    // that was not stored.
    if (away && audio) {
        volume_ = audio->masterVolume();
        audio->SetMasterVolume(0.0f);
        silenced_ = true;
    }
    // On leaving, the sound is already off when the game hears of the pause; on return, the game
    // hears first and the volume follows.
    engine.SendApplicationPause(away);
    if (!away && silenced_) {
        silenced_ = false;
        // Restores only a volume that is still 0. If 0.8 was saved and the game chose 0.3 during
        // the pause, 0.3 stays.
        if (audio && audio->masterVolume() == 0.0f) audio->SetMasterVolume(volume_);
    }
}

Window::Window() = default;

Window::~Window() {
    // A null window_ means Open() never succeeded, and a failed Open() has already undone its own
    // steps.
    if (!window_) return;
    if (engine_) {
        // Both hooks capture this, so they must be gone before the window is. The rest is released
        // in reverse order of creation: context, window, video subsystem.
        engine_->RemoveHook(inputHook_);
        engine_->RemoveHook(presentHook_);
    }
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Gives null for no engine, no window service and a window that is not open alike, so callers need
// a single test.
Window* Window::Current() {
    if (!Engine::Exists()) return nullptr;
    Window* w = Engine::Current().FindService<Window>();
    return w && w->isOpen() ? w : nullptr;
}

bool Window::Open(const WindowOptions& options) {
    // A second call succeeds without looking at the new options.
    if (window_) return true;
    engine_ = &Engine::Current();
#ifdef __EMSCRIPTEN__
    // The engine hands the page back to the browser once a frame itself; SDL must not also yield
    // on each swap and delay (it would do so from functions that asyncify does not instrument).
    SDL_SetHint("SDL_EMSCRIPTEN_ASYNCIFY", "0");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("no window: SDL video does not start ({})", SDL_GetError());
        return false;
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads the GL attributes when the window and context are created, so they have to be set
    // before then.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high-DPI allowed, the drawable can have more pixels than the window has units: 1280x720
    // at scale 2 draws 2560x1440. That is why the two sizes are tracked separately.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) {
        Log::Error("no window: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Error("no OpenGL 3.3 core context: {}", SDL_GetError());
        SDL_DestroyWindow(window_);
        // Without this reset, a later Open() would return true at once and the destructor would
        // destroy the window a second time.
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Applies to the current context, which SDL_GL_CreateContext has just made current. With 0 a
    // swap does not wait for the display.
    SDL_GL_SetSwapInterval(0);  // the engine paces the frames
    fullscreen_ = options.fullscreen;
    openedHidden_ = options.hidden;
    UpdateDrawableSize();
    Log::Info("window {}x{} ({} driver, {} / {})", drawableW_, drawableH_, SDL_GetCurrentVideoDriver(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Since swaps do not wait, a frame rate is needed here; one that is already set is kept.
    if (Time::targetFrameRate() <= 0) Time::SetTargetFrameRate(60);

    inputHook_ = engine_->AddHook(
        Phase::Input, [this] { PollEvents(); }, -1000);
    presentHook_ = engine_->AddHook(
        Phase::Render, [this] { Present(); }, 1000);
    engine_->Service<Graphics>(*engine_).SetKeepPresentedFrame(options.keepPresentedFrame);
    return true;
}

// Screen counts drawable pixels, not window units, so this must run whenever either may have
// changed.
void Window::UpdateDrawableSize() {
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    Screen::SetSize(drawableW_, drawableH_);
}

// When SDL refuses, fullscreen_ keeps its old value, so the next toggle tries the same switch
// again. After a success the size is refreshed at once instead of waiting for the resize event.
void Window::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("fullscreen {} failed: {}", on ? "on" : "off", SDL_GetError());
        return;
    }
    fullscreen_ = on;
    UpdateDrawableSize();
}

void Window::PollEvents() {
    int ww = 0, wh = 0;
    // SDL gives mouse positions in window units while Screen counts drawable pixels, so the input
    // handler is given both sizes.
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                engine_->RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateDrawableSize();
                        // Refreshed inside the loop so that events still waiting behind the resize
                        // are handled with the new size.
                        SDL_GetWindowSize(window_, &ww, &wh);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The flag makes sure the engine hears of each change once. Held keys are
                        // released because their key-up events may go to another window, which
                        // would leave them stuck down.
                        if (focused_) {
                            focused_ = false;
                            input_.ReleaseAll();
                            engine_->SendApplicationFocus(false);
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (!focused_) {
                            focused_ = true;
                            engine_->SendApplicationFocus(true);
                        }
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised_ = false;
                        // A restored or maximised window counts as visible even if no SHOWN event
                        // comes.
                        hidden_ = false;
                        break;
                    // A browser tab in the background (the page's visibility), a window unmapped.
                    // A window opened hidden (tests) runs as it is.
                    case SDL_WINDOWEVENT_HIDDEN:
                        if (!openedHidden_) hidden_ = true;
                        input_.ReleaseAll();
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                        hidden_ = false;
                        break;
                    default:
                        break;
                }
                // Runs after every window event, as Update() ignores calls that change nothing.
                // The focus message sent above therefore reaches the game before the pause
                // message.
                away_.Update(*engine_, focused_, minimised_, hidden_);
                break;
            case SDL_KEYDOWN:
                // Ignoring repeats keeps a held F11 or Alt+Return from flipping the mode over and
                // over. The key still goes on to the input handler.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                      (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                    ToggleFullscreen();
                input_.Handle(e, ww, wh, drawableW_, drawableH_);
                break;
            default:
                input_.Handle(e, ww, wh, drawableW_, drawableH_);
                break;
        }
    }
    // While a ScriptedInput service exists, real input is still drained and handled but not fed
    // on, so it cannot mix with the script.
    if (!engine_->FindService<ScriptedInput>()) input_.Feed();
}

// The file does not exist yet when this returns; it is written in Present().
void Window::CaptureScreenshot(std::string path) {
    captures_.push_back(std::move(path));
    engine_->RequestDraw();
}

void Window::Present() {
    Graphics* g = engine_->FindService<Graphics>();
    if (g && !captures_.empty()) {
        std::vector<std::string> paths;
        // Emptying the queue first means each path is tried once, even if the capture fails. One
        // capture serves all queued paths; without a Graphics service they stay queued.
        paths.swap(captures_);
        if (auto shot = g->CaptureScreen())
            for (const auto& p : paths)
                if (ImageConversion::WritePNG(p, *shot)) Log::Info("screen captured to {}", p);
    }
    if (g) g->FinishFrame(drawableW_, drawableH_);
    // Must come last: after a swap the contents of the back buffer are undefined.
    SDL_GL_SwapWindow(window_);
}

namespace ScreenCapture {
// Without an open window nothing is queued for later; the request is dropped with a warning.
void CaptureScreenshot(const std::string& path) {
    if (Window* w = Window::Current()) {
        w->CaptureScreenshot(path);
        return;
    }
    Log::Warning("no screen to capture to {} (no window)", path);
}
}  // namespace ScreenCapture

}  // namespace platform
