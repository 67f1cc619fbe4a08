#include "platform/device/Device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/JsonLines.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// A phone's browser vibrates through the page; true when it took the request.
// clang-format off
EM_JS(int, BrowserVibrate, (int milliseconds), {
    return typeof navigator !== 'undefined' && navigator.vibrate && navigator.vibrate(milliseconds) ? 1 : 0;
});
// clang-format on
}  // namespace
#endif

namespace platform {
namespace {

// The per-engine state behind Device: records, the call file and the SDL controller.
class DeviceService final : public EngineService {
public:
    explicit DeviceService(Engine& engine)
        : headless_(engine.headless()), calls_(DataPath("device-calls.jsonl")) {
        vibrations_.reserve(1024);  // a map's pickups record without growing the list
    }

    ~DeviceService() override {
        if (controller_) SDL_GameControllerClose(controller_);
        if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void Vibrate(int milliseconds) {
        if (milliseconds <= 0) {
            Log::Warning("vibration of {} ms ignored: the length must be positive", milliseconds);
            return;
        }
        VibrationRecord r{milliseconds, false, Time::frameCount()};
#ifdef __EMSCRIPTEN__
        r.rumbled = !headless_ && BrowserVibrate(milliseconds) != 0;
#endif
        if (SDL_GameController* pad = Controller()) {
            // Both motors at full strength for the given time.
            r.rumbled = SDL_GameControllerRumble(pad, 0xFFFF, 0xFFFF, static_cast<Uint32>(milliseconds)) == 0 || r.rumbled;
        }
        vibrations_.push_back(r);
        // Written from a fixed buffer: a pickup vibrates during play, and a frame of play must
        // not allocate. Same keys and order as the other records (sorted).
        char line[128];
        const int n = std::snprintf(
            line, sizeof line, "{\"call\":\"vibrate\",\"frame\":%lld,\"milliseconds\":%d,\"rumbled\":%s}",
            r.frame, milliseconds, r.rumbled ? "true" : "false");
        if (n > 0 && n < static_cast<int>(sizeof line)) calls_.AppendLine(std::string_view(line, n));
    }

    bool OpenURL(const std::string& url) {
        OpenUrlRecord r{url, Device::IsOpenableUrl(url), false, Time::frameCount()};
        if (!r.allowed) {
            Log::Warning("refused to open \"{}\": only http and https addresses are opened", url);
        } else if (headless_) {
            Log::Info("open address (headless, not opened): {}", url);
        } else if (SDL_OpenURL(url.c_str()) == 0) {
            r.opened = true;
            Log::Info("opened address {}", url);
        } else {
            Log::Warning("the system could not open {}: {}", url, SDL_GetError());
        }
        urls_.push_back(r);
        calls_.Append({{"call", "openURL"},
                       {"url", url},
                       {"allowed", r.allowed},
                       {"opened", r.opened},
                       {"frame", r.frame}});
        return r.allowed;
    }

    std::vector<VibrationRecord> vibrations_;
    std::vector<OpenUrlRecord> urls_;

private:
    // The first attached game controller, or nullptr. Headless runs use no devices at all.
    SDL_GameController* Controller() {
        if (headless_ || sdlFailed_) return nullptr;
        if (!sdlStarted_) {
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
                Log::Warning("no controller rumble: SDL's game-controller subsystem did not start ({})",
                             SDL_GetError());
                sdlFailed_ = true;
                return nullptr;
            }
            sdlStarted_ = true;
        }
        if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
        }
        if (!controller_) {
            SDL_GameControllerUpdate();
            for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
                if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
        }
        return controller_;
    }

    bool headless_;
    bool sdlStarted_ = false;
    bool sdlFailed_ = false;
    SDL_GameController* controller_ = nullptr;
    JsonLinesFile calls_;
};

DeviceService& Service() {
    Engine& e = Engine::Current();
    return e.Service<DeviceService>(e);
}

}  // namespace

void Device::Vibrate(int milliseconds) {
    Service().Vibrate(milliseconds);
}
bool Device::OpenURL(const std::string& url) {
    return Service().OpenURL(url);
}
std::vector<VibrationRecord> Device::vibrations() {
    return Service().vibrations_;
}
std::vector<OpenUrlRecord> Device::openedUrls() {
    return Service().urls_;
}

bool Device::IsOpenableUrl(const std::string& url) {
    std::string lower(url.size(), '\0');
    std::transform(url.begin(), url.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t rest = 0;
    if (lower.starts_with("http://"))
        rest = 7;
    else if (lower.starts_with("https://"))
        rest = 8;
    else
        return false;
    // A host must follow, and no control characters or blanks anywhere (they would let one
    // address smuggle a second argument to the system's opener).
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

}  // namespace platform
