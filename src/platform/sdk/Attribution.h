#pragma once
// The install-attribution SDK as the desktop provides it: a key, the application id, a start
// with a callback receiver, and rich events (a name with optional parameters).
//
// After Start the receiver hears the install's conversion data once, on the main loop in the next
// frame: {"status": "Organic", "is_first_launch": true|false} (the first launch is the first start
// with this data folder), or a failure text when the key or the application id is missing.
// Each call is appended to "attribution.jsonl" in the data folder; the key never is. Main loop only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/JsonLines.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/Analytics.h"

namespace platform::sdk {

struct AttributionCallbacks {
    std::function<void(const std::string& conversionData)> onConversionDataSuccess;
    std::function<void(const std::string& error)> onConversionDataFail;
};

class AttributionSdk final : public EngineService {
public:
    static AttributionSdk& Instance();
    explicit AttributionSdk(Engine& engine);
    ~AttributionSdk() override;

    void SetDevKey(const std::string& key);
    void SetAppId(const std::string& appId);
    // Starts with `devKey` (or, when empty, the key given to SetDevKey).
    void Start(const std::string& devKey, AttributionCallbacks receiver = {});
    // Events before a successful start are dropped, with a log line.
    void SendEvent(const std::string& eventName, const std::optional<EventParameters>& parameters);

    bool started() const { return started_; }
    const std::string& appId() const { return appId_; }
    bool KeyMatches(std::string_view key) const { return started_ && key == key_; }

private:
    void Deliver();

    Engine& engine_;
    int hook_ = 0;
    JsonLinesFile record_;
    std::string key_;
    std::string appId_;
    bool started_ = false;
    AttributionCallbacks receiver_;
    std::optional<std::function<void()>> pending_;  // the conversion answer, run next frame
    long long startFrame_ = -1;
};

}  // namespace platform::sdk
