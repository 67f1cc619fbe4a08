// The game's frame against the 60 Hz budget on its heaviest segment: the whole game (scene, screens
// with the HUD, scenery, bot) in a 720x1280 portrait window through SDL's offscreen driver (llvmpipe
// where there is no GPU), on the virtual clock, with the save file starting at the level whose
// scatter segment holds the most items. The bot plays that level's map up to the end of its second
// segment (a failed first segment is revived as a watched ad would); every frame is timed (wall
// time of the whole frame: game, physics, 3D pass, UI, swap).
//
// Reward maps take part: the reward level whose layout holds the most items is played the same way
// (its one segment is the whole map), and the heavier of the two counts.
//
// Prints the mean and the 95th percentile frame of the heaviest segment (the frames in play on the
// map's second segment, until it is judged) and of the map in play until then, the slowest second
// of it, the same for the reward map, and
//   frame-budget-ratio heaviest-segment/16.7ms: R   (at most 1.0 holds 60 frames a second)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bot/Autoplay.h"
#include "catalogue/FixationData.h"
#include "catalogue/GlobalParams.h"
#include "catalogue/LevelParams.h"
#include "content/GameScene.h"
#include "flow/MainController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/render/Window.h"
#include "spawn/ScatterSpawn.h"
#include "ui/FailMenu.h"
#include "ui/UiManager.h"
#include "ui/UiTag.h"

using namespace platform;

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr long long kMaxFrames = 6000;

// The normal map's level whose scatter segment (the second of its map) holds the most items
// (reward maps have a single segment).
int HeaviestLevel(int& items) {
    Engine engine{EngineOptions{}};
    GameObject* go = GameObject::Create("LevelParams");
    const int rewardPeriod = go->AddComponent<GlobalParams>()->preRewardLevel;
    auto* table = go->AddComponent<LevelParams>();
    table->LoadTable();
    int best = 1;
    items = 0;
    // The levels the table holds entries for (past the last, its last entry repeats).
    const auto& infos = table->levelInfosList();
    const int top = infos.empty() ? 1 : std::clamp(infos.back().maxLevel - 1, 1, 400);
    for (int level = 1; level <= top; ++level) {
        if (rewardPeriod > 0 && level % rewardPeriod == 0) continue;
        const LevelInfo& info = table->GetData(level);
        if (info.difficulty.size() < 2) continue;
        const int n = 9 * (2 * ScatterSpawn::HalfRows(info.difficulty[1].score) + 2);
        if (n > items) {
            items = n;
            best = level;
        }
    }
    return best;
}

struct Summary {
    double mean = 0, p95 = 0, worst = 0;
    std::size_t frames = 0;
};

Summary Summarise(std::vector<double> ms) {
    Summary s;
    s.frames = ms.size();
    if (ms.empty()) return s;
    double sum = 0;
    for (double v : ms) sum += v;
    s.mean = sum / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    s.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    s.worst = ms.back();
    return s;
}

// The slowest mean over any 60 consecutive frames.
double SlowestSecond(const std::vector<double>& ms) {
    if (ms.size() < 60) return Summarise(ms).mean;
    double window = 0, worst = 0;
    for (std::size_t i = 0; i < ms.size(); ++i) {
        window += ms[i];
        if (i >= 60) window -= ms[i - 60];
        if (i >= 59) worst = std::max(worst, window / 60.0);
    }
    return worst;
}

// The reward level whose reward layout can hold the most items, with that layout's pair (the
// layout is drawn at random among the level's pairs: the run keeps only the heaviest).
struct RewardChoice {
    int level = 0;
    int items = 0;
    std::string tiny, giant;
};

RewardChoice HeaviestReward() {
    RewardChoice best;
    Engine engine{EngineOptions{}};
    GameObject* go = GameObject::Create("LevelParams");
    const int rewardPeriod = go->AddComponent<GlobalParams>()->preRewardLevel;
    auto* table = go->AddComponent<LevelParams>();
    table->LoadTable();
    if (rewardPeriod < 1) return best;
    const auto& infos = table->levelInfosList();
    const int top = infos.empty() ? 1 : std::clamp(infos.back().maxLevel - 1, 1, 400);
    for (int level = rewardPeriod; level <= top; level += rewardPeriod) {
        for (const RewardPositions& r : table->GetData(level).rewardPoints) {
            const int n = static_cast<int>(FixationData::Translate(r.rewardTinyPoints.text()).size() +
                                           FixationData::Translate(r.rewardGiantPoints.text()).size());
            if (n > best.items) best = {level, n, r.rewardTinyPoints.text(), r.rewardGiantPoints.text()};
        }
    }
    return best;
}

// The bot plays from a save file at `level` until the heaviest segment is over: for a normal map
// its second segment (a failed first one is revived as a watched ad would: the stand-in has no ad
// offline), for a reward map its only one. Every frame of the map in play until then lands in
// `map`, those of the segment in `segment`.
bool RunCase(int level, const RewardChoice* reward, std::vector<double>& map, std::vector<double>& segment) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pushrun-frame-budget-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::ofstream(data / "save.json") << "{\"CurrentLevel\": " << level << ", \"Gold\": 0}";
    bool opened = false;
    {
        Random::Seed(2);
        EngineOptions eo;
        eo.headless = false;
        eo.dataDir = data.string();
        Engine engine(eo);
        const double frameTime = eo.frameTime;
        engine.SetClock([frameTime] { return static_cast<double>(Time::frameCount()) * frameTime; });
        BuildGameScene();
        if (reward) {
            // Every reward map of the table lays out the chosen pair.
            LevelParams* table = LevelParams::Instance();
            std::vector<LevelInfo> infos = table->levelInfosList();
            for (LevelInfo& info : infos)
                info.rewardPoints = {RewardPositions(TextAsset::FromText("tiny", reward->tiny),
                                                     TextAsset::FromText("giant", reward->giant))};
            table->SetLevelInfos(std::move(infos));
        }
        Autoplay& bot = Autoplay::Start(0);
        bot.SetSkill(0.5f, 2);
        WindowOptions wo;
        wo.hidden = true;
        wo.keepPresentedFrame = false;  // as the game plays
        wo.width = 720;
        wo.height = 1280;
        opened = engine.Service<Window>().Open(wo);
        bool inPlay = false;
        for (long long f = 0; opened && f < kMaxFrames && bot.mapsCompleted == 0; ++f) {
            const auto start = std::chrono::steady_clock::now();
            engine.RunFrame();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            const MainController* flow = MainController::Instance();
            if (!flow) continue;
            const GameState state = flow->CurrentState();
            if (!reward && state == GameState::Fail && flow->Level() == 0) {
                if (FailMenu* fail = FindObjectOfType<FailMenu>()) {
                    fail->reviveWithAd.Invoke();
                    Tarvel2::Ui::UiManager::Instance()->CloseUi(Tarvel2::Ui::UiTag::Fail);
                    fail->onClose.Invoke();
                }
            }
            if (state != GameState::Play && state != GameState::Judge) {
                if (reward && inPlay) break;
                continue;
            }
            inPlay = true;
            map.push_back(ms);
            if (reward) {
                segment.push_back(ms);
                continue;
            }
            if (flow->Level() == 1) segment.push_back(ms);
            if (flow->Level() >= 2 || (flow->Level() == 1 && state == GameState::Judge)) break;
        }
    }
    std::filesystem::remove_all(data);
    return opened;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::SetConsoleLevel(LogLevel::Error);
    Resources::SetRoot(std::string(PUSHRUN_SOURCE_DIR) + "/resources");

    int items = 0;
    const int level = HeaviestLevel(items);
    const RewardChoice reward = HeaviestReward();
    std::vector<double> map, segment, rewardMap, rewardSegment;
    if (!RunCase(level, nullptr, map, segment)) {
        std::printf("frame budget bench: no GL context\n");
        return 1;
    }
    if (reward.level > 0) RunCase(reward.level, &reward, rewardMap, rewardSegment);

    const Summary s = Summarise(segment), m = Summarise(map), r = Summarise(rewardSegment);
    std::printf("heaviest normal segment: level %d, %d items in its scatter grid\n", level, items);
    std::printf(
        "heaviest normal segment at 720x1280 (llvmpipe): %zu frames, mean %.2f ms, 95th percentile %.2f ms, "
        "slowest %.2f ms\n",
        s.frames, s.mean, s.p95, s.worst);
    std::printf(
        "whole map: %zu frames, mean %.2f ms, 95th percentile %.2f ms, slowest second %.2f ms a frame\n",
        m.frames, m.mean, m.p95, SlowestSecond(map));
    std::printf(
        "heaviest reward map: level %d, %d items; %zu frames, mean %.2f ms, 95th percentile %.2f ms, slowest "
        "%.2f ms, slowest second %.2f ms a frame\n",
        reward.level, reward.items, r.frames, r.mean, r.p95, r.worst, SlowestSecond(rewardSegment));
    if (s.frames == 0 || r.frames == 0) {
        std::printf("frame budget bench: the bot never reached the heaviest segment\n");
        return 1;
    }
    const bool rewardHeavier = r.mean > s.mean;
    std::printf("frame-budget-ratio heaviest-segment/16.7ms: %.2f (%s)\n",
                std::max(r.mean, s.mean) / kBudgetMs,
                rewardHeavier ? "the reward map" : "the normal segment");
    return 0;
}
