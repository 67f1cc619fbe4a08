#include "content/ui/ShotRecorder.h"

#include <array>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "base/GameState.h"
#include "content/ui/ScreenNames.h"
#include "flow/MainController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Window.h"
#include "platform/sdk/Mediation.h"
#include "ui/UiManager.h"
#include "ui/UiTag.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

namespace {

constexpr const auto& kScreens = content_ui::kWatchedScreens;
// Real seconds after a screen opens before it is taken: its entrance has played by then.
constexpr double kSettle = 0.6;
// The shop is taken sooner: a visit by the bot lasts only a few frames, and its background covers
// the screen from the first frame while its content pops in.
constexpr double kShopSettle = 0.12;
// Game seconds into a segment.
constexpr double kIntoSegment = 1.0;
// Game seconds after a segment was passed: the goal floor is rising and the side bars swing open.
constexpr double kIntoPass = 0.5;

// Screens and ads are timed in real seconds, segments and passes in game seconds, so their due
// times must not be mixed. The entries of shown and due belong to the screen at the same index in
// kScreens.
struct Recorder {
    std::string folder;
    int order = 0;
    std::array<bool, kScreens.size()> shown{};
    std::array<double, kScreens.size()> due{};
    int segmentKey = -1;
    double segmentStart = 0;
    // Starts as true so that nothing is taken until play has begun and a segment key has been
    // noted.
    bool segmentTaken = true;
    GameState lastState = GameState::Init;
    double passDue = -1;
    std::string passName;
    // A full-screen ad: taken once it is up, and a rewarded video again once its close button shows.
    bool adShown = false;
    bool adCloseTaken = false;
    double adDue = 0;

    void Take(const std::string& name) {
        // The counter goes up before use, so the first file starts with 01 and the names sort in
        // the order taken; from 100 on the number simply gets wider.
        const std::string path = fmt::format("{}/{:02}-{}.png", folder, ++order, name);
        platform::ScreenCapture::CaptureScreenshot(path);
    }

    // Follows one ad from the tick it appears until it is gone. An adDue of 0 means that no first
    // picture is pending, which is why the second picture, with the close button, waits for it and
    // cannot come before the first.
    void TickAd(double now) {
        using platform::sdk::AdOverlayKind;
        auto* agent = platform::Engine::Current().FindService<platform::sdk::MediationAgent>();
        const auto* ad = agent && agent->fullScreenAdShowing() ? &*agent->screen().overlay : nullptr;
        if (!ad) {
            adShown = false;
            adDue = 0;
            return;
        }
        if (!adShown) {
            adShown = true;
            adCloseTaken = false;
            adDue = now + kSettle;
        }
        const char* kind = ad->kind == AdOverlayKind::Interstitial    ? "Interstitial"
                           : ad->kind == AdOverlayKind::RewardedVideo ? "RewardedVideo"
                                                                      : "Landing";
        if (adDue > 0 && now >= adDue) {
            adDue = 0;
            Take(fmt::format("Ad-{}", kind));
        }
        if (adDue == 0 && ad->kind == AdOverlayKind::RewardedVideo && ad->closeAvailable && !adCloseTaken) {
            adCloseTaken = true;
            Take(fmt::format("Ad-{}-Close", kind));
        }
    }

    void Tick() {
        if (!Tarvel2::Ui::UiManager::Instance()) return;
        const double now = platform::Time::realtimeSinceStartup();
        TickAd(now);
        for (std::size_t i = 0; i < kScreens.size(); ++i) {
            platform::GameObject* screen = UiManager::Instance()->GetUi(kScreens[i].first);
            const bool open = screen && screen->activeInHierarchy();
            // Set only on the tick a screen opens: one opened at 10.0 s is due at 10.6, the shop
            // at 10.12. Closing it earlier clears the time, so no picture is taken.
            if (open && !shown[i]) due[i] = now + (kScreens[i].first == UiTag::Shop ? kShopSettle : kSettle);
            if (!open) due[i] = 0;
            shown[i] = open;
            if (open && due[i] > 0 && now >= due[i]) {
                due[i] = 0;
                // The score screen is tracked like the others but gets no picture.
                if (kScreens[i].first != UiTag::Score) Take(kScreens[i].second);
            }
        }
        MainController* main = MainController::Instance();
        if (!main->ModeSystem()) return;
        const bool playing = main->CurrentState() == GameState::Play;
        // Joins level and segment into one number: level 3, segment 2 gives 50. This stays unique
        // while a level has at most 16 segments. Playing the same segment again straight away
        // keeps the key, so it is not taken twice.
        const int key = main->currentLevel() * 16 + main->Level();
        if (playing && key != segmentKey) {
            segmentKey = key;
            segmentStart = platform::Time::time();
            segmentTaken = false;
        }
        if (playing && !segmentTaken && platform::Time::time() - segmentStart >= kIntoSegment) {
            segmentTaken = true;
            Take(fmt::format("Play-L{}-S{}", main->currentLevel(), main->Level() + 1));
        }
        // A passed segment: its goal rises while the board waits for the next one.
        const GameState state = main->CurrentState();
        if (state != lastState && state == GameState::JudgeWaitToGame) {
            passDue = platform::Time::time() + kIntoPass;
            // The name is fixed when the state is entered, since the level or segment may have
            // moved on by the time the picture is due.
            passName = fmt::format("Pass-L{}-S{}", main->currentLevel(), main->Level() + 1);
        }
        // Leaving the state early cancels the pending picture.
        if (state != GameState::JudgeWaitToGame) passDue = -1;
        lastState = state;
        if (passDue >= 0 && platform::Time::time() >= passDue) {
            passDue = -1;
            Take(passName);
        }
    }
};

}  // namespace

void StartScreenShots(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A failure is only logged; the recorder is still installed.
    if (ec) platform::Log::Error("--shots: cannot make the folder {}: {}", folder, ec.message());
    auto recorder = std::make_shared<Recorder>();
    recorder->folder = folder;
    // The hook's copy of the shared pointer keeps the recorder alive after this function returns.
    platform::Engine::Current().AddHook(
        platform::Phase::LateUpdate, [recorder] { recorder->Tick(); }, 900);
    platform::Log::Info("--shots: screenshots of every screen go to {}", folder);
}
