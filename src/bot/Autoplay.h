#pragma once
// Autoplay: a bot that plays the game through the input layer only, as a finger would. It feeds
// a ScriptedInput frame by frame:
// - on the main menu it drags across the screen, which starts play;
// - in play it holds the finger down and moves it so that the board heads for the densest cluster
//   of items ahead in the current segment (the board steers by the finger's movement, so the bot
//   turns the sideways distance it wants into pixels of movement, at most one full board step a
//   physics step, and lifts and touches down again when the finger nears a screen edge);
// - on the result screens it taps the button that goes on (or the screen itself).
// - the screens' ad offers (the fail screen's revive, the reward screen's prize) it takes when
//   `acceptAds` is set and declines otherwise; when an offer finds no ad (the no-ad notice
//   shows) it takes the plain way on;
// - a full-screen ad it leaves alone until its close button shows (a rewarded video's after the
//   countdown), then taps that button, as a person would;
// - with `failLevel` set it keeps the board at the edge of the lane away from the items (and
//   floating blocks) on that level's map, moving briskly so that what the board pushes slides off,
//   until the map fails there; then it takes the revive (an ad offer when `acceptAds` is set) and
//   plays the map on.
// It sees only what a player sees: positions on screen, never how many items a block bursts into
// or when the physics steps; how far the board moves for a finger movement it learns as it plays.
// It counts maps completed (the success screen closed) and failed (the fail screen opened), and
// the items scored in each judged segment; with a map limit it ends the run once that many maps
// were completed or failed in total. Everything follows the game's seeded random source and the
// virtual clock, so a seed gives the same run.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/GameState.h"
#include "bot/ShopVisit.h"
#include "bot/Steering.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace platform {
class ScriptedInput;
}
class BreakSpawnCell;
class Item;
class LevelController;
class Picker;

class Autoplay : public platform::EngineService {
public:
    struct Segment {
        int level = 0;    // the map's level number
        int segment = 0;  // 0-based index in the map
        int scored = 0;
        int target = 0;
        bool passed = false;
        int offered = 0;  // items of the segment the bot saw
        int layout = -1;  // the segment's layout type
        std::string kind;  // the items' template ("Ball", "Cube", ...)
        std::string file;  // the point file laid out (shaped and break layouts), else empty
    };

    // Starts the bot on the current engine; `maps` 0 plays on without a limit.
    static Autoplay& Start(int maps);
    static Autoplay* Current();
    // The bot's skill (0 to 1, see BotSteering) and the seed of its own random source.
    void SetSkill(float skill, std::uint64_t seed);

    Autoplay();
    ~Autoplay() override;

    // A failure and the play that followed it.
    struct Revive {
        int level = 0;
        int failedSegment = 0;
        int goldAtFail = 0;  // as the fail screen closed (late items may score while it is up)
        int resumedSegment = -1;  // -1 until play resumed
        int goldAtResume = 0;
        bool afterRewardedAd = false;  // a rewarded video was watched to its close in between
    };

    int mapLimit = 0;
    // Only watches and counts (a replay feeds the input): the same report, no input of its own.
    bool observeOnly = false;
    bool acceptAds = false;
    int failLevel = 0;  // 0: never fail on purpose
    int adsClosed = 0;  // full-screen ads the bot closed by their close button
    int adOffersTaken = 0;
    int noAdNotices = 0;
    int mapsCompleted = 0;
    int mapsFailed = 0;
    std::vector<Segment> segments;
    std::vector<Revive> revives;
    int rewardedClosed = 0;  // of adsClosed, the rewarded videos

    // The "autoplay" member of the status file, as JSON text.
    std::string StatusJson() const;

    // The board x the bot heads for, given the board's x, its width, the steering range of its
    // centre and the items ahead (their x and their distance ahead). Exposed for tests.
    static float ChooseTarget(float boardX, float wide, float minX, float maxX,
                              const std::vector<platform::Vec2>& itemsAhead);
    // The edge of the lane (-1 left, +1 right) the board keeps to on the map the bot fails on
    // purpose, given the edge it keeps to now. A board much wider than the items' spread covers the
    // middle of the lane from anywhere, and from the middle it meets both sides: at an edge it
    // meets only one half. It changes edges only when the other meets clearly fewer of the items
    // and blocks in view, since the change sweeps it through all that lies between. Exposed for
    // tests.
    static int AvoidSide(const BotSteering::View& view, int side);

private:
    void Frame();
    void OnStateChange(GameState from, GameState to);
    void Steer(Picker& picker);
    LevelController* Observe(Picker& picker);
    // On the main menu between maps: the shop visit; true while it goes on.
    bool VisitShop();
    bool RatingShown() const;
    void TapThrough(GameState state);
    // Handles a full-screen ad on screen; false when there is none.
    bool WatchAd();
    bool TakeOffer(const std::string& button);
    bool ThrowingThisMap() const;
    float BlockWorth(int burst) const;
    bool TapButton(const std::vector<std::string>& preferred);
    void Tap(platform::Vec2 at);
    LevelController* CurrentSegment(const Picker& picker);

    platform::Engine* engine_;
    platform::ScriptedInput* input_ = nullptr;
    int hook_ = -1;
    bool started_ = false;
    GameState state_ = GameState::Init;
    int framesInState_ = 0;
    // Finger state in play.
    bool holding_ = false;
    float pointerX_ = 0;
    int stillFrames_ = 0;  // frames since the finger last moved
    FingerModel finger_;
    bool gainGuessed_ = false;
    float target_ = 0;
    int avoidSide_ = 1;  // the edge kept to on the map failed on purpose
    BotSteering steering_;
    ShopVisit shop_;  // the visit of the current main menu
    // The items seen in the current segment.
    const LevelController* seenSegment_ = nullptr;
    std::set<std::uint64_t> seen_;  // instance ids
    // What the bot looks at each frame, kept for their storage only: it allocates nothing in a
    // frame of steady play.
    std::vector<LevelController*> segmentsFound_;
    std::vector<Item*> itemsFound_;
    std::vector<BreakSpawnCell*> blocksFound_;
    BotSteering::View view_;
    int seenLayout_ = -1;
    std::string seenKind_, seenFile_;
    bool quitting_ = false;
    // Ads and offers.
    int closeShownFrames_ = 0;  // frames the ad's close button has been on screen
    bool closeTapped_ = false;
    bool closingRewarded_ = false;
    int rewardedAtFail_ = 0;
    bool offerTried_ = false;     // the open offer screen's ad was asked for already
    bool noticeShowing_ = false;  // the no-ad notice was up last frame
    bool failDone_ = false;       // the map of failLevel has failed once
};
