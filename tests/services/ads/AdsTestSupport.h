#pragma once
// Shared pieces of the ad layer's tests: a headless engine in a data folder of its own, the
// tracking events as the analytics stand-in recorded them, a configuration with settable switches
// and a scripted network adapter that writes what it is asked into one call log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "services/ads/AdAdapterRegistry.h"
#include "services/ads/IAdAdapter.h"

namespace adtest {

using namespace VantoGames::ad;

// Names the folder after the running test, so it must be called while a test is running; outside
// one there is no test info to read. Parameterised tests have slashes in their names, which would
// create nested folders: "AdManager/PreloadSwitches" becomes "AdManager_PreloadSwitches".
inline std::string FreshDataDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const auto dir = std::filesystem::path(PUSHRUN_BINARY_DIR) / "test-data" / name;
    // Leftovers of an earlier run would add old events and counters to the new ones.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Reads one JSON document per line. A file that does not exist gives an empty list, so "no events"
// needs no special case; a malformed line throws from the parser.
inline std::vector<nlohmann::json> JsonLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The getters read the fields on each call, so a test that keeps the shared pointer can change a
// value after InitAd.
class TestConfig final : public IGameConfig {
public:
    std::string getUserLabel() const override { return "Test"; }
    int getLabelRatio() const override { return 100; }
    int getAdLoadInterval() const override { return interval; }
    bool shouldPreloadAdBeforeShow() const override { return beforeShow; }
    bool shouldPreloadAdAfterClose() const override { return afterClose; }
    bool shouldPreLoadBeforeCheck() const override { return beforeCheck; }

    int interval = 0;
    bool beforeShow = false;
    bool afterClose = false;
    bool beforeCheck = false;
};

// A network that answers as scripted and notes each call as "<adID>.<call>".
class ScriptedAdapter final : public IAdAdapter {
public:
    explicit ScriptedAdapter(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}

    void init(const std::string&, const std::string&, const AdConfig& config) override {
        // Stored before the note, since Note takes the prefix from this configuration.
        config_ = config;
        Note("init");
    }
    // The load listener is dropped: preloads are only noted, and readiness comes from the two
    // flags below.
    void preloadRewardVideoAd(bool, std::shared_ptr<AdLoadListener>) override { Note("preloadReward"); }
    void preloadInterstitialAd(int, int, bool, std::shared_ptr<AdLoadListener>) override {
        Note("preloadInterstitial");
    }
    void hideBanner() override { Note("hideBanner"); }
    void showBannerAd(int, int, bool, std::shared_ptr<AdShowListener>) override { Note("showBanner"); }
    void showInterstitialAd(std::shared_ptr<AdShowListener> listener, const std::string& position) override {
        Note("showInterstitial:" + position);
        // Kept rather than called, so the test decides when the ad closes. Both kinds of ad share
        // this slot, and the latest show call wins.
        lastListener = std::move(listener);
    }
    void showRewardVideo(std::shared_ptr<AdShowListener> listener, const std::string& position) override {
        Note("showReward:" + position);
        lastListener = std::move(listener);
    }
    bool canShowRewardAd() override {
        Note("canShowReward");
        return rewardReady;
    }
    bool canShowInterstitialAd() override {
        Note("canShowInterstitial");
        return interstitialReady;
    }
    const AdConfig* getConfig() const override { return &config_; }
    AdConfig& config() { return config_; }

    bool rewardReady = true;
    bool interstitialReady = true;
    std::shared_ptr<AdShowListener> lastListener;

private:
    void Note(const std::string& call) { log_->push_back(config_.adID + "." + call); }
    std::shared_ptr<std::vector<std::string>> log_;
    AdConfig config_;
};

// A headless engine in a fresh data folder; the SDK stand-in loads at once and never fails unless
// told otherwise.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override { StartEngine(); }
    void TearDown() override {
        engine.reset();
        platform::Input::Reset();
    }

    void StartEngine(const nlohmann::json& sdkSettings = {{"loadDelay", 0.5}, {"rewardedSeconds", 3.0}}) {
        // The old engine must be gone before its data folder is deleted and rebuilt.
        engine.reset();
        dir = FreshDataDir();
        // The temporary stream closes at the end of this statement, so the settings are completely
        // written before the engine is created.
        std::ofstream(dir + "/ad-sdk.json") << sdkSettings.dump();
        // The fixed frame time of 1/60 s lets tests count time in steps: Step(60) is one second.
        engine = std::make_unique<platform::Engine>(platform::EngineOptions{true, 1.0 / 60, dir});
        platform::Random::Seed(11);
        platform::Input::Reset();
        platform::Screen::SetSize(720, 1280);
    }

    // Registers scripted adapters for `adID` (class name from the adID); the made adapters are kept.
    void RegisterScripted(const std::string& adID) {
        const std::string name = AdAdapterRegistry::ClassName(adID);
        AdAdapterRegistry::Register(name, [this] {
            auto adapter = std::make_unique<ScriptedAdapter>(calls);
            made.push_back(adapter.get());
            return adapter;
        });
    }

    static AdConfig Network(const std::string& adID, bool reward = true, bool interstitial = true,
                            bool banner = false) {
        AdConfig c;
        c.adID = adID;
        c.enableReward = reward;
        c.enableInterstitial = interstitial;
        c.enableBanner = banner;
        c.appKey = "key-of-" + adID;
        return c;
    }

    // Tracking events recorded so far, as {name, canShow/position value or ""}.
    std::vector<nlohmann::json> Events(const std::string& name = "") const {
        std::vector<nlohmann::json> out;
        for (const auto& line : JsonLines(dir + "/session-analytics.jsonl")) {
            // Other kinds of analytics calls share the file and are skipped. An empty name then
            // keeps each event, in the order recorded.
            if (line.value("call", "") != "onEvent") continue;
            if (!name.empty() && line.value("event", "") != name) continue;
            out.push_back(line);
        }
        return out;
    }
    // The value of parameter `key` of a recorded event, or "".
    static std::string Param(const nlohmann::json& event, const std::string& key) {
        if (!event.contains("parameters")) return "";
        // Parameters are stored as a list of key and value pairs, so the first pair with a
        // matching key decides.
        for (const auto& pair : event["parameters"])
            if (pair[0] == key) return pair[1];
        return "";
    }
    // Empties the log in place: the adapters share this same vector and go on writing into it, so
    // each call returns what was added since the last one.
    std::vector<std::string> TakeCalls() { return std::exchange(*calls, {}); }

    std::unique_ptr<platform::Engine> engine;
    std::string dir;
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::vector<ScriptedAdapter*> made;
};

}  // namespace adtest
