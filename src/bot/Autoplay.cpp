#include "bot/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "catalogue/LevelParams.h"
#include "data/RoleData.h"
#include "flow/MainController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sdk/Mediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "player/Picker.h"
#include "spawn/BreakSpawn.h"
#include "spawn/DoubleSpawn.h"
#include "spawn/Item.h"
#include "spawn/SpawnLayouts.h"
#include "ui/NoAdNotice.h"
#include "ui/RateUsController.h"
#include "world/LevelController.h"
#include "world/MapSpawner.h"

namespace {

// The bot constructed last, or null once that one is destroyed; it is not an owner.
Autoplay* g_current = nullptr;

constexpr float kEdgeMargin = 24.0f;  // pixels: the finger lifts before it reaches a screen edge
constexpr int kTapEvery = 30;         // frames between taps on a screen that waits for one
constexpr int kCloseDelay = 20;       // frames between an ad's close button showing and the tap on it
constexpr float kFingerStep = 0.5f;   // the largest sideways move (board units) the finger asks in a frame
constexpr float kDodgeStep = 0.8f;    // ... when it keeps clear of the items

// One fixed height for the steering finger keeps its drags purely horizontal: on a screen 1000
// high it stays at 300.
float FingerY() {
    return platform::Screen::height() * 0.3f;
}

}  // namespace

// A limit of 0 or less means no limit, since OnStateChange compares the number of ended maps only
// with a positive one.
Autoplay& Autoplay::Start(int maps) {
    Autoplay& bot = platform::Engine::Current().Service<Autoplay>();
    bot.mapLimit = maps;
    platform::Log::Info("autoplay: on{}", maps > 0 ? fmt::format(", ends after {} maps", maps) : "");
    return bot;
}

// Replaces the whole steering object, so nothing the former one had built up carries over.
void Autoplay::SetSkill(float skill, std::uint64_t seed) {
    steering_ = BotSteering(skill, seed);
    platform::Log::Info("autoplay: skill {:.2f}", steering_.skill());
}

Autoplay* Autoplay::Current() {
    return g_current;
}

Autoplay::Autoplay() : engine_(&platform::Engine::Current()) {
    input_ = &engine_->Service<platform::ScriptedInput>();
    // Before the scripted input feeds the frame, so what the bot decides is this frame's input.
    hook_ = engine_->AddHook(
        platform::Phase::Input, [this] { Frame(); }, -2000);
    g_current = this;
}

// The hook's callback captures this object, so it has to go before the object does. The current
// pointer is cleared only if it still points here, which leaves a bot constructed later in place.
Autoplay::~Autoplay() {
    if (engine_) engine_->RemoveHook(hook_);
    if (g_current == this) g_current = nullptr;
}

// Picks the centre, within the limits, that sweeps the most valuable items. With a board at 2 and
// 2 wide, limits -3 and 3, and items at (0, 0), (0.5, 6) and (3, 0), the reach is 0.85. Centres 0
// and 0.5 both score 1 + 0.5 = 1.5 and centre 3 scores 1; the tie goes to 0.5, which is nearer the
// board.
float Autoplay::ChooseTarget(float boardX, float wide, float minX, float maxX,
                             const std::vector<platform::Vec2>& itemsAhead) {
    // Crossed limits leave no room, and std::clamp must not be called with them, so the middle is
    // returned.
    if (minX > maxX) return (minX + maxX) * 0.5f;
    if (itemsAhead.empty()) return std::clamp(boardX, minX, maxX);
    // A candidate centre gathers the items the board would sweep from there; nearer items weigh
    // more, since there is less time left to reach them.
    const float reach = std::max(0.2f, wide * 0.5f - 0.15f);
    float best = std::clamp(boardX, minX, maxX);
    // Scores are never negative, so the first candidate replaces this start value even if it
    // gathers nothing.
    float bestScore = -1;
    for (const platform::Vec2& candidate : itemsAhead) {
        // An item beyond a limit is judged from the limit itself and may then lie outside the
        // reach, even of its own candidate.
        const float c = std::clamp(candidate.x, minX, maxX);
        float score = 0;
        for (const platform::Vec2& item : itemsAhead)
            if (std::fabs(item.x - c) <= reach) score += 1.0f / (1.0f + std::max(0.0f, item.y) / 6.0f);
        // The tolerance makes scores that differ only by rounding count as equal, so that distance
        // from the board decides between them.
        const bool better = score > bestScore + 1e-4f || (std::fabs(score - bestScore) <= 1e-4f &&
                                                          std::fabs(c - boardX) < std::fabs(best - boardX));
        if (better) {
            best = c;
            bestScore = score;
        }
    }
    return best;
}

// Finds the segment the board is over, or the one with the nearest centre when the board is over
// none; null only when the scene has no segment.
LevelController* Autoplay::CurrentSegment(const Picker& picker) {
    const float z = picker.transform()->position().z;
    LevelController* nearest = nullptr;
    float nearestDistance = 1e30f;
    platform::FindObjectsOfType(segmentsFound_);
    for (LevelController* segment : segmentsFound_) {
        const float centre = segment->transform()->position().z;
        const float half = segment->Length() * 0.5f;
        // The near end is included and the far end is not, so a shared border belongs to one
        // segment: with lengths of 10 and centres at 5 and 15, z = 10 falls in the second.
        if (z >= centre - half && z < centre + half) return segment;
        const float d = std::fabs(z - centre);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = segment;
        }
    }
    return nearest;
}

void Autoplay::Frame() {
    MainController* main = MainController::Instance();
    if (!main || !main->ModeSystem()) return;
    const GameState now = main->ModeSystem()->CurrentTag();
    // The first frame only records the state, because there is no earlier one to report a change
    // from. The frame counter is 0 in the frame where a state is first seen.
    if (!started_ || now != state_) {
        if (started_) OnStateChange(state_, now);
        started_ = true;
        state_ = now;
        framesInState_ = 0;
    } else {
        ++framesInState_;
    }
    // Frames may still arrive after the quit request; from then on the bot sends no more input.
    if (quitting_) return;

    const bool notice = platform::FindObjectOfType<NoAdNotice>() != nullptr;
    // Counts a notice when it appears, not in each frame it stays up.
    if (notice && !noticeShowing_) {
        ++noAdNotices;
        platform::Log::Info("autoplay: no ad to show");
    }
    noticeShowing_ = notice;

    if (observeOnly) {
        if (now == GameState::Play) {
            platform::GameObject* board = platform::GameObject::Find("Player");
            if (Picker* picker = board ? board->GetComponent<Picker>() : nullptr) Observe(*picker);
        }
        return;
    }

    // A full-screen ad covers the game, whatever its state: only the ad is handled.
    if (WatchAd()) return;

    if (now == GameState::Play) {
        platform::GameObject* board = platform::GameObject::Find("Player");
        if (Picker* picker = board ? board->GetComponent<Picker>() : nullptr) Steer(*picker);
        return;
    }
    // The finger held for steering must be lifted once play ends, or the taps below would start
    // with it still down.
    if (holding_) {
        input_->Release();
        holding_ = false;
    }
    TapThrough(now);
}

// Returns true while an ad covers the game, which keeps Frame from steering or tapping. An ad is
// counted as closed only when it has gone after a tap by the bot, not at the tap itself.
bool Autoplay::WatchAd() {
    auto* agent = engine_->FindService<platform::sdk::MediationAgent>();
    const auto* overlay = agent && agent->fullScreenAdShowing() ? &*agent->screen().overlay : nullptr;
    if (!overlay) {
        if (closeTapped_) {
            closeTapped_ = false;
            ++adsClosed;
            if (closingRewarded_) ++rewardedClosed;
            platform::Log::Info("autoplay: ad closed ({} so far)", adsClosed);
        }
        closeShownFrames_ = 0;
        return false;
    }
    // Clearing the flag as well makes Steer start a new drag after the ad instead of continuing
    // the old one.
    if (holding_) {
        input_->ClearQueue();
        input_->Release();
        holding_ = false;
    }
    // The wait restarts while the button is unavailable, so taps fall on the 20th, 50th and 80th
    // frame of its being available, each only if no input is pending.
    if (!overlay->closeAvailable) {
        closeShownFrames_ = 0;
        return true;
    }
    // A moment to see the button, then a tap on its middle; again after a while if the ad stays.
    if (++closeShownFrames_ % kTapEvery == kCloseDelay % kTapEvery && closeShownFrames_ >= kCloseDelay &&
        input_->pending() == 0) {
        const platform::sdk::AdRect& r = overlay->closeButton;
        Tap({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        closeTapped_ = true;
        // The kind is noted at the tap because the overlay can no longer be asked once the ad has
        // closed.
        closingRewarded_ = overlay->kind == platform::sdk::AdOverlayKind::RewardedVideo;
    }
    return true;
}

// True on the chosen level until it has failed once; after that failure the same level is played
// normally.
bool Autoplay::ThrowingThisMap() const {
    return failLevel > 0 && !failDone_ && RoleData::Instance().Data.CurrentLevel() == failLevel;
}

void Autoplay::OnStateChange(GameState from, GameState to) {
    MainController* main = MainController::Instance();
    offerTried_ = false;
    if (to == GameState::Fail && ThrowingThisMap()) {
        failDone_ = true;
        platform::Log::Info("autoplay: level {} failed on purpose", failLevel);
    }
    if (from == GameState::Judge && (to == GameState::JudgeWaitToGame || to == GameState::Fail)) {
        Segment s;
        s.level = RoleData::Instance().Data.CurrentLevel();
        s.segment = main->Level();
        s.scored = main->levelScore;
        s.target = main->CurrentTarget();
        s.passed = to == GameState::JudgeWaitToGame;
        s.offered = static_cast<int>(seen_.size());
        s.layout = seenLayout_;
        s.kind = seenKind_;
        s.file = seenFile_;
        seen_.clear();
        seenSegment_ = nullptr;
        segments.push_back(s);
        platform::Log::Info("autoplay: level {} segment {}: {} of {} items ({} offered, layout {})", s.level,
                            s.segment, s.scored, s.target, s.offered, s.layout);
    }
    if (to == GameState::Fail) {
        Revive r;
        r.level = RoleData::Instance().Data.CurrentLevel();
        r.failedSegment = main->Level();
        r.goldAtFail = RoleData::Instance().wallet().Total();
        revives.push_back(r);
        rewardedAtFail_ = rewardedClosed;
    }
    if (from == GameState::Fail && !revives.empty()) {
        // An item still rolling when the segment was judged may score while the fail screen is up:
        // the gold at the failure is what the player holds when leaving that screen.
        revives.back().goldAtFail = RoleData::Instance().wallet().Total();
    }
    if (to == GameState::Play && !revives.empty() && revives.back().resumedSegment < 0) {
        Revive& r = revives.back();
        r.resumedSegment = main->Level();
        r.goldAtResume = RoleData::Instance().wallet().Total();
        r.afterRewardedAd = rewardedClosed > rewardedAtFail_;
        platform::Log::Info(
            "autoplay: play resumed on level {} segment {} with {} gold ({} at the failure{})",
            RoleData::Instance().Data.CurrentLevel(), r.resumedSegment, r.goldAtResume, r.goldAtFail,
            r.afterRewardedAd ? ", after a rewarded ad" : "");
    }
    bool mapEnded = false;
    if (to == GameState::Fail) {
        ++mapsFailed;
        mapEnded = true;
        platform::Log::Info("autoplay: map failed ({} completed, {} failed)", mapsCompleted, mapsFailed);
    }
    if (from == GameState::Wait && to == GameState::Init) {
        ++mapsCompleted;
        mapEnded = true;
        platform::Log::Info("autoplay: map completed ({} completed, {} failed)", mapsCompleted, mapsFailed);
        // The level has just been raised: the map to fail passed although the board kept away from
        // its items (a shape on the lane's centre line, which the board covers from either edge).
        if (failLevel > 0 && !failDone_ && RoleData::Instance().Data.CurrentLevel() == failLevel + 1) {
            failDone_ = true;
            platform::Log::Warning(
                "autoplay: level {} passed although the bot kept the board away from its items (a layout "
                "the board cannot miss); no failure on purpose in this run",
                failLevel);
        }
    }
    if (mapEnded && mapLimit > 0 && mapsCompleted + mapsFailed >= mapLimit) {
        platform::Log::Info("autoplay: {} maps played, the run ends", mapsCompleted + mapsFailed);
        quitting_ = true;
        if (!observeOnly) {
            input_->ClearQueue();
            input_->Release();
        }
        engine_->RequestQuit();
    }
    if (to == GameState::Init && mapsCompleted + mapsFailed > 0) {
        shop_.Allow();
    }
}

LevelController* Autoplay::Observe(Picker& picker) {
    LevelController* segment = CurrentSegment(picker);
    if (!segment) return nullptr;
    if (segment != seenSegment_) {
        seenSegment_ = segment;
        seen_.clear();
        seenLayout_ = segment->levelwho;
        SpawnBase* spawner = segment->spawnBase.get();
        const platform::GameObject* kind = spawner ? spawner->prefabObj.get() : nullptr;
        seenKind_ = kind ? kind->name() : std::string();
        // The double emitter drops two kinds, one from each emitter.
        if (const DoubleSpawn* twin =
                spawner ? segment->spawnBase->gameObject()->GetComponent<DoubleSpawn>() : nullptr) {
            const platform::GameObject* a = twin->prefab1.get();
            const platform::GameObject* b = twin->prefab2.get();
            if (a && b) seenKind_ = a->name() == b->name() ? a->name() : a->name() + "+" + b->name();
        }
        seenFile_.clear();
        const MapSpawner* map = segment->map.get();
        LevelParams* table = LevelParams::Instance();
        if (spawner && map && table && spawner->pointsChoice >= 0) {
            const LevelInfo& info = table->GetData(map->level);
            const std::size_t index = static_cast<std::size_t>(segment->index);
            if (index < info.difficulty.size()) {
                const SpawnPoints& points = info.difficulty[index].points;
                const auto& files = segment->levelwho == 4 ? points.breakPoints : points.graphPoints;
                const std::size_t choice = static_cast<std::size_t>(spawner->pointsChoice);
                if (choice < files.size()) seenFile_ = files[choice].name;
            }
        }
    }
    platform::FindObjectsOfType(itemsFound_);
    for (Item* item : itemsFound_)
        if (item->gameObject()->GetComponentInParent<LevelController>() == segment)
            seen_.insert(item->instanceId());
    return segment;
}

int Autoplay::AvoidSide(const BotSteering::View& view, int side) {
    auto Near = [](float ahead) { return 1.0f / (1.0f + std::max(0.0f, ahead) / 6.0f); };
    // What the board would meet at one edge: the items and blocks in view within its reach (with a
    // margin), nearer ones weighing more.
    const float reach = view.wide * 0.5f + 0.6f;
    auto Meets = [&](float c) {
        float score = 0;
        for (const platform::Vec2& item : view.items)
            if (std::fabs(item.x - c) <= reach) score += Near(item.y);
        for (const platform::Vec3& block : view.blocks)
            if (std::fabs(block.x - c) <= reach + 1.5f) score += 3.0f * Near(block.y);
        return score;
    };
    const float lo = std::min(view.minX, view.maxX), hi = std::max(view.minX, view.maxX);
    const float here = Meets(side > 0 ? hi : lo), there = Meets(side > 0 ? lo : hi);
    // A change of edge sweeps the board through whatever lies between: only for a clear gain.
    constexpr float kChangeMargin = 0.2f;
    return there + kChangeMargin < here ? -side : side;
}

void Autoplay::Steer(Picker& picker) {
    LevelController* segment = Observe(picker);
    if (observeOnly) return;
    const float width = static_cast<float>(platform::Screen::width());
    const float x = picker.transform()->position().x;
    if (!holding_) {
        // Touch down: a new drag, which moves nothing by itself.
        input_->ClearQueue();
        pointerX_ = width * 0.5f;
        // Keeping clear of the items, the finger lands on the side of the screen it moves away
        // from, so that a crossing of the lane fits in one drag: lifted and put down again within
        // a physics step, the finger's jump back would read as a drag the other way.
        if (ThrowingThisMap()) pointerX_ = width * (avoidSide_ > 0 ? 0.1f : 0.9f);
        input_->Hold({pointerX_, FingerY()});
        holding_ = true;
        stillFrames_ = 0;
        finger_.TouchDown(pointerX_, x);
        return;
    }

    if (!segment || !segment->leftBar || !segment->rightBar) return;
    const float z = picker.transform()->position().z;
    const float wide = picker.Wide();
    const float minX = segment->leftBar->transform()->position().x + Picker::LIMIT_RANGE + wide * 0.5f;
    const float maxX = segment->rightBar->transform()->position().x - Picker::LIMIT_RANGE - wide * 0.5f;
    const float range = maxX - minX;
    if (range <= 0) return;
    if (!gainGuessed_) {
        // A first guess: the finger across the screen takes the board across the lane.
        finger_ = FingerModel(range / width);
        finger_.TouchDown(pointerX_, x);
        gainGuessed_ = true;
    }
    finger_.Observe(pointerX_, x, stillFrames_, minX, maxX);

    BotSteering::View& view = view_;
    view.boardX = x;
    view.wide = wide;
    view.minX = minX;
    view.maxX = maxX;
    view.items.clear();
    view.blocks.clear();
    const bool throwing = ThrowingThisMap();
    const float lookAhead = throwing ? 30.0f : steering_.LookAhead();
    platform::FindObjectsOfType(itemsFound_);
    for (Item* item : itemsFound_) {
        if (item->scored() || item->gameObject()->GetComponentInParent<LevelController>() != segment)
            continue;
        const platform::Vec3 p = item->transform()->position();
        if (p.z < z - 0.2f) continue;       // behind the board's front: out of reach
        if (p.z - z > lookAhead) continue;  // not yet in view
        view.items.emplace_back(p.x, p.z - z);
    }
    // A floating block in view is worth what the bot has seen blocks burst into so far (a block
    // does not show how many items it holds): the board drives under it to drop it.
    platform::FindObjectsOfType(blocksFound_);
    int burst = 0;
    for (BreakSpawnCell* block : blocksFound_) {
        if (block->gameObject()->GetComponentInParent<LevelController>() != segment) continue;
        if (block->burst()) {
            ++burst;
            continue;
        }
        const platform::Vec3 p = block->transform()->position();
        if (p.z - z < 1.5f || p.z - z > lookAhead) continue;
        view.blocks.emplace_back(p.x, p.z - z, BlockWorth(burst));
    }
    for (platform::Vec3& block : view.blocks) block.z = BlockWorth(burst);

    float dx = 0;
    const float predicted = finger_.Predict(pointerX_);
    if (throwing) {
        // Keeps to the edge of the lane where the fewest items lie and moves briskly, so that what it
        // pushes slides off the board's side and the segment misses its target.
        avoidSide_ = AvoidSide(view, avoidSide_);
        target_ = avoidSide_ > 0 ? maxX : minX;
        dx = std::clamp(target_ - predicted, -kDodgeStep, kDodgeStep);
        if (std::fabs(dx) < 0.03f) dx = 0;
    } else {
        target_ = steering_.Decide(platform::Time::time(), view);
        BotSteering::View planned = view;
        planned.boardX = predicted;
        dx = steering_.StepTowards(target_, planned, kFingerStep);
    }
    if (dx == 0) {
        ++stillFrames_;
        return;
    }
    const float px = pointerX_ + dx / std::max(1e-5f, finger_.gain());
    if (px < kEdgeMargin || px > width - kEdgeMargin) {
        // Out of room: lift the finger and touch down again in the middle.
        input_->Release();
        holding_ = false;
        return;
    }
    stillFrames_ = 0;
    pointerX_ = px;
    input_->MoveTo({pointerX_, FingerY()});
}

float Autoplay::BlockWorth(int burst) const {
    // Before any block has burst: a guess of a few items; afterwards what the bursts brought.
    const SpawnLayout* layout = SpawnLayouts::Find(seenLayout_);
    if (burst <= 0 || !layout || std::string_view(layout->name) != "Break") return 3.0f;
    return std::max(1.0f, static_cast<float>(seen_.size()) / static_cast<float>(burst));
}

void Autoplay::TapThrough(GameState state) {
    // Waits until earlier gestures have been played out, so that taps and drags do not overlap.
    if (input_->pending() > 0) return;
    const float w = static_cast<float>(platform::Screen::width());
    const float h = static_cast<float>(platform::Screen::height());
    switch (state) {
        case GameState::Init:
            // The rating panel covers the menu: a player not asked to rate taps "Later".
            if (RatingShown()) {
                if (framesInState_ % kTapEvery == 0) TapButton({"Later"});
                break;
            }
            // A shop visit in progress takes the frame; otherwise the drag comes at frames 20,
            // 110, 200 and so on of the state.
            if (VisitShop()) break;
            // A drag across the main menu starts play.
            if (framesInState_ % 90 == 20) input_->Drag({w * 0.4f, h * 0.3f}, {w * 0.6f, h * 0.3f}, 12);
            break;
        // Acts at frames 60, 90, 120 and so on. An accepted ad offer comes first; if the screen is
        // still there at the next turn, the plain buttons are tried in the order listed.
        case GameState::Fail:
            if (framesInState_ >= 60 && framesInState_ % kTapEvery == 0 && !TakeOffer("Revive"))
                TapButton({"NoThanks", "Restart", "Revive", "Continue"});
            break;
        // The conditions run in order and stop at the first tap made, so the middle of the screen
        // is tapped only when no offer or button was.
        case GameState::Wait:
            if (framesInState_ >= 60 && framesInState_ % kTapEvery == 0 && !TakeOffer("GetIt") &&
                !TapButton({"Continue", "NoThanks", "Next", "Skip", "Close"}))
                Tap({w * 0.5f, h * 0.5f});  // the plain success screen goes on at a tap anywhere
            break;
        default:
            break;
    }
}

bool Autoplay::VisitShop() {
    return shop_.Step(
        framesInState_, input_->pending() > 0,
        [this](const std::vector<std::string>& names) { return TapButton(names); },
        [this](platform::Vec2 at) { Tap(at); });
}

bool Autoplay::RatingShown() const {
    // Reads the stored reference only, so asking does not create a controller.
    RateUsController* rating = RateUsController::instance.get();
    if (!rating || !rating->gameObject()->activeInHierarchy()) return false;
    const platform::Transform* panel = rating->transform()->parent();
    // The panel is the controller's parent, and it counts as open by its scale: active but shrunk
    // to almost nothing is closed.
    return panel && panel->localScale().x > 0.01f;
}

// With ads accepted, the offer's button once per showing of its screen; when no ad comes of it
// the screen stays and the plain way is taken next.
bool Autoplay::TakeOffer(const std::string& button) {
    if (!acceptAds || offerTried_) return false;
    // Set before the tap, so a screen without the button uses up its one try too. The next state
    // change allows a new one.
    offerTried_ = true;
    if (!TapButton({button})) return false;
    ++adOffersTaken;
    platform::Log::Info("autoplay: ad offer taken ({})", button);
    return true;
}

// The order of the names outranks the order in the scene, and a name matches anywhere in an
// object's name, so "Next" also finds "NextButton". Objects without a Button are accepted only for
// "Close". True means a tap was sent, not that the screen reacted.
bool Autoplay::TapButton(const std::vector<std::string>& preferred) {
    for (const std::string& name : preferred) {
        for (platform::RectTransform* rect : platform::FindObjectsOfType<platform::RectTransform>()) {
            platform::GameObject* go = rect->gameObject();
            if (go->name().find(name) == std::string::npos) continue;
            auto* button = go->GetComponent<platform::Button>();
            if (button && !button->IsInteractable()) continue;
            if (!button && name != "Close") continue;
            platform::Vec3 corners[4];
            rect->GetWorldCorners(corners);
            // Opposite corners give the middle: (100, 50) and (300, 110) lead to a tap at (200,
            // 80).
            Tap({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
            return true;
        }
    }
    return false;
}

void Autoplay::Tap(platform::Vec2 at) {
    input_->Tap(at);
}

std::string Autoplay::StatusJson() const {
    nlohmann::ordered_json out;
    out["mapsCompleted"] = mapsCompleted;
    out["mapsFailed"] = mapsFailed;
    out["skinsBought"] = shop_.skinsBought;
    out["adOffersTaken"] = adOffersTaken;
    out["adsClosed"] = adsClosed;
    out["noAdNotices"] = noAdNotices;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Segment& s : segments)
        list.push_back({{"level", s.level},
                        {"segment", s.segment},
                        {"scored", s.scored},
                        {"target", s.target},
                        {"offered", s.offered},
                        {"layout", s.layout},
                        {"kind", s.kind},
                        {"file", s.file},
                        {"passed", s.passed}});
    out["segments"] = list;
    nlohmann::ordered_json revived = nlohmann::ordered_json::array();
    for (const Revive& r : revives)
        revived.push_back({{"level", r.level},
                           {"failedSegment", r.failedSegment},
                           {"goldAtFail", r.goldAtFail},
                           {"resumedSegment", r.resumedSegment},
                           {"goldAtResume", r.goldAtResume},
                           {"afterRewardedAd", r.afterRewardedAd}});
    out["revives"] = revived;
    return out.dump();
}
