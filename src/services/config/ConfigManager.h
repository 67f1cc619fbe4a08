#pragma once
// ConfigManager<T>: downloads the remote document, picks the configuration for the player's label
// and raises a loaded or a failed event.
//
//   GameConfig c = ConfigManager<GameConfig>::Instance()->GetConfig();   // anywhere, any time
//
// GetConfig() is the loaded configuration, or, while none is loaded, a T with its initial values
// (one made once and never changed). It is returned by reference, not copied: the game reads a
// field of it every frame, and a copy of the whole configuration (its ad list, its label) would
// allocate each time. Copy it (as above) to keep a value across a load.
//
// Loading (started by Init on a host component, runs across frames on the host's lifetime):
//   waiting  - each attempt GETs the URL pattern filled with {0} the version and {1} the time in
//              ms; a failed request raises the failed event once and the next attempt follows
//              5 seconds of game time later, without limit;
//   loaded   - a usable document: the configuration for the stored label (or drawn by the label
//              ratios), its label stored and written out, the loaded event raised once;
//   broken   - an unusable body (not the document, or no configurations) or a refused answer (a
//              body over kMaxDocumentBytes, a redirect from https to http): one error line, the
//              failed event once, no retry; the game runs on the initial values for the rest of
//              the run.
// The logged copy of the body has its secrets masked and is cut to a few kilobytes.
// The manager belongs to the current engine (a new engine starts with a new one); without an
// engine there is one for the process, which only ever hands out initial values.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Callback.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/net/Http.h"
#include "platform/text/DateTime.h"
#include "platform/text/Json.h"
#include "services/config/GameConfigGroup.h"
#include "services/config/GameUtils.h"

namespace VantoGames::Config {

enum class ConfigState { Waiting, Loaded, Broken };

// "waiting", "loaded", "broken".
inline const char* ConfigStateName(ConfigState state) {
    switch (state) {
        case ConfigState::Loaded:
            return "loaded";
        case ConfigState::Broken:
            return "broken";
        case ConfigState::Waiting:
            break;
    }
    return "waiting";
}

template <class T>
class ConfigManager {
public:
    // Seconds of game time between two download attempts.
    static constexpr float kRetrySeconds = 5.0f;
    // Largest remote document accepted. The shipped one is about 3 KB; the limit keeps a hostile
    // or broken server from making the game read (and parse, on the frame) megabytes.
    static constexpr long long kMaxDocumentBytes = 64 * 1024;

    static ConfigManager* Instance() {
        if (platform::Engine::Exists()) return &platform::Engine::Current().Service<Holder>().manager;
        static ConfigManager detached;
        return &detached;
    }

    // Stores the host and the URL pattern, adds the handlers (the failed one only when given) and
    // starts the loading routine on the host.
    void Init(platform::Component* host, std::string url, std::function<void(T)> onConfigLoaded,
              std::function<void()> onConfigFailed = {}) {
        hostComponent = host;
        remoteURL = std::move(url);
        if (onConfigLoaded) OnConfigLoadedEvent.Add(platform::Callback<T>(this, std::move(onConfigLoaded)));
        if (onConfigFailed) onConfigFailedEvent.Add(platform::Callback<>(this, std::move(onConfigFailed)));
        if (!host) {
            platform::Log::Error("config: no host component; nothing is downloaded");
            return;
        }
        // One loading routine at a time: a second one would download and choose again.
        if (routine_.IsRunning()) return;
        routine_ = host->StartRoutine(LoadingRoutine());
    }

    const T& GetConfig() const {
        static const T initial{};
        return config ? *config : initial;
    }

    ConfigState state() const {
        if (config) return ConfigState::Loaded;
        return broken_ ? ConfigState::Broken : ConfigState::Waiting;
    }
    bool IsLoading() const { return routine_.IsRunning(); }
    const GameConfigGroup<T>& configGroup() const { return _configGroup; }

    std::optional<T> config;  // the chosen configuration; empty until loaded
    GameConfigGroup<T> _configGroup;
    std::string remoteURL;
    platform::CallbackList<T> OnConfigLoadedEvent;
    platform::Action onConfigFailedEvent;
    bool configLoaded = false;  // a response arrived
    platform::Ref<platform::Component> hostComponent;

private:
    struct Holder : platform::EngineService {
        ConfigManager manager;
    };

    platform::Routine LoadingRoutine() {
        while (!configLoaded) {
            co_await DownloadAttempt();
            if (broken_) co_return;
            if (!configLoaded) {
                platform::Log::Warning("config: retrying in {} s", kRetrySeconds);
                co_await platform::WaitForSeconds(kRetrySeconds);
            }
        }
        if (!OnConfigLoadedEvent.Empty() && config) OnConfigLoadedEvent.Invoke(*config);
    }

    platform::Routine DownloadAttempt() {
        const std::string url =
            GameUtils::FormatConfigUrl(remoteURL, GameUtils::AppVersion(), platform::Clock::UnixTimeMs());
        platform::Log::Info("config url:{}", url);
        std::shared_ptr<platform::HttpRequest> request =
            platform::Http::Instance().Get(url, {}, {}, platform::HttpOptions{kMaxDocumentBytes});
        co_await request->Wait();
        if (request->failure() == platform::HttpFailure::TooLarge ||
            request->failure() == platform::HttpFailure::Redirect) {
            configLoaded = true;  // an answer came, and it is not used
            broken_ = true;
            platform::Log::Error("remote config: the answer is refused: {}; the game runs on its initial values",
                                 request->error());
            onConfigFailedEvent.Invoke();
            co_return;
        }
        if (request->HasError()) {
            configLoaded = false;
            platform::Log::Warning("config: download failed: {}", request->error());
            onConfigFailedEvent.Invoke();
            co_return;
        }
        configLoaded = true;
        platform::Log::Info("{}", platform::Log::Excerpt(GameUtils::MaskSecrets(request->text())));
        if (!Choose(request->text())) {
            broken_ = true;
            onConfigFailedEvent.Invoke();
        }
    }

    // Parses the document and picks the configuration; false (with one error line) when the body
    // is unusable.
    bool Choose(const std::string& body) {
        // One plain line for an answer that is not the document (a web page, a truncated body):
        // the parser's own report says nothing the reader of the log can act on.
        const auto value = platform::Json::Parse(body);
        if (!value || !value->is_object()) {
            platform::Log::Error(
                "remote config: the answer is not a configuration document ({} bytes, {}); "
                "the game runs on its initial values",
                body.size(), value ? std::string("a JSON ") + value->type_name() : "not JSON");
            return false;
        }
        GameConfigGroup<T> group;
        if (!platform::Json::ReadInto(body, group, "remote config")) return false;
        if (group.configs.empty()) {
            platform::Log::Error("remote config: cannot be used: \"configs\" holds no configuration");
            return false;
        }
        _configGroup = std::move(group);
        const std::string stored = GameUtils::GetUserLabel();
        platform::Log::Info("UserLabel:{}", stored);
        T chosen = _configGroup.GetConfigByLabel(stored);
        if constexpr (requires(T & t) { CheckLoadedConfig(t); }) CheckLoadedConfig(chosen);
        config = std::move(chosen);
        GameUtils::SetUserLabel(config->getUserLabel());
        platform::Log::Info("UserLabel:{}", config->getUserLabel());
        return true;
    }

    bool broken_ = false;
    platform::RoutineHandle routine_;
};

}  // namespace VantoGames::Config
