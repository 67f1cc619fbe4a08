#pragma once
// Values the ad-mediation SDK speaks in: its ad unit kinds, banner sizes and positions, errors,
// placements, its settings, and what its full-screen overlay and banner show.
#include <optional>
#include <string>

#include "platform/engine/Math.h"

namespace platform::sdk {

namespace AdUnits {
inline constexpr const char* kRewardedVideo = "rewardedvideo";
inline constexpr const char* kInterstitial = "interstitial";
inline constexpr const char* kBanner = "banner";
}  // namespace AdUnits

// A named size (width and height 0) or a size in density-independent pixels. Named sizes:
// "BANNER" 320x50, "LARGE" 320x90, "RECTANGLE" 300x250, "SMART" the screen's width by 50 (90 on
// screens 728 wide or more).
struct BannerSize {
    std::string description;
    int width = 0;
    int height = 0;

    static BannerSize Named(std::string name) { return {std::move(name), 0, 0}; }
    static BannerSize Custom(int width, int height) { return {"CUSTOM", width, height}; }
};

namespace BannerPosition {
inline constexpr int kTop = 1;
inline constexpr int kBottom = 2;
}  // namespace BannerPosition

struct MediationError {
    int code = 0;
    std::string description;
};

// Error codes of the SDK.
namespace MediationErrors {
inline constexpr int kNotInitialised = 508;
inline constexpr int kNoFill = 509;
inline constexpr int kAdShowing = 510;
inline constexpr int kShowFailed = 520;
inline constexpr int kBannerSize = 616;
}  // namespace MediationErrors

struct MediationPlacement {
    std::string placementName;
    std::string rewardName = "Virtual Item";
    int rewardAmount = 1;
};

// How the stand-in behaves. Read at initialisation from "ad-sdk.json" in the data folder, then
// from the environment (which wins):
//   fillRate            PUSHRUN_AD_FILL_RATE            chance that a load finds an ad, 0..1
//   loadDelay           PUSHRUN_AD_LOAD_DELAY           seconds from a load to its answer
//   showFailRate        PUSHRUN_AD_SHOW_FAIL_RATE       chance that a show fails, 0..1 (true = 1)
//   autoCloseAfter      PUSHRUN_AD_AUTO_CLOSE           close a full-screen ad after this many
//                                                       seconds on screen; negative: never
//   closeEarlyRate      PUSHRUN_AD_CLOSE_EARLY_RATE     chance that a full-screen ad is closed (as by
//                                                       the back button) at a random moment before
//                                                       its end, 0..1
//   rewardedSeconds     PUSHRUN_AD_REWARDED_SECONDS     length of a rewarded video
//   interstitialSeconds PUSHRUN_AD_INTERSTITIAL_SECONDS countdown shown on an interstitial
//   retryDelay          PUSHRUN_AD_RETRY_DELAY          wait before loading again after no fill
// Chances of exactly 0 or 1 draw nothing from the random source; others draw once per load or
// show, so a seeded run repeats.
struct MediationSettings {
    float fillRate = 1.0f;
    double loadDelay = 1.0;
    float showFailRate = 0.0f;
    double autoCloseAfter = -1.0;
    float closeEarlyRate = 0.0f;
    double rewardedSeconds = 15.0;
    double interstitialSeconds = 5.0;
    double retryDelay = 5.0;

    // Defaults, then the file `path` (when it exists), then the environment. Bad values are
    // logged with the file or variable name and keep the value before them.
    static MediationSettings Load(const std::string& path);
};

// A rectangle in screen pixels, origin bottom-left.
struct AdRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

enum class AdOverlayKind { Interstitial, RewardedVideo, Landing };

// The full-screen ad on screen.
struct AdOverlay {
    AdOverlayKind kind = AdOverlayKind::Interstitial;
    std::string creative;    // the advertisement shown
    std::string placement;   // the placement it was shown for
    double duration = 0;     // seconds of the countdown
    double elapsed = 0;      // seconds on screen (unscaled, paused while the app is paused)
    double secondsLeft = 0;  // of the countdown, 0 once it ran out
    bool closeAvailable = false;
    AdRect screen;  // the whole screen; a press and release on it (outside the close
                    // button) is a click on the ad
    AdRect closeButton;
};

struct AdBanner {
    std::string size;  // the size's description
    std::string creative;
    AdRect rect;
};

// Everything the SDK has on screen this frame.
struct AdScreen {
    std::optional<AdOverlay> overlay;
    std::optional<AdBanner> banner;  // set while a loaded banner is displayed
};

// Draws what the SDK has on screen; the UI layer implements it. Draw is called once a frame in
// the engine's render phase, also when nothing is shown (both parts empty). While an overlay is
// shown the view should keep pointer events from the game beneath it.
class IAdOverlayView {
public:
    virtual ~IAdOverlayView() = default;
    virtual void Draw(const AdScreen& screen) = 0;
};

}  // namespace platform::sdk
