#pragma once
// A small board world for the spawn and player tests: an engine on a fresh data folder with the
// board content registered, a floor, the board, a catalogue and a level table made from the fields
// here, and a flow that counts here.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/GlobalParams.h"
#include "catalogue/LevelParams.h"
#include "content/board/BoardContent.h"
#include "content/spawn/SpawnContent.h"
#include "data/RoleData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/Rigidbody.h"
#include "player/Picker.h"
#include "player/PickerVibrate.h"
#include "spawn/BufferPool.h"
#include "spawn/ScoreCounter.h"
#include "spawn/SpawnBase.h"
#include "spawn/SpawnData.h"
#include "spawn/SpawnHost.h"

namespace board_test {

using namespace platform;

struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp writes the final name over the X's in the buffer it gets, so the pattern has to
        // be a mutable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "pushrun-board-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // With an error_code a failed removal is dropped instead of thrown; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline EngineOptions InFolder(const TempDir& dir) {
    EngineOptions o;
    o.dataDir = dir.path;
    o.frameTime = 0.02;  // one physics step per frame
    return o;
}

// Point-file text from local positions (hundredths of a unit).
inline std::string PointText(const std::vector<Vec3>& points) {
    // The int casts below cut toward zero, so digits past hundredths are lost: -1.5 becomes -150,
    // but 2.345 becomes 234.
    nlohmann::json a = nlohmann::json::array();
    for (const Vec3& p : points)
        a.push_back({{"x", static_cast<int>(p.x * 100)},
                     {"y", static_cast<int>(p.y * 100)},
                     {"z", static_cast<int>(p.z * 100)}});
    return a.dump();
}

// Moves the board forward at `speed` each physics step, as the Play handler does.
class Drive : public ComponentT<Drive> {
public:
    float speed = 10.0f;
    float stopZ = 1e9f;
    void FixedUpdate() override {
        auto* picker = GetComponent<Picker>();
        // Past stopZ no delta is added, yet RigidMove still runs. The limit does not bound a
        // backward drive, where speed is negative and z stays below stopZ.
        if (transform()->position().z < stopZ) picker->AddDelta(Vec3(0, 0, speed * Time::deltaTime()));
        picker->RigidMove();
    }
};

struct BoardWorld : ::testing::Test {
    TempDir dir;
    LogCapture log;
    Engine engine{InFolder(dir)};
    int scored = 0;
    GameState state = GameState::Play;
    bool testMode = false;
    int passRun = 0;  // maps passed in a row
    int level = 1;
    std::vector<int> targets{12, 20, 30};
    // The point-file texts of every segment position.
    std::vector<std::string> graphFiles;
    std::vector<std::string> breakFiles;
    std::vector<SpawnData::RewardPair> rewardPairs;
    GlobalParams* catalogue = nullptr;  // the board's item, reward-item and score-cell templates
    LevelParams* table = nullptr;       // written from the fields above by Prepare

    // The game's flow as the spawners see it: scoring counts here and adds gold, the rest reads
    // the fields above.
    struct Flow final : SpawnHost {
        BoardWorld& world;
        Provider<SpawnHost>::Scope scope{this};
        explicit Flow(BoardWorld& w) : world(w) {}
        void AddScore() override {
            ++world.scored;
            RoleData::Instance().wallet().EarnOnMap(1);
        }
        GameState CurrentState() const override { return world.state; }
        bool IsTest() const override { return world.testMode; }
        int ContinuePassCount() const override { return world.passRun; }
    };
    Flow flow{*this};

    void SetUp() override {
        PickerVibrate::Reset();
        BufferPool::pools().clear();
        RegisterBoardContent();
        RegisterSpawnContent(engine);
        catalogue = GameObject::Create("GlobalParams")->AddComponent<GlobalParams>();
        catalogue->normalPrefabs = Templates(BoardPaths::NormalItems);
        catalogue->rewardPrefabs = Templates(BoardPaths::RewardItems);
        catalogue->scorePrefabs = Templates(BoardPaths::ScoreCells);
        catalogue->skinParams.emplace_back();  // skin 0, the board's own colour
        table = GameObject::Create("LevelParams")->AddComponent<LevelParams>();
    }
    void TearDown() override { BufferPool::pools().clear(); }

    static std::vector<GlobalParams::Template> Templates(const std::vector<std::string>& paths) {
        std::vector<GlobalParams::Template> out;
        for (const auto& p : paths) out.emplace_back(Resources::Load(p));
        return out;
    }

    // What the segment would give a spawner before it lays out: the level table (one entry for
    // every level, its segments' targets and point files from the fields), the map's level.
    virtual void Prepare(SpawnBase* spawner) {
        LevelInfo info;
        info.maxLevel = 1 << 30;
        const auto files = [](const char* kind, const std::vector<std::string>& texts) {
            std::vector<TextAsset> out;
            for (std::size_t i = 0; i < texts.size(); ++i)
                out.push_back(TextAsset::FromText(kind + std::to_string(i), texts[i]));
            return out;
        };
        for (int target : targets) {
            Difficulty d;
            d.score = target;
            d.points.graphPoints = files("graph", graphFiles);
            d.points.breakPoints = files("break", breakFiles);
            info.difficulty.push_back(d);
        }
        for (std::size_t i = 0; i < rewardPairs.size(); ++i)
            info.rewardPoints.emplace_back(
                TextAsset::FromText("tiny" + std::to_string(i), rewardPairs[i].tinyText),
                TextAsset::FromText("giant" + std::to_string(i), rewardPairs[i].giantText));
        table->SetLevelInfos({info});
        spawner->mapLevel = level;
    }
    // A copy of the spawner template at `path` at `position`, laid out for segment `index`.
    template <class Kind>
    Kind* MakeSpawner(const std::string& path, const Vec3& position, int index = 0, int ease = -1,
                      int normal = -1) {
        GameObject* go = Instantiate(Resources::Load(path), nullptr);
        go->transform()->SetPosition(position);
        auto* spawner = go->GetComponent<Kind>();
        Prepare(spawner);
        spawner->BeginSpawn(index, ease, normal);
        return spawner;
    }

    GameObject* Floor() {
        GameObject* g = GameObject::Create("Ground");
        // Centre -0.5 and height 1 put the top of the floor at y = 0, the level the item heights
        // are measured from.
        g->transform()->SetPosition(Vec3(0, -0.5f, 0));
        g->AddComponent<BoxCollider>()->SetSize(Vec3(40, 1, 200));
        return g;
    }
    // The counting line: a trigger volume across the track at world z `z`.
    GameObject* Goal(float z) {
        GameObject* g = GameObject::Create("Goal");
        g->transform()->SetPosition(Vec3(0, 1.5f, z));
        auto* c = g->AddComponent<BoxCollider>();
        c->SetSize(Vec3(30, 3, 1));
        c->SetIsTrigger(true);
        g->AddComponent<ScoreCounter>();
        return g;
    }
    void RunSeconds(float seconds) {
        // Adding 0.5 rounds to the nearest frame; without it a quotient such as 19.99 for 0.4 s
        // would lose a frame.
        const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        engine.Step(frames);
    }
};

}  // namespace board_test
